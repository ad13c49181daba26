#pragma once
// Blends every ground texture over the terrain, weighted per corner by the
// texture map: texture 0 opaque, the others over it.
#include "vngroundrenderer.h"

class VnDefaultGroundRenderer : public VnGroundRenderer
{
public:
    VnDefaultGroundRenderer() = default;
    int type() const override { return 0; }
    void renderVisibleCells(Cell** renderCells, unsigned int count, const VornaMap* map) override;

private:
    void renderCellsForTexture(Cell** cells, unsigned int count, int cornerWidth, const float* heights,
                               const float* normals, const unsigned char* alpha);
};
