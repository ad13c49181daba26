#pragma once
// Drives the game's modal screens on the dummy drivers. SDL_GetTicks,
// SDL_Delay, SDL_PollEvent and rand are wrapped at link time: the clock is
// the test's, every SDL_Delay hands the next scripted batch of events to the
// queue instead of sleeping, a screen left waiting for ever ends the test
// program, and rand can be told its next draws.
#include "sdlevents.h"

#include <SDL/SDL.h>

#include <deque>
#include <functional>
#include <vector>

namespace screens {
extern Uint32 now;
// Added to the clock at every reading, for loops that wait on the clock.
extern Uint32 stepPerReading;
// Batches of events, one pushed per SDL_Delay.
extern std::deque<std::vector<SDL_Event>> batches;
extern int delays;
extern std::deque<int> scriptedRand;
// Run once at the next SDL_Delay, before its batch: what happens outside the
// game while a screen waits (another program writing a file).
extern std::function<void()> atNextDelay;

using sdlevents::joyAxis;
using sdlevents::joyButton;
using sdlevents::keyEvent;
SDL_Event quitEvent();
// Key presses of a text's letters, digits and blanks.
std::vector<SDL_Event> typed(const char* text);
void push(const std::vector<SDL_Event>& events);
void pushKeys(std::initializer_list<SDLKey> keys);
void drainQueue();
void reset();
} // namespace screens
