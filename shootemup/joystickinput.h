#pragma once
#include <SDL/SDL.h>

// What one event does to one key code.
struct KeyChange {
    int code;
    bool pressed;
};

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

    // Every change one event makes, in order, with code and state read
    // together; returns how many (0..2). An axis thrown straight from one
    // side to the other releases the opposite direction before pressing the
    // new one, so no direction stays held.
    int getKeyChanges(const SDL_Event& event, KeyChange changes[2]);

private:
    SDL_Joystick* joystickHandle;
    // Per axis: the direction last reported pressed (-1, +1) or 0.
    signed char pressedDirection[256];
};

extern JoystickInput joystick;
