#pragma once
// The drawn game scene the view benchmarks measure: the sample ground theme
// on a square map with every texture mixed in, one player of the sample
// species with its tanks on a grid round the map's centre, all unfogged, and
// the view looking at the middle.
#include "benchutil.h"
#include "player.h"
#include "speciestheme.h"
#include "vngamecamera.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstandarddirs.h"
#include "vntexmap.h"
#include "vorna.h"
#include "vornabigdisplaybase.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornaconfig.h"
#include "vornadata.h"
#include "vornagroundtheme.h"
#include "vornamap.h"

#include <QApplication>
#include <QColor>
#include <QTest>
#include <cstdio>

namespace benchscene {

inline unsigned int noAdvanceCalls() { return 0; }
inline bool inGameMode() { return true; }

// Clicks and selections play no part in a drawn frame.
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

// What the views need before the first one is made.
inline VornaData* initGlobals()
{
    VnStandardDirs::resetGlobal();
    static VnGlobalConfigObject config;
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();
    auto* data = new VornaData();
    VnGlobal::mVnGlobal->setPointer(data, GlobalData);
    return data;
}

// Shows a new view of that size and makes its GL context current; says on
// standard error, naming the program, when there is no context.
template <class View>
View* showView(const char* program, int width, int height)
{
    auto* view = new View;
    view->resize(width, height);
    view->show();
    QApplication::processEvents();
    if (!view->isValid()) {
        fprintf(stderr, "%s: no GL context\n", program);
        return nullptr;
    }
    view->makeCurrent();
    return view;
}

// `count` tanks in rows of `columns`, `spacing` cells apart, the first one
// `before` cells up and left of the map's centre.
struct UnitGrid {
    int count;
    int columns;
    float spacing;
    float beforeX;
    float beforeY;
};

struct Scene {
    VornaMap map;
    Vorna* game = nullptr;
    VornaCanvas* canvas = nullptr;
    Player* player = nullptr;
};

// Needs the view's GL context current. Says what failed on standard error,
// naming the program, and returns false.
inline bool build(Scene& scene, const char* program, VornaData* data, VornaBigDisplayBase* view, int mapSize,
                  const UnitGrid& grid)
{
    if (!VornaGroundTheme::createGroundThemeList() || !data->loadGroundTheme(QStringLiteral("earth"))) {
        fprintf(stderr, "%s: the sample ground theme did not load\n", program);
        return false;
    }
    auto* earth = static_cast<VornaGroundTheme*>(data->groundTheme(QStringLiteral("earth")));
    scene.game = new Vorna;
    Vorna::mVorna = scene.game;
    scene.game->createCanvas();
    scene.canvas = scene.game->canvasNonConst();
    VornaMap::GameHooks hooks;
    hooks.gameMode = inGameMode;
    hooks.advanceCallsCount = noAdvanceCalls;
    scene.map.setGameHooks(hooks);
    if (!earth || !scene.map.createNewMap(mapSize, mapSize, earth)) {
        fprintf(stderr, "%s: no map\n", program);
        return false;
    }
    // Some of every texture, so the default renderer blends and the frame
    // has the detail of a real one.
    for (int y = 0; y <= mapSize; y++)
        for (int x = 0; x <= mapSize; x++)
            for (unsigned int t = 1; t < earth->textureCount(); t++)
                scene.map.texMap()->setTexValue(t, x, y, ((x / 3 + y / 5 + int(t)) % 4 == 0) ? 200 : 0);
    scene.canvas->setMap(&scene.map);
    auto* theme = new SpeciesTheme(SpeciesTheme::speciesDirectory(QStringLiteral("Human")), QColor(0, 0, 255));
    theme->loadActions();
    theme->loadObjects();
    theme->loadParticleSystems();
    theme->readUnitConfigs(true);
    if (!theme->loadUnit(2)) {
        fprintf(stderr, "%s: no sample unit\n", program);
        return false;
    }
    scene.player = new Player();
    scene.player->setSpeciesTheme(theme);
    scene.player->initMap(&scene.map);
    for (int y = 0; y < mapSize; y++)
        for (int x = 0; x < mapSize; x++)
            scene.player->unfog(x, y);
    scene.player->setId(1025);
    scene.game->systemAddPlayer(scene.player);
    // A game runs only with players; the status is a clean-policy property
    // that changes when its message comes back.
    scene.game->setGameStatus(KGame::Run);
    bench::check(QTest::qWaitFor([&] { return scene.game->gameStatus() == KGame::Run; }), "the game did not start");
    const float centre = float(mapSize) / 2.0f;
    for (int i = 0; i < grid.count; i++) {
        const float x = (centre - grid.beforeX + grid.spacing * float(i % grid.columns)) * 48.0f;
        const float y = (centre - grid.beforeY + grid.spacing * float(i / grid.columns)) * 48.0f;
        scene.canvas->createNewItem(202, scene.player, ItemType(2), VnVector3(x, y, 0));
    }
    view->setDisplayInput(new QuietInput(view));
    view->setLocalPlayer(scene.player);
    view->setCanvas(scene.canvas);
    view->setUpdateInterval(0);
    VnGameCamera camera(0, float(mapSize), -float(mapSize), 0);
    camera.setLookAt(VnVector3(centre, -centre, 0));
    view->setCamera(camera);
    return true;
}

} // namespace benchscene
