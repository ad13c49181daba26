#pragma once
// The way of one unit across the cell grid. Each search lives in its own
// object for one call: a short straight walk first, then a test that may
// decide no search is worth making (and may widen the goal range), then A*
// in a 51 x 51 window around the start. Far goals are reached in pieces: a
// path cut by the window's limits has no end mark, and the unit searches
// again once it has walked it.
#include "player.h"

#include <QList>
#include <QPoint>

class Cell;
class Player;
class Unit;

class VornaPath
{
public:
    enum Direction { North = 0, NorthEast = 1, East = 2, SouthEast = 3, South = 4, SouthWest = 5, West = 6, NorthWest = 7 };
    enum ResourceType { Minerals = 0, Oil = 1 };

    struct PathNode {
        int x = 0;
        int y = 0;
        float g = 0.0f;
        float h = 0.0f;
        short depth = -1;
    };

    struct PathCellInfo {
        int parent = 100;
        float f = -1.0f;
        float g = -1.0f;
        float cost = -1.0f;
    };

    // How an A* search ended.
    enum EndState { StateNone, StateFound, StateDepthLimit, StateApproach, StateNodeLimit };

    // x and y are the goal in canvas units, range in cells.
    static QList<QPoint> findPath(Unit* unit, int x, int y, int range);
    // Cells carry no amounts of minerals or oil, so no location is ever
    // collected; the walk is kept for callers that count on its shape.
    static QList<QPoint> findLocations(Player* player, int x, int y, int n, int radius, ResourceType type);

    static void neighbor(int& x, int& y, int direction);

    VornaPath(Unit* unit, int startX, int startY, int goalX, int goalY, int range);

    bool findPath();
    const QList<QPoint>& path() const { return mPath; }
    int nodesTaken() const { return mNodesTaken; }
    int range() const { return mRange; }
    EndState endState() const { return mEndState; }
    // Whether the straight walk or the A* search made the path.
    bool usedSlowPath() const { return mUsedSlowPath; }

    static constexpr int WindowRadius = 25;
    static constexpr int WindowSize = 2 * WindowRadius + 1;
    static constexpr float Impassable = 100000.0f;

private:
    struct WindowCell;

    bool findFastPath();
    bool skipSearch();
    bool findSlowPath();
    float cost(int x, int y);
    float terrainCost(int x, int y) const;
    // Asked for every neighbour of every node: defined inline where the
    // search runs.
    inline float cost(WindowCell* c, int x, int y);
    inline float heuristic(int x, int y, int goalX, int goalY) const;
    inline bool inRange(int x, int y) const;
    inline bool onMap(int x, int y) const;
    inline PathCellInfo* info(int x, int y);
    inline QPoint cellPoint(int x, int y) const;

    QList<QPoint> mPath;
    int mStartX;
    int mStartY;
    int mGoalX;
    int mGoalY;
    Unit* mUnit;
    int mNodesTaken = 0;
    int mRange;
    EndState mEndState = StateNone;
    bool mUsedSlowPath = false;
    int mMapWidth = 0;
    int mMapHeight = 0;
    // What every cell's cost asks of the unit, its owner and the map, looked
    // up once per search; mCells is null where the canvas has no cells yet
    // (cell() then says so for each cell asked).
    Player* mOwner = nullptr;
    Cell* mCells = nullptr;
    Player::FogBits mFog;
    // The window's records live in one buffer per thread that every search
    // reuses; a record counts as fresh until this search first touches it,
    // so no search pays for clearing all 51 x 51 of them. One search runs
    // at a time on a thread: a new object starts a new generation.
    struct WindowCell {
        PathCellInfo info;
        int openSeq = -1;
        unsigned int generation = 0;
    };
    inline WindowCell* windowCell(int x, int y);
    WindowCell* mWindow;
    unsigned int mGeneration;
};
