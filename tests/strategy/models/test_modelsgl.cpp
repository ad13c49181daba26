// Models under a real GL context (private Xvfb, Mesa): material and light
// change detection, the model texture cache, and drawing loaded models into
// an offscreen buffer.
#include "vnframe.h"
#include "vnlight.h"
#include "vnmaterial.h"
#include "vnmesh.h"
#include "vnmeshlod.h"
#include "vnmodelgen.h"
#include "vnstandarddirs.h"
#include "vornaconfig.h"
#include "vornamodel.h"
#include "vornamodeltextures.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A data tree with the texture directory's marker, one texture and the
// generated models; the configuration store of the process.
class DataSandbox : public testing::Environment
{
public:
    // Runs once before the first test. The order matters: files first, then the environment
    // variables that point at them, then the standard directories, and last the configuration and
    // the global objects, which build on the others.
    void SetUp() override
    {
        dir = std::make_unique<vntest::TempDir>();
        const QString data = QString::fromStdString(dir->file("data"));
        // The data root is what XDG_DATA_DIRS names, so the part from "/vorna" on has to match the
        // path the texture cache searches for.
        const QString textures = data + QStringLiteral("/vorna/themes/textures/");
        QDir().mkpath(textures);
        QImage marker(8, 8, QImage::Format_RGB32);
        marker.fill(Qt::gray);
        marker.save(textures + QStringLiteral("concrt1.jpg"), "JPG");
        QImage armour(32, 32, QImage::Format_RGB32);
        armour.fill(QColor(0, 200, 0));
        armour.save(textures + QStringLiteral("tank_armour.png"), "PNG");
        armour.save(textures + QStringLiteral("factory_wall.png"), "PNG");
        ASSERT_TRUE(vnmodelgen::writeUnitModels(dir->file("models")));
        // Points away from the user's own data directory, so files installed there cannot be found
        // in place of the generated ones.
        qputenv("XDG_DATA_HOME", dir->file("data-home").c_str());
        qputenv("XDG_DATA_DIRS", data.toLocal8Bit());
        // Has to follow the two variables, so that directories are worked out from the sandbox and
        // not from the earlier environment.
        VnStandardDirs::resetGlobal();
        config = std::make_unique<VnGlobalConfigObject>();
        VnGlobal::mVnGlobal->initGlobalObjects();
    }
    void TearDown() override
    {
        // The global objects go first and the configuration after them, the reverse of the set-up.
        VnGlobal::mVnGlobal->destroyGlobalObjects();
        config.reset();
    }

    static QString models() { return QString::fromStdString(dir->file("models")); }

    // Static so that tests can reach the models without the environment object. It is filled in
    // SetUp(), so models() must not be called from static initialisers.
    static std::unique_ptr<vntest::TempDir> dir;
    std::unique_ptr<VnGlobalConfigObject> config;
};

std::unique_ptr<vntest::TempDir> DataSandbox::dir;
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object and deletes it, so nothing here may do so.
testing::Environment* const sandbox = testing::AddGlobalTestEnvironment(new DataSandbox);

// Gives each test a fresh context with GL's default state. The configuration, the current
// material, the light numbers and the texture cache belong to the process and outlive the context,
// so tests have to put them into a known state or undo what they did.
class GLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        // Set anew each time, because tests change these options and the configuration is shared
        // by the whole process.
        vnConfig()->setUseLight(true);
        vnConfig()->setUseMaterials(false);
        vnConfig()->setModelTexturesMipmaps(true);
    }
    void TearDown() override
    {
        // The current material is kept in a static pointer, often to a local of the test that has
        // just ended. It is dropped while the context is still current, so neither a dangling
        // pointer nor a stale cache reaches the next test.
        VnMaterial::activate(nullptr);
        context.doneCurrent();
    }

    // Asks GL itself and not the material class, so a test can tell whether a call really went
    // out.
    static GLint boundTexture()
    {
        GLint t = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &t);
        return t;
    }
    static std::vector<float> material(GLenum pname)
    {
        std::vector<float> v(4);
        glGetMaterialfv(GL_FRONT, pname, v.data());
        return v;
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
};

TEST_F(GLTest, MaterialActivationIsCached)
{
    VnMaterial m;
    m.setTextureObject(0);
    VnMaterial::activate(&m);
    EXPECT_EQ(VnMaterial::currentMaterial(), &m);
    // A sentinel set behind the cache's back survives a repeated request.
    glBindTexture(GL_TEXTURE_2D, 77);
    VnMaterial::activate(&m);
    // Still 77, so the repeated request sent nothing to GL. Had the texture been bound again, 0
    // would be here. The same trick below shows that repeated requests for no material are skipped
    // too.
    EXPECT_EQ(boundTexture(), 77);
    VnMaterial::activate(nullptr);
    EXPECT_EQ(boundTexture(), 0);
    EXPECT_EQ(VnMaterial::currentMaterial(), nullptr);
    glBindTexture(GL_TEXTURE_2D, 77);
    VnMaterial::activate(nullptr);
    EXPECT_EQ(boundTexture(), 77);
}

TEST_F(GLTest, MaterialColoursOnlyWithLightAndMaterials)
{
    VnMaterial m;
    const float red[4] = { 1, 0, 0, 1 };
    m.setDiffuse(red);
    const std::vector<float> glDefault = material(GL_DIFFUSE);
    struct Case {
        // Colours are sent only if light and materials are both on; either option alone is not
        // enough.
        bool light, materials, sent;
    } cases[] = { { true, false, false }, { false, true, false }, { true, true, true } };
    for (const Case& c : cases) {
        vnConfig()->setUseLight(c.light);
        vnConfig()->setUseMaterials(c.materials);
        // Puts GL back to its default first, so red left over from an earlier row cannot pass for
        // a colour sent in this one.
        glMaterialfv(GL_FRONT, GL_DIFFUSE, glDefault.data());
        VnMaterial::activate(&m);
        EXPECT_EQ(material(GL_DIFFUSE)[0] == 1.0f && material(GL_DIFFUSE)[1] == 0.0f, c.sent)
            << c.light << c.materials;
        // Also makes the next round work: without it the material would still be current, and
        // activating it again would be skipped.
        VnMaterial::activate(nullptr);
        // The default material equals GL's own.
        if (c.sent) {
            EXPECT_EQ(material(GL_DIFFUSE), glDefault);
        }
    }
}

TEST_F(GLTest, DefaultAlphaReachesGLAtOnceOnlyWithoutCurrentMaterial)
{
    vnConfig()->setUseMaterials(true);
    VnMaterial m;
    VnMaterial::activate(&m);
    // While a material is current the new alpha is only remembered, and GL keeps the material's
    // own 1.0. It arrives when the material is dropped, as 0.5. With no material current, the
    // change to 0.25 goes out at once.
    VnMaterial::setDefaultAlpha(0.5f);
    EXPECT_EQ(material(GL_DIFFUSE)[3], 1.0f);
    VnMaterial::activate(nullptr);
    EXPECT_EQ(material(GL_DIFFUSE)[3], 0.5f);
    VnMaterial::setDefaultAlpha(0.25f);
    EXPECT_EQ(material(GL_AMBIENT)[3], 0.25f);
    // The default alpha is static and would otherwise carry over into later tests.
    VnMaterial::setDefaultAlpha(1.0f);
}

TEST_F(GLTest, LightPoolRunsOutAndHandsBackNumbers)
{
    // Numbers are handed out for the whole process, so the pool is reset to make them start at 0
    // here.
    VnLightManager::reset();
    GLint max = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &max);
    ASSERT_GE(max, 8);
    std::vector<std::unique_ptr<VnLight>> lights;
    for (int i = 0; i < max; i++) {
        lights.push_back(std::make_unique<VnLight>());
        EXPECT_EQ(lights.back()->id(), i);
    }
    {
        VnLight extra;
        EXPECT_EQ(extra.id(), -1);
        // A light without a number must keep quiet. If it used -1 to form a light name, GL would
        // record an error, which the check below would find.
        extra.setEnabled(true);
        extra.setAmbient(VnVector4(1, 1, 1, 1));
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    lights[3]->setEnabled(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
    // Destroying a light switches it off in GL and returns its number. The next light gets 3, the
    // only free one.
    lights[3].reset();
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    VnLight next;
    EXPECT_EQ(next.id(), 3);
}

TEST_F(GLTest, LightSendsOnlyRealChanges)
{
    VnLightManager::reset();
    VnLight light;
    ASSERT_EQ(light.id(), 0);
    auto lightValue = [](GLenum pname) {
        std::vector<float> v(4);
        glGetLightfv(GL_LIGHT0, pname, v.data());
        return v;
    };
    light.setAmbient(VnVector4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(lightValue(GL_AMBIENT), (std::vector<float>{ 0.5f, 0.5f, 0.5f, 1.0f }));
    // Less than 0.001 in every component: nothing is stored or sent.
    const float sentinel[4] = { 0.1f, 0.1f, 0.1f, 0.1f };
    // Overwrites GL behind the object's back. If the setter sent anything, the 0.1 would be gone
    // afterwards.
    glLightfv(GL_LIGHT0, GL_AMBIENT, sentinel);
    light.setAmbient(VnVector4(0.5005f, 0.5005f, 0.5005f, 1.0005f));
    EXPECT_EQ(lightValue(GL_AMBIENT)[0], 0.1f);
    // The stored value stays 0.5 as well, so the next change is measured against what was last
    // sent. Small steps of 0.0005 therefore add up until they pass the limit instead of getting
    // lost one by one.
    EXPECT_EQ(light.ambient().x(), 0.5f);
    light.setDiffuse(VnVector4(0, 0, 0.002f, 0));
    EXPECT_EQ(lightValue(GL_DIFFUSE)[2], 0.002f);
    // Zero attenuation equals the stored zeros: GL keeps its constant of 1.
    light.setAttenuation(VnVector3(0, 0, 0));
    GLfloat constant = 0;
    glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, &constant);
    EXPECT_EQ(constant, 1.0f);
    light.setAttenuation(VnVector3(2, 0, 0));
    glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, &constant);
    EXPECT_EQ(constant, 2.0f);
    light.setPosition(VnVector4(0, 0, 1, 0));
    glLightfv(GL_LIGHT0, GL_POSITION, sentinel);
    // Sends the stored position again although it has not changed. GL transforms a light's
    // position by the modelview matrix at the moment of the call, so it must be repeated when the
    // view changes. Here that matrix is the identity, and z comes back as 1.
    light.refreshPosition();
    EXPECT_EQ(lightValue(GL_POSITION)[2], 1.0f);
}

TEST_F(GLTest, TextureCacheSharesOneNamePerFile)
{
    VornaModelTextures* cache = VornaModelTextures::modelTextures();
    EXPECT_TRUE(cache->texturePath().endsWith(QStringLiteral("/vorna/themes/textures/")));
    VornaModel a(QStringLiteral("d"), QStringLiteral("a.3ds"), 1, 1);
    VornaModel b(QStringLiteral("d"), QStringLiteral("b.3ds"), 1, 1);
    EXPECT_EQ(cache->texture(QStringLiteral("tank_armour.png")), 0u);
    const GLuint t = cache->insert(&a, QStringLiteral("tank_armour.png"));
    ASSERT_NE(t, 0u);
    EXPECT_TRUE(glIsTexture(t));
    // The second model gets the same GL name, as the cache goes by file name. Each insert adds an
    // entry, even for a model already listed, so there are three entries for two models.
    EXPECT_EQ(cache->insert(&b, QStringLiteral("tank_armour.png")), t);
    EXPECT_EQ(cache->insert(&a, QStringLiteral("tank_armour.png")), t);
    EXPECT_EQ(cache->models(t).count(), 3);
    // Removes both entries of this model at once. The texture lives on while another model is
    // listed and is deleted with the last one.
    cache->removeModel(&a);
    EXPECT_TRUE(glIsTexture(t));
    EXPECT_EQ(cache->models(t), QList<VornaModel*>{ &b });
    cache->removeModel(&b);
    EXPECT_FALSE(glIsTexture(t));
    EXPECT_TRUE(cache->files().isEmpty());
    DebugCapture capture;
    EXPECT_EQ(cache->insert(nullptr, QStringLiteral("x.png")), 0u);
    EXPECT_EQ(capture.linesWith("NULL model").count(), 1);
}

TEST_F(GLTest, MissingTextureFileGivesARedTextureOnce)
{
    VornaModelTextures* cache = VornaModelTextures::modelTextures();
    VornaModel a(QStringLiteral("d"), QStringLiteral("a.3ds"), 1, 1);
    VornaModel b(QStringLiteral("d"), QStringLiteral("b.3ds"), 1, 1);
    DebugCapture capture;
    const GLuint t = cache->insert(&a, QStringLiteral("nowhere.png"));
    // The red replacement is cached like a real texture, so the second request finds it and does
    // not try the file again. That is why the message appears once.
    cache->insert(&b, QStringLiteral("nowhere.png"));
    EXPECT_EQ(capture.linesWith("Could not load nowhere.png from ").count(), 1);
    // Room for 64 by 64 pixels of four bytes. glGetTexImage() writes the whole level without
    // knowing the buffer's size, so a larger replacement image would need a larger buffer.
    std::vector<unsigned char> pixels(64 * 64 * 4);
    glBindTexture(GL_TEXTURE_2D, t);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    // The cache outlives the test, so the models are taken out while they still exist and the
    // context is current. Other tests expect to find it empty.
    cache->removeModel(&a);
    cache->removeModel(&b);
}

TEST_F(GLTest, ReloadKeepsNamesAndFollowsTheMipmapOption)
{
    VornaModelTextures* cache = VornaModelTextures::modelTextures();
    VornaModel a(QStringLiteral("d"), QStringLiteral("a.3ds"), 1, 1);
    const GLuint t = cache->insert(&a, QStringLiteral("tank_armour.png"));
    auto minFilter = [t] {
        GLint f = 0;
        glBindTexture(GL_TEXTURE_2D, t);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &f);
        return f;
    };
    EXPECT_EQ(minFilter(), vnConfig()->mipmapMinificationFilter());
    vnConfig()->setModelTexturesMipmaps(false);
    cache->reloadTextures();
    // The texture is loaded again under its old name, so materials that hold the number stay
    // valid. Only the filter follows the option.
    EXPECT_EQ(cache->texture(QStringLiteral("tank_armour.png")), t);
    EXPECT_EQ(minFilter(), vnConfig()->minificationFilter());
    cache->removeModel(&a);
}

// Draws into a small framebuffer of our own, looking down the z axis.
class DrawTest : public GLTest
{
protected:
    void SetUp() override
    {
        // Must come first, as the framebuffer needs a current context.
        GLTest::SetUp();
        fbo = std::make_unique<QOpenGLFramebufferObject>(64, 64, QOpenGLFramebufferObject::Depth);
        ASSERT_TRUE(fbo->bind());
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Three units across 64 pixels make about 21 pixels per unit, which is the scale behind
        // the pixel counts in the tests.
        glOrtho(-1.5, 1.5, -1.5, 1.5, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        // With textures and light off, a pixel has exactly the current colour, so colours can be
        // compared without tolerance and anything drawn in white stands out from black.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glColor3ub(255, 255, 255);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    void TearDown() override
    {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        // The framebuffer is released and deleted before the base class lets go of the context it
        // belongs to.
        fbo->release();
        fbo.reset();
        GLTest::TearDown();
    }
    void clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Counts the pixels that are not black. The mask leaves out alpha, which clear() sets to 1
    // everywhere.
    int litPixels()
    {
        const QImage image = fbo->toImage();
        int lit = 0;
        for (int y = 0; y < image.height(); y++) {
            for (int x = 0; x < image.width(); x++)
                lit += (image.pixel(x, y) & 0xffffff) != 0;
        }
        return lit;
    }
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

TEST_F(DrawTest, EveryFrameAndLevelOfALoadedModelDraws)
{
    VornaModel model(DataSandbox::models(), QStringLiteral("tank.3ds"), 2.0f, 1.2f);
    model.loadModel();
    ASSERT_EQ(model.frames(), 4u);
    for (unsigned int i = 0; i < model.meshCount(); i++) {
        // With a context each level of each mesh gets its point cache, unlike in a load without
        // GL.
        for (unsigned int l = 0; l < VornaModel::lodCount(); l++)
            EXPECT_NE(model.mesh(i)->levelOfDetail(l)->pointCache(), nullptr) << i << "/" << l;
    }
    const GLuint armour = VornaModelTextures::modelTextures()->texture(QStringLiteral("tank_armour.png"));
    EXPECT_NE(armour, 0u);
    EXPECT_EQ(model.material(0)->textureObject(), armour);
    EXPECT_EQ(model.material(1)->textureObject(), 0u);

    const QColor team(0, 0, 255);
    // The meshes index into the model's merged point array, so the array pointers have to be set
    // before anything is drawn.
    model.setArrayPointers();
    for (unsigned int f = 0; f < model.frames(); f++) {
        for (unsigned int l = 0; l < VornaModel::lodCount(); l++) {
            clear();
            // A global counter that drawing adds to, so it is set back before each draw to show
            // that this one contributed.
            renderedFaces = 0;
            model.frame(f)->renderFrame(&team, l);
            EXPECT_GT(renderedFaces, 0u) << "frame " << f << " level " << l;
            EXPECT_GT(litPixels(), 50) << "frame " << f << " level " << l;
        }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(DrawTest, TeamColourMeshTakesThePlayersColour)
{
    VornaModel model(DataSandbox::models(), QStringLiteral("tank.3ds"), 2.0f, 1.2f);
    model.loadModel();
    VnFrame* frame = model.frame(0);
    // Hides every slot except the team colour ones, so the pixel in the middle can only come from
    // such a mesh.
    for (unsigned int i = 0; i < frame->meshCount(); i++)
        frame->setHidden(i, !frame->mesh(i)->isTeamColor());
    model.setArrayPointers();
    for (const QColor& colour : { QColor(255, 0, 0), QColor(0, 0, 255) }) {
        clear();
        frame->renderFrame(&colour, 0);
        EXPECT_EQ(QColor(fbo->toImage().pixel(32, 32)), colour);
    }
    // The colour was pushed and popped: the current colour is white again.
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(current[0], 1.0f);
    EXPECT_EQ(current[2], 1.0f);
}

TEST_F(DrawTest, SelectionNamesHitsBySlot)
{
    VornaModel model(DataSandbox::models(), QStringLiteral("factory.3ds"), 3.0f, 3.0f);
    model.loadModel();
    VnFrame* frame = model.frame(0);
    ASSERT_EQ(frame->meshCount(), 4u);
    // With slot 0 hidden the expected names are 1, 2 and 3. Numbering only the visible meshes
    // would give 0, 1 and 2 and be noticed.
    frame->setHidden(0, true);
    model.setArrayPointers();
    std::vector<GLuint> buffer(256);
    // GL wants the buffer before it enters selection mode.
    glSelectBuffer((GLsizei)buffer.size(), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    // The name stack needs one entry, because replacing the top name of an empty stack is an error
    // in GL.
    glPushName(0);
    frame->renderFrame(nullptr, 0, GL_SELECT);
    const GLint hits = glRenderMode(GL_RENDER);
    ASSERT_EQ(hits, 3);
    std::vector<GLuint> names;
    GLuint* p = buffer.data();
    for (int i = 0; i < hits; i++) {
        // A hit record holds the number of names, the smallest and largest depth, and then the
        // names. With one name it is four values long and the name is at p[3]. The last name is
        // the top of the stack, which is the slot.
        const GLuint count = p[0];
        names.push_back(p[3 + count - 1]);
        p += 3 + count;
    }
    EXPECT_EQ(names, (std::vector<GLuint>{ 1, 2, 3 }));
}

TEST_F(DrawTest, TwoModelsShareTheirTextureUntilTheLastGoes)
{
    auto a = std::make_unique<VornaModel>(DataSandbox::models(), QStringLiteral("factory.3ds"), 3.0f, 3.0f);
    auto b = std::make_unique<VornaModel>(DataSandbox::models(), QStringLiteral("factory.3ds"), 3.0f, 3.0f);
    a->loadModel();
    b->loadModel();
    const GLuint wall = a->material(0)->textureObject();
    ASSERT_NE(wall, 0u);
    EXPECT_EQ(b->material(0)->textureObject(), wall);
    // Destroying a model takes it out of the texture cache. The texture stays as long as the other
    // model uses it.
    a.reset();
    EXPECT_TRUE(glIsTexture(wall));
    b.reset();
    EXPECT_FALSE(glIsTexture(wall));
}

TEST_F(DrawTest, StripChainsAndLevelChoiceDraw)
{
    // Three faces of one strip over five points, moved into an array of our own.
    auto mesh = std::make_unique<VnMesh>(3, QStringLiteral("strip"));
    mesh->allocatePoints(5);
    const float xy[5][2] = { { -1, -1 }, { -1, 1 }, { 0, -1 }, { 0, 1 }, { 1, -1 } };
    for (unsigned int i = 0; i < 5; i++)
        mesh->setVertex(i, VnVector3(xy[i][0], xy[i][1], 0));
    // The faces are (0,1,2), (1,2,3) and (2,3,4), each sharing an edge with the one before, so
    // they can be joined into one strip. Each covers one square unit, about 455 pixels, so the
    // three light roughly 1365, well above the 500 asked for.
    for (int i = 0; i < 3; i++) {
        VnFace f;
        f.pointIndex[0] = i;
        f.pointIndex[1] = i + 1;
        f.pointIndex[2] = i + 2;
        mesh->setFace(i, f);
    }
    mesh->calculateNormals();
    mesh->generateLOD();
    std::vector<float> points(5 * VnMesh::pointSize());
    // Moves the points into the test's own array, starting at index 0. The GL pointers below refer
    // to that array, so it has to stay alive while the mesh is drawn.
    mesh->movePoints(points.data(), 0);
    // The stride is in bytes, hence the sizeof, while the offset of the texels counts floats.
    glVertexPointer(3, GL_FLOAT, VnMesh::pointSize() * sizeof(float), points.data());
    glTexCoordPointer(2, GL_FLOAT, VnMesh::pointSize() * sizeof(float), points.data() + VnMesh::texelPos());

    mesh->connectNodes();
    mesh->createPointCache();
    ASSERT_EQ(mesh->levelOfDetail(0)->type(), GL_TRIANGLE_STRIP);
    clear();
    mesh->renderMesh(nullptr, 0);
    const int strip = litPixels();
    EXPECT_GT(strip, 500);

    mesh->addNodes();
    // The cache is built from the nodes, so it has to be made again after they change.
    mesh->createPointCache();
    clear();
    renderedFaces = 0;
    // Level 9 does not exist and is taken as the coarsest one, 4. The same pixels are lit as with
    // the strip, so the way the faces are joined does not alter the picture.
    mesh->renderMesh(nullptr, 9);
    EXPECT_EQ(renderedFaces, mesh->facesCount(4));
    EXPECT_EQ(litPixels(), strip);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(DrawTest, DisplayListsCompileOnceUnlessReloaded)
{
    VornaModel model(DataSandbox::models(), QStringLiteral("factory.3ds"), 3.0f, 3.0f);
    model.loadModel();
    VnMesh* mesh = model.mesh(0);
    // Has to come before the lists are compiled, because GL reads client arrays at compile time
    // and stores the values in the list.
    model.setArrayPointers();
    mesh->loadDisplayLists(nullptr);
    const GLuint list = mesh->displayList(2);
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));
    DebugCapture capture;
    // Without the reload flag an existing list is kept and a message logged. With it the list is
    // compiled again under the same name, so stored list numbers remain valid.
    mesh->loadDisplayList(mesh->levelOfDetail(2), nullptr);
    EXPECT_EQ(capture.linesWith("mesh was already loaded!").count(), 1);
    mesh->loadDisplayList(mesh->levelOfDetail(2), nullptr, true);
    EXPECT_EQ(mesh->displayList(2), list);
    clear();
    glCallList(list);
    EXPECT_GT(litPixels(), 10);
}

} // namespace

