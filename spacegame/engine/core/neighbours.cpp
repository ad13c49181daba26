// The least of the modules that the flight loop calls and later work
// builds out: HUD, audio and music, input, outfit plug-ins, missions, gates,
// the widget toolkit's start and notice, and the main menu. Each keeps the
// interface the loop relies on and does nothing more than it needs.
#include "nyxal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

gate_record gates[MAX_GATES];
int num_gates = 0;

int init_hud(const char*) { return 0; }
void uninit_hud(void) {}
void draw_hud(int) {}
void erase_hud(int) {}
void hud_message(const char*, Uint32) {}

int init_audio(void) { return -1; }
void cleanup_audio(void) {}
void update_audio(void) {}
void stop_audio(void) {}
int init_music(void) { return 0; }
void cleanup_music(void) {}
void stop_music(void) {}
void play_music(const char*) {}
int init_playlist(void) { return 0; }

int load_input_cfg(void) { return 0; }
void unlock_keys(void) {}

void clear_events(void)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// The host program's demo timer asks for a screenshot of the screen and the
// end of the game through this user event.
static const int kDemoEndCode = 0x4e58;

int get_input(void)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) {
            game_over();
        } else if (e.type == SDL_USEREVENT && e.user.code == kDemoEndCode) {
            const char* shot = static_cast<const char*>(e.user.data1);
            if (shot && screen && SDL_SaveBMP(screen, shot) != 0)
                std::fprintf(stderr, "Could not save %s: %s\n", shot, SDL_GetError());
            game_over();
        }
    }
    return 1;
}

int do_post_draw(void) { return 1; }

int init_plugins(void) { return 0; }
void uninit_plugins(void) {}
void reset_plugins(void) {}
void plugins_erase(void) {}
void plugins_update(void) {}
void plugins_draw(void) {}

int update_mission(void) { return 1; }

int load_gates(const char*) { return 0; }
int unload_gates(void)
{
    num_gates = 0;
    return 0;
}

int nx_gui_init(void) { return 0; }
void nx_gui_quit(void) {}

void error_dlg(const char* text)
{
    std::printf("%s\n", text ? text : "");
}

void menu(void)
{
    init_new_game();
    game_loop();
}

}
