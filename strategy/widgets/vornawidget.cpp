/*
 * Adds to the base widget what a played game needs. The init overrides run the base step first, so
 * they connect to parts that are already made and come after the base's own connections. From then
 * on signals drive the code: a killed player leads to a count of those still in the game, and when
 * one is left the game-over dialog opens and the game is set to its end. Closing that dialog emits
 * signalGameOver. The cursor chosen here is handed to the base, which owns it, and is stored in
 * the configuration only once it has loaded.
 */
#include "vornawidget.h"

#include "gameoverdialog.h"
#include "optionsdialog.h"
#include "player.h"
#include "unit.h"
#include "vndebug.h"
#include "vndisplaymanager.h"
#include "vorna.h"
#include "vornaaudiointerface.h"
#include "vornacanvas.h"
#include "vornacommandframebase.h"
#include "vornaconfig.h"
#include "vornacursor.h"
#include "vornaminimap.h"
#include "vornamusicinterface.h"
#include "vornaopenglcursor.h"

#include <KActionCollection>
#include <KLocalizedString>
#include <KStandardAction>
#include <KStandardGameAction>

#include <QAction>
#include <QKeySequence>

class VornaWidgetPrivate
{
public:
    // Null except between the end of a game and the closing of the dialog. The widget is its
    // parent, so it needs no delete in the destructor.
    GameOverDialog* mGameOverDialog = nullptr;
};

VornaWidget::VornaWidget(QWidget* parent) : VornaWidgetBase(parent)
{
    d = new VornaWidgetPrivate;
}

VornaWidget::~VornaWidget()
{
    // An open game-over dialog is a child and goes with the widget.
    delete d;
    d = nullptr;
}

GameOverDialog* VornaWidget::gameOverDialog() const
{
    return d->mGameOverDialog;
}

// Called by the base while it sets up the command frame dock. The production signals are connected
// here because the base connects only what every form of the widget shares.
VornaCommandFrameBase* VornaWidget::createCmdFrame(QWidget* parent)
{
    VornaCommandFrameBase* frame = VornaCommandFrameBase::createCommandFrame(parent, true);
    VN_CHECK_POINTER(frame, nullptr);
    if (Vorna* game = Vorna::vorna()) {
        connect(game, &Vorna::signalUpdateProduction, frame, &VornaCommandFrameBase::slotUpdateProduction);
        connect(game, &Vorna::signalUpdateProductionOptions, frame,
                &VornaCommandFrameBase::slotUpdateProductionOptions);
    }
    return frame;
}

// Needs the minimap and the display manager in place: without a display manager there is nothing
// to receive these signals. The canvas and the minimap may be missing, and then just their own
// connection is left out.
void VornaWidget::initConnections()
{
    VornaWidgetBase::initConnections();
    VN_CHECK_POINTER(displayManager());
    if (Vorna* game = Vorna::vorna()) {
        // A dead unit leaves the unit groups.
        if (VornaCanvas* canvas = game->canvasNonConst())
            connect(canvas, &VornaCanvas::signalUnitRemoved, displayManager(), &VnDisplayManager::slotUnitRemoved);
    }
    if (miniMap())
        connect(miniMap(), &VornaMiniMap::signalMoveSelection, displayManager(),
                &VnDisplayManager::slotMoveActiveSelection);
}

// Qt calls slots in the order they were connected. The base's init() runs initConnections() before
// this method, so on each advance the views and the local script come before the canvas.
void VornaWidget::initGameConnections()
{
    VornaWidgetBase::initGameConnections();
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(Vorna::vorna());
    connect(game, &Vorna::signalPlayerKilled, this, &VornaWidget::slotPlayerKilled);
    // After the display manager's and the widget's own advance connections.
    if (VornaCanvas* canvas = game->canvasNonConst())
        connect(game, &Vorna::signalAdvance, canvas, &VornaCanvas::slotAdvance);
    // A player who leaves a running game takes its debug menu along, so the
    // menu never reaches a deleted player.
    connect(game, &KGame::signalPlayerLeftGame, this, &VornaWidget::slotPlayerLeftGame);
}

void VornaWidget::initKActions()
{
    VornaWidgetBase::initKActions();
    KActionCollection* ac = actionCollection();
    for (int i = 0; i < 10; i++) {
        // Group 0 sits on the key 0, after 9, so it reads as group 10.
        const int shown = i == 0 ? 10 : i;
        // The action name, the key and the slot argument use i, and the label alone uses shown. So
        // i = 3 gives select_group_3 on key 3 and create_group_3 on Ctrl+3, while i = 0 is
        // labelled 10 but keeps key 0 and group index 0.
        const QString key = QString::number(i);
        auto* select = new QAction(i18n("Select Group %1", shown), this);
        ac->addAction(QStringLiteral("select_group_%1").arg(i), select);
        ac->setDefaultShortcut(select, QKeySequence(key));
        connect(select, &QAction::triggered, this, [this, i] {
            if (displayManager())
                displayManager()->slotSelectGroup(i);
        });
        auto* create = new QAction(i18n("Create Group %1", shown), this);
        ac->addAction(QStringLiteral("create_group_%1").arg(i), create);
        ac->setDefaultShortcut(create, QKeySequence(QStringLiteral("Ctrl+") + key));
        connect(create, &QAction::triggered, this, [this, i] {
            if (displayManager())
                displayManager()->slotCreateGroup(i);
        });
    }
    auto* home = new QAction(i18n("Center &Home Base"), this);
    ac->addAction(QStringLiteral("game_center_base"), home);
    ac->setDefaultShortcut(home, QKeySequence(Qt::Key_H));
    connect(home, &QAction::triggered, this, [this] {
        if (displayManager())
            displayManager()->slotCenterHomeBase();
    });
    // The string forms: the header's pointer-to-member forms pass an
    // out-of-range connection type.
    KStandardGameAction::save(this, SIGNAL(signalSaveGame()), ac);
    // The null receiver keeps the helper from connecting anything, so the lambda below is the one
    // handler of the action.
    QAction* pause = KStandardGameAction::pause(nullptr, static_cast<const char*>(nullptr), ac);
    // The game object is looked up at each toggle: it may be replaced.
    connect(pause, &QAction::triggered, this, [] {
        if (Vorna::vorna())
            Vorna::vorna()->slotTogglePause();
    });
    KStandardGameAction::end(this, SIGNAL(signalEndGame()), ac);
    KStandardGameAction::quit(this, SIGNAL(signalQuit()), ac);
    KStandardAction::preferences(this, SLOT(slotGamePreferences()), ac);
}

void VornaWidget::initXMLGUI()
{
    VornaWidgetBase::initXMLGUI();
    // The second argument merges this file into the layout the base has just set; without it the
    // base's menus would be replaced.
    setXMLFile(locateXMLFile(QStringLiteral("vornaui.rc")), true);
}

// May run again for the same player: the unique connections keep a signal from arriving twice. The
// minimap is also told the present state directly, as the connection brings only later changes.
void VornaWidget::initPlayer()
{
    VornaWidgetBase::initPlayer();
    Player* player = localPlayer();
    if (!player) {
        VN_ERROR() << "NULL local player" << endl;
        return;
    }
    connect(player, &Player::signalUnfog, this, &VornaWidget::slotUnfog, Qt::UniqueConnection);
    connect(player, &Player::signalFog, this, &VornaWidget::slotFog, Qt::UniqueConnection);
    if (miniMap()) {
        connect(player, &Player::signalShowMiniMap, miniMap(), &VornaMiniMap::slotShowMap, Qt::UniqueConnection);
        miniMap()->slotShowMap(player->hasMiniMap());
    }
}

// Mode 0 is the OpenGL cursor and any other value ends up as 1. Outside game mode 1 is forced,
// whatever the caller or the configuration asked for. A cursor that loaded completely passes to
// changeCursor(), which takes ownership; one that failed is deleted here.
void VornaWidget::slotChangeCursor(int mode, const QString& cursorDir)
{
    Vorna* game = Vorna::vorna();
    if (game && !game->gameMode())
        mode = 1;
    VornaCursor* cursor = nullptr;
    if (mode == 0) {
        cursor = new VornaOpenGLCursor();
    } else {
        cursor = new VornaKDECursor();
        mode = 1;
    }
    const QString dir = cursorDir.isEmpty() ? VornaCursor::defaultTheme() : cursorDir;
    // Every mode is tried, also after one failed.
    bool ok = cursor->insertMode(1, dir, QStringLiteral("move"));
    // The call stands left of && so that it runs even when ok is already false.
    ok = cursor->insertMode(0, dir, QStringLiteral("attack")) && ok;
    ok = cursor->insertMode(2, dir, QStringLiteral("default")) && ok;
    if (ok) {
        changeCursor(cursor);
        vnConfig()->setCursorMode(mode);
        vnConfig()->setCursorDir(dir);
        return;
    }
    VN_ERROR() << "Could not load cursor mode " << mode << " from " << dir << endl;
    delete cursor;
    // The fallback is for a widget that has no cursor at all; otherwise the old one stays. It
    // can't recurse further, because a failing mode 1 stops here. A failed mode 0 thus leads to at
    // most one more try, with the default theme.
    if (!this->cursor() && mode != 1)
        slotChangeCursor(1, QString());
}

// Only the admin sets the stored speed, so the other clients don't each send their own.
void VornaWidget::startScenarioAndGame()
{
    VornaWidgetBase::startScenarioAndGame();
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(Vorna::vorna());
    if (game->isAdmin())
        game->slotSetGameSpeed(VornaConfig::readGameSpeed());
    if (vnAudio() && vnAudio()->musicInterface())
        vnAudio()->musicInterface()->playDefaultMusic();
}

// Both checks come before anything is written, so a missing game or player leaves the stored
// values as they were.
void VornaWidget::saveConfig()
{
    Vorna* game = Vorna::vorna();
    if (!game) {
        VN_ERROR() << "NULL game" << endl;
        return;
    }
    if (!localPlayer()) {
        VN_ERROR() << "NULL local player" << endl;
        return;
    }
    VornaWidgetBase::saveConfig();
    VornaConfig::saveLocalPlayerName(localPlayer()->name());
    VornaConfig::saveGameSpeed(game->gameSpeed());
}

void VornaWidget::slotGamePreferences()
{
    OptionsDialog* dialog = createOptionsDialog(false);
    if (!dialog) {
        VN_ERROR() << "NULL options dialog" << endl;
        return;
    }
    dialog->show();
}

// The killed player is not looked at; the players still in the game are counted afresh. With four
// players and two out, left is 2 and play goes on. After the third, left is 1 and winner is the
// one who remains.
void VornaWidget::slotPlayerKilled(Player*)
{
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(Vorna::vorna());
    int left = 0;
    Player* winner = nullptr;
    for (Player* p : game->players()) {
        if (!p->isOutOfGame()) {
            left++;
            winner = p;
        }
    }
    if (left == 0) {
        VN_ERROR() << "no player left ?!" << endl;
        return;
    }
    if (left > 1)
        return;
    // A dialog still open from an earlier call is replaced; deleting null does nothing.
    delete d->mGameOverDialog;
    d->mGameOverDialog = new GameOverDialog(this, false);
    d->mGameOverDialog->createStatistics(game, winner, localPlayer());
    d->mGameOverDialog->show();
    connect(d->mGameOverDialog, &QDialog::finished, this, &VornaWidget::slotGameOverDialogFinished);
    game->setGameStatus(KGame::End);
}

// The dialog is still emitting finished() here, so it is deleted later from the event loop. The
// pointer is cleared before signalGameOver, so receivers already get null from gameOverDialog().
void VornaWidget::slotGameOverDialogFinished()
{
    if (d->mGameOverDialog)
        d->mGameOverDialog->deleteLater();
    d->mGameOverDialog = nullptr;
    emit signalGameOver();
}
