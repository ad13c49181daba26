/*
 * Holds the parts of the main window's centre together: minimap, chat, command frame, cursor,
 * local player and the display manager with its views. init() makes the parts, connects them and
 * creates the actions, and its guard lets it run only once. initGameMode() then gives the views
 * their input and canvas, lays them out, starts the scenario and loads the scripts. After that,
 * signals from the game, the canvas and the player arrive at the slots here, which pass them on to
 * the part concerned. The display manager is borrowed from the window, so it can be swapped or
 * vanish, and slots check for it before use.
 */
#include "vornawidgetbase.h"

#include "editorbigdisplayinput.h"
#include "generaloptions.h"
#include "optionsdialog.h"
#include "player.h"
#include "unit.h"
#include "vndebug.h"
#include "vndisplaymanager.h"
#include "vngamecamera.h"
#include "vngamechat.h"
#include "vngamechatwidget.h"
#include "vnstandarddirs.h"
#include "vnselection.h"
#include "vnstream.h"
#include "vorna.h"
#include "vornaaudiointerface.h"
#include "vornabigdisplaybase.h"
#include "vornabigdisplayinput.h"
#include "vornacanvas.h"
#include "vornacommandframebase.h"
#include "vornacomputerio.h"
#include "vornaconfig.h"
#include "vornacursor.h"
#include "vornaitem.h"
#include "vornalocalplayerinput.h"
#include "vornamap.h"
#include "vornaminimap.h"
#include "vornaplayfield.h"
#include "vornaprofiling.h"
#include "vornascript.h"

#include <KActionCollection>
#include <KActionMenu>
#include <KLocalizedString>
#include <KSelectAction>
#include <KToggleAction>
#include <libkdegamesprivate/kgame/kgameio.h>
#include <libkdegamesprivate/kgame/kgameproperty.h>

#include <QDockWidget>
#include <QDomDocument>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

// The ids of the game messages the per-player debug menu sends.
namespace {
// One entry of a player's debug menu. hasAmount decides whether amount is written into the message
// at all, so a message without an amount carries just the player id.
struct DebugPlayerItem {
    const char* text;
    int msgid;
    qint32 amount;
    bool hasAmount;
};
// An entry's position here is the id stored in its menu action and looked up again by
// debugPlayer(). The texts are only marked for translation and are translated when the menu is
// built.
const DebugPlayerItem kDebugPlayerItems[] = {
    {I18N_NOOP("Kill Player"), Vorna::IdKillPlayer, 0, false},
    {I18N_NOOP("Minerals += 10000"), Vorna::IdModifyMinerals, 10000, true},
    {I18N_NOOP("Minerals += 1000"), Vorna::IdModifyMinerals, 1000, true},
    {I18N_NOOP("Minerals -= 1000"), Vorna::IdModifyMinerals, -1000, true},
    {I18N_NOOP("Oil += 10000"), Vorna::IdModifyOil, 10000, true},
    {I18N_NOOP("Oil += 1000"), Vorna::IdModifyOil, 1000, true},
    {I18N_NOOP("Oil -= 1000"), Vorna::IdModifyOil, -1000, true},
};
const int kDebugPlayerItemCount = int(sizeof(kDebugPlayerItems) / sizeof(kDebugPlayerItems[0]));

// The player properties whose values are the stocks.
const int kPropertyMinerals = 258;
const int kPropertyOil = 259;
// Items from this run-time type on are units.
const int kFirstUnitRtti = 200;
// The run-time type of the computer player's input.
const int kComputerIORtti = 16;
} // namespace

class VornaWidgetBasePrivate
{
public:
    struct PlayerMenu {
        // A child of the widget, deleted early by slotPlayerLeftGame() when its player goes.
        KActionMenu* menu;
        // The game deletes players that leave; a menu must not reach one.
        QPointer<KPlayer> player;
    };

    // Both live in the window's docks, which may go first.
    QPointer<VornaCommandFrameBase> mCommandFrame;
    QPointer<VnGameChatWidget> mChat;
    // Points to the same object as the base's plain mMiniMap. This one turns null by itself when
    // the minimap is deleted along with its parent, which the destructor relies on.
    QPointer<VornaMiniMap> mMiniMap;
    // Made by initKActions(), which init() calls before initPlayersMenu(), so the players' menus
    // have a place to go. The dock toggles below are null until then too, hence the checks in
    // their setters.
    KActionMenu* mActionDebugPlayers = nullptr;
    KToggleAction* mActionChat = nullptr;
    KToggleAction* mActionCmdFrame = nullptr;
    QList<PlayerMenu> mPlayers;
    // Set at the start of init() and never reset.
    bool mInitialized = false;
    // Owned here. Null until initScripts() has run, and also when no parser could be made, so each
    // use checks it.
    VornaScript* mLocalPlayerScript = nullptr;
    // What slotCmdBackgroundChanged applied, so the options dialog can show it.
    QString mCmdBackground;
    // The display whose camera a save game restored while the game was
    // being loaded, before the displays are set up.
    QPointer<VornaBigDisplayBase> mRestoredCameraDisplay;
};

// Only clears the members. The parts are made in init(), because that calls virtual methods, which
// would not reach the derived class from a constructor.
VornaWidgetBase::VornaWidgetBase(QWidget* parent)
    : QWidget(parent),
      mLocalPlayer(nullptr),
      mCursor(nullptr),
      mMiniMap(nullptr),
      mDisplayManager(nullptr),
      mLocalPlayerInput(nullptr)
{
    setObjectName(QStringLiteral("VornaWidgetBase"));
    d = new VornaWidgetBasePrivate;
}

VornaWidgetBase::~VornaWidgetBase()
{
    // The display manager belongs to the window: it must survive this widget.
    if (mDisplayManager)
        setDisplayManager(nullptr);
    d->mPlayers.clear();
    // addGameIO() handed the input to the player, so just the pointer is dropped here.
    mLocalPlayerInput = nullptr;
    delete mCursor;
    mCursor = nullptr;
    // The minimap goes with the command frame it sits in; without a frame
    // it has no parent.
    if (d->mMiniMap && !d->mMiniMap->parent())
        delete d->mMiniMap;
    // Comes after the parent check above: the frame takes a minimap inside it along, and only a
    // parentless one had to be deleted separately.
    delete d->mCommandFrame;
    d->mCommandFrame = nullptr;
    mMiniMap = nullptr;
    delete d->mChat;
    d->mChat = nullptr;
    delete d->mLocalPlayerScript;
    d->mLocalPlayerScript = nullptr;
    delete d;
    d = nullptr;
}

// Gives the old manager back without deleting it and takes over the new one. Null only detaches.
// Clearing the old manager's parent matters because Qt deletes children with their parent, and
// this widget doesn't own it.
void VornaWidgetBase::setDisplayManager(VnDisplayManager* displayManager)
{
    if (mDisplayManager) {
        // Without this, the later death of the old manager would clear mDisplayManager, which by
        // then may point to its successor.
        disconnect(mDisplayManager, &QObject::destroyed, this, nullptr);
        mDisplayManager->hide();
        mDisplayManager->setParent(nullptr);
        mDisplayManager->move(0, 0);
    }
    mDisplayManager = displayManager;
    if (!mDisplayManager)
        return;
    if (mDisplayManager->parentWidget())
        vnError() << "[" << Q_FUNC_INFO << "] " << "the displaymanager already has a parent - reparenting..." << endl;
    mDisplayManager->setParent(this);
    mDisplayManager->move(0, 0);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    mDisplayManager->show();
    // The owner may delete it while it sits here.
    connect(mDisplayManager, &QObject::destroyed, this, [this] { mDisplayManager = nullptr; });
}

// The view is added first, so there is already one to receive the cursor. slotChangeCursor() is
// virtual: the derived widget decides which kind of cursor the stored mode gives.
void VornaWidgetBase::initDisplays()
{
    VN_CHECK_POINTER(displayManager());
    mDisplayManager->addInitialDisplay();
    slotChangeCursor(vnConfig()->cursorMode(), vnConfig()->cursorDir());
}

// With init set, the virtual initPlayer() also connects the player's signals and reports its
// stocks and unit counts. A null player can be set, but is never initialised.
void VornaWidgetBase::setLocalPlayer(Player* player, bool init)
{
    setLocalPlayerRecursively(player);
    if (init && player)
        initPlayer();
}

// Hands the player, null included, to each part that keeps its own pointer, so that none goes on
// using the former one. Parts not made yet are skipped, which is why initPlayer() calls this again
// and initConnections() gives the manager the player once more.
void VornaWidgetBase::setLocalPlayerRecursively(Player* player)
{
    mLocalPlayer = player;
    if (mMiniMap)
        mMiniMap->setLocalPlayer(player);
    if (mDisplayManager)
        mDisplayManager->setLocalPlayer(player);
    Vorna* game = Vorna::vorna();
    if (!game) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL game object" << endl;
        return;
    }
    game->setLocalPlayer(player);
    if (d->mCommandFrame)
        d->mCommandFrame->setLocalPlayer(player);
    if (d->mChat && d->mChat->chat())
        d->mChat->chat()->setFromPlayer(player);
}

bool VornaWidgetBase::isInitialized() const
{
    return d->mInitialized;
}

// The order matters. The minimap must exist before the command frame takes it in, and both before
// initConnections() ties them to the display manager. The actions come before initPlayersMenu(),
// which adds to the Players menu they contain.
void VornaWidgetBase::init(QDockWidget* chatDock, QDockWidget* cmdFrameDock)
{
    if (d->mInitialized)
        return;
    // Set before the steps run, so a call that arrives during them returns at once.
    d->mInitialized = true;
    initMiniMap();
    initChat(chatDock);
    initCommandFrame(cmdFrameDock);
    initConnections();
    initGameConnections();
    // Shortcuts work while this widget or one of its children has the focus.
    actionCollection()->addAssociatedWidget(this);
    initKActions();
    initXMLGUI();
    setXMLGUIBuildDocument(QDomDocument());
    setFocusPolicy(Qt::StrongFocus);
    initPlayersMenu();
    Vorna* game = Vorna::vorna();
    // These are static members shared by all scripts, so they are set for the whole program and
    // not for one parser.
    VornaScript::mCanvas = game ? game->canvasNonConst() : nullptr;
    VornaScript::mGame = game;
}

// Starts without a parent, as the frame it will sit in doesn't exist yet. It is hidden because a
// visible parentless widget would be a window of its own.
void VornaWidgetBase::initMiniMap()
{
    mMiniMap = new VornaMiniMap(nullptr);
    d->mMiniMap = mMiniMap;
    mMiniMap->hide();
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(Vorna::vorna());
    VN_CHECK_POINTER(game->canvas());
    VornaCanvas* canvas = game->canvasNonConst();
    connect(canvas, &VornaCanvas::signalUnitMoved, mMiniMap, &VornaMiniMap::slotMoveUnit);
    connect(canvas, &VornaCanvas::signalUnitRemoved, mMiniMap, &VornaMiniMap::slotUnitDestroyed);
}

void VornaWidgetBase::initChat(QDockWidget* chatDock)
{
    d->mChat = new VnGameChatWidget(chatDock, "chatwidget", Vorna::vorna(), 70);
    if (d->mChat->chat())
        connect(d->mChat->chat(), &VnGameChat::signalScriptCommand, this, &VornaWidgetBase::slotRunScriptLine);
    // The chat widget is made before this check, so the rest of the widget can use the chat even
    // when there is no dock to show it in.
    VN_CHECK_POINTER(chatDock);
    chatDock->setWidget(d->mChat);
    // Only hiding is handled. The action is unticked here when the dock goes, whoever closed it.
    connect(chatDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            slotChatDockHidden();
    });
    // A dock that floats counts as hidden for the action, although it can still be seen.
    connect(chatDock, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            slotChatDockHidden();
    });
}

// createCmdFrame() is virtual, so the derived widget chooses the frame. The minimap moves in
// before the frame is put into the dock, and from then on it lives and dies with the frame.
void VornaWidgetBase::initCommandFrame(QDockWidget* cmdFrameDock)
{
    d->mCommandFrame = createCmdFrame(cmdFrameDock);
    VN_CHECK_POINTER(d->mCommandFrame);
    d->mCommandFrame->reparentMiniMap(mMiniMap);
    VN_CHECK_POINTER(cmdFrameDock);
    cmdFrameDock->setWidget(d->mCommandFrame);
    connect(cmdFrameDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            slotCmdFrameDockHidden();
    });
    connect(cmdFrameDock, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            slotCmdFrameDockHidden();
    });
}

// The display manager must have been set before init(), since nearly every connection here has it
// at one end. The minimap and the command frame are optional: a missing one costs just its own
// connections.
void VornaWidgetBase::initConnections()
{
    VN_CHECK_POINTER(displayManager());
    VnDisplayManager* dm = mDisplayManager;
    if (d->mCommandFrame) {
        connect(dm, &VnDisplayManager::signalSelectionChanged, d->mCommandFrame,
                &VornaCommandFrameBase::slotSelectionChanged);
    }
    if (mMiniMap) {
        connect(dm, &VnDisplayManager::signalChangeActiveViewport, mMiniMap, &VornaMiniMap::slotMoveRect);
        connect(mMiniMap, &VornaMiniMap::signalReCenterView, dm, &VnDisplayManager::slotReCenterActiveDisplay);
    }
    if (d->mCommandFrame)
        connect(d->mCommandFrame, &VornaCommandFrameBase::signalSelectUnit, dm,
                &VnDisplayManager::slotActiveSelectSingleUnit);
    if (Vorna* game = Vorna::vorna()) {
        // The views are connected first, so on each advance they are moved on before slotAdvance()
        // runs the local player's script.
        connect(game, &Vorna::signalAdvance, dm, &VnDisplayManager::slotAdvance);
        connect(game, &Vorna::signalAdvance, this, &VornaWidgetBase::slotAdvance);
    }
    // The player may have been set before the display manager was, and would then not have reached
    // it.
    dm->setLocalPlayer(mLocalPlayer);
    if (mLocalPlayer)
        connect(mLocalPlayer, &Player::signalUnitChanged, dm, &VnDisplayManager::slotUnitChanged);
}

void VornaWidgetBase::initGameConnections()
{
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(Vorna::vorna());
    if (VornaCanvas* canvas = game->canvasNonConst()) {
        connect(canvas, &VornaCanvas::signalUnitRemoved, this, &VornaWidgetBase::slotUnitRemoved);
        connect(canvas, &VornaCanvas::signalItemAdded, this, &VornaWidgetBase::slotItemAdded);
    }
    connect(game, &Vorna::signalLoadExternalStuff, this, &VornaWidgetBase::slotLoadExternalStuff);
    connect(game, &Vorna::signalSaveExternalStuff, this, &VornaWidgetBase::slotSaveExternalStuff);
    connect(game, &Vorna::signalLoadExternalStuffFromXML, this, &VornaWidgetBase::slotLoadExternalStuffFromXML);
    connect(game, &Vorna::signalSaveExternalStuffAsXML, this, &VornaWidgetBase::slotSaveExternalStuffAsXML);
    connect(game, &Vorna::signalAddChatSystemMessage, this, &VornaWidgetBase::slotAddChatSystemMessage);
    connect(game, &Vorna::signalInitFogOfWar, this, &VornaWidgetBase::slotInitFogOfWar);
}

// Players already in the game get their debug menus through the same slot as one who joins. That
// slot appends without looking for an existing entry, so this must run once per set of players.
void VornaWidgetBase::initPlayersMenu()
{
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(Vorna::vorna());
    for (Player* p : game->players())
        slotPlayerJoinedGame(p);
}

// Hands one map to everything that draws or uses it. The minimap gets the map before initMap(),
// which works on it. The players' fog comes last, when the canvas and the views already know the
// map.
void VornaWidgetBase::initMap()
{
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(Vorna::vorna());
    if (!game->playField() || !game->playField()->map()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL playfield" << endl;
        return;
    }
    VornaMap* map = game->playField()->map();
    if (VornaCanvas* canvas = game->canvasNonConst())
        canvas->setMap(map);
    if (mMiniMap) {
        mMiniMap->setMap(map);
        mMiniMap->initMap();
    }
    if (mDisplayManager)
        mDisplayManager->mapChanged();
    // Every cell starts fogged in a game and clear in the editor.
    for (Player* p : game->players())
        p->initMap(map, game->gameMode());
}

// The connection reports only later changes, so the present stocks and unit counts are sent out
// once by hand. It is unique, so a second call for the same player doesn't double the updates.
void VornaWidgetBase::initPlayer()
{
    if (!mLocalPlayer) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL local player" << endl;
        return;
    }
    setLocalPlayerRecursively(mLocalPlayer);
    connect(mLocalPlayer, &KPlayer::signalPropertyChanged, this, &VornaWidgetBase::slotPlayerPropertyChanged,
            Qt::UniqueConnection);
    emit signalMineralsUpdated(int(mLocalPlayer->minerals()));
    emit signalOilUpdated(int(mLocalPlayer->oil()));
    slotUnitCountChanged(mLocalPlayer);
}

// The input comes first because initBigDisplay() passes it to every view. The views must be ready
// before startScenarioAndGame() centres one of them and before initScripts() gives the script the
// last view in the list.
void VornaWidgetBase::initGameMode()
{
    VN_CHECK_POINTER(displayManager());
    initLocalPlayerInput();
    const auto displays = mDisplayManager->displayList();
    for (VornaBigDisplayBase* display : displays)
        initBigDisplay(display);
    initLayout();
    startScenarioAndGame();
    initScripts();
}

void VornaWidgetBase::initLocalPlayerInput()
{
    VN_CHECK_POINTER(localPlayer());
    mLocalPlayerInput = new VornaLocalPlayerInput();
    if (d->mCommandFrame)
        mLocalPlayerInput->setCommandFrame(d->mCommandFrame.data());
    // The player takes over the input with this call; mLocalPlayerInput remains as a plain pointer
    // for views that are added later.
    mLocalPlayer->addGameIO(mLocalPlayerInput);
    if (mDisplayManager)
        connect(mLocalPlayerInput, &VornaLocalPlayerInput::signalAction, mDisplayManager,
                &VnDisplayManager::slotAction);
}

// Makes a view ready for use, both the first ones and those split off later. A view that is
// already initialised is left alone, so a repeated call doesn't give it a second input or fit its
// camera anew.
void VornaWidgetBase::initBigDisplay(VornaBigDisplayBase* display)
{
    if (!display) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL display" << endl;
        return;
    }
    if (display->isInitialized())
        return;
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(Vorna::vorna());
    VornaBigDisplayInputBase* input = nullptr;
    // Game and editor differ only in the kind of input object; everything after this works through
    // the common base.
    if (game->gameMode())
        input = new VornaBigDisplayInput(display);
    else
        input = new EditorBigDisplayInput(display);
    input->setLocalPlayerInput(mLocalPlayerInput);
    display->setDisplayInput(input);
    if (mDisplayManager)
        connect(input, &VornaBigDisplayInputBase::signalLockAction, mDisplayManager,
                &VnDisplayManager::signalLockAction);
    // Giving the canvas fits a new camera to the map; a camera restored from
    // a save game must survive that, so it is carried over.
    QDomDocument restored;
    QDomElement restoredCamera;
    // Only the view remembered by slotLoadExternalStuffFromXML() takes this path, and the mark is
    // cleared so that it happens once. Other views, such as one split off later, keep the camera
    // that setCanvas() fits to the map.
    if (display == d->mRestoredCameraDisplay) {
        d->mRestoredCameraDisplay = nullptr;
        if (game->loadingStatus() == Vorna::StatusLoaded && display->camera()) {
            restoredCamera = restored.createElement(QStringLiteral("Camera"));
            restored.appendChild(restoredCamera);
            // A camera that can't be written leaves a null element, and the restore below is then
            // skipped.
            if (!display->camera()->saveAsXML(restoredCamera))
                restoredCamera = QDomElement();
        }
    }
    display->setCanvas(game->canvasNonConst());
    if (!restoredCamera.isNull() && display->camera()) {
        display->camera()->loadFromXML(restoredCamera);
        // The camera was changed behind the view's back, so the view must be told.
        display->cameraChanged();
    }
    display->setLocalPlayer(mLocalPlayer);
    display->setCursor(mCursor);
    display->setKGameChat(d->mChat ? d->mChat->chat() : nullptr);
    display->show();
    display->makeActive();
    // Set last. Until then, loading a save game still marks the first view's camera for carrying
    // over.
    display->setInitialized(true);
}

// Called once the display manager is known to exist. The signal comes after the layout, so a
// receiver that arranges its docks finds the centre already filled.
void VornaWidgetBase::initLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mDisplayManager);
    emit signalLoadVornaGameDock();
}

// Centres on the home base for a new game. The derived widget runs this first and then adds speed
// and music.
void VornaWidgetBase::startScenarioAndGame()
{
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(Vorna::vorna());
    // A loaded game keeps the camera restored with it.
    if (game->loadingStatus() != Vorna::StatusLoaded && mDisplayManager)
        mDisplayManager->slotCenterHomeBase();
}

void VornaWidgetBase::initScripts()
{
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(Vorna::vorna());
    for (Player* p : game->players()) {
        // The list is copied, so a script that changes the player's inputs while it starts can't
        // disturb the loop.
        const QList<KGameIO*> inputs = *p->ioList();
        for (KGameIO* io : inputs) {
            // The run-time type is what makes the static_cast below valid; other inputs have no
            // script to start.
            if (io->rtti() == kComputerIORtti)
                static_cast<VornaComputerIO*>(io)->initScript();
        }
    }
    // A second call replaces the script. The old one is gone before the new parser is made, and
    // deleting null on the first call does nothing.
    delete d->mLocalPlayerScript;
    d->mLocalPlayerScript = VornaScript::newScriptParser(VornaScript::Python, mLocalPlayer);
    if (!d->mLocalPlayerScript)
        return;
    // The script directs the newest view, as it will each view split off later.
    if (mDisplayManager && !mDisplayManager->displayList().isEmpty())
        d->mLocalPlayerScript->setDisplay(mDisplayManager->displayList().last());
    d->mLocalPlayerScript->loadScript(
        VnStandardDirs::global()->locate(QStringLiteral("data"), QStringLiteral("vorna/scripts/localplayer-script.py")));
    // Runs after the file is loaded and the view is set, so the script's start can use both.
    d->mLocalPlayerScript->init();
}

VornaScript* VornaWidgetBase::localPlayerScript() const
{
    return d->mLocalPlayerScript;
}

// Takes ownership of the cursor. It must not be the one already in use, because that one is
// deleted here. A null cursor is refused and the present one stays.
void VornaWidgetBase::changeCursor(VornaCursor* cursor)
{
    if (!cursor) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL cursor" << endl;
        return;
    }
    // The views hold the old cursor until they are given the new one.
    if (mDisplayManager)
        mDisplayManager->setCursor(cursor);
    delete mCursor;
    mCursor = cursor;
}

void VornaWidgetBase::quitGame()
{
    VN_CHECK_POINTER(Vorna::vorna());
    Vorna::vorna()->quitGame();
}

// Writes nothing itself; it only reports a missing game or player. The derived widget makes the
// same checks, calls this and then stores its values.
void VornaWidgetBase::saveConfig()
{
    if (!Vorna::vorna()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL game" << endl;
        return;
    }
    if (!mLocalPlayer) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL local player" << endl;
        return;
    }
}

VornaCommandFrameBase* VornaWidgetBase::cmdFrame() const
{
    return d->mCommandFrame;
}

QWidget* VornaWidgetBase::chatWidget() const
{
    return d->mChat;
}

// Empty while the frame shows its default background, including after a file that could not be
// loaded.
QString VornaWidgetBase::cmdBackground() const
{
    return d->mCmdBackground;
}

// ---------------------------------------------------------------------------
// Actions, menus and debug switches

void VornaWidgetBase::initKActions()
{
    KActionCollection* ac = actionCollection();
    // Makes one scroll action with two keys, an arrow and a letter. The display manager is looked
    // up at each trigger, not captured, because it may have been replaced or deleted since.
    auto scroll = [this, ac](const QString& name, const QString& text, Qt::Key key, Qt::Key alternative,
                             int direction) {
        auto* a = new QAction(text, this);
        ac->addAction(name, a);
        ac->setDefaultShortcuts(a, {QKeySequence(key), QKeySequence(alternative)});
        connect(a, &QAction::triggered, this, [this, direction] {
            if (mDisplayManager)
                mDisplayManager->slotScroll(direction);
        });
    };
    // Directions as the display manager reads them: up 0, right 1, down 2, left 3.
    scroll(QStringLiteral("scroll_up"), i18n("Scroll Up"), Qt::Key_Up, Qt::Key_W, 0);
    scroll(QStringLiteral("scroll_down"), i18n("Scroll Down"), Qt::Key_Down, Qt::Key_S, 2);
    scroll(QStringLiteral("scroll_left"), i18n("Scroll Left"), Qt::Key_Left, Qt::Key_A, 3);
    scroll(QStringLiteral("scroll_right"), i18n("Scroll Right"), Qt::Key_Right, Qt::Key_D, 1);

    // The same pattern for view commands without an argument: the member pointer is called on
    // whichever display manager is set at that moment.
    auto viewAction = [this, ac](const QString& name, const QString& text, const QKeySequence& key,
                                 void (VnDisplayManager::*slot)()) {
        auto* a = new QAction(text, this);
        ac->addAction(name, a);
        ac->setDefaultShortcut(a, key);
        connect(a, &QAction::triggered, this, [this, slot] {
            if (mDisplayManager)
                (mDisplayManager->*slot)();
        });
        return a;
    };
    viewAction(QStringLiteral("rotate_left"), i18n("Rotate Left"), QKeySequence(Qt::Key_Q),
               &VnDisplayManager::slotRotateLeft);
    viewAction(QStringLiteral("rotate_right"), i18n("Rotate Right"), QKeySequence(Qt::Key_E),
               &VnDisplayManager::slotRotateRight);
    viewAction(QStringLiteral("zoom_in"), i18n("Zoom In"), QKeySequence(Qt::Key_F), &VnDisplayManager::slotZoomIn);
    viewAction(QStringLiteral("zoom_out"), i18n("Zoom out"), QKeySequence(Qt::Key_V), &VnDisplayManager::slotZoomOut);
    viewAction(QStringLiteral("game_reset_view_properties"), i18n("&Reset View Properties"), QKeySequence(Qt::Key_R),
               &VnDisplayManager::slotResetViewProperties);

    d->mActionChat = new KToggleAction(i18n("Show Cha&t"), this);
    ac->addAction(QStringLiteral("options_show_chat"), d->mActionChat);
    ac->setDefaultShortcut(d->mActionChat, QKeySequence(QStringLiteral("Ctrl+C")));
    // Connected to triggered, not toggled. setChecked() emits toggled only, so when a hidden dock
    // unticks the action, no request to show or hide the dock goes out again.
    connect(d->mActionChat, &QAction::triggered, this, &VornaWidgetBase::signalToggleChatVisible);
    d->mActionCmdFrame = new KToggleAction(i18n("Show C&ommandframe"), this);
    ac->addAction(QStringLiteral("options_show_cmdframe"), d->mActionCmdFrame);
    ac->setDefaultShortcut(d->mActionCmdFrame, QKeySequence(QStringLiteral("Ctrl+F")));
    connect(d->mActionCmdFrame, &QAction::triggered, this, &VornaWidgetBase::signalToggleCmdFrameVisible);

    auto* a = new QAction(i18n("&Grab Screenshot"), this);
    ac->addAction(QStringLiteral("game_grab_screenshot"), a);
    ac->setDefaultShortcut(a, QKeySequence(QStringLiteral("Ctrl+G")));
    connect(a, &QAction::triggered, this, &VornaWidgetBase::slotGrabScreenshot);
    a = new QAction(i18n("Grab &Profiling data"), this);
    ac->addAction(QStringLiteral("game_grab_profiling"), a);
    ac->setDefaultShortcut(a, QKeySequence(QStringLiteral("Ctrl+P")));
    connect(a, &QAction::triggered, this, &VornaWidgetBase::slotGrabProfiling);
    auto* movie = new KToggleAction(i18n("Grab &Movie"), this);
    ac->addAction(QStringLiteral("game_grab_movie"), movie);
    ac->setDefaultShortcut(movie, QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    // Uses toggled, so the display manager learns the new state however the action was changed.
    connect(movie, &KToggleAction::toggled, this, [this](bool grab) {
        if (mDisplayManager)
            mDisplayManager->slotSetGrabMovie(grab);
    });

    // Each toggle gets its state before its connection, so setting it calls nothing.
    auto toggle = [this, ac](const QString& name, const QString& text, bool on, void (VornaWidgetBase::*slot)(bool)) {
        auto* t = new KToggleAction(text, this);
        ac->addAction(name, t);
        t->setChecked(on);
        connect(t, &KToggleAction::toggled, this, slot);
        return t;
    };
    toggle(QStringLiteral("show_resources"), i18n("Show resources"), true, &VornaWidgetBase::slotSetShowResources);
    a = new QAction(i18n("&Unfog"), this);
    ac->addAction(QStringLiteral("debug_unfog"), a);
    // The slot has more than one form, and QOverload picks the one without arguments.
    connect(a, &QAction::triggered, this, QOverload<>::of(&VornaWidgetBase::slotUnfogAll));
    toggle(QStringLiteral("debug_map_coordinates"), i18n("Debug &map coordinates"), false,
           &VornaWidgetBase::slotSetDebugMapCoordinates);
    toggle(QStringLiteral("debug_cell_grid"), i18n("Show Cell &Grid"), false,
           &VornaWidgetBase::slotSetDebugShowCellGrid);
    toggle(QStringLiteral("debug_matrices"), i18n("Debug Ma&trices"), false, &VornaWidgetBase::slotSetDebugMatrices);
    toggle(QStringLiteral("debug_works"), i18n("Debug Item works"), false, &VornaWidgetBase::slotSetDebugItemWorks);
    toggle(QStringLiteral("debug_camera"), i18n("Debug camera"), false, &VornaWidgetBase::slotSetDebugCamera);
    toggle(QStringLiteral("debug_rendercounts"), i18n("Debug Rendering counts"), false,
           &VornaWidgetBase::slotSetDebugRenderCounts);

    auto* cheating = new KToggleAction(i18n("Enable &Cheating"), this);
    ac->addAction(QStringLiteral("debug_enable_cheating"), cheating);
    connect(cheating, &KToggleAction::toggled, this, &VornaWidgetBase::slotToggleCheating);

    auto* wireFrames = new KToggleAction(i18n("Render &Wireframes"), this);
    ac->addAction(QStringLiteral("debug_wireframes"), wireFrames);
    connect(wireFrames, &KToggleAction::toggled, this, &VornaWidgetBase::slotDebugToggleWireFrames);
    wireFrames->setChecked(false);
    // The configuration's switch may be on from before; the new toggle is off.
    slotDebugToggleWireFrames(false);

    toggle(QStringLiteral("debug_boundingboxes"), i18n("Render item's bounding boxes"), false,
           &VornaWidgetBase::slotSetDebugBoundingBoxes);
    toggle(QStringLiteral("debug_fps"), i18n("Debug FPS"), false, &VornaWidgetBase::slotSetDebugFPS);
    a = new QAction(i18n("Dump game &log"), this);
    ac->addAction(QStringLiteral("debug_gamelog"), a);
    connect(a, &QAction::triggered, this, &VornaWidgetBase::slotDumpGameLog);

    auto* mode = new KSelectAction(i18n("Mode"), this);
    ac->addAction(QStringLiteral("debug_mode"), mode);
    mode->setItems({i18n("Normal"), i18n("Debug Selection")});
    mode->setCurrentItem(0);
    // The index goes to slotDebugMode() unchanged, 0 for Normal and 1 for Debug Selection, so the
    // order of the items above is the meaning of the stored mode.
    connect(mode, &KSelectAction::indexTriggered, this, &VornaWidgetBase::slotDebugMode);

    d->mActionDebugPlayers = new KActionMenu(i18n("Players"), this);
    ac->addAction(QStringLiteral("debug_players"), d->mActionDebugPlayers);
    d->mActionDebugPlayers->setEnabled(true);

    // Comes at the end because slotToggleCheating() looks up debug_unfog and debug_players by
    // name. Before both were added, it would only log errors and leave them as they are.
    cheating->setChecked(true);
    slotToggleCheating(true);
    emit signalCheckDockStatus();
}

// The standard layout is set first and this widget's own file is merged into it. A derived widget
// merges its file on top, so it must call this one first.
void VornaWidgetBase::initXMLGUI()
{
    setXMLFile(KXMLGUIClient::standardsXmlFileLocation());
    setXMLFile(locateXMLFile(QStringLiteral("vornabaseui.rc")), true);
}

// A missing file is logged and gives an empty path, which the callers pass on as it is.
QString VornaWidgetBase::locateXMLFile(const QString& file)
{
    const QString path = VnStandardDirs::global()->locate(QStringLiteral("data"), QStringLiteral("vorna/") + file);
    if (path.isEmpty())
        vnError() << "[" << Q_FUNC_INFO << "] " << "cannot find vorna/" << file << endl;
    return path;
}

// An unknown name is logged and otherwise ignored, so a mistyped name shows up in the log and not
// as a crash.
void VornaWidgetBase::setActionEnabled(const char* name, bool enabled)
{
    QAction* a = actionCollection()->action(QString::fromLatin1(name));
    if (!a) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL " << name << " action" << endl;
        return;
    }
    a->setEnabled(enabled);
}

// Changes only the tick, not the dock, because the action's connection listens to triggered.
void VornaWidgetBase::setChatActionChecked(bool checked)
{
    if (d->mActionChat)
        d->mActionChat->setChecked(checked);
}

void VornaWidgetBase::setCmdFrameActionChecked(bool checked)
{
    if (d->mActionCmdFrame)
        d->mActionCmdFrame->setChecked(checked);
}

void VornaWidgetBase::slotChatDockHidden()
{
    setChatActionChecked(false);
    // The chat's input line may have had the focus. The action collection's shortcuts work only
    // while this widget or a child has it, so without this the keys could stop working after the
    // chat is closed.
    setFocus();
}

void VornaWidgetBase::slotCmdFrameDockHidden()
{
    setCmdFrameActionChecked(false);
}

// Affects just these two actions; the other debug switches stay usable with cheating off.
void VornaWidgetBase::slotToggleCheating(bool on)
{
    setActionEnabled("debug_unfog", on);
    setActionEnabled("debug_players", on);
}

// Builds the player's debug menu. Each action carries its index in kDebugPlayerItems as data, and
// the popup itself identifies the player, so two players with the same name are still told apart.
void VornaWidgetBase::slotPlayerJoinedGame(KPlayer* player)
{
    if (!player)
        return;
    auto* menu = new KActionMenu(player->name(), this);
    menu->setObjectName(QStringLiteral("debug_players_") + player->name());
    QMenu* popup = menu->menu();
    for (int id = 0; id < kDebugPlayerItemCount; id++)
        popup->addAction(i18n(kDebugPlayerItems[id].text))->setData(id);
    connect(popup, &QMenu::triggered, this,
            [this, popup](QAction* item) { debugPlayer(popup, item->data().toInt()); });
    if (d->mActionDebugPlayers)
        d->mActionDebugPlayers->addAction(menu);
    // Keeps the player as a guarded pointer: an entry that outlives its player reads null and
    // debugPlayer() refuses it.
    d->mPlayers.append({menu, QPointer<KPlayer>(player)});
}

// Must be called while the player still exists, since a deleted one would no longer match its
// guarded pointer. A player without a menu causes just a warning.
void VornaWidgetBase::slotPlayerLeftGame(KPlayer* player)
{
    if (!player)
        return;
    for (int i = 0; i < d->mPlayers.count(); i++) {
        if (d->mPlayers.at(i).player != player)
            continue;
        KActionMenu* menu = d->mPlayers.at(i).menu;
        // The menu leaves the Players menu and the list before it is deleted, so neither holds a
        // dead pointer. The return then ends the loop, which could not go on counting after the
        // removal.
        if (d->mActionDebugPlayers)
            d->mActionDebugPlayers->removeAction(menu);
        d->mPlayers.removeAt(i);
        delete menu;
        return;
    }
    vnWarning() << "[" << Q_FUNC_INFO << "] " << "NULL player debug menu" << endl;
}

// Works only when a popup's signal calls it: sender() is null on a direct call, and debugPlayer()
// then reports that no player was found.
void VornaWidgetBase::slotDebugPlayer(int index)
{
    debugPlayer(qobject_cast<QMenu*>(sender()), index);
}

// Turns a menu choice into a game message and changes nothing on the player itself. For index 6
// the buffer holds the player id and then -1000, sent as IdModifyOil. For index 0 it holds the id
// alone, sent as IdKillPlayer.
void VornaWidgetBase::debugPlayer(QMenu* popup, int index)
{
    KPlayer* player = nullptr;
    bool found = false;
    for (const VornaWidgetBasePrivate::PlayerMenu& entry : qAsConst(d->mPlayers)) {
        if (popup && entry.menu->menu() == popup) {
            player = entry.player;
            found = true;
            break;
        }
    }
    // Covers both an unknown popup and a known one whose player has been deleted.
    if (!found || !player) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "player not found" << endl;
        return;
    }
    if (index < 0 || index >= kDebugPlayerItemCount) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "unknown index " << index << endl;
        return;
    }
    VN_CHECK_POINTER(Vorna::vorna());
    QByteArray buffer;
    {
        // The order and the 32-bit types are the message format, so whatever reads the message has
        // to match them. The inner block ends the stream before the buffer is sent.
        VnDataStream stream(&buffer, QIODevice::WriteOnly);
        stream << qint32(player->id());
        if (kDebugPlayerItems[index].hasAmount)
            stream << kDebugPlayerItems[index].amount;
    }
    Vorna::vorna()->sendMessage(buffer, kDebugPlayerItems[index].msgid, 0, 0);
}

// Like the switches that follow, this stores the value in the configuration and does nothing else.
// Code that draws has to read it from there.
void VornaWidgetBase::slotDebugMode(int mode)
{
    vnConfig()->setDebugMode(mode);
}

void VornaWidgetBase::slotDebugToggleWireFrames(bool on)
{
    vnConfig()->setDebugWireFrames(on);
}

void VornaWidgetBase::slotSetDebugMapCoordinates(bool on)
{
    vnConfig()->setDebugMapCoordinates(on);
}

void VornaWidgetBase::slotSetDebugShowCellGrid(bool on)
{
    vnConfig()->setDebugShowCellGrid(on);
}

void VornaWidgetBase::slotSetDebugMatrices(bool on)
{
    vnConfig()->setDebugMatrices(on);
}

void VornaWidgetBase::slotSetDebugItemWorks(bool on)
{
    vnConfig()->setDebugItemWorks(on);
}

void VornaWidgetBase::slotSetDebugCamera(bool on)
{
    vnConfig()->setDebugCamera(on);
}

void VornaWidgetBase::slotSetDebugRenderCounts(bool on)
{
    vnConfig()->setDebugRenderCounts(on);
}

void VornaWidgetBase::slotSetDebugBoundingBoxes(bool on)
{
    vnConfig()->setDebugBoundingBoxes(on);
}

void VornaWidgetBase::slotSetDebugFPS(bool on)
{
    vnConfig()->setDebugFPS(on);
}

void VornaWidgetBase::slotSetShowResources(bool on)
{
    vnConfig()->setShowResources(on);
}

// ---------------------------------------------------------------------------
// Run-time slots

QString VornaWidgetBase::findSaveFileName(const QString& prefix, const QString& suffix)
{
    // Takes the first free number from 000 to 999. If vorna-000.jpg and vorna-001.jpg exist, the
    // result is the absolute path of vorna-002.jpg. The name is relative, so the working directory
    // decides the place. The file is not created, so a second call before saving returns the same
    // name. With all numbers taken the result is a null string, which callers test for.
    for (int i = 0; i < 1000; i++) {
        const QString name = QString::asprintf("%s-%03d.%s", prefix.toLocal8Bit().constData(), i,
                                               suffix.toLocal8Bit().constData());
        const QFileInfo info(name);
        if (!info.exists())
            return info.absoluteFilePath();
    }
    return QString();
}

// Grabs the parent with its frame and docks, then paints each view's own screenshot over its
// place, because the pictures of the views are fetched separately. Without a parent the widget
// grabs itself.
QImage VornaWidgetBase::grabWindowImage() const
{
    QWidget* window = parentWidget() ? parentWidget() : const_cast<VornaWidgetBase*>(this);
    QImage image = window->grab().toImage();
    if (image.isNull() || !mDisplayManager)
        return image;
    QPainter painter(&image);
    const qreal ratio = image.devicePixelRatio();
    const auto displays = mDisplayManager->displayList();
    for (VornaBigDisplayBase* display : displays) {
        // A hidden view has no place in the picture. One whose screenshot is null is skipped as
        // well and keeps what the window grab showed there.
        if (!display->isVisible())
            continue;
        const QImage frame = display->screenShot();
        if (frame.isNull())
            continue;
        const QPoint at = display->mapTo(window, QPoint(0, 0));
        painter.drawImage(QRect(at * ratio, display->size() * ratio), frame);
    }
    return image;
}

void VornaWidgetBase::slotGrabScreenshot()
{
    VN_CHECK_POINTER(displayManager());
    VN_CHECK_POINTER(displayManager()->activeDisplay());
    // The picture is taken before a file name is looked for, so it shows the moment of the key
    // press.
    const QImage image = grabWindowImage();
    if (image.isNull()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL image returned" << endl;
        return;
    }
    const QString file = findSaveFileName(QStringLiteral("vorna"), QStringLiteral("jpg"));
    if (file.isNull()) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "Can't find free filename???" << endl;
        return;
    }
    QString message;
    // The result is reported in the chat either way, so the player also learns of a failed save.
    if (image.save(file, "JPEG", 90)) {
        message = i18n("Screenshot saved to %1", file);
    } else {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Error saving screenshot to " << file << endl;
        message = i18n("An error occured while saving screenshot to %1", file);
    }
    VN_CHECK_POINTER(Vorna::vorna());
    Vorna::vorna()->slotAddChatSystemMessage(message);
}

void VornaWidgetBase::slotGrabProfiling()
{
    const QString file = findSaveFileName(QStringLiteral("vnprofiling"), QStringLiteral("vnprof"));
    if (file.isNull()) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "Can't find free filename???" << endl;
        return;
    }
    QString message;
    // A missing profiling object is treated like a failed save, with the same log entry and chat
    // message.
    if (vnProfiling() && vnProfiling()->saveToFile(file)) {
        message = i18n("Profiling log saved to %1", file);
    } else {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Error saving profiling to " << file << endl;
        message = i18n("An error occured while saving profiling log to %1", file);
    }
    VN_CHECK_POINTER(Vorna::vorna());
    Vorna::vorna()->slotAddChatSystemMessage(message);
}

void VornaWidgetBase::slotDumpGameLog()
{
    VN_CHECK_POINTER(Vorna::vorna());
    Vorna::vorna()->saveGameLogs(QStringLiteral("vorna"));
}

// In the editor the minimap gets a null player, as no player's fog applies there.
void VornaWidgetBase::slotInitFogOfWar()
{
    VN_CHECK_POINTER(Vorna::vorna());
    if (mMiniMap)
        mMiniMap->initFogOfWar(Vorna::vorna()->gameMode() ? mLocalPlayer : nullptr);
}

// Does nothing but pass the cell on; the derived widget connects it to the local player's signals,
// so other players' fog never reaches the minimap this way.
void VornaWidgetBase::slotUnfog(int x, int y)
{
    if (mMiniMap)
        mMiniMap->slotUnfog(x, y);
}

void VornaWidgetBase::slotFog(int x, int y)
{
    if (mMiniMap)
        mMiniMap->slotFog(x, y);
}

// Unfogs every cell for the given player, or for all players when it is null. Each cell goes
// through the player's own unfog(), so the usual signals are sent. On a 100 by 100 map that is
// 10000 calls per player.
void VornaWidgetBase::slotUnfogAll(Player* player)
{
    Vorna* game = Vorna::vorna();
    if (!game) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL game" << endl;
        return;
    }
    if (!game->playField()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL playField" << endl;
        return;
    }
    VornaMap* map = game->playField()->map();
    if (!map) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL map" << endl;
        return;
    }
    QList<Player*> players;
    if (player)
        players.append(player);
    else
        players = game->players();
    // Every cell reaches the minimap one by one: one repaint at the end.
    const bool updates = mMiniMap ? mMiniMap->updatesEnabled() : false;
    // The former state is kept and put back below, so a minimap whose updates were already off
    // stays that way.
    if (mMiniMap)
        mMiniMap->setUpdatesEnabled(false);
    for (Player* p : qAsConst(players)) {
        for (unsigned int x = 0; x < map->width(); x++) {
            for (unsigned int y = 0; y < map->height(); y++)
                p->unfog(int(x), int(y));
        }
        game->slotAddChatSystemMessage(i18n("Debug"), i18n("Unfogged player %1 - %2", QString::number(p->id()), p->name()));
    }
    if (mMiniMap) {
        mMiniMap->setUpdatesEnabled(updates);
        mMiniMap->update();
    }
}

// Every property change of the player arrives here. Only the local player's two stocks are passed
// on, recognised by their property ids, and the values are cut to whole numbers.
void VornaWidgetBase::slotPlayerPropertyChanged(KGamePropertyBase* property, KPlayer* player)
{
    if (!property || !player || player != mLocalPlayer)
        return;
    if (property->id() == kPropertyMinerals)
        emit signalMineralsUpdated(int(mLocalPlayer->minerals()));
    else if (property->id() == kPropertyOil)
        emit signalOilUpdated(int(mLocalPlayer->oil()));
}

void VornaWidgetBase::slotItemAdded(VornaItem* item)
{
    if (!item) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL item" << endl;
        return;
    }
    // Filters out shots and other items that are not units, since only units change the counts.
    if (item->rtti() < kFirstUnitRtti)
        return;
    Player* owner = item->owner();
    if (!owner) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL owner" << endl;
        return;
    }
    if (owner == mLocalPlayer)
        slotUnitCountChanged(owner);
}

// Without the null check on the local player, a unit with no owner would count as the local
// player's when none is set.
void VornaWidgetBase::slotUnitRemoved(Unit* unit)
{
    if (unit && mLocalPlayer && unit->owner() == mLocalPlayer)
        slotUnitCountChanged(mLocalPlayer);
}

// Sends both counts each time, read from the player and not kept here, so they can't drift from
// the real numbers.
void VornaWidgetBase::slotUnitCountChanged(Player* player)
{
    VN_CHECK_POINTER(player);
    emit signalMobilesCount(player->mobilesCount());
    emit signalFacilitiesCount(player->facilitiesCount());
}

// The text goes to the chat widget and also to the views, so it can be read while the chat dock is
// closed.
void VornaWidgetBase::slotAddChatSystemMessage(const QString& fromName, const QString& text)
{
    if (d->mChat && d->mChat->chat())
        d->mChat->chat()->addSystemMessage(fromName, text);
    if (mDisplayManager)
        mDisplayManager->addChatMessage(i18n("--- %1: %2", fromName, text));
}

// Receives lines the chat recognised as script commands. They are dropped without a message while
// no script is loaded.
void VornaWidgetBase::slotRunScriptLine(const QString& line)
{
    if (d->mLocalPlayerScript)
        d->mLocalPlayerScript->execLine(line);
}

// Both arguments are ignored: the script gets one call per advance, whatever kind of advance it
// is.
void VornaWidgetBase::slotAdvance(unsigned int, bool)
{
    if (d->mLocalPlayerScript)
        d->mLocalPlayerScript->advance();
}

// The configuration stores what the audio interface reports afterwards, not the wanted value, so
// the two agree even if the switch didn't take effect.
void VornaWidgetBase::slotToggleSound()
{
    VN_CHECK_POINTER(vnAudio());
    vnAudio()->setSound(!vnAudio()->sound());
    vnConfig()->setSound(vnAudio()->sound());
}

void VornaWidgetBase::slotToggleMusic()
{
    VN_CHECK_POINTER(vnAudio());
    vnAudio()->setMusic(!vnAudio()->music());
    vnConfig()->setMusic(vnAudio()->music());
}

// The stream forms have nothing to read or write here. The state of the views goes through the XML
// slots below.
void VornaWidgetBase::slotLoadExternalStuff(QDataStream&)
{
}

void VornaWidgetBase::slotSaveExternalStuff(QDataStream&)
{
}

// Restores the views, and marks the first one if its camera came from the file but its canvas is
// still to be set. initBigDisplay() then carries that camera over. A view already initialised
// needs no mark, because its canvas won't be set again.
void VornaWidgetBase::slotLoadExternalStuffFromXML(const QDomElement& root)
{
    VN_CHECK_POINTER(displayManager());
    mDisplayManager->loadFromXML(root);
    // namedItem() on a missing node gives another null node, so the chain needs no checks between
    // its steps. It takes the first match at each level, which is why only the first view is
    // considered below.
    const QDomElement camera = root.namedItem(QStringLiteral("Displays"))
                                   .namedItem(QStringLiteral("Display"))
                                   .namedItem(QStringLiteral("Camera"))
                                   .toElement();
    const QList<VornaBigDisplayBase*> displays = mDisplayManager->displayList();
    if (!camera.isNull() && !displays.isEmpty() && !displays.first()->isInitialized())
        d->mRestoredCameraDisplay = displays.first();
}

void VornaWidgetBase::slotSaveExternalStuffAsXML(QDomElement& root)
{
    VN_CHECK_POINTER(displayManager());
    mDisplayManager->saveAsXML(root);
}

// An empty name and a file that can't be loaded both end with the default palette and an empty
// stored name. So a bad file also removes the background shown before, and the options never name
// a picture that isn't on screen.
void VornaWidgetBase::slotCmdBackgroundChanged(const QString& file)
{
    VN_CHECK_POINTER(d->mCommandFrame);
    VornaCommandFrameBase* frame = d->mCommandFrame;
    QString applied;
    if (!file.isEmpty()) {
        const QPixmap pixmap(file);
        if (pixmap.isNull()) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "Could not load " << file << endl;
        } else {
            QPalette palette = frame->palette();
            palette.setBrush(QPalette::Window, QBrush(pixmap));
            frame->setPalette(palette);
            // Without this Qt would not paint the Window brush of a child widget, and the picture
            // would stay unseen.
            frame->setAutoFillBackground(true);
            applied = file;
        }
    }
    if (applied.isEmpty())
        frame->setPalette(QPalette());
    // The General page shows and keeps what the frame shows.
    d->mCmdBackground = applied;
    GeneralOptions::setCurrentCmdBackground(applied);
}

OptionsDialog* VornaWidgetBase::createOptionsDialog(bool editor)
{
    auto* dialog = new OptionsDialog(editor, this, false);
    dialog->setGame(Vorna::vorna());
    dialog->setPlayer(mLocalPlayer);
    // Set before slotLoad(), so the value is in place when the pages are filled.
    GeneralOptions::setCurrentCmdBackground(d->mCmdBackground);
    dialog->slotLoad();
    // The dialog deletes itself when it closes, so callers only show it and must not keep the
    // pointer for later.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // The slot is virtual, so the choice is handled by the derived widget's cursor code.
    connect(dialog, &OptionsDialog::signalCursorChanged, this, &VornaWidgetBase::slotChangeCursor);
    connect(dialog, &OptionsDialog::signalCmdBackgroundChanged, this, &VornaWidgetBase::slotCmdBackgroundChanged);
    if (mDisplayManager)
        connect(dialog, &OptionsDialog::signalGroundRendererChanged, mDisplayManager,
                &VnDisplayManager::slotChangeGroundRenderer);
    connect(dialog, &OptionsDialog::signalApply, this, &VornaWidgetBase::slotApplyOptions);
    return dialog;
}

// Copies the values that the views keep for themselves from the configuration. A missing display
// manager ends this after the minimap has been repainted.
void VornaWidgetBase::slotApplyOptions()
{
    if (mMiniMap)
        mMiniMap->repaint();
    VN_CHECK_POINTER(displayManager());
    mDisplayManager->slotUpdateIntervalChanged(vnConfig()->glUpdateInterval());
    mDisplayManager->setToolTipCreator(vnConfig()->toolTipCreator());
    mDisplayManager->setToolTipUpdatePeriod(vnConfig()->toolTipUpdatePeriod());
}

void VornaWidgetBase::slotSplitDisplayHorizontal()
{
    VN_CHECK_POINTER(displayManager());
    initSplitDisplay(mDisplayManager->splitActiveDisplayHorizontal());
}

void VornaWidgetBase::slotSplitDisplayVertical()
{
    VN_CHECK_POINTER(displayManager());
    initSplitDisplay(mDisplayManager->splitActiveDisplayVertical());
}

// A failed split arrives here as null: initBigDisplay() logs it and the script keeps its present
// view. Otherwise the script moves to the new one, after it has been set up.
void VornaWidgetBase::initSplitDisplay(VornaBigDisplayBase* display)
{
    initBigDisplay(display);
    if (display && d->mLocalPlayerScript)
        d->mLocalPlayerScript->setDisplay(display);
}

void VornaWidgetBase::slotRemoveActiveDisplay()
{
    VN_CHECK_POINTER(displayManager());
    mDisplayManager->removeActiveDisplay();
}

void VornaWidgetBase::slotHack1()
{
    if (!mDisplayManager || !mDisplayManager->activeDisplay())
        return;
    // Two resize events make the view set its GL viewport up again.
    VornaBigDisplayBase* display = mDisplayManager->activeDisplay();
    const QSize size = display->size();
    // Qt sends no resize event when the size stays the same, so the view takes a detour: 800 by
    // 600 becomes 799 by 599 and then 800 by 600 again.
    display->resize(size.width() - 1, size.height() - 1);
    display->resize(size);
}
