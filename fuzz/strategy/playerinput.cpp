// Player-input messages as every client handles them: the first byte picks
// the mode (bit 0: editor) and the sender (bit 1: the second player), the
// rest is the message. A fresh small world per input: two players with a
// tank each, a complete plant and a worker with the harvester, mining and
// bombing plugins for the first.
#include "bombingplugin.h"
#include "cell.h"
#include "facility.h"
#include "harvesterplugin.h"
#include "miningplugin.h"
#include "player.h"
#include "playerinputid.h"
#include "productionplugin.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "unit.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstream.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornamap.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"
#include "testspecies.h"

#include <functional>
#include <memory>

namespace {

QString speciesDir;

// The handler is the game object's protected KGame hook.
struct InputAccess : Vorna {
    static void handle(Vorna* game, const QByteArray& bytes, Player* player)
    {
        QDataStream stream(bytes);
        (game->*&InputAccess::playerInput)(stream, player);
    }
};

struct World {
    std::unique_ptr<Vorna> game;
    std::unique_ptr<VornaMap> map;
    Unit* tank[2] = {nullptr, nullptr};
    Unit* factory = nullptr;
    Unit* worker = nullptr;

    World()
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
            auto* theme = new SpeciesTheme(speciesDir, i ? QColor(Qt::blue) : QColor(Qt::red));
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
            tank[i] = unit(i, 2, 48 + 480 * i, 48);
        }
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

QByteArray seed(char mode, const std::function<void(QDataStream&)>& fill)
{
    QByteArray bytes(1, mode);
    QByteArray message;
    VnDataStream s(&message, QIODevice::WriteOnly);
    fill(s);
    return bytes + message;
}

void writeSeeds()
{
    {
        World w;
        const quint32 t = quint32(w.tank[0]->id());
        const quint32 enemy = quint32(w.tank[1]->id());
        const quint32 f = quint32(w.factory->id());
        const quint32 h = quint32(w.worker->id());
        const quint32 me = w.game->players().at(0)->id();
        const struct {
            const char* name;
            QByteArray bytes;
        } seeds[] = {
            {"move", seed(0, [&](QDataStream& s) { s << qint32(MoveMove) << qint8(1) << qint32(300) << qint32(300) << quint32(2) << t << h; })},
            {"attack", seed(0, [&](QDataStream& s) { s << qint32(MoveAttack) << enemy << quint32(1) << t; })},
            {"produce", seed(0, [&](QDataStream& s) { s << qint32(MoveProduce) << qint32(1) << me << f << quint32(2); })},
            {"stopproduce", seed(0, [&](QDataStream& s) { s << qint32(MoveStopProduce) << qint32(1) << me << f << quint32(2); })},
            {"build", seed(0, [&](QDataStream& s) { s << qint32(MoveBuild) << qint32(1) << f << me << qint32(8) << qint32(8); })},
            {"mine", seed(0, [&](QDataStream& s) { s << qint32(MoveMine) << h << qint32(200) << qint32(200); })},
            {"refine", seed(0, [&](QDataStream& s) { s << qint32(MoveRefine) << me << f << quint32(1) << h; })},
            {"stop", seed(2, [&](QDataStream& s) { s << qint32(MoveStop) << quint32(1) << enemy; })},
            {"follow", seed(0, [&](QDataStream& s) { s << qint32(MoveFollow) << enemy << quint32(1) << t; })},
            {"laymine", seed(0, [&](QDataStream& s) { s << qint32(MoveLayMine) << quint32(2) << h << qint32(1) << t << qint32(1); })},
            {"dropbomb", seed(0, [&](QDataStream& s) { s << qint32(MoveDropBomb) << qint32(5) << qint32(6) << quint32(1) << h << qint32(2); })},
            {"teleport", seed(0, [&](QDataStream& s) { s << qint32(MoveTeleport) << me << t << qint32(400) << qint32(100); })},
            {"rotate", seed(0, [&](QDataStream& s) { s << qint32(MoveRotate) << me << t << 90.0f; })},
            {"placeunit", seed(1, [&](QDataStream& s) { s << qint32(MoveEditor) << qint32(MovePlaceUnit) << quint32(1) << quint32(2) << qint32(4) << qint32(4); })},
            {"texmap", seed(1, [&](QDataStream& s) { s << qint32(MoveEditor) << qint32(MoveChangeTexMap) << quint32(1) << qint32(1) << qint32(1) << quint32(1) << quint32(0) << qint8(100); })},
            {"height", seed(1, [&](QDataStream& s) { s << qint32(MoveEditor) << qint32(MoveChangeHeight) << quint32(2) << qint32(0) << qint32(0) << 2.0f << qint32(16) << qint32(16) << -3.0f; })},
        };
        for (const auto& s : seeds)
            vnfuzz::writeSeed(s.name, s.bytes.toStdString());
    }
    std::exit(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    VnGlobal::initStatic();
    static VnItemListHandler* handler = new VnItemListHandler();
    VnGlobal::mVnGlobal->setPointer(handler, GlobalItemListHandler);
    const std::string dir = vnfuzz::scratch() + "/species/testers/";
    writeTestSpecies(dir);
    // A plant that produces land units and refines minerals; a worker that
    // mines, lays mines (weapon 1) and drops bombs (weapon 2).
    writeTestFile(dir + "units/plant/index.unit",
                  "[Vorna Unit]\nId=8\nIsFacility=true\nUnitWidth=2\nUnitHeight=2\nHealth=100\n"
                  "[Vorna Facility]\nConstructionSteps=0\n[ProductionPlugin]\nProducerList=0\n"
                  "[RefineryPlugin]\nCanRefineMinerals=true\n");
    writeTestFile(dir + "units/worker/index.unit",
                  "[Vorna Unit]\nId=9\nUnitWidth=1\nUnitHeight=1\nHealth=100\nWeapons=2\n"
                  "[Vorna Mobile Unit]\nSpeed=2\nRotationSpeed=45\n"
                  "[HarvesterPlugin]\nCanMineMinerals=true\nMaxResources=100\nUnloadingSpeed=10\n"
                  "[Weapon_0]\nType=3\nReload=5\nDamage=40\nAutoUse=false\n"
                  "[Weapon_1]\nType=4\nSpeed=1\nDamage=40\nAutoUse=false\n");
    for (const char* unit : {"plant", "worker"})
        writeTestFile(dir + "units/" + unit + "/unit.3ds", std::string());
    speciesDir = QString::fromStdString(dir);
    if (!vnfuzz::seedFolder().empty())
        writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    World w;
    w.game->setGameMode(!(data[0] & 1));
    Player* sender = w.game->players().at((data[0] >> 1) & 1);
    InputAccess::handle(w.game.get(), vnfuzz::bytes(data + 1, size - 1), sender);
    return 0;
}
