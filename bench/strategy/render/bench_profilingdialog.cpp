// Filling the profiling dialog with 300 advance calls of 200 items each,
// item rows on (three rows per item), beside a bare QTreeWidget taking the
// same rows and texts in the same run. Each side fills a fresh, hidden tree
// five times, the two taking turns to go first, and the medians compare.
// Both must hold the same item rows; the dialog adds its eight summary rows.
#include "benchutil.h"
#include "vnglobal.h"
#include "vnprompt.h"
#include "vornaprofiling.h"
#include "vornaprofilingdialog.h"

#include "harness/qtharness.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kAdvances = 300;
const int kItems = 200;

ProfileTimeStamp gNow;
ProfileTimeStamp fakeNow()
{
    return gNow;
}
void tick(qint32 us)
{
    gNow.mUsec += us;
    gNow.mSec += gNow.mUsec / 1000000;
    gNow.mUsec %= 1000000;
}

void record(VornaProfiling& p)
{
    gNow.mSec = 1000;
    for (int a = 0; a < kAdvances; a++) {
        p.advance(true, unsigned(a % 10));
        for (int i = 0; i < kItems; i++) {
            p.advanceItemStart(200 + i % 5, unsigned(i), i % 7 - 1);
            p.advanceItem(true);
            tick(3);
            p.advanceItem(false);
            p.advanceItemFunction(true);
            tick(2);
            p.advanceItemFunction(false);
            p.advanceItemMove(true);
            tick(1);
            p.advanceItemMove(false);
            p.advanceItemStop();
        }
        p.advance(false, unsigned(a % 10));
    }
}

// The same rows and texts, straight into a tree; its rows in *rows.
double bareTree(const VornaProfiling& p, int* rows)
{
    QElapsedTimer timer;
    timer.start();
    QTreeWidget tree;
    tree.setColumnCount(10);
    for (const ProfileSlotAdvance& a : p.slotAdvanceTimes()) {
        for (const ProfileItemAdvance& item : a.mItems) {
            const ProfileTimes* phases[3] = {&item.mAdvance, &item.mAdvanceFunction, &item.mMove};
            const char* names[3] = {"Advance", "AdvanceFunction", "Move"};
            const quint32 total = quint32(compareTimes(&item.mFunction));
            for (int k = 0; k < 3; k++) {
                const quint32 t = quint32(compareTimes(phases[k]));
                QTreeWidgetItem* row = new QTreeWidgetItem(&tree);
                row->setText(0, QString::number(a.mAdvanceCount));
                row->setText(1, QStringLiteral("Yes"));
                row->setText(2, QString::number(item.mId));
                row->setText(3, QString::number(item.mWork));
                row->setText(4, QString::number(item.mRtti));
                row->setText(5, QLatin1String(names[k]));
                row->setText(6, QString::number(t));
                row->setText(7, QString::number(double(t) / 1000.0, 'g', 6));
                row->setText(8, QString::number(double(t) / 1000000.0, 'g', 6));
                row->setText(9, QString::number(double(t) * 100.0 / double(total), 'g', 6));
            }
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *rows = tree.topLevelItemCount();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VornaProfiling::setTimeSource(&fakeNow);
    VnGlobalObject<VornaProfiling> global(GlobalProfiling);
    VnGlobal::mVnGlobal->initGlobalObjects();
    record(*vnProfiling());

    const int kRuns = 5;
    int rows = 0, bareRows = 0;
    auto ours = [&] {
        VornaProfilingDialog dialog;
        dialog.findChild<QCheckBox*>(QStringLiteral("itemSumsOnlyBox"))->setChecked(false);
        QTreeWidget* items = dialog.findChild<QTreeWidget*>(QStringLiteral("itemList"));
        // The fill starts once the question is answered: the harness
        // looks for the box only every few milliseconds.
        QElapsedTimer timer;
        vntest::answerNextModal([&timer](QWidget* box) {
            box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes)->click();
            timer.start();
        });
        dialog.findChild<QPushButton*>(QStringLiteral("resetValuesButton"))->click();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        rows = items->topLevelItemCount();
        return seconds;
    };
    const bench::Medians m = bench::compare(ours, [&] { return bareTree(*vnProfiling(), &bareRows); }, kRuns);
    bench::check_equal("rows", rows, bareRows + 8);
    printf("profiling dialog item rows: %d rows\n", rows);
    printf("dialog fill            %10.1f ms (median of %d)\n", m.ours * 1e3, kRuns);
    printf("bare QTreeWidget fill  %10.1f ms (median of %d)\n", m.reference * 1e3, kRuns);
    bench::ratio("profilingdialog_fill", m.ratio(), "<=", 1.5);
    VnGlobal::mVnGlobal->destroyGlobalObjects();
    return bench::status();
}
