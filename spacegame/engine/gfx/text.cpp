// TrueType text: drawing, measuring, word wrap and typewriter texts.
#include "nyxal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {

text_animation anims[MAX_TEXT_ANIMS];
TTF_Font* gui_font = nullptr;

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

SDL_Surface* render_text(TTF_Font* font, const char* text)
{
    if (!font || !text || !*text)
        return nullptr;
    SDL_Color white_colour = {255, 255, 255, 0};
    SDL_Surface* s = TTF_RenderUTF8_Solid(font, text, white_colour);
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
        SDL_Rect dst;
        dst.x = static_cast<Sint16>(centred ? x - s->w / 2 : x);
        dst.y = static_cast<Sint16>(centred ? y - s->h / 2 : y);
        SDL_Surface* into = target ? target : backbuffer;
        if (into)
            SDL_BlitSurface(s, nullptr, into, &dst);
    }
    SDL_FreeSurface(s);
    return width;
}

int get_rendered_width(TTF_Font* font, const char* text)
{
    if (!font || !text || !*text)
        return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text, &w, &h) != 0)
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
