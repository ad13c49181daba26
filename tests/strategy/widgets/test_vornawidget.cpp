// The game's main widget in a stand-in window on the sample playfield: the
// set-up order and its wiring, the actions by key, the debug menus, the
// run-time slots, the cursor fallback and the end of a game; and one game
// played from start to quit.
#include "samplewindowfixture.h"
#include "../view/glfixture.h"

#include "cell.h"
#include "editorbigdisplayinput.h"
#include "gameoverdialog.h"
#include "optionsdialog.h"
#include "unit.h"
#include "vncamera.h"
#include "vndisplaymanager.h"
#include "vngamecamera.h"
#include "vnselection.h"
#include "vnstream.h"
#include "vornabigdisplaybase.h"
#include "vornabigdisplayinput.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornacommandframebase.h"
#include "vornacursor.h"
#include "vornamap.h"
#include "vornaminimap.h"
#include "vornaplayfield.h"
#include "vornaprofiling.h"
#include "vornasaveload.h"
#include "vornascript.h"
#include "vornaunitview.h"
#include "vornawidget.h"

#include <KActionCollection>
#include <KActionMenu>
#include <KLocalizedString>
#include <KToggleAction>

#include <QDir>
#include <QDockWidget>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineF>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace gametest;

namespace {

// The protected set-up steps and slots, reached the way the window's
// signals and the game object reach them.
class OpenWidget : public VornaWidget
{
public:
    using VornaWidget::VornaWidget;
    using VornaWidgetBase::slotPlayerJoinedGame;
    using VornaWidgetBase::slotUnfogAll;
    using VornaWidget::slotChangeCursor;
    using VornaWidget::slotPlayerKilled;
    using VornaWidgetBase::slotCmdBackgroundChanged;
    using VornaWidget::startScenarioAndGame;
    using VornaWidgetBase::slotItemAdded;
};

// The save and load of a game's members; loading the external data is
// reached the way a loading start-up would reach it.
class SaveLoadProbe : public VornaSaveLoad
{
public:
    using VornaSaveLoad::VornaSaveLoad;
    using VornaSaveLoad::loadExternalFromXML;
};

class MainWidgetTest : public SampleWindowTest
{
protected:
    // The sample playfield's game with two players of the sample species;
    // the second, who owns the tank, plays here. The window is set up to
    // the point where the game starts.
    void prepareSample()
    {
        addSamplePlayers(1);
        mFirst->setName(QStringLiteral("Alice"));
        mSecond->setName(QStringLiteral("Bob"));
        // Names travel as network properties: the debug menus are named after them.
        ASSERT_TRUE(waitFor([&] { return mFirst->name() == "Alice" && mSecond->name() == "Bob"; }));

        mWindow = new TestGameWindow();
        mWidget = new OpenWidget(mWindow);
        mWindow->prepare(mWidget, mSecond);
        QObject::connect(&mStarting, &VornaStarting::signalAssignMap, [this] { mWindow->assignMap(); });
    }

    // The game started and the window shown with the widget in focus.
    void startSample()
    {
        prepareSample();
        ASSERT_TRUE(mStarting.start());
        ASSERT_TRUE(waitFor([&] { return mGame->isRunning(); }));
        mWindow->startGame();
        mWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow));
        QApplication::setActiveWindow(mWindow);
        mWidget->setFocus();
        QCoreApplication::processEvents();
    }

    VornaBigDisplayBase* activeDisplay() const { return mWindow->displayManager()->activeDisplay(); }

    QAction* action(const char* name) const
    {
        return mWidget->actionCollection()->action(QString::fromLatin1(name));
    }

    // An action's text as written: once the window is active, KDE's
    // accelerator check may mark a letter of any menu entry at any time.
    static QString plainText(const QAction* a) { return KLocalizedString::removeAcceleratorMarker(a->text()); }

    // Where the first display looks after initGameMode when it looked at a
    // remembered point before; a loaded game reads its header back first,
    // which gives loading status 3.
    void lookAtAfterStart(bool loaded, VnVector3* restored, VnVector3* after)
    {
        prepareSample();
        if (loaded) {
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                ASSERT_TRUE(mGame->save(out, false));
            }
            QDataStream in(bytes);
            ASSERT_TRUE(mGame->load(in, false));
            ASSERT_EQ(mGame->loadingStatus(), int(Vorna::StatusLoaded));
        }
        ASSERT_TRUE(mStarting.start());
        ASSERT_TRUE(waitFor([&] { return mGame->isRunning(); }));
        mWindow->startGame();
        VornaBigDisplayBase* display = mWindow->displayManager()->activeDisplay();
        *restored = VnVector3(5.0f, -7.0f, 0.0f);
        display->camera()->setLookAt(*restored);
        mWidget->startScenarioAndGame();
        *after = display->camera()->lookAt();
    }

    Unit* firstUnit(Player* p) const { return p->allUnits()->isEmpty() ? nullptr : p->allUnits()->first(); }

    OpenWidget* mWidget = nullptr;
};

// ---------------------------------------------------------------------------
// Set-up and wiring

TEST_F(MainWidgetTest, SecondInitChangesNothing)
{
    prepareSample();
    QWidget* chat = mWidget->chatWidget();
    VornaCommandFrameBase* frame = mWidget->cmdFrame();
    VornaMiniMap* miniMap = mWidget->miniMap();
    ASSERT_TRUE(chat && frame && miniMap);
    EXPECT_EQ(mWindow->chatDock()->widget(), chat);
    EXPECT_EQ(mWindow->cmdFrameDock()->widget(), static_cast<QWidget*>(frame));
    const int actions = mWidget->actionCollection()->count();

    QDockWidget otherChat, otherFrame;
    mWidget->init(&otherChat, &otherFrame);
    EXPECT_EQ(mWidget->chatWidget(), chat);
    EXPECT_EQ(mWidget->cmdFrame(), frame);
    EXPECT_EQ(mWidget->miniMap(), miniMap);
    EXPECT_EQ(otherChat.widget(), nullptr);
    EXPECT_EQ(otherFrame.widget(), nullptr);
    EXPECT_EQ(mWidget->actionCollection()->count(), actions);
}

TEST_F(MainWidgetTest, InitGameModeWithoutManagerCreatesNothing)
{
    prepareSample();
    VnDisplayManager* manager = mWindow->displayManager();
    mWidget->setDisplayManager(nullptr);
    // The old manager is hidden and out of the widget, alive for its owner.
    EXPECT_EQ(manager->parentWidget(), nullptr);
    EXPECT_FALSE(manager->isVisible());

    DebugCapture capture;
    mWidget->initGameMode();
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.count(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.first().endsWith(
        report("ERROR", "void VornaWidgetBase::initGameMode()", "NULL pointer: displayManager()")))
        << lines.first().toStdString();
    EXPECT_EQ(mWidget->localPlayerInput(), nullptr);
    EXPECT_EQ(mWidget->localPlayerScript(), nullptr);
    EXPECT_EQ(mWidget->layout(), nullptr);
    mWidget->setDisplayManager(manager);
}

TEST_F(MainWidgetTest, DisplayPreparedOnce)
{
    startSample();
    VornaBigDisplayBase* display = activeDisplay();
    ASSERT_NE(display, nullptr);
    VornaBigDisplayInputBase* input = display->displayInput();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(display->isInitialized());
    QSignalSpy active(mWindow->displayManager(), &VnDisplayManager::signalActiveDisplay);
    mWidget->initBigDisplay(display);
    EXPECT_EQ(display->displayInput(), input);
    EXPECT_EQ(display->findChildren<VornaBigDisplayInputBase*>().count(), 1);
    EXPECT_EQ(active.count(), 0);

    DebugCapture capture;
    mWidget->initBigDisplay(nullptr);
    EXPECT_EQ(capture.linesWith("NULL display").count(), 1);
}

TEST_F(MainWidgetTest, GameModeStartsFullyFogged)
{
    prepareSample();
    // Counted as soon as the widget has given the players the map, before
    // the start-up places the units that see around them.
    QList<int> fogged;
    QObject::connect(&mStarting, &VornaStarting::signalAssignMap, [&] {
        VornaMap* map = mGame->playField()->map();
        for (Player* p : {mFirst, mSecond}) {
            int n = 0;
            for (unsigned int x = 0; x < map->width(); x++)
                for (unsigned int y = 0; y < map->height(); y++)
                    n += p->isFogged(int(x), int(y)) ? 1 : 0;
            fogged.append(n - int(map->width() * map->height()));
        }
    });
    ASSERT_TRUE(mStarting.start());
    EXPECT_EQ(fogged, QList<int>({0, 0}));
}

TEST_F(MainWidgetTest, NewGameCentresTheHomeBase)
{
    VnVector3 restored, after;
    lookAtAfterStart(false, &restored, &after);
    EXPECT_FALSE(after.x() == restored.x() && after.y() == restored.y());
}

TEST_F(MainWidgetTest, LoadedGameKeepsItsCamera)
{
    VnVector3 restored, after;
    lookAtAfterStart(true, &restored, &after);
    EXPECT_TRUE(after.x() == restored.x() && after.y() == restored.y());
}

// The camera of a save game arrives with its external data while the game
// is loaded, before initGameMode sets the displays up; giving a display its
// canvas there fits a new camera to the map, which must not replace the
// restored one. The save is the game's own, with the camera moved.
TEST_F(MainWidgetTest, CameraOfASaveGameSurvivesTheSetUp)
{
    prepareSample();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(mGame->save(out, false));
    }
    QDataStream in(bytes);
    ASSERT_TRUE(mGame->load(in, false));
    ASSERT_TRUE(mStarting.start());
    ASSERT_TRUE(waitFor([&] { return mGame->isRunning(); }));
    ASSERT_FALSE(mWindow->displayManager()->displayList().isEmpty());
    VornaBigDisplayBase* display = mWindow->displayManager()->displayList().first();
    ASSERT_FALSE(display->isInitialized());

    const VnVector3 saved(5.0f, -7.0f, 0.0f);
    display->camera()->setLookAt(saved);
    display->camera()->setPosZ(12.5f);
    QMap<QString, QByteArray> files;
    {
        SaveLoadProbe saveLoad(mGame.get());
        ASSERT_TRUE(saveLoad.saveToFiles(files, mSecond));
    }
    ASSERT_TRUE(files.value(QStringLiteral("external.xml")).contains("<Camera"));

    // A new client's view looks elsewhere until the save game's data comes.
    display->camera()->setLookAt(VnVector3(9.0f, -3.0f, 0.0f));
    display->camera()->setPosZ(20.0f);
    {
        SaveLoadProbe load(mGame.get());
        ASSERT_TRUE(load.loadExternalFromXML(VnXmlMember::text(files.value(QStringLiteral("external.xml")))));
    }
    ASSERT_EQ(display->camera()->lookAt().x(), saved.x());

    mWindow->startGame();
    ASSERT_TRUE(display->isInitialized());
    EXPECT_EQ(activeDisplay(), display);
    EXPECT_EQ(display->camera()->lookAt().x(), saved.x());
    EXPECT_EQ(display->camera()->lookAt().y(), saved.y());
    EXPECT_EQ(display->camera()->posZ(), 12.5f);
}

TEST_F(MainWidgetTest, LocalScriptGoesWithTheWidget)
{
    startSample();
    EXPECT_NE(mWidget->localPlayerScript(), nullptr);
    // Deleting the widget must not leave the script behind; the sanitizer
    // build sees a leak or a double delete here.
    delete mWindow;
    mWindow = nullptr;
}

TEST_F(MainWidgetTest, LocalScriptDirectsTheNewestView)
{
    startSample();
    VornaScript* script = mWidget->localPlayerScript();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->display(), activeDisplay());
    mWidget->slotSplitDisplayVertical();
    VornaBigDisplayBase* split = activeDisplay();
    EXPECT_EQ(script->display(), split);
    mWidget->slotRemoveActiveDisplay();
    EXPECT_NE(activeDisplay(), split);
    EXPECT_EQ(script->display(), nullptr);
}

TEST_F(MainWidgetTest, EachDisplayGetsTheInputOfTheModeItIsPreparedIn)
{
    startSample();
    VornaBigDisplayBase* first = activeDisplay();
    EXPECT_NE(dynamic_cast<VornaBigDisplayInput*>(first->displayInput()), nullptr);
    mGame->setGameMode(false);
    mWidget->slotSplitDisplayHorizontal();
    VornaBigDisplayBase* second = activeDisplay();
    ASSERT_NE(second, first);
    EXPECT_NE(dynamic_cast<EditorBigDisplayInput*>(second->displayInput()), nullptr);
    EXPECT_NE(dynamic_cast<VornaBigDisplayInput*>(first->displayInput()), nullptr);
    mGame->setGameMode(true);
}

// ---------------------------------------------------------------------------
// Run-time slots

TEST_F(MainWidgetTest, ResourceAndUnitCountSignalsFollowTheLocalPlayer)
{
    startSample();
    QSignalSpy mobiles(mWidget, &VornaWidgetBase::signalMobilesCount);
    QSignalSpy minerals(mWidget, &VornaWidgetBase::signalMineralsUpdated);
    // Units of other players and items that are no units count nothing.
    mWidget->slotItemAdded(firstUnit(mFirst));
    EXPECT_EQ(mobiles.count(), 0);
    mWidget->slotItemAdded(firstUnit(mSecond));
    ASSERT_EQ(mobiles.count(), 1);
    EXPECT_EQ(mobiles.at(0).at(0).toInt(), mSecond->mobilesCount());
    DebugCapture capture;
    mWidget->slotItemAdded(nullptr);
    EXPECT_EQ(capture.linesWith("NULL item").count(), 1);

    // The stock is a property of the player; its change arrives as a message.
    mSecond->setMinerals(4321);
    ASSERT_TRUE(waitFor([&] { return minerals.count() > 0; }));
    EXPECT_EQ(minerals.last().at(0).toInt(), 4321);
    const int before = minerals.count();
    mFirst->setMinerals(99);
    waitFor([&] { return mFirst->minerals() == 99; });
    EXPECT_EQ(minerals.count(), before);
}

TEST_F(MainWidgetTest, SaveFileNamesFillGaps)
{
    const struct {
        QStringList present;
        QString expected;
    } cases[] = {
        {{}, "vorna-000.jpg"},
        {{"vorna-000.jpg", "vorna-001.jpg"}, "vorna-002.jpg"},
        {{"vorna-000.jpg", "vorna-002.jpg"}, "vorna-001.jpg"},
        {{"vorna-001.jpg", "other-000.jpg"}, "vorna-000.jpg"},
    };
    for (const auto& c : cases) {
        vntest::TempDir dir;
        QDir::setCurrent(QString::fromStdString(dir.path()));
        for (const QString& f : c.present)
            dir.write(f.toStdString(), "x");
        EXPECT_EQ(VornaWidgetBase::findSaveFileName("vorna", "jpg"),
                  QString::fromStdString(dir.path()) + "/" + c.expected)
            << c.present.join(' ').toStdString();
    }
    QDir::setCurrent(QString::fromStdString(mWork.path()));
    EXPECT_EQ(VornaWidgetBase::findSaveFileName("vnprofiling", "vnprof"),
              QString::fromStdString(mWork.path()) + "/vnprofiling-000.vnprof");
}

TEST_F(MainWidgetTest, AllScreenshotNamesTakenGivesOnlyTheWarning)
{
    startSample();
    for (int i = 0; i < 1000; i++)
        mWork.write(QString::asprintf("vorna-%03d.jpg", i).toStdString(), "");
    QSignalSpy chat(mGame.get(), &Vorna::signalAddChatSystemMessage);
    DebugCapture capture;
    action("game_grab_screenshot")->trigger();
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.count(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.first().endsWith(
        report("WARNING", "void VornaWidgetBase::slotGrabScreenshot()", "Can't find free filename???")))
        << lines.first().toStdString();
    EXPECT_EQ(chat.count(), 0);
    EXPECT_EQ(QDir(QString::fromStdString(mWork.path())).entryList(QDir::Files).count(), 1000);
}

TEST_F(MainWidgetTest, UnfogAllGivesOneChatLinePerPlayer)
{
    startSample();
    QSignalSpy chat(mGame.get(), &Vorna::signalAddChatSystemMessage);
    action("debug_unfog")->trigger();
    ASSERT_EQ(chat.count(), 2);
    EXPECT_EQ(chat.at(0).at(0).toString(), QStringLiteral("Debug"));
    EXPECT_EQ(chat.at(0).at(1).toString(), QStringLiteral("Unfogged player 1025 - Alice"));
    EXPECT_EQ(chat.at(1).at(1).toString(), QStringLiteral("Unfogged player 1026 - Bob"));
    VornaMap* map = mGame->playField()->map();
    for (unsigned int x = 0; x < map->width(); x++)
        for (unsigned int y = 0; y < map->height(); y++)
            ASSERT_FALSE(mFirst->isFogged(int(x), int(y)) || mSecond->isFogged(int(x), int(y))) << x << "," << y;
    EXPECT_TRUE(mWidget->miniMap()->updatesEnabled());
}

TEST_F(MainWidgetTest, OptionsAppliedToEveryView)
{
    startSample();
    mWidget->slotSplitDisplayHorizontal();
    mWidget->slotSplitDisplayVertical();
    const auto displays = mWindow->displayManager()->displayList();
    ASSERT_EQ(displays.count(), 3);
    for (VornaBigDisplayBase* display : displays)
        EXPECT_TRUE(display->isInitialized());
    vnConfig()->setGLUpdateInterval(37);
    OptionsDialog* dialog = mWidget->createOptionsDialog(false);
    ASSERT_NE(dialog, nullptr);
    emit dialog->signalApply();
    for (VornaBigDisplayBase* display : displays)
        EXPECT_EQ(display->updateInterval(), 37u);
    dialog->close();
}

TEST_F(MainWidgetTest, CommandFrameBackgroundIsRememberedForTheOptions)
{
    startSample();
    const QString panel = qEnvironmentVariable("VN_DATA_DIR") + "/vorna/themes/ui/standard/cmdpanel-slate.png";
    ASSERT_TRUE(QFile::exists(panel));
    const QString missing = QString::fromStdString(mWork.file("missing.png"));
    const struct {
        QString file;
        QString applied;
        int errors;
    } cases[] = {{panel, panel, 0}, {QString(), QString(), 0}, {panel, panel, 0}, {missing, QString(), 1}};
    for (const auto& c : cases) {
        DebugCapture capture;
        mWidget->slotCmdBackgroundChanged(c.file);
        EXPECT_EQ(capture.linesWith("Could not load " + missing).count(), c.errors) << c.file.toStdString();
        EXPECT_EQ(mWidget->cmdBackground(), c.applied) << c.file.toStdString();
        EXPECT_EQ(mWidget->cmdFrame()->palette().brush(QPalette::Window).texture().isNull(), c.applied.isEmpty());
    }
    // An Apply of the options for anything else keeps the background shown.
    mWidget->slotCmdBackgroundChanged(panel);
    OptionsDialog* dialog = mWidget->createOptionsDialog(false);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "slotApply"));
    EXPECT_EQ(mWidget->cmdBackground(), panel);
    dialog->close();
}

// ---------------------------------------------------------------------------
// Actions, menus and debug switches

TEST_F(MainWidgetTest, KeysScrollTheActiveDisplay)
{
    startSample();
    vnConfig()->setArrowKeyStep(10);
    const struct {
        Qt::Key key;
        int dx, dy; // the sign of the look-at point's change on screen
    } cases[] = {
        {Qt::Key_W, 0, -1}, {Qt::Key_Up, 0, -1},   {Qt::Key_S, 0, 1},    {Qt::Key_Down, 0, 1},
        {Qt::Key_A, -1, 0}, {Qt::Key_Left, -1, 0}, {Qt::Key_D, 1, 0},    {Qt::Key_Right, 1, 0},
    };
    VnCamera* camera = activeDisplay()->camera();
    // Scroll from the middle so no step is clamped at the map's edge.
    camera->setLookAt(VnVector3(8.0f, -8.0f, 0.0f));
    for (const auto& c : cases) {
        const VnVector3 before = camera->lookAt();
        QTest::keyClick(mWidget, c.key);
        const VnVector3 after = camera->lookAt();
        const float dx = after.x() - before.x();
        // Screen y grows downwards, the world's y upwards.
        const float dy = before.y() - after.y();
        EXPECT_EQ((dx > 0) - (dx < 0), c.dx) << QTest::toString(QKeySequence(c.key));
        EXPECT_EQ((dy > 0) - (dy < 0), c.dy) << QTest::toString(QKeySequence(c.key));
    }
}

TEST_F(MainWidgetTest, DigitsSelectAndCtrlDigitsStoreGroups)
{
    startSample();
    Unit* tank = firstUnit(mSecond);
    ASSERT_NE(tank, nullptr);
    VnSelection* selection = activeDisplay()->selection();
    for (int group : {3, 0}) {
        selection->selectUnit(tank, true);
        QTest::keyClick(mWidget, Qt::Key(Qt::Key_0 + group), Qt::ControlModifier);
        selection->clear();
        ASSERT_TRUE(selection->isEmpty());
        QTest::keyClick(mWidget, Qt::Key(Qt::Key_0 + group));
        EXPECT_EQ(selection->units(), QList<Unit*>({tank})) << group;
    }
    // An empty group selects nothing.
    QTest::keyClick(mWidget, Qt::Key_5);
    EXPECT_TRUE(selection->isEmpty());
    EXPECT_EQ(plainText(action("select_group_0")), QStringLiteral("Select Group 10"));
    EXPECT_EQ(plainText(action("create_group_4")), QStringLiteral("Create Group 4"));
}

TEST_F(MainWidgetTest, SwitchesAfterInitKActions)
{
    vnConfig()->setDebugWireFrames(true);
    vnConfig()->setShowResources(false);
    prepareSample();
    auto* resources = qobject_cast<KToggleAction*>(action("show_resources"));
    ASSERT_NE(resources, nullptr);
    EXPECT_TRUE(resources->isChecked());
    EXPECT_FALSE(vnConfig()->showResources()) << "setting the initial state calls nothing";
    EXPECT_FALSE(qobject_cast<KToggleAction*>(action("debug_wireframes"))->isChecked());
    EXPECT_FALSE(vnConfig()->debugWireFrames());

    auto* cheating = qobject_cast<KToggleAction*>(action("debug_enable_cheating"));
    ASSERT_NE(cheating, nullptr);
    EXPECT_TRUE(cheating->isChecked());
    EXPECT_TRUE(action("debug_unfog")->isEnabled());
    EXPECT_TRUE(action("debug_players")->isEnabled());
    cheating->setChecked(false);
    EXPECT_FALSE(action("debug_unfog")->isEnabled());
    EXPECT_FALSE(action("debug_players")->isEnabled());
    cheating->setChecked(true);
    EXPECT_TRUE(action("debug_unfog")->isEnabled());

    resources->setChecked(false);
    EXPECT_FALSE(vnConfig()->showResources());
    resources->setChecked(true);
    EXPECT_TRUE(vnConfig()->showResources());

    // The XML GUI files name only actions the widget has.
    for (const char* rc : {"vornabaseui.rc", "vornaui.rc"}) {
        QFile file(qEnvironmentVariable("VN_DATA_DIR") + "/vorna/" + rc);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << rc;
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(&file));
        const QDomNodeList names = doc.elementsByTagName(QStringLiteral("Action"));
        for (int i = 0; i < names.count(); i++) {
            const QString name = names.item(i).toElement().attribute(QStringLiteral("name"));
            EXPECT_NE(mWidget->actionCollection()->action(name), nullptr) << rc << " " << name.toStdString();
        }
    }
}

TEST_F(MainWidgetTest, DockTogglesFollowTheDocks)
{
    startSample();
    auto* chat = qobject_cast<KToggleAction*>(action("options_show_chat"));
    auto* frame = qobject_cast<KToggleAction*>(action("options_show_cmdframe"));
    ASSERT_TRUE(chat && frame);
    // The window set them to the docks' state on signalCheckDockStatus.
    mWidget->setChatActionChecked(true);
    mWidget->setCmdFrameActionChecked(true);

    mWindow->chatDock()->hide();
    EXPECT_FALSE(chat->isChecked());
    EXPECT_TRUE(frame->isChecked());
    mWindow->cmdFrameDock()->setFloating(true);
    EXPECT_FALSE(frame->isChecked());

    // The user's toggle asks the window, which shows the dock again.
    chat->trigger();
    EXPECT_TRUE(mWindow->chatDock()->isVisible());
}

TEST_F(MainWidgetTest, DebugMenuSendsCheatMessages)
{
    startSample();
    QList<QPair<int, QByteArray>> sent;
    QObject::connect(mGame.get(), &KGame::signalNetworkData,
                     [&](int msgid, const QByteArray& buffer, quint32, quint32) {
                         if (msgid >= Vorna::IdModifyMinerals && msgid <= Vorna::IdKillPlayer)
                             sent.append({msgid, buffer});
                     });
    const QList<KActionMenu*> menus = mWidget->findChildren<KActionMenu*>(QStringLiteral("debug_players_Alice"));
    ASSERT_EQ(menus.count(), 1);
    const QList<QAction*> items = menus.first()->menu()->actions();
    ASSERT_EQ(items.count(), 7);
    EXPECT_EQ(plainText(items.at(3)), QStringLiteral("Minerals -= 1000"));
    items.at(3)->trigger();
    ASSERT_TRUE(waitFor([&] { return !sent.isEmpty(); }));
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.first().first, 40);
    VnDataStream stream(sent.first().second);
    qint32 id = 0, amount = 0;
    stream >> id >> amount;
    EXPECT_EQ(id, 1025);
    EXPECT_EQ(amount, -1000);
    EXPECT_TRUE(stream.atEnd());
}

TEST_F(MainWidgetTest, StalePlayerMenuSendsNothing)
{
    startSample();
    int sent = 0;
    QObject::connect(mGame.get(), &KGame::signalNetworkData, [&](int msgid, const QByteArray&, quint32, quint32) {
        if (msgid >= Vorna::IdModifyMinerals && msgid <= Vorna::IdKillPlayer)
            sent++;
    });
    auto* gone = new Player();
    gone->setName(QStringLiteral("Gone"));
    mWidget->slotPlayerJoinedGame(gone);
    const QList<KActionMenu*> menus = mWidget->findChildren<KActionMenu*>(QStringLiteral("debug_players_Gone"));
    ASSERT_EQ(menus.count(), 1);
    delete gone;
    DebugCapture capture;
    menus.first()->menu()->actions().at(0)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(capture.linesWith("player not found").count(), 1);
    EXPECT_EQ(sent, 0);
}

TEST_F(MainWidgetTest, PlayerLeavingTakesItsMenu)
{
    startSample();
    ASSERT_EQ(mWidget->findChildren<KActionMenu*>(QStringLiteral("debug_players_Alice")).count(), 1);
    mGame->removePlayer(mFirst);
    ASSERT_TRUE(waitFor([&] {
        return mWidget->findChildren<KActionMenu*>(QStringLiteral("debug_players_Alice")).isEmpty();
    }));
    // The other player's menu still finds its player.
    int sent = 0;
    QObject::connect(mGame.get(), &KGame::signalNetworkData,
                     [&](int msgid, const QByteArray&, quint32, quint32) { sent += msgid == 41 ? 1 : 0; });
    mWidget->findChildren<KActionMenu*>(QStringLiteral("debug_players_Bob")).first()->menu()->actions().at(4)->trigger();
    EXPECT_TRUE(waitFor([&] { return sent == 1; }));
}

// ---------------------------------------------------------------------------
// Game widget

TEST_F(MainWidgetTest, CursorThemeLackingAModeFallsBackToWindowSystem)
{
    // The sample theme without its "move" folder.
    const QString source = qEnvironmentVariable("VN_DATA_DIR") + "/vorna/themes/cursors/default";
    const QString theme = QString::fromStdString(mWork.file("broken"));
    for (const char* mode : {"attack", "default"}) {
        QDir().mkpath(theme + "/" + mode);
        for (const QString& f : QDir(source + "/" + mode).entryList(QDir::Files))
            QFile::copy(source + "/" + mode + "/" + f, theme + "/" + mode + "/" + f);
    }
    GLTarget target;
    ASSERT_TRUE(target.create(64, 64));
    vnConfig()->setCursorMode(0);
    vnConfig()->setCursorDir(theme);
    DebugCapture capture;
    prepareSample();
    EXPECT_EQ(capture.linesWith("Could not load cursor mode 0 from " + theme).count(), 1);
    EXPECT_NE(dynamic_cast<VornaKDECursor*>(mWidget->cursor()), nullptr);
    EXPECT_EQ(vnConfig()->cursorMode(), 1);
    EXPECT_EQ(vnConfig()->cursorDir(), VornaCursor::defaultTheme());

    // Outside game mode every request gives the window-system cursor.
    mGame->setGameMode(false);
    VornaCursor* before = mWidget->cursor();
    mWidget->slotChangeCursor(0, QString());
    EXPECT_NE(mWidget->cursor(), before);
    EXPECT_NE(dynamic_cast<VornaKDECursor*>(mWidget->cursor()), nullptr);
    EXPECT_EQ(vnConfig()->cursorMode(), 1);
    mGame->setGameMode(true);
}

TEST_F(MainWidgetTest, SecondToLastKillEndsTheGame)
{
    startSample();
    QSignalSpy over(mWidget, &VornaWidget::signalGameOver);
    mGame->killPlayer(mFirst);
    ASSERT_TRUE(mFirst->checkOutOfGame() || mFirst->isOutOfGame());
    QPointer<GameOverDialog> dialog = mWidget->gameOverDialog();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChildren<QFrame*>(QStringLiteral("playerbox")).count(), 2);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("winnerLabel"))->text(),
              QStringLiteral("And the winner is: Bob"));
    // The status is a network property of the game: it arrives as a message.
    EXPECT_TRUE(waitFor([&] { return mGame->gameStatus() == 3; }));
    EXPECT_EQ(over.count(), 0);

    dialog->reject();
    EXPECT_EQ(over.count(), 1);
    EXPECT_EQ(mWindow->gameOverCount, 1);
    EXPECT_EQ(mWidget->gameOverDialog(), nullptr);
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }));
    EXPECT_EQ(over.count(), 1);
}

// ---------------------------------------------------------------------------
// One game from start to quit

TEST_F(MainWidgetTest, PlayedFromStartToQuit)
{
    startSample();
    Unit* tank = firstUnit(mSecond);
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(setSpeed(10));
    const unsigned int before = mGame->advanceCallsCount();
    ASSERT_TRUE(waitFor([&] { return mGame->advanceCallsCount() >= before + 5; }, 20000));

    // Select the tank and right-click a free cell two to three cells away.
    VornaBigDisplayBase* display = activeDisplay();
    VornaCanvas* canvas = display->canvas();
    ASSERT_TRUE(canvas && canvas->map());
    display->selection()->selectUnit(tank, true);
    const QPointF start(tank->x(), tank->y());
    const QPoint from(int(tank->x() / 48), int(tank->y() / 48));
    QPoint target(-1, -1);
    // Away from the map's edge, so a click a little off the middle stays on it.
    for (int y = 1; y + 1 < int(canvas->mapHeight()) && target.x() < 0; y++) {
        for (int x = 1; x + 1 < int(canvas->mapWidth()) && target.x() < 0; x++) {
            const int distance = qMax(qAbs(x - from.x()), qAbs(y - from.y()));
            if (distance >= 2 && distance <= 3 && canvas->cell(x, y)->canGo(tank->unitProperties()))
                target = QPoint(x, y);
        }
    }
    ASSERT_GE(target.x(), 0) << "no free cell near the tank";
    vnConfig()->setRMBMove(true);
    // The pointer may rest near the window's edge: no edge scrolling may move
    // the camera between the drawn frame and the click.
    vnConfig()->setCursorEdgeSensity(0);
    display->slotReCenterDisplay(target);
    // A drawn frame gives the view the matrices that map the click.
    display->slotUpdateGL();
    QPoint click;
    const float z = canvas->map()->cellAverageHeight(target.x(), target.y());
    ASSERT_TRUE(display->project(float(target.x()) + 0.5f, -(float(target.y()) + 0.5f), z, &click));
    QTest::mouseMove(display, click);
    QTest::mouseClick(display, Qt::RightButton, Qt::NoModifier, click);
    const unsigned int clicked = mGame->advanceCallsCount();
    ASSERT_TRUE(waitFor([&] { return QPointF(tank->x(), tank->y()) != start; }, 20000));
    EXPECT_GT(mGame->advanceCallsCount(), clicked);
    // The click reached the ground near the cell aimed at (the view maps it
    // through its depth buffer), and later advances carry the tank on.
    const QPoint dest(tank->moveDestX() / 48, tank->moveDestY() / 48);
    EXPECT_LE(qMax(qAbs(dest.x() - target.x()), qAbs(dest.y() - target.y())), 2)
        << dest.x() << "," << dest.y() << " for " << target.x() << "," << target.y();
    const QPointF moved(tank->x(), tank->y());
    const QPointF goal(dest.x() * 48 + 24, dest.y() * 48 + 24);
    ASSERT_TRUE(waitFor([&] {
        return QPointF(tank->x(), tank->y()) != moved || QLineF(moved, goal).length() < 24.0;
    }, 20000));
    EXPECT_LT(QLineF(QPointF(tank->x(), tank->y()), goal).length(), QLineF(start, goal).length());

    // Every line of the selected tank's view is readable in the window at
    // its first size: full height and no line over another.
    EXPECT_EQ(mWindow->size(), QSize(800, 600));
    VornaUnitView* view = mWidget->cmdFrame()->unitView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->unit(), tank);
    const QList<QLabel*> lines = view->lines();
    ASSERT_EQ(lines.count(), 7);
    for (int i = 0; i < lines.count(); i++) {
        QLabel* line = lines.at(i);
        EXPECT_TRUE(line->isVisible()) << i;
        EXPECT_FALSE(line->text().isEmpty()) << i;
        EXPECT_GE(line->height(), line->fontMetrics().height()) << i << ": " << line->text().toStdString();
        const QRect rect(line->mapTo(view, QPoint(0, 0)), line->size());
        EXPECT_TRUE(view->rect().contains(rect)) << i;
        for (int j = 0; j < i; j++) {
            const QRect other(lines.at(j)->mapTo(view, QPoint(0, 0)), lines.at(j)->size());
            EXPECT_FALSE(rect.intersects(other)) << j << " and " << i;
        }
    }

    action("game_grab_screenshot")->trigger();
    const QString shot = QString::fromStdString(mWork.file("vorna-000.jpg"));
    ASSERT_TRUE(QFile::exists(shot));
    const QImage image(shot, "JPEG");
    ASSERT_FALSE(image.isNull());
    // For a look at it: VN_SCREENSHOT_DIR names a folder to keep a copy in.
    if (!qEnvironmentVariableIsEmpty("VN_SCREENSHOT_DIR"))
        QFile::copy(shot, qEnvironmentVariable("VN_SCREENSHOT_DIR") + "/vornawidget-screenshot.jpg");
    bool colours = false;
    for (int y = 0; y < image.height() && !colours; y += 7)
        for (int x = 0; x < image.width() && !colours; x += 7)
            colours = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(colours);

    action("game_quit")->trigger();
    EXPECT_EQ(mWindow->quitCount, 1);
    EXPECT_FALSE(mWindow->isVisible());
    delete mWindow;
    mWindow = nullptr;
}

} // namespace
