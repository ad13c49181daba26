// Model loading without GL: the loader and its data, the .3ds reader on
// generated files, and the model's preparation steps.
#include "vn3dsload.h"
#include "vnframe.h"
#include "vnmaterial.h"
#include "vnmatrix.h"
#include "vnmesh.h"
#include "vnmeshlod.h"
#include "vnmodelgen.h"
#include "vornamodel.h"
#include "vornamodelloader.h"
#include "vornamodeltextures.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <KConfig>
#include <QFileInfo>
#include <KConfigGroup>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

namespace {

// Generating the model files is the slow part, so it happens once per suite and the tests share
// the directory through a static pointer; they must only read from it. The owner model is made
// afresh for each test. A suite derived from this one runs the set-up again and gets a directory
// of its own.
class Fixtures : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The path is handed to the generator as a subdirectory, "fx", which dir() names again;
        // the two strings have to stay the same.
        sDir = new vntest::TempDir;
        ASSERT_TRUE(vnmodelgen::writeLoaderFixtures(sDir->file("fx")));
    }
    static void TearDownTestSuite()
    {
        delete sDir;
        // Cleared because a derived suite uses the same static pointer in its turn, and between
        // two suites it must not point at the deleted directory.
        sDir = nullptr;
    }
    // Comes without a trailing slash. The loader appends one itself, so tests that compare paths
    // have to add "/" by hand. Only valid between the suite's set-up and its tear-down.
    static QString dir() { return QString::fromStdString(sDir->file("fx")); }

    // Loads one fixture through the model loader; the loader keeps the data.
    std::unique_ptr<VornaModelLoader> load(const char* file, bool expected = true)
    {
        // The loader refuses to work without a model, so it is given mOwner, whose own path and
        // file play no part in the load.
        auto loader = std::make_unique<VornaModelLoader>(dir(), QString::fromLatin1(file), mOwner.get());
        // The expected result is part of the call, so a fixture that is meant to fail still
        // returns its loader and the test can look at what the data holds afterwards.
        EXPECT_EQ(loader->loadModel(), expected) << file;
        return loader;
    }

    // Returns the names in index order, so comparing the list also checks the order in which the
    // reader added the meshes.
    static QStringList meshNames(const VornaModelLoaderData* data)
    {
        QStringList names;
        for (int i = 0; i < data->meshCount(); i++)
            names.append(data->mesh(i)->name());
        return names;
    }

    // Stands in as the model the loader insists on. Being a member of the fixture it outlives the
    // loaders, which are locals of the test bodies.
    std::unique_ptr<VornaModel> mOwner = std::make_unique<VornaModel>(QStringLiteral("/x"), QStringLiteral("y"), 1, 1);
    static vntest::TempDir* sDir;
};

vntest::TempDir* Fixtures::sDir = nullptr;

TEST(ModelLoaderData, IndicesAreDenseAndClearingWithoutDeletingHandsOver)
{
    VornaModelLoaderData data;
    std::vector<VnMesh*> meshes;
    // Indices count up from 0 in the order of adding. The raw pointers are kept aside because the
    // test takes the meshes back below.
    for (int i = 0; i < 3; i++) {
        meshes.push_back(new VnMesh(1, QString::number(i)));
        EXPECT_EQ(data.addMesh(meshes.back()), i);
    }
    EXPECT_EQ(data.addMaterial(), 0);
    EXPECT_EQ(data.addFrame(), 0);
    EXPECT_EQ(data.addFrame(), 1);
    // One past the last index, 2, gives null instead of reading outside the list.
    EXPECT_EQ(data.mesh(3), nullptr);
    // With false the list is emptied but the meshes stay alive, and from here on the caller owns
    // them. Reading facesCount() and deleting each mesh below would touch freed memory if the data
    // had deleted them too.
    data.clearMeshes(false);
    EXPECT_EQ(data.meshCount(), 0);
    for (VnMesh* m : meshes) {
        EXPECT_EQ(m->facesCount(0), 1u);
        delete m;
    }
}

TEST(ModelLoader, DirectoryGetsItsSlash)
{
    // A null model is enough here, since the path is put together in the constructor. Only
    // loadModel() needs the model, and it answers false with a message.
    VornaModelLoader loader(QStringLiteral("themes/unit"), QStringLiteral("unit.3ds"), nullptr);
    EXPECT_EQ(loader.directory(), QStringLiteral("themes/unit/"));
    EXPECT_EQ(loader.absoluteFileName(), QStringLiteral("themes/unit/unit.3ds"));
    // A directory that already ends in a slash is left alone, so callers may pass either form.
    VornaModelLoader slash(QStringLiteral("themes/"), QStringLiteral("unit.3ds"), nullptr);
    EXPECT_EQ(slash.directory(), QStringLiteral("themes/"));
    DebugCapture capture;
    EXPECT_FALSE(loader.loadModel());
    EXPECT_EQ(capture.linesWith("no model set").count(), 1);
}

TEST_F(Fixtures, SuffixMustBeExactlyLowerCase3ds)
{
    DebugCapture capture;
    auto loader = load("box.3DS", false);
    // The message holds the full path, built from the directory, the added slash and the name with
    // its case kept. The suffix is compared as written, so "3DS" is turned away although "3ds" is
    // accepted.
    EXPECT_EQ(capture.linesWith("don't know file suffix of " + dir() + "/box.3DS").count(), 1);
    EXPECT_EQ(loader->data()->meshCount(), 0);
}

TEST_F(Fixtures, LoadingTwiceReplacesTheData)
{
    auto loader = load("box.3ds");
    // Starts after the first load, so the single message counted below can only come from the
    // second one.
    DebugCapture capture;
    EXPECT_TRUE(loader->loadModel());
    EXPECT_EQ(capture.linesWith("model already loaded?! deleting previous data").count(), 1);
    // One mesh and not two: the second load starts from empty data instead of adding to the first.
    EXPECT_EQ(loader->data()->meshCount(), 1);
}

// One row of the reader table. The counts describe the data after the load, and for a refused file
// they are all 0. The message is a part of an expected log line, or null where the log is not
// looked at.
struct LoaderCase {
    const char* file;
    bool ok;
    int meshes;
    int frames;
    // Slots are counted per node shown, not per mesh, so the number can be larger than the mesh
    // count: shared.3ds has one mesh in two slots.
    int slotCount; // per frame
    const char* message;
};

TEST_F(Fixtures, ReaderCases)
{
    // Some damage is tolerated and some is not. Eight points with four texels still load, and a
    // face that names point 200 of 8 is dropped while its mesh stays. Missing materials or zero
    // frames refuse the whole file. A file of dummies alone counts as loaded, with two frames that
    // have no slots; it is the model that turns it down later.
    const LoaderCase cases[] = {
        { "box.3ds", true, 1, 2, 1, nullptr },
        { "dummy_only.3ds", true, 0, 2, 0, nullptr },
        { "shared.3ds", true, 1, 1, 2, nullptr },
        { "nested.3ds", true, 2, 1, 2, nullptr },
        { "mismatch.3ds", true, 1, 2, 1, "hmm.. points: 8 , texels: 4" },
        { "nomaterial.3ds", false, 0, 0, 0, "unable to load materials" },
        { "frames0.3ds", false, 0, 0, 0, "No frames in " },
        { "badfaces.3ds", true, 1, 1, 1, "face 3 of mesh box uses points 4,200,7 of only 8 - face left out" },
        { "missing.3ds", false, 0, 0, 0, "Can't load " },
        { "tank.3ds", true, 4, 4, 4, nullptr },
        { "factory.3ds", true, 4, 1, 4, nullptr },
    };
    for (const LoaderCase& c : cases) {
        DebugCapture capture;
        auto loader = load(c.file, c.ok);
        const QStringList lines = capture.lines();
        const VornaModelLoaderData* data = loader->data();
        EXPECT_EQ(data->meshCount(), c.meshes) << c.file;
        EXPECT_EQ(data->frameCount(), c.frames) << c.file;
        // A refused file has no frames, so the loop does not run for it. For the others each frame
        // must have the same number of slots, all filled, since drawing goes through the slots one
        // by one.
        for (int f = 0; f < data->frameCount(); f++) {
            const VnFrame* frame = data->frame(f);
            ASSERT_EQ((int)frame->meshCount(), c.slotCount) << c.file << " frame " << f;
            for (unsigned int s = 0; s < frame->meshCount(); s++)
                EXPECT_NE(frame->mesh(s), nullptr) << c.file << " frame " << f << " slot " << s;
        }
        if (c.message) {
            // Searches for a part of a line, because some messages go on with a path that depends
            // on the temporary directory.
            EXPECT_FALSE(lines.filter(QString::fromLatin1(c.message)).isEmpty())
                << c.file << "\n" << lines.join('\n').toStdString();
        }
    }
}

TEST_F(Fixtures, ChildrenComeFirstAndDummiesAreSkipped)
{
    // A node is added after its children, so the inner mesh gets index 0 and the outer one index
    // 1. The slots of the frame follow the same order.
    auto nested = load("nested.3ds");
    EXPECT_EQ(meshNames(nested->data()), (QStringList{ "inner", "outer" }));
    EXPECT_EQ(nested->data()->frame(0)->mesh(0)->name(), QStringLiteral("inner"));

    // Both rules show in one list: "teamcolor_stripe" sorts before "turret", the barrel comes
    // before the turret it hangs on, and the hull comes last. The indices used below (0 stripe, 1
    // barrel, 2 turret, 3 hull) depend on this order.
    auto tank = load("tank.3ds");
    const VornaModelLoaderData* data = tank->data();
    // Siblings come in the file's node-list order (lib3ds keeps it sorted by name).
    EXPECT_EQ(meshNames(data), (QStringList{ "teamcolor_stripe", "barrel", "turret", "hull" }));
    EXPECT_TRUE(data->mesh(0)->isTeamColor());
    // The stripe has no material at all, since its colour comes from the player when it is drawn.
    // The other meshes point at the very material objects held by the data, so pointers can be
    // compared.
    EXPECT_EQ(data->mesh(0)->material(), nullptr);
    EXPECT_FALSE(data->mesh(3)->isTeamColor());
    EXPECT_EQ(data->mesh(3)->material(), data->material(0));
    EXPECT_EQ(data->mesh(1)->material(), data->material(1));
    EXPECT_EQ(data->material(0)->name(), QStringLiteral("tank_armour"));
    EXPECT_EQ(data->material(0)->textureName(), QStringLiteral("tank_armour.png"));
    EXPECT_EQ(data->material(0)->shading(), 3);
    EXPECT_TRUE(data->material(0)->isTwoSided());

    // The turret turns by a quarter turn about z from frame 0 to frame 3; the
    // barrel below it turns along.
    ASSERT_EQ(data->frame(0)->mesh(1), data->mesh(1));
    // The corner is stored in the same form for all frames; only the matrix of slot 1 differs.
    // Frame 0 leaves it at (1.6, -0.08, 0.75). The quarter turn in frame 3 maps (x, y) to (y, -x),
    // which gives (-0.08, -1.6) with z unchanged. The barrel's matrix must therefore include the
    // turn of its parent.
    const VnVector3 corner = data->mesh(1)->vertex(1); // (1.6, -0.08, 0.75)
    VnVector3 at0, at3;
    data->frame(0)->matrix(1)->transform(&at0, &corner);
    data->frame(3)->matrix(1)->transform(&at3, &corner);
    EXPECT_TRUE(at0.isEqual(VnVector3(1.6f, -0.08f, 0.75f))) << at0.debugString(3).toStdString();
    EXPECT_TRUE(at3.isEqual(VnVector3(-0.08f, -1.6f, 0.75f))) << at3.debugString(3).toStdString();
}

TEST_F(Fixtures, OneMeshShownByTwoNodesHasTwoMatrices)
{
    auto loader = load("shared.3ds");
    const VnFrame* frame = loader->data()->frame(0);
    EXPECT_EQ(frame->mesh(0), frame->mesh(1));
    // Transforming the origin leaves just the translation of each matrix, so the difference of the
    // two results is the distance between the two nodes, 3 along x. The mesh object itself is the
    // same in both slots.
    const VnVector3 origin;
    VnVector3 a, b;
    frame->matrix(0)->transform(&a, &origin);
    frame->matrix(1)->transform(&b, &origin);
    EXPECT_TRUE((b - a).isEqual(VnVector3(3, 0, 0)));
}

TEST_F(Fixtures, TeamColourIsAPrefixInAnyCase)
{
    auto loader = load("teamcolor.3ds");
    const VornaModelLoaderData* data = loader->data();
    ASSERT_EQ(data->meshCount(), 2);
    // "TEAMCOLOR_body" counts although it is in capitals and has a material of its own.
    // "hull_teamcolor" does not, because the word is not at the front.
    EXPECT_TRUE(data->mesh(0)->isTeamColor());
    EXPECT_NE(data->mesh(0)->material(), nullptr);
    EXPECT_FALSE(data->mesh(1)->isTeamColor());

    // Opens the same file directly with lib3ds, because the static helpers of the reader work on
    // its raw meshes and not on the loaded data.
    Lib3dsFile* file = lib3ds_file_load((dir() + "/teamcolor.3ds").toLocal8Bit().constData());
    ASSERT_NE(file, nullptr);
    Lib3dsMesh* team = lib3ds_file_mesh_by_name(file, "TEAMCOLOR_body");
    Lib3dsMesh* hull = lib3ds_file_mesh_by_name(file, "hull_teamcolor");
    // A team colour mesh yields a null texture name even though it has a material. The list of
    // textures for the whole file therefore holds only the hull's.
    EXPECT_TRUE(Vn3DSLoad::textureName(team, file).isNull());
    EXPECT_EQ(Vn3DSLoad::textureName(hull, file), QStringLiteral("paint.png"));
    EXPECT_EQ(Vn3DSLoad::textures(file), QStringList{ "paint.png" });
    QList<Lib3dsFace*> adjacent;
    Vn3DSLoad::findAdjacentFaces(&adjacent, hull);
    EXPECT_EQ(adjacent.count(), 12);
    // Frees the meshes and faces as well, so team, hull and the pointers in adjacent must not be
    // used after this line.
    lib3ds_file_free(file);
    DebugCapture capture;
    // A null mesh is logged and answered with false instead of being dereferenced.
    EXPECT_FALSE(Vn3DSLoad::isTeamColor(nullptr));
    EXPECT_EQ(capture.linesWith("NULL pointer: mesh").count(), 1);
}

TEST_F(Fixtures, TexelsGoThroughTheTextureMatrix)
{
    auto plain = load("box.3ds");
    auto scaled = load("texscale.3ds");
    // Each point takes five floats: x, y, z, then u and v at offsets 3 and 4. Both files hold the
    // same box, so the points can be compared index by index.
    const float* p = plain->data()->mesh(0)->points();
    const float* s = scaled->data()->mesh(0)->points();
    for (int i = 0; i < 8; i++) {
        const float u = p[i * 5 + 3];
        const float v = p[i * 5 + 4];
        // The matrix doubles the texels about the middle of the texture: u = 1 becomes 1.5, u = 0
        // becomes -0.5, and u = 0.5 stays where it is.
        EXPECT_FLOAT_EQ(s[i * 5 + 3], 2 * u - 0.5f) << "point " << i;
        EXPECT_FLOAT_EQ(s[i * 5 + 4], 2 * v - 0.5f) << "point " << i;
    }
    // Pins one texel of the plain box to (1, 1). If all texels were 0, the loop above would hold
    // for any scale factor and only check the offset.
    EXPECT_FLOAT_EQ(p[2 * 5 + 3], 1.0f);
    EXPECT_FLOAT_EQ(p[2 * 5 + 4], 1.0f);
}

TEST_F(Fixtures, BadFacesAreLeftOutOrKeptInTheFullLevel)
{
    auto loader = load("badfaces.3ds");
    VnMesh* mesh = loader->data()->mesh(0);
    EXPECT_EQ(mesh->facesCount(0), 11u);
    // Here the indices still count from the mesh's own first point, as nothing has been merged
    // yet, so the bound is the box's 8 points. The face naming point 200 is gone, which leaves 11.
    for (unsigned int i = 0; i < mesh->facesCount(0); i++) {
        for (int k = 0; k < 3; k++)
            EXPECT_LT(mesh->levelOfDetail(0)->face(i)->pointIndex[k], 8);
    }
}

TEST(Model, NewModelHasModeZeroOnly)
{
    // A model can be asked for anything before it is loaded: frames and construction steps answer
    // null or 0. Mode 0 exists from the start with start 0, range 1 and speed 1, so it is valid
    // without any configuration, while an unknown mode gives null and does not fall back to mode
    // 0.
    VornaModel model(QStringLiteral("dir"), QStringLiteral("file.3ds"), 1, 2);
    EXPECT_EQ(model.frames(), 0u);
    EXPECT_EQ(model.frame(0), nullptr);
    EXPECT_EQ(model.constructionStep(0), nullptr);
    EXPECT_EQ(model.constructionSteps(), 0u);
    ASSERT_NE(model.animation(0), nullptr);
    EXPECT_EQ(model.animation(0)->start, 0);
    EXPECT_EQ(model.animation(0)->range, 1u);
    EXPECT_EQ(model.animation(0)->speed, 1u);
    EXPECT_EQ(model.animation(100), nullptr);
    // The model joins directory and file name as they are. The slash is added only later by the
    // loader, which is why other tests can pass a directory without one.
    EXPECT_EQ(model.file(), QStringLiteral("dirfile.3ds"));
    EXPECT_EQ(VornaModel::lodCount(), 5u);
}

TEST(Model, AnimationModesFromAUnitFile)
{
    vntest::TempDir tmp;
    tmp.write("index.unit",
              "[OpenGL]\nFrameStartIdle=2\nFrameRangeIdle=0\nFrameSpeedIdle=3\n"
              "FrameStartWreckage=4\nFrameRangeWreckage=2\nFrameSpeedWreckage=0\n");
    KConfig config(QString::fromStdString(tmp.file("index.unit")), KConfig::SimpleConfig);
    const KConfigGroup group(&config, "OpenGL");
    VornaModel model(QStringLiteral("dir"), QStringLiteral("file.3ds"), 1, 1);
    DebugCapture capture;
    // Range 0 makes the entry invalid, and the whole entry is dropped: start stays 0 and does not
    // become the 2 from the file.
    model.loadAnimationMode(0, group, QStringLiteral("Idle"));
    // A speed of 0 is refused as well. As mode 100 had no earlier values to keep, it stays null.
    model.loadAnimationMode(100, group, QStringLiteral("Wreckage"));
    EXPECT_EQ(capture.linesWith("invalid values for default mode! start=2,range=0,speed=3").count(), 1);
    EXPECT_EQ(model.animation(0)->start, 0);
    EXPECT_EQ(model.animation(0)->range, 1u);
    EXPECT_EQ(model.animation(100), nullptr);

    model.insertAnimationMode(100, 5, 3, 2);
    // Inserting the same mode again replaces it, so start is 8 and not 5. Mode 0 can be replaced
    // in the same way below.
    model.insertAnimationMode(100, 8, 1, 1);
    ASSERT_NE(model.animation(100), nullptr);
    EXPECT_EQ(model.animation(100)->start, 8);
    model.insertAnimationMode(0, 1, 2, 3);
    EXPECT_EQ(model.animation(0)->range, 2u);
}

TEST(Model, TextureNamesAreLowerCasedAndMapped)
{
    VornaModel model(QStringLiteral("dir"), QStringLiteral("file.3ds"), 1, 1);
    // The keys have to be lower case, because a name is lower-cased before it is looked up. The
    // mapped value is returned with its case kept. A name without an entry comes back lower-cased.
    model.setTextureNames({ { QStringLiteral("hull.png"), QStringLiteral("Human/Hull-1.jpg") } });
    EXPECT_EQ(model.cleanTextureName("HULL.PNG"), QStringLiteral("Human/Hull-1.jpg"));
    EXPECT_EQ(model.cleanTextureName("Other.PNG"), QStringLiteral("other.png"));
    model.clearTextureNames();
    EXPECT_EQ(model.cleanTextureName("HULL.PNG"), QStringLiteral("hull.png"));
}

// A model made of hand-built meshes, one frame holding each mesh once.
struct HandModel {
    VornaModel model{ QStringLiteral("dir"), QStringLiteral("file.3ds"), 1, 1 };
    std::vector<VnMesh*> meshes;

    // Builds the loader data by hand and passes it through loadModelData(), so the preparation
    // steps can be tested without a file. Width and height are the wanted size that
    // applyMasterScale() scales to. Each point set needs at least three points.
    HandModel(std::vector<std::vector<VnVector3>> pointSets, float width = 1, float height = 1)
        : model(QStringLiteral("dir"), QStringLiteral("file.3ds"), width, height)
    {
        // A local that ends with the constructor, while the tests go on using the meshes through
        // the model. loadModelData() therefore has to take them over.
        VornaModelLoaderData data;
        for (const auto& points : pointSets) {
            VnMesh* mesh = new VnMesh(1, QStringLiteral("m"));
            mesh->allocatePoints((unsigned int)points.size());
            for (unsigned int i = 0; i < points.size(); i++)
                mesh->setVertex(i, points[i]);
            // The single face uses points 0, 1 and 2. Further points belong to no face but still
            // count for the extent and for the merged array.
            VnFace f;
            f.pointIndex[0] = 0;
            f.pointIndex[1] = 1;
            f.pointIndex[2] = 2;
            mesh->setFace(0, f);
            data.addMesh(mesh);
            meshes.push_back(mesh);
        }
        // The slots must be allocated before setMesh() can fill them. Slot i holds mesh i, which
        // placed() and the tests rely on.
        data.frame(data.addFrame())->allocMeshes((int)meshes.size());
        for (unsigned int i = 0; i < meshes.size(); i++)
            data.frame(0)->setMesh(i, meshes[i]);
        EXPECT_TRUE(model.loadModelData(&data));
    }
    // Applies the slot's matrix in frame 0 to a point. Scaling and lifting change the matrices, so
    // their effect shows here and not in the stored vertices.
    VnVector3 placed(unsigned int slot, const VnVector3& p) const
    {
        VnVector3 out;
        model.frame(0)->matrix((int)slot)->transform(&out, &p);
        return out;
    }
};

TEST(Model, MasterScaleTakesTheSmallerRatio)
{
    // The points span 4 by 2 and the wanted size is 1 by 1, so the ratios are 0.25 and 0.5. Taking
    // 0.25 for all axes keeps the proportions, and (4, 2, 0) lands on (1, 0.5, 0).
    HandModel m({ { { 0, 0, 0 }, { 4, 0, 0 }, { 0, 2, 0 } } });
    m.model.applyMasterScale();
    EXPECT_TRUE(m.placed(0, VnVector3(4, 2, 0)).isEqual(VnVector3(1, 0.5f, 0)));
}

TEST(Model, LiftIsItselfScaled)
{
    // The extent is 1 by 1 and the wanted size 0.5, so the scale is 0.5. The lowest point, z = -2,
    // is scaled to -1. The lift of 1 is scaled once more to 0.5, so the point ends at -0.5 and not
    // at 0. The depth of 3 times 0.5 gives the multiplier 1.5.
    HandModel m({ { { 0, 0, -2 }, { 1, 0, 0 }, { 0, 1, 1 } } }, 0.5f, 0.5f);
    m.model.applyMasterScale();
    EXPECT_NEAR(m.placed(0, VnVector3(0, 0, -2)).z(), -0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(m.model.frame(0)->depthMultiplier(), 1.5f);
}

TEST(Model, FlatModelKeepsAFiniteScale)
{
    // All points lie on the z axis, so width and height are 0 and a plain ratio would divide by
    // zero. The expected z of 2 means that the scale stays at 1.
    HandModel m({ { { 0, 0, 0 }, { 0, 0, 1 }, { 0, 0, 2 } } });
    m.model.applyMasterScale();
    const VnVector3 p = m.placed(0, VnVector3(0, 0, 2));
    EXPECT_TRUE(std::isfinite(p.z()));
    EXPECT_FLOAT_EQ(p.z(), 2.0f);
}

TEST(Model, MergedArrayPlacesMeshesOneAfterAnother)
{
    std::vector<VnVector3> ten, six;
    for (int i = 0; i < 10; i++)
        ten.emplace_back((float)i, 0, 0);
    for (int i = 0; i < 6; i++)
        six.emplace_back(0, (float)i, 7);
    // The second mesh starts after ten points, which is float 50 at five floats per point. Float
    // 52 is the z of its first point, 7, and float 76 is the y of its sixth, 5. Its face (0, 1, 2)
    // is renumbered to (10, 11, 12) so that it indexes the shared array.
    HandModel m({ ten, six });
    m.model.mergeArrays();
    ASSERT_NE(m.model.pointArray(), nullptr);
    EXPECT_EQ(m.model.mesh(1)->pointIndex(), 10);
    EXPECT_EQ(m.model.mesh(1)->points(), m.model.pointArray() + 50);
    EXPECT_EQ(m.model.pointArray()[50 + 2], 7.0f);
    EXPECT_EQ(m.model.pointArray()[75 + 1], 5.0f);
    EXPECT_EQ(m.model.mesh(1)->levelOfDetail(0)->face(0)->pointIndex[2], 12);
    DebugCapture capture;
    // A second merge only logs and keeps the array, so pointers into it stay valid.
    const float* first = m.model.pointArray();
    m.model.mergeArrays();
    EXPECT_EQ(m.model.pointArray(), first);
    EXPECT_EQ(capture.linesWith("points already allocated").count(), 1);
}

class ModelFiles : public Fixtures
{
};

TEST_F(ModelFiles, LoadingWithoutGLPreparesEverythingButTextures)
{
    // Without a GL context the load logs the fact and carries on. Whatever is plain data still
    // gets done: merged points, five levels per mesh and bounding objects.
    VornaModel model(dir(), QStringLiteral("tank.3ds"), 2.0f, 1.0f);
    DebugCapture capture;
    model.loadModel();
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("VornaModel::loadModel()] NULL current context").count(), 1);
    // Nothing is cached without a context.
    EXPECT_EQ(lines.filter("NULL current context - texture tank_armour.png not loaded").count(), 1);
    EXPECT_TRUE(VornaModelTextures::modelTextures()->files().isEmpty());
    ASSERT_EQ(model.frames(), 4u);
    ASSERT_EQ(model.meshCount(), 4u);
    EXPECT_NE(model.pointArray(), nullptr);
    for (unsigned int i = 0; i < model.meshCount(); i++) {
        EXPECT_EQ(model.mesh(i)->currentLodCount(), 5u);
        EXPECT_NE(model.mesh(i)->boundingObject(), nullptr);
        // Neither nodes nor point caches without a context.
        EXPECT_EQ(model.mesh(i)->levelOfDetail(0)->firstNode(), nullptr);
    }
    for (unsigned int i = 0; i < model.materialCount(); i++)
        EXPECT_EQ(model.material(i)->textureObject(), 0u);
    // Frame 0 fits the wanted 2 x 1 (the barrel sticks out to x = 1.6).
    VornaModel::VnHelper box;
    // The wanted size is 2 by 1 and the width is the tighter limit, so it is met exactly while the
    // height stays below 1. The lowest point rests on z = 0.
    model.computeBoundings(model.frame(0), &box);
    EXPECT_NEAR(box.maxX - box.minX, 2.0f, 1e-4f);
    EXPECT_LT(box.maxY - box.minY, 1.0f);
    EXPECT_NEAR(box.minZ, 0.0f, 1e-5f);
    EXPECT_EQ(model.allMeshes().count(), 4);
}

TEST_F(ModelFiles, FacilityGetsOneConstructionFramePerMesh)
{
    VornaModel model(dir(), QStringLiteral("factory.3ds"), 3, 3);
    DebugCapture capture;
    model.loadModel();
    model.generateConstructionFrames();
    ASSERT_EQ(model.constructionSteps(), 4u);
    // Step i shows i + 1 meshes, so the last of the four steps is the complete building. A step
    // beyond the end gives the last one.
    for (unsigned int i = 0; i < 4; i++)
        EXPECT_EQ(model.constructionStep(i)->meshCount(), i + 1);
    EXPECT_EQ(model.constructionStep(10), model.constructionStep(3));
    // The part that starts highest comes first.
    EXPECT_EQ(model.constructionStep(0)->mesh(0)->name(), QStringLiteral("chimney"));
    EXPECT_EQ(model.constructionStep(3)->mesh(3)->name(), QStringLiteral("base"));
    // Taken over from the finished frame, not worked out from the few meshes that the step shows.
    EXPECT_FLOAT_EQ(model.constructionStep(1)->depthMultiplier(), model.frame(0)->depthMultiplier());
    model.generateConstructionFrames();
    EXPECT_EQ(capture.linesWith("construction frames already generated").count(), 1);
}

TEST_F(ModelFiles, BrokenFilesLeaveTheModelUnprepared)
{
    // Failure happens at two stages. For the first two files the loader itself fails. The third
    // loads, but holds no mesh, and the model refuses the data. In all three cases no point array
    // is made.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        { "nomaterial.3ds", "model nomaterial.3ds could not be loaded!" },
        { "missing.3ds", "model missing.3ds could not be loaded!" },
        { "dummy_only.3ds", "unable to load model data for dummy_only.3ds" },
    };
    for (const auto& c : cases) {
        VornaModel model(dir(), QString::fromLatin1(c.file), 1, 1);
        DebugCapture capture;
        model.loadModel();
        EXPECT_EQ(capture.linesWith(QString::fromLatin1(c.message)).count(), 1) << c.file;
        EXPECT_EQ(model.pointArray(), nullptr);
    }
    VornaModel nothing(QString(), QStringLiteral("x.3ds"), 1, 1);
    DebugCapture capture;
    nothing.loadModel();
    EXPECT_EQ(capture.linesWith("No file has been specified for loading").count(), 1);
    VornaModel model(dir(), QStringLiteral("mismatch.3ds"), 1, 1);
    // Eight points with four texels are no reason to refuse, so this model is prepared and its one
    // mesh gives one construction step.
    model.loadModel();
    model.generateConstructionFrames();
    EXPECT_EQ(model.constructionSteps(), 1u);
}

// Valid models larger than the samples, each in one direction, load whole:
// every frame of a long animation, every mesh of a model of thousands, every
// key of many animated nodes, skeletons animated over thousands of frames,
// while the damaged files stay refused.
TEST(LargeModels, LoadWholeWhileDamagedFilesStayRefused)
{
    vntest::TempDir tmp;
    ASSERT_TRUE(vnmodelgen::writeLargeValidModels(tmp.file("large")));
    ASSERT_TRUE(vnmodelgen::writeBrokenModels(tmp.file("broken")));
    const struct {
        const char* file;
        int frames;
        int meshes;
        unsigned int shown; // nodes shown in every frame
        const char* moving; // a node whose matrix changes between the first and last frame
    } cases[] = {
        // lib3ds walks each track's keys from the first for every frame: the
        // longest animations go first, while its lists of keys still lie
        // close together in memory (after thousands of meshes come and go
        // the same walk takes several times as long).
        { "skeleton_60x1250.3ds", 1250, 60, 60, "bone13" },
        { "skeleton_60x10000.3ds", 10000, 60, 60, "bone13" },
        { "skeleton_200x1100.3ds", 1100, 200, 200, "bone13" },
        { "skeleton_200x2000.3ds", 2000, 200, 200, "bone13" },
        { "long_tank.3ds", 5000, 4, 4, "turret" },
        { "many_meshes.3ds", 1, 5000, 5000, nullptr },
        { "keyed_nodes.3ds", 360, 100, 100, "dot007" },
        { "bones.3ds", 200, 60, 60, "bone13" },
    };
    const QString large = QString::fromStdString(tmp.file("large")) + QLatin1Char('/');
    // The slot of a frame that shows the mesh of a name.
    auto slotOf = [](const VnFrame* frame, const char* name) {
        for (unsigned int i = 0; i < frame->meshCount(); i++) {
            if (frame->mesh(i) && frame->mesh(i)->name() == QLatin1String(name))
                return (int)i;
        }
        return -1;
    };
    // Each as a whole model of the game, as a species' unit loads it.
    for (const auto& c : cases) {
        VornaModel model(large, QString::fromLatin1(c.file), 1, 1);
        DebugCapture capture;
        model.loadModel();
        // Without GL no texture is made, and nothing else goes wrong.
        const QStringList errors = capture.linesWith(QStringLiteral("ERROR"));
        // Equal counts mean that each error line is about the missing context. Any other error
        // makes the first number larger.
        EXPECT_EQ(errors.count(), errors.filter(QStringLiteral("NULL current context")).count())
            << c.file << "\n" << capture.lines().join('\n').toStdString();
        ASSERT_EQ(model.frames(), (unsigned int)c.frames) << c.file << "\n" << capture.lines().join('\n').toStdString();
        EXPECT_EQ(model.meshCount(), (unsigned int)c.meshes) << c.file;
        EXPECT_NE(model.pointArray(), nullptr) << c.file;
        VnFrame* first = model.frame(0);
        VnFrame* last = model.frame((unsigned int)c.frames - 1);
        ASSERT_TRUE(first && last) << c.file;
        EXPECT_EQ(first->meshCount(), c.shown) << c.file;
        EXPECT_EQ(last->meshCount(), c.shown) << c.file;
        // A row without a moving node has a single frame, where first and last are the same object
        // and a comparison could only find them equal.
        if (c.moving) {
            const int from = slotOf(first, c.moving);
            const int to = slotOf(last, c.moving);
            ASSERT_TRUE(from >= 0 && to >= 0) << c.file;
            // If later keys were lost, the last frame would repeat an earlier pose. The tolerance
            // keeps rounding from passing as movement.
            EXPECT_FALSE(first->matrix(from)->isEqual(*last->matrix(to), 0.001f)) << c.file;
        }
    }

    const QString broken = QString::fromStdString(tmp.file("broken")) + QLatin1Char('/');
    for (const char* name : { "truncated.3ds", "header_only.3ds", "text.3ds", "empty.3ds", "endless_material.3ds",
                              "too_many_nodes.3ds", "self_parent.3ds", "repeat_one_frame.3ds" }) {
        // Each file goes straight to the reader with empty data of its own, so nothing carries
        // over from one name to the next. The refusal is logged once with the full path.
        VornaModelLoaderData data;
        Vn3DSLoad loader(broken, QString::fromLatin1(name), &data);
        DebugCapture capture;
        EXPECT_FALSE(loader.loadModel()) << name;
        EXPECT_EQ(capture.linesWith(QStringLiteral("Can't load ") + broken + QLatin1String(name)).count(), 1) << name;
    }
}

TEST_F(ModelFiles, DamagedFilesNeverCrashTheLoad)
{
    vntest::TempDir broken;
    ASSERT_TRUE(vnmodelgen::writeBrokenModels(broken.path()));
    for (const char* name : { "truncated.3ds", "header_only.3ds", "text.3ds", "empty.3ds", "bad_index.3ds" }) {
        DebugCapture capture;
        VornaModel model(QString::fromStdString(broken.path()), QString::fromLatin1(name), 1, 1);
        model.loadModel();
        // Also called when the load has failed, because it has to cope with a model that has no
        // frames or meshes.
        model.generateConstructionFrames();
        // Whatever was loaded only refers to points that exist.
        for (unsigned int m = 0; m < model.meshCount(); m++) {
            const VnMesh* mesh = model.mesh(m);
            for (unsigned int l = 0; l < mesh->currentLodCount(); l++) {
                const VnMeshLOD* lod = mesh->levelOfDetail(l);
                for (unsigned int f = 0; f < lod->facesCount(); f++) {
                    for (int k = 0; k < 3; k++) {
                        // After merging, a mesh owns the range from pointIndex() up to, but not
                        // including, pointIndex() + pointCount(). A mesh of 6 points starting at
                        // 10 may use 10 to 15. Every level is checked, as each has its own faces.
                        // A refused file has no meshes and passes through the loops untouched.
                        EXPECT_GE(lod->face(f)->pointIndex[k], mesh->pointIndex()) << name;
                        EXPECT_LT(lod->face(f)->pointIndex[k], mesh->pointIndex() + (int)mesh->pointCount()) << name;
                    }
                }
            }
        }
    }
}

// A file past 256 MB, of a unit and the source meshes its export left in,
// loads as any other: lib3ds reads every mesh, the game shows the unit's.
TEST(LargeModels, AFilePast256MBLoads)
{
    vntest::TempDir tmp;
    const std::string path = tmp.file("large.3ds");
    ASSERT_TRUE(vnmodelgen::writeLargeFileModel(path, 257ll << 20));
    // Confirms that the generated file really is past the mark; with a smaller one the rest would
    // prove nothing. 257 MB is asked for, one more than the limit checked here.
    ASSERT_GT(QFileInfo(QString::fromStdString(path)).size(), 256ll << 20);
    VornaModel model(QString::fromStdString(tmp.path()), QStringLiteral("large.3ds"), 1, 1);
    DebugCapture capture;
    model.loadModel();
    EXPECT_TRUE(capture.linesWith(QStringLiteral("could not be loaded")).isEmpty()) << capture.lines().join('\n').toStdString();
    EXPECT_EQ(model.frames(), 4u);
    EXPECT_EQ(model.meshCount(), 4u);
    EXPECT_NE(model.pointArray(), nullptr);
}

} // namespace
