// The flight screen's sprites and effects as the frame passes draw them.
#include "fixture.h"

namespace {

class Draw : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        nxtest::EngineTest::SetUp();
        nxtest::add_test_type("Hull", 20, 10);
        nxtest::make_player();
    }
};

TEST_F(Draw, PlayerShipAtTheCentreAndTurnedOnlyWhenItsAngleChanges)
{
    player.ship->x = 5000;
    draw_ship(player.ship);
    ASSERT_NE(player.ship->image, nullptr);
    EXPECT_EQ(getpixel(backbuffer, 400, 300), 0xffffu);
    SDL_Surface* first = player.ship->image;
    draw_ship(player.ship);
    EXPECT_EQ(player.ship->image, first);
    player.ship->angle = 1;
    draw_ship(player.ship);
    EXPECT_EQ(player.ship->image_angle, 1);
    erase_ship(player.ship);
    EXPECT_EQ(getpixel(backbuffer, 400, 300), 0u);
}

TEST_F(Draw, ShipMarginsForDrawingAndErasing)
{
    ship_record* s = add_ship("Hull", "A", "None", 0, 0);
    s->screen_x = -400;
    s->screen_y = 100;
    draw_ships();
    EXPECT_EQ(s->image, nullptr);  // outside the drawing margin
    s->screen_x = 100;
    draw_ships();
    ASSERT_NE(s->image, nullptr);
    EXPECT_EQ(getpixel(backbuffer, 100, 100), 0xffffu);
    player.target = s;
    draw_ships();
    EXPECT_EQ(getpixel(backbuffer, 100 - 10 - 15, 100 - 5 - 15), green);  // target bracket corner
    erase_ships();
    EXPECT_EQ(getpixel(backbuffer, 100, 100), 0u);
    EXPECT_EQ(getpixel(backbuffer, 100 - 10 - 15, 100 - 5 - 15), 0u);
}

TEST_F(Draw, FlaresAreLimitedToTenAndOnePerShip)
{
    ship_record* list[11];
    for (int i = 0; i < 11; ++i) {
        list[i] = add_ship("Hull", "A", "None", i * 10, 0);
        new_flare(list[i]);
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list[i]->flare_state, 1);
    EXPECT_EQ(list[10]->flare_state, 0);
    // Eight brightening steps, eight fading steps, and a last one that ends it.
    for (int step = 0; step < 16; ++step) {
        nxtest::now += 50;
        update_flares();
        EXPECT_EQ(list[0]->flare_state, 1) << step;
    }
    nxtest::now += 50;
    update_flares();
    EXPECT_EQ(list[0]->flare_state, 0);
}

TEST_F(Draw, BlastCutsThePictureIntoQuarters)
{
    SDL_Surface* picture = nxtest::make_surface(40, 30, 0xffff);
    create_blast(picture, 0, 0);
    create_blast(picture, 0, 0);
    create_blast(picture, 0, 0);
    create_blast(picture, 0, 0);  // 12 chunks: only the first three blasts fit
    int lit = 0;
    camera_x = -400;
    camera_y = -300;
    update_chunks();
    draw_chunks();
    for (int y = 250; y < 350; ++y)
        for (int x = 350; x < 450; ++x)
            lit += getpixel(backbuffer, x, y) != 0;
    EXPECT_GT(lit, 0);
    erase_chunks();
    nxtest::now += 6000;
    update_chunks();  // past their end: they burst into sparks
    int sparks = 0;
    for (const particle_record& p : particles)
        sparks += p.life > 0;
    // A trail of 2 per frame and chunk, and a burst of 5 at the end.
    EXPECT_EQ(sparks, 12 * 2 + 12 * (2 + 5));
    uninit_chunks();
    SDL_FreeSurface(picture);
}

TEST_F(Draw, StarsWrapInsideTheDrawingArea)
{
    init_starfield();
    update_starfield(0, 0);
    update_starfield(123456.0, -98765.0);  // a long jump
    draw_starfield();
    int lit = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            lit += getpixel(backbuffer, x, y) != 0;
    EXPECT_GT(lit, 250);
    erase_starfield();
    lit = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            lit += getpixel(backbuffer, x, y) != 0;
    EXPECT_EQ(lit, 0);
}

} // namespace
