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

// A moved star goes back by whole widths while it is past the last column
// but one (row), and otherwise forward while it is short of the second: the
// default drawing area is 0 to 799 by 0 to 599, so one step is 799 across
// and 599 down. Values are exact in float.
TEST_F(Draw, AStarIsWrappedFromTheSideItLeftBy)
{
    const struct {
        float moved_to;
        int low, high;
        float wrapped;
    } table[] = {
        {799.5f, 0, 799, 0.5f},    {0.5f, 0, 799, 799.5f},     {798.5f, 0, 799, -0.5f},
        {798.0f, 0, 799, 798.0f},  {1.0f, 0, 799, 1.0f},       {400.0f, 0, 799, 400.0f},
        {1598.5f, 0, 799, 0.5f},   {-798.5f, 0, 799, 799.5f},  {-1.0f, 0, 799, 798.0f},
        {123456.25f, 0, 799, 410.25f}, {-123456.25f, 0, 799, 388.75f},
        {599.5f, 0, 599, 0.5f},    {0.5f, 0, 599, 599.5f},     {598.5f, 0, 599, -0.5f},
        // A theme's drawing area of 100 to 700.
        {699.5f, 100, 700, 99.5f}, {100.5f, 100, 700, 700.5f}, {99.0f, 100, 700, 699.0f},
    };
    for (const auto& r : table)
        EXPECT_EQ(wrap_star(r.moved_to, r.low, r.high), r.wrapped) << r.moved_to << " in " << r.low << ".." << r.high;

    // Through a frame: every star at (0, 300) and as deep as the camera's
    // whole movement, the camera moved left by the row's distance.
    const struct {
        double moved;
        int column;  // where the stars are drawn on row 300, -1 for nowhere
    } frames[] = {
        {799.5, 0},   // at 0.5
        {798.5, 0},   // at -0.5, which the store truncates to 0
        {798.0, 798},
        {0.5, -1},    // at 799.5, past the drawing area
        {400.0, 400},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.moved);
        update_starfield(0, 0);
        nxtest::scripted_rand.clear();
        for (int i = 0; i < 300; ++i)
            nxtest::scripted_rand.insert(nxtest::scripted_rand.end(), {0, 1073741824, 2147483647, 0});
        init_starfield();
        update_starfield(-f.moved, 0);
        SDL_FillRect(backbuffer, nullptr, 0);
        draw_starfield();
        std::vector<int> lit;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (getpixel(backbuffer, x, y) != 0) {
                    EXPECT_EQ(y, 300);
                    lit.push_back(x);
                }
        EXPECT_EQ(lit, f.column < 0 ? std::vector<int>() : std::vector<int>{f.column});
    }
}

} // namespace
