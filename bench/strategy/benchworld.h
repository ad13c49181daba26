#pragma once
// The sample world the headless strategy benchmarks share: a game object
// with its canvas over a map of land cells (water where asked) and players
// of the world tests' species (testspecies.h), written into a temporary
// folder. The drawn scene of the view benchmarks is benchscene.h.
#include "benchutil.h"
#include "cell.h"
#include "player.h"
#include "speciestheme.h"
#include "testspecies.h"
#include "unit.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornamap.h"

#include <QColor>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace benchworld {

// The item lists the canvas needs, once per program.
inline void initGlobals()
{
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    if (!vnItemListHandler())
        VnGlobal::mVnGlobal->initGlobalObjects();
}

struct World {
    // A width x height map; water(x, y) says which cells are water.
    // writeSpecies writes the species' files into the folder it is given.
    World(int width, int height, const std::function<bool(int, int)>& water = {},
          void (*writeSpecies)(const std::string&) = writeTestSpecies)
    {
        initGlobals();
        speciesDir = dir.path() + QStringLiteral("/species/");
        writeSpecies(speciesDir.toStdString());
        map = std::make_unique<VornaMap>();
        if (!map->loadMapGeo(unsigned(width), unsigned(height))) {
            std::fprintf(stderr, "error: no map of %d x %d cells\n", width, height);
            std::exit(1);
        }
        map->createCells();
        map->loadHeightMapImage(QByteArray());
        for (int x = 0; x < width; x++)
            for (int y = 0; y < height; y++) {
                const bool wet = water && water(x, y);
                map->cell(x, y)->makeCell(wet ? 0 : 255, wet ? 255 : 0);
            }
        game = std::make_unique<Vorna>();
        game->createCanvas();
        canvas = game->canvasNonConst();
        canvas->setMap(map.get());
    }

    // The units leave the canvas while it and its map still exist.
    ~World()
    {
        canvas->deleteItems();
        while (!canvas->allItems()->isEmpty())
            delete canvas->allItems()->first();
        game.reset();
    }

    // A player of the species with that id; system players are added the
    // way a network game adds them, the others directly.
    Player* addPlayer(quint32 id, const QColor& colour = QColor(Qt::red), bool system = true)
    {
        auto* p = new Player();
        auto* theme = new SpeciesTheme(speciesDir, colour);
        theme->readUnitConfigs(false);
        p->setSpeciesTheme(theme);
        p->initMap(map.get());
        p->setId(id);
        if (system)
            game->systemAddPlayer(p);
        else
            game->addPlayer(p);
        return p;
    }

    // Runs the game; input reaches players only then.
    void run()
    {
        game->setGameStatus(KGame::Run);
        while (game->gameStatus() != KGame::Run)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Without a GL context the species has no models: each unit reports
    // its missing model, which says nothing about what is measured.
    Unit* unitAt(Player* owner, unsigned long type, float x, float y)
    {
        Unit* unit = nullptr;
        bench::quietly(
            [&] {
                unit = static_cast<Unit*>(
                    canvas->createNewItem(200 + int(type), owner, ItemType(type), VnVector3(x, y, 0)));
            },
            true);
        return unit;
    }

    QTemporaryDir dir;
    QString speciesDir;
    std::unique_ptr<VornaMap> map; // outlives the game whose canvas stands on it
    std::unique_ptr<Vorna> game;
    VornaCanvas* canvas = nullptr;
};

} // namespace benchworld
