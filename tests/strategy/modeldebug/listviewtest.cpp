/*
 * Exercises the column-hiding popup menu of VnListView, first by triggering its entries
 * in-process, then by invoking the toggle slot in a child process whose exit code and error text
 * are checked.
 */
#include "vnlistview.h"

#include "harness/childprocess.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Matches on the id stored in the action's data, not its menu position. The isValid() check
// matters because an empty QVariant converts to 0 and would pass for id 0.
QAction* entry(VnListView& view, int id)
{
    for (QAction* a : view.popupMenu()->actions()) {
        if (a->data().isValid() && a->data().toInt() == id) {
            return a;
        }
    }
    return nullptr;
}
} // namespace

TEST(VnListView, EntriesKeepTheirColumnNumbers)
{
    VnListView view;
    view.addColumn(QStringLiteral("A"));
    view.addColumn(QStringLiteral("B"));
    view.addColumn(QStringLiteral("C"));
    view.allowHide(-1);
    ASSERT_NE(view.popupMenu(), nullptr);
    ASSERT_NE(entry(view, 2), nullptr);
    EXPECT_TRUE(entry(view, 2)->isChecked());

    // Entry ids stay fixed while columns shift: A, B, C becomes A, C, so C now sits at index 1
    // though its entry keeps id 2.
    entry(view, 1)->trigger(); // removes column 1 ("B")
    EXPECT_EQ(view.columns(), 2);
    EXPECT_EQ(view.columnText(1), QStringLiteral("C"));
    EXPECT_FALSE(entry(view, 1)->isChecked());

    // Entry 2 now points past the last column: it is unchecked, nothing goes.
    entry(view, 2)->trigger();
    EXPECT_FALSE(entry(view, 2)->isChecked());
    EXPECT_EQ(view.columns(), 2);

    // Checking an entry again appends its column at the end.
    entry(view, 1)->trigger();
    EXPECT_TRUE(entry(view, 1)->isChecked());
    EXPECT_EQ(view.columns(), 3);
    EXPECT_EQ(view.columnText(2), QStringLiteral("B"));
}

TEST(VnListView, Messages)
{
    auto r = vntest::runInChild([] {
        VnListView view;
        view.addColumn(QStringLiteral("A"));
        // Runs before allowHide(), so no menu exists yet and the slot must report that.
        QMetaObject::invokeMethod(&view, "slotToggleHideColumn", Q_ARG(int, 0));
        view.allowHide(0);
        QMetaObject::invokeMethod(&view, "slotToggleHideColumn", Q_ARG(int, 5));
        // The column count leaves the child as its exit status: 0 only if both calls left column A
        // in place.
        _exit(view.columns() == 1 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("NULL popup menu"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Invalid id 5"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("A==0"), std::string::npos) << r.err;
}
