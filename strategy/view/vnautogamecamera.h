/*
 * Keeps three pending differences beside the inherited look-at one. The base class's advance()
 * drives them through the overridden advance2() and reset(), so both overrides must cover a newly
 * added difference as well.
 */
#pragma once
// The auto camera of a game camera: also spreads changes of height,
// rotation and radius.
#include "vnautocamera.h"

class VnGameCamera;

class VnAutoGameCamera : public VnAutoCamera
{
public:
    explicit VnAutoGameCamera(VnCamera* camera);
    VnAutoGameCamera(const VnAutoGameCamera& other) = default;
    VnAutoGameCamera& operator=(const VnAutoGameCamera& other) = default;
    ~VnAutoGameCamera() override;
    VnAutoCamera* clone(VnCamera* camera) const override;

    // These three take absolute targets; the change functions below take differences from the
    // present value.
    void setPosZ(float z);
    void setRotation(float rotation);
    void setRadius(float radius);
    void changeZ(float diff);
    void changeRadius(float diff);
    void changeRotation(float diff);

    float posZDiff() const { return mPosZDiff; }
    float rotationDiff() const { return mRotationDiff; }
    float radiusDiff() const { return mRadiusDiff; }

protected:
    bool advance2() override;
    void updateCamera() override;
    void reset() override;

    VnGameCamera* gameCamera() const;

    float mPosZDiff;
    float mRotationDiff;
    float mRadiusDiff;
};
