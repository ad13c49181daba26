#pragma once
// The camera of the strategy game's view: the eye follows from the look-at
// point, a height, a rotation about the vertical and a horizontal radius;
// the look-at point stays inside a move rectangle.
#include "vncamera.h"

class VnGameCamera : public VnCamera
{
public:
    VnGameCamera();
    VnGameCamera(float minX, float maxX, float minY, float maxY);
    VnGameCamera(const VnGameCamera& other);
    VnGameCamera& operator=(const VnGameCamera& other);
    ~VnGameCamera() override;

    int cameraType() const override { return 1; }
    VnVector3& cameraPos() override;
    VnVector3& up() override;
    void setLookAt(const VnVector3& lookAt) override;
    bool loadFromXML(const QDomElement& root) override;
    bool saveAsXML(QDomElement& root) override;

    float posZ() const { return mPosZ; }
    float rotation() const { return mRotation; }
    float radius() const { return mRadius; }
    void setPosZ(float z);
    void setRadius(float r);
    void setRotation(float r);
    void setMoveRect(float minX, float maxX, float minY, float maxY);

    void changeZ(float diff);
    void changeRadius(float diff);
    void changeRotation(float diff);

    // The eye and up vector from look-at, height, rotation and radius.
    void updatePosition();

    static void initStatic();
    static float minCameraZ();
    static float maxCameraZ();
    static float maxCameraRadius();

    // The bounds of changeZ and changeRadius.
    static float clampedZ(float z);
    float clampedRadius(float diff) const;

protected:
    friend class VnAutoGameCamera;
    void init();
    void applyRotationWrap();

    float mPosZ;
    float mRotation;
    float mRadius;
    float mMinX;
    float mMaxX;
    float mMinY;
    float mMaxY;
};
