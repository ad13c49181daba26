#pragma once
// Spreads a scripted change of a camera's look-at point over a number of
// advance steps, linearly or eased.
#include "vnvector3.h"

class VnCamera;

class VnAutoCamera
{
public:
    enum MoveMode {
        Linear = 1,
        // (1 - cos(pi t)) / 2: slow at both ends.
        EaseBothEnds = 2,
        // sin(pi/2 t): slow at the end.
        EaseEnd = 4
    };

    explicit VnAutoCamera(VnCamera* camera);
    VnAutoCamera(const VnAutoCamera& other) = default;
    VnAutoCamera& operator=(const VnAutoCamera& other) = default;
    virtual ~VnAutoCamera();
    // A copy of the same kind, bound to another camera.
    virtual VnAutoCamera* clone(VnCamera* camera) const;

    VnCamera* camera() const { return mCamera; }
    void setCamera(VnCamera* camera) { mCamera = camera; }

    void setLookAt(const VnVector3& lookAt);
    void changeLookAt(const VnVector3& diff);
    void setMoveMode(MoveMode mode) { mMoveMode = mode; }
    int moveMode() const { return mMoveMode; }
    void commitChanges(int ticks);
    void advance();
    float moveFactor() const;

    int commitTime() const { return mCommitTime; }
    int remainingTime() const { return mRemainingTime; }
    float movedFactor() const { return mMovedFactor; }
    const VnVector3& lookAtDiff() const { return mLookAtDiff; }
    void setCameraChanged(bool changed);

protected:
    virtual bool advance2();
    virtual void updateCamera();
    virtual void reset();

    VnCamera* mCamera;
    VnVector3 mLookAtDiff;
    int mCommitTime;
    int mRemainingTime;
    int mMoveMode;
    float mMovedFactor;
};
