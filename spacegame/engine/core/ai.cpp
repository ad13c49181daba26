// Computer pilots: the Defender, Trader and Explorer roles and the
// steering operations they share with the player's automatic jump.
#include "nyxal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

// With nearest set, ship is ignored and the first entry of ordered_ships is taken. The record
// comes from malloc and is to be released with loose_target; null means no ship was given or
// memory ran out.
target_record* acquire_target(int nearest, ship_record* ship)
{
    ship_record* chosen = nearest ? ordered_ships[0] : ship;
    if (!nearest && !ship) {
        std::printf("acquire_target(): requested ship is NULL\n");
        return nullptr;
    }
    target_record* t = static_cast<target_record*>(std::malloc(sizeof(target_record)));
    if (!t) {
        std::printf("malloc() failed to get enough memory for a target\n");
        return nullptr;
    }
    t->ship = chosen;
    return t;
}

void loose_target(target_record* record)
{
    std::free(record);
}

void add_offender(ship_record* ship, ship_record* shooter)
{
    if (!ship)
        return;
    // Shifted from the back so that no entry is overwritten before it is copied. Slot 0 is the
    // latest shooter and the oldest drops out. A repeated shooter is entered again, so three hits
    // from one ship fill the list.
    ship->offenders[2] = ship->offenders[1];
    ship->offenders[1] = ship->offenders[0];
    ship->offenders[0] = shooter;
}

// Brakes each axis by 1 per call and returns nonzero while the ship still moves.
int slow_down(ship_record* ship)
{
    double* m[2] = {&ship->momentum_x, &ship->momentum_y};
    for (double* v : m) {
        if (*v > 0)
            *v -= 1;
        else if (*v < 0)
            *v += 1;
        // Snapping small values to 0 keeps the braking from swinging about zero: 3.5 becomes 2.5,
        // then 1.5, which is set to 0.
        if (*v > -2 && *v < 2)
            *v = 0;
    }
    return ship->momentum_x != 0 || ship->momentum_y != 0;
}

// Limits each axis on its own, so a diagonal course can be faster than cap in total.
void cap_momentum(ship_record* ship, double cap)
{
    if (ship->momentum_x > cap) ship->momentum_x = cap;
    if (ship->momentum_x < -cap) ship->momentum_x = -cap;
    if (ship->momentum_y > cap) ship->momentum_y = cap;
    if (ship->momentum_y < -cap) ship->momentum_y = -cap;
}

// Returns 1 when the heading is within 25 degrees of the point, otherwise turns the ship one step
// and returns 0.
int ai_turn_towards(ship_record* ship, double x, double y)
{
    // The y difference is reversed because screen y grows downwards while angles grow
    // anticlockwise.
    double b = std::atan2(ship->y - y, x - ship->x) * 180.0 / 3.1415926;
    if (b < 0)
        b += 360;
    int a = ship->angle;
    if (a - 25 < b && b < a + 25)
        return 1;
    int r = static_cast<int>(b);
    // Makes a - r the distance from the current angle down to the wanted one, so the shorter way
    // can be chosen: angle 10 and bearing 300 give 370 - 300 = 70, hence 1; angle 300 and bearing
    // 10 give 290, hence 0.
    if (a < r)
        a += 360;
    turn_ship(ship, a - r <= 180 ? 1 : 0);
    return 0;
}

int near_point(ship_record* ship, double x, double y)
{
    // Squared distances save the root: 22500 is 150 units.
    return get_distance_sqrd(ship->x, ship->y, x, y) < 22500.0;
}

void goto_dest_point(ship_record* ship, double factor)
{
    if (ship->waypoint < 0 || ship->waypoint > 3)
        return;
    waypoint_record& w = ship->waypoints[ship->waypoint];
    // Thrust is added only when roughly facing the waypoint; until then the ship brakes, which
    // keeps it from flying wide while it turns.
    if (ai_turn_towards(ship, w.x, w.y)) {
        ship->thrust += 1;
        if (ship->type && ship->type->engine)
            cap_momentum(ship, ship->type->engine->top_speed * factor);
    } else {
        slow_down(ship);
    }
}

planet_record* get_friendly_planet(const char* alliance)
{
    // Also keeps the remainder below from dividing by zero.
    if (num_planets <= 0)
        return nullptr;
    // A random start with wrap-around varies the choice: with 5 planets and start 3 the order is
    // 3, 4, 0, 1, 2.
    int start = nx_rand() % num_planets;
    for (int i = start; i < num_planets; ++i)
        if (!std::strcmp(planets[i].alliance, alliance))
            return &planets[i];
    for (int i = 0; i < start; ++i)
        if (!std::strcmp(planets[i].alliance, alliance))
            return &planets[i];
    // No planet of the alliance exists, so the first one serves whatever its alliance.
    return &planets[0];
}

planet_record* get_random_planet(void)
{
    if (num_planets <= 0)
        return nullptr;
    return &planets[nx_rand() % num_planets];
}

// A ship under attack picks the latest offender of another alliance.
static void choose_target(ship_record* ship)
{
    // A target already held is kept, even if a newer offender has appeared.
    if (ship->target)
        return;
    for (int k = 0; k < 3; ++k) {
        ship_record* o = ship->offenders[k];
        if (o && std::strcmp(o->alliance, ship->alliance)) {
            ship->target = acquire_target(0, o);
            return;
        }
    }
}

static void attack(ship_record* ship)
{
    choose_target(ship);
    if (!ship->target || !ship->target->ship)
        return;
    ship_record* t = ship->target->ship;
    // Fires only when facing the target; the weapon's own cool-down limits the rate.
    if (ai_turn_towards(ship, t->x, t->y))
        fire(ship, 1, t, nullptr);
    // Closes in only from beyond 1000 units.
    if (get_distance_sqrd(ship->x, ship->y, t->x, t->y) > 1000000.0)
        ship->thrust += 1;
}

void update_defender(ship_record* ship)
{
    if (!ship)
        return;
    // Being attacked takes precedence over the patrol.
    if (ship->offenders[0]) {
        attack(ship);
        return;
    }
    // A defender read from the ship file has no patrol route; it holds its
    // position instead of flying to the origin.
    if (ship->waypoint < 0 || ship->waypoint > 3) {
        slow_down(ship);
        return;
    }
    goto_dest_point(ship, 0.5);
    waypoint_record& w = ship->waypoints[ship->waypoint];
    // The route is a loop of four waypoints, 0 to 3 and back to 0.
    if (near_point(ship, w.x, w.y))
        ship->waypoint = static_cast<Sint16>(ship->waypoint == 3 ? 0 : ship->waypoint + 1);
}

void update_trader(ship_record* ship)
{
    if (!ship)
        return;
    if (ship->offenders[0]) {
        // A trader shoots back without turning or adding thrust, and its journey waits.
        choose_target(ship);
        if (ship->target && ship->target->ship)
            fire(ship, 1, ship->target->ship, nullptr);
        return;
    }
    if (!ship->dest_planet)
        ship->dest_planet = get_friendly_planet(ship->alliance);
    planet_record* p = ship->dest_planet;
    if (!p)
        return;
    ai_turn_towards(ship, p->x, p->y);
    ship->thrust += 1;
    // Within 100 units counts as arrival; clearing the destination makes the next update pick
    // another planet.
    if (get_distance_sqrd(ship->x, ship->y, p->x, p->y) < 10000.0)
        ship->dest_planet = nullptr;
}

void update_explorer(ship_record* ship)
{
    if (!ship)
        return;
    if (ship->offenders[0]) {
        attack(ship);
        return;
    }
    if (!ship->dest_planet)
        ship->dest_planet = get_random_planet();
    planet_record* p = ship->dest_planet;
    if (!p)
        return;
    double d = get_distance_sqrd(ship->x, ship->y, p->x, p->y);
    ai_turn_towards(ship, p->x, p->y);
    ship->thrust += 1;
    if (d < 10000.0)
        ship->dest_planet = nullptr;
    // Within 1000 units the explorer slows to a crawl, passing the planet at 0.45 per axis at
    // most.
    if (d < 1000000.0)
        cap_momentum(ship, 0.45);
}

void update_ai(void)
{
    for (int i = 0; i < num_ships; ++i) {
        ship_record* s = &ships[i];
        if (s->disabled)
            continue;
        // Ships of any other class name are left alone here.
        if (!std::strcmp(s->class_name, "Defender"))
            update_defender(s);
        else if (!std::strcmp(s->class_name, "Trader"))
            update_trader(s);
        else if (!std::strcmp(s->class_name, "Explorer"))
            update_explorer(s);
    }
}

}
