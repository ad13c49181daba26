// Font layout, image cache and the background grid, on software surfaces.
#include "bitmapfont.h"
#include "imagecache.h"
#include "scrollingbackground.h"

#include "gorlaxfixture.h"
#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

namespace {

// The masks put red in the high byte and give no alpha channel, so a saved sheet or tile holds
// plain colours. The caller owns the surface until saveBmp frees it.
SDL_Surface* rgbSurface(int w, int h)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}

// Writes the surface as a BMP below the folder and frees it.
std::string saveBmp(const vntest::TempDir& dir, const std::string& name, SDL_Surface* s)
{
    const std::string path = dir.file(name);
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// Red rises and blue falls with the cell number, so two cells never share a colour: cell 1 gives
// 11, 60, 199. Green stays 60, which keeps a cell apart from the black of a cleared screen and
// from the magenta colour key. The sums fit a byte for the 94 cells in use.
Uint32 cellColour(int cell)
{
    return Uint32(10 + cell) << 16 | Uint32(60) << 8 | Uint32(200 - cell);
}

// A font sheet whose every cell is one solid colour, so a probe tells
// which glyph landed where.
std::string writeProbeFont(const vntest::TempDir& dir, int cell)
{
    // One row of 94 square cells, the length of glyphOrder, so the glyph width can be worked out
    // from the width of the sheet.
    SDL_Surface* s = rgbSurface(94 * cell, cell);
    for (int i = 0; i < 94; ++i) {
        SDL_Rect r{Sint16(i * cell), 0, Uint16(cell), Uint16(cell)};
        const Uint32 c = cellColour(i);
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, Uint8(c >> 16), Uint8(c >> 8), Uint8(c)));
    }
    // The cell size is part of the name, so a 20-pixel and a 14-pixel font can lie in one folder.
    return saveBmp(dir, "font" + std::to_string(cell) + ".bmp", s);
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sheet is written into dir, a member that exists before SetUp runs. Cells of 20
        // pixels are the basis of the positions the tests expect.
        font = new BitmapFont(writeProbeFont(dir, 20));
        screen = makeScreenSurface();
        SDL_FillRect(screen, nullptr, 0);
    }
    void TearDown() override
    {
        delete font;
        SDL_FreeSurface(screen);
    }
    // Row 5 lies inside the 20-pixel glyphs the tests draw at top 0. A result of 0 means nothing
    // was drawn there, as SetUp clears the screen to black.
    Uint32 at(int x) { return pixelAt(screen, x, 5); }

    vntest::TempDir dir;
    BitmapFont* font = nullptr;
    SDL_Surface* screen = nullptr;
};

TEST_F(FontTest, GlyphOrderIsTheFixedLatin1Row)
{
    const std::string& order = BitmapFont::glyphOrder();
    ASSERT_EQ(order.size(), 94u);
    // Umlauts and other signs are given as Latin-1 bytes. The last three characters are not in the
    // order and fall back to cell 0, the blank's.
    struct {
        char c;
        int cell;
    } cases[] = {{' ', 0},  {'A', 1},     {'Z', 26},    {'\xDC', 27}, {'\xD6', 29}, {'a', 30},  {'z', 55},
                 {'\xFC', 56}, {'\xDF', 59}, {'0', 60},    {'9', 69},    {'!', 70},    {'\xA7', 72}, {'\\', 93},
                 {'<', 0},  {'\n', 0},    {'[', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BitmapFont::cellOf(c.c), c.cell) << int(static_cast<unsigned char>(c.c));
}

TEST_F(FontTest, WidthComesFromTheSheet)
{
    EXPECT_EQ(font->getCharWidth(), 20);
    EXPECT_EQ(font->getCharHeight(), 20);
    BitmapFont small(writeProbeFont(dir, 14));
    EXPECT_EQ(small.getCharWidth(), 14);
}

// With 20-pixel cells a blank advances 20 * 2 / 3 = 13: A covers 100 to 119 and B starts at 133
// and ends at 152. The blank's own cell is drawn too, as the probe at 125 shows, and B covers its
// right part.
TEST_F(FontTest, BlankAdvancesTwoThirds)
{
    font->drawString(screen, 100, 0, "A B", 0);
    EXPECT_EQ(at(99), 0u);
    EXPECT_EQ(at(100), cellColour(1));
    EXPECT_EQ(at(125), cellColour(0));
    EXPECT_EQ(at(133), cellColour(2));
    EXPECT_EQ(at(152), cellColour(2));
    EXPECT_EQ(at(153), 0u);
}

TEST_F(FontTest, FlagEightGivesBlanksAFullCell)
{
    font->drawString(screen, 100, 0, "A B", 8);
    EXPECT_EQ(at(139), cellColour(0));
    EXPECT_EQ(at(140), cellColour(2));
}

// "A B" is 20 + 13 + 20 = 53 wide, so centring on 100 starts it at 100 - 26 = 74. Right-aligned,
// the 40 pixels of "AB" end just before x. With both flags a string is centred: 300 - 20 = 280.
TEST_F(FontTest, CentredAndRightAligned)
{
    font->drawString(screen, 100, 0, "A B", 2);
    EXPECT_EQ(at(73), 0u);
    EXPECT_EQ(at(74), cellColour(1));
    SDL_FillRect(screen, nullptr, 0);
    font->drawString(screen, 300, 0, "AB", 4);
    EXPECT_EQ(at(260), cellColour(1));
    EXPECT_EQ(at(299), cellColour(2));
    EXPECT_EQ(at(300), 0u);
    SDL_FillRect(screen, nullptr, 0);
    font->drawString(screen, 300, 0, "AB", 6);
    EXPECT_EQ(at(280), cellColour(1));
}

TEST_F(FontTest, UnknownCharacterIsABlankOfFullWidth)
{
    // The unknown character shows the blank's cell but advances 20 pixels, where a real blank
    // would advance 13.
    font->drawString(screen, 0, 0, "<A", 0);
    EXPECT_EQ(at(19), cellColour(0));
    EXPECT_EQ(at(20), cellColour(1));
}

TEST_F(FontTest, DrawIntFieldsAndLeadingZeros)
{
    // Flag 1 fills the three-digit field with zeros: 007 at 100, 120 and 140. Without it the first
    // two places stay empty and the 7 keeps its column.
    font->drawInt(screen, 100, 0, 7, 3, 1);
    EXPECT_EQ(at(100), cellColour(60));
    EXPECT_EQ(at(120), cellColour(60));
    EXPECT_EQ(at(140), cellColour(67));
    SDL_FillRect(screen, nullptr, 0);
    font->drawInt(screen, 100, 0, 7, 3, 0);
    EXPECT_EQ(at(100), 0u);
    EXPECT_EQ(at(120), 0u);
    EXPECT_EQ(at(140), cellColour(67));
    SDL_FillRect(screen, nullptr, 0);
    // A number longer than its field is not cut: the four digits of 1234 start at x and run on to
    // the right, the 4 at 160.
    font->drawInt(screen, 100, 0, 1234, 2, 0);
    EXPECT_EQ(at(100), cellColour(61));
    EXPECT_EQ(at(160), cellColour(64));
    SDL_FillRect(screen, nullptr, 0);
    font->drawInt(screen, 100, 0, 0, 1, 0);
    EXPECT_EQ(at(100), cellColour(60));
    SDL_FillRect(screen, nullptr, 0);
    // Both alignment flags: the number ends at x.
    font->drawInt(screen, 100, 0, 42, 2, 6);
    EXPECT_EQ(at(60), cellColour(64));
    EXPECT_EQ(at(99), cellColour(62));
    EXPECT_EQ(at(100), 0u);
}

// The upper left 4 by 4 pixels are magenta and the rest has the given colour, so one picture shows
// both the skipped and the drawn pixels.
std::string writeBmp(const vntest::TempDir& dir, const std::string& name, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* s = rgbSurface(8, 8);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    SDL_Rect corner{0, 0, 4, 4};
    SDL_FillRect(s, &corner, SDL_MapRGB(s->format, 255, 0, 255));
    return saveBmp(dir, name, s);
}

// The path alone is the key of the cache: the second request asks for alpha, yet gets the same
// opaque surface and reads no file. Asking for a path that was not loaded gives null and loads
// nothing.
TEST(ImageCache, LoadsEachFileOnceAndTheFirstLoadDecidesAlpha)
{
    vntest::TempDir dir;
    ImageCache cache(255, 0, 255);
    const std::string path = writeBmp(dir, "a.bmp", 10, 20, 30);
    SDL_Surface* first = cache.loadSurface(path, false);
    SDL_Surface* second = cache.loadSurface(path, true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.filesRead(), 1);
    EXPECT_FALSE(first->flags & SDL_SRCALPHA);
    EXPECT_EQ(cache.getCachedSurface(path), first);
    EXPECT_EQ(cache.getCachedSurface(dir.file("other.bmp")), nullptr);

    const std::string half = writeBmp(dir, "b.bmp", 10, 20, 30);
    SDL_Surface* translucent = cache.loadSurface(half, true);
    EXPECT_TRUE(translucent->flags & SDL_SRCALPHA);
    EXPECT_EQ(translucent->format->alpha, 128);
}

TEST(ImageCache, MagentaIsNotDrawn)
{
    vntest::TempDir dir;
    ImageCache cache(255, 0, 255);
    SDL_Surface* image = cache.loadSurface(writeBmp(dir, "a.bmp", 10, 20, 30));
    SDL_Surface* screen = makeScreenSurface();
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 1, 2, 3));
    SDL_BlitSurface(image, nullptr, screen, nullptr);
    EXPECT_EQ(pixelAt(screen, 1, 1), 0x010203u);
    EXPECT_EQ(pixelAt(screen, 6, 6), 0x0A141Eu);
    SDL_FreeSurface(screen);
}

// loadSurface ends the process, so each case runs in a child. A file that is there but holds no
// bitmap gives the same message and exit code as a missing one.
TEST(ImageCache, MissingOrBrokenFileEndsTheProgram)
{
    vntest::TempDir dir;
    dir.write("broken.bmp", "this is no bitmap");
    struct {
        std::string name;
    } cases[] = {{dir.file("x.bmp")}, {dir.file("broken.bmp")}};
    for (const auto& c : cases) {
        auto r = vntest::runInChild([&] {
            ImageCache cache(255, 0, 255);
            cache.loadSurface(c.name);
        });
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.out, "ERROR: file " + c.name + " does not exist!\n");
    }
}

// Tiles whose rows carry their row number, so a probe tells which row of
// which tile is on screen.
std::string writeRowTile(const vntest::TempDir& dir, const std::string& name, int w, int h, Uint8 tag)
{
    // The row number goes into red, which limits a tile to 256 rows before the numbers repeat. The
    // tag in green tells the tiles apart.
    SDL_Surface* s = rgbSurface(w, h);
    for (int y = 0; y < h; ++y) {
        SDL_Rect r{0, Sint16(y), Uint16(w), 1};
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, Uint8(y), tag, 7));
    }
    return saveBmp(dir, name, s);
}

// Counts are rounded up from the smallest tile: 480 / 64 gives 8 rows on the screen, and a length
// of 6400 gives 100 rows of 10 tiles. In the second part the smallest width and height come from
// different tiles, 70 and 50, so 640 / 50 gives 13 rows of 10. Without a tile nothing is
// generated.
TEST(Background, GridSizesFollowTheSmallestTile)
{
    vntest::TempDir dir;
    ScrollingBackground bg;
    EXPECT_FALSE(bg.generateBackground(640));
    bg.addTile(writeRowTile(dir, "a.bmp", 64, 64, 1));
    bg.addTile(writeRowTile(dir, "b.bmp", 64, 64, 2));
    ASSERT_TRUE(bg.generateBackground(6400));
    EXPECT_EQ(bg.getTilesPerLine(), 10);
    EXPECT_EQ(bg.getTilesPerColumn(), 8);
    EXPECT_EQ(bg.getTileGrid().size(), 1000u);
    bool sawA = false, sawB = false;
    for (SDL_Surface* t : bg.getTileGrid()) {
        sawA |= t == imageCache.getCachedSurface(dir.file("a.bmp"));
        sawB |= t == imageCache.getCachedSurface(dir.file("b.bmp"));
    }
    EXPECT_TRUE(sawA && sawB);

    // Clearing the list also forgets the smallest sizes; otherwise 64 would stay the least width.
    bg.clearTileList();
    bg.addTile(writeRowTile(dir, "c.bmp", 100, 50, 3));
    bg.addTile(writeRowTile(dir, "d.bmp", 70, 90, 4));
    ASSERT_TRUE(bg.generateBackground(640));
    EXPECT_EQ(bg.getMinTileWidth(), 70);
    EXPECT_EQ(bg.getMinTileHeight(), 50);
    EXPECT_EQ(bg.getTilesPerLine(), 10);
    EXPECT_EQ(bg.getTilesPerColumn(), 10);
    EXPECT_EQ(bg.getTileGrid().size(), 10u * 13u);
}

// One-pixel tiles give 640 in a line, so this length would need over a million million cells. The
// grid stays within 2 to the power of 22 and a message is printed. A negative length still gives
// one line of 640.
TEST(Background, AbsurdLengthsAreBounded)
{
    vntest::TempDir dir;
    ScrollingBackground bg;
    bg.addTile(writeRowTile(dir, "one.bmp", 1, 1, 5));
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(bg.generateBackground(2000000000));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(bg.getTilesPerLine(), 640);
    EXPECT_LE(bg.getTileGrid().size(), size_t(1) << 22);
    EXPECT_NE(out.find("too long"), std::string::npos);
    ASSERT_TRUE(bg.generateBackground(-5));
    EXPECT_EQ(bg.getTileGrid().size(), 640u);
}

TEST(Background, StepMovesThePictureDown)
{
    vntest::TempDir dir;
    ScrollingBackground bg;
    bg.addTile(writeRowTile(dir, "row.bmp", 64, 64, 9));
    ASSERT_TRUE(bg.generateBackground(640));
    SDL_Surface* screen = makeScreenSurface();
    struct {
        int step, y, row;
    } cases[] = {{0, 479, 63}, {0, 416, 0}, {0, 415, 63}, {10, 426, 0}, {10, 479, 53}, {10, 425, 63},
                 {-10, 426, 0}, {64, 416, 0}, {0, 0, 32}};
    for (const auto& c : cases) {
        SDL_FillRect(screen, nullptr, 0);
        bg.draw(screen, c.step);
        EXPECT_EQ(pixelAt(screen, 5, c.y), Uint32(c.row) << 16 | 9u << 8 | 7u) << c.step << " " << c.y;
        // The last column is probed as well, so the ten tiles must reach the right edge.
        EXPECT_EQ(pixelAt(screen, 639, c.y), Uint32(c.row) << 16 | 9u << 8 | 7u);
    }
    SDL_FreeSurface(screen);
}

} // namespace
