#pragma once
// Shared set-up of the engine tests: a scripted clock and random source, a
// 16-bit back buffer and screen, a clean universe, and small data trees.
#include "nyxal.h"
#include "audio.h"
#include "hud.h"
#include "input.h"
#include "screens.h"
#include "toolkit.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace nxtest {

// The clock the engine reads: tests move it by hand; sleeps advance it.
extern Uint32 now;
extern std::vector<Uint32> delays;
// Runs after each sleep has moved the clock (null: nothing).
extern std::function<void(Uint32)> on_delay;
// Values handed out by nx_rand before falling back to a fixed sequence.
extern std::deque<int> scripted_rand;

void install_seams();

// Events the toolkit's waits return, in order, after whatever SDL's own
// queue holds. When they run out each wait returns an Escape press or
// release in turn (counted in dry_waits), so a screen always closes.
extern std::deque<SDL_Event> scripted_events;
extern int dry_waits;
// Runs before each scripted wait: a look at the screen as it stands.
extern std::function<void()> on_wait;
SDL_Event key_event(Uint8 type, int sym);
SDL_Event mouse_event(Uint8 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT);
void script_key(int sym);                 // press and release
void script_click(int x, int y);          // press and release at one point
// The key-state array get_input polls, and the mouse state the menu reads.
extern Uint8 key_state[SDLK_LAST];
extern int mouse_x_now, mouse_y_now;
extern Uint8 mouse_buttons_now;

// The sample game directory of the build, with a trailing slash.
std::string sample_game_dir();
// Points game_path at the sample data and loads the toolkit theme and its
// fonts once per test program.
void use_sample_theme();

// A game directory of its own at dir, for the game program run as a
// player runs it: the program copied there (it finds its data beside
// itself), the sample data and sounds linked, and plugins/ holding links to
// the three built outfits, which a test may replace. Returns the program's
// path.
std::string make_game_dir(const std::string& dir);

// Whether the words of one line of text stand apart where it is drawn.
// ink(x, y) tells the text's own pixels; area holds the line. The gaps
// between words are found as the widest runs of empty columns, one fewer
// than there are words. Each must be wider than every run between letters,
// at least as wide as the font's space as designed (its advance before
// hinting, rounded up), and together they must cut the line into pieces as
// wide as the words' own ink, each word rendered alone in the font (the
// file at that size). Returns what fails, or an empty text.
std::string words_apart(const std::string& font_file, int points, const std::string& text,
                        const std::function<bool(int, int)>& ink, SDL_Rect area);

// Opens the dummy video driver with an 800 x 600 16-bit screen and back
// buffer (565), fills the colour table and clears the tiles.
void open_video();
void close_video();

// Empties every table, the player and the globals of the update.
void reset_universe();

// A 16-bit surface of the given size filled with one colour.
SDL_Surface* make_surface(int w, int h, Uint32 colour = 0);

// A ship type record filled in memory (no file), with a w x h picture.
ship_type_record* add_test_type(const char* name, int w = 20, int h = 20);
// A weapon record with a small picture.
weapon_record* add_test_weapon(const char* name, int sps = 4, int expire_ms = 2000, double velocity = 0.5);

// Sets the player's ship up as a new game does, from the first type.
void make_player();

// Count of set tiles in the dirty grid.
int dirty_count();
bool tile_dirty(int c, int r);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace nxtest
