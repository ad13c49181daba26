// Advance ticks of a canvas with 1,000 and with 10,000 moving units (each
// asking for collisions in its work function, one in ten carrying a
// particle system) plus rectangle, range and sphere queries, beside a
// uniform grid of the map's cells over the same units: it replays the moves
// the canvas's units made, tick by tick (each unit that moved leaves its
// cells for its new ones and looks for others there, as a moving unit looks
// at the cell ahead), and answers the same queries, whose results must equal
// the canvas's in every tick. Blocks of ticks of the two take turns and the
// medians count. The growth from 1,000 to 10,000 units is printed beside the
// growth in units; the tick's share of the 250 ms advance period is a
// budget line.
#include "benchutil.h"
#include "benchworld.h"
#include "mobileunit.h"
#include "vornacollisions.h"
#include "vornaparticlesystem.h"
#include "vornatexturearray.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

namespace {

constexpr int kTicks = 10;
constexpr int kQueries = 50;
constexpr int kRangeRadius = 240;
constexpr int kSphereRadius = 240;
constexpr int kCell = 48;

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

// The units found by the three queries at each point of one tick, each
// query's as sorted unit numbers.
using TickResults = std::vector<std::vector<int>>;

struct Position {
    float x, y, z;
    bool operator!=(const Position& o) const { return x != o.x || y != o.y || z != o.z; }
};

// The reference: every unit in each map cell its box covers, one list of
// unit numbers per cell; queries walk the cells of their rectangle.
class Grid
{
public:
    Grid(int width, int height, const std::vector<Position>& at, const std::vector<QSize>& sizes, int moveRange)
        : mWidth(width), mHeight(height), mCells(size_t(width) * size_t(height)), mAt(at), mSizes(sizes),
          mMark(at.size(), 0), mMoveRange(moveRange)
    {
        for (size_t i = 0; i < at.size(); i++)
            forCells(int(i), [&](std::vector<int>& cell) { cell.push_back(int(i)); });
    }

    // The units moved to where the canvas's moved in one tick; a unit that
    // moved looks for others in the cells of its new box.
    long move(const std::vector<Position>& to)
    {
        long blocked = 0;
        for (size_t i = 0; i < to.size(); i++) {
            if (!(to[i] != mAt[i]))
                continue;
            const QRect before = cellRect(int(i));
            const Position old = mAt[i];
            mAt[i] = to[i];
            if (cellRect(int(i)) != before) {
                mAt[i] = old;
                forCells(int(i), [&](std::vector<int>& cell) { cell.erase(std::find(cell.begin(), cell.end(), int(i))); });
                mAt[i] = to[i];
                forCells(int(i), [&](std::vector<int>& cell) { cell.push_back(int(i)); });
            }
            const int mark = ++mQuery;
            mMark[i] = mark;
            const QRect r = cellRect(int(i)).adjusted(-mMoveRange, -mMoveRange, mMoveRange, mMoveRange);
            walk(r, mark, [&](int other) { blocked += other != int(i); });
        }
        return blocked;
    }

    // The canvas's three queries at a point: units in the cells of a 240 x
    // 240 rectangle, units whose centre is within the range, units within
    // the sphere.
    void query(const QPoint& p, TickResults* results)
    {
        results->emplace_back();
        inRect(QRect(p.x(), p.y(), 240, 240), [&](int u) { results->back().push_back(u); });
        results->emplace_back();
        const int r = kRangeRadius;
        const long r2 = long(r) * r;
        inRect(QRect(QPoint(std::max(p.x() - r, 0), std::max(p.y() - r, 0)), QPoint(p.x() + r, p.y() + r)), [&](int u) {
            const long dx = p.x() - long(mAt[size_t(u)].x + float(mSizes[size_t(u)].width() / 2));
            const long dy = p.y() - long(mAt[size_t(u)].y + float(mSizes[size_t(u)].height() / 2));
            if (dx * dx + dy * dy <= r2)
                results->back().push_back(u);
        });
        results->emplace_back();
        const int s = kSphereRadius - 10;
        const long s2 = long(s) * s;
        inRect(QRect(QPoint(std::max(p.x() - s - 1, 0), std::max(p.y() - s - 1, 0)), QPoint(p.x() + s + 1, p.y() + s + 1)),
               [&](int u) {
                   const Position& a = mAt[size_t(u)];
                   const long dx = long(float(p.x()) - (a.x + float(mSizes[size_t(u)].width() / 2)));
                   const long dy = long(float(p.y()) - (a.y + float(mSizes[size_t(u)].height() / 2)));
                   const long dz = long(0.0f - a.z);
                   if (dx * dx + dy * dy + dz * dz <= s2)
                       results->back().push_back(u);
               });
    }

private:
    QRect cellRect(int u) const
    {
        const Position& a = mAt[size_t(u)];
        const QSize& s = mSizes[size_t(u)];
        const int left = std::min(std::max(int(a.x / kCell), 0), mWidth - 1);
        const int top = std::min(std::max(int(a.y / kCell), 0), mHeight - 1);
        const int right = std::min(std::max(int((a.x + float(s.width()) - 1.0f) / kCell), left), mWidth - 1);
        const int bottom = std::min(std::max(int((a.y + float(s.height()) - 1.0f) / kCell), top), mHeight - 1);
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }
    template <class F>
    void forCells(int u, F f)
    {
        const QRect r = cellRect(u);
        for (int x = r.left(); x <= r.right(); x++)
            for (int y = r.top(); y <= r.bottom(); y++)
                f(mCells[size_t(x) + size_t(y) * size_t(mWidth)]);
    }
    // Each unit in the cells of r once.
    template <class F>
    void walk(const QRect& r, int mark, F f)
    {
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), mWidth - 1); x++)
            for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), mHeight - 1); y++)
                for (int u : mCells[size_t(x) + size_t(y) * size_t(mWidth)])
                    if (mMark[size_t(u)] != mark) {
                        mMark[size_t(u)] = mark;
                        f(u);
                    }
    }
    // The units in the cells of a rectangle of the canvas, as the canvas's
    // rectangle query finds them.
    template <class F>
    void inRect(const QRect& rect, F f)
    {
        auto ceilCells = [](int n) { return n / kCell + (n % kCell != 0 ? 1 : 0); };
        const int w = rect.right() - rect.left() + 1;
        const int h = rect.bottom() - rect.top() + 1;
        walk(QRect(rect.left() / kCell, rect.top() / kCell, ceilCells(w), ceilCells(h)), ++mQuery, f);
    }

    int mWidth, mHeight;
    std::vector<std::vector<int>> mCells;
    std::vector<Position> mAt;
    std::vector<QSize> mSizes;
    std::vector<int> mMark;
    int mQuery = 0;
    int mMoveRange;
};

// Seconds per tick of the canvas and of the grid for that many units in
// lanes of perLane, three cells apart, two cells between units, alternate
// lanes moving left and right.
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
    std::vector<Unit*> all;
    QHash<const VornaItem*, int> number;
    for (int i = 0; i < units; i++) {
        const int cx = (i % perLane) * 2 + 10;
        const int cy = (i / perLane) * 3 + 10;
        const bool right = (i / perLane) % 2 != 0;
        auto* u = static_cast<MobileUnit*>(world.unitAt(player, 2, cx * 48.0f, cy * 48.0f));
        // A move order along the lane; the unit finds and walks its way.
        const int goal = std::max(0, std::min(width - 1, cx + (right ? 30 : -30)));
        u->moveTo(QPoint(goal * 48, cy * 48), false);
        if (i % 10 == 0) {
            auto* system = new VornaParticleSystem(20, 20.0f, false, &textures, nullptr);
            system->setLife(-1.0f);
            canvas->addParticleSystem(system);
            u->addParticleSystem(system);
        }
        number.insert(u, i);
        all.push_back(u);
    }
    auto positions = [&] {
        std::vector<Position> at;
        at.reserve(all.size());
        for (Unit* u : all)
            at.push_back({u->x(), u->y(), u->z()});
        return at;
    };
    std::vector<QSize> sizes;
    for (Unit* u : all)
        sizes.push_back(QSize(u->width(), u->height()));
    // A moving unit looks at the cell ahead of it: one cell round its box.
    Grid grid(width, height, positions(), sizes, 1);

    // What each canvas tick left: where the units stand and what the
    // queries found; the grid replays them in order.
    struct Tick {
        std::vector<Position> at;
        TickResults found;
    };
    std::deque<Tick> recorded;
    auto sorted = [&](const QList<Unit*>& list) {
        std::vector<int> n;
        for (Unit* u : list)
            n.push_back(number.value(u, -1));
        std::sort(n.begin(), n.end());
        return n;
    };
    long found = 0;
    unsigned int tick = 0;
    // Times its ticks only; what each left is read afterwards.
    auto canvasTicks = [&] {
        double seconds = 0.0;
        for (int t = 0; t < kTicks; t++, tick++) {
            const auto start = bench::Clock::now();
            canvas->slotAdvance(tick % 20, tick % 2 == 0);
            for (int q = 0; q < kQueries; q++) {
                const QPoint p = queryPoint(q);
                found += canvas->collisions()->collisionsInRect(QRect(p.x(), p.y(), 240, 240), nullptr, true)->count();
                found += canvasQueries(canvas, p);
            }
            QCoreApplication::processEvents();
            seconds += bench::seconds_since(start);
            Tick record{positions(), {}};
            for (int q = 0; q < kQueries; q++) {
                const QPoint p = queryPoint(q);
                QList<Unit*> inRect;
                for (VornaItem* item : *canvas->collisions()->collisionsInRect(QRect(p.x(), p.y(), 240, 240), nullptr, true))
                    inRect.append(static_cast<Unit*>(item));
                record.found.push_back(sorted(inRect));
                record.found.push_back(sorted(canvas->collisions()->unitCollisionsInRange(p, kRangeRadius)));
                record.found.push_back(sorted(canvas->collisions()->unitCollisionsInSphere(
                    VnVector3(float(p.x()), float(p.y()), 0), kSphereRadius)));
            }
            recorded.push_back(std::move(record));
        }
        return seconds;
    };
    long gridFound = 0, blocked = 0, differ = 0, moved = 0;
    std::vector<Position> last = positions();
    // Times its ticks only; the comparison with the canvas's follows.
    auto gridTicks = [&] {
        double seconds = 0.0;
        for (int t = 0; t < kTicks && !recorded.empty(); t++) {
            const Tick& record = recorded.front();
            TickResults results;
            results.reserve(size_t(kQueries) * 3);
            const auto start = bench::Clock::now();
            blocked += grid.move(record.at);
            for (int q = 0; q < kQueries; q++)
                grid.query(queryPoint(q), &results);
            for (const std::vector<int>& r : results)
                gridFound += long(r.size());
            seconds += bench::seconds_since(start);
            for (std::vector<int>& r : results)
                std::sort(r.begin(), r.end());
            differ += results != record.found;
            for (size_t i = 0; i < last.size(); i++)
                moved += record.at[i] != last[i];
            last = record.at;
            recorded.pop_front();
        }
        return seconds;
    };
    // The canvas runs a block ahead, so the grid always has the ticks it
    // replays, whichever side goes first in a round.
    canvasTicks();
    const bench::Medians m = bench::compare(canvasTicks, gridTicks);
    bench::check_equal("ticks whose query results differ between the canvas and the grid", differ, 0L);
    bench::check(moved > 0, "no unit moved");
    for (int q = 0; q < kQueries; q++) {
        const QPoint p = queryPoint(q);
        if (!bench::check_equal("units the canvas queries find", canvasQueries(canvas, p), bruteForce(canvas, p)))
            break;
    }
    std::printf("%d units on %d x %d cells, %d ticks a round, %d queries of each kind per tick (found %ld, grid "
                "%ld; %ld unit moves replayed, %ld neighbours met)\n",
                units, width, height, kTicks, kQueries, found, gridFound, moved, blocked);
    std::printf("canvas tick %.3f ms; grid replaying its moves and queries %.3f ms\n", m.ours * 1e3 / kTicks,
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
    bench::ratio("canvas_tick_1000_vs_grid", small.ratio(), "<=", 1.5);
    const bench::Medians large = ticks(10000, 125);
    bench::ratio("canvas_tick_10000_vs_grid", large.ratio(), "<=", 1.5);
    bench::scaling("canvas_tick_10000_vs_1000", small.ours, large.ours, 1000, 10000);
    bench::scaling("grid_10000_vs_1000", small.reference, large.reference, 1000, 10000);
    // A tick of 1,000 units within 10 % of the 250 ms advance period.
    bench::budget("canvas_tick_1000_ms", small.ours * 1e3, "<=", 25);
    return bench::status();
}
