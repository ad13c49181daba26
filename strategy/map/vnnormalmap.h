#pragma once
// Corner normals of a map, three floats (x, y, z) per corner. Normals are
// derived from the heights by the map and are never stored.
#include "vnmapcornerarray.h"

class VnNormalMap : public VnMapCornerArray
{
public:
    VnNormalMap(unsigned int width, unsigned int height);
    ~VnNormalMap() override;

    float* normalData() { return mNormalMap; }
    const float* normalData() const { return mNormalMap; }

    // Normals have no stream form: both succeed without touching the stream.
    bool save(QDataStream&) override { return true; }
    bool load(QDataStream&) override { return true; }

private:
    float* mNormalMap;
};
