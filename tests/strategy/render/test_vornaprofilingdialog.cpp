/*
 * Checks the profiling dialog, its two summary panels and its list rows against recordings whose
 * times are set by hand. The clock behind a recording is gNow, which stands still until a test
 * moves it, so a duration, sum or share in a cell can be reckoned in advance. The fixture records
 * one sample, saves it as a log, and a dialog then loads it through its own slot before cells and
 * labels are read back. Answers to file questions and message boxes must be in place before the
 * action that asks for them.
 */
#include "qlistviewitemnumber.h"
#include "rendersummary.h"
#include "slotadvancesummary.h"
#include "vnglobal.h"
#include "vnprompt.h"
#include "vornaprofiling.h"
#include "vornaprofilingdialog.h"

#include "harness/debugcapture.h"
#include "harness/qtharness.h"
#include "harness/tempdir.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Shared by the tests and not put back between them, so a recording that needs a known start sets
// it itself. record() begins at 3600 s, which reads as 01:00:00 in UTC.
ProfileTimeStamp gNow;
ProfileTimeStamp fakeNow()
{
    return gNow;
}
void tick(qint32 us)
{
    // Reckoned in 64 bits as whole microseconds: 3600 s is 3600000000 us, too much for a qint32.
    // Splitting the total again carries full seconds, so 3600 s and 999990 us plus 20 becomes 3601
    // s and 10 us.
    qint64 t = qint64(gNow.mSec) * 1000000 + gNow.mUsec + us;
    gNow.mSec = qint32(t / 1000000);
    gNow.mUsec = qint32(t % 1000000);
}

// One marked phase of the given length.
template <class F>
void phase(F mark, qint32 us)
{
    mark(true);
    tick(us);
    mark(false);
}

// The sample: unit type 5 loaded three times and type 10 once, two frames
// of 280 us, three advance calls of 184 us (counts 0, 1, 0) with a unit and
// a non-unit item each, and two events.
void record(VornaProfiling& p)
{
    gNow.mSec = 3600;
    gNow.mUsec = 0;
    // Type 10 comes between the loads of type 5, so the dialog has to gather the three records
    // itself: 100 + 200 + 300 = 600 us. The type is named only when the load is done.
    for (auto load : {std::make_pair(5u, 100), std::make_pair(10u, 50), std::make_pair(5u, 200), std::make_pair(5u, 300)}) {
        p.loadUnit();
        tick(load.second);
        p.loadUnitDone(load.first);
    }
    for (int frame = 0; frame < 2; frame++) {
        p.render(true);
        phase([&](bool s) { p.renderClear(s); }, 10);
        phase([&](bool s) { p.renderCells(s); }, 20);
        // Written out instead of using phase() because the closing call also takes the number of
        // units. Four in each of two frames give the "Units (8)" sum and the "Units (4)" average.
        p.renderUnits(true);
        tick(30);
        p.renderUnits(false, 4);
        phase([&](bool s) { p.renderMissiles(s); }, 40);
        phase([&](bool s) { p.renderParticles(s); }, 50);
        phase([&](bool s) { p.renderFOW(s); }, 60);
        phase([&](bool s) { p.renderText(s); }, 70);
        p.render(false);
    }
    for (unsigned int count : {0u, 1u, 0u}) {
        p.advance(true, count);
        // The unit costs 5 + 6 + 7 = 18 us and the other item 1 + 2 + 3 = 6 us; with the 160 us of
        // the four phases after the loop that makes 184 us per call.
        const struct {
            int rtti, id, work, a, f, m;
        } items[] = {{250, 7, 3, 5, 6, 7}, {100, 8, -1, 1, 2, 3}};
        for (const auto& item : items) {
            p.advanceItemStart(item.rtti, item.id, item.work);
            phase([&](bool s) { p.advanceItem(s); }, item.a);
            phase([&](bool s) { p.advanceItemFunction(s); }, item.f);
            phase([&](bool s) { p.advanceItemMove(s); }, item.m);
            p.advanceItemStop();
        }
        phase([&](bool s) { p.advanceFunction(s); }, 100);
        phase([&](bool s) { p.advanceDeleteUnusedShots(s); }, 10);
        phase([&](bool s) { p.advanceParticles(s); }, 20);
        phase([&](bool s) { p.advanceMaximalAdvanceCount(s); }, 30);
        p.advance(false, count);
    }
    for (int us : {40, 60}) {
        p.start(LoadTiles);
        tick(us);
        p.stop(LoadTiles);
    }
    p.start(ComputerIOReaction);
    tick(10);
    p.stop(ComputerIOReaction);
    p.start(LoadModel);
    p.stop(LoadModel);
    p.setGLUpdateInterval(25);
    p.setGameSpeed(5);
}

QTreeWidget* list(QWidget& dialog, const char* name)
{
    return dialog.findChild<QTreeWidget*>(QLatin1String(name));
}

QStringList column(QTreeWidget* list, int c)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); i++)
        texts << list->topLevelItem(i)->text(c);
    return texts;
}

QStringList childColumn(QTreeWidgetItem* item, int c)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); i++)
        texts << item->child(i)->text(c);
    return texts;
}

QTreeWidgetItem* top(QTreeWidget* list, const QString& text)
{
    for (int i = 0; i < list->topLevelItemCount(); i++) {
        if (list->topLevelItem(i)->text(0) == text)
            return list->topLevelItem(i);
    }
    return nullptr;
}

QString label(QWidget& parent, const char* summary, const char* name)
{
    // The search goes through the panel first, because both panels hold labels of the same names,
    // such as countLabel and valueLabel. A missing panel gives a text that fails the comparison.
    QWidget* s = parent.findChild<QWidget*>(QLatin1String(summary));
    return s ? s->findChild<QLabel*>(QLatin1String(name))->text() : QStringLiteral("(no summary)");
}

class ProfilingDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The labels show a time of day, which depends on the time zone. Fixed to UTC, the
        // sample's start at 3600 s reads 01:00:00 on any machine; tzset makes the C library take
        // up the changed variable.
        qputenv("TZ", "UTC");
        tzset();
        // Has to come before record(): the recording takes its time stamps from this source, and
        // real time would make the expected sums wrong.
        VornaProfiling::setTimeSource(&fakeNow);
        VornaProfiling p;
        record(p);
        mLog = QString::fromStdString(mDir.file("sample.vnprof"));
        ASSERT_TRUE(p.saveToFile(mLog));
    }
    void TearDown() override
    {
        // Both settings are static and would outlive the test, so the time source goes back to
        // null and file answers nobody asked for are dropped.
        VornaProfiling::setTimeSource(nullptr);
        VnPrompt::clearFileAnswers();
    }

    // A dialog without running data that loads a log through its button.
    void load(VornaProfilingDialog& dialog, const QString& file)
    {
        // Queued first, since the slot asks for the file name as soon as it runs. With the dialog
        // in the calling thread invokeMethod calls the slot directly, so the lists can be checked
        // right after it.
        VnPrompt::queueFileAnswers({file});
        QMetaObject::invokeMethod(&dialog, "slotLoadFromFile");
    }

    // Log bytes of an older version: v7 has no game speed, v6 no interval.
    QString olderLog(int version)
    {
        QFile f(mLog);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        // The version begins at byte 32 and takes four bytes with the lowest last, hence the write
        // to byte 35. Interval and game speed follow at 36 and 40, four bytes each. Version 7
        // drops 40 to 43 and version 6 drops 36 to 43; everything behind moves up, as in a log
        // that lacked the values from the start.
        const int versionAt = 4 + 2 * 14;
        bytes[versionAt + 3] = char(version);
        bytes.remove(versionAt + 4 + (version == 7 ? 4 : 0), version == 7 ? 4 : 8);
        const QString name = QString::fromStdString(mDir.file("v" + std::to_string(version) + ".vnprof"));
        QFile out(name);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return name;
    }

    vntest::TempDir mDir;
    QString mLog;
};

// Every label text of a message box, joined: the box's own text among them.
QString boxText(QWidget* box)
{
    QStringList texts;
    for (QLabel* l : box->findChildren<QLabel*>())
        texts << l->text();
    return texts.join(QLatin1Char('|'));
}

void clickAnswer(QDialogButtonBox::StandardButton which)
{
    // This only arms the answer; the click happens when the next box opens, so the call has to
    // precede the action that opens it. A missing button box fails the test but, being inside the
    // lambda, the assertion leaves just the lambda.
    vntest::answerNextModal([which](QWidget* box) {
        QDialogButtonBox* buttons = box->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        buttons->button(which)->click();
    });
}

} // namespace

TEST_F(ProfilingDialogTest, LoadedLogFillsEveryPage)
{
    VornaProfilingDialog dialog(nullptr, false);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("fileLabel"))->text(), QStringLiteral("Using current data"));
    EXPECT_EQ(list(dialog, "renderList")->topLevelItemCount(), 0);
    load(dialog, mLog);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("fileLabel"))->text(), QStringLiteral("Using file: ") + mLog);

    // Load Unit: numbers sort numerically; a type loaded three times.
    QTreeWidget* units = list(dialog, "loadUnitList");
    EXPECT_EQ(column(units, 0), (QStringList{QStringLiteral("5"), QStringLiteral("10")}));
    QTreeWidgetItem* five = units->topLevelItem(0);
    EXPECT_EQ(five->text(1), QStringLiteral("600"));
    EXPECT_EQ(five->text(4), QStringLiteral("100"));
    EXPECT_TRUE(five->isExpanded());
    EXPECT_EQ(childColumn(five, 0), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(childColumn(five, 1), (QStringList{QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300")}));
    // The same times as in column 1 divided by 1000. Column 4 is the share of the type's total:
    // 100 / 600 is 16.6667 percent, 200 / 600 is 33.3333.
    EXPECT_EQ(childColumn(five, 2), (QStringList{QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.3")}));
    EXPECT_EQ(childColumn(five, 4), (QStringList{QStringLiteral("16.6667"), QStringLiteral("33.3333"), QStringLiteral("50")}));

    // Render: two frames, then the average and sum rows.
    QTreeWidget* render = list(dialog, "renderList");
    EXPECT_EQ(column(render, 0), (QStringList{QStringLiteral("0"), QStringLiteral("1"),
                                              QStringLiteral("Average - use with care"), QStringLiteral("Sum")}));
    QTreeWidgetItem* sum = top(render, QStringLiteral("Sum"));
    EXPECT_EQ(sum->text(2), QStringLiteral("560"));
    EXPECT_EQ(sum->childCount(), 7);
    EXPECT_EQ(sum->child(0)->text(1), QStringLiteral("Units (8)"));
    EXPECT_EQ(sum->child(0)->text(2), QStringLiteral("60"));
    EXPECT_EQ(top(render, QStringLiteral("Average - use with care"))->child(0)->text(1), QStringLiteral("Units (4)"));
    EXPECT_EQ(top(render, QStringLiteral("Average - use with care"))->text(2), QStringLiteral("280"));
    EXPECT_EQ(render->topLevelItem(0)->child(6)->text(1), QStringLiteral("Text"));
    // The text phase is 70 of the frame's 280 us, a quarter. The "25" of the panel further down is
    // another value, the update interval set at the end of record().
    EXPECT_EQ(render->topLevelItem(0)->child(6)->text(5), QStringLiteral("25"));
    EXPECT_EQ(label(dialog, "RenderSummary", "firstTimeLabel"), QStringLiteral("01:00:00"));
    EXPECT_EQ(label(dialog, "RenderSummary", "countLabel"), QStringLiteral("2"));
    EXPECT_EQ(label(dialog, "RenderSummary", "valueLabel"), QStringLiteral("25"));

    // Slot advance: sums only, also per advance count.
    QTreeWidget* advance = list(dialog, "slotAdvanceList");
    // An average and a sum row for all calls ("-"), for the calls with count 0 and for those with
    // count 1: 2 x 3 = 6.
    EXPECT_EQ(advance->topLevelItemCount(), 6);
    EXPECT_EQ(column(advance, 1), (QStringList{QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("1"),
                                               QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("1")}));
    QTreeWidgetItem* advanceSum = top(advance, QStringLiteral("Sum"));
    EXPECT_EQ(advanceSum->text(3), QStringLiteral("552"));
    EXPECT_EQ(advanceSum->child(0)->text(2), QStringLiteral("Advance Function"));
    EXPECT_EQ(advanceSum->child(0)->text(3), QStringLiteral("300"));
    EXPECT_EQ(label(dialog, "SlotAdvanceSummary", "countLabel"), QStringLiteral("3"));
    EXPECT_EQ(label(dialog, "SlotAdvanceSummary", "valueLabel"), QStringLiteral("5"));

    // Items: sums and averages only.
    QTreeWidget* items = list(dialog, "itemList");
    EXPECT_EQ(items->topLevelItemCount(), 8);
    QTreeWidgetItem* itemSum = top(items, QStringLiteral("Sum (6 items)"));
    ASSERT_TRUE(itemSum);
    QTreeWidgetItem* byWork = top(items, QStringLiteral("Sum by work"));
    ASSERT_TRUE(byWork);
    EXPECT_EQ(childColumn(byWork, 0), (QStringList{QStringLiteral("Sum (3 units)"), QStringLiteral("Sum Non-Units (3 items)")}));
    // Three calls with one unit each: 3 x (5 + 6 + 7) = 54. Column 3 carries the work the row is
    // for, the 3 given to advanceItemStart.
    EXPECT_EQ(byWork->child(0)->text(6), QStringLiteral("54"));
    EXPECT_EQ(byWork->child(0)->text(3), QStringLiteral("3"));

    // Events: unknown ids by number; every share 100, a zero total "-".
    QTreeWidget* events = list(dialog, "eventsList");
    // Sorted by name, not in the order of recording. ComputerIOReaction is the recorded event that
    // appears under its number.
    EXPECT_EQ(column(events, 0), (QStringList{QStringLiteral("LoadModel"), QStringLiteral("LoadTiles"),
                                              QStringLiteral("Unknown 900")}));
    QTreeWidgetItem* tiles = top(events, QStringLiteral("LoadTiles"));
    EXPECT_EQ(childColumn(tiles, 0), (QStringList{QStringLiteral("0"), QStringLiteral("1"),
                                                  QStringLiteral("Average"), QStringLiteral("Sum")}));
    EXPECT_EQ(childColumn(tiles, 4), (QStringList{QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100")}));
    EXPECT_EQ(top(events, QStringLiteral("Average")), nullptr);
    EXPECT_EQ(childColumn(tiles, 1).mid(2), (QStringList{QStringLiteral("50"), QStringLiteral("100")}));
    EXPECT_EQ(top(events, QStringLiteral("LoadModel"))->child(0)->text(4), QStringLiteral("-"));
}

TEST_F(ProfilingDialogTest, OlderLogsHaveUnknownValues)
{
    struct Case {
        int version;
        const char* interval;
        const char* speed;
    } cases[] = {{6, "(unknown)", "(unknown)"}, {7, "25", "(unknown)"}, {8, "25", "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        VornaProfilingDialog dialog;
        load(dialog, c.version == 8 ? mLog : olderLog(c.version));
        EXPECT_EQ(list(dialog, "renderList")->topLevelItemCount(), 4);
        EXPECT_EQ(label(dialog, "RenderSummary", "valueLabel"), QLatin1String(c.interval));
        EXPECT_EQ(label(dialog, "SlotAdvanceSummary", "valueLabel"), QLatin1String(c.speed));
    }

    // An old log cannot be saved again.
    VornaProfilingDialog dialog;
    load(dialog, olderLog(6));
    const QString target = QString::fromStdString(mDir.file("again.vnprof"));
    VnPrompt::queueFileAnswers({target});
    QString message;
    // The failed save reports in a modal box that holds slotSaveToFile until it is closed, so the
    // text is read and the box rejected from inside the handler, armed beforehand.
    vntest::answerNextModal([&](QWidget* box) {
        message = boxText(box);
        static_cast<QDialog*>(box)->reject();
    });
    QMetaObject::invokeMethod(&dialog, "slotSaveToFile");
    EXPECT_TRUE(message.contains(QStringLiteral("Unable to save to file ") + target)) << message.toStdString();
}

TEST_F(ProfilingDialogTest, ItemRowsAskFirst)
{
    VornaProfilingDialog dialog;
    load(dialog, mLog);
    QTreeWidget* items = list(dialog, "itemList");
    QTreeWidget* advance = list(dialog, "slotAdvanceList");
    dialog.findChild<QCheckBox*>(QStringLiteral("itemSumsOnlyBox"))->setChecked(false);
    dialog.findChild<QCheckBox*>(QStringLiteral("sumsOnlyBox"))->setChecked(false);
    QPushButton* reset = dialog.findChild<QPushButton*>(QStringLiteral("resetValuesButton"));

    // A No stops the whole rebuild: not just the item list but the slot advance list too keeps its
    // old rows, although both boxes are already unticked. With Yes the same click adds 18 item
    // rows and one row per advance call, 3 in all.
    clickAnswer(QDialogButtonBox::No);
    reset->click();
    EXPECT_EQ(items->topLevelItemCount(), 8);
    EXPECT_EQ(advance->topLevelItemCount(), 6);

    clickAnswer(QDialogButtonBox::Yes);
    reset->click();
    // Three rows per item record: 3 calls of 2 items.
    EXPECT_EQ(items->topLevelItemCount(), 8 + 18);
    EXPECT_EQ(advance->topLevelItemCount(), 6 + 3);
    QStringList unitRows;
    for (int i = 0; i < items->topLevelItemCount(); i++) {
        QTreeWidgetItem* row = items->topLevelItem(i);
        if (row->text(1) == QLatin1String("Yes"))
            unitRows << row->text(2) + QLatin1Char('/') + row->text(3) + QLatin1Char('/') + row->text(5);
        if (row->text(1) == QLatin1String("No"))
            EXPECT_EQ(row->text(2), QStringLiteral("-"));
    }
    // One unit in each of 3 calls, with a row each for the three item phases: 9. "7/3/Move" is id,
    // work and phase of such a row.
    EXPECT_EQ(unitRows.count(), 9);
    EXPECT_TRUE(unitRows.contains(QStringLiteral("7/3/Move")));
}

TEST_F(ProfilingDialogTest, FailedLoadKeepsListsAndUpdateShowsCurrentData)
{
    VornaProfilingDialog dialog;
    load(dialog, mLog);
    mDir.write("junk.vnprof", "not a log");
    QString message;
    vntest::answerNextModal([&](QWidget* box) {
        message = boxText(box);
        static_cast<QDialog*>(box)->reject();
    });
    load(dialog, QString::fromStdString(mDir.file("junk.vnprof")));
    EXPECT_TRUE(message.contains(QStringLiteral("Unable to load from file ") + QString::fromStdString(mDir.file("junk.vnprof"))))
        << message.toStdString();
    EXPECT_EQ(list(dialog, "renderList")->topLevelItemCount(), 4);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("fileLabel"))->text(), QStringLiteral("Using file: ") + mLog);

    // No own data now: "Reset Values" reads the running data, here none.
    dialog.findChild<QPushButton*>(QStringLiteral("resetValuesButton"))->click();
    // The count of 0 gives the panel its reset texts. The render list below keeps its 4 rows, as
    // this button rebuilds the slot advance and item lists but not that one.
    EXPECT_EQ(list(dialog, "slotAdvanceList")->topLevelItemCount(), 0);
    EXPECT_EQ(label(dialog, "SlotAdvanceSummary", "firstTimeLabel"), QStringLiteral("00:00:00"));
    EXPECT_EQ(label(dialog, "SlotAdvanceSummary", "rateLabel"), QStringLiteral("-"));
    EXPECT_EQ(list(dialog, "renderList")->topLevelItemCount(), 4);
}

TEST_F(ProfilingDialogTest, SnapshotUntilUpdateAndSaving)
{
    VnGlobalObject<VornaProfiling> global(GlobalProfiling);
    VnGlobal::mVnGlobal->initGlobalObjects();
    gNow.mSec = 100;
    vnProfiling()->start(FindPath);
    tick(5);
    vnProfiling()->stop(FindPath);
    {
        // The inner scope ends the dialog before the global object is destroyed below. The dialog
        // holds the data as it was when it was built: LoadTiles, recorded afterwards, is missing
        // from the list until the update button takes the current data.
        VornaProfilingDialog dialog;
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("fileLabel"))->text(), QStringLiteral("Using file: "));
        vnProfiling()->start(LoadTiles);
        vnProfiling()->stop(LoadTiles);
        EXPECT_EQ(column(list(dialog, "eventsList"), 0), QStringList{QStringLiteral("FindPath")});
        dialog.findChild<QPushButton*>(QStringLiteral("updateButton"))->click();
        EXPECT_EQ(column(list(dialog, "eventsList"), 0), (QStringList{QStringLiteral("FindPath"), QStringLiteral("LoadTiles")}));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("fileLabel"))->text(), QStringLiteral("Using current data"));

        const QString saved = QString::fromStdString(mDir.file("saved.vnprof"));
        VnPrompt::queueFileAnswers({saved});
        dialog.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        VornaProfiling back;
        ASSERT_TRUE(back.loadFromFile(saved));
        // keys() gives the order of the map, not that of recording or of the list, where FindPath
        // comes first.
        EXPECT_EQ(back.eventTimes().keys(), (QList<int>{LoadTiles, FindPath}));
        // Cancelled: nothing happens.
        VnPrompt::queueFileAnswers({QString()});
        dialog.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    }
    VnGlobal::mVnGlobal->destroyGlobalObjects();
}

TEST(QListViewItemNumber, NumbersFirstThenText)
{
    QTreeWidget view;
    view.setSortingEnabled(true);
    view.sortByColumn(0, Qt::AscendingOrder);
    // Whole numbers come first and in numeric order, so -3, 1, 2, 10. Other texts follow in text
    // order, and "12.5" is one of them: it stands behind the empty text and before "Average".
    for (const char* text : {"Sum", "2", "10", "12.5", "Average - use with care", "1", "", "-3"})
        (new QListViewItemNumber(&view))->setText(0, QLatin1String(text));
    EXPECT_EQ(column(&view, 0), (QStringList{QStringLiteral("-3"), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("10"), QString(), QStringLiteral("12.5"),
                                             QStringLiteral("Average - use with care"), QStringLiteral("Sum")}));
}

TEST(ProfilingSummary, LabelsFromData)
{
    qputenv("TZ", "UTC");
    tzset();
    // The rate is count / elapsed seconds: 1 / 0.5 = 2 and 4 / 2 = 2. With no elapsed time there
    // is nothing to divide by and the label shows "-", whatever the count. A value of -1 shows as
    // "(unknown)".
    struct Case {
        long firstSec, firstUsec, lastSec, lastUsec;
        unsigned int count;
        int value;
        const char* first;
        const char* last;
        const char* elapsed;
        const char* countText;
        const char* rate;
        const char* valueText;
    } cases[] = {
        // No data: a reset.
        {0, 0, 0, 0, 0, -1, "00:00:00", "00:00:00", "0", "0", "-", "(unknown)"},
        {100, 0, 100, 500000, 1, 30, "00:01:40", "00:01:40", "0.5", "1", "2", "30"},
        // Across midnight: only the time of day, the whole span.
        {86399, 0, 86401, 0, 4, -1, "23:59:59", "00:00:01", "2", "4", "2", "(unknown)"},
        {50, 0, 50, 0, 3, 7, "00:00:50", "00:00:50", "0", "3", "-", "7"},
    };
    QWidget parent;
    // The parent owns and deletes both panels. A panel is kept for all its cases, so nothing of
    // the previous case may show in the next.
    for (SummaryWidgetBase* summary : {static_cast<SummaryWidgetBase*>(new RenderSummary(&parent)),
                                       static_cast<SummaryWidgetBase*>(new SlotAdvanceSummary(&parent))}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.firstSec);
            struct timeval first = {c.firstSec, c.firstUsec};
            struct timeval last = {c.lastSec, c.lastUsec};
            summary->setData(&first, &last, c.count);
            // A null time counts as no data at all: the 5 is dropped and the label still has to
            // read "0".
            if (c.count == 0)
                summary->setData(nullptr, &last, 5);
            summary->setValue(c.value);
            summary->updateLabels();
            const char* names[6] = {"firstTimeLabel", "lastTimeLabel", "elapsedLabel", "countLabel", "rateLabel", "valueLabel"};
            const char* expected[6] = {c.first, c.last, c.elapsed, c.countText, c.rate, c.valueText};
            for (int i = 0; i < 6; i++)
                EXPECT_EQ(summary->findChild<QLabel*>(QLatin1String(names[i]))->text(), QLatin1String(expected[i])) << names[i];
        }
        // reset() differs from having no data: it empties the label texts, where updateLabels()
        // would write "0".
        summary->reset();
        EXPECT_EQ(summary->value(), -1);
        EXPECT_TRUE(summary->findChild<QLabel*>(QStringLiteral("countLabel"))->text().isEmpty());
    }
}

TEST_F(ProfilingDialogTest, FramesOfNoTimeLeaveTheirRowsEmpty)
{
    VornaProfiling p;
    gNow.mSec = 50;
    gNow.mUsec = 0;
    // No tick between the marks, so the frame's total is 0 and no share of it can be worked out.
    // Its number still appears in column 0, while the cell next to it stays empty.
    p.render(true);
    p.render(false);
    const QString file = QString::fromStdString(mDir.file("empty-frame.vnprof"));
    ASSERT_TRUE(p.saveToFile(file));
    VornaProfilingDialog dialog;
    DebugCapture capture;
    load(dialog, file);
    // The frame (8 rows), its average and its sum (8 rows each).
    EXPECT_EQ(capture.linesWith(QStringLiteral("function == 0")).count(), 24);
    QTreeWidget* render = list(dialog, "renderList");
    ASSERT_EQ(render->topLevelItemCount(), 3);
    EXPECT_EQ(render->topLevelItem(0)->text(0), QStringLiteral("0"));
    EXPECT_TRUE(render->topLevelItem(0)->text(1).isEmpty());
    // First and last time equal: no rate.
    EXPECT_EQ(label(dialog, "RenderSummary", "elapsedLabel"), QStringLiteral("0"));
    EXPECT_EQ(label(dialog, "RenderSummary", "rateLabel"), QStringLiteral("-"));
}

// Every text of every top-level row, one line per row, in list order.
QStringList rowTexts(QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); i++) {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); c++)
            texts << list->topLevelItem(i)->text(c);
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

TEST_F(ProfilingDialogTest, ItemRowsSortLikeRowsAddedOneByOne)
{
    VornaProfilingDialog dialog;
    load(dialog, mLog);
    QTreeWidget* items = list(dialog, "itemList");
    dialog.findChild<QCheckBox*>(QStringLiteral("itemSumsOnlyBox"))->setChecked(false);
    QPushButton* reset = dialog.findChild<QPushButton*>(QStringLiteral("resetValuesButton"));

    // Without a sort column the rows stay in the order they were made.
    items->header()->setSortIndicator(-1, Qt::AscendingOrder);
    clickAnswer(QDialogButtonBox::Yes);
    reset->click();
    QList<QStringList> made;
    for (int i = 0; i < items->topLevelItemCount(); i++) {
        QStringList texts;
        for (int c = 0; c < items->columnCount(); c++)
            texts << items->topLevelItem(i)->text(c);
        made << texts;
    }
    ASSERT_EQ(made.count(), 8 + 18);

    const struct {
        int column;
        Qt::SortOrder order;
    } cases[] = {{0, Qt::AscendingOrder}, {0, Qt::DescendingOrder}, {3, Qt::DescendingOrder},
                 {5, Qt::AscendingOrder}, {5, Qt::DescendingOrder}, {7, Qt::AscendingOrder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column * 10 + int(c.order));
        // The same rows put one by one into a sorted list.
        QTreeWidget expected;
        expected.setColumnCount(items->columnCount());
        expected.setSortingEnabled(true);
        expected.sortByColumn(c.column, c.order);
        // The header keeps column and order while sorting is off, so the cells can be filled
        // without rows moving in between, and switching sorting on again orders the whole list by
        // them. The rows go in as they were made, because rows with equal cells in the column may
        // keep that order.
        expected.setSortingEnabled(false);
        for (const QStringList& texts : made) {
            QListViewItemNumber* row = new QListViewItemNumber(&expected);
            for (int i = 0; i < texts.count(); i++)
                row->setText(i, texts[i]);
        }
        expected.setSortingEnabled(true);

        items->sortByColumn(c.column, c.order);
        // Each rebuild with item rows asks anew, so every pass arms its own answer.
        clickAnswer(QDialogButtonBox::Yes);
        reset->click();
        EXPECT_EQ(rowTexts(items), rowTexts(&expected));
        EXPECT_TRUE(items->isSortingEnabled());
    }
}
