#pragma once
// The central widget of the game window and of the editor window. It owns
// nothing of the game: it puts the views (through the display manager), the
// minimap, the command frame and the chat together around the game object
// and wires almost every signal between them, in a fixed order. The window
// that holds it calls, in this order: setDisplayManager, initDisplays,
// setLocalPlayer(player, false), init(chatDock, cmdFrameDock), initMap,
// initPlayer, initGameMode.
#include <KXMLGUIClient>

#include <QString>
#include <QWidget>

class KGamePropertyBase;
class KPlayer;
class OptionsDialog;
class Player;
class QDataStream;
class QDockWidget;
class QDomElement;
class QImage;
class QMenu;
class Unit;
class VnDisplayManager;
class VornaBigDisplayBase;
class VornaCommandFrameBase;
class VornaCursor;
class VornaItem;
class VornaLocalPlayerInput;
class VornaMiniMap;
class VornaScript;
class VornaWidgetBasePrivate;

class VornaWidgetBase : public QWidget, virtual public KXMLGUIClient
{
    Q_OBJECT
public:
    explicit VornaWidgetBase(QWidget* parent);
    ~VornaWidgetBase() override;

    // The manager is not owned: a new one (or null) hides the old one and
    // takes it out of this widget, so it survives for its owner.
    void setDisplayManager(VnDisplayManager* displayManager);
    VnDisplayManager* displayManager() const { return mDisplayManager; }

    void initDisplays();
    void setLocalPlayer(Player* player, bool init = true);
    void setLocalPlayerRecursively(Player* player);
    Player* localPlayer() const { return mLocalPlayer; }

    // Runs once; a second call changes nothing.
    void init(QDockWidget* chatDock, QDockWidget* cmdFrameDock);
    virtual void initMap();
    virtual void initPlayer();
    void initGameMode();
    void initBigDisplay(VornaBigDisplayBase* display);
    bool isInitialized() const;

    // Takes over the cursor; a null cursor is refused and the old one stays.
    void changeCursor(VornaCursor* cursor);
    VornaCursor* cursor() const { return mCursor; }

    virtual void quitGame();
    virtual void saveConfig();

    VornaCommandFrameBase* cmdFrame() const;
    VornaMiniMap* miniMap() const { return mMiniMap; }
    VornaLocalPlayerInput* localPlayerInput() const { return mLocalPlayerInput; }
    // The chat widget of the chat dock (a VnGameChatWidget), null before init.
    QWidget* chatWidget() const;
    // The local player's script, made by initGameMode and deleted with the
    // widget.
    VornaScript* localPlayerScript() const;

    void setChatActionChecked(bool checked);
    void setCmdFrameActionChecked(bool checked);
    void setActionEnabled(const char* name, bool enabled);

    // The first free "prefix-NNN.suffix" (000 to 999) in the current
    // directory as an absolute path; null when all are taken.
    static QString findSaveFileName(const QString& prefix, const QString& suffix);
    // A new dialog wired to this widget; it deletes itself when closed.
    OptionsDialog* createOptionsDialog(bool editor);
    // The command-frame background last applied (empty: the default look).
    QString cmdBackground() const;

public Q_SLOTS:
    void slotToggleSound();
    void slotToggleMusic();
    void slotUnfogAll() { slotUnfogAll(nullptr); }
    void slotUnfogAll(Player* player);
    void slotDumpGameLog();
    void slotSplitDisplayHorizontal();
    void slotSplitDisplayVertical();
    void slotRemoveActiveDisplay();
    void slotInitFogOfWar();
    void slotUnitCountChanged(Player* player);

protected Q_SLOTS:
    virtual void slotPlayerJoinedGame(KPlayer* player);
    virtual void slotPlayerLeftGame(KPlayer* player);
    void slotHack1();
    void slotToggleCheating(bool on);
    void slotLoadExternalStuff(QDataStream& stream);
    void slotSaveExternalStuff(QDataStream& stream);
    void slotLoadExternalStuffFromXML(const QDomElement& root);
    void slotSaveExternalStuffAsXML(QDomElement& root);
    void slotApplyOptions();
    void slotRunScriptLine(const QString& line);
    void slotAdvance(unsigned int advanceCount, bool advanceFlag);
    void slotChatDockHidden();
    void slotCmdFrameDockHidden();
    void slotDebugMode(int mode);
    void slotDebugPlayer(int index);
    void slotDebugToggleWireFrames(bool on);
    void slotGrabScreenshot();
    void slotGrabProfiling();
    void slotCmdBackgroundChanged(const QString& file);
    void slotUnfog(int x, int y);
    void slotFog(int x, int y);
    void slotPlayerPropertyChanged(KGamePropertyBase* property, KPlayer* player);
    virtual void slotChangeCursor(int mode, const QString& cursorDir) = 0;
    void slotItemAdded(VornaItem* item);
    void slotUnitRemoved(Unit* unit);
    void slotAddChatSystemMessage(const QString& fromName, const QString& text);
    void slotSetDebugMapCoordinates(bool on);
    void slotSetDebugShowCellGrid(bool on);
    void slotSetDebugMatrices(bool on);
    void slotSetDebugItemWorks(bool on);
    void slotSetDebugCamera(bool on);
    void slotSetDebugRenderCounts(bool on);
    void slotSetDebugBoundingBoxes(bool on);
    void slotSetDebugFPS(bool on);
    void slotSetShowResources(bool on);

Q_SIGNALS:
    void signalMobilesCount(int count);
    void signalFacilitiesCount(int count);
    void signalMineralsUpdated(int minerals);
    void signalOilUpdated(int oil);
    void signalMoveCommandFrame(int);
    void signalQuit();
    void signalEndGame();
    void signalLoadVornaGameDock();
    void signalToggleChatVisible();
    void signalToggleCmdFrameVisible();
    void signalCheckDockStatus();
    void signalChangeLocalPlayer(Player* player);

protected:
    virtual VornaCommandFrameBase* createCmdFrame(QWidget* parent) = 0;
    virtual void initKActions();
    virtual void initConnections();
    virtual void initGameConnections();
    virtual void initXMLGUI();
    virtual void startScenarioAndGame();

    void initMiniMap();
    void initChat(QDockWidget* chatDock);
    void initCommandFrame(QDockWidget* cmdFrameDock);
    void initPlayersMenu();
    void initLocalPlayerInput();
    void initLayout();
    void initScripts();

    // The window as the user sees it: the holding window's grab with every
    // view's own frame-buffer copy painted over its place (a window grab of
    // a GL view may come out black).
    QImage grabWindowImage() const;
    // An XML GUI file of the sample data, as an absolute path.
    static QString locateXMLFile(const QString& file);

    Player* mLocalPlayer;
    VornaCursor* mCursor;
    VornaMiniMap* mMiniMap;
    VnDisplayManager* mDisplayManager;
    VornaLocalPlayerInput* mLocalPlayerInput;

private:
    // One item of a player's debug menu; the pop-up menu names the player.
    void debugPlayer(QMenu* popup, int index);
    // A view split off the active one, made ready and handed to the local
    // player's script.
    void initSplitDisplay(VornaBigDisplayBase* display);

    VornaWidgetBasePrivate* d;
};
