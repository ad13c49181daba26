#pragma once
// Corner heights of a map, always within [-10.5, 15].
#include "vnmapcornerarray.h"

class VnHeightMap : public VnMapCornerArray
{
public:
    VnHeightMap(unsigned int width, unsigned int height);
    ~VnHeightMap() override;

    static constexpr float maxHeight() { return 15.0f; }
    static constexpr float minHeight() { return -10.5f; }
    // Not-a-number goes to the top, as every comparison with it fails.
    static float clampHeight(float height)
    {
        if (!(height < maxHeight()))
            return maxHeight();
        if (height <= minHeight())
            return minHeight();
        return height;
    }

    // 1.0 for a corner outside the array.
    float heightAt(int x, int y) const { return isInside(x, y) ? mHeightMap[arrayPos(x, y)] : 1.0f; }
    void setHeightAt(int x, int y, float height)
    {
        if (isInside(x, y))
            mHeightMap[arrayPos(x, y)] = clampHeight(height);
    }
    const float* heightData() const { return mHeightMap; }

    // The height stream: every height as a 4-byte float, all heights of
    // column 0 first; no header.
    bool save(QDataStream& stream) override;
    // A short stream fails and leaves the heights as they were.
    bool load(QDataStream& stream) override;

private:
    float* mHeightMap;
};
