#pragma once
// Input events as SDL delivers them, for tests that feed the game's event
// handling by hand.
#include <SDL/SDL.h>

namespace sdlevents {

inline SDL_Event keyEvent(SDLKey sym, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
}

// Into SDL's queue, as the keyboard puts it there.
inline void pushKey(SDLKey sym, bool down = true)
{
    SDL_Event e = keyEvent(sym, down);
    SDL_PushEvent(&e);
}

inline SDL_Event joyButton(int button, bool down = true)
{
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = Uint8(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

inline SDL_Event joyAxis(int axis, int value)
{
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = Uint8(axis);
    e.jaxis.value = Sint16(value);
    return e;
}

} // namespace sdlevents
