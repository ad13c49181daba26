// The unit path finder on seeded maps of 64 x 64 and 500 x 500 cells (the
// largest the game allows) with about 30% water, for 1,000 start/goal pairs
// at most 20 cells apart,
// beside a plain A* written here with the same limits: the same 51 x 51
// window round the start, the same depth and node limits, the same costs,
// eight moves and heuristic, and the same order among equal costs (a
// binary heap with stale entries skipped). The pairs are the same on both
// sides: the goal lies within 20 steps of the start, and the first steps
// straight towards it meet water, so the finder searches rather than walks
// straight. Each pair is searched in five rounds, the sides taking turns at
// going first; a pair's figure is its median round and the benchmark's the
// median pair. Both sides must reach the goal on the same pairs.
#include "benchutil.h"
#include "benchworld.h"
#include "vornapath.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <queue>
#include <random>
#include <vector>

namespace {

constexpr int kPairs = 1000;
constexpr int kMaxApart = 20;
constexpr int kWindowRadius = 25;
constexpr int kDepthLimit = 24;
constexpr int kNodeLimit = 2600;
constexpr int kStraightSteps = 4; // the walk a unit of sight 3 tries first

const int dirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int dirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

struct Pair {
    int sx, sy, gx, gy;
};

// A* with the path finder's limits. Costs: 5 for land, water blocked;
// heuristic 7 per cell of Chebyshev distance plus the deviation from the
// start-goal line over 100.
struct PlainAStar {
    const std::vector<char>& water;
    const int size;
    struct Cell {
        float g = 0;
        long seq = -1;
        int stamp = 0;
        bool closed = false;
    };
    std::vector<Cell> cells;
    int stamp = 0;
    long nodes = 0;

    PlainAStar(const std::vector<char>& w, int s) : water(w), size(s), cells(w.size()) {}

    bool find(const Pair& p)
    {
        stamp++;
        struct Node {
            float f;
            long seq;
            int index;
            short depth;
            // The heap's top is the least f, the newest among equal f.
            bool operator<(const Node& o) const { return f != o.f ? f > o.f : seq < o.seq; }
        };
        auto h = [&](int x, int y) {
            const int cheb = std::max(std::abs(x - p.gx), std::abs(y - p.gy));
            const long cross = long(y - p.gy) * long(p.sx - p.gx) - long(x - p.gx) * long(p.sy - p.gy);
            return float(7 * cheb) + float(std::labs(cross)) / 100.0f;
        };
        auto cell = [&](int index) -> Cell& {
            Cell& c = cells[size_t(index)];
            if (c.stamp != stamp)
                c = Cell{0.0f, -1, stamp, false};
            return c;
        };
        std::priority_queue<Node> open;
        long seq = 0;
        const int start = p.sy * size + p.sx;
        cell(start).seq = seq;
        open.push({h(p.sx, p.sy), seq++, start, 0});
        long taken = 0;
        while (!open.empty()) {
            const Node n = open.top();
            open.pop();
            Cell& c = cell(n.index);
            if (c.closed || c.seq != n.seq)
                continue;
            c.closed = true;
            taken++;
            if (n.depth > kDepthLimit || taken > kNodeLimit)
                break;
            const int x = n.index % size;
            const int y = n.index / size;
            if (x == p.gx && y == p.gy) {
                nodes += taken;
                return true;
            }
            for (int d = 0; d < 8; d++) {
                const int nx = x + dirX[d];
                const int ny = y + dirY[d];
                if (nx < 0 || ny < 0 || nx >= size || ny >= size || std::abs(nx - p.sx) > kWindowRadius ||
                    std::abs(ny - p.sy) > kWindowRadius)
                    continue;
                const int ni = ny * size + nx;
                if (water[size_t(ni)])
                    continue;
                Cell& next = cell(ni);
                const float g = c.g + 5.0f;
                if (next.closed || (next.seq >= 0 && next.g <= g))
                    continue;
                next.g = g;
                next.seq = seq;
                open.push({g + h(nx, ny), seq++, ni, short(n.depth + 1)});
            }
        }
        nodes += taken;
        return false;
    }
};

// Steps from start to goal over land, 8-connected, or -1 beyond limit.
int landSteps(const std::vector<char>& water, int size, const Pair& p, int limit)
{
    std::vector<int> dist(water.size(), -1);
    std::vector<int> queue{p.sy * size + p.sx};
    dist[size_t(queue[0])] = 0;
    for (size_t i = 0; i < queue.size(); i++) {
        const int at = queue[i];
        if (at == p.gy * size + p.gx)
            return dist[size_t(at)];
        if (dist[size_t(at)] >= limit)
            continue;
        for (int d = 0; d < 8; d++) {
            const int nx = at % size + dirX[d];
            const int ny = at / size + dirY[d];
            if (nx < 0 || ny < 0 || nx >= size || ny >= size || water[size_t(ny * size + nx)] ||
                dist[size_t(ny * size + nx)] >= 0)
                continue;
            dist[size_t(ny * size + nx)] = dist[size_t(at)] + 1;
            queue.push_back(ny * size + nx);
        }
    }
    return -1;
}

// Whether the first steps straight towards the goal meet water.
bool straightBlocked(const std::vector<char>& water, int size, const Pair& p)
{
    int x = p.sx, y = p.sy;
    for (int step = 0; step < kStraightSteps && (x != p.gx || y != p.gy); step++) {
        const int dx = std::abs(x - p.gx), dy = std::abs(y - p.gy);
        if (dx >= dy)
            x += p.gx > x ? 1 : -1;
        if (dy >= dx)
            y += p.gy > y ? 1 : -1;
        if (water[size_t(y * size + x)])
            return true;
    }
    return false;
}

struct Result {
    double ours = 0;      // median seconds per search
    double reference = 0; // median seconds per search
};

Result searches(int size)
{
    std::mt19937 rng(20261217u + unsigned(size));
    std::vector<char> water(size_t(size) * size);
    for (char& w : water)
        w = rng() % 100 < 30;
    benchworld::World world(size, size, [&](int x, int y) { return water[size_t(y * size + x)] != 0; });
    Player* player = world.addPlayer(1, QColor(Qt::red), false);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            player->unfog(x, y);
    Unit* unit = world.unitAt(player, 2, 0, 0);

    std::vector<Pair> pairs;
    while (int(pairs.size()) < kPairs) {
        const int sx = int(rng() % unsigned(size - 2)) + 1;
        const int sy = int(rng() % unsigned(size - 2)) + 1;
        const int gx = std::clamp(sx + int(rng() % (2 * kMaxApart + 1)) - kMaxApart, 0, size - 1);
        const int gy = std::clamp(sy + int(rng() % (2 * kMaxApart + 1)) - kMaxApart, 0, size - 1);
        const Pair p{sx, sy, gx, gy};
        if (water[size_t(sy * size + sx)] || water[size_t(gy * size + gx)] || (sx == gx && sy == gy) ||
            !straightBlocked(water, size, p) || landSteps(water, size, p, kMaxApart) < 0)
            continue;
        pairs.push_back(p);
    }

    PlainAStar astar(water, size);
    std::vector<double> ours, plain;
    long ourNodes = 0;
    int ourReached = 0, plainReached = 0, disagree = 0;
    for (const Pair& p : pairs) {
        unit->moveBy(p.sx * 48.0f - unit->x(), p.sy * 48.0f - unit->y(), 0.0f);
        bool reached = false, found = false;
        long nodes = 0;
        auto finder = [&] {
            const auto start = bench::Clock::now();
            VornaPath path(unit, p.sx, p.sy, p.gx, p.gy, 0);
            path.findPath();
            const double t = bench::seconds_since(start);
            nodes = path.nodesTaken();
            reached = path.path().count() > 1 && path.path().last() == QPoint(-1, -1) &&
                      path.path().at(path.path().count() - 2) == QPoint(p.gx * 48 + 24, p.gy * 48 + 24);
            return t;
        };
        auto reference = [&] {
            const auto start = bench::Clock::now();
            found = astar.find(p);
            return bench::seconds_since(start);
        };
        const std::vector<double> m = bench::rotate({finder, reference}, 5);
        ours.push_back(m[0]);
        plain.push_back(m[1]);
        ourNodes += nodes;
        ourReached += reached;
        plainReached += found;
        disagree += reached != found;
    }
    astar.nodes /= 6; // every pair was searched six times
    std::sort(ours.begin(), ours.end());
    std::sort(plain.begin(), plain.end());
    auto p99 = [](const std::vector<double>& v) { return v[size_t(double(v.size() - 1) * 0.99)]; };
    std::printf("%d searches on a %d x %d map with 30%% water, goals within %d steps, straight way blocked\n",
                kPairs, size, size, kMaxApart);
    std::printf("  VornaPath  median %8.2f us  p99 %8.2f us  nodes taken %8ld  reached the goal %4d\n",
                bench::median(ours) * 1e6, p99(ours) * 1e6, ourNodes, ourReached);
    std::printf("  plain A*   median %8.2f us  p99 %8.2f us  nodes taken %8ld  reached the goal %4d\n",
                bench::median(plain) * 1e6, p99(plain) * 1e6, astar.nodes, plainReached);
    bench::check(disagree == 0, "on %d of %d pairs only one side reached the goal", disagree, kPairs);
    return {bench::median(ours), bench::median(plain)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Result small = searches(64);
    bench::ratio("path_64_median_vs_plain_astar", small.ours / small.reference, "<=", 2);
    const Result large = searches(500);
    bench::ratio("path_500_median_vs_plain_astar", large.ours / large.reference, "<=", 2);
    // A search is bounded by its window: the map's size must not show.
    bench::scaling("path_500_vs_64", small.ours, large.ours, 64.0 * 64, 500.0 * 500);
    return bench::status();
}
