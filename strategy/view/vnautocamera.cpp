/*
 * Moves a camera's look-at point by a pending difference, one share per step. The difference is
 * set first, then commitChanges() fixes the number of steps. Each advance() lets advance2() apply
 * the share given by moveFactor(), and the last step clears everything through reset(). Subclasses
 * add their own differences by overriding advance2() and reset().
 */
#include "vnautocamera.h"

#include "vncamera.h"

#include <cmath>

VnAutoCamera::VnAutoCamera(VnCamera* camera)
    : mCamera(camera), mCommitTime(0), mRemainingTime(0), mMoveMode(Linear), mMovedFactor(0.0f)
{
}

VnAutoCamera::~VnAutoCamera() = default;

VnAutoCamera* VnAutoCamera::clone(VnCamera* camera) const
{
    VnAutoCamera* c = new VnAutoCamera(*this);
    c->setCamera(camera);
    return c;
}

void VnAutoCamera::setLookAt(const VnVector3& lookAt)
{
    mLookAtDiff = lookAt - mCamera->lookAt();
}

void VnAutoCamera::changeLookAt(const VnVector3& diff)
{
    mLookAtDiff = diff;
}

// With zero or negative ticks the whole difference is applied at once: a single step gives t = 1
// and a factor of 1.
void VnAutoCamera::commitChanges(int ticks)
{
    mMovedFactor = 0.0f;
    if (ticks <= 0) {
        mCommitTime = 1;
        mRemainingTime = 1;
        advance();
        return;
    }
    mCommitTime = ticks;
    mRemainingTime = ticks;
}

// Returns the share of this step, not the total: the eased curves subtract what has already been
// moved. EaseBothEnds over 4 steps gives about 0.146, 0.354, 0.354 and 0.146, which add up to 1.
float VnAutoCamera::moveFactor() const
{
    const float n = float(mCommitTime);
    const float t = (n - float(mRemainingTime) + 1.0f) / n;
    switch (mMoveMode) {
    case EaseBothEnds:
        return (1.0f - std::cos(float(M_PI) * t)) * 0.5f - mMovedFactor;
    case EaseEnd:
        return -std::cos(t * float(M_PI) / 2.0f + float(M_PI) / 2.0f) - mMovedFactor;
    default:
        return 1.0f / n;
    }
}

void VnAutoCamera::advance()
{
    if (mRemainingTime <= 0)
        return;
    const bool ok = advance2();
    // Read before the countdown below, since moveFactor() depends on mRemainingTime and
    // mMovedFactor.
    const float f = moveFactor() + mMovedFactor;
    if (!ok) {
        mRemainingTime = 0;
        mCommitTime = 0;
        mMovedFactor = 0.0f;
        return;
    }
    mMovedFactor = f;
    setCameraChanged(true);
    mRemainingTime--;
    if (mRemainingTime == 0)
        reset();
}

bool VnAutoCamera::advance2()
{
    if (mRemainingTime < 1)
        return false;
    const float f = moveFactor();
    if (mLookAtDiff.x() == 0.0f && mLookAtDiff.y() == 0.0f && mLookAtDiff.z() == 0.0f)
        return false;
    mCamera->setLookAt(mCamera->lookAt() + mLookAtDiff * f);
    return true;
}

void VnAutoCamera::updateCamera()
{
}

void VnAutoCamera::reset()
{
    mLookAtDiff.set(0.0f, 0.0f, 0.0f);
    mCommitTime = 0;
    mRemainingTime = 0;
    mMovedFactor = 0.0f;
}

void VnAutoCamera::setCameraChanged(bool changed)
{
    if (mCamera)
        mCamera->setChanged(changed);
}
