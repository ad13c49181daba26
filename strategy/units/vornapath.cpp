/*
 * Finds a way for a unit across the map's cells and returns it as pixel points, with (-1, -1) as
 * an end mark. findPath() first tries a straight walk, then checks whether a search can be
 * worthwhile, and only then runs a best-first search over a window of cells around the start. All
 * three share the window, which caches each cell's cost and search state, and the range around the
 * goal, which the check may widen. The window and the open list are buffers reused by later
 * searches on the same thread. findLocations() is separate and floods outwards over cells around a
 * point.
 */
#include "vornapath.h"

#include "cell.h"
#include "player.h"
#include "unit.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornamap.h"
#include "vornaprofiling.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const int pathArea = 500;
// Nodes at depth 24 are still expanded; taking one at depth 25 ends the search, so a path covers
// at most 25 steps.
const int depthLimit = 24;
const int nodeLimit = 2600;
const int maxWaypoints = 100;
// Stays below fastPathMaxCost, so the straight walk goes on into fog.
const float fogCost = 8.0f;
// Comes on top of the base cost of 5, so a cell with a moving unit costs at least 12 where
// moveCost() is not negative. That exceeds fastPathMaxCost and sends the unit into the full
// search.
const float movingOccupantCost = 7.0f;
const float fastPathMaxCost = 10.0f;
const float fallbackWeight = 0.2f;

// The directions go round the cell in order, so the opposite of a direction is always 4 further
// on: (1, -1) is 1 and (-1, 1) is 5. The way back along the parents needs this, and neighbor()
// uses the same order.
const int dirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int dirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// An open-list entry. The least f is taken first, and among equal f the
// newest node. Clients replay each other's searches, so this order must not
// change.
struct OpenNode {
    float f;
    int seq;
    int windowIndex;
    VornaPath::PathNode node;
};

// Whether a is taken after b: the heap's comparison.
struct TakenAfter {
    // The standard heap keeps its greatest entry on top, so the comparison is turned round. Of two
    // entries with f 40 and sequence numbers 3 and 7, number 7 comes out first.
    bool operator()(const OpenNode& a, const OpenNode& b) const
    {
        if (a.f != b.f)
            return a.f > b.f;
        return a.seq < b.seq;
    }
};

// The open list is a binary heap in one buffer per thread. A node that a
// cheaper way replaces stays in the heap until it comes up and is dropped
// then: its cell's open sequence number has moved on. Sequence numbers are
// unique, so the live nodes come out in exactly the order of a list sorted
// by (f, newest first).
std::vector<OpenNode>& openHeap()
{
    static thread_local std::vector<OpenNode> heap;
    return heap;
}

} // namespace

void VornaPath::neighbor(int& x, int& y, int direction)
{
    // A direction outside 0 to 7 leaves the cell unchanged.
    if (direction < 0 || direction > 7)
        return;
    x += dirX[direction];
    y += dirY[direction];
}

VornaPath::VornaPath(Unit* unit, int startX, int startY, int goalX, int goalY, int range)
    : mStartX(startX), mStartY(startY), mGoalX(goalX), mGoalY(goalY), mUnit(unit), mRange(range)
{
    // Every path object on a thread uses this one buffer, and a new object makes the old contents
    // stale. Finish one search before constructing the next path. The generation stamp saves
    // clearing the whole window each time.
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
        VornaCanvas* canvas = unit->canvas();
        mMapWidth = int(canvas->mapWidth());
        mMapHeight = int(canvas->mapHeight());
        mCells = canvas->map() ? canvas->map()->cells() : nullptr;
    }
    if (unit)
        mOwner = unit->owner();
    // The owner's fog is only read while the canvas has its map: it may still
    // describe one that went.
    if (mOwner && mCells)
        mFog = mOwner->fogBits();
}

QList<QPoint> VornaPath::findPath(Unit* unit, int x, int y, int range)
{
    if (!unit) {
        VN_ERROR(pathArea) << "NULL unit" << endl;
        return QList<QPoint>();
    }
    // Pixels become cells here, and the search starts from the cell under the unit's middle. A
    // unit 96 pixels wide at x 96 covers 96 to 191, its middle is 143, and 143 / 48 gives cell 2.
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
    // The order matters: the straight walk is the cheapest try, and skipSearch() may widen mRange,
    // which the slow search then uses.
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

inline bool VornaPath::onMap(int x, int y) const
{
    return x >= 0 && y >= 0 && x < mMapWidth && y < mMapHeight;
}

inline VornaPath::WindowCell* VornaPath::windowCell(int x, int y)
{
    // The window is centered on the start, whose own column and row are WindowRadius.
    const int col = x - mStartX + WindowRadius;
    const int row = y - mStartY + WindowRadius;
    if (col < 0 || row < 0 || col >= WindowSize || row >= WindowSize)
        return nullptr;
    WindowCell* c = &mWindow[row * WindowSize + col];
    // A cell last used by an earlier search is reset on first touch, so read the window through
    // this method unless the cell is known to have been touched in this search.
    if (c->generation != mGeneration) {
        c->info = PathCellInfo();
        c->openSeq = -1;
        c->generation = mGeneration;
    }
    return c;
}

inline VornaPath::PathCellInfo* VornaPath::info(int x, int y)
{
    WindowCell* c = windowCell(x, y);
    return c ? &c->info : nullptr;
}

inline bool VornaPath::inRange(int x, int y) const
{
    // The range is a square, diagonals included: a range of 1 accepts the goal and its 8
    // neighbors.
    return std::abs(x - mGoalX) <= mRange && std::abs(y - mGoalY) <= mRange;
}

float VornaPath::cost(int x, int y)
{
    WindowCell* c = windowCell(x, y);
    // Cells beyond the window are never entered by a search.
    return c ? cost(c, x, y) : Impassable;
}

// Each cell's cost is worked out once per search.
inline float VornaPath::cost(WindowCell* c, int x, int y)
{
    // A cost of -1 means not worked out yet.
    if (c->info.cost == -1.0f)
        c->info.cost = terrainCost(x, y);
    return c->info.cost;
}

float VornaPath::terrainCost(int x, int y) const
{
    float c;
    Player* owner = mOwner;
    Cell* cell;
    if (mCells)
        cell = onMap(x, y) ? &mCells[x + y * mMapWidth] : nullptr;
    else
        cell = mUnit->canvas() ? mUnit->canvas()->cell(x, y) : nullptr;
    // Fog is tested before the terrain and the occupants, so a fogged cell has one flat cost and
    // the path gives away nothing the player cannot see.
    if (owner && cell && mFog.isFogged(owner, x, y)) {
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
        // A standing occupant adds Impassable to the terrain cost, so blocked cells can exceed
        // that value. Compare with >= and not with ==.
        if (occupied)
            c += hasMoving ? movingOccupantCost : Impassable;
    }
    return c;
}

// Estimates 7 for each remaining step and adds a small amount for straying from the line between
// start and goal. With start (0, 0) and goal (10, 0), cell (5, 2) has 5 steps left for 35, and a
// cross product of 20 adds 0.2. Where a step costs less than 7 the estimate is too high, so the
// way found need not be the cheapest.
inline float VornaPath::heuristic(int x, int y, int goalX, int goalY) const
{
    const int chebyshev = std::max(std::abs(x - goalX), std::abs(y - goalY));
    const long cross = long(y - goalY) * long(mStartX - goalX) - long(x - goalX) * long(mStartY - goalY);
    return float(7 * chebyshev) + float(std::labs(cross)) / 100.0f;
}

inline QPoint VornaPath::cellPoint(int x, int y) const
{
    return QPoint(x * 48 + 24, y * 48 + 24);
}

bool VornaPath::findFastPath()
{
    long n = mUnit->unitProperties() ? long(mUnit->unitProperties()->sightRange()) : 0;
    // The upper bound is also the size of walked below, so change both together.
    n = std::max(4L, std::min(25L, n));
    int x = mStartX;
    int y = mStartY;
    // The steps are collected here first, so a walk that fails leaves mPath untouched for the slow
    // search.
    QPoint walked[25];
    int steps = 0;
    for (long step = 0; step < n; step++) {
        if (x == mGoalX && y == mGoalY)
            break;
        const int dx = std::abs(x - mGoalX);
        const int dy = std::abs(y - mGoalY);
        // Both tests use the distances from before the step. While they are equal the step is
        // diagonal, otherwise only the longer one shrinks: from (0, 0) to (3, 1) the walk goes (1,
        // 0), (2, 0), (3, 1).
        if (dx >= dy)
            x += mGoalX > x ? 1 : -1;
        if (dy >= dx)
            y += mGoalY > y ? 1 : -1;
        if (!onMap(x, y) || cost(x, y) > fastPathMaxCost)
            return false;
        walked[steps++] = cellPoint(x, y);
    }
    mPath.reserve(mPath.count() + steps + 1);
    for (int i = 0; i < steps; i++)
        mPath.append(walked[i]);
    // The end mark is set only when the goal itself was reached. A walk that ran out of steps
    // still succeeds but stops part way.
    if (x == mGoalX && y == mGoalY)
        mPath.append(QPoint(-1, -1));
    return true;
}

// Returns true when a search is pointless: the unit is already in range, or no cell nearer to the
// goal than the start could be entered. It may widen mRange on the way.
bool VornaPath::skipSearch()
{
    if (inRange(mStartX, mStartY))
        return true;
    const int d = std::max(std::abs(mStartX - mGoalX), std::abs(mStartY - mGoalY));
    // A goal outside the window would read as impassable whatever its terrain, so nothing can be
    // concluded and the search has to run.
    if (d > WindowRadius)
        return false;
    if (mRange == 0) {
        if (onMap(mGoalX, mGoalY) && cost(mGoalX, mGoalY) < Impassable)
            return false;
        // The only cell nearer to the goal than a direct neighbor is the goal itself, and that is
        // blocked.
        if (d == 1)
            return true;
    }
    auto passable = [&](int x, int y) { return onMap(x, y) && cost(x, y) < Impassable; };
    // Looks at square rings around the goal, from the inside out and nearer than the start. If the
    // goal is 5 cells away and blocked, ring 1 is full and ring 2 has a free cell, the range
    // becomes 2 and the search may end there. Being free does not mean that the cell can be
    // reached.
    for (int i = 1; i <= d - 1; i++) {
        // The ring could stick out of the window, where cells count as impassable, so the search
        // runs with the range as it is.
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
    std::vector<OpenNode>& heap = openHeap();
    heap.clear();
    int openCount = 0;
    int seq = 0;

    PathNode start;
    start.x = mStartX;
    start.y = mStartY;
    start.g = 0.0f;
    start.h = heuristic(mStartX, mStartY, mGoalX, mGoalY);
    start.depth = 0;
    WindowCell* startCell = windowCell(mStartX, mStartY);
    // Any g other than -1 marks the start as visited. Its parent is left alone, which is where the
    // way back can stop.
    startCell->info.f = start.h;
    startCell->info.g = 0.0f;
    auto insert = [&](const PathNode& node, WindowCell* cell) {
        heap.push_back(OpenNode{node.g + node.h, seq, int(cell - mWindow), node});
        std::push_heap(heap.begin(), heap.end(), TakenAfter());
        cell->openSeq = seq;
        seq++;
        openCount++;
    };
    // Brings the first live node to the top; there is one while
    // openCount > 0.
    auto dropReplaced = [&] {
        while (mWindow[heap.front().windowIndex].openSeq != heap.front().seq) {
            // Replaced entries lie in the heap without being counted in openCount, so removing
            // them leaves the count as it is.
            std::pop_heap(heap.begin(), heap.end(), TakenAfter());
            heap.pop_back();
        }
    };
    insert(start, startCell);
    PathNode current = start;
    PathNode fallback = start;
    // The fallback is the node with the least estimate plus a fifth of the way walked, so a cell
    // near the goal wins unless the detour to it is long.
    float fallbackScore = fallback.h + fallbackWeight * fallback.g;
    bool goalBlocked = false;
    mEndState = StateNone;

    while (true) {
        if (openCount == 0) {
            mEndState = StateNone;
            break;
        }
        if (inRange(current.x, current.y)) {
            mEndState = StateFound;
            mGoalX = current.x;
            mGoalY = current.y;
            break;
        }
        dropReplaced();
        std::pop_heap(heap.begin(), heap.end(), TakenAfter());
        current = heap.back().node;
        WindowCell* currentCell = &mWindow[heap.back().windowIndex];
        heap.pop_back();
        openCount--;
        // Closes the cell: an f of -1 beside a valid g means that it was taken, and its g and
        // parent are final from here on.
        currentCell->openSeq = -1;
        currentCell->info.f = -1.0f;
        mNodesTaken++;
        if (current.depth > depthLimit) {
            mEndState = StateDepthLimit;
            mGoalX = current.x;
            mGoalY = current.y;
            // A goal found to be blocked cannot be reached by going on, so the unit goes to the
            // best approach instead of the node where the depth ran out.
            if (goalBlocked) {
                current = fallback;
                mGoalX = current.x;
                mGoalY = current.y;
                mEndState = StateApproach;
            }
            break;
        }
        if (mNodesTaken > nodeLimit) {
            // The open node of least f, if any is below the one just taken.
            PathNode best = current;
            if (openCount > 0) {
                dropReplaced();
                const PathNode& first = heap.front().node;
                if (first.g + first.h < best.g + best.h)
                    best = first;
            }
            current = best;
            mGoalX = current.x;
            mGoalY = current.y;
            mEndState = StateNodeLimit;
            break;
        }
        for (int dir = 0; dir < 8; dir++) {
            const int nx = current.x + dirX[dir];
            const int ny = current.y + dirY[dir];
            if (!onMap(nx, ny))
                continue;
            WindowCell* cell = windowCell(nx, ny);
            const float c = cell ? cost(cell, nx, ny) : Impassable;
            if (c >= Impassable) {
                // Only noted when the goal itself is required; with a larger range another cell
                // near it will do.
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
            const float score = node.h + fallbackWeight * node.g;
            if (score < fallbackScore) {
                fallback = node;
                fallbackScore = score;
            }
            PathCellInfo* record = &cell->info;
            // A g of -1 means that the cell was never reached. The parent is stored as the
            // direction back: a step in direction 1 stores 5.
            if (record->g == -1.0f) {
                record->parent = (dir + 4) % 8;
                record->f = node.h + node.g;
                record->g = node.g;
                insert(node, cell);
                continue;
            }
            // Closed cells are not opened again, and on an equal cost the older way is kept.
            if (record->f == -1.0f || record->g <= node.g)
                continue;
            if (cell->openSeq < 0) {
                VN_ERROR(pathArea) << "find == open.end()" << endl;
                break;
            }
            // The cheaper way replaces the open node.
            openCount--;
            record->parent = (dir + 4) % 8;
            record->f = node.h + node.g;
            record->g = node.g;
            insert(node, cell);
        }
    }

    // The open list ran empty, so the path consists of the end mark alone.
    if (mEndState == StateNone) {
        mPath.append(QPoint(-1, -1));
        return false;
    }
    // Back from the goal along the parents, then forwards into the path.
    QPoint way[maxWaypoints];
    int count = 0;
    int x = mGoalX;
    int y = mGoalY;
    way[count++] = cellPoint(x, y);
    while (true) {
        PathCellInfo* record = info(x, y);
        // Parent 100 means that none was set, as for the start, so a way that ends at the start
        // stops here with a single point.
        if (!record || record->parent == 100)
            break;
        neighbor(x, y, record->parent);
        if (x == mStartX && y == mStartY)
            break;
        if (count >= maxWaypoints) {
            vnWarning(pathArea) << "[" << __FILE__ << ":" << __LINE__ << "] " << "oops - counter >= 100" << endl;
            break;
        }
        way[count++] = QPoint(x * 48 + mUnit->width() / 2, y * 48 + mUnit->height() / 2);
    }
    mPath.reserve(mPath.count() + count + 1);
    for (int i = count - 1; i >= 0; i--)
        mPath.append(way[i]);
    // A path cut off by the depth or node limit gets no end mark, because it covers only part of
    // the way.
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
    // Maps a cell to its place in the square around (x, y). It does no bounds check, so callers
    // must test the distance first.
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
            // The distance test must come before mark(), which would index outside the vector for
            // a cell beyond the radius.
            if (std::max(std::abs(nx - x), std::abs(ny - y)) > radius || nx < 0 || ny < 0 || nx >= mapWidth ||
                ny >= mapHeight || mark(nx, ny))
                continue;
            queue.append(QPoint(nx, ny));
            // Marked when queued, not when taken, so a cell with several queued neighbors enters
            // the queue once.
            mark(nx, ny) = true;
            // A fogged cell is already queued at this point, so the flood passes through fog.
            if (player->isFogged(nx, ny))
                continue;
            if (n <= 0)
                return locations;
        }
    }
    return locations;
}
