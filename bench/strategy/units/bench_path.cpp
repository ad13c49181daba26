// The unit path finder on a seeded 256 x 256 map with about 30% water, for
// 1,000 start/goal pairs at most 20 cells apart, beside a plain A* written
// here (a binary heap, the same costs, the same eight moves and heuristic,
// no window and no depth limit) on the same grid and pairs. Goal: the path
// finder within 2x of the plain A* per search.
#include "cell.h"
#include "mobileunit.h"
#include "player.h"
#include "speciestheme.h"
#include "testspecies.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornamap.h"
#include "vornapath.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <queue>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSize = 256;
constexpr int kPairs = 1000;
constexpr int kMaxApart = 20;
constexpr float kBlocked = 1e9f;

struct Figures {
    std::vector<double> us;
    long nodes = 0;
    int reached = 0;

    void print(const char* name) const
    {
        std::vector<double> sorted = us;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double v : sorted)
            sum += v;
        const double p99 = sorted[size_t(double(sorted.size() - 1) * 0.99)];
        printf("%-14s mean %8.2f us  p99 %8.2f us  nodes taken %8ld  reached the goal %4d of %zu\n", name,
               sum / double(sorted.size()), p99, nodes, reached, sorted.size());
    }

    double mean() const
    {
        double sum = 0;
        for (double v : us)
            sum += v;
        return sum / double(us.size());
    }
};

// A* over the whole grid with a binary heap. Costs: 5 for land, water
// blocked; heuristic 7 per cell of Chebyshev distance plus the deviation
// from the start-goal line over 100, as the unit path finder charges.
struct PlainAStar {
    const std::vector<char>& water;
    std::vector<float> g;
    std::vector<int> closedAt;
    int stamp = 0;

    explicit PlainAStar(const std::vector<char>& w) : water(w), g(w.size()), closedAt(w.size(), -1) {}

    bool find(int sx, int sy, int gx, int gy, long& nodes)
    {
        stamp++;
        struct Node {
            float f;
            int index;
            bool operator<(const Node& o) const { return f > o.f; }
        };
        auto h = [&](int x, int y) {
            const int cheb = std::max(std::abs(x - gx), std::abs(y - gy));
            const long cross = long(y - gy) * long(sx - gx) - long(x - gx) * long(sy - gy);
            return float(7 * cheb) + float(std::labs(cross)) / 100.0f;
        };
        std::priority_queue<Node> open;
        std::vector<int>& seen = closedAt;
        const int start = sy * kSize + sx;
        g[size_t(start)] = 0;
        seen[size_t(start)] = stamp * 2;   // even: open, odd: closed
        open.push({h(sx, sy), start});
        static const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        static const int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        while (!open.empty()) {
            const Node n = open.top();
            open.pop();
            if (seen[size_t(n.index)] == stamp * 2 + 1)
                continue;
            seen[size_t(n.index)] = stamp * 2 + 1;
            nodes++;
            const int x = n.index % kSize;
            const int y = n.index / kSize;
            if (x == gx && y == gy)
                return true;
            for (int d = 0; d < 8; d++) {
                const int nx = x + dx[d];
                const int ny = y + dy[d];
                if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize)
                    continue;
                const int ni = ny * kSize + nx;
                if (water[size_t(ni)])
                    continue;
                const float ng = g[size_t(n.index)] + 5.0f;
                const bool known = seen[size_t(ni)] == stamp * 2 || seen[size_t(ni)] == stamp * 2 + 1;
                if (seen[size_t(ni)] == stamp * 2 + 1 || (known && g[size_t(ni)] <= ng))
                    continue;
                g[size_t(ni)] = ng;
                seen[size_t(ni)] = stamp * 2;
                open.push({ng + h(nx, ny), ni});
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();
    QTemporaryDir dir;
    writeTestSpecies(dir.path().toStdString() + "/species/");

    auto game = std::make_unique<Vorna>();
    game->createCanvas();
    VornaCanvas* canvas = game->canvasNonConst();
    auto map = std::make_unique<VornaMap>();
    map->loadMapGeo(kSize, kSize);
    map->createCells();
    map->loadHeightMapImage(QByteArray());
    std::mt19937 rng(20261217);
    std::vector<char> water(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; y++) {
        for (int x = 0; x < kSize; x++) {
            const bool w = rng() % 100 < 30;
            water[size_t(y * kSize + x)] = w;
            map->cell(x, y)->makeCell(w ? 0 : 255, w ? 255 : 0);
        }
    }
    canvas->setMap(map.get());
    auto* player = new Player();
    auto* theme = new SpeciesTheme(dir.path() + QStringLiteral("/species/"), QColor(Qt::red));
    theme->readUnitConfigs(false);
    player->setSpeciesTheme(theme);
    player->initMap(map.get());
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
            player->unfog(x, y);
    game->addPlayer(player);
    Unit* unit = static_cast<Unit*>(canvas->createNewItem(202, player, ItemType(2), VnVector3(0, 0, 0)));

    struct Pair {
        int sx, sy, gx, gy;
    };
    std::vector<Pair> pairs;
    while (int(pairs.size()) < kPairs) {
        const int sx = int(rng() % (kSize - 2)) + 1;
        const int sy = int(rng() % (kSize - 2)) + 1;
        const int gx = std::clamp(sx + int(rng() % (2 * kMaxApart + 1)) - kMaxApart, 0, kSize - 1);
        const int gy = std::clamp(sy + int(rng() % (2 * kMaxApart + 1)) - kMaxApart, 0, kSize - 1);
        if (water[size_t(sy * kSize + sx)] || water[size_t(gy * kSize + gx)])
            continue;
        pairs.push_back({sx, sy, gx, gy});
    }

    Figures ours;
    Figures plain;
    PlainAStar astar(water);
    for (const Pair& p : pairs) {
        unit->moveBy(p.sx * 48.0f - unit->x(), p.sy * 48.0f - unit->y(), 0.0f);
        const auto start = Clock::now();
        VornaPath path(unit, p.sx, p.sy, p.gx, p.gy, 0);
        path.findPath();
        ours.us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        ours.nodes += path.nodesTaken();
        if (!path.path().isEmpty() && path.path().last() == QPoint(-1, -1) && path.path().count() > 1) {
            const QPoint end = path.path().at(path.path().count() - 2);
            ours.reached += end == QPoint(p.gx * 48 + 24, p.gy * 48 + 24);
        }

        const auto plainStart = Clock::now();
        long nodes = 0;
        const bool found = astar.find(p.sx, p.sy, p.gx, p.gy, nodes);
        plain.us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - plainStart).count());
        plain.nodes += nodes;
        plain.reached += found;
    }

    printf("%d searches on a %d x %d map with 30%% water, pairs at most %d cells apart\n", kPairs, kSize, kSize,
           kMaxApart);
    ours.print("VornaPath");
    plain.print("plain A*");
    printf("ratio path_mean_vs_plain_astar %.3f goal <= 2\n", ours.mean() / plain.mean());

    canvas->deleteItems();
    while (!canvas->allItems()->isEmpty())
        delete canvas->allItems()->first();
    game.reset();
    return 0;
}
