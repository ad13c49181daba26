// A laser weapon outfit: fits the weapon of its own name into the slot
// the player picks. Built twice, as Arcbeam and as Lowbeam, by the values
// the build defines.
#include "outfit.h"

#if defined(LASER_ARCBEAM)
#define LASER_ID arcbeam
#define LASER_NAME "Arcbeam"
#define LASER_PICTURE "arcbeam"
#define LASER_DESCRIPTION                                                                                          \
    "      The Arcbeam is the kinda laser you'd like to have in your weapon slot when you're in trouble. Not "      \
    "terribly powerful, and thus not requiring too much energy, this laser can deal damage and keep your enemies " \
    "at bay. Comes with more punch than a dimray laser and fires a little faster too."
#elif defined(LASER_LOWBEAM)
#define LASER_ID lowbeam
#define LASER_NAME "Lowbeam"
#define LASER_PICTURE "dimray_laser"
#define LASER_DESCRIPTION                                                                                          \
    "      This is a standard dimray laser, meant for basic operation in asteroid demolition and warning away "     \
    "enemy vessels. It does not pack much of a punch but is enough to ward off any annoying shuttlecraft or "     \
    "other pitiful spacecraft. Don't go after the big guys with this one."
#else
#error "build with LASER_ARCBEAM or LASER_LOWBEAM"
#endif

#define JOIN2(a, b) a##b
// The extra level lets LASER_ID expand before ## pastes it; JOIN2 on its own would paste the word
// LASER_ID itself. In the Arcbeam build ENTRY(_init) becomes arcbeam_init and EQUIP_ENTRY(equip)
// becomes equip_arcbeam.
#define JOIN(a, b) JOIN2(a, b)
#define ENTRY(suffix) JOIN(LASER_ID, suffix)
#define EQUIP_ENTRY(kind) JOIN(kind, JOIN(_, LASER_ID))

extern "C" {

static commodity_info* info = nullptr;

int ENTRY(_init)(void)
{
    // LASER_PICTURE has to stay a string literal, because the paths are made by joining adjacent
    // literals: the Lowbeam build loads dimray_laser.png and dimray_laser_d.png.
    info = outfit_make_info("data/images/commodity/weapons/" LASER_PICTURE ".png", LASER_PICTURE ".png",
                            "data/images/commodity/weapons/" LASER_PICTURE "_d.png", LASER_PICTURE "_d.png", 1000,
                            LASER_DESCRIPTION);
    return info != nullptr;
}

commodity_info* ENTRY(_info)(void) { return info; }

// Gives 1 only when a slot was filled. The weapon is looked up before the slot is asked for, so a
// name without a weapon returns 0 and never reaches which_slot().
int EQUIP_ENTRY(equip)(void)
{
    weapon_record* weapon = get_weapon(LASER_NAME);
    if (!weapon)
        return 0;
    // Slot 0 leaves both weapons as they are, 1 replaces weapon1, and any other answer goes to
    // weapon2.
    switch (which_slot()) {
    case 0: return 0;
    case 1: player.weapon1 = weapon; break;
    default: player.weapon2 = weapon; break;
    }
    return 1;
}

int EQUIP_ENTRY(unequip)(void) { return 0; }

void ENTRY(_deinit)(void)
{
    outfit_free_info(info);
    // With the pointer cleared, a second call frees nothing.
    info = nullptr;
}

void ENTRY(_reset)(void) {}

// The fields are filled by position; the three nulls stand where the Scanpod's table has its
// erase, update and draw functions.
plugin_record myplug = {ENTRY(_init), ENTRY(_info), EQUIP_ENTRY(equip), EQUIP_ENTRY(unequip), ENTRY(_deinit),
                        nullptr,      nullptr,      nullptr,            ENTRY(_reset),        LASER_NAME,
                        0};

plugin_record* get_plugin_pointer(void) { return &myplug; }

}
