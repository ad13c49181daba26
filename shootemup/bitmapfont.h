#pragma once
#include <SDL/SDL.h>

#include <string>
#include <utility>
#include <vector>

class BitmapFont;

// Where a font put one text or number: the cells with their left edges, and
// the box the text takes (for a number, its whole field). Glyphs off the
// surface are listed too, although nothing of them is drawn.
struct PlacedText {
    const BitmapFont* font;
    std::string text;
    int left, top, width, height;
    std::vector<std::pair<int, int>> glyphs; // cell, left edge
};

// A font is one BMP row of 94 equal glyph cells in a fixed Latin-1 order.
class BitmapFont {
public:
    explicit BitmapFont(const std::string& fileName);
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    int getCharWidth() const { return charWidth; }
    int getCharHeight() const { return charHeight; }
    const std::string& getFileName() const { return fileName; }
    void setCharWidth(int w) { charWidth = w; }

    // flags: 2 centre on x, 4 text ends at x, 8 blanks take a full cell.
    void drawString(SDL_Surface* screen, int x, int y, const std::string& text, int flags) const;
    // flags: 1 leading zeros, 2 centre the field on x, 4 field ends at x.
    void drawInt(SDL_Surface* screen, int x, int y, int value, int digits, int flags) const;

    // Cell of a character; characters without a glyph use cell 0, the blank.
    static int cellOf(char c);
    static const std::string& glyphOrder();

    // While a list is given, every text and number drawn by any font is
    // added to it: how the screens' layouts are checked. Null stops it.
    static void setPlacementLog(std::vector<PlacedText>* log);

private:
    int advanceOf(char c, int flags) const;
    void makeGlyphs();
    void blitCell(SDL_Surface* screen, int cell, int x, int y) const;

    std::string fileName;
    SDL_Surface* sprite;
    int charWidth;
    int charHeight;
    // Each cell of the sheet as an image of its own, made when the font is
    // made: a cell cut from the run-length coded sheet costs a walk over the
    // runs of every cell left of it, on each row, at every blit. Empty when
    // the sheet's format does not allow the copy; the sheet is drawn from then.
    std::vector<SDL_Surface*> glyphs;
    int glyphWidth = 0;
};
