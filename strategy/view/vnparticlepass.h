#pragma once
// The particles of a frame: the live particles of the systems in the view
// frustum on cells the local player sees, drawn farthest first as
// textured quads, without writing depth. The sorted list is kept until the
// camera moves or the particles change.
#include "vnparticlelist.h"

class VnViewState;

class VnParticlePass
{
public:
    explicit VnParticlePass(const VnViewState& view);
    VnParticlePass(const VnParticlePass&) = delete;
    VnParticlePass& operator=(const VnParticlePass&) = delete;

    // Draws the particles and returns how many.
    unsigned int render();

    // The next frame collects and sorts the particles again.
    void setDirty(bool dirty) { mParticlesDirty = dirty; }
    // The particles of the last rebuild, farthest first.
    const VnParticleList& particleList() const { return mParticleList; }
    void clear() { mParticleList.clear(); }

private:
    const VnViewState& mView;
    VnParticleList mParticleList;
    bool mParticlesDirty = true;
};
