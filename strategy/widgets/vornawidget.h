#pragma once
// The central widget of the window in which a game is played: the game form
// of the main widget base. It makes the in-game command frame, chooses the
// cursor kind, adds the unit-group keys and the standard game actions, ties
// the canvas's advance to the game object and shows the game-over dialog
// when only one player is left.
#include "vornawidgetbase.h"

class GameOverDialog;
class VornaWidgetPrivate;

class VornaWidget : public VornaWidgetBase
{
    Q_OBJECT
public:
    explicit VornaWidget(QWidget* parent);
    ~VornaWidget() override;

    void saveConfig() override;
    void initPlayer() override;
    GameOverDialog* gameOverDialog() const;

public Q_SLOTS:
    void slotGamePreferences();

protected Q_SLOTS:
    void slotChangeCursor(int mode, const QString& cursorDir) override;
    void slotPlayerKilled(Player* player);
    void slotGameOverDialogFinished();

Q_SIGNALS:
    void signalGameOver();
    void signalSaveGame();
    void signalLoadGame();

protected:
    VornaCommandFrameBase* createCmdFrame(QWidget* parent) override;
    void initKActions() override;
    void initConnections() override;
    void initGameConnections() override;
    void initXMLGUI() override;
    void startScenarioAndGame() override;

private:
    VornaWidgetPrivate* d;
};
