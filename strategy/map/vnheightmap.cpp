/*
 * Stores heights row by row in memory but streams them column by column, with loading split into a
 * read pass and a store pass.
 */
#include "vnheightmap.h"

#include "vnmapstreamutil.h"
#include "vndebug.h"

#include <QDataStream>
#include <vector>

// The trailing parentheses set every height to 0, and size_t widens the product before the
// allocation.
VnHeightMap::VnHeightMap(unsigned int width, unsigned int height)
    : VnMapCornerArray(width, height), mHeightMap(new float[size_t(width) * height]())
{
}

VnHeightMap::~VnHeightMap()
{
    delete[] mHeightMap;
}

bool VnHeightMap::save(QDataStream& stream)
{
    if (!checkDimensions(Q_FUNC_INFO))
        return false;
    VN_CHECK_POINTER(mHeightMap, false);
    VnSinglePrecision single(stream);
    for (unsigned int x = 0; x < width(); x++) {
        for (unsigned int y = 0; y < height(); y++) {
            stream << mHeightMap[arrayPos(x, y)];
        }
    }
    return true;
}

bool VnHeightMap::load(QDataStream& stream)
{
    VN_CHECK_POINTER(mHeightMap, false);
    // QDataStream writes floats as 8 bytes by default, while this format has 4.
    VnSinglePrecision single(stream);
    // Read everything first: a truncated stream must not leave half a map.
    std::vector<float> heights(cornerCount());
    size_t i = 0;
    for (unsigned int x = 0; x < width(); x++) {
        for (unsigned int y = 0; y < height(); y++) {
            stream >> heights[i++];
        }
    }
    if (stream.status() != QDataStream::Ok) {
        VN_ERROR() << "stream at end" << endl;
        return false;
    }
    i = 0;
    for (unsigned int x = 0; x < width(); x++) {
        for (unsigned int y = 0; y < height(); y++) {
            // Clamps each value to the height range. In a 3 x 2 array, stream value 1 is corner
            // (0, 1), stored at position 3.
            setHeightAt(x, y, heights[i++]);
        }
    }
    return true;
}
