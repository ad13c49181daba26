// Keyboard polling, key bindings and their file, the requests handled
// after a frame is drawn, and screenshots.
#include "input.h"

#include "audio.h"
#include "screens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The place of a code is the number of its binding, as set_default_keybindings copies the table
// whole into keys. A new binding needs its code at the matching place; a missing one becomes 0 and
// is never down.
const Sint32 kDefaultKeys[NUM_KEYS] = {27, 276, 275, 273, 9, 32, 119, 316, 13, 43, 45,
                                       113, 283, 108, 285, 110, 104, 116, 114, 121, 98};
const char kFile[] = "./.nyxal-input.ncf";

// Places in tracked_keys of the keys that act once, on release.
enum tracked { T_QUIT, T_AUDIO, T_SCREENSHOT, T_LAND, T_BOARD, T_CYCLE, T_NEAREST };

Uint8* sdl_key_state(int* numkeys) { return SDL_GetKeyState(numkeys); }

// Fetched anew by each get_input call. SDL owns the array that SDL_GetKeyState returns, so it is
// not freed.
Uint8* key_state_array = nullptr;
int key_state_size = 0;

// A binding to 0, SDL's unknown key, is never down, whatever SDL notes in
// that entry of its key state.
bool pressed(int binding)
{
    int code = keys[binding];
    return code > 0 && code < key_state_size && key_state_array[code];
}

bool allowed(int binding) { return !key_locks[binding]; }

// A key that acts once: remembered while it is held (and allowed), acting
// when it is no longer down.
bool released(int binding, tracked slot, bool may_press)
{
    // For a key that is down for two polls and then up, the results are false, false, true. A key
    // that may not act is not remembered, so letting it go does nothing; one remembered before a
    // lock still acts on release.
    if (pressed(binding)) {
        if (may_press)
            tracked_keys[slot] = 1;
        return false;
    }
    if (tracked_keys[slot]) {
        tracked_keys[slot] = 0;
        return true;
    }
    return false;
}

// Writes the lowest byte first whatever the machine's byte order, so the file reads the same
// everywhere: 276, which is 0x114, becomes 14 01 00 00.
void put_le32(Uint8* p, Sint32 v)
{
    Uint32 u = static_cast<Uint32>(v);
    p[0] = u & 0xff;
    p[1] = (u >> 8) & 0xff;
    p[2] = (u >> 16) & 0xff;
    p[3] = (u >> 24) & 0xff;
}

Sint32 get_le32(const Uint8* p)
{
    // The top byte is made unsigned before the shift, since 128 or more shifted by 24 does not fit
    // a signed int. Such a byte yields a negative code, which load_input_cfg rejects.
    return static_cast<Sint32>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<Uint32>(p[3]) << 24));
}

void save_screenshot()
{
    char* stamp = time_stamp();
    if (!stamp)
        return;
    char name[64];
    std::snprintf(name, sizeof name, "screenshot-%s.bmp", stamp);
    // time_stamp hands over allocated memory, no longer needed once the name is built.
    std::free(stamp);
    if (backbuffer)
        SDL_SaveBMP(backbuffer, name);
}

} // namespace

extern "C" {

Sint32 keys[NUM_KEYS];
Uint8 key_locks[NUM_KEYS];
Uint8 tracked_keys[7];
// Requests raised by get_input and carried out by do_post_draw, so that screens do not open in the
// middle of polling.
Uint8 post_draw[NUM_POST_DRAW];
// Written at the head of the bindings file and compared byte for byte on loading. Changing it
// makes files saved before fail to load.
const Uint8 input_file_version[8] = {0x00, 0x00, 0x00, 0xA0, 0x99, 0x99, 0xC9, 0x3F};
// The source of key states, called through a pointer so that another one can be put in its place.
Uint8* (*nx_key_state)(int* numkeys) = &sdl_key_state;

int get_input(void)
{
    // SDL updates its key state only while events are pumped; without this the array would keep
    // old values.
    SDL_PumpEvents();
    key_state_size = 0;
    key_state_array = nx_key_state(&key_state_size);
    // Without an array the size becomes 0, so pressed finds no key down and never reads through
    // the null pointer.
    if (!key_state_array)
        key_state_size = 0;
    if (key_state_size > SDLK_LAST)
        key_state_size = SDLK_LAST;

    ship_record* ship = view_mode ? nullptr : player.ship;
    // Passes true instead of asking allowed, so the quit key works even while keys are locked.
    if (released(KEY_QUIT, T_QUIT, true))
        post_draw[DRAW_OPTIONS] = 1;
    if (pressed(KEY_OPTIONS) && allowed(KEY_OPTIONS))
        post_draw[DRAW_OPTIONS] = 1;
    if (released(KEY_SCREENSHOT, T_SCREENSHOT, allowed(KEY_SCREENSHOT)))
        post_draw[DRAW_SCREENSHOT] = 1;
    if (released(KEY_TOGGLE_AUDIO, T_AUDIO, allowed(KEY_TOGGLE_AUDIO)))
        toggle_mute();
    if (released(KEY_LAND, T_LAND, allowed(KEY_LAND) && !view_mode))
        post_draw[DRAW_LAND] = 1;
    // View mode has no ship to turn, push or fire from.
    if (ship && pressed(KEY_ROTATE_LEFT) && allowed(KEY_ROTATE_LEFT))
        turn_ship(ship, 0);
    if (ship && pressed(KEY_ROTATE_RIGHT) && allowed(KEY_ROTATE_RIGHT))
        turn_ship(ship, 1);
    // With a dead player the keys below are not read, while options, screenshot, mute and landing
    // above still are.
    if (!view_mode && player_dead)
        return 1;
    if (ship && pressed(KEY_THRUST) && allowed(KEY_THRUST) && ship->type && ship->type->engine)
        ship->thrust += ship->type->engine->acceleration;
    // Set on every poll, not only on a press, so letting go of the key or locking it ends the
    // boost.
    if (ship)
        ship->boost = pressed(KEY_BOOSTER) && allowed(KEY_BOOSTER) ? 1 : 0;
    if (view_mode || !ship)
        return 1;
    if (released(KEY_CYCLE_TARGET, T_CYCLE, allowed(KEY_CYCLE_TARGET)))
        cycle_targets();
    if (pressed(KEY_CLEAR_TARGET) && allowed(KEY_CLEAR_TARGET))
        player.target = nullptr;
    if (released(KEY_BOARD, T_BOARD, allowed(KEY_BOARD)))
        post_draw[DRAW_BOARD] = 1;
    if (released(KEY_NEAREST_TARGET, T_NEAREST, allowed(KEY_NEAREST_TARGET)))
        set_target_nearest();
    // Stays null when the ship has no target; fire is still called then.
    ship_record* target = ship->target ? ship->target->ship : nullptr;
    if (pressed(KEY_PRIMARY) && allowed(KEY_PRIMARY))
        fire(ship, 1, target, &player);
    if (pressed(KEY_SECONDARY) && allowed(KEY_SECONDARY))
        fire(ship, 0, target, &player);
    if (pressed(KEY_STATUS) && allowed(KEY_STATUS))
        ship_status();
    if (pressed(KEY_NAV_MAP) && allowed(KEY_NAV_MAP))
        post_draw[DRAW_NAV_MAP] = 1;
    if (pressed(KEY_HAIL) && allowed(KEY_HAIL))
        post_draw[DRAW_HAIL] = 1;
    return 1;
}

// Each flag is cleared before its action, so a request raised while that action runs is kept for
// the next call. The screenshot comes first, before another screen can draw over the frame. When
// options returns 0 this returns 0 at once, leaving later requests pending.
int do_post_draw(void)
{
    if (post_draw[DRAW_SCREENSHOT]) {
        post_draw[DRAW_SCREENSHOT] = 0;
        save_screenshot();
    }
    if (post_draw[DRAW_HAIL]) {
        post_draw[DRAW_HAIL] = 0;
        hail();
    }
    if (post_draw[DRAW_LAND]) {
        post_draw[DRAW_LAND] = 0;
        toggle_land();
    }
    if (post_draw[DRAW_OPTIONS]) {
        post_draw[DRAW_OPTIONS] = 0;
        if (!options(1))
            return 0;
    }
    if (post_draw[DRAW_NAV_MAP]) {
        post_draw[DRAW_NAV_MAP] = 0;
        nav_map();
    }
    if (post_draw[DRAW_BOARD]) {
        post_draw[DRAW_BOARD] = 0;
        board_ship();
    }
    return 1;
}

void set_default_keybindings(void)
{
    std::memcpy(keys, kDefaultKeys, sizeof keys);
}

// Returns 0 when the bindings were read or a missing file was replaced with the defaults, and -1
// when the file is unusable. In that case the defaults apply and the file is left as it is.
int load_input_cfg(void)
{
    std::memset(key_locks, 0, sizeof key_locks);
    for (int i = 0; i < 5; ++i)
        post_draw[i] = 0;
    tracked_keys[T_QUIT] = tracked_keys[T_AUDIO] = 0;
    FILE* f = std::fopen(kFile, "rb");
    if (!f) {
        std::printf("Could not open '~/.nyxal-input.ncf`. Creating ... ");
        set_default_keybindings();
        save_keybindings();
        std::printf("done.\n");
        return 0;
    }
    Uint8 version[8];
    if (std::fread(version, 1, sizeof version, f) != sizeof version ||
        std::memcmp(version, input_file_version, sizeof version) != 0) {
        std::printf("Incorrect file version. Please delete .nyxal-input.ncf if you want to save keybindings.\n");
        set_default_keybindings();
        std::fclose(f);
        return -1;
    }
    // The codes go through a buffer and all are checked before keys is touched, so a short or
    // damaged file cannot leave a mixture of old and new bindings.
    Uint8 codes[NUM_KEYS * 4];
    bool ok = std::fread(codes, 1, sizeof codes, f) == sizeof codes;
    std::fclose(f);
    // A code outside SDL's key table would be looked up past its end. 0 is
    // SDL's unknown key: a binding that is never down, not a broken file.
    for (int i = 0; ok && i < NUM_KEYS; ++i) {
        Sint32 code = get_le32(codes + 4 * i);
        ok = code >= 0 && code < SDLK_LAST;
    }
    if (!ok) {
        std::printf("Could not read from \".nyxal-input.ncf\" to get keybindings. Assuming default keys.\n");
        set_default_keybindings();
        return -1;
    }
    for (int i = 0; i < NUM_KEYS; ++i)
        keys[i] = get_le32(codes + 4 * i);
    return 0;
}

int save_keybindings(void)
{
    FILE* f = std::fopen(kFile, "wb");
    if (!f) {
        std::printf("Could not create '~/.nyxal-input.ncf' to save keybindings\n");
        return -1;
    }
    Uint8 codes[NUM_KEYS * 4];
    for (int i = 0; i < NUM_KEYS; ++i)
        put_le32(codes + 4 * i, keys[i]);
    bool ok = std::fwrite(input_file_version, 1, 8, f) == 8;
    // ok stands last in these conditions so that the write and the close are carried out even
    // after a failure. Buffered data may reach the disk only at fclose, so its result counts too.
    ok = std::fwrite(codes, 1, sizeof codes, f) == sizeof codes && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::printf("Could not write to \".nyxal-input.ncf\" to save keybindings.\n");
        return -1;
    }
    return 0;
}

// Replaces locks set singly by lock_key. Starting at 1 leaves binding 0 untouched, and the
// screenshot and audio keys are unlocked.
void lock_keys(void)
{
    for (int i = 1; i < NUM_KEYS; ++i)
        key_locks[i] = i != KEY_SCREENSHOT && i != KEY_TOGGLE_AUDIO;
}

// Also removes locks that lock_key set one at a time.
void unlock_keys(void)
{
    std::memset(key_locks, 0, sizeof key_locks);
}

// Only these three names can be locked singly; for others the -1 makes lock_key and unlock_key do
// nothing.
static int mission_binding(const char* name)
{
    if (!name)
        return -1;
    if (!std::strcmp(name, "rotate_left"))
        return KEY_ROTATE_LEFT;
    if (!std::strcmp(name, "rotate_right"))
        return KEY_ROTATE_RIGHT;
    if (!std::strcmp(name, "thrust"))
        return KEY_THRUST;
    return -1;
}

void lock_key(const char* name)
{
    int b = mission_binding(name);
    if (b >= 0)
        key_locks[b] = 1;
}

void unlock_key(const char* name)
{
    int b = mission_binding(name);
    if (b >= 0)
        key_locks[b] = 0;
}

// Empties the event queue and discards what was in it; tracked_keys is not changed.
void clear_events(void)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// Returns a constant string that must not be freed, or null for a code without a name here, which
// the caller has to handle. Letters are found by their offset from 97: 104 gives index 7, "H".
const char* get_key_name(int code)
{
    static const char* const letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                            "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    switch (code) {
    case 9: return "Tab";
    case 13: return "Enter";
    case 27: return "Escape";
    case 32: return "Spacebar";
    case 43: return "+";
    case 45: return "-";
    case 273: return "Up";
    case 274: return "Down";
    case 275: return "Right";
    case 276: return "Left";
    case 282: return "F1";
    case 283: return "F2";
    case 284: return "F3";
    case 285: return "F4";
    case 316: return "Printscr";
    }
    if (code >= 97 && code <= 122)
        return letters[code - 97];
    return nullptr;
}

// Turns a constant's name into its code, or gives -1, which no valid binding uses.
int get_assigned_key(const char* name)
{
    if (!name)
        return -1;
    struct named { const char* name; int code; };
    static const named table[] = {
        {"SDLK_LEFT", SDLK_LEFT}, {"SDLK_RIGHT", SDLK_RIGHT}, {"SDLK_UP", SDLK_UP}, {"SDLK_DOWN", SDLK_DOWN},
        {"SDLK_ESCAPE", SDLK_ESCAPE}, {"SDLK_SPACE", SDLK_SPACE}, {"SDLK_TAB", SDLK_TAB}, {"SDLK_PRINT", SDLK_PRINT},
        {"SDLK_RETURN", SDLK_RETURN}, {"SDLK_PLUS", SDLK_PLUS}, {"SDLK_MINUS", SDLK_MINUS}, {"SDLK_F1", SDLK_F1},
        {"SDLK_F2", SDLK_F2}, {"SDLK_F3", SDLK_F3}, {"SDLK_F4", SDLK_F4},
    };
    for (const named& n : table)
        if (!std::strcmp(name, n.name))
            return n.code;
    // Accepts exactly one lower-case letter after the prefix, whose code is its character value:
    // "SDLK_q" gives 113. The tests run left to right, so name[6] is read only when name[5] is a
    // letter.
    if (std::strncmp(name, "SDLK_", 5) == 0 && name[5] >= 'a' && name[5] <= 'z' && name[6] == '\0')
        return name[5];
    return -1;
}

// The caller frees the result, which is null when there is no time or no memory. Years are counted
// from 1900 and months from 0, hence the additions: a tm_mon of 4 prints as 05. Fixed widths make
// the names sort by time.
char* format_time_stamp(const struct tm* when)
{
    if (!when)
        return nullptr;
    char* text = static_cast<char*>(std::malloc(32));
    if (!text)
        return nullptr;
    std::snprintf(text, 32, "%04d%02d%02d-%02d%02d%02d", when->tm_year + 1900, when->tm_mon + 1, when->tm_mday,
                  when->tm_hour, when->tm_min, when->tm_sec);
    return text;
}

char* time_stamp(void)
{
    time_t now = std::time(nullptr);
    struct tm local;
    // Fills the local struct instead of the buffer that plain localtime shares between callers.
    if (!localtime_r(&now, &local))
        return nullptr;
    return format_time_stamp(&local);
}

}
