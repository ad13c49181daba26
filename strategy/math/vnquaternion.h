#pragma once
// Rotation as a quaternion: w first, then the vector part. Not kept
// normalised: matrix, transform and multiply use the stored values as they
// are. Every angle at this interface is in degrees.

#include "vnmatrix.h"
#include "vnvector3.h"

class QString;

class VnQuaternion
{
public:
    VnQuaternion() : mW(1.0f) {}
    VnQuaternion(float w, const VnVector3& v) : mW(w), mV(v) {}
    VnQuaternion(const VnQuaternion&) = default;
    VnQuaternion& operator=(const VnQuaternion&) = default;

    float w() const { return mW; }
    const VnVector3& v() const { return mV; }
    void set(float w, const VnVector3& v) { mW = w; mV = v; }

    VnMatrix matrix() const;
    float length() const;

    void setRotation(const VnVector3& direction, const VnVector3& up);
    void setRotation(float angle, const VnVector3& axis);
    void setRotation(float angleX, float angleY, float angleZ);
    void setRotation(const VnMatrix& rotation);

    // Normalises the quaternion in place before it converts.
    void toRotation(float* angle, VnVector3* axis);
    void toRotation(float* alpha, float* beta, float* gamma);

    void transform(VnVector3* out, const VnVector3* in) const;
    void multiply(const VnQuaternion& q);

    QString debugString(int prec = 6) const;

private:
    void normalize();

    float mW;
    VnVector3 mV;
};
