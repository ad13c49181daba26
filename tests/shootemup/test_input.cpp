#include "joystickinput.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

SDL_Event axis(int a, int value)
{
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = Uint8(a);
    e.jaxis.value = Sint16(value);
    return e;
}

SDL_Event button(int b, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = Uint8(b);
    return e;
}

SDL_Event key(SDLKey sym, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    return e;
}

struct Step {
    SDL_Event event;
    int code;
    bool pressed;
};

void expectSequence(const std::vector<Step>& steps)
{
    JoystickInput input;
    int i = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(input.getKeyCode(s.event), s.code) << "step " << i;
        EXPECT_EQ(input.isPressed(s.event), s.pressed) << "step " << i;
        ++i;
    }
}

TEST(Joystick, SingleEventTable)
{
    expectSequence({{axis(0, 0), 1024, false},
                    {axis(0, 4095), 1025, false},
                    {axis(0, -4095), 1024, false},
                    {axis(1, 20000), 1027, true},
                    {axis(1, 4096), 1027, true},
                    {axis(2, -20000), 1028, true},
                    {axis(7, -32768), 1038, true},
                    {button(3, true), 1043, true},
                    {button(3, false), 1043, false},
                    {key(SDLK_ESCAPE, false), 27, false},
                    {key(SDLK_F5, true), 286, true}});
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEMOTION;
    JoystickInput input;
    EXPECT_EQ(input.getKeyCode(mouse), 0);
    EXPECT_FALSE(input.isPressed(mouse));
}

TEST(Joystick, PadJumpingBackToZeroReleasesWhatItPressed)
{
    // A digital pad sends only full deflection and 0.
    expectSequence({{axis(0, 32767), 1025, true},
                    {axis(0, 0), 1025, false},
                    {axis(0, 0), 1024, false},
                    {axis(1, 32767), 1027, true},
                    {axis(1, -32768), 1026, true},
                    {axis(1, 0), 1026, false},
                    {axis(0, -32768), 1024, true},
                    {axis(0, 3000), 1024, false}});
}

TEST(Joystick, AxisThrownToTheOtherSideReleasesTheFirstDirection)
{
    struct Case {
        SDL_Event event;
        std::vector<KeyChange> changes;
    };
    const Case steps[] = {
        {axis(0, 32767), {{1025, true}}},
        {axis(0, -32768), {{1025, false}, {1024, true}}},
        {axis(0, 0), {{1024, false}}},
        {axis(1, -32768), {{1026, true}}},
        {axis(1, -20000), {{1026, true}}},
        {axis(1, 32767), {{1026, false}, {1027, true}}},
        {axis(1, 100), {{1027, false}}},
        {axis(1, 0), {{1026, false}}},
        {button(2, true), {{1042, true}}},
        {key(SDLK_a, false), {{SDLK_a, false}}},
    };
    JoystickInput input;
    int i = 0;
    for (const Case& c : steps) {
        KeyChange got[2];
        const int n = input.getKeyChanges(c.event, got);
        ASSERT_EQ(n, int(c.changes.size())) << "step " << i;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(got[k].code, c.changes[k].code) << "step " << i << " change " << k;
            EXPECT_EQ(got[k].pressed, c.changes[k].pressed) << "step " << i << " change " << k;
        }
        ++i;
    }
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEMOTION;
    KeyChange none[2];
    EXPECT_EQ(input.getKeyChanges(mouse, none), 0);
}

} // namespace
