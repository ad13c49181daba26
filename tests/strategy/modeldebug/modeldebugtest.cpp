// The model debug widget on our generated models (offscreen).
#include "kgamemodeldebug.h"
#include "kgamemodeldebug_p.h"
#include "vnfaceview.h"
#include "vnmaterialwidget.h"
#include "vnmatrixwidget.h"
#include "vnmodelgen.h"
#include "vnnodeobjectdatawidget.h"
#include "vnnodetrackswidget.h"
#include "vntrackwidget.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <unistd.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

class KGameModelDebugTest
{
public:
    static auto d(KGameModelDebug* w) { return w->d; }
};

namespace {

class ModelDebug : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sDir = new vntest::TempDir;
        ASSERT_TRUE(vnmodelgen::writeSampleModels(sDir->file("models")));
        ASSERT_TRUE(vnmodelgen::writeBrokenModels(sDir->file("broken")));
    }
    static void TearDownTestSuite()
    {
        delete sDir;
        sDir = nullptr;
    }
    static QString path(const std::string& name) { return QString::fromStdString(sDir->file(name)); }

    auto d() { return KGameModelDebugTest::d(&w); }

    // Loads one file into the widget through its combo box.
    void load(const QString& file)
    {
        w.addFile(file);
        d()->modelBox->setCurrentIndex(d()->modelBox->count() - 1);
        w.slotUpdate();
    }
    QTreeWidgetItem* meshLine(const QString& name)
    {
        const auto found = d()->meshList->findItems(name, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    static vntest::TempDir* sDir;
    KGameModelDebug w;
};
vntest::TempDir* ModelDebug::sDir = nullptr;

} // namespace

TEST_F(ModelDebug, AddFileNames)
{
    w.addFile(QStringLiteral("/a.3ds"));
    w.addFile(QStringLiteral("/b.3ds"));
    w.addFile(QStringLiteral("/c.3ds"));
    w.addFile(QStringLiteral("/d.3ds"), QStringLiteral("tank"));
    ASSERT_EQ(d()->modelBox->count(), 4);
    EXPECT_EQ(d()->modelBox->itemText(0), QStringLiteral("0"));
    EXPECT_EQ(d()->modelBox->itemText(2), QStringLiteral("2"));
    EXPECT_EQ(d()->modelBox->itemText(3), QStringLiteral("tank"));
    EXPECT_EQ(d()->modelFiles.value(3), QStringLiteral("/d.3ds"));
    EXPECT_EQ(w.file(), nullptr); // adding never loads
}

TEST_F(ModelDebug, AddFilesBreadthFirstSortedWithoutDuplicates)
{
    vntest::TempDir t;
    for (const char* f : { "top/B.3ds", "top/a.3ds", "top/notes.txt", "top/zeta/deep/x.3ds", "top/Alpha/y.3ds",
                           "top/Alpha/c.3DS" }) {
        t.write(f, "x");
    }
    // A link back up must not make the scan go round for ever.
    ASSERT_EQ(symlink(t.file("top").c_str(), t.file("top/zeta/loop").c_str()), 0);
    const QString top = QString::fromStdString(t.file("top"));
    w.addFiles(top);
    QStringList names;
    for (int i = 0; i < d()->modelBox->count(); i++) {
        names << d()->modelBox->itemText(i);
    }
    EXPECT_EQ(names, QStringList({ top + "/a.3ds", top + "/B.3ds", top + "/Alpha/y.3ds", top + "/zeta/deep/x.3ds" }));
    w.addFiles(top);
    EXPECT_EQ(d()->modelBox->count(), 4);
    w.addFiles(top + QStringLiteral("/missing"));
    EXPECT_EQ(d()->modelBox->count(), 4);
}

TEST_F(ModelDebug, MeshPageColumnsAndTotals)
{
    load(path("models/crate.3ds"));
    ASSERT_NE(w.file(), nullptr);
    EXPECT_EQ(d()->meshList->topLevelItemCount(), 2);
    QTreeWidgetItem* crate = meshLine(QStringLiteral("crate"));
    ASSERT_NE(crate, nullptr);
    const QStringList expected = { "crate", "3", "8", "8", "12", "0", "7" };
    for (int c = 0; c < expected.count(); c++) {
        EXPECT_EQ(crate->text(c), expected[c]) << c;
    }
    EXPECT_EQ(d()->meshFacesLabel->text(), QStringLiteral("13"));
    EXPECT_EQ(d()->meshVerticesLabel->text(), QStringLiteral("39"));
}
