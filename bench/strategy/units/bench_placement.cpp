// The finishing advance call of a 2 x 2 factory boxed in by standing units
// on a 256 x 256 map, beside the literal walk over all 480 rings on the
// same map in the same run: once with no free cell and once with one free
// cell near the 480-unit limit. Both must find the same cell; the goal is
// the boxed-in call at least 100 times faster than the literal walk.
#include "cell.h"
#include "player.h"
#include "productionplugin.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitproperties.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornamap.h"
#include "weaponspecies.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMap = 256;
constexpr int kFactory = 128;
constexpr int kRuns = 20;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Every ring of the walk, each cell tested by the canvas.
QPoint literalWalk(VornaCanvas* canvas, ProductionPlugin* plugin, const UnitProperties* prop)
{
    Unit* factory = plugin->unit();
    const int wc = factory->width() / 48;
    const int hc = factory->height() / 48;
    int x = int(factory->x() / 48.0f) - 1;
    int y = int(factory->y() / 48.0f + float(hc)) - 1;
    for (int r = 1; r <= 480; r++) {
        y++;
        const int a = wc + r;
        const int h = hc + 2 * r;
        const int steps = 2 * r * (wc + hc) + 4;
        for (int i = 1; i <= steps; i++) {
            if (i <= a)
                x++;
            else if (i <= a + h - 1)
                y--;
            else if (i <= a + 2 * h - 2)
                x--;
            else if (i <= a + 3 * h - 3)
                y++;
            else
                x++;
            if (canvas->canPlaceUnitAtCell(prop, QPoint(x, y), plugin))
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

long distance2(Unit* factory, const QPoint& cell)
{
    const QRect fr = factory->boundingRect();
    const long dx = (cell.x() * 48 + cell.x() * 48 + 47) / 2 - (fr.left() + fr.right()) / 2;
    const long dy = (cell.y() * 48 + cell.y() * 48 + 47) / 2 - (fr.top() + fr.bottom()) / 2;
    return dx * dx + dy * dy;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();
    QTemporaryDir dir;
    writeWeaponSpecies(dir.path().toStdString() + "/species/");

    auto game = std::make_unique<Vorna>();
    game->createCanvas();
    VornaCanvas* canvas = game->canvasNonConst();
    auto map = std::make_unique<VornaMap>();
    map->loadMapGeo(kMap, kMap);
    map->createCells();
    map->loadHeightMapImage(QByteArray());
    for (int x = 0; x < kMap; x++)
        for (int y = 0; y < kMap; y++)
            map->cell(x, y)->makeCell(255, 0);
    canvas->setMap(map.get());
    auto* player = new Player();
    auto* theme = new SpeciesTheme(dir.path() + QStringLiteral("/species/"), QColor(Qt::red));
    theme->readUnitConfigs(false);
    player->setSpeciesTheme(theme);
    player->initMap(map.get());
    game->addPlayer(player);

    Unit* factory = static_cast<Unit*>(canvas->createNewItem(209, player, ItemType(9),
                                                             VnVector3(kFactory * 48.0f, kFactory * 48.0f, 0)));
    ProductionPlugin plugin(factory);
    const UnitProperties* produced = theme->unitProperties(10);
    // Standing tanks on every cell a produced unit could reach.
    Unit* farthest = nullptr;
    long farthestDistance = 0;
    for (int x = kFactory - 12; x <= kFactory + 13; x++) {
        for (int y = kFactory - 12; y <= kFactory + 13; y++) {
            if (x >= kFactory && x <= kFactory + 1 && y >= kFactory && y <= kFactory + 1)
                continue;
            Unit* tank = static_cast<Unit*>(
                canvas->createNewItem(202, player, ItemType(2), VnVector3(x * 48.0f, y * 48.0f, 0)));
            const long d = distance2(factory, QPoint(x, y));
            if (d <= 230400 && d > farthestDistance) {
                farthest = tank;
                farthestDistance = d;
            }
        }
    }

    bool same = true;
    for (int freeCell = 0; freeCell < 2; freeCell++) {
        QPoint freed(-1, -1);
        if (freeCell) {
            freed = QPoint(int(farthest->x()) / 48, int(farthest->y()) / 48);
            delete farthest;
        }
        const QPoint walked = plugin.findPlacementCell(produced);
        const QPoint literal = literalWalk(canvas, &plugin, produced);
        same = same && walked == literal && walked == freed;

        double finishing = 0;
        for (int i = 0; i < kRuns; i++) {
            plugin.addProduction(ProductionPlugin::ProduceUnit, 10);
            const Clock::time_point start = Clock::now();
            plugin.advance(0);
            finishing += msSince(start);
            if (plugin.hasProduction()) {
                plugin.productionPlaced();
            } else {
                // The placed unit leaves the cell free again.
                Unit* placed = player->allUnits()->last();
                delete placed;
            }
        }
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kRuns; i++)
            literalWalk(canvas, &plugin, produced);
        const double literalMs = msSince(start) / kRuns;
        finishing /= kRuns;
        printf("%s: cell (%d, %d), literal walk (%d, %d); finishing call %.4f ms, literal walk %.3f ms\n",
               freeCell ? "one free cell near the limit" : "no free cell", walked.x(), walked.y(), literal.x(),
               literal.y(), finishing, literalMs);
        // A free cell ends both walks in the same early ring: only the boxed-in
        // factory has a speed goal.
        if (!freeCell)
            printf("ratio placement_boxed_in %.4f goal <= 0.01\n", finishing / literalMs);
    }
    printf("same cells: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
