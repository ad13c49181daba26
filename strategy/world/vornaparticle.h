#pragma once
// One particle of a particle system's pool, stored by value.
#include "vnvector3.h"
#include "vnvector4.h"

#include <GL/gl.h>

class VornaParticleSystem;

class VornaParticle
{
public:
    VornaParticle() : life(-1.0f) {}

    void update(float elapsed)
    {
        life -= elapsed;
        VnVector3 step(velo);
        step.scale(elapsed);
        pos.add(step);
    }

    VnVector4 color;
    VnVector3 pos;
    VnVector3 velo;
    float size = 0.0f;
    // Remaining life in seconds; dead at 0 or below.
    float life;
    float maxage = 0.0f;
    GLuint tex = 0;
    VornaParticleSystem* system = nullptr;
    // Squared distance to the camera, written by the view before sorting.
    float distance = 0.0f;
};
