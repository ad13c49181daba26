// Filling the profiling dialog with 300 advance calls of 200 items each,
// item rows on (three rows per item), beside a bare QTreeWidget taking the
// same rows and texts in the same run.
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
#include <cstdio>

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

// The same rows and texts, straight into a tree.
qint64 bareTree(const VornaProfiling& p)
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
    return timer.nsecsElapsed();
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

    VornaProfilingDialog dialog;
    dialog.findChild<QCheckBox*>(QStringLiteral("itemSumsOnlyBox"))->setChecked(false);
    QTreeWidget* items = dialog.findChild<QTreeWidget*>(QStringLiteral("itemList"));
    vntest::answerNextModal([](QWidget* box) {
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes)->click();
    });
    QElapsedTimer timer;
    timer.start();
    dialog.findChild<QPushButton*>(QStringLiteral("resetValuesButton"))->click();
    const qint64 ours = timer.nsecsElapsed();
    const qint64 reference = bareTree(*vnProfiling());
    printf("profiling dialog item rows: %d rows\n", items->topLevelItemCount());
    printf("dialog fill            %10.1f ms\n", double(ours) / 1e6);
    printf("bare QTreeWidget fill  %10.1f ms\n", double(reference) / 1e6);
    printf("ratio profilingdialog_fill %.2f goal <= 1.5\n", double(ours) / double(reference));
    VnGlobal::mVnGlobal->destroyGlobalObjects();
    return 0;
}
