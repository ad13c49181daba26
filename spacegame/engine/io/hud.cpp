// The HUD: pictures, labels, gauges, credits, the target box and timed
// messages, laid out by a theme file in the record syntax.
#include "hud.h"

#include "nsf.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {

// Slots fill from index 0 and num_fonts counts those in use. Labels and gauges keep pointers into
// this array, so an entry must stay in its place until clear_tables resets the labels and gauges
// with it.
hud_font fonts[MAX_HUD_FONTS];
int num_fonts = 0;
hud_label labels[MAX_HUD_LABELS];
int num_labels = 0;
hud_bitmap bitmaps[MAX_HUD_BITMAPS];
int num_bitmaps = 0;
hud_gauge hud_shield, hud_weapon1, hud_weapon2;
hud_message_queue hud_messages;
SDL_Surface* credits_surface = nullptr;
SDL_Surface* targetting_surface = nullptr;
hud_colour sc_black;

}

namespace {

// The amount credits_surface shows. It counts only while that surface exists: with a null surface
// draw_hud renders again whatever is stored here, so release_hud does not reset it.
int credits_rendered = 0;

enum block { NO_BLOCK, FONT, DIMENSIONS, LABEL, BITMAP, SHIELD, WEAPON1, WEAPON2 };

// One set of working values that every block's keys write into.
struct working_values {
    char name[HUD_TEXT_SIZE];
    char font[HUD_TEXT_SIZE];
    int size;
    int top, bottom, left, right;
    char text[HUD_TEXT_SIZE];
    // Names an earlier font block; labels and gauges find their font through it, while font above
    // is the font file of a font block.
    char handle[HUD_TEXT_SIZE];
    int x, y, redraw;
    char file[HUD_TEXT_SIZE];
    int name_x, name_y;
    char type[HUD_TEXT_SIZE];
    int w, h;
    hud_colour outline, bar;
};

// The rest of a key line without its last character, the line end.
void take_string(char* dst, const char* value)
{
    // The length test keeps an empty value empty: taking 1 from an unsigned 0 would wrap to a huge
    // count.
    size_t len = std::strlen(value);
    std::string text(value, len ? len - 1 : 0);
    nsf_copy(dst, HUD_TEXT_SIZE, text.c_str());
}

// A colour component of three characters at a fixed column of the line;
// a line that ends before the column gives 0.
Uint8 component(const char* piece, size_t column)
{
    size_t len = std::strlen(piece);
    if (column >= len)
        return 0;
    // One character more than is copied: strncpy adds no terminator when it takes all three, and
    // atoi needs one. When the line ends early the zeros close the shorter number.
    char digits[4] = {0, 0, 0, 0};
    std::strncpy(digits, piece + column, 3);
    return static_cast<Uint8>(std::atoi(digits));
}

// The components stand five columns apart, three digits and two separator characters. In "255,
// 064, 000" starting at first they are read at first, first + 5 and first + 10, giving 255, 64 and
// 0. Shorter numbers must be padded to three characters or the later columns shift.
hud_colour read_rgb(const char* piece, size_t first)
{
    hud_colour c;
    c.r = component(piece, first);
    c.g = component(piece, first + 5);
    c.b = component(piece, first + 10);
    return c;
}

// Each gauge is a single record, so a second block of the same kind replaces the first, where
// repeated labels and bitmaps add entries. The font is looked up here, once; a handle that matches
// no font yet leaves it null and the gauge draws no name.
void fill_gauge(hud_gauge& g, const working_values& v)
{
    g.name_x = v.name_x;
    g.name_y = v.name_y;
    g.font = get_handle(v.handle);
    g.type = hud_get_type(v.type);
    g.x = v.x;
    g.y = v.y;
    g.w = v.w;
    g.h = v.h;
    g.outline = v.outline;
    g.bar = v.bar;
    g.redraw = v.redraw;
}

// Runs at the closing brace, when all keys of the block have been read. The values are passed on
// from the shared set, so keys that do not belong to the block are read but have no effect on it.
void close_block(block open, const working_values& v)
{
    switch (open) {
    case FONT: add_font(v.name, v.font, v.size); break;
    case DIMENSIONS: set_dimensions(v.top, v.bottom, v.left, v.right); break;
    case LABEL: add_label(v.text, v.handle, v.x, v.y, v.redraw); break;
    case BITMAP: add_bitmap(v.file, v.x, v.y, v.redraw); break;
    case SHIELD: fill_gauge(hud_shield, v); break;
    case WEAPON1: fill_gauge(hud_weapon1, v); break;
    case WEAPON2: fill_gauge(hud_weapon2, v); break;
    case NO_BLOCK: break;
    }
}

// A line either opens a block, closes one or sets a working value. Nothing reaches the tables
// before the closing brace, so a block that the file leaves open is dropped. Opening a block
// resets only the values listed in its branch; others keep what an earlier block set, so a new key
// needs a reset there if it must not carry over.
void read_theme(nsf_line_source& lines)
{
    working_values v;
    std::memset(&v, 0, sizeof v);
    // A single space stands for a string that was not given. A font without a name and a label
    // without a handle therefore match each other in get_handle.
    std::strcpy(v.name, " ");
    std::strcpy(v.text, " ");
    std::strcpy(v.handle, " ");
    std::strcpy(v.file, " ");
    std::strcpy(v.type, " ");
    v.size = 10;
    // The default area runs from 0 to 799 across and 0 to 599 down, the same values a dimensions
    // block starts from.
    v.bottom = 599;
    v.right = 799;
    block open = NO_BLOCK;
    while (const char* piece = lines.next()) {
        if (nsf_starts(piece, "font = {")) {
            open = FONT;
            std::strcpy(v.name, " ");
            v.size = 10;
        } else if (nsf_starts(piece, "dimensions = {")) {
            open = DIMENSIONS;
            v.top = 0;
            v.bottom = 599;
            v.left = 0;
            v.right = 799;
        } else if (nsf_starts(piece, "label = {")) {
            open = LABEL;
            std::strcpy(v.text, " ");
            std::strcpy(v.handle, " ");
            v.x = v.y = v.redraw = 0;
        } else if (nsf_starts(piece, "bitmap = {")) {
            open = BITMAP;
            std::strcpy(v.file, " ");
            v.x = v.y = v.redraw = 0;
        } else if (nsf_starts(piece, "shield = {")) {
            open = SHIELD;
            v.name_x = v.name_y = v.x = v.y = v.redraw = 0;
        } else if (nsf_starts(piece, "weapon1 = {") || nsf_starts(piece, "weapon2 = {")) {
            // Index 6 is the character after "weapon", the digit that tells the two blocks apart.
            open = piece[6] == '1' ? WEAPON1 : WEAPON2;
            v.name_x = v.name_y = v.x = v.y = v.w = v.h = v.redraw = 0;
            std::strcpy(v.handle, " ");
            std::strcpy(v.type, " ");
        } else if (piece[0] == '}') {
            // Going back to NO_BLOCK makes a stray second brace do nothing instead of adding the
            // same entry twice.
            close_block(open, v);
            open = NO_BLOCK;
        } else if (nsf_starts(piece, "\tname = ")) {
            // The number added to piece in these branches is the length of the matched prefix,
            // with the tab as one character: "\tname = " has 8. A changed key needs its offset
            // changed too.
            take_string(v.name, piece + 8);
        } else if (nsf_starts(piece, "\tfont = ")) {
            take_string(v.font, piece + 8);
        } else if (nsf_starts(piece, "\tsize = ")) {
            v.size = std::atoi(piece + 8);
        } else if (nsf_starts(piece, "\ttop = ")) {
            v.top = std::atoi(piece + 7);
        } else if (nsf_starts(piece, "\tbottom = ")) {
            v.bottom = std::atoi(piece + 10);
        } else if (nsf_starts(piece, "\tleft = ")) {
            v.left = std::atoi(piece + 8);
        } else if (nsf_starts(piece, "\tright = ")) {
            v.right = std::atoi(piece + 9);
        } else if (nsf_starts(piece, "\ttext = ")) {
            take_string(v.text, piece + 8);
        } else if (nsf_starts(piece, "\thandle = ")) {
            take_string(v.handle, piece + 10);
        } else if (nsf_starts(piece, "\tx = ")) {
            v.x = std::atoi(piece + 5);
        } else if (nsf_starts(piece, "\ty = ")) {
            v.y = std::atoi(piece + 5);
        } else if (nsf_starts(piece, "\tredraw = ")) {
            v.redraw = std::atoi(piece + 10);
        } else if (nsf_starts(piece, "\tfile = ")) {
            take_string(v.file, piece + 8);
        } else if (nsf_starts(piece, "\tname_x = ")) {
            v.name_x = std::atoi(piece + 10);
        } else if (nsf_starts(piece, "\tname_y = ")) {
            v.name_y = std::atoi(piece + 10);
        } else if (nsf_starts(piece, "\ttype = ")) {
            take_string(v.type, piece + 8);
        } else if (nsf_starts(piece, "\tw = ")) {
            v.w = std::atoi(piece + 5);
        } else if (nsf_starts(piece, "\th = ")) {
            v.h = std::atoi(piece + 5);
        } else if (nsf_starts(piece, "\toutline rgb = ")) {
            // Here the whole line is passed with a column instead of an advanced pointer: the
            // prefix takes columns 0 to 14, so red starts at 15.
            v.outline = read_rgb(piece, 15);
        } else if (nsf_starts(piece, "\tbar rgb = ")) {
            v.bar = read_rgb(piece, 11);
        }
    }
}

// An x of -1 means that no bar is drawn, and a name_x or name_y of -1 that no name is. A gauge the
// theme never mentions thus stays hidden, while one whose block omits x is drawn at 0.
void reset_gauge(hud_gauge& g)
{
    std::memset(&g, 0, sizeof g);
    g.x = -1;
    g.name_x = g.name_y = -1;
}

// Fonts, labels and gauges are reset together, because a label or gauge left over would point at a
// font entry whose handle has been freed.
void clear_tables()
{
    for (hud_font& f : fonts) {
        free_font_handle(f.font);
        std::strcpy(f.name, " ");
        f.font = nullptr;
    }
    num_fonts = 0;
    std::memset(labels, 0, sizeof labels);
    num_labels = 0;
    for (hud_bitmap& b : bitmaps)
        if (b.image)
            SDL_FreeSurface(b.image);
    // Clears the image pointers just freed, so that a later call does not free them again.
    std::memset(bitmaps, 0, sizeof bitmaps);
    num_bitmaps = 0;
    reset_gauge(hud_shield);
    reset_gauge(hud_weapon1);
    reset_gauge(hud_weapon2);
}

// Drops the waiting messages along with the one on screen; the zeroed texts mark all three slots
// as free.
void clear_messages()
{
    if (hud_messages.shown)
        SDL_FreeSurface(hud_messages.shown);
    std::memset(&hud_messages, 0, sizeof hud_messages);
}

// Everything a theme loaded and every surface the HUD rendered.
void release_hud()
{
    clear_tables();
    clear_messages();
    if (credits_surface)
        SDL_FreeSurface(credits_surface);
    credits_surface = nullptr;
    if (targetting_surface)
        SDL_FreeSurface(targetting_surface);
    targetting_surface = nullptr;
}

// Text drawn straight into the back buffer must mark its tiles itself.
// The HUD belongs to the flight view, not to a window a screen may have
// open over it (the shop refreshes the HUD): no text frame applies.
void hud_text(TTF_Font* font, int x, int y, const char* text)
{
    // text_frame is shared with other drawing code, so it is put back right after the text is
    // drawn.
    SDL_Rect frame = text_frame;
    text_frame = SDL_Rect{0, 0, 0, 0};
    int w = draw_text(font, x, y, text, nullptr, 0, -1, -1);
    text_frame = frame;
    if (w > 0)
        dirty_rectangle(x, y, w, TTF_FontHeight(font));
}

// The drawing and erasing functions test this before they read player.ship; shield_fraction and
// the last-shot times rely on that test.
bool has_ship() { return !view_mode && player.ship; }

const char* slot_name(weapon_record* weapon) { return weapon ? weapon->name : "None"; }

void erase_weapon(const hud_gauge& g, weapon_record* weapon, int full)
{
    if ((g.redraw || full) && g.name_x != -1 && g.name_y != -1 && weapon)
        black_fill(g.name_x, g.name_y, get_rendered_width(gui_font, weapon->name), 16, 1);
    // Black at full length covers whatever fill was drawn last, so the earlier fraction need not
    // be known.
    if (g.x != -1)
        draw_progress_bar(g.x, g.y, g.w, g.h, 1.0, sc_black, sc_black);
}

// The name is drawn only when the gauge asks for it or on a full draw, but the bar is drawn on
// each call, since its fill changes with time after a shot.
void draw_weapon(const hud_gauge& g, weapon_record* weapon, Uint32 last_shot, int full)
{
    if ((g.redraw || full) && g.name_x != -1 && g.name_y != -1 && g.font && g.font->font)
        hud_text(g.font->font, g.name_x, g.name_y, slot_name(weapon));
    if (g.x != -1)
        draw_progress_bar(g.x, g.y, g.w, g.h, weapon_bar_fraction(weapon, last_shot, current_time), g.outline,
                          g.bar);
}

// The ship's current shield divided by the strength of the fitted one: 30 of 120 gives 0.25. The
// caller must have checked has_ship, as player.ship is used without a test.
double shield_fraction()
{
    // A shield of strength 0 has no fill to show.
    if (!player.shield || player.shield->strength <= 0)
        return 0;
    return player.ship->shield / player.shield->strength;
}

} // namespace

extern "C" {

// Searches in the order the fonts were added, so of two fonts with the same name the first is
// found. The result points into the fonts table and must not be freed.
hud_font* get_handle(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < num_fonts; ++i)
        if (!std::strcmp(fonts[i].name, name))
            return &fonts[i];
    return nullptr;
}

// A font beyond MAX_HUD_FONTS is ignored, and labels that name it then find no font and are not
// drawn.
void add_font(const char* name, const char* file, int size)
{
    if (num_fonts >= MAX_HUD_FONTS)
        return;
    hud_font& f = fonts[num_fonts++];
    // Labels and gauges name a font by at most 19 characters.
    nsf_copy(f.name, sizeof f.name, name);
    f.font = create_font_handle(apply_game_path(file), size);
}

void add_label(const char* text, const char* handle, int x, int y, int redraw)
{
    if (num_labels >= MAX_HUD_LABELS)
        return;
    hud_label& l = labels[num_labels++];
    // Resolved now and not at drawing time, so the theme must define a font above the labels that
    // use it.
    l.font = get_handle(handle);
    nsf_copy(l.text, sizeof l.text, text);
    l.x = x;
    l.y = y;
    l.redraw = static_cast<Uint8>(redraw);
}

// A picture that cannot be loaded or converted takes no slot, so the entries below num_bitmaps
// have an image. SDL_DisplayFormat copies into the screen's pixel format for quick blits and needs
// the video mode to be set first; the loaded original is freed as soon as the copy is made.
void add_bitmap(const char* file, int x, int y, int redraw)
{
    if (num_bitmaps >= MAX_HUD_BITMAPS)
        return;
    SDL_Surface* raw = IMG_Load(apply_game_path(file));
    if (!raw)
        return;
    SDL_Surface* image = SDL_DisplayFormat(raw);
    SDL_FreeSurface(raw);
    if (!image)
        return;
    hud_bitmap& b = bitmaps[num_bitmaps++];
    b.image = image;
    b.x = x;
    b.y = y;
    b.redraw = static_cast<Uint8>(redraw);
}

// Every gauge type the theme names is drawn as a bar.
int hud_get_type(const char*)
{
    return 0;
}

// Can be called again to change themes, since it begins by releasing the previous one. Returns -1
// when the theme cannot be opened; the tables are then empty and the gauges hidden, but credits,
// target box and messages still work because they do not come from the theme.
int init_hud(const char* theme)
{
    release_hud();
    // The size must match the centring numbers in draw_target_info and the area blackened by
    // erase_target_info.
    targetting_surface = create_backbuffer_surface(145, 125);
    sc_black.r = sc_black.g = sc_black.b = 0;
    nsf_line_source lines(theme ? apply_game_path(theme) : nullptr);
    if (!lines.is_open())
        return -1;
    read_theme(lines);
    return 0;
}

void uninit_hud(void)
{
    release_hud();
}

// With a last shot at 4750 and now at 5000, 250 ms have passed and the bar is a quarter full.
// Right at the shot the result is 0, which draws nothing.
double weapon_bar_fraction(weapon_record* weapon, Uint32 last_shot, Uint32 now)
{
    if (!weapon)
        return 0.01;
    Uint32 since = now - last_shot;
    // A last shot later than now makes the unsigned difference wrap; that case counts as fully
    // recharged.
    if (now < last_shot || since > 1000)
        return 1.0;
    return since / 1000.0;
}

// The fill starts one pixel right of x and is one pixel shorter than its share of w: x 10, w 100
// and fraction 0.5 give 49 pixels, columns 11 to 59. A fraction that leaves less than one pixel
// draws nothing, as with 0.01 at w 100.
void draw_progress_bar(int x, int y, int w, int h, double fraction, hud_colour, hud_colour bar)
{
    if (fraction <= 0)
        return;
    double length = fraction * w - 1;
    // The length is a 16-bit count: keep the conversion within its range.
    Uint16 L = length <= 0 ? 0 : length >= 65535 ? 65535 : static_cast<Uint16>(length);
    if (L == 0)
        return;
    // Rows y + 1 .. m - 1 darken towards the top edge, rows m .. y + h - 1
    // towards the bottom. Only rows on the screen are visited, so a theme's
    // huge height cannot stall a frame.
    long long m = static_cast<long long>(y) + (h - 1) / 2 + 1;
    long long first = std::max<long long>(static_cast<long long>(y) + 1, 0);
    long long last = std::min<long long>(static_cast<long long>(y) + h - 1, 599);
    for (long long row = first; row <= last; ++row) {
        // d is the distance from the bright middle row and divides the colour. With y 100 and h
        // 10, m is 105: rows 101 to 104 get 5, 4, 3, 2 and rows 105 to 109 get 1 to 5. A red of
        // 200 is thus 40 at both edges and 200 at row 105.
        long long d = row < m ? h / 2 - (row - (y + 1)) : row - m + 1;
        // d must stay at least 1, as it becomes the divisor below.
        if (d < 1)
            d = 1;
        int k = static_cast<int>(d > 255 ? 255 : d);
        draw_rect(x + 1, static_cast<int>(row), L, 1, map_rgb(bar.r / k, bar.g / k, bar.b / k));
    }
}

// The box is composed on its own surface and then copied to the screen in one blit, so leftovers
// of the previous target are painted over first.
void draw_target_info(void)
{
    ship_record* target = player.target;
    if (!target || !targetting_surface || !has_ship())
        return;
    // Filling all of it grey and then a black area one pixel smaller on each side leaves a grey
    // border one pixel wide.
    SDL_FillRect(targetting_surface, nullptr, grey);
    SDL_Rect inside = {1, 1, 143, 123};
    SDL_FillRect(targetting_surface, &inside, black);
    // The ship's own image comes first, then that of its type; with neither, only the text
    // appears.
    SDL_Surface* picture = target->image ? target->image : target->type ? target->type->image : nullptr;
    if (picture) {
        // 72 and 62 are the middle of the 145 by 125 box, so a 40 by 30 picture is placed at 52,
        // 47. Larger ones get a negative corner and are clipped by the blit.
        SDL_Rect d = {static_cast<Sint16>(72 - picture->w / 2), static_cast<Sint16>(62 - picture->h / 2), 0, 0};
        SDL_BlitSurface(picture, nullptr, targetting_surface, &d);
    }
    if (target->type)
        draw_text(gui_font, 72, 9, target->type->name, targetting_surface, 1, -1, -1);
    char distance[64];
    std::snprintf(distance, sizeof distance, "Dist: %lf\n",
                  get_distance_sqrd(player.ship->x, player.ship->y, target->x, target->y));
    draw_text(gui_font, 72, 110, distance, targetting_surface, 1, -1, -1);
    blit_image(targetting_surface, 25, 450);
}

void erase_target_info(void)
{
    if (!player.target || !has_ship())
        return;
    black_fill(25, 450, 145, 125, 1);
    if (targetting_surface)
        SDL_FillRect(targetting_surface, nullptr, black);
}

// Takes the first free slot, one whose text is empty. When all three are waiting the new message
// is dropped. The duration is in the units of current_time and starts to count when the message is
// shown, not when it is queued.
void hud_message(const char* text, Uint32 duration)
{
    for (int i = 0; i < 3; ++i) {
        if (hud_messages.texts[i][0])
            continue;
        nsf_copy(hud_messages.texts[i], HUD_TEXT_SIZE, text);
        hud_messages.times[i] = duration;
        return;
    }
}

// Bitmaps come first so that labels and gauges lie on top of them. Items without their redraw flag
// are drawn only when full is set; bars, credits, target box and message are handled on each call.
void draw_hud(int full)
{
    if (!has_ship())
        return;
    for (int i = 0; i < num_bitmaps; ++i)
        if (bitmaps[i].image && (bitmaps[i].redraw || full))
            blit_image(bitmaps[i].image, bitmaps[i].x, bitmaps[i].y);
    for (int i = 0; i < num_labels; ++i)
        if (labels[i].font && labels[i].font->font && (labels[i].redraw || full))
            hud_text(labels[i].font->font, labels[i].x, labels[i].y, labels[i].text);
    const hud_gauge& s = hud_shield;
    if ((s.redraw || full) && s.name_x != -1 && s.name_y != -1 && s.font && s.font->font && player.shield)
        hud_text(s.font->font, s.name_x, s.name_y, player.shield->name);
    if (s.x != -1)
        draw_progress_bar(s.x, s.y, s.w, s.h, shield_fraction(), s.outline, s.bar);
    draw_weapon(hud_weapon1, player.weapon1, player.ship->last_fire1, full);
    draw_weapon(hud_weapon2, player.weapon2, player.ship->last_fire2, full);

    // Text is rendered again only when the amount has changed or no surface exists, and the cached
    // surface is blitted otherwise.
    if (!credits_surface || credits_rendered != player.credits) {
        if (credits_surface)
            SDL_FreeSurface(credits_surface);
        char text[64];
        // Ten significant digits hold any 32-bit amount without an exponent: 1500000 stays
        // "1500000", where plain %g would print 1.5e+06.
        std::snprintf(text, sizeof text, "%.10g credits", static_cast<double>(player.credits));
        credits_surface = render_text(gui_font, text);
        credits_rendered = player.credits;
    }
    if (credits_surface) {
        SDL_Rect src = {0, 0, static_cast<Uint16>(credits_surface->w), static_cast<Uint16>(credits_surface->h)};
        SDL_Rect dst = {5, 5, static_cast<Uint16>(credits_surface->w), static_cast<Uint16>(credits_surface->h)};
        blit_surface(credits_surface, &src, &dst, 0);
    }
    draw_target_info();

    hud_message_queue& q = hud_messages;
    // The expired message is blackened before its surface is freed, because the surface gives the
    // size of the area. The pointer is then null, so the next message can appear in this same
    // call.
    if (q.shown && current_time > q.ends) {
        black_fill(5, 538, q.shown->w, q.shown->h, 1);
        SDL_FreeSurface(q.shown);
        q.shown = nullptr;
    }
    if (!q.shown && q.texts[0][0]) {
        q.shown = render_text(gui_font, q.texts[0]);
        // Shown at time 10000 with a duration of 3000, a message ends at 13000 and is removed by
        // the first draw after that.
        q.ends = current_time + q.times[0];
        // Moves the second and third texts up one slot, with their times below, then empties the
        // last. Waiting texts thus stay packed from slot 0, the only slot tested above. memmove is
        // needed because source and target overlap.
        std::memmove(q.texts[0], q.texts[1], sizeof q.texts[0] * 2);
        q.times[0] = q.times[1];
        q.times[1] = q.times[2];
        q.texts[2][0] = '\0';
        q.times[2] = 0;
    }
    if (q.shown)
        blit_image(q.shown, 5, 538);
}

// Pass the same full as to the draw_hud call that follows; otherwise a bitmap without its redraw
// flag is blackened here and not drawn again.
void erase_hud(int full)
{
    if (!has_ship())
        return;
    for (int i = 0; i < num_bitmaps; ++i)
        if (bitmaps[i].image && (bitmaps[i].redraw || full))
            black_fill(bitmaps[i].x, bitmaps[i].y, bitmaps[i].image->w, bitmaps[i].image->h, 1);
    if (hud_shield.x != -1)
        draw_progress_bar(hud_shield.x, hud_shield.y, hud_shield.w, hud_shield.h, shield_fraction(), sc_black,
                          sc_black);
    erase_weapon(hud_weapon1, player.weapon1, full);
    erase_weapon(hud_weapon2, player.weapon2, full);
    // The size is that of the amount last drawn, so this must run before draw_hud replaces the
    // surface with one of another width.
    if (credits_surface)
        black_fill(5, 5, credits_surface->w, credits_surface->h, 0);
    erase_target_info();
}

}
