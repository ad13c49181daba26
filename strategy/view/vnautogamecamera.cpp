/*
 * Adds height, rotation and radius to the stepped look-at movement of the base class. The absolute
 * setters store a difference from the camera's value at the time of the call, so moving the camera
 * before the steps are done shifts the end point too. In a step, advance2() applies the same share
 * to each pending difference.
 */
#include "vnautogamecamera.h"

#include "vngamecamera.h"

#include <cmath>

VnAutoGameCamera::VnAutoGameCamera(VnCamera* camera)
    : VnAutoCamera(camera), mPosZDiff(0.0f), mRotationDiff(0.0f), mRadiusDiff(0.0f)
{
}

VnAutoGameCamera::~VnAutoGameCamera() = default;

VnAutoCamera* VnAutoGameCamera::clone(VnCamera* camera) const
{
    VnAutoGameCamera* c = new VnAutoGameCamera(*this);
    c->setCamera(camera);
    return c;
}

// The cast is unchecked: the bound camera must be a VnGameCamera, also after setCamera() or
// clone().
VnGameCamera* VnAutoGameCamera::gameCamera() const
{
    return static_cast<VnGameCamera*>(mCamera);
}

void VnAutoGameCamera::setPosZ(float z)
{
    mPosZDiff = z - gameCamera()->posZ();
}

void VnAutoGameCamera::setRotation(float rotation)
{
    mRotationDiff = rotation - gameCamera()->rotation();
}

void VnAutoGameCamera::setRadius(float radius)
{
    mRadiusDiff = radius - gameCamera()->radius();
}

// Scales the radius with the clamped height: going from height 10 to 15 at radius 20 stores a
// radius difference of 10. This replaces a radius change that was already pending.
void VnAutoGameCamera::changeZ(float diff)
{
    VnGameCamera* c = gameCamera();
    const float z = VnGameCamera::clampedZ(c->posZ() + diff);
    mPosZDiff = z - c->posZ();
    // As in VnGameCamera::changeZ: a height of 0 keeps the radius.
    if (c->posZ() != 0.0f && std::isfinite(c->posZ()))
        mRadiusDiff = c->radius() * z / c->posZ() - c->radius();
    else
        mRadiusDiff = 0.0f;
}

void VnAutoGameCamera::changeRadius(float diff)
{
    mRadiusDiff = gameCamera()->clampedRadius(diff) - gameCamera()->radius();
}

void VnAutoGameCamera::changeRotation(float diff)
{
    mRotationDiff = diff;
}

bool VnAutoGameCamera::advance2()
{
    // The base returns false when no look-at change is pending, which must not end the step:
    // another difference may still be waiting.
    bool result = VnAutoCamera::advance2();
    if (mRemainingTime < 1)
        return result;
    const float f = moveFactor();
    VnGameCamera* c = gameCamera();
    if (mPosZDiff != 0.0f) {
        c->mPosZ += f * mPosZDiff;
        result = true;
    }
    if (mRotationDiff != 0.0f) {
        c->mRotation += f * mRotationDiff;
        c->applyRotationWrap();
        result = true;
    }
    if (mRadiusDiff != 0.0f) {
        c->mRadius += f * mRadiusDiff;
        result = true;
    }
    return result;
}

void VnAutoGameCamera::updateCamera()
{
    gameCamera()->updatePosition();
    setCameraChanged(false);
}

void VnAutoGameCamera::reset()
{
    VnAutoCamera::reset();
    mPosZDiff = 0.0f;
    mRotationDiff = 0.0f;
    mRadiusDiff = 0.0f;
}
