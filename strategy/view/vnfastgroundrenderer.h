#pragma once
// Draws each visible cell once, with the one texture that dominates it.
#include "vngroundrenderer.h"

class VnFastGroundRenderer : public VnGroundRenderer
{
public:
    VnFastGroundRenderer() = default;
    int type() const override { return 1; }
    void renderVisibleCells(Cell** renderCells, unsigned int count, const VornaMap* map) override;
};
