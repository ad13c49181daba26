// The model debug widget on our generated models (offscreen).
#include "kgamemodeldebug.h"
#include "kgamemodeldebug_p.h"
#include "vn3dsfilecheck.h"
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
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// Folders reached through links the user made: a link to a folder that is
// not one of its own ancestors is walked like the folder itself, even when
// that folder is listed too; only a link back up is skipped.
TEST_F(ModelDebug, AddFilesFollowsLinksThatMakeNoLoop)
{
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links; // link below themes, its target
        QStringList models;                                       // below themes, in list order
    } cases[] = {
        { "no link", {}, { "species/human/tank.3ds" } },
        { "a second name for a folder", { { "species/mirror", "human" } },
          { "species/human/tank.3ds", "species/mirror/tank.3ds" } },
        { "a link to a folder outside", { { "species/far", "../../elsewhere" } },
          { "species/far/jeep.3ds", "species/human/tank.3ds" } },
        { "a link to the folder above", { { "species/human/up", ".." } }, { "species/human/tank.3ds" } },
        { "a link to itself", { { "species/human/self", "." } }, { "species/human/tank.3ds" } },
        { "a link to the top", { { "species/human/top", "../.." } }, { "species/human/tank.3ds" } },
        { "a second name and a loop below it", { { "species/mirror", "human" }, { "species/human/up", ".." } },
          { "species/human/tank.3ds", "species/mirror/tank.3ds" } },
    };
    for (const auto& c : cases) {
        vntest::TempDir t;
        t.write("themes/species/human/tank.3ds", "x");
        t.write("elsewhere/jeep.3ds", "x");
        for (const auto& link : c.links) {
            ASSERT_EQ(symlink(link.second, t.file(std::string("themes/") + link.first).c_str()), 0) << c.name;
        }
        KGameModelDebug widget;
        const QString themes = QString::fromStdString(t.file("themes"));
        widget.addFiles(themes);
        QStringList names;
        for (int i = 0; i < KGameModelDebugTest::d(&widget)->modelBox->count(); i++) {
            names << KGameModelDebugTest::d(&widget)->modelBox->itemText(i).mid(themes.size() + 1);
        }
        EXPECT_EQ(names, c.models) << c.name;
        EXPECT_EQ(widget.file(), nullptr) << c.name;
    }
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

TEST_F(ModelDebug, PointNumbersAndTexelColumns)
{
    load(path("models/strips.3ds"));
    struct Case {
        const char* mesh;
        const char* first;
        const char* last;
    } cases[] = { { "strip99", "00", "98" }, { "strip100", "000", "099" }, { "strip999", "000", "998" },
                  { "strip1000", "0000", "0999" } };
    for (const Case& c : cases) {
        QTreeWidgetItem* line = meshLine(QString::fromLatin1(c.mesh));
        ASSERT_NE(line, nullptr) << c.mesh;
        d()->meshList->setCurrentItem(line);
        w.metaObject()->invokeMethod(&w, "slotDisplayMesh", Q_ARG(QTreeWidgetItem*, line));
        QTreeWidget* points = d()->pointList;
        ASSERT_GT(points->topLevelItemCount(), 0);
        EXPECT_EQ(points->topLevelItem(0)->text(0), QString::fromLatin1(c.first)) << c.mesh;
        EXPECT_EQ(points->topLevelItem(points->topLevelItemCount() - 1)->text(0), QString::fromLatin1(c.last));
        EXPECT_FALSE(points->topLevelItem(1)->text(4).isEmpty()); // texel count == point count
    }

    // The flag mesh has 2 texels for 3 points: texel columns stay empty here
    // while the face list names the fault.
    load(path("models/mast.3ds"));
    QTreeWidgetItem* flag = meshLine(QStringLiteral("flag"));
    ASSERT_NE(flag, nullptr);
    w.metaObject()->invokeMethod(&w, "slotDisplayMesh", Q_ARG(QTreeWidgetItem*, flag));
    EXPECT_TRUE(d()->pointList->topLevelItem(0)->text(4).isEmpty());
    EXPECT_EQ(d()->faceList->topLevelItem(0)->text(d()->faceList->texelColumn(0)), QStringLiteral("Invalid Texel count"));
}

TEST_F(ModelDebug, MeshMatricesAndCoordinateSwitch)
{
    load(path("models/crate.3ds"));
    QTreeWidgetItem* crate = meshLine(QStringLiteral("crate"));
    d()->meshList->setCurrentItem(crate);
    w.metaObject()->invokeMethod(&w, "slotDisplayMesh", Q_ARG(QTreeWidgetItem*, crate));
    EXPECT_EQ(d()->faceList->topLevelItemCount(), 12);
    EXPECT_EQ(d()->meshMatrix->text(14), QStringLiteral("1.000"));   // precision 3
    EXPECT_EQ(d()->invMeshMatrix->text(14), QStringLiteral("-1.000"));
    // Face 00 is (0, 2, 1); point 0 is (-1, -1, 0) in the file.
    QTreeWidgetItem* face = d()->faceList->topLevelItem(0);
    EXPECT_EQ(face->text(d()->faceList->pointColumn(0)), QStringLiteral("-1;-1;0"));
    d()->useLib3dsCoordinatesBox->setChecked(false);
    face = d()->faceList->topLevelItem(0);
    EXPECT_EQ(face->text(d()->faceList->pointColumn(0)), QStringLiteral("-1;-1;-1"));
    d()->showPointIndicesBox->setChecked(true);
    face = d()->faceList->topLevelItem(0);
    EXPECT_EQ(face->text(d()->faceList->pointColumn(1)), QStringLiteral("002"));
    EXPECT_EQ(d()->faces.size(), 12);
}

namespace {

struct Shown {
    QVector<QStringList> rows; // every line's texts, top to bottom; "<none>" for a column without data
    QVector<int> widths;
};

Shown shown(QTreeWidget* list)
{
    Shown s;
    for (int i = 0; i < list->topLevelItemCount(); i++) {
        QStringList row;
        for (int c = 0; c < list->columnCount(); c++) {
            const QVariant v = list->topLevelItem(i)->data(c, Qt::DisplayRole);
            row << (v.isValid() ? v.toString() : QStringLiteral("<none>"));
        }
        s.rows << row;
    }
    for (int c = 0; c < list->columnCount(); c++) {
        s.widths << list->columnWidth(c);
    }
    return s;
}

// The same texts as plain lines filled in index order, sorted by the list's
// own sort and sized column by column as the list sizes itself.
Shown filledLineByLine(QTreeWidget* list, QVector<QStringList> rows)
{
    std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) { return a[0].toInt() < b[0].toInt(); });
    list->clear();
    list->setSortingEnabled(false);
    QList<QTreeWidgetItem*> lines;
    for (const QStringList& row : rows) {
        auto* line = new QTreeWidgetItem;
        for (int c = 0; c < row.count(); c++) {
            if (row[c] != QLatin1String("<none>")) {
                line->setText(c, row[c]);
            }
        }
        lines << line;
    }
    list->addTopLevelItems(lines);
    list->setSortingEnabled(true);
    for (int c = 0; c < list->columnCount(); c++) {
        list->resizeColumnToContents(c);
    }
    return shown(list);
}

} // namespace

// A mesh of thousands of faces: its lines make their texts when shown, sort
// by their index texts and size their columns through a cache; what the
// lists show is what plain lines with the same texts show. Past 9999 the
// index texts are longer than their width, so text order is not index order.
TEST_F(ModelDebug, LongMeshListsShowWhatPlainLinesShow)
{
    vntest::TempDir t;
    ASSERT_TRUE(vnmodelgen::writeLargeModel(t.file("long.3ds"), 12000));
    w.resize(1100, 700);
    w.show();
    load(QString::fromStdString(t.file("long.3ds")));
    QTreeWidgetItem* mesh = d()->meshList->topLevelItem(0);
    ASSERT_NE(mesh, nullptr);
    d()->meshList->setCurrentItem(mesh);
    struct Case {
        bool lib3dsCoordinates;
        bool pointIndices;
        int sortColumn;
        Qt::SortOrder order;
    } cases[] = { { true, false, 0, Qt::AscendingOrder },
                  { false, false, 0, Qt::DescendingOrder },
                  { true, true, 3, Qt::AscendingOrder } };
    for (const Case& c : cases) {
        d()->faceList->sortByColumn(c.sortColumn, c.order);
        d()->pointList->sortByColumn(0, c.order);
        d()->useLib3dsCoordinatesBox->setChecked(c.lib3dsCoordinates);
        d()->showPointIndicesBox->setChecked(c.pointIndices);
        w.metaObject()->invokeMethod(&w, "slotDisplayMesh", Q_ARG(QTreeWidgetItem*, mesh));
        ASSERT_EQ(d()->faceList->topLevelItemCount(), 12000);
        if (c.sortColumn == 0 && c.order == Qt::AscendingOrder) {
            EXPECT_EQ(d()->faceList->topLevelItem(1)->text(0), QStringLiteral("0001"));
            EXPECT_EQ(d()->faceList->topLevelItem(1001)->text(0), QStringLiteral("10000")); // after "1000"
        }
        for (QTreeWidget* list : { static_cast<QTreeWidget*>(d()->faceList), d()->pointList }) {
            const Shown lazy = shown(list);
            const Shown plain = filledLineByLine(list, lazy.rows);
            EXPECT_EQ(lazy.rows, plain.rows) << c.sortColumn << " " << c.order;
            EXPECT_EQ(lazy.widths, plain.widths) << c.sortColumn << " " << c.order;
        }
    }
}

TEST_F(ModelDebug, ToggleWithoutCurrentMeshWritesNullItem)
{
    auto r = vntest::runInChild([this] {
        load(path("models/crate.3ds"));
        d()->useLib3dsCoordinatesBox->setChecked(false);
        _exit(d()->faceList->topLevelItemCount() == 0 && d()->pointList->topLevelItemCount() == 0 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("NULL item"), std::string::npos) << r.err;
}

TEST_F(ModelDebug, NodeTreeSkipsOtherNodeTypes)
{
    load(path("models/crate.3ds"));
    ASSERT_EQ(d()->nodeList->topLevelItemCount(), 1); // the camera node is left out
    QTreeWidgetItem* crate = d()->nodeList->topLevelItem(0);
    EXPECT_EQ(crate->text(0), QStringLiteral("crate"));
    EXPECT_EQ(crate->text(1), QStringLiteral("0"));
    ASSERT_EQ(crate->childCount(), 1);
    EXPECT_EQ(crate->child(0)->text(0), QStringLiteral("lid"));
    EXPECT_EQ(d()->nodes.size(), 2);
    // crate (12 faces) and lid (1 face)
    EXPECT_EQ(d()->nodeFacesLabel->text(), QStringLiteral("13"));
    EXPECT_EQ(d()->nodeVerticesLabel->text(), QStringLiteral("39"));
    EXPECT_EQ(d()->frameInput->maximum(), 9);

    // A mesh used by two nodes counts twice here and once on the mesh page.
    load(path("models/mast.3ds"));
    EXPECT_EQ(d()->meshFacesLabel->text(), QStringLiteral("7"));
    EXPECT_EQ(d()->nodeFacesLabel->text(), QStringLiteral("8"));
}

TEST_F(ModelDebug, FrameEvaluation)
{
    load(path("models/crate.3ds"));
    EXPECT_EQ(d()->nodeList->currentItem(), d()->nodeList->topLevelItem(0));
    // Frame 0: the crate stands at the origin.
    EXPECT_EQ(d()->nodeMatrix->text(12), QStringLiteral("0.000"));
    d()->frameInput->setValue(9);
    EXPECT_EQ(w.file()->current_frame, 9);
    EXPECT_EQ(d()->nodeMatrix->text(12), QStringLiteral("2.000"));
    EXPECT_EQ(d()->nodeMatrix->text(13), QStringLiteral("3.000"));

    // Choosing the loaded entry again reloads nothing and keeps the frame.
    Lib3dsFile* before = w.file();
    w.metaObject()->invokeMethod(&w, "slotModelChanged", Q_ARG(int, d()->modelBox->currentIndex()));
    EXPECT_EQ(w.file(), before);
    EXPECT_EQ(d()->frameInput->value(), 9);
}

TEST_F(ModelDebug, ZeroFramesWarns)
{
    auto r = vntest::runInChild([this] {
        load(path("models/still_crate.3ds"));
        _exit(w.file() && d()->nodeObjectData->valueLabel(QStringLiteral("Position"))->text().isEmpty() ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("invalid frame 0"), std::string::npos) << r.err;
}

TEST_F(ModelDebug, ModelIndexErrors)
{
    auto r = vntest::runInChild([this] {
        w.addFile(path("models/crate.3ds"));
        w.metaObject()->invokeMethod(&w, "slotModelChanged", Q_ARG(int, -1));
        w.metaObject()->invokeMethod(&w, "slotModelChanged", Q_ARG(int, 1));
        _exit(w.file() == nullptr ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("WARNING: [void KGameModelDebug::slotModelChanged(int)] index==-1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ERROR: [void KGameModelDebug::slotModelChanged(int)] index out of range: 1"), std::string::npos);
}

TEST_F(ModelDebug, MaterialPage)
{
    load(path("models/crate.3ds"));
    ASSERT_EQ(d()->materialList->count(), 2);
    QListWidgetItem* wood = d()->materialList->findItems(QStringLiteral("crate_wood"), Qt::MatchExactly).value(0);
    ASSERT_NE(wood, nullptr);
    w.metaObject()->invokeMethod(&w, "slotDisplayMaterial", Q_ARG(QListWidgetItem*, wood));
    EXPECT_EQ(d()->textureMapList->topLevelItemCount(), 16);
    const auto maps = d()->textureMapList->findItems(QStringLiteral("Texture1 Map"), Qt::MatchExactly, 0);
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps[0]->text(1), QStringLiteral("crate_planks.png"));
    EXPECT_EQ(maps[0]->text(5), QStringLiteral("1,1"));
    EXPECT_EQ(maps[0]->text(8), QStringLiteral("0,0,0"));
    EXPECT_EQ(d()->materialWidget->label(QStringLiteral("Shading"))->text(), QStringLiteral("3 (PHONG)"));
    // .3ds files keep colours as bytes: 0.5 comes back as 128 / 255.
    EXPECT_EQ(d()->materialWidget->label(QStringLiteral("Specular"))->text(), QStringLiteral("0.501961,0.501961,0.501961,1"));
}

// Models lib3ds's own save wrote, of tens of thousands of nodes, meshes or
// materials, a node chain 20000 deep, spot lights with projector maps and
// hundreds of thousands of keys, load with every part listed.
TEST_F(ModelDebug, ModelsLib3dsSavesLoadWhole)
{
    vntest::TempDir tmp;
    const struct {
        const char* file;
        std::function<bool(const std::string&)> write;
        int materials;
        int meshes;
        int nodeLines; // object nodes, children included
        int frames;
        quint64 keys;
    } cases[] = {
        { "lit.3ds", vnmodelgen::writeLitModel, 2, 4, 5, 4, 16 },
        { "nodes.3ds", [](const std::string& p) { return vnmodelgen::writeManyModel(p, vnmodelgen::Many::Nodes, 20001); },
          1, 1, 20001, 1, 60003 },
        { "meshes.3ds", [](const std::string& p) { return vnmodelgen::writeManyModel(p, vnmodelgen::Many::Meshes, 20001); },
          1, 20001, 1, 1, 3 },
        { "materials.3ds",
          [](const std::string& p) { return vnmodelgen::writeManyModel(p, vnmodelgen::Many::Materials, 20001); },
          20001, 1, 1, 1, 3 },
        { "keyed.3ds", [](const std::string& p) { return vnmodelgen::writeAnimatedModel(p, 300, 2000, 1200); },
          1, 300, 300, 2000, 1080000 },
    };
    for (const auto& c : cases) {
        const std::string file = tmp.file(c.file);
        ASSERT_TRUE(c.write(file)) << c.file;
        load(QString::fromStdString(file));
        ASSERT_NE(w.file(), nullptr) << c.file << ": " << d()->messageLabel->text().toStdString();
        EXPECT_EQ(d()->materialList->count(), c.materials) << c.file;
        EXPECT_EQ(d()->meshList->topLevelItemCount(), c.meshes) << c.file;
        int lines = 0;
        for (QTreeWidgetItemIterator it(d()->nodeList); *it; ++it) {
            lines++;
        }
        EXPECT_EQ(lines, c.nodeLines) << c.file;
        EXPECT_EQ(Vn3dsFileCheck::trackKeys(w.file()), c.keys) << c.file;
        EXPECT_EQ(d()->frameInput->maximum(), c.frames - 1) << c.file;
        d()->frameInput->setValue(c.frames - 1);
        EXPECT_EQ(w.file()->current_frame, c.frames - 1) << c.file;
        QFile::remove(QString::fromStdString(file));
    }
}

// A node chain 20000 deep, as lib3ds saves it, is shown line below line and
// evaluates; the tree view lays out the lines below an open line
// recursively, so they are opened as deep as the stack leaves it room for,
// and the window shows them.
TEST_F(ModelDebug, ADeepNodeChainLoadsWithItsLinesOpenedAsDeepAsTheStackAllows)
{
    vntest::TempDir tmp;
    const std::string chain = tmp.file("chain.3ds");
    ASSERT_TRUE(vnmodelgen::writeManyModel(chain, vnmodelgen::Many::NestedNodes, 20000));
    w.show();
    load(QString::fromStdString(chain));
    ASSERT_NE(w.file(), nullptr) << d()->messageLabel->text().toStdString();
    const quint64 open = d()->openNodeLevels;
    EXPECT_GT(open, 4096u);
    int depth = 0;
    int opened = 0;
    for (QTreeWidgetItem* item = d()->nodeList->topLevelItem(0); item; item = item->child(0)) {
        opened += item->isExpanded() ? 1 : 0;
        depth++;
    }
    EXPECT_EQ(depth, 20000);
    EXPECT_EQ(opened, (int)std::min<quint64>(open, 20000));
    d()->tabWidget->setCurrentWidget(d()->nodePage);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d()->nodeList->isVisible());
    // lib3ds evaluates the chain recursively, as deep as it is.
    w.metaObject()->invokeMethod(&w, "slotFrameChanged", Q_ARG(int, 0));
    EXPECT_EQ(w.file()->current_frame, 0);
}

// Valid models larger than the samples, each in one direction, load with
// every mesh, node and frame: a long animation, thousands of meshes, and
// tens of thousands of keys over many nodes.
TEST_F(ModelDebug, LargeValidModelsLoad)
{
    const std::string dir = sDir->file("large");
    ASSERT_TRUE(vnmodelgen::writeLargeValidModels(dir));
    const struct {
        const char* file;
        int frames;
        int meshes;
        int nodeLines; // object nodes, children included
        int keys;
    } cases[] = {
        { "long_tank.3ds", 5000, 4, 5, 16 },
        { "many_meshes.3ds", 1, 5000, 5000, 15000 },
        { "keyed_nodes.3ds", 360, 100, 100, 36200 },
        { "bones.3ds", 200, 60, 60, 36000 },
        { "skeleton_200x1100.3ds", 1100, 200, 200, 12000 },
        { "skeleton_60x1250.3ds", 1250, 60, 60, 225000 },
        { "skeleton_60x10000.3ds", 10000, 60, 60, 18000 },
        { "skeleton_200x2000.3ds", 2000, 200, 200, 12000 },
    };
    for (const auto& c : cases) {
        load(QString::fromStdString(dir + "/" + c.file));
        ASSERT_NE(w.file(), nullptr) << c.file << ": " << d()->messageLabel->text().toStdString();
        EXPECT_EQ(d()->meshList->topLevelItemCount(), c.meshes) << c.file;
        int lines = 0;
        for (QTreeWidgetItemIterator it(d()->nodeList); *it; ++it) {
            lines++;
        }
        EXPECT_EQ(lines, c.nodeLines) << c.file;
        EXPECT_EQ(Vn3dsFileCheck::trackKeys(w.file()), quint64(c.keys)) << c.file;
        EXPECT_EQ(d()->frameInput->maximum(), c.frames - 1) << c.file;
        d()->frameInput->setValue(c.frames - 1);
        EXPECT_EQ(w.file()->current_frame, c.frames - 1) << c.file;
    }
}

// A file past 256 MB: a unit with the source meshes its export left in.
// Every mesh is listed, and the largest show all their faces and points.
TEST_F(ModelDebug, AFilePast256MBLoads)
{
    vntest::TempDir tmp;
    const std::string path = tmp.file("large.3ds");
    ASSERT_TRUE(vnmodelgen::writeLargeFileModel(path, 257ll << 20));
    ASSERT_GT(QFileInfo(QString::fromStdString(path)).size(), 256ll << 20);
    load(QString::fromStdString(path));
    ASSERT_NE(w.file(), nullptr) << d()->messageLabel->text().toStdString();
    EXPECT_FALSE(d()->messageLabel->isVisible());
    int sources = 0;
    long long faces = 0;
    for (Lib3dsMesh* mesh = w.file()->meshes; mesh; mesh = mesh->next) {
        sources += QByteArray(mesh->name).startsWith("source") ? 1 : 0;
        faces += mesh->faces;
    }
    EXPECT_GT(sources, 100);
    EXPECT_EQ(d()->meshList->topLevelItemCount(), sources + 4);
    EXPECT_EQ(d()->meshFacesLabel->text(), QString::number(faces));
    EXPECT_EQ(d()->nodeList->topLevelItemCount(), 2); // the hull and the dummy
    QTreeWidgetItem* source = meshLine(QStringLiteral("source000"));
    ASSERT_NE(source, nullptr);
    w.metaObject()->invokeMethod(&w, "slotDisplayMesh", Q_ARG(QTreeWidgetItem*, source));
    EXPECT_EQ(d()->faceList->topLevelItemCount(), 65532);
    EXPECT_EQ(d()->pointList->topLevelItemCount(), 65534);
    EXPECT_EQ(d()->pointList->findItems(QStringLiteral("65533"), Qt::MatchExactly, 0).count(), 1);
}

TEST_F(ModelDebug, BrokenFilesAreSkipped)
{
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        { "truncated.3ds", "truncated file: the main chunk needs" },
        { "header_only.3ds", "truncated file" },
        { "text.3ds", "not a .3ds file" },
        { "empty.3ds", "file too short" },
        { "self_parent.3ds", "node 0 names itself as its parent" },
        { "repeat_one_frame.3ds", "node crate repeats a track whose keys all sit on one frame" },
        // Its material's name chunk claims no length: refused before lib3ds
        // would go round it for ever.
        { "endless_material.3ds", "broken chunk 0xa000" },
        // More nodes than lib3ds files in tens of seconds: refused before
        // it reads them.
        { "too_many_nodes.3ds", "46341 key-frame nodes, 0 objects and 0 materials: more than lib3ds reads in tens of seconds" },
        { "missing.3ds", "cannot open the file" },
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        auto r = vntest::runInChild([this, name] {
            load(path("broken/" + name));
            _exit(w.file() == nullptr && d()->meshList->topLevelItemCount() == 0 ? 0 : 1);
        });
        EXPECT_TRUE(r.exited) << name;
        EXPECT_EQ(r.exitCode, 0) << name;
        EXPECT_NE(r.err.find("skipping"), std::string::npos) << name << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << name << ": " << r.err;
    }
    // A good file loads after a broken one.
    load(path("broken/text.3ds"));
    load(path("models/crate.3ds"));
    EXPECT_NE(w.file(), nullptr);
}

// A file that cannot be read after one that could: every page forgets the
// old file (no totals of it stay), and the window says what went wrong
// until a readable file is chosen again.
TEST_F(ModelDebug, AFileThatCannotBeReadClearsThePagesAndSaysSo)
{
    w.show();
    load(path("models/crate.3ds"));
    ASSERT_NE(w.file(), nullptr);
    EXPECT_FALSE(d()->messageLabel->isVisible());
    EXPECT_EQ(d()->meshFacesLabel->text(), QStringLiteral("13"));
    ASSERT_FALSE(d()->nodeFacesLabel->text().isEmpty());
    ASSERT_GT(d()->frameInput->maximum(), 0);

    const QString broken = path("broken/truncated.3ds");
    load(broken);
    EXPECT_EQ(w.file(), nullptr);
    for (QLabel* total : { d()->meshFacesLabel, d()->meshVerticesLabel, d()->nodeFacesLabel,
                           d()->nodeVerticesLabel }) {
        EXPECT_TRUE(total->text().isEmpty()) << total->text().toStdString();
    }
    EXPECT_EQ(d()->meshList->topLevelItemCount(), 0);
    EXPECT_EQ(d()->nodeList->topLevelItemCount(), 0);
    EXPECT_EQ(d()->materialList->count(), 0);
    EXPECT_EQ(d()->frameInput->maximum(), 0);
    EXPECT_TRUE(d()->messageLabel->isVisible());
    EXPECT_TRUE(d()->messageLabel->text().startsWith(QStringLiteral("Could not read ") + broken + ": truncated file"))
        << d()->messageLabel->text().toStdString();

    load(path("models/crate.3ds"));
    EXPECT_FALSE(d()->messageLabel->isVisible());
    EXPECT_EQ(d()->meshFacesLabel->text(), QStringLiteral("13"));
}

// Every list's columns are as wide as their titles and texts, and the point
// list keeps room for all of its columns.
TEST_F(ModelDebug, ColumnsFitTheirTitlesAndTexts)
{
    w.resize(1000, 640);
    w.show();
    load(path("models/crate.3ds"));
    w.metaObject()->invokeMethod(&w, "slotDisplayMesh", Q_ARG(QTreeWidgetItem*, meshLine(QStringLiteral("crate"))));
    QListWidgetItem* wood = d()->materialList->findItems(QStringLiteral("crate_wood"), Qt::MatchExactly).value(0);
    w.metaObject()->invokeMethod(&w, "slotDisplayMaterial", Q_ARG(QListWidgetItem*, wood));
    ASSERT_GT(d()->pointList->topLevelItemCount(), 0);
    ASSERT_GT(d()->faceList->topLevelItemCount(), 0);
    ASSERT_GT(d()->textureMapList->topLevelItemCount(), 0);
    w.metaObject()->invokeMethod(&w, "slotDisplayNode", Q_ARG(QTreeWidgetItem*, d()->nodeList->topLevelItem(0)));
    d()->nodeObjectData->findChildren<QPushButton*>().value(0)->click();
    ASSERT_GT(d()->trackWidget->keyList()->topLevelItemCount(), 0);

    const struct {
        const char* name;
        QTreeWidget* list;
    } lists[] = { { "meshes", d()->meshList },
                  { "faces", d()->faceList },
                  { "points", d()->pointList },
                  { "texture maps", d()->textureMapList },
                  { "nodes", d()->nodeList },
                  { "track keys", d()->trackWidget->keyList() } };
    for (const auto& l : lists) {
        const QAbstractItemView* view = l.list;
        int whole = 0;
        for (int c = 0; c < l.list->columnCount(); c++) {
            const int needed = qMax(view->sizeHintForColumn(c), l.list->header()->sectionSizeHint(c));
            EXPECT_GE(l.list->columnWidth(c), needed) << l.name << " column " << c << " \""
                                                      << l.list->headerItem()->text(c).toStdString() << "\"";
            whole += needed;
        }
        if (l.list == d()->pointList) {
            EXPECT_GE(l.list->viewport()->width(), whole) << "every point column in view";
        }
    }
}
