// The main menu: start-up logos, a background picture, five picture
// buttons that light up under the mouse, and the credits typed out once.
#include "screens.h"

#include "audio.h"
#include "input.h"
#include "toolkit.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

extern "C" {

SDL_Surface *background = nullptr, *bak = nullptr, *bak_text = nullptr;
SDL_Surface *new_game = nullptr, *load_game = nullptr, *tutorial = nullptr, *configure = nullptr,
            *leave_nyxal = nullptr;
SDL_Surface *new_game_h = nullptr, *load_game_h = nullptr, *tutorial_h = nullptr, *configure_h = nullptr,
            *leave_nyxal_h = nullptr;
Uint8 alphas[5];
Uint8 menu_update = 0;
int mouse_x = 0, mouse_y = 0;
int which = 0;
Uint32 last_credit_time = 0;

}

namespace {

const int kButtonX = 500;
const int kButtonY[5] = {125, 173, 221, 269, 317};

struct menu_picture {
    SDL_Surface** plain;
    SDL_Surface** lit;
    const char* file;
    const char* lit_file;
};

const menu_picture kPictures[5] = {
    {&new_game, &new_game_h, "new_game.png", "new_game_h.png"},
    {&load_game, &load_game_h, "load_game.png", "load_game_h.png"},
    {&tutorial, &tutorial_h, "tutorial.png", "tutorial_h.png"},
    {&configure, &configure_h, "configure.png", "configure_h.png"},
    {&leave_nyxal, &leave_nyxal_h, "leave_nyxal.png", "leave_nyxal_h.png"},
};

struct credit_line {
    int y;
    const char* text;
    int hold;
};

struct credit_message {
    credit_line lines[2];
};

// A line is typed at about 35 ms a character and then held 3.5 s; the
// next message starts 4.5 s after this one. Lines of up to 20 characters
// are gone before the next one takes their place.
const credit_message kCredits[8] = {
    {{{400, "Nyxal version 0.2.2", 3500}, {0, nullptr, 0}}},
    {{{400, "By the Nyxal team", 3500}, {0, nullptr, 0}}},
    {{{400, "Programming", 3500}, {416, "The engine team", 3500}}},
    {{{400, "Pictures and sounds", 3500}, {416, "Our own generators", 3500}}},
    {{{400, "Testing", 3500}, {416, "The Nyxal pilots", 3500}}},
    {{{400, "Thanks to everyone", 12500}, {416, "who sent reports", 3500}}},
    {{{416, "nyxal.example.org", 3500}, {0, nullptr, 0}}},
    {{{416, "Enjoy the flight", 3500}, {0, nullptr, 0}}},
};

SDL_Surface* copy_part(SDL_Surface* from, int x, int y, int w, int h)
{
    SDL_Surface* s = create_backbuffer_surface(w, h);
    if (!s)
        return nullptr;
    SDL_Rect src = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_BlitSurface(from, &src, s, nullptr);
    return s;
}

void free_surface(SDL_Surface*& s)
{
    if (s)
        SDL_FreeSurface(s);
    s = nullptr;
}

// The credits' place: the background piece (bak) each menu frame puts
// back. Text outside it would never be cleared again.
const SDL_Rect kCreditsArea = {50, 400, 225, 32};

// The credits stand still while a game or a dialog runs over the menu;
// else the message under way and the next one, both overdue, would type
// over each other on return.
void hold_credits(Uint32 away)
{
    last_credit_time += away;
    for (text_animation& a : anims)
        if (a.x != -1)
            a.next += away;
}

} // namespace

extern "C" {

void display_logo(const char* path)
{
    black_fill(0, 0, 800, 600, 1);
    SDL_Surface* raw = path ? IMG_Load(path) : nullptr;
    if (!raw) {
        std::printf("Could not load '%s'.\n", path ? path : "");
        return;
    }
    SDL_Surface* logo = SDL_DisplayFormat(raw);
    SDL_FreeSurface(raw);
    if (!logo)
        return;
    int x = 400 - logo->w / 2, y = 300 - logo->h / 2;
    int a = 0;
    Uint32 last = get_ticks();
    // A quit signal cuts the logo short: the menu it leads to leaves.
    while (a < 255 && !quit_signalled()) {
        black_fill(x, y, logo->w, logo->h, 1);
        SDL_SetAlpha(logo, SDL_SRCALPHA, static_cast<Uint8>(a));
        blit_image(logo, x, y);
        flip();
        Uint32 now = get_ticks();
        a += static_cast<int>((now - last) / 1250.0 * 255);
        if (a > 255)
            a = 255;
        last = now;
        nx_delay(5);
    }
    if (!quit_signalled())
        nx_delay(800);
    last = get_ticks();
    while (a > 0 && !quit_signalled()) {
        black_fill(0, 0, 800, 600, 1);
        SDL_SetAlpha(logo, SDL_SRCALPHA, static_cast<Uint8>(a));
        blit_image(logo, x, y);
        flip();
        Uint32 now = get_ticks();
        a -= static_cast<int>((now - last) / 1250.0 * 255);
        if (a < 0)
            a = 0;
        last = now;
        nx_delay(5);
    }
    SDL_FreeSurface(logo);
}

void fade_in(SDL_Surface* picture, unsigned int ms)
{
    if (!picture || ms == 0)
        return;
    int a = 0;
    const Uint32 start = get_ticks();
    int x = 400 - picture->w / 2, y = 300 - picture->h / 2;
    SDL_SetAlpha(picture, SDL_SRCALPHA, 0);
    while (a < 255) {
        black_fill(0, 0, 800, 600, 1);
        blit_image(picture, x, y);
        flip();
        // The alpha follows the time since the start: added up pass by
        // pass, the share of a pass quicker than ms/255 truncated to
        // nothing, and on a fast display the fade never ended.
        a = static_cast<int>(static_cast<double>(get_ticks() - start) / ms * 255);
        SDL_SetAlpha(picture, SDL_SRCALPHA, static_cast<Uint8>(a > 255 ? 255 : a));
    }
    SDL_SetAlpha(picture, SDL_SRCALPHA, 255);
}

void load_background(void)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    char name[64];
    std::snprintf(name, sizeof name, "data/images/menu/%d.png", nx_rand() % 4 + 1);
    SDL_Surface* raw = IMG_Load(apply_game_path(name));
    if (!raw) {
        std::printf("Couldn't load image \"%s\"\n", name);
        fatal_exit(nullptr);
    }
    free_surface(background);
    background = SDL_DisplayFormat(raw);
    SDL_FreeSurface(raw);
    if (!background)
        fatal_exit("Could not convert the menu background");
    free_surface(bak);
    free_surface(bak_text);
    bak = copy_part(background, 50, 400, 225, 32);
    bak_text = copy_part(background, 500, 125, 242, 230);
}

void draw_background(void)
{
    if (background) {
        SDL_SetAlpha(background, 0, 255);
        blit_image(background, 0, 0);
    }
}

void load_menu_text(void)
{
    for (const menu_picture& p : kPictures) {
        char name[64];
        for (int lit = 0; lit < 2; ++lit) {
            std::snprintf(name, sizeof name, "data/images/menu/%s", lit ? p.lit_file : p.file);
            SDL_Surface* raw = IMG_Load(apply_game_path(name));
            if (!raw) {
                std::printf("Could not load \"%s\"\n", name);
                continue;
            }
            SDL_Surface*& target = lit ? *p.lit : *p.plain;
            free_surface(target);
            target = lit ? SDL_DisplayFormat(raw) : SDL_DisplayFormatAlpha(raw);
            SDL_FreeSurface(raw);
        }
    }
}

void unload_menu_text(void)
{
    for (const menu_picture& p : kPictures) {
        free_surface(*p.plain);
        free_surface(*p.lit);
    }
}

void draw_menu_text(void)
{
    if (!menu_update)
        return;
    for (int i = 0; i < 5; ++i)
        blit_image(*kPictures[i].plain, kButtonX, kButtonY[i]);
    for (int i = 0; i < 5; ++i)
        blit_image(*kPictures[i].lit, kButtonX, kButtonY[i]);
}

int mouse_over(SDL_Surface* picture, int x, int y)
{
    if (!picture)
        return 0;
    return x <= mouse_x && mouse_x <= x + picture->w && y <= mouse_y && mouse_y <= y + picture->h;
}

int menu_get_input(void)
{
    SDL_Event e;
    if (!SDL_PollEvent(&e))
        return 0;
    if (e.type != SDL_MOUSEMOTION && e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP)
        return 0;
    Uint8 state = nx_mouse_state(&mouse_x, &mouse_y);
    if (state != SDL_BUTTON(1))
        return 0;
    for (int i = 0; i < 5; ++i)
        if (mouse_over(*kPictures[i].plain, kButtonX, kButtonY[i]))
            return i + 1;
    return 0;
}

void adjust_alpha(int button)
{
    for (int i = 0; i < 5; ++i) {
        if (i == button) {
            if (alphas[i] < 121) {
                alphas[i] = static_cast<Uint8>(alphas[i] + 45);
                menu_update = 1;
            } else {
                alphas[i] = 155;
            }
        } else if (alphas[i] > 7) {
            alphas[i] = static_cast<Uint8>(alphas[i] - 8);
            menu_update = 1;
        } else {
            alphas[i] = 0;
        }
    }
    for (int i = 0; i < 5; ++i)
        if (*kPictures[i].lit)
            SDL_SetAlpha(*kPictures[i].lit, SDL_SRCALPHA | SDL_RLEACCEL, alphas[i]);
}

void set_initial_alpha(void)
{
    for (Uint8& a : alphas)
        a = 0;
    for (int i = 0; i < 5; ++i)
        if (*kPictures[i].lit)
            SDL_SetAlpha(*kPictures[i].lit, SDL_SRCALPHA | SDL_RLEACCEL, 0);
}

void menu_update_frame(void)
{
    int over = -1;
    for (int i = 0; i < 5 && over < 0; ++i)
        if (mouse_over(*kPictures[i].plain, kButtonX, kButtonY[i]))
            over = i;
    adjust_alpha(over);
}

void menu_draw_frame(void)
{
    blit_image(bak, 50, 400);
    blit_image(bak_text, 500, 125);
    draw_menu_text();
}

void menu_update_messages(void)
{
    Uint32 now = get_ticks();
    if (which > 7 || now - last_credit_time <= 4500)
        return;
    for (const credit_line& l : kCredits[which].lines)
        if (l.text)
            animate_text(50, l.y, l.text, 35, l.hold);
    which += 1;
    last_credit_time = now;
}

void menu_warning(void)
{
    SDL_Surface* raw = IMG_Load(apply_game_path("data/images/misc/construction.png"));
    if (!raw) {
        std::printf("Could not load \"data/images/misc/construction.png\".\n");
        fatal_exit(nullptr);
    }
    blit_image(raw, 80, 60);
    SDL_FreeSurface(raw);
    flip();
    SDL_Event e;
    while (nx_wait_event(&e))
        if (e.type == SDL_KEYDOWN)
            break;
}

void menu(void)
{
    load_music("audio/music/menu.ogg");
    start_music();
    if (!skip_intro) {
        std::string orvane = apply_game_path("data/images/misc/orvane.png");
        display_logo(orvane.c_str());
        nx_delay(200);
        std::string tamberly = apply_game_path("data/images/misc/tamberly.png");
        display_logo(tamberly.c_str());
        nx_delay(200);
    }
    clean_text_animation();
    init_text_animation();
    load_background();
    load_menu_text();
    fade_in(background, 500);
    set_initial_alpha();
    menu_update = 1;
    draw_background();
    draw_menu_text();
    SDL_ShowCursor(SDL_ENABLE);
    clear_events();
    bool leave = false;
    while (!leave) {
        // A quit signal leaves as the "Leave Nyxal" button does.
        int chosen = quit_signalled() ? 5 : menu_get_input();
        menu_update_frame();
        if (update_fading_text())
            menu_update = 1;
        menu_update_messages();
        nx_delay(30);
        if (menu_update) {
            menu_draw_frame();
            SDL_Rect frame = text_frame;
            text_frame = kCreditsArea;
            draw_fading_text();
            text_frame = frame;
            flip();
            menu_update = 0;
        }
        Uint32 left_at = get_ticks();
        switch (chosen) {
        case 1:
            stop_music();
            SDL_ShowCursor(SDL_DISABLE);
            black_fill(0, 0, 800, 600, 1);
            init_new_game();
            game_loop();
            draw_background();
            load_music("audio/music/menu.ogg");
            start_music();
            break;
        case 2: error_dlg("Loading feature not implemented yet."); break;
        case 3: error_dlg("Tutorial not complete yet."); break;
        case 4: options(0); break;
        case 5: leave = true; break;
        default: break;
        }
        if (chosen >= 1 && chosen <= 4) {
            hold_credits(get_ticks() - left_at);
            SDL_ShowCursor(SDL_ENABLE);
            menu_update = 1;
        }
    }
    unload_menu_text();
    free_surface(background);
    free_surface(bak);
    free_surface(bak_text);
    clean_text_animation();
}

}
