// A unit of the sample species on a canvas draws its current model frame; a
// facility under construction shows the construction frame of its step.
#include "cell.h"
#include "facility.h"
#include "player.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "unit.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstandarddirs.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornaconfig.h"
#include "vornamap.h"
#include "vornaparticlesystemproperties.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Renders one unit of type 2 into an off-screen 64x64 framebuffer and counts the pixels it leaves
// there. The context is made current before the game, theme and unit exist, because loading and
// drawing the model may issue GL calls.
TEST(CanvasGL, SampleUnitDrawsItsFrame)
{
    VnStandardDirs::resetGlobal();
    // Being static, the two global objects are built on the first run only and stay alive until
    // the program ends, so they outlast the game below.
    static VnGlobalConfigObject config;
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));
    {
        // The inner block ends before doneCurrent, so the framebuffer, map and game are destroyed
        // while the context is still current. Locals go in reverse order, which means the map goes
        // before the game that was using it.
        Vorna game;
        game.createCanvas();
        VornaCanvas* canvas = game.canvasNonConst();
        VornaMap map;
        ASSERT_TRUE(map.loadMapGeo(10, 10));
        map.createCells();
        map.loadHeightMapImage(QByteArray());
        for (int x = 0; x < 10; x++)
            for (int y = 0; y < 10; y++)
                map.cell(x, y)->makeCell(255, 0);
        canvas->setMap(&map);
        auto* theme = new SpeciesTheme(SpeciesTheme::speciesDirectory(QStringLiteral("Human")), QColor(0, 0, 255));
        theme->loadActions();
        theme->loadObjects();
        theme->loadParticleSystems();
        theme->readUnitConfigs(true);
        // The type loaded here has to be the one passed to createNewItem below, and
        // readUnitConfigs has to come first.
        ASSERT_TRUE(theme->loadUnit(2));
        auto* player = new Player();
        player->setSpeciesTheme(theme);
        player->initMap(&map);
        player->setId(1);
        game.systemAddPlayer(player);

        // A cell is 48 canvas units wide, so (96, 96) is the corner of cell (2, 2). The
        // static_cast checks nothing at run time; 202 has to stand for a Unit.
        auto* unit = static_cast<Unit*>(canvas->createNewItem(202, player, ItemType(2), VnVector3(96, 96, 0)));
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(unit->currentFrame(), nullptr);

        // The depth attachment is needed because the depth test is switched on before drawing.
        QOpenGLFramebufferObject fbo(64, 64, QOpenGLFramebufferObject::Depth);
        ASSERT_TRUE(fbo.bind());
        glViewport(0, 0, 64, 64);
        // Clearing to alpha 0 is what lets the count below treat a pixel with non-zero alpha as
        // drawn.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Four units across 64 pixels give 16 pixels per unit, centred on the origin.
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The tilt turns the model's z axis to about (0, 0.87, 0.5) in view space, so height shows
        // as up on the image.
        glRotatef(-60, 1, 0, 0);
        // The game view's state for drawing items.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        unit->renderItem(0);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glFinish();
        const QImage image = fbo.toImage();
        fbo.release();
        int drawn = 0;
        for (int y = 0; y < image.height(); y++)
            for (int x = 0; x < image.width(); x++)
                drawn += qAlpha(image.pixel(x, y)) != 0;
        // The threshold is low, 20 of 4096 pixels, so the test proves that something was drawn
        // without depending on the model's looks.
        EXPECT_GT(drawn, 20);

        canvas->deleteItems();
        // Deleting an item has to take it off allItems; otherwise the loop would meet the same
        // pointer again and not end.
        while (!canvas->allItems()->isEmpty())
            delete canvas->allItems()->first();
    }
    context.doneCurrent();
    SpeciesData::resetStatic();
    VornaParticleSystemProperties::resetStatic();
}

// Checks the mapping from construction steps to frames by number alone; nothing is rendered,
// though the context is current while the models load.
TEST(CanvasGL, FacilityShowsItsConstructionFrames)
{
    VnStandardDirs::resetGlobal();
    static VnGlobalConfigObject config;
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));
    {
        Vorna game;
        game.createCanvas();
        VornaCanvas* canvas = game.canvasNonConst();
        VornaMap map;
        ASSERT_TRUE(map.loadMapGeo(10, 10));
        map.createCells();
        map.loadHeightMapImage(QByteArray());
        for (int x = 0; x < 10; x++)
            for (int y = 0; y < 10; y++)
                map.cell(x, y)->makeCell(255, 0);
        canvas->setMap(&map);
        auto* theme = new SpeciesTheme(SpeciesTheme::speciesDirectory(QStringLiteral("Human")), QColor(0, 0, 255));
        theme->loadActions();
        theme->loadObjects();
        theme->loadParticleSystems();
        theme->readUnitConfigs(true);
        ASSERT_TRUE(theme->loadUnit(1));
        // Fixing the step count at 20 makes the divisor below independent of the species'
        // configuration.
        theme->nonConstUnitProperties(1)->setConstructionSteps(20);
        auto* player = new Player();
        player->setSpeciesTheme(theme);
        player->initMap(&map);
        game.addPlayer(player);

        auto* factory = static_cast<Facility*>(canvas->createNewItem(201, player, ItemType(1), VnVector3(96, 96, 0)));
        ASSERT_NE(factory, nullptr);
        const unsigned int frames = factory->glConstructionSteps();
        ASSERT_GT(frames, 1u);
        EXPECT_EQ(factory->currentGLConstructionStep(), 0u);
        // Step s of 20 shows frame frames * s / 20; the last step the last.
        for (unsigned int step : {1u, 10u, 19u}) {
            // The division is in integers and rounds down: with 6 frames, steps 1, 10 and 19 would
            // give frames 0, 3 and 5.
            factory->setConstructionStep(step);
            EXPECT_EQ(factory->currentGLConstructionStep(), frames * step / 20) << step;
            EXPECT_EQ(factory->work(), UnitBase::WorkConstructed);
        }
        // Reaching the full step count is what ends construction: the work changes from
        // WorkConstructed to WorkIdle.
        factory->setConstructionStep(20);
        EXPECT_EQ(factory->currentGLConstructionStep(), frames);
        EXPECT_EQ(factory->work(), UnitBase::WorkIdle);
        EXPECT_TRUE(factory->isConstructionComplete());

        canvas->deleteItems();
        while (!canvas->allItems()->isEmpty())
            delete canvas->allItems()->first();
    }
    context.doneCurrent();
    SpeciesData::resetStatic();
    VornaParticleSystemProperties::resetStatic();
}

} // namespace
