/*
 * Translates SDL keyboard and joystick events into one set of integer key codes with a pressed
 * state. getKeyChanges() builds on getKeyCode() and isPressed(), and getKeyCode() updates the
 * direction remembered for each axis, so an event should go through one of the two just once. The
 * global object opens the first joystick while static objects are constructed.
 */
#include "joystickinput.h"

#include <cstring>

JoystickInput joystick;

JoystickInput::JoystickInput()
    : joystickHandle(nullptr)
{
    memset(pressedDirection, 0, sizeof pressedDirection);
    open();
}

JoystickInput::~JoystickInput()
{
    close();
    joystickHandle = nullptr;
}

void JoystickInput::open()
{
    // An open joystick is kept, so calling this again does no harm.
    if (joystickHandle)
        return;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0)
        return;
    SDL_JoystickEventState(SDL_ENABLE);
    if (SDL_NumJoysticks() > 0)
        joystickHandle = SDL_JoystickOpen(0);
    else
        close();
}

void JoystickInput::close()
{
    if (joystickHandle) {
        SDL_JoystickClose(joystickHandle);
        joystickHandle = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

int JoystickInput::getKeyCode(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.keysym.sym;
    case SDL_JOYAXISMOTION: {
        const int axis = event.jaxis.axis;
        const int value = event.jaxis.value;
        int direction = value > 0 ? 1 : -1;
        // Integer division rounds toward zero, so -4095..4095 counts as the dead zone and 4096 is
        // the first positive value that presses.
        if (value / 4096 != 0) {
            pressedDirection[axis] = static_cast<signed char>(direction);
        } else if (pressedDirection[axis] != 0) {
            // Digital pads jump from full deflection straight to 0: release
            // the direction that was held, whatever the sign of the value.
            direction = pressedDirection[axis];
            pressedDirection[axis] = 0;
        }
        // Axis 1 pushed down gives 1024 + 2 + 1 = 1027, and pushed up 1026. Axes 0 to 7 fill
        // 1024..1039, just below the first button code.
        return 1024 + 2 * axis + (direction > 0 ? 1 : 0);
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return 1040 + event.jbutton.button;
    default:
        return 0;
    }
}

bool JoystickInput::isPressed(const SDL_Event& event) const
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_JOYBUTTONDOWN:
        return true;
    case SDL_JOYAXISMOTION:
        // Must use the same threshold as getKeyCode(), or code and state would disagree about one
        // event.
        return event.jaxis.value / 4096 != 0;
    default:
        return false;
    }
}

int JoystickInput::getKeyChanges(const SDL_Event& event, KeyChange changes[2])
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        changes[0].code = getKeyCode(event);
        changes[0].pressed = isPressed(event);
        return 1;
    case SDL_JOYAXISMOTION: {
        const int axis = event.jaxis.axis;
        // Read before getKeyCode() runs, since that call overwrites the remembered direction.
        const int held = pressedDirection[axis];
        int n = 0;
        if (isPressed(event)) {
            const int direction = event.jaxis.value > 0 ? 1 : -1;
            // Example: axis 0 is held at +1 and the value jumps to -20000. The first change
            // releases 1025, the second presses 1024, and 2 is returned.
            if (held == -direction) {
                changes[n].code = 1024 + 2 * axis + (held > 0 ? 1 : 0);
                changes[n].pressed = false;
                ++n;
            }
        }
        changes[n].code = getKeyCode(event);
        changes[n].pressed = isPressed(event);
        return n + 1;
    }
    default:
        return 0;
    }
}
