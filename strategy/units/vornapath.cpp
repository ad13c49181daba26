#include "vornapath.h"

#include "cell.h"
#include "player.h"
#include "unit.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornaprofiling.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

const int pathArea = 500;
const int depthLimit = 24;
const int nodeLimit = 2600;
const int maxWaypoints = 100;
const float fogCost = 8.0f;
const float movingOccupantCost = 7.0f;
const float fastPathMaxCost = 10.0f;
const float fallbackWeight = 0.2f;

const int dirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int dirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// An open-list entry. The list is ordered by f, and a node goes before every
// node of equal f: among equal f the newest is taken first. Clients replay
// each other's searches, so this order must not change.
struct OpenNode {
    float f;
    long seq;
    VornaPath::PathNode node;
    bool operator<(const OpenNode& o) const
    {
        if (f != o.f)
            return f < o.f;
        return seq > o.seq;
    }
};

} // namespace

void VornaPath::neighbor(int& x, int& y, int direction)
{
    if (direction < 0 || direction > 7)
        return;
    x += dirX[direction];
    y += dirY[direction];
}

VornaPath::VornaPath(Unit* unit, int startX, int startY, int goalX, int goalY, int range)
    : mStartX(startX), mStartY(startY), mGoalX(goalX), mGoalY(goalY), mUnit(unit), mRange(range)
{
    static thread_local std::vector<WindowCell> buffer(size_t(WindowSize * WindowSize));
    static thread_local unsigned int generation = 0;
    if (++generation == 0) {
        // After a wrap every old stamp could look current again.
        for (WindowCell& c : buffer)
            c.generation = 0;
        generation = 1;
    }
    mWindow = buffer.data();
    mGeneration = generation;
    if (unit && unit->canvas()) {
        mMapWidth = int(unit->canvas()->mapWidth());
        mMapHeight = int(unit->canvas()->mapHeight());
    }
}

QList<QPoint> VornaPath::findPath(Unit* unit, int x, int y, int range)
{
    if (!unit) {
        VN_ERROR(pathArea) << "NULL unit" << endl;
        return QList<QPoint>();
    }
    const int left = int(unit->x());
    const int right = left + unit->width() - 1;
    const int top = int(unit->y());
    const int bottom = top + unit->height() - 1;
    const int startX = ((left + right) / 2) / 48;
    const int startY = ((top + bottom) / 2) / 48;
    VornaPath path(unit, startX, startY, x / 48, y / 48, range);
    if (!path.findPath())
        VN_WARNING(pathArea) << "no path found" << endl;
    return path.mPath;
}

bool VornaPath::findPath()
{
    VornaProfiling* profiling = vnProfiling();
    if (profiling)
        profiling->start(FindPath);
    bool result;
    if (findFastPath())
        result = true;
    else if (skipSearch())
        result = false;
    else
        result = findSlowPath();
    if (profiling)
        profiling->stop(FindPath, true);
    return result;
}

bool VornaPath::onMap(int x, int y) const
{
    return x >= 0 && y >= 0 && x < mMapWidth && y < mMapHeight;
}

VornaPath::WindowCell* VornaPath::windowCell(int x, int y)
{
    const int col = x - mStartX + WindowRadius;
    const int row = y - mStartY + WindowRadius;
    if (col < 0 || row < 0 || col >= WindowSize || row >= WindowSize)
        return nullptr;
    WindowCell* c = &mWindow[row * WindowSize + col];
    if (c->generation != mGeneration) {
        c->info = PathCellInfo();
        c->openSeq = -1;
        c->generation = mGeneration;
    }
    return c;
}

VornaPath::PathCellInfo* VornaPath::info(int x, int y)
{
    WindowCell* c = windowCell(x, y);
    return c ? &c->info : nullptr;
}

bool VornaPath::inRange(int x, int y) const
{
    return std::abs(x - mGoalX) <= mRange && std::abs(y - mGoalY) <= mRange;
}

float VornaPath::cost(int x, int y)
{
    PathCellInfo* record = info(x, y);
    // Cells beyond the window are never entered by a search.
    if (!record)
        return Impassable;
    if (record->cost != -1.0f)
        return record->cost;
    float c;
    Player* owner = mUnit->owner();
    Cell* cell = mUnit->canvas() ? mUnit->canvas()->cell(x, y) : nullptr;
    if (owner && cell && owner->isFogged(x, y)) {
        c = fogCost;
    } else if (!cell) {
        VN_ERROR(pathArea) << "NULL cell" << endl;
        c = Impassable;
    } else if (!cell->canGo(mUnit->unitProperties())) {
        c = Impassable;
    } else {
        c = 5.0f + float(cell->moveCost());
        bool hasMoving = false;
        bool occupied = false;
        cell->items()->isOccupied(mUnit, hasMoving, occupied);
        if (occupied)
            c += hasMoving ? movingOccupantCost : Impassable;
    }
    record->cost = c;
    return c;
}

float VornaPath::heuristic(int x, int y, int goalX, int goalY) const
{
    const int chebyshev = std::max(std::abs(x - goalX), std::abs(y - goalY));
    const long cross = long(y - goalY) * long(mStartX - goalX) - long(x - goalX) * long(mStartY - goalY);
    return float(7 * chebyshev) + float(std::labs(cross)) / 100.0f;
}

QPoint VornaPath::cellPoint(int x, int y) const
{
    return QPoint(x * 48 + 24, y * 48 + 24);
}

bool VornaPath::findFastPath()
{
    long n = mUnit->unitProperties() ? long(mUnit->unitProperties()->sightRange()) : 0;
    n = std::max(4L, std::min(25L, n));
    int x = mStartX;
    int y = mStartY;
    QList<QPoint> walked;
    for (long step = 0; step < n; step++) {
        if (x == mGoalX && y == mGoalY)
            break;
        const int dx = std::abs(x - mGoalX);
        const int dy = std::abs(y - mGoalY);
        if (dx >= dy)
            x += mGoalX > x ? 1 : -1;
        if (dy >= dx)
            y += mGoalY > y ? 1 : -1;
        if (!onMap(x, y) || cost(x, y) > fastPathMaxCost)
            return false;
        walked.append(cellPoint(x, y));
    }
    mPath += walked;
    if (x == mGoalX && y == mGoalY)
        mPath.append(QPoint(-1, -1));
    return true;
}

bool VornaPath::skipSearch()
{
    if (inRange(mStartX, mStartY))
        return true;
    const int d = std::max(std::abs(mStartX - mGoalX), std::abs(mStartY - mGoalY));
    if (d > WindowRadius)
        return false;
    if (mRange == 0) {
        if (onMap(mGoalX, mGoalY) && cost(mGoalX, mGoalY) < Impassable)
            return false;
        if (d == 1)
            return true;
    }
    auto passable = [&](int x, int y) { return onMap(x, y) && cost(x, y) < Impassable; };
    for (int i = 1; i <= d - 1; i++) {
        if (d + i > WindowRadius)
            return false;
        bool found = false;
        for (int x = mGoalX - i; x <= mGoalX + i && !found; x++)
            found = passable(x, mGoalY - i) || passable(x, mGoalY + i);
        for (int y = mGoalY - i + 1; y <= mGoalY + i - 1 && !found; y++)
            found = passable(mGoalX - i, y) || passable(mGoalX + i, y);
        if (found) {
            mRange = std::max(mRange, i);
            return false;
        }
    }
    return true;
}

bool VornaPath::findSlowPath()
{
    mUsedSlowPath = true;
    mNodesTaken = 0;
    std::set<OpenNode> open;
    // Each cell's open node is found again through its sequence number, so
    // that a cheaper way can replace it.
    long seq = 0;

    PathNode start;
    start.x = mStartX;
    start.y = mStartY;
    start.g = 0.0f;
    start.h = heuristic(mStartX, mStartY, mGoalX, mGoalY);
    start.depth = 0;
    PathCellInfo* startInfo = info(mStartX, mStartY);
    startInfo->f = start.h;
    startInfo->g = 0.0f;
    auto insert = [&](const PathNode& node) {
        const float f = node.g + node.h;
        open.insert(OpenNode{f, seq, node});
        windowCell(node.x, node.y)->openSeq = seq;
        seq++;
    };
    insert(start);
    PathNode current = start;
    PathNode fallback = start;
    bool goalBlocked = false;
    mEndState = StateNone;

    while (true) {
        if (open.empty()) {
            mEndState = StateNone;
            break;
        }
        if (inRange(current.x, current.y)) {
            mEndState = StateFound;
            mGoalX = current.x;
            mGoalY = current.y;
            break;
        }
        current = open.begin()->node;
        open.erase(open.begin());
        windowCell(current.x, current.y)->openSeq = -1;
        info(current.x, current.y)->f = -1.0f;
        mNodesTaken++;
        if (current.depth > depthLimit) {
            mEndState = StateDepthLimit;
            mGoalX = current.x;
            mGoalY = current.y;
            if (goalBlocked) {
                current = fallback;
                mGoalX = current.x;
                mGoalY = current.y;
                mEndState = StateApproach;
            }
            break;
        }
        if (mNodesTaken > nodeLimit) {
            PathNode best = current;
            for (const OpenNode& o : open) {
                if (o.node.g + o.node.h < best.g + best.h)
                    best = o.node;
            }
            current = best;
            mGoalX = current.x;
            mGoalY = current.y;
            mEndState = StateNodeLimit;
            break;
        }
        for (int dir = 0; dir < 8; dir++) {
            int nx = current.x;
            int ny = current.y;
            neighbor(nx, ny, dir);
            if (!onMap(nx, ny))
                continue;
            const float c = cost(nx, ny);
            if (c >= Impassable) {
                if (nx == mGoalX && ny == mGoalY && mRange == 0)
                    goalBlocked = true;
                continue;
            }
            PathNode node;
            node.x = nx;
            node.y = ny;
            node.g = current.g + c;
            node.h = heuristic(nx, ny, mGoalX, mGoalY);
            node.depth = short(current.depth + 1);
            if (node.h + fallbackWeight * node.g < fallback.h + fallbackWeight * fallback.g)
                fallback = node;
            PathCellInfo* record = info(nx, ny);
            if (!record)
                continue;
            if (record->g == -1.0f) {
                record->parent = (dir + 4) % 8;
                record->f = node.h + node.g;
                record->g = node.g;
                insert(node);
                continue;
            }
            if (record->f == -1.0f || record->g <= node.g)
                continue;
            const long oldSeq = windowCell(nx, ny)->openSeq;
            auto found = open.end();
            if (oldSeq >= 0)
                found = open.find(OpenNode{record->f, oldSeq, PathNode()});
            if (found == open.end()) {
                VN_ERROR(pathArea) << "find == open.end()" << endl;
                break;
            }
            open.erase(found);
            record->parent = (dir + 4) % 8;
            record->f = node.h + node.g;
            record->g = node.g;
            insert(node);
        }
    }

    if (mEndState == StateNone) {
        mPath.append(QPoint(-1, -1));
        return false;
    }
    QList<QPoint> way;
    int x = mGoalX;
    int y = mGoalY;
    way.append(cellPoint(x, y));
    while (true) {
        PathCellInfo* record = info(x, y);
        if (!record || record->parent == 100)
            break;
        neighbor(x, y, record->parent);
        if (x == mStartX && y == mStartY)
            break;
        if (way.count() >= maxWaypoints) {
            vnWarning(pathArea) << "[" << __FILE__ << ":" << __LINE__ << "] " << "oops - counter >= 100" << endl;
            break;
        }
        way.append(QPoint(x * 48 + mUnit->width() / 2, y * 48 + mUnit->height() / 2));
    }
    for (int i = way.count() - 1; i >= 0; i--)
        mPath.append(way.at(i));
    if (mEndState == StateFound || mEndState == StateApproach)
        mPath.append(QPoint(-1, -1));
    return true;
}

QList<QPoint> VornaPath::findLocations(Player* player, int x, int y, int n, int radius, ResourceType)
{
    QList<QPoint> locations;
    if (!player || radius < 0)
        return locations;
    const int side = 2 * radius + 1;
    std::vector<bool> marked(size_t(side) * size_t(side), false);
    auto mark = [&](int cx, int cy) -> std::vector<bool>::reference {
        return marked[size_t((cy - y + radius) * side + (cx - x + radius))];
    };
    Vorna* game = player->game() ? static_cast<Vorna*>(player->game()) : Vorna::mVorna;
    VornaCanvas* canvas = game ? game->canvasNonConst() : nullptr;
    if (!canvas)
        return locations;
    const int mapWidth = int(canvas->mapWidth());
    const int mapHeight = int(canvas->mapHeight());
    QList<QPoint> queue;
    queue.append(QPoint(x, y));
    mark(x, y) = true;
    while (!queue.isEmpty()) {
        const QPoint p = queue.takeFirst();
        for (int dir = 0; dir < 8; dir++) {
            int nx = p.x();
            int ny = p.y();
            neighbor(nx, ny, dir);
            if (std::max(std::abs(nx - x), std::abs(ny - y)) > radius || nx < 0 || ny < 0 || nx >= mapWidth ||
                ny >= mapHeight || mark(nx, ny))
                continue;
            queue.append(QPoint(nx, ny));
            mark(nx, ny) = true;
            if (player->isFogged(nx, ny))
                continue;
            if (n <= 0)
                return locations;
        }
    }
    return locations;
}
