#pragma once
// The settings window of the game and the editor: one tab per group of
// settings; Default resets the widgets, Apply and OK write them back.
#include <KPageDialog>

class OptionsDialogPrivate;
class Player;
class Vorna;

class OptionsDialog : public KPageDialog
{
    Q_OBJECT
public:
    explicit OptionsDialog(bool editor, QWidget* parent = nullptr, bool modal = false);
    ~OptionsDialog() override;

    void setGame(Vorna* game);
    void setPlayer(Player* player);
    void setCursorMode(int mode);

public Q_SLOTS:
    void slotLoad();

protected Q_SLOTS:
    virtual void slotOk();
    virtual void slotApply();
    virtual void slotDefault();

Q_SIGNALS:
    void signalCursorChanged(int index, const QString& cursorDir);
    void signalCmdBackgroundChanged(const QString& file);
    void signalGroundRendererChanged(int);
    void signalApply();

private:
    OptionsDialogPrivate* d;
};
