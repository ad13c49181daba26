// The drawing layer: clipping of fills, blits and lines, circles, the
// dirty tiles and flip's block choice.
#include "fixture.h"

namespace {

using nxtest::tile_dirty;

class Video : public nxtest::EngineTest {
protected:
    Uint16 px(int x, int y) { return static_cast<Uint16>(getpixel(backbuffer, x, y)); }
    Uint16 spx(int x, int y) { return static_cast<Uint16>(getpixel(screen, x, y)); }
    // Bounding box and count of the pixels of one colour in the back buffer.
    struct Box {
        int count = 0, x0 = 10000, y0 = 10000, x1 = -1, y1 = -1;
    };
    Box find(Uint32 colour)
    {
        Box b;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (getpixel(backbuffer, x, y) == colour) {
                    ++b.count;
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    }
};

TEST_F(Video, ColourTableIsMappedForTheBackBuffer)
{
    EXPECT_EQ(black, 0u);
    EXPECT_EQ(white, 0xffffu);
    EXPECT_EQ(red, 0xf800u);
    EXPECT_EQ(green, 0x07e0u);
    EXPECT_EQ(blue, 0x001fu);
    EXPECT_EQ(map_rgb(0x1ff, 0, 0), red);  // only the low byte counts
}

TEST_F(Video, FillRectClampsToTheFixedScreen)
{
    draw_rect(-10, 5, 20, 10, red);  // moves to x = 0, keeps its width
    Box b = find(red);
    EXPECT_EQ(b.x0, 0);
    EXPECT_EQ(b.x1, 19);
    EXPECT_EQ(b.y0, 5);
    EXPECT_EQ(b.y1, 14);
    EXPECT_TRUE(tile_dirty(0, 0));

    draw_rect(790, 590, 50, 50, green);  // column 799 and row 599 stay untouched
    Box g = find(green);
    EXPECT_EQ(g.x0, 790);
    EXPECT_EQ(g.x1, 798);
    EXPECT_EQ(g.y1, 598);

    SDL_Rect empty = {10, 10, 0, 5};
    nxtest::reset_universe();
    initialize_tiles();
    EXPECT_EQ(fill_rect(empty, blue), 0);
    EXPECT_EQ(nxtest::dirty_count(), 0);
}

TEST_F(Video, BlackFillClipsToTheDrawingArea)
{
    SDL_FillRect(backbuffer, nullptr, white);
    black_fill(790, 590, 20, 20, 0);
    Box b = find(black);
    EXPECT_EQ(b.count, 81);  // 9 x 9
    EXPECT_EQ(b.x0, 790);
    EXPECT_EQ(b.y1, 598);
    black_fill(-50, -50, 20, 20, 0);  // wholly outside
    EXPECT_EQ(find(black).count, 81);
}

struct BlitCase {
    int x, expected_rc, first_col, cols;
    int first_src_col;
};

class BlitTable : public Video, public ::testing::WithParamInterface<BlitCase> {};

TEST_P(BlitTable, ClipsAtTheEdges)
{
    const BlitCase& c = GetParam();
    // Each source column has its own colour so the copied part shows.
    SDL_Surface* img = nxtest::make_surface(40, 40, 0);
    for (int x = 0; x < 40; ++x) {
        SDL_Rect col = {static_cast<Sint16>(x), 0, 1, 40};
        SDL_FillRect(img, &col, static_cast<Uint32>(100 + x));
    }
    SDL_Rect src = {0, 0, 40, 40};
    SDL_Rect dst = {static_cast<Sint16>(c.x), 100, 40, 40};
    EXPECT_EQ(blit_surface(img, &src, &dst, 0), c.expected_rc);
    int copied = 0, first = -1;
    for (int x = 0; x < 800; ++x)
        if (getpixel(backbuffer, x, 110) != 0) {
            ++copied;
            if (first < 0)
                first = x;
        }
    EXPECT_EQ(copied, c.cols);
    if (c.cols) {
        EXPECT_EQ(first, c.first_col);
        EXPECT_EQ(getpixel(backbuffer, first, 110), static_cast<Uint32>(100 + c.first_src_col));
    }
    SDL_FreeSurface(img);
}

INSTANTIATE_TEST_SUITE_P(Video, BlitTable,
                         ::testing::Values(BlitCase{-10, 0, 0, 30, 10}, BlitCase{100, 0, 100, 40, 0},
                                           BlitCase{780, 0, 780, 19, 0},  // right edge exclusive
                                           BlitCase{799, -1, 0, 0, 0}, BlitCase{-60, -1, 0, 0, 0}));

TEST_F(Video, LinesCoverOnePixelShortOfTheEnd)
{
    draw_line(10, 5, 10, 5, red);
    EXPECT_EQ(find(red).count, 1);
    draw_line(0, 20, 15, 20, green);
    Box g = find(green);
    EXPECT_EQ(g.count, 15);
    EXPECT_EQ(g.x0, 0);
    EXPECT_EQ(g.x1, 14);
    draw_line(50, 40, 50, 30, blue);  // ends are ordered first
    Box b = find(blue);
    EXPECT_EQ(b.y0, 30);
    EXPECT_EQ(b.y1, 39);
    // Pixels outside the drawing area are left out, the rest is drawn.
    draw_line(-5, 100, 5, 100, white);
    EXPECT_EQ(find(white).count, 5);
}

TEST_F(Video, CircleOfRadiusZeroIsItsCentre)
{
    draw_circle(100, 100, 0, red);
    Box b = find(red);
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(b.x0, 100);
    EXPECT_EQ(b.y0, 100);
    draw_circle(400, 300, 10, green);
    Box g = find(green);
    EXPECT_EQ(g.x0, 390);
    EXPECT_EQ(g.x1, 410);
    EXPECT_EQ(g.y0, 290);
    EXPECT_EQ(g.y1, 310);
    // A circle across the edge is clipped pixel by pixel.
    draw_circle(0, 0, 30, blue);
    EXPECT_GT(find(blue).count, 0);
}

// Flare rings take the radius of the ship type from the data file.
TEST_F(Video, CirclesThatMissTheAreaPlotNothing)
{
    struct {
        int cx, cy, r, pixels;
    } cases[] = {
        {400, 300, 2000000000, 0},  // surrounds the whole area
        {400, 300, 1000, 0},        // just beyond the farthest corner
        {5000, 300, 30, 0},         // far to the right
        {-100, 300, 110, -1},       // reaches 10 pixels in: drawn
        {400, 300, 499, -1},        // passes through the corners' region
    };
    for (auto c : cases) {
        SDL_FillRect(backbuffer, nullptr, black);
        draw_circle(c.cx, c.cy, c.r, red);
        int count = find(red).count;
        if (c.pixels == 0)
            EXPECT_EQ(count, 0) << c.cx << " " << c.r;
        else
            EXPECT_GT(count, 0) << c.cx << " " << c.r;
    }
}

TEST_F(Video, PixelsOfEveryDepth)
{
    for (int depth : {8, 16, 24, 32}) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, depth, 0, 0, 0, 0);
        Uint32 v = depth == 8 ? 0x5a : depth == 16 ? 0xbeef : depth == 24 ? 0xabcdef : 0x12345678;
        putpixel(s, 2, 3, v);
        EXPECT_EQ(getpixel(s, 2, 3), v) << depth;
        EXPECT_EQ(getpixel(s, 1, 3), 0u) << depth;
        SDL_FreeSurface(s);
    }
}

TEST_F(Video, DirtyTilesAndBoundsOkay)
{
    dirty_rectangle(15, 19, 2, 2);  // touches four tiles
    EXPECT_TRUE(tile_dirty(0, 0));
    EXPECT_TRUE(tile_dirty(1, 0));
    EXPECT_TRUE(tile_dirty(0, 1));
    EXPECT_TRUE(tile_dirty(1, 1));
    EXPECT_EQ(nxtest::dirty_count(), 4);
    EXPECT_EQ(bounds_okay(799, 10), 0);
    EXPECT_EQ(bounds_okay(798, 598), 1);
    EXPECT_TRUE(tile_dirty(49, 29));
    EXPECT_EQ(bounds_okay(-1, 0), 0);
    // The spare column and row are never marked.
    for (int r = 0; r <= TILE_ROWS; ++r)
        EXPECT_FALSE(tile_dirty(TILE_COLS, r));
}

TEST_F(Video, SetDimensionsKeepsTheAreaInsideTheScreen)
{
    set_dimensions(-20, 900, -5, 1000);
    EXPECT_EQ(scr_top, 0);
    EXPECT_EQ(scr_bottom, 600);
    EXPECT_EQ(scr_left, 0);
    EXPECT_EQ(scr_right, 800);
    set_dimensions(100, 50, 0, 800);  // inverted: refused
    EXPECT_EQ(scr_top, 0);
    EXPECT_EQ(scr_bottom, 600);
}

// flip copies blocks of tiles: interior tiles of a chosen square are copied
// even when they were not dirty, which shows which block was chosen.
struct FlipCase {
    const char* name;
    std::vector<std::pair<int, int>> dirty;
    std::vector<std::pair<int, int>> copied_clean;     // clean tiles that get copied
    std::vector<std::pair<int, int>> not_copied_clean;  // clean tiles that stay
};

class FlipTable : public Video, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipTable, ChoosesBlocks)
{
    const FlipCase& c = GetParam();
    SDL_FillRect(screen, nullptr, 0);
    SDL_FillRect(backbuffer, nullptr, red);  // everything differs from the screen
    initialize_tiles();
    for (auto [col, row] : c.dirty)
        dirty_tiles[col * (TILE_ROWS + 1) + row] = 1;
    flip();
    EXPECT_EQ(nxtest::dirty_count(), 0);
    for (auto [col, row] : c.dirty)
        EXPECT_EQ(spx(col * 16 + 8, row * 20 + 10), red) << c.name << " dirty " << col << "," << row;
    for (auto [col, row] : c.copied_clean)
        EXPECT_EQ(spx(col * 16 + 8, row * 20 + 10), red) << c.name << " interior " << col << "," << row;
    for (auto [col, row] : c.not_copied_clean)
        EXPECT_EQ(spx(col * 16 + 8, row * 20 + 10), 0u) << c.name << " untouched " << col << "," << row;
}

std::vector<std::pair<int, int>> rect_tiles(int c0, int r0, int w, int h)
{
    std::vector<std::pair<int, int>> v;
    for (int c = c0; c < c0 + w; ++c)
        for (int r = r0; r < r0 + h; ++r)
            v.push_back({c, r});
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Video, FlipTable,
    ::testing::Values(
        // An L of 5 across and 3 down: a 3 x 3 square from the corner, so
        // the clean interior (1,1) and (2,2) are copied; (4,1) is not.
        FlipCase{"L", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {0, 2}}, {{1, 1}, {2, 2}, {2, 1}},
                 {{4, 1}, {3, 1}}},
        // A single row: one strip, nothing below it.
        FlipCase{"row", rect_tiles(10, 5, 7, 1), {}, {{10, 6}, {16, 6}, {17, 5}}},
        // A single column: one strip.
        FlipCase{"column", rect_tiles(20, 2, 1, 6), {}, {{21, 2}, {21, 7}}},
        // A single tile: only itself.
        FlipCase{"lone", {{30, 10}}, {}, {{31, 10}, {30, 11}}},
        // Nothing dirty: nothing copied.
        FlipCase{"none", {}, {}, {{0, 0}, {49, 29}}}));

TEST_F(Video, FramePassesCallEveryPart)
{
    // With an empty universe both passes run and leave the tiles consistent.
    init_starfield();
    erase_frame();
    draw_frame();
    EXPECT_EQ(hud_draw_first_time, 0);
    init_video_new_game();
    EXPECT_EQ(hud_draw_first_time, 1);
    flip();
    EXPECT_EQ(nxtest::dirty_count(), 0);
}

} // namespace
