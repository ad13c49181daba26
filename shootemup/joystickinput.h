#pragma once
#include <SDL/SDL.h>

// Keyboard keys, joystick axis directions and buttons share one code space:
// key symbols 0..322, axis directions 1024 + 2*axis (+1 for right or down),
// buttons 1040 + button.
class JoystickInput {
public:
    JoystickInput();
    ~JoystickInput();
    JoystickInput(const JoystickInput&) = delete;
    JoystickInput& operator=(const JoystickInput&) = delete;

    void open();
    void close();

    // Call getKeyCode before isPressed for each event: an axis that comes
    // back to its dead zone releases the direction it last pressed, which
    // needs the memory kept here.
    int getKeyCode(const SDL_Event& event);
    bool isPressed(const SDL_Event& event) const;

private:
    SDL_Joystick* joystickHandle;
    // Per axis: the direction last reported pressed (-1, +1) or 0.
    signed char pressedDirection[256];
};

extern JoystickInput joystick;
