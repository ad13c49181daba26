// The game view: the rules of a frame, the view's lights and script pointer
// over many views, and a drawn frame of a small map with sample units.
#include "glfixture.h"
#include "../map/mapfixture.h"

#include "player.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "unit.h"
#include "vngamecamera.h"
#include "vngroundrenderer.h"
#include "vnlight.h"
#include "vnmatrix.h"
#include "vnstandarddirs.h"
#include "vntexmap.h"
#include "vorna.h"
#include "vornabigdisplaybase.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornaconfig.h"
#include "vornamap.h"
#include "vornaparticlesystemproperties.h"
#include "vornaglchat.h"
#include "vornaglfont.h"
#include "vornaprofiling.h"
#include "vnparticlelist.h"
#include "vornaparticle.h"
#include "vornaparticlesystem.h"

#include "harness/debugcapture.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

// These two functions fill the map's GameHooks, so the map can be used without asking a running
// game: the advance count stays 0 and the mode is the game, not the editor.
unsigned int noAdvanceCalls() { return 0; }
bool inGameMode() { return true; }

TEST(VornaBigDisplayBaseRules, LevelOfDetail)
{
    // The default level is a floor under the level taken from the distance. The bounds belong to
    // the nearer level: 7 gives 0 and 7.01 gives 1, 30 gives 3 and 30.01 gives 4. At distance 25
    // the distance asks for 3 and beats a default of 2, while at distance 1 the default wins, even
    // a default of 9. With LOD switched off the result is 0 whatever the default is.
    const struct {
        float distance;
        bool useLOD;
        unsigned int defaultLOD;
        unsigned int level;
    } cases[] = {
        {7.0f, true, 0, 0},   {7.01f, true, 0, 1}, {30.0f, true, 0, 3},  {30.01f, true, 0, 4},
        {1.0f, true, 2, 2},   {25.0f, true, 2, 3}, {500.0f, false, 2, 0}, {1.0f, false, 3, 0},
        {1.0f, true, 4, 4},   {1.0f, true, 9, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VornaBigDisplayBase::lodLevel(c.distance, c.useLOD, c.defaultLOD), c.level)
            << c.distance << " " << c.useLOD << " " << c.defaultLOD;
}

TEST(VornaBigDisplayBaseRules, HealthTint)
{
    // A living unit gets 0.7 + 0.3 * health / maximum: 500 of 1000 gives 0.85 and 1 of 1000 gives
    // 0.7003. Health 0 drops below that range to 0.4, so a wreck is clearly darker than a badly
    // damaged unit. A maximum of 0 gives full brightness instead of a division by zero.
    const struct {
        unsigned long health, maximum;
        float grey;
    } cases[] = {{1000, 1000, 1.0f}, {500, 1000, 0.85f}, {1, 1000, 0.7003f}, {0, 1000, 0.4f}, {50, 0, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(VornaBigDisplayBase::healthTint(c.health, c.maximum), c.grey, 1e-5) << c.health;
}

TEST(VornaBigDisplayBaseRules, FrameSkipWhileMessagesWait)
{
    // Skipping needs at least 10 waiting messages and a count above 0. A skipped frame lowers the
    // count, 3 to 2, but not below 1, so 1 stays 1 and is still skipped. A frame that is drawn
    // leaves the count as it was.
    const struct {
        unsigned int messages, count;
        bool skipped;
        unsigned int countAfter;
    } cases[] = {{9, 5, false, 5}, {10, 0, false, 0}, {10, 3, true, 2}, {10, 1, true, 1}, {0, 7, false, 7}};
    for (const auto& c : cases) {
        unsigned int count = c.count;
        EXPECT_EQ(VornaBigDisplayBase::skipFrame(c.messages, &count), c.skipped) << c.messages << " " << c.count;
        EXPECT_EQ(count, c.countAfter);
    }
}

TEST(VornaBigDisplayBaseRules, PlacementPreviewTranslation)
{
    // The point is rounded down to a cell and half the size is added. For x = -10 the cell is -1,
    // and half of 96 pixels is one cell, so x is 0; cutting towards zero would have given 1. For x
    // = 100 the cell is 2, and half a cell more gives 2.5. World y runs negative to the south, and
    // z lifts the preview by 0.1 off the ground.
    const VnVector3 t = VornaBigDisplayBase::placementPreviewTranslation(QPoint(-10, 5), 96, 48);
    EXPECT_FLOAT_EQ(t.x(), 0.0f);
    EXPECT_FLOAT_EQ(t.y(), -0.5f);
    EXPECT_FLOAT_EQ(t.z(), 0.1f);
    const VnVector3 u = VornaBigDisplayBase::placementPreviewTranslation(QPoint(100, 50), 48, 48);
    EXPECT_FLOAT_EQ(u.x(), 2.5f);
    EXPECT_FLOAT_EQ(u.y(), -1.5f);
}

// A display input that takes no orders: the view only needs one to draw.
class QuietInput : public VornaBigDisplayInputBase
{
public:
    explicit QuietInput(VornaBigDisplayBase* view) : VornaBigDisplayInputBase(view) {}
    void actionClicked(const VnMouseEvent&) override {}
    void action(const VnSpecificAction&) override {}
    bool selectAll(const UnitProperties*, bool) override { return false; }
    void updatePlacementPreviewData() override {}
    void updateCursor() override {}
    CanSelectResult canSelect(Unit*) override { return NotSelectable; }
};

// Keeps a copy of each drawn frame, read before the buffers are swapped.
class RecordingView : public VornaBigDisplayBase
{
public:
    RecordingView() : VornaBigDisplayBase(nullptr) {}
    QImage frame;
    int drawn = 0;

protected:
    // Reads the back buffer right after the base class has drawn, because its content is undefined
    // once the buffers are swapped. glFinish makes sure the drawing is done before the pixels are
    // read.
    void paintGL() override
    {
        const unsigned int before = renderedCells();
        VornaBigDisplayBase::paintGL();
        glFinish();
        const int w = viewport()[2];
        const int h = viewport()[3];
        // An empty viewport leaves frame and drawn untouched, so drawn counts just the frames that
        // were really recorded.
        if (w <= 0 || h <= 0)
            return;
        QImage image(w, h, QImage::Format_RGBA8888);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        // glReadPixels delivers the bottom row first while QImage starts at the top, so the
        // picture is flipped vertically.
        frame = image.mirrored();
        drawn++;
        Q_UNUSED(before);
    }
};

class DisplayTest : public RegistryTest
{
protected:
    // The configuration and the profiling object are registered before initGlobalObjects. As
    // function statics they are built on the first call and live until the program ends, so a view
    // in a later test still finds them.
    static void SetUpTestSuite()
    {
        static VnGlobalConfigObject config;
        static VnGlobalObject<VornaProfiling> profiling(GlobalProfiling, false);
        VnGlobal::mVnGlobal->initGlobalObjects();
    }
};

TEST_F(DisplayTest, EveryViewGetsAMainLight)
{
    // Nine is one more than the eight lights that OpenGL guarantees as a minimum. As each view is
    // deleted before the next one is made, a light id that was not given back would show up within
    // the loop.
    for (int i = 0; i < 9; i++) {
        DebugCapture capture;
        auto* view = new VornaBigDisplayBase(nullptr);
        ASSERT_TRUE(view->isValid());
        EXPECT_EQ(view->lightCount(), 1) << "view " << i;
        EXPECT_TRUE(view->light(0)) << "view " << i;
        // The view is deleted while the capture still runs, so messages from its destructor are
        // checked as well.
        delete view;
        EXPECT_TRUE(capture.linesWith("Main light has id").isEmpty()) << capture.lines().join('\n').toStdString();
    }
}

// A view that draws a matrix block, the overlay's text, on its own.
class TextView : public VornaBigDisplayBase
{
public:
    TextView() : VornaBigDisplayBase(nullptr) {}

    // The lit pixels of a text drawn in this view's context.
    int litPixelsOfText()
    {
        makeCurrent();
        glViewport(0, 0, 200, 150);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel with the origin at the bottom left, so the text drawn at y = 140
        // stands near the top of the 150 pixel high area.
        gluOrtho2D(0, 200, 0, 150);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3ub(255, 255, 255);
        renderMatrix(5, 140, VnMatrix(), QStringLiteral("Title"));
        glFinish();
        QImage image(200, 150, QImage::Format_RGBA8888);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 200, 150, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        int lit = 0;
        // White text on black makes a red value above 0 enough to count a pixel as lit, partly
        // covered edge pixels included.
        for (int y = 0; y < image.height(); y++)
            for (int x = 0; x < image.width(); x++)
                lit += qRed(image.pixel(x, y)) > 0 ? 1 : 0;
        return lit;
    }
};

// Every view's font has its lists in its own context, numbered alike: a
// closing view frees its own, whichever context was current before.
TEST_F(DisplayTest, ClosingAViewKeepsTheOtherViewsFont)
{
    auto* closing = new TextView;
    closing->resize(200, 150);
    closing->show();
    TextView staying;
    staying.resize(200, 150);
    staying.show();
    ASSERT_TRUE(closing->isValid());
    ASSERT_TRUE(staying.isValid());
    const int lit = staying.litPixelsOfText();
    EXPECT_GT(lit, 50);
    // The view that stays open is made current on purpose before the other one is deleted. As both
    // fonts number their lists alike, freeing them without switching the context first would
    // delete this view's glyphs.
    staying.makeCurrent();
    delete closing;
    // Comparing with the count taken earlier, not just with 0, also notices the loss of a few
    // glyphs.
    EXPECT_EQ(staying.litPixelsOfText(), lit);
}

TEST_F(DisplayTest, GroundRendererChoiceAndGLErrors)
{
    VornaBigDisplayBase view(nullptr);
    view.makeCurrent();
    // glGetError returns one recorded error per call, so the loop runs until errors left from
    // creating the view are gone. Otherwise the next check could report one of those.
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_FALSE(VornaBigDisplayBase::checkGLError());
    {
        DebugCapture capture;
        // An invalid capability records GL_INVALID_ENUM, which must come out as two lines: the
        // name of the error and its description. The description comes from a library, so just its
        // start is compared.
        glEnable(0xFFFF);
        EXPECT_TRUE(VornaBigDisplayBase::checkGLError());
        const QStringList lines = capture.lines();
        ASSERT_EQ(lines.count(), 2);
        EXPECT_EQ(lines[0], QStringLiteral("test_vornabigdisplaybase: ERROR: GL_INVALID_ENUM"));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("test_vornabigdisplaybase: ERROR: Error string: ")));
    }
    ASSERT_TRUE(view.groundRenderer());
    view.changeGroundRenderer(1);
    VnGroundRenderer* fast = view.groundRenderer();
    EXPECT_EQ(fast->type(), 1);
    // Choosing the type already in use keeps the same object, which the pointer comparison proves.
    view.changeGroundRenderer(1);
    EXPECT_EQ(view.groundRenderer(), fast);
    DebugCapture capture;
    // An unknown type falls back to renderer 0 and logs one line. The search text must match that
    // line letter for letter.
    view.changeGroundRenderer(7);
    EXPECT_EQ(view.groundRenderer()->type(), 0);
    EXPECT_EQ(capture.linesWith("unknwon renderer: 7").count(), 1);
}

TEST_F(DisplayTest, DrawsAMapWithUnits)
{
    // The species and models of the sample data, the ground theme of the test.
    setenv("XDG_DATA_DIRS", qgetenv("VN_DATA_DIR").constData(), 1);
    // Follows the change of XDG_DATA_DIRS, so that the directories are worked out from the new
    // value and not from the one the fixture had set.
    VnStandardDirs::resetGlobal();

    auto* view = new RecordingView;
    view->resize(320, 240);
    view->show();
    ASSERT_TRUE(view->isValid());
    view->makeCurrent();
    VornaGroundTheme* groundTheme = loadRgbGroundTheme(mThemes, mData);
    ASSERT_NE(groundTheme, nullptr);

    VornaMap::GameHooks hooks;
    hooks.gameMode = inGameMode;
    hooks.advanceCallsCount = noAdvanceCalls;
    Vorna* game = new Vorna;
    Vorna::mVorna = game;
    game->createCanvas();
    VornaCanvas* canvas = game->canvasNonConst();
    VornaMap map;
    map.setGameHooks(hooks);
    ASSERT_TRUE(map.createNewMap(16, 16, groundTheme));
    // Texture weights belong to the corners of cells, so 16 cells need 17 values a side and the
    // loops include 16. The diagonals where x + y is a multiple of 5 get full weight, which keeps
    // the ground from being one flat colour.
    for (int y = 0; y <= 16; y++)
        for (int x = 0; x <= 16; x++)
            map.texMap()->setTexValue(1, x, y, (x + y) % 5 == 0 ? 255 : 0);
    canvas->setMap(&map);
    auto* theme = new SpeciesTheme(SpeciesTheme::speciesDirectory(QStringLiteral("Human")), QColor(0, 0, 255));
    theme->loadActions();
    theme->loadObjects();
    theme->loadParticleSystems();
    theme->readUnitConfigs(true);
    ASSERT_TRUE(theme->loadUnit(2));
    auto* player = new Player();
    player->setSpeciesTheme(theme);
    player->initMap(&map);
    // A player's map starts out fogged. Without lifting the fog the frames would show neither
    // ground nor units.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            player->unfog(x, y);
    player->setId(1025);
    game->systemAddPlayer(player);
    // A game runs only with players; the status is a clean-policy property
    // that changes when its message comes back.
    game->setGameStatus(KGame::Run);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game->gameStatus() == KGame::Run; }));

    view->setDisplayInput(new QuietInput(view));
    view->setLocalPlayer(player);
    view->setCanvas(canvas);
    view->setUpdateInterval(0);
    // World y is negative towards the south, so a 16 cell map spans y from -16 to 0, and (8, -8)
    // is its middle.
    VnGameCamera camera(0, 16, -16, 0);
    camera.setLookAt(VnVector3(8, -8, 0));
    view->setCamera(camera);
    view->slotUpdateGL();
    ASSERT_GT(view->drawn, 0);
    const QImage ground = view->frame;
    EXPECT_GT(view->renderedCells(), 20u);

    for (int i = 0; i < 4; i++) {
        // The units stand at x = 304, 344, 384 and 424 and at y = 344 on the canvas, close to the
        // look-at point at (384, 384). All four are therefore in view, as the count of rendered
        // items below expects.
        auto* unit = static_cast<Unit*>(
            canvas->createNewItem(202, player, ItemType(2), VnVector3(8 * 48 + i * 40 - 80, 8 * 48 - 40, 0)));
        ASSERT_TRUE(unit);
        if (i == 0)
            unit->select();
    }
    view->slotUpdateGL();
    const QImage withUnits = view->frame;
    EXPECT_EQ(view->renderedItems(), 4u);
    if (!qgetenv("VN_VIEW_FRAME_DIR").isEmpty())
        withUnits.save(QString::fromLocal8Bit(qgetenv("VN_VIEW_FRAME_DIR")) + "/frame.png");

    camera.setLookAt(VnVector3(4, -12, 0));
    view->setCamera(camera);
    view->slotUpdateGL();
    const QImage moved = view->frame;

    QSet<QRgb> colours;
    for (int y = 0; y < withUnits.height(); y += 3)
        for (int x = 0; x < withUnits.width(); x += 3)
            colours.insert(withUnits.pixel(x, y));
    EXPECT_GT(colours.count(), 3) << "not one colour";
    EXPECT_NE(withUnits, ground) << "the units show";
    EXPECT_NE(moved, withUnits) << "the camera moved";

    // The resources block: its box ends 5 pixels from the right and the top
    // edge and is as wide as its wider line.
    vnConfig()->setShowResources(false);
    // Two frames that differ in one setting are compared pixel by pixel. The rectangle round the
    // changed pixels is then the resources block itself, wherever the ground or units are.
    view->slotUpdateGL();
    const QImage bare = view->frame;
    vnConfig()->setShowResources(true);
    view->slotUpdateGL();
    const QImage text = view->frame;
    view->makeCurrent();
    VornaGLFont font(QStringLiteral("fixed"));
    const int textWidth = std::max(font.width(QStringLiteral("Minerals: 0")), font.width(QStringLiteral("Oil:      0")));
    QRect changed;
    for (int y = 0; y < text.height(); y++)
        for (int x = 0; x < text.width(); x++)
            if (text.pixel(x, y) != bare.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty());
    // With a text width of 77 in a view of 320 the block may not start left of 238. QRect::right()
    // is the last column inside the rectangle, not the one after it, which matters for the bounds
    // here.
    EXPECT_GE(changed.left(), text.width() - (textWidth + 5));
    EXPECT_LE(changed.right(), text.width() - 5 - 1 + 1);
    EXPECT_GE(changed.top(), 5);
    EXPECT_LE(changed.bottom(), 5 + 2 * font.height() + 1);
    EXPECT_GT(changed.width(), textWidth / 2);

    // The frame rate stands 5 pixels under the resources, at their x.
    vnConfig()->setDebugFPS(true);
    view->slotUpdateGL();
    const QImage withFps = view->frame;
    vnConfig()->setDebugFPS(false);
    QRect fpsRect;
    // Compared with the frame that already shows the resources, so the changed pixels are those of
    // the frame rate alone.
    for (int y = 0; y < text.height(); y++)
        for (int x = 0; x < text.width(); x++)
            if (withFps.pixel(x, y) != text.pixel(x, y))
                fpsRect |= QRect(x, y, 1, 1);
    ASSERT_FALSE(fpsRect.isEmpty());
    EXPECT_GE(fpsRect.top(), changed.bottom() + 5 - 1);
    EXPECT_NEAR(fpsRect.left(), changed.left(), 1);

    // The cursor coordinates: three lines aligned right, 5 pixels from the edge.
    vnConfig()->setShowResources(false);
    vnConfig()->setDebugMapCoordinates(true);
    view->slotUpdateGL();
    const QImage coordinates = view->frame;
    vnConfig()->setDebugMapCoordinates(false);
    vnConfig()->setShowResources(true);
    if (!qgetenv("VN_VIEW_FRAME_DIR").isEmpty())
        coordinates.save(QString::fromLocal8Bit(qgetenv("VN_VIEW_FRAME_DIR")) + "/coordinates.png");
    QRect coordinatesRect;
    // The resources were switched off for this frame, so it is compared with the bare one. The
    // text has to end between 8 and 5 pixels from the right edge, which leaves room for a glyph
    // that does not fill its cell.
    for (int y = 0; y < bare.height(); y++)
        for (int x = 0; x < bare.width(); x++)
            if (coordinates.pixel(x, y) != bare.pixel(x, y))
                coordinatesRect |= QRect(x, y, 1, 1);
    ASSERT_FALSE(coordinatesRect.isEmpty());
    EXPECT_LE(coordinatesRect.right(), bare.width() - 5);
    EXPECT_GE(coordinatesRect.right(), bare.width() - 8);
    EXPECT_GE(coordinatesRect.height(), 2 * font.height());

    // The debug blocks of the left column draw without GL errors.
    vnConfig()->setDebugMatrices(true);
    vnConfig()->setDebugRenderCounts(true);
    vnConfig()->setDebugItemWorks(true);
    {
        DebugCapture capture;
        view->slotUpdateGL();
        EXPECT_TRUE(capture.linesWith("OpenGL").isEmpty()) << capture.lines().join('\n').toStdString();
    }
    vnConfig()->setDebugMatrices(false);
    vnConfig()->setDebugRenderCounts(false);
    vnConfig()->setDebugItemWorks(false);

    // Particles: the live ones of the systems in view, farthest first.
    auto* near = new VornaParticleSystem(4, 0.0f, true, nullptr, nullptr);
    near->setPosition(VnVector3(8, -8, 0));
    auto* away = new VornaParticleSystem(2, 0.0f, false, nullptr, nullptr);
    away->setPosition(VnVector3(300, -300, 0));
    const float lives[4] = {1.0f, 0.0f, 2.0f, 0.5f};
    for (int i = 0; i < 4; i++) {
        VornaParticle* particle = &near->particles()[i];
        particle->life = lives[i];
        particle->pos = VnVector3(6.0f + float(i), -8.0f - float(i), 0.5f);
        particle->size = 0.3f;
        particle->color = VnVector4(1, 1, 1, 1);
        particle->system = near;
    }
    for (int i = 0; i < 2; i++) {
        away->particles()[i].life = 1.0f;
        away->particles()[i].system = away;
    }
    canvas->addParticleSystem(near);
    canvas->addParticleSystem(away);
    // Marks the particle list as out of date, so that the next frame collects the particles from
    // the systems just added.
    view->setParticlesDirty(true);
    view->slotUpdateGL();
    ASSERT_EQ(view->particleList().count(), 3) << "life 0 and the system out of view are left out";
    EXPECT_EQ(view->renderedParticles(), 3u);
    // Blended particles have to be drawn from the far end to the near one, so the distance may
    // stay equal but not grow along the list.
    for (int i = 1; i < view->particleList().count(); i++)
        EXPECT_GE(view->particleList().at(i - 1)->distance, view->particleList().at(i)->distance);
    EXPECT_EQ(view->particleList().at(0)->system, near);

    // While more than 9 messages wait, frames are skipped.
    VornaProfiling* profiling = vnProfiling();
    ASSERT_TRUE(profiling);
    unsigned int waiting = 9;
    // The counter belongs to the class, not to this view, and refers to the local variable
    // waiting. It has to be taken out again, as is done below, before that variable goes out of
    // scope.
    VornaBigDisplayBase::setDelayedMessageCounter([&waiting]() { return waiting; });
    unsigned int entries = profiling->renderEntries();
    for (int i = 0; i < 3; i++)
        view->slotUpdateGL();
    // A drawn frame adds one render entry and a skipped one adds none, so the number of entries
    // tells the two apart.
    EXPECT_EQ(profiling->renderEntries(), entries + 3) << "9 waiting: every frame drawn";
    waiting = 10;
    entries = profiling->renderEntries();
    for (int i = 0; i < 3; i++)
        view->slotUpdateGL();
    EXPECT_EQ(profiling->renderEntries(), entries) << "10 waiting: skipped";
    VornaBigDisplayBase::setDelayedMessageCounter(nullptr);

    // The profiling notice, once, on the frame that makes 300 records.
    // The game object posts it to the chats.
    ASSERT_NE(Vorna::mVorna, nullptr);
    QStringList posted;
    QMetaObject::Connection relay = QObject::connect(
        Vorna::mVorna, &Vorna::signalAddChatSystemMessage,
        [&](const QString&, const QString& text) { posted.append(text); });
    // The frames drawn so far already count towards 300, so the loop stops on the entry count. The
    // limit of 320 calls ends it if no entries are added.
    for (int i = 0; i < 320 && profiling->renderEntries() < 300; i++)
        view->slotUpdateGL();
    ASSERT_EQ(profiling->renderEntries(), 300u);
    // Three more frames past the mark show that the notice is not repeated.
    for (int i = 0; i < 3; i++)
        view->slotUpdateGL();
    // The lambda holds a reference to the local list posted, so the connection ends within the
    // test.
    QObject::disconnect(relay);
    EXPECT_EQ(posted, QStringList({"300 frames have been recorded by vnProfiling. You can make profiling snapshots "
                                   "using CTRL+P"}));

    // The view goes first, while the canvas, map and game it draws from still exist. Next the
    // items are deleted, and those still listed afterwards are deleted one by one; the loop ends
    // because an item leaves the list when it is deleted. The canvas then lets go of the map,
    // which is a local variable, before the game is deleted. The shared species and particle data
    // are reset last.
    delete view;
    canvas->deleteItems();
    while (!canvas->allItems()->isEmpty())
        delete canvas->allItems()->first();
    canvas->setMap(nullptr);
    Vorna::mVorna = nullptr;
    delete game;
    SpeciesData::resetStatic();
    VornaParticleSystemProperties::resetStatic();
}

} // namespace
