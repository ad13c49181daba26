// The Scanpod outfit: the shield and hull bars of the player's target in
// the HUD's target display.
#include "outfit.h"

extern "C" {

Uint8 has_sensor = 0;
static commodity_info* info = nullptr;

int scanpod_init(void)
{
    info = outfit_make_info(
        "data/images/commodity/weapons/scanpod.png", "scanpod.png", "data/images/commodity/weapons/scanpod_d.png",
        "scanpod_d.png", 4500,
        "      The galaxy can be a dangerous and unknown place. Information is key to survival. Ever wanted to "
        "know what somebody else's shield or hull status was before picking a fight? This handy little device "
        "will add that information to your target display. Don't leave spacedock without it.");
    return info != nullptr;
}

commodity_info* scanpod_info(void) { return info; }

int equip_scanpod(void)
{
    has_sensor = 1;
    return 1;
}

int unequip_scanpod(void)
{
    has_sensor = 0;
    return 0;
}

void scanpod_reset(void) { has_sensor = 0; }

void scanpod_deinit(void)
{
    outfit_free_info(info);
    info = nullptr;
}

void update_scanpod(void) {}

}

namespace {

Uint32 bar_colour(double ratio)
{
    if (ratio < 0.4)
        return red;
    if (ratio < 0.65)
        return yellow;
    return light_blue;
}

// Both bars of the target, in their colours or all in black. A type
// without shield strength or hull has no bar: its ratio is undefined.
void scanpod_bars(bool erasing)
{
    ship_record* t = player.target;
    if (!has_sensor || !t || !t->type)
        return;
    if (t->type->shield && t->type->shield->strength > 0) {
        double max = t->type->shield->strength;
        SDL_Rect r = {158, 455, static_cast<Uint16>(static_cast<int>(t->shield * 115 / max)), 5};
        fill_rect(r, erasing ? black : bar_colour(t->shield / max));
    }
    if (t->type->hull_life > 0) {
        int max = t->type->hull_life;
        SDL_Rect r = {30, 455, static_cast<Uint16>(t->hull * 115 / max), 5};
        fill_rect(r, erasing ? black : bar_colour(static_cast<double>(t->hull) / max));
    }
}

} // namespace

extern "C" {

void draw_scanpod(void) { scanpod_bars(false); }
void erase_scanpod(void) { scanpod_bars(true); }

plugin_record myplug = {scanpod_init,  scanpod_info,  equip_scanpod, unequip_scanpod, scanpod_deinit,
                        erase_scanpod, update_scanpod, draw_scanpod, scanpod_reset,   "Scanpod",
                        1};

plugin_record* get_plugin_pointer(void) { return &myplug; }

}
