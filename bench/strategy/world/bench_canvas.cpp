// One advance tick of a canvas with 1,000 moving units (each asking for
// collisions in its work function, one in ten carrying a particle system)
// plus rectangle, circle and sphere queries, beside a plain loop over the
// same units in a vector doing the same moves and brute-force box and
// distance tests. Goal: a tick within 10% of the 250 ms advance period.
#include "cell.h"
#include "mobileunit.h"
#include "player.h"
#include "speciestheme.h"
#include "testspecies.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornacollisions.h"
#include "vornamap.h"
#include "vornaparticlesystem.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kUnits = 1000;
constexpr int kTicks = 40;
constexpr int kQueries = 50;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct PlainUnit {
    float x, y, vx, vy;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_DIRS"))
        qputenv("XDG_CONFIG_DIRS", VN_BENCH_CONFIG_DIR);
    QCoreApplication app(argc, argv);
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();
    QTemporaryDir dir;
    writeTestSpecies(dir.path().toStdString() + "/species/");

    auto game = std::make_unique<Vorna>();
    game->createCanvas();
    VornaCanvas* canvas = game->canvasNonConst();
    auto map = std::make_unique<VornaMap>();
    map->loadMapGeo(100, 100);
    map->createCells();
    map->loadHeightMapImage(QByteArray());
    for (int x = 0; x < 100; x++)
        for (int y = 0; y < 100; y++)
            map->cell(x, y)->makeCell(255, 0);
    canvas->setMap(map.get());
    auto* player = new Player();
    auto* theme = new SpeciesTheme(dir.path() + QStringLiteral("/species/"), QColor(Qt::red));
    theme->readUnitConfigs(false);
    player->setSpeciesTheme(theme);
    player->initMap(map.get());
    player->setId(1);
    game->systemAddPlayer(player);

    // Lanes three cells apart, two cells between units, alternate rows
    // moving left and right.
    std::vector<PlainUnit> plain;
    for (int i = 0; i < kUnits; i++) {
        const int cx = (i % 40) * 2 + 10;
        const int cy = (i / 40) * 3 + 10;
        const float vx = (i / 40) % 2 ? 0.5f : -0.5f;
        auto* u = static_cast<MobileUnit*>(
            canvas->createNewItem(202, player, ItemType(2), VnVector3(cx * 48.0f, cy * 48.0f, 0.0f)));
        // A move order along the lane; the unit finds and walks its way.
        const int goal = std::max(0, std::min(99, cx + (vx > 0.0f ? 30 : -30)));
        u->moveTo(QPoint(goal * 48, cy * 48), false);
        if (i % 10 == 0) {
            auto* system = new VornaParticleSystem(20, 20.0f, false, nullptr, nullptr);
            system->setLife(-1.0f);
            canvas->addParticleSystem(system);
            u->addParticleSystem(system);
        }
        plain.push_back({cx * 48.0f, cy * 48.0f, vx, 0.0f});
    }

    // The canvas.
    long found = 0;
    bool flag = true;
    const auto canvasStart = Clock::now();
    for (int tick = 0; tick < kTicks; tick++, flag = !flag) {
        canvas->slotAdvance(unsigned(tick % 20), flag);
        for (int q = 0; q < kQueries; q++) {
            const int px = 480 + q * 60;
            const int py = 480 + q * 40;
            found += canvas->collisions()->collisionsInRect(QRect(px, py, 240, 240), nullptr, true)->count();
            found += canvas->collisions()->unitCollisionsInRange(QPoint(px, py), 240).count();
            found += canvas->collisions()->unitCollisionsInSphere(VnVector3(px, py, 0), 240).count();
        }
        QCoreApplication::processEvents();
    }
    const double canvasMs = msSince(canvasStart) / kTicks;

    // The plain loop: the same moves, each unit tested against every other
    // for a box overlap, and the same three queries by brute force.
    long plainFound = 0;
    const auto plainStart = Clock::now();
    for (int tick = 0; tick < kTicks; tick++) {
        for (PlainUnit& u : plain) {
            const float nx = u.x + u.vx;
            bool blocked = false;
            for (const PlainUnit& o : plain) {
                if (&o != &u && std::max(nx, o.x) <= std::min(nx + 47, o.x + 47) &&
                    std::max(u.y, o.y) <= std::min(u.y + 47, o.y + 47))
                    blocked = true;
            }
            if (!blocked)
                u.x = nx;
        }
        for (int q = 0; q < kQueries; q++) {
            const float px = 480 + q * 60;
            const float py = 480 + q * 40;
            for (const PlainUnit& u : plain) {
                const float dx = u.x + 24 - px;
                const float dy = u.y + 24 - py;
                plainFound += (u.x + 47 >= px && u.x <= px + 239 && u.y + 47 >= py && u.y <= py + 239);
                plainFound += dx * dx + dy * dy <= 240 * 240;
                plainFound += dx * dx + dy * dy <= 230 * 230;
            }
        }
    }
    const double plainMs = msSince(plainStart) / kTicks;

    printf("%d units, %d ticks, %d queries of each kind per tick (found %ld, plain %ld)\n", kUnits, kTicks,
           kQueries, found, plainFound);
    printf("canvas tick %.3f ms; plain vector loop %.3f ms (ratio %.2f)\n", canvasMs, plainMs, canvasMs / plainMs);
    printf("ratio tick_of_advance_period %.3f goal <= 0.1\n", canvasMs / 250.0);

    canvas->deleteItems();
    while (!canvas->allItems()->isEmpty())
        delete canvas->allItems()->first();
    game.reset();
    return 0;
}
