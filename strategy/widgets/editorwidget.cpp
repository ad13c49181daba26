/*
 * Turns the game's main widget into the map editor: it adds the editor's actions and ties the
 * command frame, the display manager and the map together. Players who join are kept in a list
 * whose order matches the player menu, so a menu index leads to a player in slotChangeLocalPlayer.
 * Changing the player or the kind of thing to place ends in slotPlace, which fills the command
 * frame. Height editing is a toggle that locks an action in the views and follows their unlocking.
 * Map files are left to EditorMapFiles.
 */
#include "editorwidget.h"

#include "editorcommandframe.h"
#include "editormapfiles.h"
#include "optionsdialog.h"
#include "player.h"
#include "unitaction.h"
#include "vndebug.h"
#include "vndisplaymanager.h"
#include "vnlineeditdialog.h"
#include "vnspecificaction.h"
#include "vorna.h"
#include "vornacursor.h"
#include "vornagroundtheme.h"
#include "vornamap.h"
#include "vornaminimap.h"
#include "vornaplayfield.h"

#include <KActionCollection>
#include <KLocalizedString>
#include <KSelectAction>
#include <KStandardAction>
#include <KToggleAction>

#include <QAction>
#include <QIntValidator>
#include <QPointer>

class EditorWidgetPrivate
{
public:
    // The three actions are null until initKActions has run, so the slots that can come earlier
    // test them.
    KSelectAction* mPlayerAction = nullptr;
    KSelectAction* mPlaceAction = nullptr;
    KToggleAction* mHeightAction = nullptr;
    // Guarded: a player the game deleted without a leave signal reads as
    // missing instead of dangling.
    QList<QPointer<Player>> mPlayers;

    // A player who is gone yields an empty name instead of being left out, so that the names keep
    // the same positions as mPlayers.
    QStringList playerNames() const
    {
        QStringList names;
        for (const QPointer<Player>& p : mPlayers) {
            names.append(p ? p->name() : QString());
        }
        return names;
    }
};

EditorWidget::EditorWidget(QWidget* parent) : VornaWidgetBase(parent)
{
    d = new EditorWidgetPrivate;
}

EditorWidget::~EditorWidget()
{
    // The player, place and height actions have this widget as their parent, so only the private
    // object is deleted here.
    delete d;
}

// In menu order; the entry of a deleted player is null, so callers have to test each one.
QList<Player*> EditorWidget::editorPlayers() const
{
    QList<Player*> list;
    for (const QPointer<Player>& p : d->mPlayers) {
        list.append(p.data());
    }
    return list;
}

// Gives the base class the editor's own command frame, whose placing signals initConnections
// connects.
VornaCommandFrameBase* EditorWidget::createCmdFrame(QWidget* parent)
{
    return new EditorCommandFrame(parent);
}

void EditorWidget::slotChangeCursor(int, const QString&)
{
    // The editor shows the window system's pointer, whatever the options say.
    changeCursor(new VornaKDECursor());
}

void EditorWidget::initConnections()
{
    VornaWidgetBase::initConnections();
    VN_CHECK_POINTER(cmdFrame());
    VN_CHECK_POINTER(displayManager());
    VornaCommandFrameBase* frame = cmdFrame();
    VnDisplayManager* manager = displayManager();
    // The frame reports what the user picked to place and the display manager receives it; this
    // widget takes no part in between.
    connect(frame, &VornaCommandFrameBase::signalPlaceGround, manager, &VnDisplayManager::slotPlaceGround);
    connect(frame, &VornaCommandFrameBase::signalPlaceUnit, manager, &VnDisplayManager::slotPlaceUnit);
    // Keeps the height toggle in step with the views; see slotLockAction.
    connect(manager, &VnDisplayManager::signalLockAction, this, &EditorWidget::slotLockAction);
}

void EditorWidget::initGameConnections()
{
    VornaWidgetBase::initGameConnections();
    VN_CHECK_POINTER(Vorna::vorna());
    Vorna* game = Vorna::vorna();
    connect(game, &KGame::signalPlayerJoinedGame, this, &EditorWidget::slotPlayerJoinedGame);
    connect(game, &KGame::signalPlayerLeftGame, this, &EditorWidget::slotPlayerLeftGame);
    connect(game, &Vorna::signalGameStarted, this, &EditorWidget::slotGameStarted);
}

void EditorWidget::initKActions()
{
    VornaWidgetBase::initKActions();
    KActionCollection* actions = actionCollection();

    // The connection type is given: the standard actions' own default for it
    // is not a valid value of the enumeration.
    QAction* saveAs = KStandardAction::create(KStandardAction::SaveAs, this, &EditorWidget::slotSavePlayFieldAs, this,
                                              Qt::AutoConnection);
    // Registered under an editor name, unlike the two standard actions below, which go into the
    // collection under their standard names.
    actions->addAction(QStringLiteral("file_save_playfield_as"), saveAs);
    KStandardAction::create(KStandardAction::Quit, this, &VornaWidgetBase::signalQuit, actions, Qt::AutoConnection);
    KStandardAction::create(KStandardAction::Preferences, this, &EditorWidget::slotEditorPreferences, actions,
                            Qt::AutoConnection);

    d->mPlayerAction = new KSelectAction(i18n("&Player"), this);
    actions->addAction(QStringLiteral("editor_player"), d->mPlayerAction);
    connect(d->mPlayerAction, &KSelectAction::indexTriggered, this, &EditorWidget::slotChangeLocalPlayer);

    d->mPlaceAction = new KSelectAction(i18n("Place"), this);
    // The order has to match the cases of slotPlace: 0 facilities, 1 mobiles, 2 ground.
    d->mPlaceAction->setItems({i18n("&Facilities"), i18n("&Mobiles"), i18n("&Ground")});
    actions->addAction(QStringLiteral("editor_place"), d->mPlaceAction);
    connect(d->mPlaceAction, &KSelectAction::indexTriggered, this, &EditorWidget::slotPlace);

    QAction* remove = actions->addAction(QStringLiteral("editor_delete_selected_unit"));
    remove->setText(i18n("Delete selected unit"));
    actions->setDefaultShortcuts(remove, {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_D)});
    // Connected only if the display manager exists by now; without one the action has no effect.
    if (displayManager()) {
        connect(remove, &QAction::triggered, displayManager(), &VnDisplayManager::slotDeleteSelectedUnits);
    }

    // The names identify the actions in the collection, and the XML user interface refers to
    // actions by such names, so a renamed entry drops out of any menu that still uses the old one.
    const struct {
        const char* name;
        QString text;
        void (EditorWidget::*slot)();
    } commands[] = {
        {"editor_map_description", i18n("Map &description"), &EditorWidget::slotEditMapDescription},
        {"editor_player_minerals", i18n("Edit &Minerals"), &EditorWidget::slotEditPlayerMinerals},
        {"editor_player_oil", i18n("Edit &Oil"), &EditorWidget::slotEditPlayerOil},
    };
    for (const auto& c : commands) {
        QAction* a = actions->addAction(QString::fromLatin1(c.name));
        a->setText(c.text);
        connect(a, &QAction::triggered, this, c.slot);
    }

    d->mHeightAction = new KToggleAction(i18n("Edit &Height"), this);
    actions->addAction(QStringLiteral("editor_height"), d->mHeightAction);
    // toggled also fires when the state is changed from code, which slotLockAction relies on;
    // triggered would report only the user's clicks.
    connect(d->mHeightAction, &KToggleAction::toggled, this, &EditorWidget::slotEditHeight);

    const struct {
        const char* name;
        QString text;
        void (EditorWidget::*slot)();
    } images[] = {
        {"editor_import_heightmap", i18n("&Import height map"), &EditorWidget::slotImportHeightMap},
        {"editor_export_heightmap", i18n("&Export height map"), &EditorWidget::slotExportHeightMap},
        {"editor_import_texmap", i18n("I&mport texmap"), &EditorWidget::slotImportTexMap},
        {"editor_export_texmap", i18n("E&xport texmap"), &EditorWidget::slotExportTexMap},
    };
    for (const auto& c : images) {
        QAction* a = actions->addAction(QString::fromLatin1(c.name));
        a->setText(c.text);
        connect(a, &QAction::triggered, this, c.slot);
    }
}

void EditorWidget::initXMLGUI()
{
    VornaWidgetBase::initXMLGUI();
    // The first true merges the editor's file into the interface description already set instead
    // of replacing it, so the base class has to run first.
    setXMLFile(locateXMLFile(QStringLiteral("editorui.rc")), true, true);
}

void EditorWidget::initMap()
{
    VornaWidgetBase::initMap();
    Vorna* game = Vorna::vorna();
    VornaPlayField* playField = game ? game->playField() : nullptr;
    VornaMap* map = playField ? playField->map() : nullptr;
    if (!map) {
        VN_ERROR() << endl;
        return;
    }
    // The unique connections let initMap run again for the same map without doubling them; a
    // doubled one would handle each change twice.
    connect(map, &VornaMap::signalGroundThemeChanged, this, &EditorWidget::slotGroundThemeChanged,
            Qt::UniqueConnection);
    // Texture weights of the editor input's messages reach the map here.
    connect(game, &Vorna::signalChangeTexMap, map, &VornaMap::slotChangeTexMap, Qt::UniqueConnection);
    if (miniMap()) {
        connect(map, &VornaMap::signalCellChanged, miniMap(), &VornaMiniMap::slotUpdateCell, Qt::UniqueConnection);
    }
    // The signal reports later changes only, so the theme the map already has is passed on by
    // hand.
    if (map->groundTheme()) {
        slotGroundThemeChanged(map->groundTheme());
    } else {
        VN_NULL_POINTER(map->groundTheme());
    }
}

void EditorWidget::initPlayer()
{
    VornaWidgetBase::initPlayer();
    // The editor shows the whole map, whatever units the player has.
    if (miniMap()) {
        miniMap()->slotShowMap(true);
    }
}

// Saves nothing at all unless both the game and a local player exist.
void EditorWidget::saveConfig()
{
    if (!Vorna::vorna()) {
        VN_ERROR() << "NULL game" << endl;
        return;
    }
    if (!localPlayer()) {
        VN_ERROR() << "NULL local player" << endl;
        return;
    }
    VornaWidgetBase::saveConfig();
}

void EditorWidget::startScenarioAndGame()
{
    VornaWidgetBase::startScenarioAndGame();
    // The editor starts with the first player. setCurrentItem below only marks the menu entry and
    // does not emit indexTriggered, so the slot has to be called directly.
    slotChangeLocalPlayer(0);
    if (d->mPlayerAction) {
        d->mPlayerAction->setCurrentItem(0);
    }
}

void EditorWidget::slotPlayerJoinedGame(KPlayer* kplayer)
{
    if (!kplayer) {
        return;
    }
    VornaWidgetBase::slotPlayerJoinedGame(kplayer);
    // Appended at the end, so the new player's index is the count minus one, which is selected
    // below.
    d->mPlayers.append(dynamic_cast<Player*>(kplayer));
    if (!d->mPlayerAction) {
        return;
    }
    // The menu is rebuilt from the whole list, which also refreshes the names of the other
    // players.
    d->mPlayerAction->setItems(d->playerNames());
    d->mPlayerAction->setCurrentItem(d->mPlayers.count() - 1);
    // The newest player becomes the local one, so after three joins the third is being edited.
    slotChangeLocalPlayer(d->mPlayerAction->currentItem());
}

void EditorWidget::slotPlayerLeftGame(KPlayer* kplayer)
{
    if (!kplayer) {
        return;
    }
    VornaWidgetBase::slotPlayerLeftGame(kplayer);
    if (d->mPlayers.isEmpty()) {
        return;
    }
    int index = -1;
    for (int i = 0; i < d->mPlayers.count(); i++) {
        // Entries of deleted players read as null and can't match, as kplayer was tested above.
        if (d->mPlayers.at(i).data() == kplayer) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        VN_ERROR() << "player not found" << endl;
        return;
    }
    // Later players move down by one, so the menu has to be rebuilt with the list: after index 1
    // of three has left, the former index 2 is index 1.
    d->mPlayers.removeAt(index);
    if (d->mPlayerAction) {
        d->mPlayerAction->setItems(d->playerNames());
    }
}

// Accepts any index: one outside the list, or one whose player has been deleted, only gives a
// warning and leaves the local player as it was.
void EditorWidget::slotChangeLocalPlayer(int index)
{
    Player* player = index >= 0 && index < d->mPlayers.count() ? d->mPlayers.at(index).data() : nullptr;
    if (!player) {
        VN_WARNING() << "NULL player for index " << index << endl;
        return;
    }
    emit signalChangeLocalPlayer(player);
    // The command frame still offers the previous player's choices, so the current kind is placed
    // again. This follows the signal because slotPlace reads localPlayer().
    if (d->mPlaceAction && d->mPlaceAction->currentItem() >= 0) {
        slotPlace(d->mPlaceAction->currentItem());
    }
}

// Fills the command frame for one entry of the Place menu. Facilities and mobiles depend on the
// local player, ground does not.
void EditorWidget::slotPlace(int index)
{
    VornaCommandFrameBase* frame = cmdFrame();
    if (!frame) {
        VN_ERROR() << "NULL cmd frame" << endl;
        return;
    }
    switch (index) {
    case 0:
        frame->placeFacilities(localPlayer());
        break;
    case 1:
        frame->placeMobiles(localPlayer());
        break;
    case 2:
        frame->placeGround();
        break;
    default:
        VN_ERROR() << "Invalid index " << index << endl;
        break;
    }
}

void EditorWidget::slotGameStarted()
{
    // Facilities are offered first.
    if (d->mPlaceAction) {
        // Marks the menu entry only, so slotPlace is called separately below and also runs when
        // there is no menu.
        d->mPlaceAction->setCurrentItem(0);
    }
    slotPlace(0);
}

void EditorWidget::slotGroundThemeChanged(VornaGroundTheme* theme)
{
    VN_CHECK_POINTER(cmdFrame());
    cmdFrame()->setGroundTheme(theme);
}

// Switching on hands the views a height action, as if it had been picked among the commands;
// switching off releases it.
void EditorWidget::slotEditHeight(bool on)
{
    VN_CHECK_POINTER(displayManager());
    if (on) {
        VnSpecificAction action;
        action.setType(ActionChangeHeight);
        displayManager()->slotAction(action);
    } else {
        displayManager()->unlockAction();
    }
}

void EditorWidget::slotLockAction(bool locked)
{
    // Any unlock of a view (a right click, another action) ends height
    // editing; switching the toggle off runs slotEditHeight(false).
    if (!locked && d->mHeightAction && d->mHeightAction->isChecked()) {
        // If the unlocking that follows reports back here, the toggle is already off and the test
        // above ends the round trip.
        d->mHeightAction->setChecked(false);
    }
}

void EditorWidget::slotEditPlayerMinerals()
{
    editPlayerStock(true);
}

void EditorWidget::slotEditPlayerOil()
{
    editPlayerStock(false);
}

// Shared by the two stock commands: minerals chooses which amount is read, named in the question
// and written back.
void EditorWidget::editPlayerStock(bool minerals)
{
    Player* player = localPlayer();
    VN_CHECK_POINTER(localPlayer());
    const QString label = minerals ? i18n("Minerals for player %1", player->name())
                                   : i18n("Oil for player %1", player->name());
    const unsigned long stock = minerals ? player->minerals() : player->oil();
    // Limits typed amounts to 0 to 1000000. It lives on the stack, which is enough because getText
    // returns only once the user has answered.
    QIntValidator validator(0, 1000000, nullptr);
    bool ok = false;
    const QString text =
        VnLineEditDialog::getText(QString(), label, QString::number(stock), &ok, this, &validator);
    // Cancelling leaves the stock unchanged.
    if (!ok) {
        return;
    }
    bool valid = false;
    const unsigned long value = text.toULong(&valid);
    // Text that is not a number, such as an empty line, is dropped with a warning and changes
    // nothing.
    if (!valid) {
        VN_WARNING() << "value " << text << " not valid" << endl;
        return;
    }
    if (minerals) {
        player->setMinerals(value);
    } else {
        player->setOil(value);
    }
}

void EditorWidget::slotEditorPreferences()
{
    OptionsDialog* dialog = createOptionsDialog(true);
    if (!dialog) {
        VN_ERROR() << "NULL options dialog" << endl;
        return;
    }
    // show returns at once, so the editor goes on running while the options are open.
    dialog->show();
}

void EditorWidget::slotSavePlayFieldAs()
{
    // The result is not needed: a failed save has already been reported to the user, and a
    // cancelled one needs no word.
    EditorMapFiles::savePlayFieldAs(this);
}

void EditorWidget::slotSavePlayField()
{
    VN_WARNING() << "not yet implemented" << endl;
}

void EditorWidget::slotEditMapDescription()
{
    EditorMapFiles::editMapDescription(this);
}

void EditorWidget::slotImportHeightMap()
{
    // The import checks the image and puts its questions and errors in front of this widget.
    EditorMapFiles::importHeightMap(this);
}

void EditorWidget::slotExportHeightMap()
{
    EditorMapFiles::exportHeightMap(this);
}

void EditorWidget::slotImportTexMap()
{
    EditorMapFiles::importTexMap(this);
}

void EditorWidget::slotExportTexMap()
{
    EditorMapFiles::exportTexMap(this);
}
