#pragma once
// Shared set-up of the engine tests: a scripted clock and random source, a
// 16-bit back buffer and screen, a clean universe, and small data trees.
#include "nyxal.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace nxtest {

// The clock the engine reads: tests move it by hand; sleeps advance it.
extern Uint32 now;
extern std::vector<Uint32> delays;
// Values handed out by nx_rand before falling back to a fixed sequence.
extern std::deque<int> scripted_rand;

void install_seams();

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
