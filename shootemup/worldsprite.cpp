#include "worldsprite.h"

#include "gameglobals.h"
#include "imagecache.h"
#include "options.h"

SDL_Surface* levelImage(const std::string& key, bool alpha)
{
    std::string fileName = key;
    if (levelConfig)
        levelConfig->getString(key, fileName);
    return imageCache.loadSurface(fileName, alpha);
}
