/*
 * Sorts enemy indices into one bit set per grid cell and answers a rectangle query with the union
 * of the sets it touches. The constructor fills the sets once, cellsOf() turns a rectangle into a
 * range of cells, and unite() merges them. A union over several cells lives in one shared buffer,
 * so its result must be used up before the next query on the same grid.
 */
#include "enemygrid.h"

#include "enemys.h"
#include "hitbox.h"

#include <algorithm>
#include <cmath>

// The sizes build on each other in member order: 65 enemies need (65 + 63) / 64 = 2 words per
// cell.
EnemyGrid::EnemyGrid(const Enemys& enemyList)
    : list(&enemyList)
    , count(enemyList.getNrEnemys())
    , words((size_t(count) + 63) / 64)
    , cells(size_t(COLUMNS * ROWS) * words)
    , united(words)
{
    for (unsigned int i = 0; i < count; ++i) {
        const HitBox* box = enemyList.getEnemy(i)->getBoundingBox();
        const int c0 = cellOf(std::min(box->getLeft(), box->getRight()), COLUMNS);
        const int c1 = cellOf(std::max(box->getLeft(), box->getRight()), COLUMNS);
        const int r0 = cellOf(std::min(box->getTop(), box->getBottom()), ROWS);
        const int r1 = cellOf(std::max(box->getTop(), box->getBottom()), ROWS);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                cells[size_t(r * COLUMNS + c) * words + i / 64] |= uint64_t(1) << (i % 64);
    }
}

bool EnemyGrid::indexes(const Enemys& enemyList) const
{
    return list == &enemyList && count == enemyList.getNrEnemys();
}

int EnemyGrid::cellOf(int v, int cellCount)
{
    // Left of or above the origin is the first cell.
    const long long c = v >= ORIGIN ? (static_cast<long long>(v) - ORIGIN) / CELL : 0;
    // Coordinate 100 gives (100 + 64) / 64 = cell 2; values past the last cell are capped to it,
    // so the index stays inside the table.
    return int(std::min<long long>(c, cellCount - 1));
}

bool EnemyGrid::cellsOf(float left, float top, float right, float bottom, int& c0, int& r0, int& c1, int& r1)
{
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return false;
    // A pixel beyond the rectangle on every side covers the rounding of the
    // tests that decide a hit; far outside the field every value is an
    // outer cell.
    auto whole = [](float v) { return int(std::clamp(std::floor(v), -1.0e6f, 1.0e6f)); };
    c0 = cellOf(whole(std::min(left, right) - 1), COLUMNS);
    c1 = cellOf(whole(std::max(left, right) + 1), COLUMNS);
    r0 = cellOf(whole(std::min(top, bottom) - 1), ROWS);
    r1 = cellOf(whole(std::max(top, bottom) + 1), ROWS);
    return true;
}

const uint64_t* EnemyGrid::unite(int c0, int r0, int c1, int r1) const
{
    // A single cell's set is returned in place, which saves the clearing and merging.
    if (c0 == c1 && r0 == r1)
        return cells.data() + size_t(r0 * COLUMNS + c0) * words;
    std::fill(united.begin(), united.end(), 0);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const uint64_t* cell = cells.data() + size_t(r * COLUMNS + c) * words;
            for (size_t w = 0; w < words; ++w)
                united[w] |= cell[w];
        }
    return united.data();
}
