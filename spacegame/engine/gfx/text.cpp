// TrueType text: drawing, measuring, word wrap and typewriter texts.
#include "nyxal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {

text_animation anims[MAX_TEXT_ANIMS];
TTF_Font* gui_font = nullptr;
SDL_Rect text_frame = {0, 0, 0, 0};

int init_font(void)
{
    if (TTF_Init() < 0) {
        std::fprintf(stderr, "Couldn't initialize TTF: %s\n", SDL_GetError());
        return -1;
    }
    std::atexit(TTF_Quit);
    return 0;
}

TTF_Font* create_font_handle(const char* file, int ptsize)
{
    TTF_Font* font = file ? TTF_OpenFont(file, ptsize) : nullptr;
    if (!font) {
        std::printf("Could not create font handle for %s at ptsize %d\n", file ? file : "(null)", ptsize);
        return nullptr;
    }
    TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    return font;
}

void free_font_handle(TTF_Font* font)
{
    if (font)
        TTF_CloseFont(font);
}

}

namespace {

// Texts are single lines, and several are written with a trailing "\n"
// (the target box's distance, the shipyard's details): the renderer would
// show a line end as a box glyph, so a text ends at its first line end.
std::string one_line(const char* text)
{
    return std::string(text, std::strcspn(text, "\r\n"));
}

// Where a text of w x h drawn at (x, y) onto the back buffer goes: inside
// the text frame when one is set. It is moved sideways the least distance
// that keeps it within the frame, and whatever still sticks out (a text
// wider than the frame, or below it) is cut off by the clip rectangle.
SDL_Rect place_in_frame(int x, int y, int w)
{
    const SDL_Rect& f = text_frame;
    if (f.w > 0 && f.h > 0) {
        if (x + w > f.x + f.w)
            x = f.x + f.w - w;
        if (x < f.x)
            x = f.x;
    }
    SDL_Rect dst = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    return dst;
}

const SDL_Color white_colour = {255, 255, 255, 0};

// Word gaps. SDL_ttf sets every glyph at its hinted advance, a whole number
// of pixels, so a font's space can lose most of a pixel: the toolkit's face
// has a space of 3.4 pixels at 15 points, set as 3. After a glyph whose ink
// fills its advance to the last column, such as that face's "t", the gap
// to the next word is then those 3 empty columns only, no wider than the
// gaps between some letters, and "Not enough" reads as one word. So no two
// words of a line are set closer than the font's space as designed: its
// advance before hinting, rounded up. Gaps already that wide stay as SDL_ttf
// sets them, and so does a line that has none narrower.

// The designed space of each font met, so the hinting is switched off and
// on (which empties the font's glyph cache) once per font, not per line. An
// entry also holds metrics of its font, so a handle that a closed font
// left and another font took is not taken for the old one.
struct space_width {
    TTF_Font* font;
    int hinted, height, ascent, descent;
    int designed;
};
space_width space_widths[16];
int next_space_width = 0;

// The narrowest gap, in empty columns, between two words set in font.
int word_gap(TTF_Font* font)
{
    int hinted = 0;
    if (TTF_GlyphMetrics(font, ' ', nullptr, nullptr, nullptr, nullptr, &hinted) != 0)
        return 0;
    const int height = TTF_FontHeight(font), ascent = TTF_FontAscent(font), descent = TTF_FontDescent(font);
    for (const space_width& w : space_widths)
        if (w.font == font && w.hinted == hinted && w.height == height && w.ascent == ascent &&
            w.descent == descent)
            return w.designed > hinted ? w.designed : hinted;
    const int hinting = TTF_GetFontHinting(font);
    TTF_SetFontHinting(font, TTF_HINTING_NONE);
    int designed = 0;
    if (TTF_GlyphMetrics(font, ' ', nullptr, nullptr, nullptr, nullptr, &designed) != 0)
        designed = 0;
    TTF_SetFontHinting(font, hinting);
    space_widths[next_space_width] = {font, hinted, height, ascent, descent, designed};
    next_space_width = (next_space_width + 1) % static_cast<int>(sizeof space_widths / sizeof space_widths[0]);
    return designed > hinted ? designed : hinted;
}

// The first character of a UTF-8 text as SDL_ttf reads it (16 bits).
Uint16 first_character(const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (p[0] < 0x80)
        return p[0];
    if ((p[0] & 0xe0) == 0xc0 && (p[1] & 0xc0) == 0x80)
        return static_cast<Uint16>(((p[0] & 0x1f) << 6) | (p[1] & 0x3f));
    if ((p[0] & 0xf0) == 0xe0 && (p[1] & 0xc0) == 0x80 && (p[2] & 0xc0) == 0x80)
        return static_cast<Uint16>(((p[0] & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f));
    return 0;
}

// A word of a line rendered on its own, and where SDL_ttf's rendering of
// the whole line puts it.
struct line_word {
    SDL_Surface* surface;
    int column;  // of the surface's column 0 in the whole line's rendering
    int first_ink, last_ink;  // columns of the surface with ink; -1: none
    int shift;  // columns it moves right, with the words before it
};

// The words of a line, with the columns each one moves so that no two
// stand closer than the font's word gap.
class spaced_line {
public:
    spaced_line(TTF_Font* font, const std::string& line)
    {
        int gap = -1;
        int last_ink = 0;
        bool any_ink = false;
        // Where SDL_ttf sets each word: after the text before it, which is
        // as wide as its pen moves (the spaces reach past any ink), kerned
        // against the space, less the shift it gives a first glyph that
        // reaches left of its pen when that glyph starts a rendering.
        int column = 0;
        size_t start = line.find_first_not_of(' ');
        if (start != 0 && start != std::string::npos)
            column = width_of(font, line.substr(0, start));
        while (start != std::string::npos) {
            size_t end = line.find(' ', start);
            size_t next = end == std::string::npos ? end : line.find_first_not_of(' ', end);
            std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
            line_word w = {TTF_RenderUTF8_Solid(font, word.c_str(), white_colour), 0, -1, -1, 0};
            if (!w.surface) {
                failed_ = true;
                return;
            }
            const Uint16 first = first_character(word.c_str());
            if (start > 0)
                column += space_kerning(font, first) - left_shift(font, first);
            w.column = column;
            find_ink(w);
            if (w.first_ink >= 0) {
                if (any_ink) {
                    if (gap < 0)
                        gap = word_gap(font);
                    int empty = w.column + w.first_ink - last_ink - 1;
                    if (empty < gap)
                        extra_ += gap - empty;
                }
                any_ink = true;
                last_ink = w.column + w.last_ink;
            }
            w.shift = extra_;
            words_.push_back(w);
            if (next == std::string::npos)
                break;
            // From this word's surface to the next one's: the pen's move
            // over the word and its spaces, which is the width of their
            // rendering (a shift of the word's first glyph included).
            column += width_of(font, line.substr(start, next - start));
            start = next;
        }
    }
    ~spaced_line()
    {
        for (line_word& w : words_)
            SDL_FreeSurface(w.surface);
    }
    spaced_line(const spaced_line&) = delete;
    spaced_line& operator=(const spaced_line&) = delete;

    bool failed() const { return failed_; }
    // Columns added to the line's width.
    int extra() const { return extra_; }

    // The line as SDL_ttf renders it whole (which this takes over), with
    // the gaps opened; the whole line itself when none is.
    SDL_Surface* open_gaps(SDL_Surface* whole) const
    {
        if (extra_ == 0 || !whole || whole->format->BytesPerPixel != 1)
            return whole;
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, whole->w + extra_, whole->h, 8, 0, 0, 0, 0);
        if (!s)
            return whole;
        SDL_SetColors(s, whole->format->palette->colors, 0, whole->format->palette->ncolors);
        if (whole->flags & SDL_SRCCOLORKEY)
            SDL_SetColorKey(s, SDL_SRCCOLORKEY, whole->format->colorkey);
        SDL_FillRect(s, nullptr, whole->format->colorkey);
        for (const line_word& w : words_) {
            const SDL_Surface* from = w.surface;
            for (int y = 0; y < from->h && y < s->h; ++y) {
                const Uint8* src = static_cast<const Uint8*>(from->pixels) + y * from->pitch;
                Uint8* dst = static_cast<Uint8*>(s->pixels) + y * s->pitch;
                for (int x = 0; x < from->w; ++x) {
                    int to = w.column + w.shift + x;
                    if (src[x] && to >= 0 && to < s->w)
                        dst[to] = src[x];
                }
            }
        }
        SDL_FreeSurface(whole);
        return s;
    }

private:
    static int width_of(TTF_Font* font, const std::string& text)
    {
        int w = 0;
        return TTF_SizeUTF8(font, text.c_str(), &w, nullptr) == 0 ? w : 0;
    }

    // The columns SDL_ttf moves a rendering right when its first glyph
    // reaches left of its pen.
    static int left_shift(TTF_Font* font, Uint16 first)
    {
        int minx = 0;
        if (TTF_GlyphMetrics(font, first, &minx, nullptr, nullptr, nullptr, nullptr) != 0)
            return 0;
        return minx < 0 ? -minx : 0;
    }

    static int space_kerning(TTF_Font* font, Uint16 first)
    {
        if (!TTF_GetFontKerning(font))
            return 0;
        int space = TTF_GlyphIsProvided(font, ' '), glyph = TTF_GlyphIsProvided(font, first);
        return space && glyph ? TTF_GetFontKerningSize(font, space, glyph) : 0;
    }

    static void find_ink(line_word& w)
    {
        const SDL_Surface* s = w.surface;
        for (int y = 0; y < s->h; ++y) {
            const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                if (!row[x])
                    continue;
                if (w.first_ink < 0 || x < w.first_ink)
                    w.first_ink = x;
                if (x > w.last_ink)
                    w.last_ink = x;
            }
        }
    }

    std::vector<line_word> words_;
    int extra_ = 0;
    bool failed_ = false;
};

// Whether a line holds two words, the only lines whose gaps may open.
bool has_two_words(const std::string& line)
{
    size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    size_t gap = line.find(' ', first);
    return gap != std::string::npos && line.find_first_not_of(' ', gap) != std::string::npos;
}

} // namespace

extern "C" {

SDL_Surface* render_text(TTF_Font* font, const char* text)
{
    if (!font || !text)
        return nullptr;
    std::string line = one_line(text);
    if (line.empty())
        return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Solid(font, line.c_str(), white_colour);
    if (!s) {
        std::printf("Couldn't render text: %s\n", SDL_GetError());
        return nullptr;
    }
    if (!has_two_words(line))
        return s;
    spaced_line spaced(font, line);
    return spaced.failed() ? s : spaced.open_gaps(s);
}

int draw_text(TTF_Font* font, int x, int y, const char* text, SDL_Surface* target, int centred, int box_w, int box_h)
{
    SDL_Surface* s = render_text(font, text);
    if (!s)
        return 0;
    int width = s->w;
    if (box_w == -1 && box_h == -1) {
        int left = centred ? x - s->w / 2 : x, top = centred ? y - s->h / 2 : y;
        if (target) {
            SDL_Rect dst = {static_cast<Sint16>(left), static_cast<Sint16>(top), 0, 0};
            SDL_BlitSurface(s, nullptr, target, &dst);
        } else if (backbuffer) {
            SDL_Rect dst = place_in_frame(left, top, s->w);
            bool framed = text_frame.w > 0 && text_frame.h > 0;
            SDL_Rect old_clip;
            SDL_GetClipRect(backbuffer, &old_clip);
            if (framed)
                SDL_SetClipRect(backbuffer, &text_frame);
            SDL_BlitSurface(s, nullptr, backbuffer, &dst);
            if (framed)
                SDL_SetClipRect(backbuffer, &old_clip);
        }
    }
    SDL_FreeSurface(s);
    return width;
}

int draw_text_in_box(TTF_Font* font, int x, int y, const char* text, SDL_Rect box)
{
    SDL_Rect saved = text_frame;
    text_frame = box;
    int w = draw_text(font, x, y, text, nullptr, 0, -1, -1);
    text_frame = saved;
    dirty_rectangle(box.x, box.y, box.w, box.h);
    return w;
}

int get_rendered_width(TTF_Font* font, const char* text)
{
    if (!font || !text)
        return 0;
    std::string line = one_line(text);
    int w = 0, h = 0;
    if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0)
        return 0;
    if (has_two_words(line)) {
        spaced_line spaced(font, line);
        if (!spaced.failed())
            w += spaced.extra();
    }
    return w;
}

char* remove_words(const char* text, int n, int from_end)
{
    if (!text || !*text || n < 0)
        return nullptr;
    std::string s = text;
    // Start index of every word, so the n-th word from the end is at hand.
    int words = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != ' ' && (i == 0 || s[i - 1] == ' '))
            ++words;
    if (words == 0 || n >= words)
        return nullptr;
    if (n == 0)
        return strdup(from_end ? "" : text);
    // Find the start of the n-th word from the end.
    int seen = 0;
    size_t start = s.size();
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] != ' ' && (i == 0 || s[i - 1] == ' ')) {
            if (++seen == n) {
                start = i;
                break;
            }
        }
    }
    if (from_end)
        return strdup(s.substr(start).c_str());
    return strdup(s.substr(0, start).c_str());
}

int draw_wrapped_text(TTF_Font* font, const char* text, int x, int y, int max_width, int max_height)
{
    if (!text)
        return 0;
    char* copy = strdup(text);
    for (int g = 1; copy && *copy && (max_height <= 0 || 16 * g <= max_height); ++g) {
        // The smallest number of trailing words to drop so the line fits;
        // dropping every word gives null, which counts as width 0.
        int i = 0;
        char* line = nullptr;
        while (true) {
            line = remove_words(copy, i, 0);
            if (!line || get_rendered_width(font, line) <= max_width)
                break;
            std::free(line);
            ++i;
        }
        bool nothing_fits = line == nullptr;
        if (line)
            draw_text(font, x, y + 16 * (g - 1), line, nullptr, 0, -1, -1);
        std::free(line);
        if (i == 0 || nothing_fits)
            break;
        // The rest is every word the line left out.
        char* rest = remove_words(copy, i, 1);
        if (!rest)
            break;
        if (get_rendered_width(font, rest) <= max_width) {
            draw_text(font, x, y + 16 * g, rest, nullptr, 0, -1, -1);
            std::free(rest);
            break;
        }
        std::free(copy);
        copy = rest;
    }
    std::free(copy);
    return 0;
}

void init_text_animation(void)
{
    for (int i = 0; i < MAX_TEXT_ANIMS; ++i) {
        anims[i].x = anims[i].y = -1;
        anims[i].shown = anims[i].full = nullptr;
        anims[i].next = 0;
    }
}

void animate_text(int x, int y, const char* text, unsigned int char_delay, int hold)
{
    if (!text)
        return;
    for (int i = 0; i < MAX_TEXT_ANIMS; ++i) {
        text_animation& a = anims[i];
        if (a.x != -1)
            continue;
        a.x = x;
        a.y = y;
        a.full = strdup(text);
        a.shown = nullptr;
        a.char_delay = char_delay;
        a.hold = hold;
        a.length = 0;
        a.next = get_ticks() + char_delay;
        return;
    }
}

int update_fading_text(void)
{
    Uint32 now = get_ticks();
    int stepped = 0;
    for (int i = 0; i < MAX_TEXT_ANIMS; ++i) {
        text_animation& a = anims[i];
        if (a.x == -1 || now < a.next)
            continue;
        stepped = 1;
        if (a.full) {
            std::free(a.shown);
            a.length += 1;
            a.shown = strndup(a.full, a.length);
            if (static_cast<size_t>(a.length) < std::strlen(a.full)) {
                a.next = now + a.char_delay;
            } else {
                a.next = now + a.hold;
                std::free(a.full);
                a.full = nullptr;
            }
        } else {
            std::free(a.shown);
            a.shown = nullptr;
            a.x = -1;
        }
    }
    return stepped;
}

void draw_fading_text(void)
{
    for (int i = 0; i < MAX_TEXT_ANIMS; ++i)
        if (anims[i].x != -1 && anims[i].shown)
            draw_text(gui_font, anims[i].x, anims[i].y, anims[i].shown, nullptr, 0, -1, -1);
}

void erase_fading_text(void)
{
    for (int i = 0; i < MAX_TEXT_ANIMS; ++i)
        if (anims[i].x != -1 && anims[i].shown)
            draw_rect(anims[i].x, anims[i].y, get_rendered_width(gui_font, anims[i].shown), 16, black);
}

void clean_text_animation(void)
{
    for (int i = 0; i < MAX_TEXT_ANIMS; ++i) {
        std::free(anims[i].shown);
        std::free(anims[i].full);
        anims[i].shown = anims[i].full = nullptr;
    }
}

}
