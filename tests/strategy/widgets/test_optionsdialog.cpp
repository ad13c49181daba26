/*
 * Drives the options dialog and its pages through their real widgets and then reads the
 * configuration, the emitted signals and the captured debug lines. Each test starts with a new
 * VornaConfig published through VnGlobal, which the pages read in load() and write in apply().
 * Between those two calls a change is meant to live in the widgets alone, and several tests check
 * exactly that. The game speed is the exception to this path: it belongs to the game and changes
 * only when its message has come back, so those tests wait for it.
 */
#include "chatoptions.h"
#include "generaloptions.h"
#include "openGLoptions.h"
#include "optionsdialog.h"
#include "scrollingoptions.h"
#include "soundoptions.h"
#include "tooltipoptions.h"
#include "unitsoundevent.h"
#include "vnglobal.h"
#include "vnintnuminput.h"
#include "vnstandarddirs.h"
#include "vorna.h"
#include "vornaconfig.h"

#include "harness/debugcapture.h"
#include "harness/qtharness.h"

#include <KPageWidget>
#include <libkdegamesprivate/kgame/kgamepropertyhandler.h>
#include <KPageWidgetModel>

#include <QCheckBox>
#include <QTest>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <GL/gl.h>

namespace {

// Publishes a new configuration before each test and withdraws it afterwards. Pages find it
// through the global pointer, so a page has to be created inside the test body, after SetUp.
class OptionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VnGlobal::initStatic();
        VnStandardDirs::resetGlobal();
        mConfig = new VornaConfig();
        VnGlobal::mVnGlobal->setPointer(mConfig, GlobalConfig);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the object is deleted, so nothing can reach the
        // deleted configuration through it.
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalConfig);
        delete mConfig;
        // The chosen background is static state of GeneralOptions and outlives the page. Without
        // this reset, a picture picked in one test would be the starting value of the next.
        GeneralOptions::setCurrentCmdBackground(QString());
    }
    VornaConfig* mConfig = nullptr;
};

// Reads the titles from the top-level rows of the page model, in tab order and with their "&"
// accelerator marks.
QStringList tabTitles(KPageDialog& dialog)
{
    QAbstractItemModel* model = dialog.findChild<KPageWidget*>()->model();
    QStringList titles;
    for (int i = 0; i < model->rowCount(); i++)
        titles << model->data(model->index(i, 0)).toString();
    return titles;
}

// Finds a child by type and object name. The result is null if either differs, and most callers
// dereference it at once, so a renamed widget shows up as a crash rather than a failed check.
template <class T>
T* child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QLatin1String(name));
}

} // namespace

TEST_F(OptionsTest, TabsOfGameAndEditor)
{
    // The constructor flag selects the set of pages: false gives the seven pages of the game, true
    // the four of the editor.
    OptionsDialog game(false);
    EXPECT_EQ(tabTitles(game), (QStringList{QStringLiteral("&General"), QStringLiteral("C&ursor"),
                                            QStringLiteral("&Scrolling"), QStringLiteral("S&ounds"),
                                            QStringLiteral("&OpenGL"), QStringLiteral("C&hat"),
                                            QStringLiteral("&Tool Tips")}));
    OptionsDialog editor(true);
    EXPECT_EQ(tabTitles(editor), (QStringList{QStringLiteral("&Scrolling"), QStringLiteral("&OpenGL"),
                                              QStringLiteral("C&hat"), QStringLiteral("&Tool Tips")}));
    editor.setCursorMode(1); // no cursor page: nothing happens
    EXPECT_TRUE(editor.button(QDialogButtonBox::RestoreDefaults));
    EXPECT_TRUE(editor.button(QDialogButtonBox::Apply));
    EXPECT_FALSE(editor.button(QDialogButtonBox::Cancel));
}

TEST_F(OptionsTest, ApplySignalOrderAndOk)
{
    Vorna game;
    OptionsDialog dialog(false);
    dialog.setGame(&game);
    dialog.slotLoad();
    // The three change signals and the final apply signal write into one list, so the check covers
    // their order as well as their number.
    QStringList order;
    QObject::connect(&dialog, &OptionsDialog::signalCmdBackgroundChanged, [&](const QString& f) {
        order << QStringLiteral("background:") + (f.isNull() ? QStringLiteral("null") : f);
    });
    QObject::connect(&dialog, &OptionsDialog::signalCursorChanged,
                     [&](int kind, const QString&) { order << QStringLiteral("cursor:%1").arg(kind); });
    QObject::connect(&dialog, &OptionsDialog::signalGroundRendererChanged,
                     [&](int id) { order << QStringLiteral("ground:%1").arg(id); });
    QObject::connect(&dialog, &OptionsDialog::signalApply, [&] { order << QStringLiteral("apply"); });
    dialog.show();
    dialog.button(QDialogButtonBox::Apply)->click();
    // Nothing was edited, yet the change signals are sent at each Apply. A null background stands
    // for no picture chosen, and signalApply comes last, after the pages have reported.
    const QStringList once = {QStringLiteral("background:null"), QStringLiteral("cursor:0"), QStringLiteral("ground:0"),
                              QStringLiteral("apply")};
    EXPECT_EQ(order, once);
    EXPECT_TRUE(dialog.isVisible());
    order.clear();
    // Ok runs the same sequence as Apply, once, and then closes the dialog as accepted.
    dialog.button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(order, once);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(OptionsTest, DefaultsChangeWidgetsOnly)
{
    Vorna game;
    // Both values differ from the default of 10, so a reset of the widgets can be told from a
    // reset of the configuration.
    mConfig->setArrowKeyStep(55);
    mConfig->setChatScreenMaxItems(3);
    OptionsDialog dialog(false);
    dialog.setGame(&game);
    dialog.slotLoad();
    EXPECT_EQ(child<VnIntNumInput>(dialog, "arrowKeyStep")->value(), 55);
    dialog.button(QDialogButtonBox::RestoreDefaults)->click();
    EXPECT_EQ(child<VnIntNumInput>(dialog, "arrowKeyStep")->value(), 10);
    EXPECT_EQ(child<VnIntNumInput>(dialog, "screenMaxItems")->value(), 10);
    // The widgets already show 10 here while the configuration still holds 55 and 3. Apply is the
    // step that carries the defaults over.
    EXPECT_EQ(mConfig->arrowKeyStep(), 55u);
    EXPECT_EQ(mConfig->chatScreenMaxItems(), 3);
    dialog.button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(mConfig->arrowKeyStep(), 10u);
    EXPECT_EQ(mConfig->chatScreenMaxItems(), 10);
}

TEST_F(OptionsTest, GeneralPageNeedsTheGameAndKeepsTheBackground)
{
    GeneralOptions page;
    {
        // Without a game, load() and apply() each log one line, which makes the expected two.
        DebugCapture capture;
        page.load();
        page.apply();
        EXPECT_EQ(capture.linesWith(QStringLiteral("NULL game")).count(), 2);
    }
    QComboBox* backgrounds = child<QComboBox>(page, "cmdBackground");
    ASSERT_GE(backgrounds->count(), 3) << "the generated cmdpanel pictures";
    // Entry 2 exists because at least three entries were required above.
    const QString chosen = backgrounds->itemText(2);
    EXPECT_TRUE(chosen.endsWith(QStringLiteral(".png")));

    Vorna game;
    // The speed is a clean-policy property: it changes when its message
    // comes back through the game.
    game.slotSetGameSpeed(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.gameSpeed() == 7; }));
    page.setGame(&game);
    QSignalSpy spy(&page, &GeneralOptions::signalCmdBackgroundChanged);
    page.load();
    EXPECT_EQ(child<VnIntNumInput>(page, "gameSpeed")->value(), 7);
    page.apply();
    // No background has been chosen yet, so the signal carries a null string and not an empty file
    // name.
    EXPECT_TRUE(spy.last().at(0).toString().isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return game.gameSpeed() == 7; }));

    // The background in use survives a load and an Apply.
    backgrounds->setCurrentIndex(2);
    child<VnIntNumInput>(page, "gameSpeed")->setValue(9);
    page.apply();
    EXPECT_EQ(spy.last().at(0).toString(), chosen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return game.gameSpeed() == 9; }));
    // A second page, which never saw the choice, reports the same picture after load(): it comes
    // from the static value shared by the pages.
    GeneralOptions again;
    again.setGame(&game);
    QSignalSpy againSpy(&again, &GeneralOptions::signalCmdBackgroundChanged);
    again.load();
    again.apply();
    EXPECT_EQ(againSpy.last().at(0).toString(), chosen);
}

TEST_F(OptionsTest, RenderingPresets)
{
    OpenGLOptions page;
    // One row per speed value: the number of warnings it logs, then the state of each widget
    // afterwards. index is the resulting entry of the speed combo, which differs from the speed
    // value itself: speed 10 is entry 2 and speed 100 is entry 1.
    struct Case {
        int speed;
        int warnings;
        bool mipmaps;
        int mag, min, mipmap;
        bool light;
        int ground;
        unsigned int lod;
        int index;
    } cases[] = {
        {10, 0, false, GL_NEAREST, GL_NEAREST, GL_NEAREST, false, 1, 5000, 2},
        {100, 0, true, GL_LINEAR, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, true, 0, 0, 1},
        {0, 0, true, GL_LINEAR, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, true, 0, 0, 0},
        {50, 2, true, GL_LINEAR, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, true, 0, 0, 0},
    };
    // The same page is used for the whole table, so a row must set every checked widget and cannot
    // rely on a fresh start. The unknown value 50 logs two warnings and ends with the same
    // settings as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        DebugCapture capture;
        page.setRenderingSpeed(c.speed);
        EXPECT_EQ(capture.linesWith(QStringLiteral("invalid value: %1").arg(c.speed)).count(), c.warnings);
        EXPECT_EQ(child<QCheckBox>(page, "modelTexturesMipmaps")->isChecked(), c.mipmaps);
        EXPECT_EQ(page.magnificationFilter(), c.mag);
        EXPECT_EQ(page.minificationFilter(), c.min);
        EXPECT_EQ(page.mipmapMinificationFilter(), c.mipmap);
        EXPECT_EQ(child<QCheckBox>(page, "enableLight")->isChecked(), c.light);
        EXPECT_FALSE(child<QCheckBox>(page, "enableMaterials")->isChecked());
        EXPECT_EQ(child<QComboBox>(page, "groundRenderer")->currentIndex(), c.ground);
        EXPECT_TRUE(page.useLOD());
        EXPECT_EQ(page.defaultLOD(), c.lod);
        EXPECT_EQ(child<QComboBox>(page, "renderingSpeed")->currentIndex(), c.index);
    }
    // A preset picked in the combo stores nothing before Apply.
    EXPECT_EQ(mConfig->intValue(QStringLiteral("RenderingSpeed")), 0);
    // The slot takes the combo index, not the speed: index 2 is the preset of speed 10, which
    // switches mipmaps off in the widgets. The configuration still has them on afterwards.
    QMetaObject::invokeMethod(&page, "slotRenderingSpeedChanged", Q_ARG(int, 2));
    EXPECT_EQ(mConfig->intValue(QStringLiteral("RenderingSpeed")), 0);
    EXPECT_TRUE(mConfig->modelTexturesMipmaps());
}

TEST_F(OptionsTest, RenderingSpeedIsRegisteredOnce)
{
    // The key does not exist until the first page is constructed, since the constructor registers
    // it.
    EXPECT_FALSE(mConfig->hasKey(QStringLiteral("RenderingSpeed")));
    OpenGLOptions first;
    ASSERT_TRUE(mConfig->hasKey(QStringLiteral("RenderingSpeed")));
    mConfig->setIntValue(QStringLiteral("RenderingSpeed"), 100);
    DebugCapture capture;
    OpenGLOptions second;
    // The second constructor finds the key present: it logs nothing and leaves the stored 100
    // alone.
    EXPECT_TRUE(capture.lines().isEmpty());
    EXPECT_EQ(mConfig->intValue(QStringLiteral("RenderingSpeed")), 100);

    // A stored 50: two warnings, the defaults, then the stored details.
    mConfig->setIntValue(QStringLiteral("RenderingSpeed"), 50);
    mConfig->setUseLight(false);
    DebugCapture load;
    // load() first applies the preset and then the single stored settings. The fallback preset
    // would switch the light on, so the unchecked light box proves that the stored value is
    // applied last.
    second.load();
    EXPECT_EQ(load.linesWith(QStringLiteral("invalid value: 50")).count(), 2);
    EXPECT_EQ(child<QComboBox>(second, "renderingSpeed")->currentIndex(), 0);
    EXPECT_FALSE(child<QCheckBox>(second, "enableLight")->isChecked());
}

TEST_F(OptionsTest, MipmapChangeAsksOnce)
{
    OpenGLOptions page;
    page.load();
    int questions = 0;
    // The handler has to be in place before apply(), because the question is a modal box that
    // would otherwise wait for an answer.
    vntest::answerNextModal([&](QWidget* box) {
        questions++;
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No)->click();
    });
    child<QCheckBox>(page, "modelTexturesMipmaps")->setChecked(false);
    page.apply();
    EXPECT_EQ(questions, 1);
    // Answering No does not take the change back: the switch is stored either way.
    EXPECT_FALSE(mConfig->modelTexturesMipmaps());

    // Only the mipmap filter, with mipmaps off: stored without a question.
    page.setMipmapMinificationFilter(GL_LINEAR_MIPMAP_LINEAR);
    page.apply();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(mConfig->mipmapMinificationFilter(), GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(OptionsTest, DepthWorkaroundValue)
{
    // The rows build on each other. "abc" is no number and stores the default 0.00390625, which is
    // 1/256. "0.5" is stored as typed. With the workaround off, "0.25" is ignored and the 0.5 of
    // the row before stays.
    struct Case {
        bool on;
        const char* text;
        double stored;
    } cases[] = {{true, "abc", 0.00390625}, {true, "0.5", 0.5}, {false, "0.25", 0.5}};
    OpenGLOptions page;
    page.load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        child<QCheckBox>(page, "enableATIDepthWorkaround")->setChecked(c.on);
        EXPECT_EQ(child<QLineEdit>(page, "atiDepthWorkaroundValue")->isEnabled(), c.on);
        child<QLineEdit>(page, "atiDepthWorkaroundValue")->setText(QLatin1String(c.text));
        page.apply();
        EXPECT_DOUBLE_EQ(mConfig->doubleValue(QStringLiteral("ATIDepthWorkaroundValue")), c.stored);
        EXPECT_EQ(mConfig->boolValue(QStringLiteral("EnableATIDepthWorkaround")), c.on);
    }
    // The last row left the workaround off, yet the button still fills in the default text.
    child<QPushButton>(page, "atiDepthWorkaroundDefault")->click();
    EXPECT_EQ(child<QLineEdit>(page, "atiDepthWorkaroundValue")->text(), QStringLiteral("0.00390625"));
}

TEST_F(OptionsTest, ToolTipIndexOutOfRangeKeepsTheEntry)
{
    mConfig->setToolTipCreator(3);
    ToolTipOptions page;
    page.load();
    // No creator has id 3: the combo keeps the first entry.
    QComboBox* kinds = child<QComboBox>(page, "tipCreator");
    EXPECT_EQ(kinds->currentIndex(), 0);
    EXPECT_EQ(kinds->count(), 3);
    // Index -1 means no entry is selected, so there is no creator to store. apply() warns, keeps
    // the stored 3 and still writes the update period from the same page.
    kinds->setCurrentIndex(-1);
    child<VnIntNumInput>(page, "updatePeriod")->setValue(120);
    DebugCapture capture;
    page.apply();
    EXPECT_EQ(capture.linesWith(QStringLiteral("invalid tooltip creator index=-1")).count(), 1);
    EXPECT_EQ(mConfig->toolTipCreator(), 3);
    EXPECT_EQ(mConfig->toolTipUpdatePeriod(), 120);
}

TEST_F(OptionsTest, SoundAndScrollingPages)
{
    SoundOptions sounds;
    sounds.load();
    // The check boxes carry the order number as their object name.
    QCheckBox* move = sounds.findChild<QCheckBox*>(QString::number(OrderMove));
    ASSERT_TRUE(move);
    // A checked box silences the order: after Apply its sound is no longer activated.
    move->setChecked(true);
    sounds.apply();
    // The second apply() must leave the result as it is, which would fail if applying toggled the
    // stored state.
    sounds.apply();
    EXPECT_FALSE(mConfig->unitSoundActivated(OrderMove));
    EXPECT_TRUE(mConfig->unitSoundActivated(OrderAttack));
    sounds.setDefaults();
    sounds.apply();
    EXPECT_TRUE(mConfig->unitSoundActivated(OrderMove));

    ScrollingOptions scrolling;
    scrolling.load();
    child<QComboBox>(scrolling, "mouseWheelAction")->setCurrentIndex(0);
    scrolling.apply();
    EXPECT_EQ(mConfig->mouseWheelAction(), 0);
    // The shift action was not touched on the page and keeps its value of 2.
    EXPECT_EQ(mConfig->mouseWheelShiftAction(), 2);
}

TEST_F(OptionsTest, GeneralPageAppliesOnlyAChangedSpeed)
{
    Vorna game;
    game.slotSetGameSpeed(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.gameSpeed() == 7; }));
    GeneralOptions page;
    page.setGame(&game);
    page.load();

    // Every speed message that comes back through the game, in order.
    QList<int> speeds;
    QObject::connect(game.dataHandler(), &KGamePropertyHandler::signalPropertyChanged, &page,
                     [&](KGamePropertyBase* property) {
                         // The handler names it "GameSpeed (<id>)".
                         if (game.dataHandler()->propertyName(property->id()).startsWith(QLatin1String("GameSpeed ")))
                             speeds << game.gameSpeed();
                     });

    // Messages come back in the order they were sent: once the changed
    // speed is back, a message from the unchanged Apply would be too.
    struct Step {
        int speed;
        QList<int> seen;
    } steps[] = {{7, {}}, {9, {9}}, {9, {9}}, {5, {9, 5}}};
    // seen is the whole history up to that step, not the news of one step. Setting 7 sends
    // nothing, 9 gives {9}, a second 9 adds nothing, and 5 gives {9, 5}.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.speed);
        child<VnIntNumInput>(page, "gameSpeed")->setValue(s.speed);
        page.apply();
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.gameSpeed() == s.speed; }));
        // In the steps with an unchanged speed the wait above ends at once, so pending events are
        // processed here to let an unwanted message arrive before the check.
        QCoreApplication::processEvents();
        EXPECT_EQ(speeds, s.seen);
    }
}
