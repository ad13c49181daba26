// TrueType text: drawing, measuring, word wrap and typewriter texts.
#include "nyxal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

} // namespace

extern "C" {

SDL_Surface* render_text(TTF_Font* font, const char* text)
{
    if (!font || !text)
        return nullptr;
    std::string line = one_line(text);
    if (line.empty())
        return nullptr;
    SDL_Color white_colour = {255, 255, 255, 0};
    SDL_Surface* s = TTF_RenderUTF8_Solid(font, line.c_str(), white_colour);
    if (!s)
        std::printf("Couldn't render text: %s\n", SDL_GetError());
    return s;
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
