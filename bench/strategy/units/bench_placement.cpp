// The finishing advance call of a 2 x 2 factory boxed in by standing units
// on a 256 x 256 map, beside the literal walk over all 480 rings on the
// same map in the same run: once with no free cell and once with one free
// cell near the 480-unit limit. Both must find the same cell; the goal is
// the boxed-in call at least 100 times faster than the literal walk. The
// two take turns at going first over the rounds and the medians count.
#include "benchutil.h"
#include "benchworld.h"
#include "productionplugin.h"
#include "unitproperties.h"
#include "weaponspecies.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kMap = 256;
constexpr int kFactory = 128;
constexpr int kRuns = 4;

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
    benchworld::World world(kMap, kMap, {}, writeWeaponSpecies);
    Player* player = world.addPlayer(1, QColor(Qt::red), false);
    VornaCanvas* canvas = world.canvas;
    SpeciesTheme* theme = player->speciesTheme();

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


    for (int freeCell = 0; freeCell < 2; freeCell++) {
        QPoint freed(-1, -1);
        if (freeCell) {
            freed = QPoint(int(farthest->x()) / 48, int(farthest->y()) / 48);
            delete farthest;
        }
        const QPoint walked = plugin.findPlacementCell(produced);
        const QPoint literal = literalWalk(canvas, &plugin, produced);
        bench::check(walked == literal && walked == freed,
                     "the placement found (%d, %d), the literal walk (%d, %d), the free cell is (%d, %d)", walked.x(),
                     walked.y(), literal.x(), literal.y(), freed.x(), freed.y());

        const bench::Medians m = bench::compare(
            [&] {
                double t = 0;
                for (int i = 0; i < kRuns; i++) {
                    plugin.addProduction(ProductionPlugin::ProduceUnit, 10);
                    t += bench::seconds_of([&] { plugin.advance(0); });
                    if (plugin.hasProduction()) {
                        plugin.productionPlaced();
                    } else {
                        // The placed unit leaves the cell free again.
                        Unit* placed = player->allUnits()->last();
                        delete placed;
                    }
                }
                return t;
            },
            [&] {
                for (int i = 0; i < kRuns; i++)
                    literalWalk(canvas, &plugin, produced);
            },
            5);
        const double finishing = m.ours * 1e3 / kRuns, literalMs = m.reference * 1e3 / kRuns;
        printf("%s: cell (%d, %d), literal walk (%d, %d); finishing call %.4f ms, literal walk %.3f ms\n",
               freeCell ? "one free cell near the limit" : "no free cell", walked.x(), walked.y(), literal.x(),
               literal.y(), finishing, literalMs);
        // A free cell ends both walks in the same early ring: only the boxed-in
        // factory has a speed goal.
        if (!freeCell)
            bench::ratio("placement_boxed_in", m.ratio(), "<=", 0.01);
    }
    return bench::status();
}
