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

    // q v q* written out: (w^2 - u.u) v + 2 (u.v) u + 2 w (u x v). It holds
    // for quaternions of any length, as the two products it replaces did.
    void transform(VnVector3* out, const VnVector3* in) const
    {
        const float ux = mV.x(), uy = mV.y(), uz = mV.z();
        const float vx = in->x(), vy = in->y(), vz = in->z();
        const float a = mW * mW - (ux * ux + uy * uy + uz * uz);
        const float b = 2.0f * (ux * vx + uy * vy + uz * vz);
        const float c = 2.0f * mW;
        out->set(a * vx + b * ux + c * (uy * vz - uz * vy),
                 a * vy + b * uy + c * (uz * vx - ux * vz),
                 a * vz + b * uz + c * (ux * vy - uy * vx));
    }
    void multiply(const VnQuaternion& q)
    {
        const float w1 = mW, x1 = mV.x(), y1 = mV.y(), z1 = mV.z();
        const float w2 = q.mW, x2 = q.mV.x(), y2 = q.mV.y(), z2 = q.mV.z();
        mW = w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2;
        mV.set(w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
               w1 * y2 + y1 * w2 + z1 * x2 - x1 * z2,
               w1 * z2 + z1 * w2 + x1 * y2 - y1 * x2);
    }

    QString debugString(int prec = 6) const;

private:
    void normalize();

    float mW;
    VnVector3 mV;
};
