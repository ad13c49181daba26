// The universe update, shots, computer pilots and the player's ship, on a
// scripted clock and random source.
#include "fixture.h"

#include <cmath>
#include <cstring>

namespace {

// Tests the simulation by writing straight into its global tables and stepping it by hand. SetUp
// registers one ship type carrying one weapon and creates the player; the helpers then place ships
// and shots at exact points and give ships the picture that hits require. A test moves nxtest::now
// and average_loop_time itself, calls update_universe, update_ai or a single function, and reads
// the records back. Random draws come from nxtest::scripted_rand where an exact outcome matters.
// Since shots take the lowest free slot, tests address them as fires[0], fires[1] and so on.
class Universe : public nxtest::EngineTest {
protected:
    // The base fixture comes first, then the type and its weapon, and the player last.
    // current_time starts at the scripted clock so that the first update doesn't see a jump in
    // time.
    void SetUp() override
    {
        nxtest::EngineTest::SetUp();
        type = nxtest::add_test_type("Hull");
        gun = nxtest::add_test_weapon("Gun");
        type->weapon1 = gun;
        nxtest::make_player();
        current_time = nxtest::now;
    }
    ship_record* ship_at(double x, double y, const char* alliance = "Red", const char* cls = "None")
    {
        ship_record* s = add_ship("Hull", alliance, cls, x, y);
        // EXPECT is used because GoogleTest's ASSERT macros work only in functions returning void.
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Gives a ship its picture as drawing would.
    void picture(ship_record* s)
    {
        // An existing picture is kept, but image_angle is always set to the ship's angle, so the
        // picture counts as up to date for this frame.
        if (!s->image)
            s->image = rotate(s->type->image, static_cast<float>(s->angle));
        s->image_angle = s->angle;
    }
    // Puts a shot into the first free slot without going through fire, so no cool-down, ammunition
    // or launch speed is involved. Returns null when the table is full.
    fire_record* shot_at(double x, double y, ship_record* owner, int strength = 10)
    {
        for (fire_record& f : fires)
            if (!f.active) {
                // Clearing the slot leaves momentum and target at zero, so the shot stays where it
                // was put.
                std::memset(&f, 0, sizeof f);
                f.active = 1;
                f.weapon = gun;
                // Strength belongs to the weapon, not to the shot, so this also changes the shots
                // of gun that are already in flight.
                gun->strength = strength;
                f.owner = owner;
                f.x = x;
                f.y = y;
                f.expire_time = nxtest::now + 10000;
                // The count is kept by hand because the slot was filled by hand; the tests compare
                // num_fires with the shots still active.
                ++num_fires;
                return &f;
            }
        return nullptr;
    }
    ship_type_record* type = nullptr;
    weapon_record* gun = nullptr;
};

// ---- the player's ship ----

TEST_F(Universe, ThrustRaisesTheRateAndReleasingKeepsIt)
{
    engines[0].top_speed = 1000;  // a cap of 0.5 leaves room to see the step
    player.ship->thrust_rate_cap = 0.5;
    average_loop_time = 50;
    player.ship->thrust = 50;  // the thrust key with acceleration 50
    update_universe();
    EXPECT_DOUBLE_EQ(player.ship->thrust_rate, 0.25);
    // The update uses up the thrust, so a key held down has to set it again before each frame.
    EXPECT_EQ(player.ship->thrust, 0);
    update_universe();  // key released
    EXPECT_DOUBLE_EQ(player.ship->thrust_rate, 0.25);
    // The rate goes from 0.25 to 0.5 with this step; the next one would reach 0.75 and is held at
    // the cap.
    player.ship->thrust = 50;
    update_universe();
    player.ship->thrust = 50;
    update_universe();
    EXPECT_DOUBLE_EQ(player.ship->thrust_rate, 0.5);  // capped
}

TEST_F(Universe, MomentumCapWithAndWithoutBooster)
{
    ship_record* me = player.ship;
    me->thrust_rate_cap = 1.0;
    me->thrust_rate = 1.0;
    double peak = 0;
    for (int i = 0; i < 20; ++i) {
        me->thrust = 1;
        update_universe();
        // The peak is tracked over the whole run rather than read at the end, so a single frame
        // above the cap would be seen.
        peak = std::max(peak, std::fabs(me->momentum_x));
    }
    EXPECT_DOUBLE_EQ(peak, 10.0);
    me->boost = 1;
    for (int i = 0; i < 20; ++i) {
        me->thrust = 1;
        update_universe();
        peak = std::max(peak, std::fabs(me->momentum_x));
    }
    // The booster raises the limit by half, from 10 to 15. peak carries over from the first loop,
    // where it was exactly 10.
    EXPECT_DOUBLE_EQ(peak, 15.0);
    // Unpowered, it keeps what it has.
    me->boost = 0;
    // 15 is above the limit without booster, yet it stays: the cap acts on a ship under thrust and
    // doesn't brake one that is coasting.
    update_universe();
    EXPECT_DOUBLE_EQ(me->momentum_x, 15.0);
}

TEST_F(Universe, TargetIsDroppedBeyond5500Pixels)
{
    ship_record* near = ship_at(5499, 0);
    // player.target points directly at a ship, unlike a ship's own target, which is a record with
    // the ship inside.
    player.target = near;
    update_universe();
    EXPECT_EQ(player.target, near);
    near->x = 5501;
    update_universe();
    EXPECT_EQ(player.target, nullptr);
}

TEST_F(Universe, TurnShipInWholeSteps)
{
    // A step is 360 x avg / (str x 1000) degrees, cut to whole degrees: 360 x 50 / 2000 = 9, and
    // with str 5 it is 3.6, so 3. Clockwise subtracts, and the result wraps within 0 to 359, so
    // 355 + 9 becomes 4 and 5 - 9 becomes 356.
    struct {
        unsigned avg;
        int str, from, clockwise, to;
    } cases[] = {
        {50, 2, 100, 0, 109}, {50, 5, 100, 0, 103}, {50, 2, 355, 0, 4},
        {50, 2, 5, 1, 356},   {50, 0, 100, 0, 100},  // a type with no turning time does not turn
        {10, 5, 0, 1, 0},     // 0.72 degrees drop to 0
        // Turning times from a data file so large that str x 1000 passes
        // 32 bits: a very slow turn, never a division by zero.
        {50, 536870912, 100, 0, 100}, {50, 4294968, 100, 1, 100},
    };
    ship_record* s = ship_at(0, 0);
    // In 32 bits, 536870912 x 1000 would wrap to exactly 0, a division by zero, and 4294968 x 1000
    // to 704, a turn of 25 degrees. The expected angle of 100 shows that neither happens.
    for (auto c : cases) {
        average_loop_time = c.avg;
        type->str = c.str;
        s->angle = c.from;
        turn_ship(s, c.clockwise);
        EXPECT_EQ(s->angle, c.to) << c.str << " " << c.from;
        EXPECT_EQ(s->old_angle, c.from);
    }
}

// ---- hits ----

TEST_F(Universe, HullBelowAThirdDisables)
{
    struct {
        int strength;
        bool disabled;
        int hull;
    } cases[] = {{70, true, 30}, {66, false, 34}};
    // The type's hull is 100, so a third is 33.3: a hit of 70 leaves 30 and disables, while 66
    // leaves 34 and doesn't. The shield is emptied first, as it would otherwise take the hit.
    for (auto c : cases) {
        ship_record* s = ship_at(300, 0);
        s->shield = 0;
        picture(s);
        shot_at(301, 1, player.ship, c.strength);
        update_universe();
        EXPECT_EQ(s->disabled != 0, c.disabled) << c.strength;
        EXPECT_EQ(s->hull, c.hull);
        EXPECT_EQ(s->offenders[0], player.ship);
        EXPECT_EQ(num_fires, 0);
        // The next case puts its ship at the same point, where the old one would otherwise compete
        // for the shot.
        unload_ships();
    }
}

// Hull debris: 35 - 35 x hull / hull_life chunks, for any hull the types
// file gives.
TEST_F(Universe, HullDebrisCountsForLargeHulls)
{
    // The division drops the fraction: 35 x 90 / 100 = 31, so 4 chunks; 35 x 1000000000 /
    // 2000000000 = 17, so 18. The products of the two large cases pass the signed 32-bit range, so
    // the count must be worked out in a wider type.
    struct {
        int life, hull_after_hit, debris;
    } cases[] = {{100, 90, 4}, {100000000, 99999999, 1}, {2000000000, 1000000000, 18}};
    for (auto c : cases) {
        // Clears the debris of the case before, as the count below covers the whole particle
        // table.
        init_particles();
        type->hull_life = c.life;
        ship_record* s = ship_at(300, 0);
        s->shield = 0;
        // The shot has strength 10, so the hull starts 10 above the value wanted after the hit.
        s->hull = c.hull_after_hit + 10;
        picture(s);
        shot_at(301, 1, player.ship, 10);
        update_universe();
        EXPECT_EQ(s->hull, c.hull_after_hit);
        int live = 0;
        for (const particle_record& p : particles)
            live += p.life > 0;
        EXPECT_EQ(live, c.debris) << c.life;
        unload_ships();
    }
}

TEST_F(Universe, ShieldTakesTheHitFirst)
{
    ship_record* s = ship_at(300, 0);
    picture(s);
    shot_at(300, 0, player.ship, 30);
    update_universe();
    EXPECT_EQ(s->shield, 20);
    EXPECT_EQ(s->hull, 100);
    EXPECT_EQ(s->flare_state, 1);
    // The second hit exceeds the 20 points left by 10. The excess is lost and not passed on to the
    // hull.
    shot_at(300, 0, player.ship, 30);
    update_universe();
    EXPECT_EQ(s->shield, 0);  // not below 0
    EXPECT_EQ(s->hull, 100);
}

TEST_F(Universe, NoPictureNoHitAndExpiryComesFirst)
{
    ship_record* s = ship_at(300, 0);
    shot_at(300, 0, player.ship);
    // The same shot survives this update in fires[0] and is used again below, after the ship has
    // been given a picture.
    update_universe();
    EXPECT_EQ(s->shield, 50);  // never drawn: cannot be hit
    picture(s);
    fire_record* f = &fires[0];
    // An expire time equal to the clock already counts as expired. The shield staying at 50 shows
    // that expiry is checked before the hit.
    f->expire_time = nxtest::now;  // expires in the frame it would hit
    update_universe();
    EXPECT_EQ(s->shield, 50);
    EXPECT_EQ(f->active, 0);
    EXPECT_EQ(num_fires, 0);
}

TEST_F(Universe, AShotOfTheShipItselfDoesNotHitIt)
{
    ship_record* s = ship_at(300, 0);
    picture(s);
    shot_at(300, 0, s);
    update_universe();
    // The shot sits right on its owner, which has a picture, so ownership is the one thing that
    // spares it. It also stays in flight.
    EXPECT_EQ(s->shield, 50);
    EXPECT_EQ(num_fires, 1);
}

TEST_F(Universe, DestroyedShipRespawnsNearThePlayer)
{
    ship_record* s = ship_at(300, 0);
    s->shield = 0;
    s->hull = 5;
    picture(s);
    shot_at(300, 0, player.ship, 10);
    // Drawn for the respawn: x distance, y distance, x coin, y coin.
    nxtest::scripted_rand = {};
    for (int i = 0; i < 200; ++i)
        nxtest::scripted_rand.push_back(0);  // debris and explosion first
    // The debris burst (35 - 0) + explosion particles come before; instead
    // of counting them, check the position lies in the documented ranges.
    update_universe();
    // The record is reused: s stays a valid pointer, and the ship comes back at a new place with
    // full hull and shield and no offenders. Without a picture it can't be hit until it has been
    // drawn again.
    EXPECT_EQ(s->hull, 100);
    EXPECT_EQ(s->shield, 50);
    EXPECT_EQ(s->image, nullptr);
    EXPECT_EQ(s->offenders[0], nullptr);
    double dx = std::fabs(s->x - player.ship->x), dy = std::fabs(s->y - player.ship->y);
    EXPECT_GE(dx, 800);
    EXPECT_LT(dx, 1602);
    EXPECT_GE(dy, 600);
    EXPECT_LT(dy, 1202);
}

TEST_F(Universe, RespawnDrawsDistancesBeforeCoins)
{
    ship_record* s = ship_at(100, 100);
    // The player is moved away from the origin so that the distances are seen to count from the
    // player and not from 0, 0.
    player.ship->x = 1000;
    player.ship->y = 2000;
    // The explosion comes first: 2 x mass particles (mass 10), each an
    // angle and a speed.
    for (int i = 0; i < 40; ++i)
        nxtest::scripted_rand.push_back(0);
    // create_blast draws angle, spin and two speeds for each of 4 chunks.
    for (int i = 0; i < 16; ++i)
        nxtest::scripted_rand.push_back(0);
    nxtest::scripted_rand.push_back(0);           // x distance: 800
    nxtest::scripted_rand.push_back(2147483646);  // y distance: almost 1201
    nxtest::scripted_rand.push_back(2147483647);  // x coin: 1, subtracts
    nxtest::scripted_rand.push_back(0);           // y coin: 0, adds
    destroy_and_respawn(s, 1);
    // The x coin subtracts the smallest distance, giving 200. The y draw is just short of the
    // maximum, hence the tolerance around 3201.
    EXPECT_DOUBLE_EQ(s->x, 1000 - 800);
    EXPECT_NEAR(s->y, 2000 + 1201, 0.01);
    EXPECT_EQ(s->angle, 0);
}

TEST_F(Universe, PlayerDeathSetsTheEndTime)
{
    ship_record* shooter = ship_at(1000, 0);
    ship_record* me = player.ship;
    me->shield = 0;
    me->hull = 10;
    picture(me);
    shooter->target = acquire_target(0, me);
    // Two deadly shots in one frame: the first takes the hull from 10 to 0, and the second must
    // find the player already dead and stay in the table.
    shot_at(0, 0, shooter, 10);
    shot_at(0, 0, shooter, 10);
    update_universe();
    EXPECT_EQ(me->hull, 0);
    EXPECT_EQ(player_dead, current_time + 1000);
    EXPECT_EQ(shooter->target, nullptr);  // nobody keeps the dead player as target
    EXPECT_EQ(num_fires, 1);  // the second shot does no more damage
}

TEST_F(Universe, ViewModeNeitherMovesNorHitsThePlayer)
{
    view_mode = 1;
    ship_record* me = player.ship;
    me->momentum_x = 3;
    picture(me);
    shot_at(0, 0, nullptr);
    ship_at(100, 0);
    // Ordering and automatic targeting run once more than 250 ms have passed, so the clock moves
    // far enough for both to be due. The ordering happens while the target stays null.
    nxtest::now += 300;
    update_universe();
    EXPECT_EQ(me->x, 0);
    EXPECT_EQ(me->shield, 50);
    EXPECT_EQ(me->target, nullptr);  // no automatic target
    EXPECT_NE(ordered_ships[0], nullptr);
    // --follow beyond the table leaves the camera where it is.
    ship_to_follow = 9;
    camera_x = 77;
    update_universe();
    EXPECT_EQ(camera_x, 77);
    // Both are globals, so they are put back for the tests that follow.
    ship_to_follow = 0;
    view_mode = 0;
}

TEST_F(Universe, OrderingsAndAutomaticTarget)
{
    ship_record* far = ship_at(900, 0);
    ship_record* near = ship_at(-100, 50);
    nxtest::now += 300;
    update_universe();
    // Nearest first by distance from the player, whatever the order of creation, and the list ends
    // with a null.
    EXPECT_EQ(ordered_ships[0], near);
    EXPECT_EQ(ordered_ships[1], far);
    EXPECT_EQ(ordered_ships[2], nullptr);
    ASSERT_NE(player.ship->target, nullptr);
    EXPECT_EQ(player.ship->target->ship, near);
    // Not again before 250 ms have passed.
    near->x = 5000;
    // Exactly 250 ms after the last ordering is still too early, so the moved ship keeps its
    // place; one more millisecond makes the ordering due.
    nxtest::now += 250;
    update_universe();
    EXPECT_EQ(ordered_ships[0], near);
    nxtest::now += 1;
    update_universe();
    EXPECT_EQ(ordered_ships[0], far);
}

TEST_F(Universe, ShotOrderingListsEveryActiveSlot)
{
    shot_at(500, 0, nullptr);
    shot_at(100, 0, nullptr);
    shot_at(300, 0, nullptr);
    // Two shots are left, in slots 1 and 2. A scan that stopped after num_fires slots would read
    // slots 0 and 1 and miss the one at 300.
    destroy_fire(&fires[0], 0);  // frees a slot below the others
    sort_fires();
    EXPECT_EQ(ordered_fires[0], &fires[1]);
    EXPECT_EQ(ordered_fires[1], &fires[2]);
    EXPECT_EQ(ordered_fires[2], nullptr);
}

TEST_F(Universe, ManyShipsSortNearestFirst)
{
    // Multiplying and taking the remainder scatters the ships in a fixed way, x from -500 to 499
    // and y from -400 to 399, so the same 120 positions come up on each run.
    for (int i = 0; i < 120; ++i)
        ship_at(((i * 7919) % 1000) - 500.0, ((i * 104729) % 800) - 400.0);
    sort_ships();
    // Equal distances are allowed, because the sort promises no order among ties.
    for (int i = 1; i < 120; ++i)
        EXPECT_LE(get_distance_from_player_sqrd(ordered_ships[i - 1]->x, ordered_ships[i - 1]->y),
                  get_distance_from_player_sqrd(ordered_ships[i]->x, ordered_ships[i]->y));
}

// ---- the jump ----

TEST_F(Universe, JumpOvershootReturnsToBraking)
{
    static gate_record dest;
    static gate_record gate;
    dest.x = 9000;
    dest.y = 0;
    gate.destination = &dest;
    // calloc leaves the remaining fields at zero, as static storage does for the two gates above.
    jump_record* j = static_cast<jump_record*>(std::calloc(1, sizeof(jump_record)));
    j->gate = &gate;
    j->approach_x = 1000;
    j->approach_y = 0;
    j->gate_x = 1350;
    j->gate_y = 0;
    j->state = 2;
    // The ship is about 1000 from the approach point and was 1 away before, so the distance has
    // grown: it has passed the point. The jump goes back to state 0 and forgets the old distance.
    j->last_distance = 1.0;  // nearer before than now: it has passed the point
    player.jump = j;
    update_universe();
    EXPECT_EQ(j->state, 0);
    EXPECT_EQ(j->last_distance, 0);

    // From braking to arrival the states run in order.
    player.ship->x = 0;
    player.ship->momentum_x = player.ship->momentum_y = 0;
    int guard = 0;
    // The guard allows 2000 frames of 50 ms. A jump that never finishes then fails the null check
    // below instead of hanging the test.
    while (player.jump && guard++ < 2000) {
        nxtest::now += 50;
        update_universe();
    }
    EXPECT_EQ(player.jump, nullptr);
    // Arrival puts the ship at the destination gate, and the same update still moves it once by
    // its momentum.
    EXPECT_DOUBLE_EQ(player.ship->x, 9000 + player.ship->momentum_x);
    EXPECT_LE(std::fabs(player.ship->momentum_x), 20.0);
}

// ---- shots ----

TEST_F(Universe, CoolDownAtFourShotsASecond)
{
    ship_record* target = ship_at(500, 0);
    int shots = 0;
    // The clock moves in steps of 10 ms over one second. With a cool-down of 250 ms four shots
    // fit, the last around 750.
    for (int t = 0; t < 1000; t += 10) {
        nxtest::now = 20000 + t;
        int before = num_fires;
        // A null ship together with a player means that the player's own ship fires.
        fire(nullptr, 1, target, &player);
        shots += num_fires - before;
    }
    EXPECT_EQ(shots, 4);
}

TEST_F(Universe, AmmunitionRunsOutUnlessUnlimited)
{
    ship_record* target = ship_at(500, 0);
    ship_record* s = ship_at(0, 0);
    s->ammo1 = 1;
    // The tries are 1000 ms apart, well past the cool-down, so ammunition alone decides whether a
    // shot leaves.
    for (int i = 0; i < 3; ++i) {
        nxtest::now += 1000;
        fire(s, 1, target, nullptr);
    }
    EXPECT_EQ(num_fires, 1);
    EXPECT_EQ(s->ammo1, 0);
    // -1 stands for unlimited and must not be counted down, or it would move away from that value.
    s->ammo1 = -1;
    for (int i = 0; i < 3; ++i) {
        nxtest::now += 1000;
        fire(s, 1, target, nullptr);
    }
    EXPECT_EQ(num_fires, 4);
    EXPECT_EQ(s->ammo1, -1);
    fire(s, 1, nullptr, nullptr);  // no target: nothing
    fire(nullptr, 1, target, nullptr);
    EXPECT_EQ(num_fires, 4);
}

TEST_F(Universe, SwarmStopsAtFiftyShots)
{
    ship_record* target = ship_at(500, 0);
    // Leaves room for a single shot, so a swarm of 3 is cut to 1. The cool-down still starts,
    // although the swarm was not complete.
    for (int i = 0; i < 49; ++i)
        shot_at(0, 0, nullptr);
    gun->swarm = 3;
    ship_record* s = ship_at(0, 0);
    fire(s, 1, target, nullptr);
    EXPECT_EQ(num_fires, 50);
    EXPECT_EQ(s->last_fire1, nxtest::now);
    gun->swarm = 2000000000;  // an absurd count still ends at once
    nxtest::now += 1000;
    fire(s, 1, target, nullptr);
    EXPECT_EQ(num_fires, 50);
}

// A weapon of no time or a negative one: its shots leave and expire in the
// next update, before they could hit a ship at the muzzle, however soon
// after the start they are fired (a time larger than the ticks so far
// must not wrap round into a shot that never expires).
TEST_F(Universe, ShotsOfANegativeExpireTimeExpireAtOnce)
{
    ship_record* s = ship_at(0, 0);
    picture(s);
    struct {
        Uint32 now;
        int expire;
        int turret;
    } table[] = {
        {500, -1000, 0},        {500, -1000, 1},         {5000, -1000, 0},
        {300, -2147483000, 0},  {300, -2147483000, 1},   {5000, 0, 0},
    };
    for (const auto& r : table) {
        SCOPED_TRACE("at " + std::to_string(r.now) + " ms, expire " + std::to_string(r.expire) +
                     (r.turret ? ", turret" : ""));
        nxtest::now = r.now;
        // The clock goes back and forth between rows, so the last shot's time is cleared. Even the
        // earliest row, at 300 ms, is then past the cool-down.
        player.ship->last_fire1 = 0;
        gun->expire = r.expire;
        gun->turret = r.turret;
        fire(nullptr, 1, s, &player);
        ASSERT_EQ(num_fires, 1);
        EXPECT_LE(fires[0].expire_time, r.now);
        update_universe();
        EXPECT_EQ(num_fires, 0);
        EXPECT_EQ(fires[0].active, 0);
        // The ship stands exactly where the player fires from and has a picture, so a shot that
        // outlived its expiry check would have cost it shield.
        EXPECT_EQ(s->shield, 50);
    }
}

TEST_F(Universe, MissileInheritsOnlyForwardMomentum)
{
    ship_record* target = ship_at(500, 0);
    gun->missle = 1;
    gun->velocity = 0.1;
    average_loop_time = 50;  // launch speed 5 along x
    ship_record* s = ship_at(0, 0);
    s->momentum_x = 4;
    fire(s, 1, target, nullptr);
    // The launch speed is 0.1 x 50 = 5, and the ship's 4 is added to it. Flying backwards at 4
    // would leave 1, but momentum against the launch direction is ignored, so the second missile
    // gets the full 5.
    EXPECT_DOUBLE_EQ(fires[0].momentum_x, 9.0);
    s->momentum_x = -4;
    nxtest::now += 1000;
    fire(s, 1, target, nullptr);
    EXPECT_DOUBLE_EQ(fires[1].momentum_x, 5.0);
}

TEST_F(Universe, TurretAimsAtTheTarget)
{
    gun->turret = 1;
    ship_record* s = ship_at(0, 0);
    ship_record* above = ship_at(0, -300);
    fire(s, 1, above, nullptr);
    // y grows downwards on the screen, so a target at y -300 is above and lies at 90 degrees. The
    // shot keeps no target: a turret aims once, when it fires.
    EXPECT_EQ(fires[0].angle, 90);
    EXPECT_EQ(fires[0].target, nullptr);
    ship_record* left = ship_at(-300, 0);
    nxtest::now += 1000;
    fire(s, 1, left, nullptr);
    EXPECT_EQ(fires[1].angle, 180);
}

TEST_F(Universe, MissileBurstsAlongOrAgainstItsLine)
{
    gun->missle = 1;
    fire_record* f = shot_at(0, 0, nullptr);
    f->angle = 0;
    destroy_fire(f, 1);  // expiry: debris flies on, around 0 degrees
    int forward = 0;
    for (const particle_record& p : particles)
        if (p.life > 0) {
            // The forward fan straddles 0, so angles are normalised and tested against both ends
            // of the circle. The fan thrown back lies around 180 and needs neither.
            int a = normalize_angle(p.angle);
            forward += (a <= 45 || a >= 315);
        }
    EXPECT_EQ(forward, 45);
    // Both bursts make 45 particles, so the first has to be cleared before the second is counted.
    init_particles();
    f = shot_at(0, 0, nullptr);
    f->angle = 0;
    destroy_fire(f, 0);  // hit: debris flies back, around 180
    int back = 0;
    for (const particle_record& p : particles)
        if (p.life > 0)
            back += p.angle >= 135 && p.angle <= 226;
    EXPECT_EQ(back, 45);
}

TEST_F(Universe, HomingShotsSteerAndStayOnTheTable)
{
    gun->homing = 1;
    gun->missle = 1;
    gun->velocity = 0.1;
    ship_record* s = ship_at(0, 0);
    ship_record* prey = ship_at(-400, 10);
    s->target = acquire_target(0, prey);
    fire(s, 1, prey, nullptr);
    ASSERT_EQ(fires[0].target, prey);
    // 30 frames of 50 ms give the missile time to come about. It must turn to end up left of its
    // start, and turning may not push its speed along x beyond 50 x 0.1 = 5.
    for (int i = 0; i < 30; ++i) {
        nxtest::now += 50;
        update_universe();
    }
    EXPECT_LT(fires[0].x, 0);  // turned towards the prey on the left
    EXPECT_LE(std::fabs(fires[0].momentum_x), 50 * gun->velocity);
}

TEST_F(Universe, ShootersAreRecordedByNearbyPlanets)
{
    std::strcpy(planets[0].alliance, "Blue");
    planets[0].x = 1000;
    std::strcpy(planets[1].alliance, "Red");
    planets[1].x = 100;
    planets[2].x = 5000;
    std::strcpy(planets[2].alliance, "Blue");
    num_planets = 3;
    ship_record* s = ship_at(0, 0, "Red");
    update_planet_nearby_shots(s);
    EXPECT_EQ(planets[0].shooters[0], s);
    EXPECT_EQ(planets[1].shooters[0], nullptr);  // its own alliance
    EXPECT_EQ(planets[2].shooters[0], nullptr);  // too far
    // Makes 31 calls in all for one ship. The same shooter is entered again for each call, up to
    // slot 19, and the calls beyond that must not write past the list.
    for (int i = 0; i < 30; ++i)
        update_planet_nearby_shots(s);
    EXPECT_EQ(planets[0].shooters[19], s);
    EXPECT_EQ(opposite_angle(270), 90);
    // The opposite of 180 comes back as 360 and not as 0, so results have to be normalised before
    // they are compared with ordinary angles.
    EXPECT_EQ(opposite_angle(180), 360);
}

// ---- computer pilots ----

TEST_F(Universe, DefenderIgnoresItsOwnAllianceButStopsPatrolling)
{
    ship_record* d = ship_at(0, 500, "Blue", "Defender");
    ship_record* friendly = ship_at(0, 600, "Blue");
    d->waypoint = 1;
    d->waypoints[1].x = 3000;
    add_offender(d, friendly);
    // The waypoint is 2500 away or more, so a patrolling defender would thrust towards it. The
    // friendly offender stops that without becoming a target, and the route keeps its place.
    update_ai();
    EXPECT_EQ(d->target, nullptr);
    EXPECT_EQ(d->thrust, 0);
    EXPECT_EQ(d->waypoint, 1);
}

TEST_F(Universe, DefenderFiresInItsConeAndThrustsWhenFar)
{
    struct {
        double distance;
        bool thrusts;
    } cases[] = {{900, false}, {1100, true}};
    for (auto c : cases) {
        ship_record* d = ship_at(0, 0, "Blue", "Defender");
        ship_record* enemy = ship_at(c.distance, 0, "Red");
        add_offender(d, enemy);
        // Moves past the cool-down so that the defender of each case can fire at once.
        nxtest::now += 1000;
        update_ai();
        ASSERT_NE(d->target, nullptr);
        EXPECT_EQ(d->target->ship, enemy);
        EXPECT_EQ(num_fires, 1) << c.distance;
        EXPECT_EQ(d->thrust > 0, c.thrusts) << c.distance;
        unload_ships();
        // Empties the shot table as well, since the next case again expects exactly one shot.
        uninit_fire();
    }
}

TEST_F(Universe, DefenderPatrolsItsRoute)
{
    ship_record* d = ship_at(0, 0, "Blue", "Defender");
    d->waypoint = 3;
    d->waypoints[3].x = 100;
    d->waypoints[3].y = 0;
    update_ai();
    // Being near a waypoint moves on to the next, and the ship thrusts in the same update.
    EXPECT_EQ(d->waypoint, 0);  // near: the route wraps from 3 to 0
    EXPECT_GT(d->thrust, 0);
    // A defender without a route holds still.
    ship_record* idle = ship_at(50, 50, "Blue", "Defender");
    idle->momentum_x = 5;
    update_ai();
    // Holding still means braking by 1 in each update, so 5 becomes 4 and not 0 at once. A
    // waypoint of -1 marks a ship without a route.
    EXPECT_DOUBLE_EQ(idle->momentum_x, 4);
    EXPECT_EQ(idle->waypoint, -1);
}

TEST_F(Universe, TraderWithoutFriendlyPlanetFliesToTheFirst)
{
    std::strcpy(planets[0].alliance, "Green");
    planets[0].x = 5000;
    std::strcpy(planets[1].alliance, "Green");
    planets[1].x = -5000;
    num_planets = 2;
    ship_record* t = ship_at(0, 0, "Blue", "Trader");
    nxtest::scripted_rand = {1};
    update_ai();
    // Neither planet belongs to Blue, so no friendly one can be found and the first entry of the
    // table serves instead.
    EXPECT_EQ(t->dest_planet, &planets[0]);
    EXPECT_GT(t->thrust, 0);
    // Close to it, the destination is dropped.
    t->x = 4990;
    update_ai();
    EXPECT_EQ(t->dest_planet, nullptr);
    // Attacked, it fires back without turning.
    ship_record* enemy = ship_at(0, -800, "Red");
    // The attacker is well off the trader's heading. The shot still leaves, and the unchanged
    // angle shows that the trader doesn't turn to fight.
    add_offender(t, enemy);
    int angle = t->angle;
    update_ai();
    EXPECT_EQ(num_fires, 1);
    EXPECT_EQ(t->angle, angle);
}

TEST_F(Universe, ExplorerSlowsNearItsPlanet)
{
    std::strcpy(planets[0].alliance, "Any");
    planets[0].x = 900;
    num_planets = 1;
    ship_record* e = ship_at(0, 0, "Blue", "Explorer");
    e->momentum_x = 3;
    e->momentum_y = -2;
    update_ai();
    EXPECT_EQ(e->dest_planet, &planets[0]);
    // Each axis is limited separately and keeps its sign: 3 becomes 0.45 and -2 becomes -0.45.
    EXPECT_DOUBLE_EQ(e->momentum_x, 0.45);
    EXPECT_DOUBLE_EQ(e->momentum_y, -0.45);
}

TEST_F(Universe, PlanetChoiceWithNoPlanets)
{
    // With no planets there is no entry to choose, so both lookups give null, and the pilot code
    // has to cope with a destination that stays null.
    num_planets = 0;
    EXPECT_EQ(get_friendly_planet("Any"), nullptr);
    EXPECT_EQ(get_random_planet(), nullptr);
    ship_record* t = ship_at(0, 0, "Blue", "Trader");
    update_ai();  // nothing to fly to
    EXPECT_EQ(t->dest_planet, nullptr);
}

TEST_F(Universe, TurnTowardsAndSteeringHelpers)
{
    ship_record* s = ship_at(0, 0);
    s->angle = 10;
    // A point at bearing 355 (just below the x axis to the right).
    double bx = 1000 * std::cos(355 * M_PI / 180), by = -1000 * std::sin(355 * M_PI / 180);
    // The cone has no wrap-around at 0/360, so from 10 the ship turns.
    s->angle = 10;
    type->str = 1;
    average_loop_time = 50;  // 18 degrees per turn
    EXPECT_EQ(ai_turn_towards(s, bx, by), 0);
    // A turn is 360 x 50 / 1000 = 18 degrees. The short way from 10 to 355 is clockwise, and 10 -
    // 18 = -8 becomes 352, past the wanted bearing, so the ship may overshoot by less than one
    // step.
    EXPECT_EQ(s->angle, 352);  // clockwise, through 0

    s->momentum_x = 3.5;
    s->momentum_y = -1.5;
    // Braking takes 1 from the 3.5, while -1.5 drops straight to 0 instead of -0.5. The result is
    // 1 while momentum is left; the next call, starting from 2.5, returns 0.
    EXPECT_EQ(slow_down(s), 1);
    EXPECT_DOUBLE_EQ(s->momentum_x, 2.5);
    EXPECT_DOUBLE_EQ(s->momentum_y, 0);
    s->momentum_x = 2.5;
    EXPECT_EQ(slow_down(s), 0);
    cap_momentum(s, 1);
    EXPECT_TRUE(near_point(s, 149, 0));
    EXPECT_FALSE(near_point(s, 150, 0));

    // The message on standard output is part of the behaviour for a null ship, so it is captured
    // and compared in full.
    testing::internal::CaptureStdout();
    EXPECT_EQ(acquire_target(0, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "acquire_target(): requested ship is NULL\n");
    loose_target(nullptr);
}

TEST_F(Universe, OffendersShiftDown)
{
    ship_record* s = ship_at(0, 0);
    ship_record* a = ship_at(1, 0);
    ship_record* b = ship_at(2, 0);
    ship_record* c = ship_at(3, 0);
    ship_record* d = ship_at(4, 0);
    // Four offenders for three slots: the newest goes to slot 0, the others move down, and a falls
    // off the end.
    for (ship_record* o : {a, b, c, d})
        add_offender(s, o);
    EXPECT_EQ(s->offenders[0], d);
    EXPECT_EQ(s->offenders[1], c);
    EXPECT_EQ(s->offenders[2], b);
    ensure_not_targeted(c);
    // Forgetting c leaves a null in the middle instead of moving b up, so code that reads the list
    // can't stop at the first null.
    EXPECT_EQ(s->offenders[1], nullptr);
}

TEST_F(Universe, DisabledShipsAreNotSteered)
{
    ship_record* t = ship_at(0, 0, "Blue", "Trader");
    t->disabled = 1;
    // Gives the trader a planet it could choose, so the null destination comes from being
    // disabled.
    num_planets = 1;
    update_ai();
    EXPECT_EQ(t->dest_planet, nullptr);
    EXPECT_EQ(t->thrust, 0);
}

// ---- targeting ----

TEST_F(Universe, CyclingTargetsNearestFirstAndTheDoublePress)
{
    ship_record* a = ship_at(100, 0);
    ship_record* b = ship_at(200, 0);
    ship_record* c = ship_at(300, 0);
    // cycle_targets steps through the sorted list, so the ordering has to exist first. After the
    // farthest ship comes one step with no target, and then the nearest again.
    sort_ships();
    current_time = 10000;
    ship_record* expected[] = {a, b, c, nullptr, a};
    for (ship_record* e : expected) {
        cycle_targets();
        EXPECT_EQ(player.target, e);
        current_time += 40;
        cycle_targets();  // within 85 ms: no step
        EXPECT_EQ(player.target, e);
        // Now 90 ms have passed since the last real step but only 50 since the ignored press, so
        // an ignored press must not restart the 85 ms.
        current_time += 50;
    }
    set_target_nearest();
    EXPECT_EQ(player.target, a);
}

// The cycle lives for the whole run: a new game's first step picks the
// ship after the one the last game stepped to, and goes on round.
TEST_F(Universe, TheTargetCycleCarriesOnIntoTheNextGame)
{
    ship_record* a = ship_at(100, 0);
    ship_record* b = ship_at(200, 0);
    ship_record* c = ship_at(300, 0);
    sort_ships();
    current_time = 10000;
    cycle_targets();
    EXPECT_EQ(player.target, a);
    // The player is torn down and set up again while the ships and their order stay, so b coming
    // first shows that the cycle's place is kept outside the player.
    uninit_player();
    init_player();
    current_time += 5000;
    ship_record* expected[] = {b, c, nullptr, a};
    for (ship_record* e : expected) {
        cycle_targets();
        EXPECT_EQ(player.target, e);
        current_time += 100;
    }
}

TEST_F(Universe, OnScreenNeedsAPicture)
{
    ship_record* s = ship_at(0, 0);
    s->screen_x = 100;
    s->screen_y = 100;
    EXPECT_EQ(is_on_screen(s), 0);
    picture(s);
    EXPECT_EQ(is_on_screen(s), 1);
    s->screen_x = -300;
    EXPECT_EQ(is_on_screen(s), 0);
    // Ships count as on screen up to a margin around it: 1099 is 299 pixels past the 800 wide
    // screen and still counts, while -300 doesn't.
    s->screen_x = 1099;
    EXPECT_EQ(is_on_screen(s), 1);
}

// ---- effects the update drives ----

TEST_F(Universe, ParticlesFadeOverTheirLife)
{
    new_particle(0, 0, 350, 0);
    // Both clocks at zero stand for a run that has made no update yet. Without special treatment
    // the first step would take 5000 ms off the particle and end it at once.
    current_time = 0;
    last_time = 0;
    nxtest::now = 5000;
    update_universe();  // first step: no time has passed
    EXPECT_EQ(particles[0].life, 350);
    EXPECT_EQ(particles[0].colour, map_rgb(255, 255, 255));
    nxtest::now += 175;
    update_universe();
    EXPECT_EQ(particles[0].life, 175);
    // The brightness is the share of life left: 255 x 175 / 350 = 127.5, cut to 127.
    EXPECT_EQ(particles[0].colour, map_rgb(127, 127, 127));
    nxtest::now += 175;
    update_universe();
    EXPECT_EQ(particles[0].life, 0);
}

TEST_F(Universe, ChunkBlastThrowsAFanBack)
{
    chunk_blast(0, 0, 30, 100, 270, -1);
    int n = 0;
    for (const particle_record& p : particles)
        if (p.life > 0) {
            ++n;
            // The blast is given 270 and throws its chunks the opposite way, around 90, with about
            // 45 degrees to either side.
            EXPECT_GE(p.angle, 45);
            EXPECT_LE(p.angle, 136);
        }
    EXPECT_EQ(n, 30);
}

} // namespace

namespace {

TEST_F(Universe, FarAwayPositionsStayInsideScreenCoordinates)
{
    // Converting a double outside the range of int is undefined in C++, so the position is limited
    // to 1000000000 either way before it is converted. The last argument picks the axis, 1 for x
    // and 0 for y.
    EXPECT_EQ(get_screen_coords(1e300, 0, 1), 1000000000);
    EXPECT_EQ(get_screen_coords(0, -1e300, 0), -1000000000);
    // Ordinary positions lose their fraction towards zero, so -7.9 gives -7 and not -8.
    EXPECT_EQ(get_screen_coords(12.9, -7.9, 1), 12);
    EXPECT_EQ(get_screen_coords(12.9, -7.9, 0), -7);
    ship_record* s = ship_at(0, 0);
    s->x = 1e300;
    picture(s);
    shot_at(1e300, 0, player.ship);
    std::strcpy(planets[0].name, "Edge");
    planets[0].x = -1e300;
    num_planets = 1;
    // Moves the clock past the ordering interval, so the sort also has to handle these distances,
    // whose squares are beyond the range of a double.
    nxtest::now += 300;
    update_universe();
    // Erasing and drawing run with the limited coordinates as well; the test passes through both
    // to show that they cope with a ship, a shot and a planet this far out.
    erase_frame();
    draw_frame();
    EXPECT_EQ(planets[0].screen_x, -1000000000);
}

} // namespace
