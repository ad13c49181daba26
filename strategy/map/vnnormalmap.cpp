/*
 * Allocates and frees the zeroed array of three floats per map corner.
 */
#include "vnnormalmap.h"

#include <cstddef>

VnNormalMap::VnNormalMap(unsigned int width, unsigned int height)
    : VnMapCornerArray(width, height), mNormalMap(new float[size_t(width) * height * 3]())
{
}

VnNormalMap::~VnNormalMap()
{
    delete[] mNormalMap;
}
