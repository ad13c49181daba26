#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class Enemys;

// The enemies of a list by the cells of a coarse grid over the play field
// that their hit boxes touch. Hundreds of shots each meet hundreds of
// enemies in a frame, nearly all far apart: a shot visits only the enemies
// of the cells its way touches, still in the list's order, so the first one
// it hits is the one a walk over the whole list finds. Valid while the
// enemies neither move nor come and go.
class EnemyGrid {
public:
    explicit EnemyGrid(const Enemys& list);

    // Whether the grid was made from this list as it now stands.
    bool indexes(const Enemys& list) const;

    // Calls hit(i) for every enemy i whose box may touch the rectangle
    // [left, right] x [top, bottom], in increasing i, until one call returns
    // true; returns whether one did. Every enemy whose box touches the
    // rectangle is visited; a rectangle that is not finite visits them all.
    template <class Hit>
    bool firstHit(float left, float top, float right, float bottom, Hit&& hit) const;

private:
    // Cells of 64 pixels over the field and a cell's width around it; what
    // lies farther out falls into the outer cells.
    static constexpr int CELL = 64;
    static constexpr int ORIGIN = -64;
    static constexpr int COLUMNS = 12;
    static constexpr int ROWS = 10;

    // The cell of a column or row (x or y), of cellCount.
    static int cellOf(int v, int cellCount);
    // The cells a rectangle touches; false when it is not finite.
    static bool cellsOf(float left, float top, float right, float bottom, int& c0, int& r0, int& c1, int& r1);
    // The enemies of the cells [c0, c1] x [r0, r1] as one set of `words`
    // words.
    const uint64_t* unite(int c0, int r0, int c1, int r1) const;

    const Enemys* list;
    unsigned int count;
    size_t words;                   // 64-bit words of one cell's set
    std::vector<uint64_t> cells;    // COLUMNS * ROWS sets of `count` bits
    mutable std::vector<uint64_t> united;
};

template <class Hit>
bool EnemyGrid::firstHit(float left, float top, float right, float bottom, Hit&& hit) const
{
    int c0, r0, c1, r1;
    if (!cellsOf(left, top, right, bottom, c0, r0, c1, r1)) {
        for (unsigned int i = 0; i < count; ++i)
            if (hit(i))
                return true;
        return false;
    }
    const uint64_t* set = unite(c0, r0, c1, r1);
    for (size_t w = 0; w < words; ++w) {
        for (uint64_t bits = set[w]; bits; bits &= bits - 1)
            if (hit(unsigned(w * 64 + size_t(__builtin_ctzll(bits)))))
                return true;
    }
    return false;
}
