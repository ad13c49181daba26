// The editor main widget set up as its window does (display manager, the two
// docks, init), without 3-D views: the player chooser, the place chooser,
// the height toggle bound to the lock state, the stock dialogs, the cursor,
// the checks of saveConfig, the actions and the Save As action.
#include "../game/startupfixture.h"

#include "editorcommandframe.h"
#include "editorwidget.h"
#include "optionsdialog.h"
#include "vornaminimap.h"
#include "vndisplaymanager.h"
#include "vnlineeditdialog.h"
#include "vnprompt.h"
#include "vornacursor.h"
#include "vornaorderbutton.h"
#include "vornaorderwidget.h"

#include "harness/qtharness.h"

#include <KActionCollection>
#include <KPageWidget>
#include <KSelectAction>
#include <KToggleAction>

#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>

using namespace gametest;

namespace {

// Opens the protected hooks the window and the game reach through signals.
class Probe : public EditorWidget
{
public:
    using EditorWidget::EditorWidget;
    using EditorWidget::slotChangeCursor;
    using EditorWidget::slotChangeLocalPlayer;
    using EditorWidget::slotEditPlayerMinerals;
    using EditorWidget::slotEditPlayerOil;
    using EditorWidget::slotLockAction;
    using EditorWidget::slotPlace;
    using EditorWidget::slotPlayerLeftGame;
    using EditorWidget::slotSavePlayField;
    using EditorWidget::startScenarioAndGame;
};

// Plays the part of the window around the editor widget: it creates the manager and the docks,
// passes them in and deletes them. The pointers stay null until createWidget() runs, and each test
// decides whether players or a playfield exist before that.
class EditorWidgetTest : public StartUp
{
protected:
    void SetUp() override
    {
        StartUp::SetUp();
        mOldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(mDir.path())));
        VnPrompt::clearFileAnswers();
        // The widgets look their layout files up in the data folders.
        for (const char* rc : {"vornabaseui.rc", "editorui.rc"}) {
            // The layout files must be in place before createWidget() builds the widget that looks
            // for them.
            const QString target = QString::fromStdString(mXdg.dataDir(1)) + "/vorna/" + rc;
            // QFile::copy() neither creates missing folders nor replaces an existing file, so the
            // target's folder is made first.
            QDir().mkpath(QFileInfo(target).path());
            ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VN_DATA_DIR") + "/vorna/" + rc, target)) << rc;
        }
        mGame->createCanvas();
        mGame->setGameMode(false);
    }
    void TearDown() override
    {
        // The widget goes first because it was given the manager and the docks, and all four go
        // before the base class takes the game down. Deleting null is harmless, which matters when
        // SetUp() fails early: TearDown() still runs then.
        delete mWidget;
        delete mManager;
        delete mChatDock;
        delete mCmdDock;
        VnPrompt::clearFileAnswers();
        QDir::setCurrent(mOldDir);
        StartUp::TearDown();
    }

    // The window's part: the widget with its manager and docks, set up in
    // the fixed order; a chosen player becomes the local player.
    void createWidget(Player* local)
    {
        mWidget = new Probe(nullptr);
        mManager = new VnDisplayManager(nullptr);
        mChatDock = new QDockWidget();
        mCmdDock = new QDockWidget();
        // Manager, local player and signal connection are all in place before init() is called
        // with the docks. A null local player is accepted, and several tests use that.
        mWidget->setDisplayManager(mManager);
        mWidget->setLocalPlayer(local, false);
        // The widget announces a chosen player by signal, and this connection turns the
        // announcement into the new local player. With mWidget as context object, Qt drops the
        // connection when the widget is deleted.
        QObject::connect(mWidget, &VornaWidgetBase::signalChangeLocalPlayer, mWidget,
                         [this](Player* p) { mWidget->setLocalPlayer(p, false); });
        mWidget->init(mChatDock, mCmdDock);
    }

    // Loads and starts a playfield for two players. The tests that need one call this before
    // createWidget(), so that they can pass a player of the running game as local player.
    void startPlayField()
    {
        Player* first = addSpeciesPlayer(1025);
        addSpeciesPlayer(1026);
        mStarting.setLocalPlayer(first);
        QMap<QString, QByteArray> members = playFieldMembers(2);
        members.insert(QStringLiteral("canvas.xml"),
                       filestest::xml("<!DOCTYPE Canvas><Canvas><DataHandler/><Items Id=\"0\"/><Items Id=\"1\"/>"
                                      "</Canvas>"));
        mStarting.setNewGameData(VornaPlayField::streamFiles(members));
        ASSERT_TRUE(mStarting.start());
    }

    // A named player; names are set before joining, where they change at once.
    Player* join(quint32 id, const QString& name)
    {
        // The colour index is the last digit of the id: 1025 takes entry 5, 1026 entry 6, 1027
        // entry 7, so the players in one test differ. Id, name and theme are set before the player
        // is added to the game.
        auto* p = new Player();
        p->setId(id);
        p->setName(name);
        p->setSpeciesTheme(new SpeciesTheme(mSpeciesDir, SpeciesTheme::defaultColors().value(int(id) % 10)));
        EXPECT_TRUE(mGame->systemAddPlayer(p));
        return p;
    }

    QAction* action(const char* name) const { return mWidget->actionCollection()->action(QString::fromLatin1(name)); }
    // qobject_cast gives null both for a missing action and for one of another type, so the tests
    // assert on the result before using it.
    KSelectAction* chooser(const char* name) const { return qobject_cast<KSelectAction*>(action(name)); }
    KToggleAction* heightToggle() const { return qobject_cast<KToggleAction*>(action("editor_height")); }
    EditorCommandFrame* frame() const { return qobject_cast<EditorCommandFrame*>(mWidget->cmdFrame()); }

    // Counts buttons that are not explicitly hidden. isVisible() would not do, because it also
    // requires every parent to be shown, and the fixture never shows the widget or its docks.
    int visibleButtons() const
    {
        int count = 0;
        VornaOrderWidget* w = frame()->placementWidget();
        for (int i = 0; i < w->buttonCount(); i++)
            count += w->button(i)->isHidden() ? 0 : 1;
        return count;
    }

    vntest::TempDir mDir;
    QString mOldDir;
    Probe* mWidget = nullptr;
    VnDisplayManager* mManager = nullptr;
    QDockWidget* mChatDock = nullptr;
    QDockWidget* mCmdDock = nullptr;
};

TEST_F(EditorWidgetTest, PlayerChooserFollowsJoinsAndLeaves)
{
    // Created before anyone joins, so the chooser can fill up only by following the joins.
    createWidget(nullptr);
    QList<Player*> emitted;
    // A second listener next to the one from createWidget(). It records which players are
    // announced and in what order.
    QObject::connect(mWidget, &VornaWidgetBase::signalChangeLocalPlayer, [&](Player* p) { emitted.append(p); });
    QList<Player*> joined;
    for (quint32 id : {1025u, 1026u, 1027u})
        joined.append(join(id, QStringLiteral("p%1").arg(id)));
    KSelectAction* players = chooser("editor_player");
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(mWidget->editorPlayers(), joined);
    EXPECT_EQ(players->items(), QStringList({"p1025", "p1026", "p1027"}));
    // Each newcomer becomes the current entry, so after three joins the index is 2 and the list of
    // announcements equals the list of joins.
    EXPECT_EQ(players->currentItem(), 2);
    EXPECT_EQ(emitted, joined);
    EXPECT_EQ(mWidget->localPlayer(), joined.at(2));

    emitted.clear();
    // Starting goes back from the last player who joined to the first, with a single announcement.
    mWidget->startScenarioAndGame();
    EXPECT_EQ(emitted, QList<Player*>({joined.at(0)}));
    EXPECT_EQ(players->currentItem(), 0);
    EXPECT_EQ(mWidget->localPlayer(), joined.at(0));

    // The second player leaves: the chooser keeps the first and the third,
    // and the local player stays.
    mGame->removePlayer(joined.at(1));
    // The removal need not have reached the editor when removePlayer() returns, so the test waits
    // for the list to shrink.
    ASSERT_TRUE(waitFor([&] { return mWidget->editorPlayers().count() == 2; }));
    EXPECT_EQ(players->items(), QStringList({"p1025", "p1027"}));
    EXPECT_EQ(mWidget->localPlayer(), joined.at(0));
    emitted.clear();
    players->setCurrentItem(1);
    // setCurrentItem() only moves the selection. The signal a user's click would send is emitted
    // by hand. After the removal, index 1 means the third player, so the chooser and the player
    // list must have closed the gap together.
    Q_EMIT players->indexTriggered(1);
    EXPECT_EQ(emitted, QList<Player*>({joined.at(2)}));

    // An index outside the list and a player the list does not hold.
    emitted.clear();
    DebugCapture capture;
    mWidget->slotChangeLocalPlayer(5);
    // Never joined the game, so the editor's list cannot contain it. Of the two leave calls below,
    // just one may log "player not found", and neither may change the chooser.
    Player stranger;
    mWidget->slotPlayerLeftGame(&stranger);
    mWidget->slotPlayerLeftGame(nullptr);
    const QStringList lines = capture.lines();
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_EQ(lines.filter(QStringLiteral("] NULL player for index 5")).count(), 1) << lines.join('|').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("] player not found")).count(), 1);
    EXPECT_EQ(players->items().count(), 2);
}

TEST_F(EditorWidgetTest, PlaceChooserFillsTheCommandFrame)
{
    startPlayField();
    createWidget(mGame->players().first());
    mWidget->initMap();
    ASSERT_NE(frame(), nullptr);
    VornaGroundTheme* theme = mPlayField.map()->groundTheme();
    ASSERT_NE(theme, nullptr);

    // Index 2 is the ground entry, which shows one button for each texture of the map's theme.
    mWidget->slotPlace(2);
    EXPECT_EQ(visibleButtons(), int(theme->textureCount()));

    {
        DebugCapture capture;
        // The chooser has entries 0 to 2, so 3 is the first index past the end. It is logged, and
        // the buttons already on show stay.
        mWidget->slotPlace(3);
        const QStringList lines = capture.lines();
        ASSERT_EQ(lines.count(), 1) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.first().endsWith(QStringLiteral("] Invalid index 3"))) << lines.first().toStdString();
    }
    EXPECT_EQ(visibleButtons(), int(theme->textureCount()));

    // The editor starts with the facilities; a change of the local player
    // refills the buttons for the chosen kind.
    KSelectAction* place = chooser("editor_place");
    ASSERT_NE(place, nullptr);
    // The chooser lists its items without their accelerators.
    EXPECT_EQ(place->items(), QStringList({"Facilities", "Mobiles", "Ground"}));
    // Nothing is selected yet although slotPlace(2) has run: the slot fills the frame but does not
    // move the chooser.
    EXPECT_EQ(place->currentItem(), -1);
    // Sent by hand in place of a real game start; it makes the chooser select its first entry.
    Q_EMIT mGame->signalGameStarted();
    EXPECT_EQ(place->currentItem(), 0);
    place->setCurrentItem(2);
    // Moving the selection does not fill the frame by itself here. The change of player does, and
    // it must use the chooser's current kind, ground, rather than go back to the facilities.
    mWidget->slotChangeLocalPlayer(0);
    EXPECT_EQ(visibleButtons(), int(theme->textureCount()));
}

TEST_F(EditorWidgetTest, HeightToggleFollowsTheLock)
{
    createWidget(nullptr);
    KToggleAction* height = heightToggle();
    ASSERT_NE(height, nullptr);
    // Height editing begins switched on, so that a lock which wrongly ended it would be noticed.
    height->setChecked(true);
    // A lock of another action keeps height editing; any unlock ends it.
    Q_EMIT mManager->signalLockAction(true);
    EXPECT_TRUE(height->isChecked());
    Q_EMIT mManager->signalLockAction(false);
    EXPECT_FALSE(height->isChecked());
    // A repeated unlock finds the toggle already off. The action has to be switched off, not
    // flipped, or this second signal would turn it on again.
    Q_EMIT mManager->signalLockAction(false);
    EXPECT_FALSE(height->isChecked());
}

// The cases build on each other: 250 is stored first, and the refused 1000001 must leave that 250
// in place. For oil the 20 becomes 0, which shows that zero is a valid amount, and the refused
// entry keeps the 0.
TEST_F(EditorWidgetTest, StockDialogsTakeOnlyNumbersInRange)
{
    Player* p = join(1025, QStringLiteral("anna"));
    p->setMinerals(1000);
    p->setOil(20);
    createWidget(p);
    const struct {
        bool minerals;
        const char* typed;
        unsigned long expected;
        const char* label;
    } cases[] = {
        {true, "250", 250, "Minerals for player anna"},
        {true, "1000001", 250, "Minerals for player anna"},
        {false, "0", 0, "Oil for player anna"},
        {false, "1000001", 0, "Oil for player anna"},
    };
    for (const auto& c : cases) {
        QString label;
        QString shown;
        vntest::answerNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<VnLineEditDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            label = dialog->findChild<QLabel*>()->text();
            shown = dialog->lineEdit()->text();
            dialog->lineEdit()->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
            // A number out of range does not close the dialog on Return. It has to be rejected
            // here, or the modal call would never come back.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Read before the action runs, because the dialog must open with the current amount
        // already filled in.
        const unsigned long before = c.minerals ? p->minerals() : p->oil();
        if (c.minerals)
            action("editor_player_minerals")->trigger();
        else
            action("editor_player_oil")->trigger();
        EXPECT_EQ(label, QString::fromLatin1(c.label));
        EXPECT_EQ(shown, QString::number(before));
        EXPECT_EQ(c.minerals ? p->minerals() : p->oil(), c.expected) << c.typed;
    }

    // Without a local player no dialog may open, so no callback is registered; a single log line
    // is expected instead.
    mWidget->setLocalPlayer(nullptr, false);
    DebugCapture capture;
    mWidget->slotEditPlayerMinerals();
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL pointer: localPlayer()")).count(), 1);
}

TEST_F(EditorWidgetTest, CursorAndSaveConfigChecks)
{
    createWidget(nullptr);
    for (int mode : {0, 1, 2}) {
        // The theme folder does not exist, and for each of the three modes the widget must still
        // end up with a usable VornaKDECursor.
        mWidget->slotChangeCursor(mode, QStringLiteral("/no/such/theme"));
        EXPECT_NE(dynamic_cast<VornaKDECursor*>(mWidget->cursor()), nullptr) << mode;
    }
    {
        DebugCapture capture;
        mWidget->saveConfig();
        const QStringList lines = capture.lines();
        // Exactly one line: without a local player, saveConfig() reports that and nothing else.
        ASSERT_EQ(lines.count(), 1) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.first().endsWith(QStringLiteral("] NULL local player")));
    }
    DebugCapture capture;
    mWidget->slotSavePlayField();
    EXPECT_EQ(capture.linesWith(QStringLiteral("] not yet implemented")).count(), 1);
    EXPECT_TRUE(QDir(QString::fromStdString(mDir.path())).entryList(QDir::Files).isEmpty());
}

TEST_F(EditorWidgetTest, EveryActionOfTheLayoutExists)
{
    createWidget(nullptr);
    const struct {
        const char* name;
        const char* text;
    } named[] = {
        {"editor_player", "&Player"},
        {"editor_place", "Place"},
        {"editor_delete_selected_unit", "Delete selected unit"},
        {"editor_map_description", "Map &description"},
        {"editor_player_minerals", "Edit &Minerals"},
        {"editor_player_oil", "Edit &Oil"},
        {"editor_height", "Edit &Height"},
        {"editor_import_heightmap", "&Import height map"},
        {"editor_export_heightmap", "&Export height map"},
        {"editor_import_texmap", "I&mport texmap"},
        {"editor_export_texmap", "E&xport texmap"},
    };
    for (const auto& n : named) {
        ASSERT_NE(action(n.name), nullptr) << n.name;
        // The text is compared together with its "&" accelerator marks, so moving a shortcut
        // letter fails the test too.
        EXPECT_EQ(action(n.name)->text(), QString::fromLatin1(n.text)) << n.name;
    }
    EXPECT_NE(action("file_save_playfield_as"), nullptr);
    EXPECT_NE(action("file_quit"), nullptr);
    EXPECT_NE(action("options_configure"), nullptr);
    // The order counts in this comparison: Delete is the primary shortcut and D the alternative.
    EXPECT_EQ(action("editor_delete_selected_unit")->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_D)}));

    // Every action the editor's layout file names is one of the widget's.
    QFile file(qEnvironmentVariable("VN_DATA_DIR") + "/vorna/editorui.rc");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument layout;
    ASSERT_TRUE(layout.setContent(&file));
    const QDomNodeList actions = layout.elementsByTagName(QStringLiteral("Action"));
    // Guards the loop below, which would pass without checking anything if the file had no Action
    // elements.
    ASSERT_GT(actions.count(), 10);
    for (int i = 0; i < actions.count(); i++) {
        const QString name = actions.item(i).toElement().attribute(QStringLiteral("name"));
        EXPECT_NE(mWidget->actionCollection()->action(name), nullptr) << name.toStdString();
    }

    // The spy must exist before the trigger, as it records only signals sent after its creation.
    QSignalSpy quit(mWidget, &VornaWidgetBase::signalQuit);
    action("file_quit")->trigger();
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(EditorWidgetTest, SaveAsActionWritesThePlayfield)
{
    startPlayField();
    createWidget(mGame->players().first());
    // One answer is enough: the folder is empty, so there is no overwrite question, and the saved
    // name gains its .vpf extension.
    VnPrompt::queueFileAnswers({QStringLiteral("mymap")});
    action("file_save_playfield_as")->trigger();
    EXPECT_EQ(QDir(QString::fromStdString(mDir.path())).entryList(QDir::Files), QStringList({"mymap.vpf"}));
}

TEST_F(EditorWidgetTest, PreferencesMapAndMinimap)
{
    Player* p = join(1025, QStringLiteral("anna"));
    createWidget(p);

    // The editor's options: a non-modal dialog with the editor's four pages.
    action("options_configure")->trigger();
    OptionsDialog* options = nullptr;
    // Triggering the action yields no pointer to the dialog, so it is searched for among the
    // top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* o = qobject_cast<OptionsDialog*>(w))
            options = o;
    }
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    EXPECT_FALSE(options->isModal());
    // rowCount() without a parent index counts the top-level pages.
    EXPECT_EQ(options->findChild<KPageWidget*>()->model()->rowCount(), 4);
    // The dialog is not modal and still open, and TearDown() does not know about it, so the test
    // deletes it.
    delete options;

    // The minimap shows the map whatever units the player has.
    auto* zoomIn = mWidget->miniMap()->findChild<QPushButton*>(QStringLiteral("zoomin"));
    ASSERT_NE(zoomIn, nullptr);
    // Zooming is off until initPlayer() has run. The player owns no units at this point, and the
    // button must be enabled all the same.
    EXPECT_FALSE(zoomIn->isEnabled());
    mWidget->initPlayer();
    EXPECT_TRUE(zoomIn->isEnabled());

    // No playfield yet: the base names it, the editor adds its bare line.
    DebugCapture capture;
    mWidget->initMap();
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.count(), 2) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("] NULL playfield")));
    // The editor's own line has an empty message, so it ends with the function name, the bracket
    // and one space. That trailing space is part of the comparison.
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("[virtual void EditorWidget::initMap()] ")))
        << lines.at(1).toStdString();
}

} // namespace
