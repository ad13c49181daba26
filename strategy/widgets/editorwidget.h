#pragma once
// The central widget of the map editor window: the editor command frame,
// the choosers of the local player and of what to place, the height-editing
// toggle that follows the views' lock state, the stock dialogs and the map
// commands. Clicks in the views go through the editor input's messages;
// only the image imports change the local map directly.
#include "vornawidgetbase.h"

class EditorWidgetPrivate;
class KPlayer;
class Player;
class VornaGroundTheme;

class EditorWidget : public VornaWidgetBase
{
    Q_OBJECT
public:
    explicit EditorWidget(QWidget* parent = nullptr);
    ~EditorWidget() override;

    void saveConfig() override;
    void initPlayer() override;
    void initMap() override;

    // The players in the order they joined; item i of the player chooser
    // shows entry i.
    QList<Player*> editorPlayers() const;

protected:
    VornaCommandFrameBase* createCmdFrame(QWidget* parent) override;
    void initKActions() override;
    void initConnections() override;
    void initGameConnections() override;
    void initXMLGUI() override;
    void startScenarioAndGame() override;

protected Q_SLOTS:
    void slotChangeCursor(int mode, const QString& dir) override;
    void slotPlayerJoinedGame(KPlayer* player) override;
    void slotPlayerLeftGame(KPlayer* player) override;
    void slotGroundThemeChanged(VornaGroundTheme* theme);
    void slotSavePlayFieldAs();
    void slotSavePlayField();
    void slotChangeLocalPlayer(int index);
    void slotPlace(int index);
    void slotEditMapDescription();
    void slotEditPlayerMinerals();
    void slotEditPlayerOil();
    void slotEditHeight(bool on);
    void slotImportHeightMap();
    void slotExportHeightMap();
    void slotImportTexMap();
    void slotExportTexMap();
    void slotLockAction(bool locked);
    void slotGameStarted();
    void slotEditorPreferences();

private:
    // Asks for a new stock of the local player; minerals when true, else oil.
    void editPlayerStock(bool minerals);

    EditorWidgetPrivate* d;
};
