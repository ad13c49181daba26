// Shop pictures and entries of the outfit plug-ins.
#include "outfit.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

SDL_Surface* outfit_load_picture(const char* file, const char* shown, int with_alpha)
{
    SDL_Surface* loaded = IMG_Load(apply_game_path(file));
    SDL_Surface* converted = nullptr;
    if (loaded) {
        converted = with_alpha ? SDL_DisplayFormatAlpha(loaded) : SDL_DisplayFormat(loaded);
        // The conversion makes a new surface, so the loaded one is freed here whether or not the
        // conversion succeeded.
        SDL_FreeSurface(loaded);
    }
    // A failed load and a failed conversion both end here.
    if (!converted)
        std::printf("Could not load '%s'.\n", shown);
    return converted;
}

commodity_info* outfit_make_info(const char* image, const char* image_shown, const char* description_image,
                                 const char* description_shown, int price, const char* description)
{
    // Zeroed memory lets outfit_free_info() take a half-filled record: a picture that was not
    // loaded is null and is skipped.
    commodity_info* info = static_cast<commodity_info*>(std::calloc(1, sizeof(commodity_info)));
    if (!info)
        return nullptr;
    info->image = outfit_load_picture(image, image_shown, 0);
    // The second picture is tried only once the first is there, so a failure prints one message,
    // not two.
    if (info->image)
        info->description_image = outfit_load_picture(description_image, description_shown, 1);
    if (!info->image || !info->description_image) {
        outfit_free_info(info);
        return nullptr;
    }
    info->price = price;
    // strdup() allocates as malloc() does, which matches the std::free() in outfit_free_info().
    info->description = strdup(description);
    return info;
}

void outfit_free_info(commodity_info* info)
{
    if (!info)
        return;
    if (info->image)
        SDL_FreeSurface(info->image);
    if (info->description_image)
        SDL_FreeSurface(info->description_image);
    std::free(info->description);
    std::free(info);
}

}
