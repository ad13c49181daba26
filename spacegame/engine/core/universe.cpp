// The universe tables: engines, shields, weapons, ship types, ships and
// planets, read from their data files.
#include "nyxal.h"
#include "audio.h"
#include "nsf.h"

#include <AL/alc.h>
#include <SDL_image.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Expire times are given in seconds and kept as int milliseconds.
constexpr int kExpireMin = INT_MIN / 1000, kExpireMax = INT_MAX / 1000;

} // namespace

extern "C" {

// Each table is a fixed array whose first num_ entries are in use, and a record that finds its
// table full is dropped. Ship types hold pointers into engines, shields and weapons, and ships
// hold pointers into types, so entries must stay in their slots while something refers to them.
// The files have to be read in that order, and types must also come before planets, because
// add_planet launches ships.
engine_record engines[MAX_ENGINES];
int num_engines = 0;
shield_record shields[MAX_SHIELDS];
int num_shields = 0;
weapon_record weapons[MAX_WEAPONS];
int num_weapons = 0;
ship_type_record types[MAX_TYPES];
int num_types = 0;
ship_record ships[MAX_SHIPS];
int num_ships = 0;
planet_record planets[MAX_PLANETS];
int num_planets = 0;
player_record player;

// Pixels of the given colour become transparent. The key is set before the conversion because
// SDL_DisplayFormat carries it over into the new surface. The caller owns the result; null means
// that either the loading or the conversion failed.
SDL_Surface* load_keyed_image(const char* file, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* loaded = IMG_Load(apply_game_path(file));
    if (!loaded)
        return nullptr;
    SDL_SetColorKey(loaded, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(loaded->format, r, g, b));
    // Without a video mode there is no display format to convert to; the
    // surface is then kept as loaded.
    if (!SDL_GetVideoSurface())
        return loaded;
    SDL_Surface* converted = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    return converted;
}

// With a context the caller gets the generated buffer even if the file could not be read, so a
// missing sound costs a debug message and not the record that uses it.
ALuint load_sound_buffer(const char* file)
{
    // Buffers need a current OpenAL context; without one the game is silent.
    if (!alcGetCurrentContext())
        return 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (!load_wave_file(file, buffer))
        debug_message("Could not load wave file.");
    return buffer;
}

// A full table drops the engine without a message. Any non-zero jump value is stored as 1.
void add_engine(const char* name, int acceleration, int top_speed, const char* sound_file, int jump)
{
    if (num_engines >= MAX_ENGINES)
        return;
    engine_record& e = engines[num_engines];
    nsf_copy(e.name, sizeof e.name, name);
    e.acceleration = acceleration;
    e.top_speed = top_speed;
    e.jump = jump ? 1 : 0;
    e.sound = load_sound_buffer(sound_file);
    ++num_engines;
}

void add_shield(const char* name, int strength)
{
    if (num_shields >= MAX_SHIELDS)
        return;
    nsf_copy(shields[num_shields].name, NAME_SIZE, name);
    shields[num_shields].strength = strength;
    ++num_shields;
}

void add_weapon(const char* name, const char* image_file, int turret, int sps, int expire, int velocity,
                const char* sound_file, int strength, int missle, int homing, int swarm)
{
    if (num_weapons >= MAX_WEAPONS)
        return;
    // Shots of a negative time expire as soon as they are fired; only a
    // time whose milliseconds overflow is no time at all (the reader
    // refuses such a value and keeps the one before).
    if (expire < kExpireMin || expire > kExpireMax) {
        std::printf("Weapon %s: expire time %d is out of range; weapon skipped.\n", name, expire);
        return;
    }
    // Loaded after the range check, so a skipped weapon leaves no surface behind. A missing
    // picture ends the program, while a missing sound does not.
    SDL_Surface* image = load_keyed_image(image_file, 0, 0, 0);
    if (!image) {
        std::fprintf(stderr, "Error: Could not load %s.\n", image_file);
        std::fflush(stdout);
        std::exit(255);
    }
    weapon_record& w = weapons[num_weapons];
    nsf_copy(w.name, sizeof w.name, name);
    w.image = image;
    w.turret = turret ? 1 : 0;
    w.missle = missle ? 1 : 0;
    w.sps = sps;
    // This cannot overflow after the check above: with a 32-bit int the largest time let through
    // is 2147483, which gives 2147483000.
    w.expire = expire * 1000;
    // The parameter is in tenths, so 25 is stored as 2.5. For homing shots update_shots uses the
    // stored value as acceleration and holds each axis to 50 times it.
    w.velocity = velocity / 10.0;
    w.sound = load_sound_buffer(sound_file);
    w.strength = strength;
    w.homing = homing ? 1 : 0;
    w.swarm = swarm;
    ++num_weapons;
}

}

// The last record of a table with the name: later records of a file
// override earlier ones of the same name.
template <typename T>
static T* last_named(T* table, int count, const char* name)
{
    // Stays null when no record matches or the table is empty, so callers must test the result.
    T* found = nullptr;
    for (int i = 0; i < count; ++i)
        if (!std::strcmp(table[i].name, name))
            found = &table[i];
    return found;
}

extern "C" {

// Turns the names in v into pointers, so the engine, shield and weapons of a type must already be
// in their tables. A record of the same name added later does not reach the types that were
// resolved before it.
void add_type(const type_values* v)
{
    if (num_types >= MAX_TYPES)
        return;
    engine_record* engine = last_named(engines, num_engines, v->engine);
    shield_record* shield = last_named(shields, num_shields, v->shield);
    // Ships read their engine and shield on every frame: a type without
    // them cannot fly, so it is refused here instead.
    if (!engine || !shield) {
        std::printf("Ship type %s names unknown %s \"%s\"; type skipped.\n", v->name, engine ? "shield" : "engine",
                    engine ? v->shield : v->engine);
        return;
    }
    SDL_Surface* image = load_keyed_image(v->image, 0, 0, 0);
    if (!image) {
        std::fprintf(stderr, "Error: Could not load %s.\n", v->image);
        std::fflush(stdout);
        std::exit(255);
    }
    ship_type_record& t = types[num_types];
    // Copies the plain numbers in one go. It has to come first, since it would overwrite the name,
    // image and pointers set below.
    t = v->numbers;
    nsf_copy(t.name, sizeof t.name, v->name);
    t.image = image;
    // v belongs to the caller, and load_types uses a single one for the whole file, so the record
    // needs its own copies of the texts. unload_types frees them.
    t.wireframe = strdup(v->wireframe);
    t.comm_front = strdup(v->comm_front);
    t.engine = engine;
    t.shield = shield;
    // "None" gives a null weapon, and so does a name that is not in the table. Unlike a missing
    // engine or shield, this does not refuse the type.
    t.weapon1 = std::strcmp(v->weapon1, "None") ? last_named(weapons, num_weapons, v->weapon1) : nullptr;
    t.weapon2 = std::strcmp(v->weapon2, "None") ? last_named(weapons, num_weapons, v->weapon2) : nullptr;
    ++num_types;
}

ship_type_record* get_type(const char* name)
{
    return last_named(types, num_types, name);
}

// Returns the new entry so that the caller can finish it, as add_planet does, or null when the
// table is full or the type is unknown. The pointer leads into ships, so after unload_ships it
// still points at the slot, which is then cleared or reused.
ship_record* add_ship(const char* type_name, const char* alliance, const char* class_name, double x, double y)
{
    if (num_ships >= MAX_SHIPS)
        return nullptr;
    ship_type_record* type = get_type(type_name);
    if (!type) {
        std::printf("Ship of unknown type \"%s\" skipped.\n", type_name);
        return nullptr;
    }
    ship_record& s = ships[num_ships];
    // Wipes whatever the slot held and leaves image and target null until something sets them. The
    // hit tests skip a ship that has no image.
    std::memset(&s, 0, sizeof s);
    s.type = type;
    nsf_copy(s.alliance, sizeof s.alliance, alliance);
    nsf_copy(s.class_name, sizeof s.class_name, class_name);
    s.x = x;
    s.y = y;
    s.screen_x = get_screen_coords(x, y, 1);
    s.screen_y = get_screen_coords(x, y, 0);
    // Shield, hull and ammunition start at the type's values and are then counted per ship,
    // because the type record is shared by the ships of that type.
    s.shield = type->shield->strength;
    s.hull = type->hull_life;
    // A top speed of 400 gives a cap of 0.2 on the thrust rate that move_ship builds up.
    s.thrust_rate_cap = type->engine->top_speed / 2000.0;
    s.ammo1 = type->w1_quantity;
    s.ammo2 = type->w2_quantity;
    s.waypoint = -1;
    ++num_ships;
    return &s;
}

void add_planet(const char* name, const char* image_file, const char* alliance, double x, double y,
                const char* surface, int defenders)
{
    if (num_planets >= MAX_PLANETS)
        return;
    planet_record& p = planets[num_planets];
    std::memset(&p, 0, sizeof p);
    nsf_copy(p.name, sizeof p.name, name);
    nsf_copy(p.surface, sizeof p.surface, surface);
    // Planets are keyed on pure blue, where weapons and ship types use black, so black pixels of a
    // planet stay visible. A missing picture is only reported, and the planet is kept with a null
    // image.
    p.image = load_keyed_image(image_file, 0, 0, 255);
    if (!p.image)
        std::fprintf(stderr, "Could not load %s.\n", image_file);
    p.x = x;
    p.y = y;
    p.screen_x = get_screen_coords(x, y, 1);
    p.screen_y = get_screen_coords(x, y, 0);
    nsf_copy(p.alliance, sizeof p.alliance, alliance);
    ++num_planets;
    for (int i = 0; i < defenders; ++i) {
        // The draws are separate statements because C++ does not fix the order in which call
        // arguments are evaluated, and that order decides which axis gets which number. For
        // non-negative draws the offset runs from -500 to 499 on both axes: with rx at 1234 the
        // ship starts at x - 500 + 234, which is x - 266.
        int ry = nx_rand();
        int rx = nx_rand();
        ship_record* d = add_ship("UEA Patrolboat", "Neutral", "Defender", x - 500 + rx % 1000, y - 500 + ry % 1000);
        // A full table or an unknown type stays that way for the rest of the loop, so further
        // attempts would fail too.
        if (!d)
            break;
        // The corners of a square around the planet with sides of 2000, listed in order along its
        // edge, so that neighbouring waypoints share a side.
        const double corner[4][2] = {{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}};
        for (int k = 0; k < 4; ++k) {
            d->waypoints[k].x = x + corner[k][0];
            d->waypoints[k].y = y + corner[k][1];
        }
        d->waypoint = 1;
    }
}

// Returns the first weapon of the name, where last_named returns the last, so the two can differ
// when a name occurs twice. A null name is caught because strcmp must not be given one.
weapon_record* get_weapon(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < num_weapons; ++i)
        if (!std::strcmp(weapons[i].name, name))
            return &weapons[i];
    return nullptr;
}

planet_record* get_planet_pointer(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < num_planets; ++i)
        if (!std::strcmp(planets[i].name, name))
            return &planets[i];
    return nullptr;
}

}

// ---- the readers ----

namespace {

// Holds the values of the record being read. The done function hands them to the add function,
// which takes its own copy of the name, so the struct can be filled again for the next record.
struct engine_values {
    char name[NAME_SIZE], sound[NAME_SIZE];
    int acceleration, top_speed, jump;
};

// The reader knows its context only as a void pointer, so the type in this cast must match the
// struct that load_engines passes together with this function.
void engine_done(void* c)
{
    auto* v = static_cast<engine_values*>(c);
    add_engine(v->name, v->acceleration, v->top_speed, v->sound, v->jump);
}

struct shield_values {
    char name[NAME_SIZE];
    int strength;
};

void shield_done(void* c)
{
    auto* v = static_cast<shield_values*>(c);
    add_shield(v->name, v->strength);
}

struct weapon_values {
    char name[NAME_SIZE], image[NAME_SIZE], sound[NAME_SIZE];
    int turret, missle, sps, expire, velocity, strength, homing, swarm;
};

void weapon_done(void* c)
{
    auto* v = static_cast<weapon_values*>(c);
    // add_weapon takes its arguments in another order than the struct lists them, and many of them
    // are ints, so a swapped pair would compile without complaint.
    add_weapon(v->name, v->image, v->turret, v->sps, v->expire, v->velocity, v->sound, v->strength, v->missle,
               v->homing, v->swarm);
}

void type_done(void* c) { add_type(static_cast<type_values*>(c)); }

struct ship_values {
    char type[NAME_SIZE], alliance[NAME_SIZE], class_name[NAME_SIZE];
    int x, y;
};

void ship_done(void* c)
{
    auto* v = static_cast<ship_values*>(c);
    add_ship(v->type, v->alliance, v->class_name, v->x, v->y);
}

struct planet_values {
    char name[NAME_SIZE], surface[NAME_SIZE], image[NAME_SIZE], alliance[NAME_SIZE];
    double x, y, defenders;
};

void planet_done(void* c)
{
    auto* v = static_cast<planet_values*>(c);
    // The count is a real in the file; anything outside the ship table's
    // size cannot add more ships anyway.
    double d = v->defenders;
    // Compared as a double first, because converting a value that does not fit an int is
    // undefined. 2.7 gives 2, a negative count or a NaN gives 0, and a huge one gives MAX_SHIPS.
    int defenders = d > 0 ? (d < MAX_SHIPS ? static_cast<int>(d) : MAX_SHIPS) : 0;
    add_planet(v->name, v->image, v->alliance, v->x, v->y, v->surface, defenders);
}

// These macros expect a local called v. Each entry stores the address of a member, so v must live
// until nsf_read returns. TEXT also takes the member's size, so the member must be an array and
// not a pointer.
#define TEXT(key, member, carried) {key, NSF_TEXT, v.member, sizeof v.member, carried, " ", 0}
#define INT(key, member, carried, def) {key, NSF_INT, &v.member, 0, carried, nullptr, def}
#define REAL(key, member, def) {key, NSF_REAL, &v.member, 0, false, nullptr, def}

int report_open_failure(const char* path)
{
    // A null path is replaced because printing null with %s is undefined.
    std::printf("failed. Could not open %s.\n", path ? path : "(null)");
    return -1;
}

} // namespace

extern "C" {

// A missing engine file ends the program, while the other loaders report the failure and return
// -1.
int load_engines(const char* path)
{
    engine_values v{};
    const nsf_field fields[] = {
        TEXT("name", name, false), INT("acceleration", acceleration, false, 0), INT("top_speed", top_speed, false, 0),
        INT("jump", jump, false, 0), TEXT("sound", sound, true),
    };
    if (nsf_read(path, "engine", fields, sizeof fields / sizeof *fields, engine_done, &v, false) != 0) {
        std::printf("failed. Could not open \"%s\".\n", path ? path : "(null)");
        std::fflush(stdout);
        std::exit(255);
    }
    return 0;
}

int load_shields(const char* path)
{
    shield_values v{};
    const nsf_field fields[] = {TEXT("name", name, false), INT("strength", strength, false, 0)};
    if (nsf_read(path, "shield", fields, sizeof fields / sizeof *fields, shield_done, &v, false) != 0)
        return report_open_failure(path);
    return 0;
}

int load_weapons(const char* path)
{
    weapon_values v{};
    // The expire entry is written out because INT has no place for limits. They match the range
    // that add_weapon can turn into milliseconds. Swarm defaults to 1, unlike the other numbers.
    const nsf_field fields[] = {
        TEXT("name", name, false), TEXT("image", image, false), INT("turret", turret, false, 0),
        INT("missle", missle, false, 0), INT("sps", sps, false, 0),
        {"expire", NSF_INT, &v.expire, 0, true, nullptr, 0, kExpireMin, kExpireMax},
        INT("velocity", velocity, true, 0), TEXT("sound", sound, true), INT("strength", strength, true, 0),
        INT("homing", homing, false, 0), INT("swarm", swarm, false, 1),
    };
    if (nsf_read(path, "weapon", fields, sizeof fields / sizeof *fields, weapon_done, &v, false) != 0)
        return report_open_failure(path);
    return 0;
}

int load_types(const char* path)
{
    type_values v{};
    // Numbers are read straight into v.numbers, which add_type copies whole, so they need no code
    // of their own there. The flare positions default to -1, which can be told from a position of
    // 0.
    const nsf_field fields[] = {
        TEXT("name", name, false), TEXT("image", image, false), TEXT("wireframe", wireframe, false),
        TEXT("comm_front", comm_front, false), TEXT("engine", engine, false), TEXT("shield", shield, false),
        TEXT("weapon1", weapon1, false), TEXT("weapon2", weapon2, false),
        INT("w1_quantity", numbers.w1_quantity, false, 0), INT("w2_quantity", numbers.w2_quantity, false, 0),
        INT("w1_mount_x", numbers.w1_mount_x, false, 0), INT("w1_mount_y", numbers.w1_mount_y, false, 0),
        INT("w2_mount_x", numbers.w2_mount_x, false, 0), INT("w2_mount_y", numbers.w2_mount_y, false, 0),
        INT("engine_mount_x", numbers.engine_mount_x, false, 0), INT("engine_mount_y", numbers.engine_mount_y, false, 0),
        INT("mass", numbers.mass, false, 0), INT("cargo", numbers.cargo, false, 0), INT("hull_life", numbers.hull_life, false, 0),
        INT("str", numbers.str, false, 0), INT("radius", numbers.radius, true, 0),
        INT("flare1_x", numbers.flare1_x, false, -1), INT("flare1_y", numbers.flare1_y, false, -1),
        INT("flare2_x", numbers.flare2_x, false, -1), INT("flare2_y", numbers.flare2_y, false, -1),
        INT("price", numbers.price, false, 0),
    };
    if (nsf_read(path, "type", fields, sizeof fields / sizeof *fields, type_done, &v, false) != 0)
        return report_open_failure(path);
    return 0;
}

int load_ships(const char* path)
{
    ship_values v{};
    const nsf_field fields[] = {
        TEXT("type", type, false), TEXT("alliance", alliance, false), TEXT("class", class_name, false),
        INT("initial_x", x, false, 0), INT("initial_y", y, false, 0),
    };
    if (nsf_read(path, "ship", fields, sizeof fields / sizeof *fields, ship_done, &v, true) != 0)
        return report_open_failure(path);
    return 0;
}

int load_planets(const char* path)
{
    planet_values v{};
    const nsf_field fields[] = {
        TEXT("name", name, false), TEXT("surface", surface, true), TEXT("image", image, false),
        REAL("x", x, 0), REAL("y", y, 0), TEXT("alliance", alliance, false), REAL("defenders", defenders, 0),
    };
    if (nsf_read(path, "planet", fields, sizeof fields / sizeof *fields, planet_done, &v, false) != 0)
        return report_open_failure(path);
    return 0;
}

// Blanks the records in place, so a lookup by an old name finds nothing, while the pointers that
// ship types hold still lead to a valid record with zero speed.
int unload_engines(void)
{
    for (int i = 0; i < num_engines; ++i) {
        nsf_copy(engines[i].name, NAME_SIZE, " ");
        engines[i].acceleration = engines[i].top_speed = 0;
    }
    return 0;
}

int unload_shields(void)
{
    for (int i = 0; i < num_shields; ++i) {
        nsf_copy(shields[i].name, NAME_SIZE, " ");
        shields[i].strength = 0;
    }
    return 0;
}

int unload_weapons(void)
{
    for (int i = 0; i < num_weapons; ++i) {
        nsf_copy(weapons[i].name, NAME_SIZE, " ");
        if (weapons[i].image)
            SDL_FreeSurface(weapons[i].image);
        // Set to null so that a second unload does not free the surface again. update_shots also
        // tests it before rotating the picture.
        weapons[i].image = nullptr;
        weapons[i].turret = 0;
        weapons[i].sps = 0;
    }
    return 0;
}

// A type owns its image and the two texts made by strdup. Engine, shield and weapons are borrowed
// from their tables and are not freed here. Clearing the record afterwards keeps a second call
// from freeing anything twice.
int unload_types(void)
{
    for (int i = 0; i < num_types; ++i) {
        if (types[i].image)
            SDL_FreeSurface(types[i].image);
        std::free(types[i].wireframe);
        std::free(types[i].comm_front);
        std::memset(&types[i], 0, sizeof types[i]);
    }
    return 0;
}

int unload_ships(void)
{
    for (int i = 0; i < num_ships; ++i) {
        ship_record& s = ships[i];
        if (s.image)
            SDL_FreeSurface(s.image);
        // Has to run before the memset, which wipes the target pointer.
        loose_target(s.target);
        std::memset(&s, 0, sizeof s);
    }
    num_ships = 0;
    return 0;
}

int unload_planets(void)
{
    for (int i = 0; i < num_planets; ++i) {
        if (planets[i].image)
            SDL_FreeSurface(planets[i].image);
        std::memset(&planets[i], 0, sizeof planets[i]);
    }
    // The next planet starts again at the first slot. Defenders live in the ship table and go with
    // unload_ships.
    num_planets = 0;
    return 0;
}

}
