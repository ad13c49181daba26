// The player's record and ship, turning, targeting, destruction and
// respawning of ships.
#include "nyxal.h"
#include "hud.h"

#include <cstdlib>
#include <cstring>

extern "C" {

int which_selected = 0;
Uint32 last_cycle = 0;

void init_player(void)
{
    if (view_mode)
        return;
    if (num_types < 1)
        fatal_exit("No ship types loaded: the player has no ship.");
    ship_type_record* type = &types[0];
    ship_record* s = static_cast<ship_record*>(std::calloc(1, sizeof(ship_record)));
    if (!s)
        fatal_exit("Out of memory for the player's ship.");
    s->type = type;
    std::strcpy(s->alliance, "None");
    std::strcpy(s->class_name, "None");
    s->screen_x = 400;
    s->screen_y = 300;
    s->shield = type->shield ? type->shield->strength : 0;
    s->hull = type->hull_life;
    s->thrust_rate_cap = type->engine ? type->engine->top_speed / 2000.0 : 0;
    s->ammo1 = type->w1_quantity;
    s->ammo2 = type->w2_quantity;
    s->waypoint = -1;
    player.ship = s;
    player.engine = type->engine;
    player.shield = type->shield;
    player.weapon1 = type->weapon1;
    player.weapon2 = type->weapon2;
    player.jump = nullptr;
    player.target = nullptr;
    player.selected_planet = -1;
    player.credits = 10000;
    // The target cycle is not restarted: it lives for the whole run, so the
    // first step of a new game picks the ship after the one the last game
    // stepped to.
}

void uninit_player(void)
{
    if (view_mode)
        return;
    if (player.ship) {
        if (player.ship->image)
            SDL_FreeSurface(player.ship->image);
        loose_target(player.ship->target);
        std::free(player.ship);
    }
    std::free(player.jump);
    player.ship = nullptr;
    player.jump = nullptr;
    player.engine = nullptr;
    player.shield = nullptr;
    player.weapon1 = player.weapon2 = nullptr;
    player.selected_planet = 0;
    player.credits = 0;
    player.target = nullptr;
}

void turn_ship(ship_record* ship, int clockwise)
{
    if (!ship || !ship->type)
        return;
    ship->old_angle = ship->angle;
    int str = ship->type->str;
    // A type that turns in no time has no turning rate at all.
    if (str <= 0)
        return;
    // Whole degrees, fractions dropped; the divisor is 64-bit so that a
    // huge turning time from a data file cannot wrap it to zero.
    unsigned step = static_cast<unsigned>(average_loop_time * 360u / (static_cast<unsigned long long>(str) * 1000u));
    int angle = ship->angle;
    if (clockwise)
        angle -= static_cast<int>(step);
    else
        angle += static_cast<int>(step);
    if (angle < 0)
        angle += 360;
    if (angle > 359)
        angle -= 360;
    if (angle > 360)
        angle = 0;
    if (angle < 0)
        angle = 360;
    ship->angle = angle;
}

void ensure_not_targeted(ship_record* ship)
{
    for (int i = 0; i < num_ships; ++i) {
        ship_record& s = ships[i];
        if (s.target && s.target->ship == ship) {
            loose_target(s.target);
            s.target = nullptr;
        }
        for (int k = 0; k < 3; ++k)
            if (s.offenders[k] == ship)
                s.offenders[k] = nullptr;
    }
}

void destroy_and_respawn(ship_record* ship, int near)
{
    if (!ship || !ship->type)
        return;
    ship_type_record* type = ship->type;
    new_explosion(ship->x, ship->y, 2 * type->mass, 5000);
    create_blast(type->image, ship->x, ship->y);
    if (player.target == ship) {
        // Boarding destroys the target after the frame is drawn: no erase
        // pass follows while it is still the target, so its box and the
        // outfits' bars in it go now.
        erase_ship(ship);
        erase_target_info();
        plugins_erase();
        player.target = nullptr;
    }
    ensure_not_targeted(ship);
    ship->angle = 0;
    loose_target(ship->target);
    ship->target = nullptr;
    for (int k = 0; k < 3; ++k)
        ship->offenders[k] = nullptr;
    ship->hull = type->hull_life;
    ship->shield = type->shield ? type->shield->strength : 0;
    ship->disabled = 0;
    if (ship->image)
        SDL_FreeSurface(ship->image);
    ship->image = nullptr;

    double base_x = 0, base_y = 0, dx, dy;
    if (near) {
        if (player.ship) {
            base_x = player.ship->x;
            base_y = player.ship->y;
        }
        dx = rander(800, 1600);
        dy = rander(600, 1200);
    } else {
        dx = rander(1800, 8600);
        dy = rander(1600, 8200);
    }
    int x_coin = static_cast<int>(rander(0, 1));
    int y_coin = static_cast<int>(rander(0, 1));
    ship->x = x_coin ? base_x - dx : base_x + dx;
    ship->y = y_coin ? base_y - dy : base_y + dy;
}

void set_target_nearest(void)
{
    player.target = ordered_ships[0];
}

void cycle_targets(void)
{
    if (current_time < last_cycle + 85)
        return;
    last_cycle = current_time;
    which_selected += 1;
    if (which_selected > 20 || which_selected > num_ships)
        which_selected = 0;
    player.target = which_selected ? ordered_ships[which_selected - 1] : nullptr;
}

int is_on_screen(ship_record* ship)
{
    if (!ship || !ship->image)
        return 0;
    return ship->screen_x >= -299 && ship->screen_x < screen_width + 300 && ship->screen_y >= -299 &&
           ship->screen_y < screen_height + 300;
}

}
