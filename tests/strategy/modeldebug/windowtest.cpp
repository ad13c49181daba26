// The model inspector's widget on the private X server, driven as a user
// drives it: the model chosen in its list with the mouse and the keyboard,
// a mesh clicked, its faces read off the face list.
#include "kgamemodeldebug.h"
#include "kgamemodeldebug_p.h"
#include "vnfaceview.h"
#include "vnmodelgen.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "harness/testrun.h"
#include "harness/xinput.h"
#include "harness/xvfb.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <lib3ds/file.h>

class KGameModelDebugTest
{
public:
    static auto d(KGameModelDebug* w) { return w->d; }
};

namespace {

QTreeWidgetItem* lineWith(QTreeWidget* list, int column, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly, column);
    return found.isEmpty() ? nullptr : found.first();
}

// Shows the widget with one model file in its list, none read yet.
void showWithFile(KGameModelDebug& w, const std::string& file, const QString& name)
{
    w.addFile(QString::fromStdString(file), name);
    w.resize(1200, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

// Chooses the file as the user does: a click opens the list, Return takes
// the file; true once it is read.
bool chooseTheFile(KGameModelDebug& w)
{
    auto d = KGameModelDebugTest::d(&w);
    vntest::xPointerTo(d->modelBox, d->modelBox->rect().center());
    vntest::xClick(1);
    QTest::qWait(300);
    vntest::xKey("Return");
    return QTest::qWaitFor([&] { return w.file() != nullptr; }, 10000);
}

} // namespace

// A file with a face corner past its mesh's points opens as the game loads
// it: its meshes, materials and nodes all there, and that one corner shown
// as an invalid index in its column of the face list.
TEST(ModelDebugWindow, AFaceCornerPastItsPointsShowsAsAnInvalidIndex)
{
    const std::string missing = vntest::missingDesktopTool();
    if (!missing.empty()) {
        VN_SKIP_MISSING_TOOL(missing);
    }
    vntest::TempDir dir;
    ASSERT_TRUE(vnmodelgen::writeBrokenModels(dir.file("broken")));
    KGameModelDebug w;
    auto d = KGameModelDebugTest::d(&w);
    showWithFile(w, dir.file("broken/bad_index.3ds"), QStringLiteral("bad_index.3ds"));
    ASSERT_EQ(w.file(), nullptr) << "nothing is read before the user chooses";
    ASSERT_TRUE(chooseTheFile(w)) << d->messageLabel->text().toStdString();
    EXPECT_FALSE(d->messageLabel->isVisible()) << d->messageLabel->text().toStdString();
    EXPECT_EQ(d->meshFacesLabel->text(), QStringLiteral("13"));
    EXPECT_GT(d->materialList->count(), 0);
    EXPECT_GT(d->nodeList->topLevelItemCount(), 0);

    QTreeWidgetItem* crate = lineWith(d->meshList, 0, QStringLiteral("crate"));
    ASSERT_NE(crate, nullptr);
    // The largest point index the faces use, as the file has it.
    EXPECT_EQ(crate->text(6), QStringLiteral("200"));
    d->meshList->scrollToItem(crate);
    // On the line's name: the line runs on past the list's right edge.
    vntest::xPointerTo(d->meshList->viewport(), QPoint(12, d->meshList->visualItemRect(crate).center().y()));
    vntest::xClick(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->faceList->topLevelItemCount() == 12; }, 5000))
        << d->faceList->topLevelItemCount();

    VnFaceView* faces = d->faceList;
    for (int i = 0; i < faces->topLevelItemCount(); i++) {
        QTreeWidgetItem* face = faces->topLevelItem(i);
        const bool bad = face->text(0) == QStringLiteral("03");
        EXPECT_EQ(face->text(faces->pointColumn(1)) == QStringLiteral("invalid index 200"), bad) << face->text(0).toStdString();
        EXPECT_EQ(face->text(faces->texelColumn(1)) == QStringLiteral("invalid index 200"), bad) << face->text(0).toStdString();
        EXPECT_FALSE(face->text(faces->pointColumn(0)).startsWith(QStringLiteral("invalid"))) << face->text(0).toStdString();
    }
    QTreeWidgetItem* bad = lineWith(faces, 0, QStringLiteral("03"));
    ASSERT_NE(bad, nullptr);
    // A face without three points has no computed normal.
    EXPECT_EQ(bad->text(faces->vornaNormalColumn()), QStringLiteral("0;0;0"));
    faces->scrollToItem(bad);
    QTest::qWait(200);
    vntest::xScreen(&w).save(QStringLiteral("vn3dsdebug-bad-index.png"));
}

// The tree view's "*" opens every line below the current one and then lays
// them out recursively, some 320 bytes of stack a line deep: on a main
// thread of a 2 MB stack (ulimit -s 2048) a node chain of 7000, which lib3ds
// evaluates there, is opened as deep as the view can lay it out, and "*" on
// its first line leaves it so, where it would have overflowed the stack.
// The test program runs this case again under that limit.
TEST(ModelDebugWindow, AsteriskInANodeTreeDeeperThanTheViewCanLayOutLeavesIt)
{
    const std::string missing = vntest::missingDesktopTool();
    if (!missing.empty()) {
        VN_SKIP_MISSING_TOOL(missing);
    }
    if (!qEnvironmentVariableIsSet("VN_SMALL_STACK_RUN")) {
        const std::string self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toStdString();
        const vntest::ChildResult r = vntest::runProgram(
            { "sh", "-c", "ulimit -s 2048 && exec \"$0\" --gtest_filter=ModelDebugWindow.AsteriskInANodeTreeDeeperThanTheViewCanLayOutLeavesIt", self },
            { "VN_SMALL_STACK_RUN=1" });
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
        return;
    }
    vntest::TempDir dir;
    ASSERT_TRUE(vnmodelgen::writeManyModel(dir.file("chain.3ds"), vnmodelgen::Many::NestedNodes, 7000));
    KGameModelDebug w;
    auto d = KGameModelDebugTest::d(&w);
    showWithFile(w, dir.file("chain.3ds"), QStringLiteral("chain.3ds"));
    ASSERT_TRUE(chooseTheFile(w)) << d->messageLabel->text().toStdString();
    const int open = (int)d->openNodeLevels;
    ASSERT_LT(open, 7000);
    QTabBar* tabs = d->tabWidget->tabBar();
    vntest::xPointerTo(tabs, tabs->tabRect(d->tabWidget->indexOf(d->nodePage)).center());
    vntest::xClick(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->nodeList->isVisible(); }, 5000));
    QTest::qWait(300);
    QTreeWidgetItem* first = d->nodeList->topLevelItem(0);
    ASSERT_NE(first, nullptr);
    // On the line's name: the line runs on far past the list's right edge.
    const QRect line = d->nodeList->visualItemRect(first);
    vntest::xPointerTo(d->nodeList->viewport(), QPoint(line.left() + 30, line.center().y()));
    vntest::xClick(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->nodeList->currentItem() == first; }, 5000));
    vntest::xKey("asterisk");
    QTest::qWait(1000);
    // The keys reach the list: Left closes the first line.
    vntest::xKey("Left");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first->isExpanded(); }, 5000));
    int depth = 0;
    int opened = 0;
    for (QTreeWidgetItem* item = first; item; item = item->child(0)) {
        opened += item->isExpanded() ? 1 : 0;
        depth++;
    }
    EXPECT_EQ(depth, 7000);
    EXPECT_EQ(opened, open - 1);
    vntest::xScreen(&w).save(QStringLiteral("vn3dsdebug-deep-chain.png"));
}
