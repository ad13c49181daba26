#pragma once
// The items of a frame: those in the view frustum that the local player
// may see, each at its model level of detail, tinted for its health, with
// its selection box (and its bounding box when debugging). Drawn in world
// coordinates with the camera already applied.
#include "vnitemlist.h"

class VnViewState;

class VnItemPass
{
public:
    explicit VnItemPass(const VnViewState& view);
    VnItemPass(const VnItemPass&) = delete;
    VnItemPass& operator=(const VnItemPass&) = delete;

    // Collects the items render() draws.
    void createRenderItemList();
    // Draws the items and returns how many.
    unsigned int render();

    // The model level of detail of an item at a distance from the camera.
    static unsigned int lodLevel(float distance, bool useLOD, unsigned int defaultLOD);
    // The grey a unit is drawn with for its health.
    static float healthTint(unsigned long health, unsigned long maxHealth);

private:
    const VnViewState& mView;
    // Not registered: the list lives as long as the pass.
    VnItemList mRenderItemList;
};
