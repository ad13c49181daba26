// Shield-glow strips with odd frame counts. A program of its own: the image
// cache keeps the first surface of a name for the whole run, and these
// images must be read after the test wrote them.
#include "worldfixture.h"

#include "racer.h"
#include "resourcenames.h"

namespace {

TEST_F(WorldTest, ShieldGlowOfManyFramesStillDraws)
{
    // 250 frames of 4 px: more frames than the glow has milliseconds.
    writeImage(FN_LIGHT_FIGHTER_SHIELD_DAMAGED, 1000, 4, 200, 200, 255);
    ShieldDamageGlow glow(LIGHT_FIGHTER);
    EXPECT_EQ(glow.getNrFrames(), 250);
    EXPECT_EQ(glow.getTimePerFrame(), 1);
    clearScreen();
    glow.draw(screen, Vec2(100, 100), 150);
    EXPECT_GT(litPixels(90, 90, 110, 110), 0);
    // A strip taller than wide is one frame.
    writeImage(FN_HEAVY_FIGHTER_SHIELD_DAMAGED, 10, 30, 200, 200, 255);
    ShieldDamageGlow tall(HEAVY_FIGHTER);
    EXPECT_EQ(tall.getNrFrames(), 1);
    EXPECT_EQ(tall.getTimePerFrame(), 200);
}

} // namespace
