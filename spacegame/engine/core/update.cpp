// One frame of the simulated universe: the jump, the pilots, the camera,
// the orderings, movement, shots and hits.
#include "nyxal.h"
#include "audio.h"
#include "input.h"

#include <cmath>
#include <cstdlib>

extern "C" {

// The steps of a frame share these: update_universe sets the clock and then the camera, and later
// steps read them. player_dead is 0 while the player lives and otherwise the time after which
// game_over is due. ordered_ships and ordered_fires point into ships and fires, nearest first,
// with null behind the last entry.
Uint32 current_time = 0;
double camera_x = 0, camera_y = 0;
double time_scale = 1.0;
Uint32 player_dead = 0;
ship_record* ordered_ships[MAX_SHIPS];
fire_record* ordered_fires[MAX_FIRES];
Uint32 last_sort_time = 0, last_time = 0;

void reset_update(void)
{
    player_dead = 0;
}

// The tests are negated so that a NaN, which fails both comparisons, lands in the first branch and
// gives 0. 3e12 gives 1000000000, and -0.7 gives 0. The limit also leaves room below the 32-bit
// maximum for the picture size that shot_hits adds.
int truncate_coord(double v)
{
    // Positions come from data files and may lie anywhere; far away is far
    // enough, and an int must hold it.
    if (!(v < 1e9))
        return v != v ? 0 : 1000000000;
    if (!(v > -1e9))
        return -1000000000;
    return static_cast<int>(v);
}

// A non-zero which asks for x, and 0 asks for y. The result holds for the camera at the time of
// the call, so stored screen positions must be worked out again once the camera has moved.
int get_screen_coords(double x, double y, int which)
{
    return which ? truncate_coord(x - camera_x) : truncate_coord(y - camera_y);
}

double get_distance_sqrd(double x1, double y1, double x2, double y2)
{
    double dx = x2 - x1, dy = y2 - y1;
    return dx * dx + dy * dy;
}

// The point everything is measured from: the player's ship, or in view
// mode (no player ship) the centre of the screen.
static void reference_point(double* x, double* y)
{
    if (player.ship && !view_mode) {
        *x = player.ship->x;
        *y = player.ship->y;
    } else {
        *x = camera_x + screen_width / 2;
        *y = camera_y + screen_height / 2;
    }
}

double get_distance_from_player_sqrd(double x, double y)
{
    double px, py;
    reference_point(&px, &py);
    return get_distance_sqrd(px, py, x, y);
}

double get_exact_distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt(get_distance_sqrd(x1, y1, x2, y2));
}

double get_angle_to(double x1, double y1, double x2, double y2)
{
    // World y grows downwards like screen y, so y1 - y2 makes up positive. With pi taken as 3.14,
    // a point straight above gives about 90.05 and one straight below about 269.95.
    double a = std::atan2(y1 - y2, x2 - x1) * 180.0 / 3.14;
    if (a < 0)
        a += 360;
    return a;
}

}

// Shell sort by squared distance from the reference point, the gap halving
// from half the count down to 1; ships and shots share it.
template <typename T>
static void sort_nearest_first(T** items, int n)
{
    double px, py;
    reference_point(&px, &py);
    // Ten items are sorted with gaps of 5, 2 and 1. The last pass is a plain insertion sort, which
    // settles the final order; the wider gaps only shorten its moves.
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            T* item = items[i];
            double d = get_distance_sqrd(px, py, item->x, item->y);
            int j = i;
            while (j >= gap) {
                T* prev = items[j - gap];
                if (get_distance_sqrd(px, py, prev->x, prev->y) <= d)
                    break;
                items[j] = prev;
                j -= gap;
            }
            items[j] = item;
        }
    }
}

extern "C" {

void sort_ships(void)
{
    // Refilled from the table on each call, so ships added or unloaded since the last sort are
    // taken into account.
    for (int i = 0; i < MAX_SHIPS; ++i)
        ordered_ships[i] = i < num_ships ? &ships[i] : nullptr;
    sort_nearest_first(ordered_ships, num_ships);
}

void sort_fires(void)
{
    // Built from the active slots: a live shot may sit above num_fires when
    // an earlier slot has been freed.
    int n = 0;
    for (int i = 0; i < MAX_FIRES; ++i)
        if (fires[i].active)
            ordered_fires[n++] = &fires[i];
    for (int i = n; i < MAX_FIRES; ++i)
        ordered_fires[i] = nullptr;
    sort_nearest_first(ordered_fires, n);
}

// Works on one axis and expects a limit of 0 or more. With a limit of 10, momentum may still be 10
// on both axes, a speed of about 14.1.
static void clamp(double* v, double limit)
{
    if (*v > limit)
        *v = limit;
    else if (*v < -limit)
        *v = -limit;
}

// Braking and aligning are the same for the approach point and the gate.
static bool braked(ship_record* ship)
{
    slow_down(ship);
    // Both axes must be exactly 0, so the caller stays in its state for as many frames as
    // slow_down needs to get there.
    return ship->momentum_x == 0 && ship->momentum_y == 0;
}

static bool aligned(ship_record* ship, double x, double y)
{
    if (!ai_turn_towards(ship, x, y))
        return false;
    // Once the turn reports success, the angle is set to the bearing in whole degrees, because the
    // flight that follows thrusts along it.
    ship->angle = static_cast<int>(get_angle_to(ship->x, ship->y, x, y));
    return true;
}

// Flies the jump, handling one state per frame: brake (0), turn to the approach point (1), fly
// there (2), brake (3), turn to the gate (4), fly to it (5), then the final run and the transfer
// (6). Ending a jump means freeing the record, clearing player.jump and unlocking the keys;
// leaving one out would strand the player or leave a dangling pointer.
static void run_jump(void)
{
    jump_record* j = player.jump;
    ship_record* ship = player.ship;
    if (!j || !ship)
        return;
    switch (j->state) {
    case 0: {
        bool stopped = braked(ship);
        // 0 stands for not measured yet. State 2 needs this first distance to compare against.
        if (j->last_distance == 0)
            j->last_distance = get_distance_sqrd(ship->x, ship->y, j->approach_x, j->approach_y);
        if (stopped)
            j->state = 1;
        break;
    }
    case 1:
        if (aligned(ship, j->approach_x, j->approach_y))
            j->state = 2;
        break;
    case 2: {
        ship->thrust = 1.0;
        // move_ship does not clamp the momentum while a jump is on, so the speed is limited here.
        cap_momentum(ship, 5.0);
        double d = get_distance_sqrd(ship->x, ship->y, j->approach_x, j->approach_y);
        // A growing distance means that the ship is moving away from the point. It goes back to
        // braking, and the 0 makes that state measure afresh.
        if (d > j->last_distance) {
            j->last_distance = 0;
            j->state = 0;
            break;
        }
        j->last_distance = d;
        if (near_point(ship, j->approach_x, j->approach_y))
            j->state = 3;
        break;
    }
    case 3:
        if (braked(ship))
            j->state = 4;
        break;
    case 4:
        if (aligned(ship, j->gate_x, j->gate_y))
            j->state = 5;
        break;
    case 5:
        ship->thrust = 1.0;
        cap_momentum(ship, 5.0);
        if (near_point(ship, j->gate_x, j->gate_y)) {
            j->state_start = current_time;
            j->saved_momentum_x = ship->momentum_x;
            j->saved_momentum_y = ship->momentum_y;
            j->state = 6;
        }
        break;
    case 6:
        // Replaces the momentum instead of adding to it; with an average_loop_time of 20 its size
        // is 50. The momentum from before the run waits in the record and returns on arrival.
        ship->momentum_x = get_cos(ship->angle) * 2.5 * average_loop_time;
        ship->momentum_y = get_neg_sin(ship->angle) * 2.5 * average_loop_time;
        if (current_time > j->state_start + 750) {
            // Without a destination the ship stays where the run has taken it, but the jump still
            // ends.
            gate_record* dest = j->gate ? j->gate->destination : nullptr;
            if (dest) {
                ship->x = dest->x;
                ship->y = dest->y;
            }
            ship->momentum_x = j->saved_momentum_x;
            ship->momentum_y = j->saved_momentum_y;
            // A top speed of 10 holds each axis to 20. Without an engine the limit is 0 and the
            // ship arrives at rest.
            double limit = 2.0 * (player.engine ? player.engine->top_speed : 0);
            clamp(&ship->momentum_x, limit);
            clamp(&ship->momentum_y, limit);
            std::free(j);
            player.jump = nullptr;
            unlock_keys();
        }
        break;
    default:
        // An unknown state cannot progress: the jump is abandoned.
        std::free(j);
        player.jump = nullptr;
        unlock_keys();
        break;
    }
}

// Thrust, the momentum caps and the position step shared by the player's
// ship and the others.
static void move_ship(ship_record* s, double rate_cap, double speed_cap, bool clamp_momentum)
{
    // With an average_loop_time of 20 and a thrust of 1 the rate gains 0.002 per frame, so a cap
    // of 0.2 is reached after about 100 frames.
    s->thrust_rate += average_loop_time * s->thrust / 10000.0;
    if (s->thrust_rate > rate_cap)
        s->thrust_rate = rate_cap;
    if (s->thrust > 0) {
        s->momentum_x += get_cos(s->angle) * s->thrust_rate * average_loop_time;
        s->momentum_y += get_neg_sin(s->angle) * s->thrust_rate * average_loop_time;
        if (clamp_momentum) {
            clamp(&s->momentum_x, speed_cap);
            clamp(&s->momentum_y, speed_cap);
        }
        // Thrust is a request for one frame, so whatever steers the ship has to set it again.
        s->thrust = 0;
    }
    s->x += s->momentum_x * time_scale;
    s->y += s->momentum_y * time_scale;
}

// The box-and-radius test of a shot against a ship's current picture.
static bool shot_hits(const fire_record& f, const ship_record& s, int radius)
{
    // The box is centred on the ship: a picture 40 wide at x 100 spans 80 to 120, edges excluded.
    // Only shots inside it go on to the square root. The caller must have checked that the ship
    // has an image.
    int left = truncate_coord(s.x - s.image->w / 2);
    int top = truncate_coord(s.y - s.image->h / 2);
    int right = left + s.image->w, bottom = top + s.image->h;
    if (!(f.x > left && f.x < right && f.y > top && f.y < bottom))
        return false;
    return get_exact_distance(f.x, f.y, s.x, s.y) < radius;
}

static void hull_debris(const fire_record& f, const ship_record& s)
{
    // The lost share of the hull in 35 pieces: 40 points left of 100 give 35 - 14 = 21, and an
    // empty hull gives 35. A type without hull points also gives 35, which avoids dividing by
    // zero.
    int life = s.type->hull_life;
    // In 64 bits: the hull points come from the types file and may be large.
    int count = life > 0 ? static_cast<int>(35 - s.hull * 35LL / life) : 35;
    chunk_blast(f.x, f.y, count, 2000, f.angle, -1);
}

// The shield takes a hit while it lasts, then the hull, which throws debris
// (and, for computer ships, disables them below a third of their hull).
static void take_hit(const fire_record& f, ship_record* s, bool can_disable)
{
    int strength = f.weapon ? f.weapon->strength : 0;
    // Damage does not carry over: a shield of 5 struck with 20 drops to 0, and the hull is touched
    // only by the next hit.
    if (s->shield > 0) {
        s->shield -= strength;
        if (s->shield < 0)
            s->shield = 0;
        new_flare(s);
        return;
    }
    s->hull -= strength;
    // The division is in whole numbers: with a hull_life of 100 the limit is 33, so 32 points
    // disable the ship and 33 do not.
    if (can_disable && s->hull < s->type->hull_life / 3)
        s->disabled = 1;
    // Raised to 0 before the debris is counted, since a negative hull would give more than 35
    // pieces.
    if (s->hull < 0)
        s->hull = 0;
    hull_debris(f, *s);
}

static void hits_on_player(void)
{
    ship_record* s = player.ship;
    if (view_mode || !s || !s->image || !s->type)
        return;
    for (int i = 0; i < MAX_FIRES; ++i) {
        fire_record& f = fires[i];
        // Once player_dead is set, the remaining shots are passed over, so a second hit cannot
        // start another explosion or put off the end of the game.
        if (!f.active || f.owner == s || player_dead)
            continue;
        if (!shot_hits(f, *s, s->type->radius))
            continue;
        take_hit(f, s, false);
        if (s->hull < 1) {
            new_explosion(s->x, s->y, 2 * s->type->mass, 5000);
            create_blast(s->type->image, s->x, s->y);
            player_dead = current_time + 1000;
            load_music("audio/music/game-over.ogg");
            start_music();
            ensure_not_targeted(s);
        }
        destroy_fire(&f, 0);
    }
}

static void hits_on_ships(void)
{
    for (int k = 0; k < num_ships; ++k) {
        ship_record* s = &ships[k];
        if (!s->image || !s->type)
            continue;
        for (int i = 0; i < MAX_FIRES; ++i) {
            fire_record& f = fires[i];
            if (!f.active || f.owner == s)
                continue;
            if (!shot_hits(f, *s, s->type->radius))
                continue;
            take_hit(f, s, true);
            add_offender(s, f.owner);
            if (s->hull < 1)
                destroy_and_respawn(s, 1);
            destroy_fire(&f, 0);
            // The ship may have lost its picture in destroy_and_respawn, and shot_hits reads the
            // picture's size, so no further shots are tested against it.
            if (!s->image)
                break;
        }
    }
}

static void update_shots(void)
{
    for (int i = 0; i < MAX_FIRES; ++i) {
        fire_record& f = fires[i];
        if (!f.active)
            continue;
        if (current_time >= f.expire_time) {
            destroy_fire(&f, 1);
            continue;
        }
        weapon_record* w = f.weapon;
        if (w && w->homing) {
            // The shot steers only while its owner has a target too. Otherwise it keeps
            // accelerating along its last angle.
            if (f.target && f.owner && f.owner->target) {
                int heading = static_cast<int>(get_angle_to(f.x, f.y, f.target->x, f.target->y));
                int deviation = static_cast<int>(rander(0, 90));
                // Scatters the course to either side: a bearing of 120 with a deviation of 30
                // becomes 150 or 90.
                if (static_cast<int>(rander(0, 1)) == 0)
                    heading += deviation;
                else
                    heading -= deviation;
                f.angle = heading;
                // The shot owns its rotated picture, so the old one is freed before it is
                // replaced. An unchanged heading keeps the picture and saves the rotation.
                if (heading != f.image_angle && w->image) {
                    if (f.image)
                        SDL_FreeSurface(f.image);
                    f.image = rotate(w->image, static_cast<float>(heading));
                    f.image_angle = heading;
                }
            }
            f.momentum_x += get_cos(f.angle) * w->velocity * average_loop_time;
            f.momentum_y += get_neg_sin(f.angle) * w->velocity * average_loop_time;
            clamp(&f.momentum_x, 50 * w->velocity);
            clamp(&f.momentum_y, 50 * w->velocity);
        }
        f.x += f.momentum_x * time_scale;
        f.y += f.momentum_y * time_scale;
        f.screen_x = get_screen_coords(f.x, f.y, 1);
        f.screen_y = get_screen_coords(f.x, f.y, 0);
    }
}

static void update_particles(void)
{
    // Makes the elapsed time 0 on the first call, so that particles do not age by the whole time
    // the clock has already run.
    if (last_time == 0)
        last_time = current_time;
    int elapsed = static_cast<int>(current_time - last_time);
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        particle_record& p = particles[i];
        if (p.life <= 0)
            continue;
        p.life -= elapsed;
        // Held at 0 because the cast to unsigned below would turn a negative life into a huge
        // number.
        if (p.life < 0)
            p.life = 0;
        p.x += get_cos(p.angle) * p.speed * 5 * time_scale;
        p.y += get_neg_sin(p.angle) * p.speed * 5 * time_scale;
        p.screen_x = get_screen_coords(p.x, p.y, 1);
        p.screen_y = get_screen_coords(p.x, p.y, 0);
        // Fades from white to black as life runs out: 500 left of 2000 gives 127500 / 2000, which
        // is 63.
        unsigned g = p.total_life > 0 ? static_cast<unsigned>(p.life) * 255u / static_cast<unsigned>(p.total_life) : 0;
        p.colour = backbuffer ? map_rgb(g, g, g) : 0;
    }
    last_time = current_time;
}

void update_universe(void)
{
    current_time = get_ticks();
    if (!view_mode && player_dead && current_time > player_dead)
        game_over();

    ship_record* me = view_mode ? nullptr : player.ship;
    // 30250000 is 5500 squared, so a target farther away than 5500 is dropped without taking a
    // root.
    if (me && player.target &&
        get_distance_sqrd(me->x, me->y, player.target->x, player.target->y) > 30250000.0)
        player.target = nullptr;

    if (me && player.jump)
        run_jump();

    update_ai();

    if (view_mode) {
        // With no ship to follow (or one that does not exist) the camera
        // stays where it is.
        if (ship_to_follow > 0 && ship_to_follow < num_ships) {
            camera_x = ships[ship_to_follow].x - screen_width / 2;
            camera_y = ships[ship_to_follow].y - screen_height / 2;
        }
    } else if (me) {
        camera_x = me->x - screen_width / 2;
        camera_y = me->y - screen_height / 2;
    }

    // Sorting and picking a target are spread out to about four times a second, so the orderings
    // can lag slightly behind the positions. The old target is released before a new one is
    // chosen.
    if (current_time > last_sort_time + 250) {
        sort_ships();
        sort_fires();
        if (me) {
            loose_target(me->target);
            me->target = acquire_target(1, nullptr);
        }
        last_sort_time = current_time;
    }

    update_flares();
    update_particles();
    update_chunks();

    // Done after the camera is placed and before the ships move below, so that ships and camera
    // belong to the same moment.
    for (int i = 0; i < num_ships; ++i) {
        ships[i].screen_x = get_screen_coords(ships[i].x, ships[i].y, 1);
        ships[i].screen_y = get_screen_coords(ships[i].x, ships[i].y, 0);
    }
    for (int i = 0; i < num_planets; ++i) {
        planets[i].screen_x = get_screen_coords(planets[i].x, planets[i].y, 1);
        planets[i].screen_y = get_screen_coords(planets[i].x, planets[i].y, 0);
    }
    for (int i = 0; i < num_gates; ++i) {
        gates[i].screen_x = get_screen_coords(gates[i].x, gates[i].y, 1);
        gates[i].screen_y = get_screen_coords(gates[i].x, gates[i].y, 0);
    }

    if (me && me->type && me->type->engine) {
        // Boost raises a cap of 0.2 to 0.7 and a top speed of 10 to 15. The clamp is off during a
        // jump because it would cut down the run that run_jump sets.
        double cap = me->boost ? me->thrust_rate_cap * 3.5 : me->thrust_rate_cap;
        double top = me->type->engine->top_speed;
        move_ship(me, cap, me->boost ? top * 1.5 : top, player.jump == nullptr);
    }
    for (int i = 0; i < num_ships; ++i)
        if (ships[i].type && ships[i].type->engine)
            move_ship(&ships[i], ships[i].thrust_rate_cap, ships[i].type->engine->top_speed, true);

    update_starfield(camera_x, camera_y);
    // Shots move after the ships, and hits are tested after both, so the tests see the positions
    // this frame ends with.
    update_shots();
    hits_on_player();
    hits_on_ships();
    plugins_update();
}

}
