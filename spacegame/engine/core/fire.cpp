// Shots: firing, the shot table and removal.
#include "nyxal.h"

#include <cmath>
#include <cstring>

extern "C" {

// The shot table. A slot is free when its active flag is 0, and each shot owns its image.
fire_record fires[MAX_FIRES];
// Must equal the number of active slots, as free_slot relies on it.
int num_fires = 0;

// Meant for a table without shots: images are forgotten, not freed, and num_fires is left as it
// is.
void init_fire(void)
{
    for (int i = 0; i < MAX_FIRES; ++i) {
        fires[i].active = 0;
        fires[i].image = nullptr;
    }
}

void uninit_fire(void)
{
    for (int i = 0; i < MAX_FIRES; ++i) {
        fires[i].active = 0;
        if (fires[i].image)
            SDL_FreeSurface(fires[i].image);
        // Cleared so that a second call does not free the same surface again.
        fires[i].image = nullptr;
        fires[i].weapon = nullptr;
        fires[i].owner = nullptr;
        fires[i].target = nullptr;
    }
    num_fires = 0;
}

int opposite_angle(int a)
{
    // Keeps the result within 0 to 360 for input in that range: 90 gives 270, 270 gives 90.
    return a + 180 > 360 ? a - 180 : a + 180;
}

// Enters the ship as a shooter with every planet of another alliance within about 1732 units,
// whichever way the shot flies.
void update_planet_nearby_shots(ship_record* ship)
{
    if (!ship)
        return;
    int sx = truncate_coord(ship->x), sy = truncate_coord(ship->y);
    for (int i = 0; i < num_planets; ++i) {
        planet_record& p = planets[i];
        if (!std::strcmp(p.alliance, ship->alliance))
            continue;
        if (get_distance_sqrd(sx, sy, p.x, p.y) >= 3000000.0)
            continue;
        for (int k = 0; k < 20; ++k) {
            // Takes the first empty place of 20; when all are taken the ship is not entered.
            if (!p.shooters[k]) {
                p.shooters[k] = ship;
                break;
            }
        }
    }
}

// The slot counts as free until its active flag is set, so the caller must fill and activate it
// before asking for another.
static fire_record* free_slot(void)
{
    if (num_fires >= MAX_FIRES)
        return nullptr;
    for (int i = 0; i < MAX_FIRES; ++i)
        if (!fires[i].active)
            return &fires[i];
    return nullptr;
}

// The tick at which a shot fired now expires. A weapon of a negative time
// fired before that many milliseconds have passed since the start would
// wrap round the unsigned tick count into a shot that never expires: it
// expires at once, as it does at any later time.
static Uint32 expiry_time(Uint32 now, int expire)
{
    // Negated as long long because the lowest int has no positive counterpart in int.
    if (expire < 0 && static_cast<Uint32>(-static_cast<long long>(expire)) > now)
        return 0;
    return now + static_cast<Uint32>(expire);
}

// A missile keeps at least its own launch speed along each axis, and gains
// the shooter's momentum when that carries it further.
static double inherit(double launch, double shooter)
{
    // Launch 10 with shooter 5 gives 15, with shooter -4 it stays 10; launch -10 with shooter 3
    // stays -10.
    double sum = launch + shooter;
    if (launch < 0 && sum > launch)
        return launch;
    if (launch > 0 && sum < launch)
        return launch;
    return sum;
}

// Fires the primary or secondary weapon if ammunition and cool-down allow. With firing_player
// given, ship is ignored and the weapons are the player's. A target is required even for fixed
// weapons, though only a turret aims at it.
void fire(ship_record* ship, int primary, ship_record* target, player_record* firing_player)
{
    if (!target || (!ship && !firing_player))
        return;
    ship_record* shooter = firing_player ? firing_player->ship : ship;
    if (!shooter || !shooter->type)
        return;
    weapon_record* weapon;
    if (firing_player)
        weapon = primary ? firing_player->weapon1 : firing_player->weapon2;
    else
        weapon = primary ? shooter->type->weapon1 : shooter->type->weapon2;
    int* ammo = primary ? &shooter->ammo1 : &shooter->ammo2;
    Uint32* last_fire = primary ? &shooter->last_fire1 : &shooter->last_fire2;
    int mount_x = primary ? shooter->type->w1_mount_x : shooter->type->w2_mount_x;
    int mount_y = primary ? shooter->type->w1_mount_y : shooter->type->w2_mount_y;

    Uint32 now = get_ticks();
    // An ammunition count of -1 means unlimited.
    if (!weapon || !(*ammo >= 1 || *ammo == -1))
        return;
    // A weapon without a rate has no cool-down.
    Uint32 cooldown = weapon->sps > 0 ? 1000u / static_cast<Uint32>(weapon->sps) : 0;
    // A rate of 4 shots a second gives a wait of 250 ms.
    if (now < *last_fire + cooldown)
        return;
    *last_fire = now;
    // One round pays for the whole swarm.
    if (*ammo != -1)
        *ammo -= 1;

    update_planet_nearby_shots(shooter);

    // The mount point is turned with the ship, so shots leave from the same place on the hull at
    // any angle.
    double start_x = shooter->x + rotate_point(mount_x, mount_y, shooter->angle, 1);
    double start_y = shooter->y + rotate_point(mount_x, mount_y, shooter->angle, 0);

    if (!weapon->turret) {
        // Shots beyond the table's size could never be placed.
        int swarm = weapon->swarm < MAX_FIRES ? weapon->swarm : MAX_FIRES;
        for (int n = 0; n < swarm; ++n) {
            fire_record* f = free_slot();
            if (!f)
                continue;
            f->owner = shooter;
            f->weapon = weapon;
            f->sound_on = 0;
            f->x = start_x;
            f->y = start_y;
            f->angle = f->image_angle = shooter->angle;
            f->expire_time = expiry_time(now, weapon->expire);
            // Scaled by the average loop time once, at launch. The y part uses the negated sine
            // because y grows downwards.
            f->momentum_x = get_cos(f->angle) * weapon->velocity * average_loop_time;
            f->momentum_y = get_neg_sin(f->angle) * weapon->velocity * average_loop_time;
            f->target = nullptr;
            if (weapon->missle) {
                f->momentum_x = inherit(f->momentum_x, shooter->momentum_x);
                f->momentum_y = inherit(f->momentum_y, shooter->momentum_y);
                // A homing missile follows the shooter's own target, not the target argument.
                if (weapon->homing && shooter->target)
                    f->target = shooter->target->ship;
                f->angle = normalize_angle(f->angle);
            }
            f->image = weapon->image ? rotate(weapon->image, static_cast<float>(f->angle)) : nullptr;
            f->screen_x = get_screen_coords(f->x, f->y, 1);
            f->screen_y = get_screen_coords(f->x, f->y, 0);
            f->active = 1;
            num_fires += 1;
        }
        return;
    }

    // A turret fires a single shot straight at the target's present position, without inheriting
    // momentum or homing.
    fire_record* f = free_slot();
    if (!f)
        return;
    double heading = std::atan2(shooter->y - target->y, target->x - shooter->x) * 180.0 / 3.14;
    if (heading < 0)
        heading += 360;
    f->owner = shooter;
    f->weapon = weapon;
    f->sound_on = 0;
    f->x = start_x;
    f->y = start_y;
    // The cast drops the fraction: 37.9 becomes 37.
    f->angle = f->image_angle = static_cast<int>(heading);
    f->expire_time = expiry_time(now, weapon->expire);
    f->momentum_x = get_cos(f->angle) * weapon->velocity * average_loop_time;
    f->momentum_y = get_neg_sin(f->angle) * weapon->velocity * average_loop_time;
    f->target = nullptr;
    f->image = weapon->image ? rotate(weapon->image, static_cast<float>(f->angle)) : nullptr;
    f->screen_x = get_screen_coords(f->x, f->y, 1);
    f->screen_y = get_screen_coords(f->x, f->y, 0);
    f->active = 1;
    num_fires += 1;
}

void destroy_fire(fire_record* shot, int reverse)
{
    // The active check keeps a shot from being removed twice, which would free its image again and
    // spoil num_fires.
    if (!shot || !shot->active)
        return;
    if (shot->weapon && shot->weapon->missle) {
        // The blast is centred on the image, so this must come before the image is freed and the
        // weapon cleared.
        double cx = shot->x, cy = shot->y;
        if (shot->image) {
            cx += shot->image->w / 2;
            cy += shot->image->h / 2;
        }
        // With reverse set, the chunks are given the direction opposite to the shot's flight.
        chunk_blast(cx, cy, 45, 750, reverse ? opposite_angle(shot->angle) : shot->angle, -1);
    }
    if (shot->image)
        SDL_FreeSurface(shot->image);
    shot->image = nullptr;
    shot->weapon = nullptr;
    shot->active = 0;
    num_fires -= 1;
}

}
