#pragma once
// What the outfit plug-ins share: loading their shop pictures.
#include "plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loads a picture below the game directory in the display format (with
   its alpha channel when with_alpha); prints "Could not load 'shown'."
   and gives null when it cannot. */
SDL_Surface* outfit_load_picture(const char* file, const char* shown, int with_alpha);

/* A commodity_info with both pictures, the price and a copy of the
   description; null (after the message) when a picture is missing. */
commodity_info* outfit_make_info(const char* image, const char* image_shown, const char* description_image,
                                 const char* description_shown, int price, const char* description);
void outfit_free_info(commodity_info* info);

#ifdef __cplusplus
}
#endif
