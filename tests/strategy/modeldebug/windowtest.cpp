// The model inspector's widget on the private X server, driven as a user
// drives it: the model chosen in its list with the mouse and the keyboard,
// a mesh clicked, its faces read off the face list.
#include "kgamemodeldebug.h"
#include "kgamemodeldebug_p.h"
#include "vnfaceview.h"
#include "vnmodelgen.h"

#include "harness/tempdir.h"
#include "harness/testrun.h"
#include "harness/xinput.h"
#include "harness/xvfb.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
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
    w.addFile(QString::fromStdString(dir.file("broken/bad_index.3ds")), QStringLiteral("bad_index.3ds"));
    w.resize(1200, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(w.file(), nullptr) << "nothing is read before the user chooses";

    vntest::xPointerTo(d->modelBox, d->modelBox->rect().center());
    vntest::xClick(1);
    QTest::qWait(300);
    vntest::xKey("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.file() != nullptr; }, 5000)) << d->messageLabel->text().toStdString();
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
