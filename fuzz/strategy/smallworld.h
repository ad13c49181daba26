#pragma once
// A small world for the readers that act on a running game: a game object
// with a canvas over a 16 x 16 map and two players of a test species, each
// with a tank; the first also has a complete plant (production, refinery)
// and a worker with the harvester, mining and bombing plugins. Made fresh
// for each input.
#include "facility.h"
#include "player.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "unit.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornamap.h"
#include "cell.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"
#include "strategy/game/plantandworker.h"
#include "testspecies.h"

#include <memory>

namespace vnfuzz {

inline QString& smallWorldSpecies()
{
    static QString dir;
    return dir;
}

// Once, in LLVMFuzzerInitialize: Qt, the global objects and the species.
inline void startSmallWorlds()
{
    startQt();
    VnGlobal::initStatic();
    static VnItemListHandler* handler = new VnItemListHandler();
    VnGlobal::mVnGlobal->setPointer(handler, GlobalItemListHandler);
    const std::string dir = scratch() + "/species/testers/";
    writeTestSpecies(dir);
    writePlantAndWorker(dir);
    smallWorldSpecies() = QString::fromStdString(dir);
}

struct World {
    std::unique_ptr<Vorna> game;
    std::unique_ptr<VornaMap> map;
    Unit* tank[2] = {nullptr, nullptr};
    Unit* factory = nullptr;
    Unit* worker = nullptr;

    // withUnits false: the players without their units, as a saved game's
    // canvas finds them.
    explicit World(bool withUnits = true)
    {
        game = std::make_unique<Vorna>();
        game->createCanvas();
        map = std::make_unique<VornaMap>();
        map->loadMapGeo(16, 16);
        map->createCells();
        map->loadHeightMapImage(QByteArray());
        for (int x = 0; x < 16; x++)
            for (int y = 0; y < 16; y++)
                map->cell(x, y)->makeCell(255, 0);
        canvas()->setMap(map.get());
        for (int i = 0; i < 2; i++) {
            auto* p = new Player();
            auto* theme = new SpeciesTheme(smallWorldSpecies(), i ? QColor(Qt::blue) : QColor(Qt::red));
            theme->readUnitConfigs(false);
            p->setSpeciesTheme(theme);
            // Units get plugins and weapons only with a model.
            for (unsigned long type : {8ul, 9ul})
                theme->loadUnitModel(theme->unitProperties(type));
            p->initMap(map.get());
            p->setId(2049 + quint32(i));
            game->systemAddPlayer(p);
            p->setMinerals(1000);
            p->setOil(1000);
            if (withUnits)
                tank[i] = unit(i, 2, 48 + 480 * i, 48);
        }
        if (!withUnits)
            return;
        auto* plant = static_cast<Facility*>(unit(0, 8, 192, 192));
        plant->setConstructionStep(plant->constructionSteps());
        factory = plant;
        worker = unit(0, 9, 96, 96);
    }
    ~World()
    {
        canvas()->deleteItems();
        while (!canvas()->allItems()->isEmpty())
            delete canvas()->allItems()->first();
        game.reset();
        // The shared species data holds the models; left to the end of the
        // program they would go after the folders they need to let go.
        SpeciesData::resetStatic();
    }
    VornaCanvas* canvas() const { return game->canvasNonConst(); }
    Unit* unit(int owner, unsigned long type, float x, float y)
    {
        return static_cast<Unit*>(
            canvas()->createNewItem(200 + int(type), game->players().at(owner), ItemType(type), VnVector3(x, y, 0)));
    }
};

} // namespace vnfuzz
