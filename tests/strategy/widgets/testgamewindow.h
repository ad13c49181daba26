#pragma once
// The window a game program wraps around a main widget, for tests only: two
// docks (chat and command frame), the display manager it owns, the set-up
// calls in their order, and the answers to the widget's requests.
#include <KXmlGuiWindow>

#include <QList>

class Player;
class QDockWidget;
class VnDisplayManager;
class VornaWidgetBase;

class TestGameWindow : public KXmlGuiWindow
{
    Q_OBJECT
public:
    TestGameWindow();
    ~TestGameWindow() override;

    // Takes the widget as central widget and runs the set-up up to init:
    // display manager, first display, local player, docks.
    void prepare(VornaWidgetBase* widget, Player* localPlayer);
    // The playfield's map is loaded (the start-up's signalAssignMap):
    // initMap and initPlayer.
    void assignMap();
    // initGameMode; the window then shows the widget's actions.
    void startGame();

    VornaWidgetBase* widget() const { return mWidget; }
    VnDisplayManager* displayManager() const { return mDisplayManager; }
    QDockWidget* chatDock() const { return mChatDock; }
    QDockWidget* cmdFrameDock() const { return mCmdFrameDock; }

    int quitCount = 0;
    int endGameCount = 0;
    int saveGameCount = 0;
    int gameOverCount = 0;
    QList<Player*> changedLocalPlayers;

private Q_SLOTS:
    void slotChangeLocalPlayer(Player* player);
    void slotQuit();
    void slotEndGame();
    void slotSaveGame();
    void slotGameOver();

private:
    void endGame();

    VornaWidgetBase* mWidget = nullptr;
    VnDisplayManager* mDisplayManager = nullptr;
    QDockWidget* mChatDock = nullptr;
    QDockWidget* mCmdFrameDock = nullptr;
    bool mGameEnded = false;
};
