// Advance ticks of a canvas with 1,000 and with 10,000 moving units (each
// asking for collisions in its work function, one in ten carrying a
// particle system) plus rectangle, range and sphere queries, beside a plain
// loop over the same number of units in a vector doing the same moves with
// an all-pairs box test and the same queries by brute force. Blocks of
// ticks of the two take turns and the medians count. The range and sphere
// queries on the canvas must find what the brute-force tests find on the
// canvas's own units. The growth from 1,000 to 10,000 units is printed
// beside the growth in units; the tick's share of the 250 ms advance
// period is a budget line.
#include "benchutil.h"
#include "benchworld.h"
#include "mobileunit.h"
#include "vornacollisions.h"
#include "vornaparticlesystem.h"
#include "vornatexturearray.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTicks = 10;
constexpr int kQueries = 50;
constexpr int kRangeRadius = 240;
constexpr int kSphereRadius = 240;

struct PlainUnit {
    float x, y, vx, vy;
};

QPoint queryPoint(int q) { return QPoint(480 + q * 60, 480 + q * 40); }

// What the range and sphere queries must find among the canvas's units at
// point p, by brute force over all of them.
long bruteForce(VornaCanvas* canvas, const QPoint& p)
{
    long found = 0;
    const long range2 = long(kRangeRadius) * kRangeRadius;
    const long sphere2 = long(kSphereRadius - 10) * (kSphereRadius - 10);
    for (VornaItem* item : *canvas->allItems()) {
        if (item->rtti() <= 199)
            continue;
        auto* u = static_cast<Unit*>(item);
        if (u->health() == 0)
            continue;
        const long dx = p.x() - long(u->x() + float(u->width() / 2));
        const long dy = p.y() - long(u->y() + float(u->height() / 2));
        found += dx * dx + dy * dy <= range2;
        found += u->distanceSquared(VnVector3(float(p.x()), float(p.y()), 0)) <= sphere2;
    }
    return found;
}

long canvasQueries(VornaCanvas* canvas, const QPoint& p)
{
    return canvas->collisions()->unitCollisionsInRange(p, kRangeRadius).count() +
           canvas->collisions()->unitCollisionsInSphere(VnVector3(float(p.x()), float(p.y()), 0), kSphereRadius).count();
}

// Seconds per tick of the canvas and of the plain loop for that many units
// in lanes of perLane, three cells apart, two cells between units,
// alternate lanes moving left and right.
bench::Medians ticks(int units, int perLane)
{
    const int lanes = (units + perLane - 1) / perLane;
    const int width = perLane * 2 + 20;
    const int height = lanes * 3 + 20;
    // The systems' texture array: a game's systems always carry one (without
    // a GL context it holds no textures); a system without one reports each
    // particle it starts as an error.
    VornaTextureArray textures;
    benchworld::World world(width, height);
    Player* player = world.addPlayer(1);
    VornaCanvas* canvas = world.canvas;
    std::vector<PlainUnit> plain;
    for (int i = 0; i < units; i++) {
        const int cx = (i % perLane) * 2 + 10;
        const int cy = (i / perLane) * 3 + 10;
        const float vx = (i / perLane) % 2 ? 0.5f : -0.5f;
        auto* u = static_cast<MobileUnit*>(world.unitAt(player, 2, cx * 48.0f, cy * 48.0f));
        // A move order along the lane; the unit finds and walks its way.
        const int goal = std::max(0, std::min(width - 1, cx + (vx > 0.0f ? 30 : -30)));
        u->moveTo(QPoint(goal * 48, cy * 48), false);
        if (i % 10 == 0) {
            auto* system = new VornaParticleSystem(20, 20.0f, false, &textures, nullptr);
            system->setLife(-1.0f);
            canvas->addParticleSystem(system);
            u->addParticleSystem(system);
        }
        plain.push_back({cx * 48.0f, cy * 48.0f, vx, 0.0f});
    }

    long found = 0, plainFound = 0;
    unsigned int tick = 0;
    auto canvasTicks = [&] {
        for (int t = 0; t < kTicks; t++, tick++) {
            canvas->slotAdvance(tick % 20, tick % 2 == 0);
            for (int q = 0; q < kQueries; q++) {
                const QPoint p = queryPoint(q);
                found += canvas->collisions()->collisionsInRect(QRect(p.x(), p.y(), 240, 240), nullptr, true)->count();
                found += canvasQueries(canvas, p);
            }
            QCoreApplication::processEvents();
        }
    };
    // The same moves, each unit tested against every other for a box
    // overlap, and the same three queries by brute force.
    auto plainTicks = [&] {
        const long range2 = long(kRangeRadius) * kRangeRadius;
        const long sphere2 = long(kSphereRadius - 10) * (kSphereRadius - 10);
        for (int t = 0; t < kTicks; t++) {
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
                const QPoint p = queryPoint(q);
                for (const PlainUnit& u : plain) {
                    const long dx = p.x() - long(u.x + 24);
                    const long dy = p.y() - long(u.y + 24);
                    plainFound += (u.x + 47 >= p.x() && u.x <= p.x() + 239 && u.y + 47 >= p.y() && u.y <= p.y() + 239);
                    plainFound += dx * dx + dy * dy <= range2;
                    plainFound += dx * dx + dy * dy <= sphere2;
                }
            }
        }
    };
    const bench::Medians m = bench::compare(canvasTicks, plainTicks);
    for (int q = 0; q < kQueries; q++) {
        const QPoint p = queryPoint(q);
        if (!bench::check_equal("units the canvas queries find", canvasQueries(canvas, p), bruteForce(canvas, p)))
            break;
    }
    std::printf("%d units on %d x %d cells, %d ticks a round, %d queries of each kind per tick (found %ld, plain "
                "%ld)\n",
                units, width, height, kTicks, kQueries, found, plainFound);
    std::printf("canvas tick %.3f ms; plain all-pairs loop %.3f ms\n", m.ours * 1e3 / kTicks,
                m.reference * 1e3 / kTicks);
    return {m.ours / kTicks, m.reference / kTicks};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_DIRS"))
        qputenv("XDG_CONFIG_DIRS", VN_BENCH_CONFIG_DIR);
    QCoreApplication app(argc, argv);
    const bench::Medians small = ticks(1000, 40);
    bench::ratio("canvas_tick_1000_vs_plain", small.ratio(), "<=", 1.5);
    const bench::Medians large = ticks(10000, 125);
    bench::ratio("canvas_tick_10000_vs_plain", large.ratio(), "<=", 1.5);
    bench::scaling("canvas_tick_10000_vs_1000", small.ours, large.ours, 1000, 10000);
    bench::scaling("plain_loop_10000_vs_1000", small.reference, large.reference, 1000, 10000);
    // A tick of 1,000 units within 10 % of the 250 ms advance period.
    bench::budget("canvas_tick_1000_ms", small.ours * 1e3, "<=", 25);
    return bench::status();
}
