/*
 * Feeds hand-made SDL events to JoystickInput and checks the key codes and press states that come
 * out. In these tables an axis has two codes, 1024 + 2 * axis for the negative side and one more
 * for the positive, buttons start at 1040, and keyboard keys keep their SDL code. The input
 * remembers which direction an axis holds down, so the order of the events matters and each
 * sequence runs on a single object.
 */
#include "joystickinput.h"
#include "sdlevents.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using sdlevents::joyAxis;
using sdlevents::joyButton;
using sdlevents::keyEvent;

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
        // The code is asked for before the press state, both for the same event and on the same
        // object, so a release has to be reported consistently by the two calls.
        EXPECT_EQ(input.getKeyCode(s.event), s.code) << "step " << i;
        EXPECT_EQ(input.isPressed(s.event), s.pressed) << "step " << i;
        ++i;
    }
}

TEST(Joystick, SingleEventTable)
{
    // An axis counts as pressed from 4096 on; 4095 is still at rest. At 0 with nothing held the
    // code is that of the negative side.
    expectSequence({{joyAxis(0, 0), 1024, false},
                    {joyAxis(0, 4095), 1025, false},
                    {joyAxis(0, -4095), 1024, false},
                    {joyAxis(1, 20000), 1027, true},
                    {joyAxis(1, 4096), 1027, true},
                    {joyAxis(2, -20000), 1028, true},
                    {joyAxis(7, -32768), 1038, true},
                    {joyButton(3, true), 1043, true},
                    {joyButton(3, false), 1043, false},
                    {keyEvent(SDLK_ESCAPE, false), 27, false},
                    {keyEvent(SDLK_F5, true), 286, true}});
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEMOTION;
    JoystickInput input;
    EXPECT_EQ(input.getKeyCode(mouse), 0);
    EXPECT_FALSE(input.isPressed(mouse));
}

TEST(Joystick, PadJumpingBackToZeroReleasesWhatItPressed)
{
    // A digital pad sends only full deflection and 0.
    expectSequence({{joyAxis(0, 32767), 1025, true},
                    {joyAxis(0, 0), 1025, false},
                    {joyAxis(0, 0), 1024, false},
                    {joyAxis(1, 32767), 1027, true},
                    {joyAxis(1, -32768), 1026, true},
                    {joyAxis(1, 0), 1026, false},
                    {joyAxis(0, -32768), 1024, true},
                    {joyAxis(0, 3000), 1024, false}});
}

TEST(Joystick, AxisThrownToTheOtherSideReleasesTheFirstDirection)
{
    struct Case {
        SDL_Event event;
        std::vector<KeyChange> changes;
    };
    // Crossing from one side to the other in one event gives two changes, the release before the
    // press. An axis that stays on its side repeats the press, and one at rest with nothing held
    // still reports a release of the negative side.
    const Case steps[] = {
        {joyAxis(0, 32767), {{1025, true}}},
        {joyAxis(0, -32768), {{1025, false}, {1024, true}}},
        {joyAxis(0, 0), {{1024, false}}},
        {joyAxis(1, -32768), {{1026, true}}},
        {joyAxis(1, -20000), {{1026, true}}},
        {joyAxis(1, 32767), {{1026, false}, {1027, true}}},
        {joyAxis(1, 100), {{1027, false}}},
        {joyAxis(1, 0), {{1026, false}}},
        {joyButton(2, true), {{1042, true}}},
        {keyEvent(SDLK_a, false), {{SDLK_a, false}}},
    };
    JoystickInput input;
    int i = 0;
    for (const Case& c : steps) {
        // Room for two changes, the largest number an event gives in this table.
        KeyChange got[2];
        const int n = input.getKeyChanges(c.event, got);
        // Stops here on a wrong count, since the loop below uses it to index the expected changes.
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
