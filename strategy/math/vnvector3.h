#pragma once
// Three-float vector: points, directions and colours of the whole game.
// Plain value type with no virtual functions and no heap data, so an array
// of vectors is a packed float array that the GL can read directly.

#include <cmath>

class QDataStream;
class QString;

class VnVector3
{
public:
    VnVector3() { mData[0] = 0.0f; mData[1] = 0.0f; mData[2] = 0.0f; }
    VnVector3(float x, float y, float z) { set(x, y, z); }
    VnVector3(const float* v) { set(v[0], v[1], v[2]); }
    VnVector3(const VnVector3&) = default;
    VnVector3& operator=(const VnVector3&) = default;

    float x() const { return mData[0]; }
    float y() const { return mData[1]; }
    float z() const { return mData[2]; }
    void setX(float x) { mData[0] = x; }
    void setY(float y) { mData[1] = y; }
    void setZ(float z) { mData[2] = z; }
    void set(float x, float y, float z) { mData[0] = x; mData[1] = y; mData[2] = z; }
    void set(const VnVector3& v) { set(v.mData[0], v.mData[1], v.mData[2]); }
    const float* data() const { return mData; }

    void add(const VnVector3& v) { mData[0] += v.mData[0]; mData[1] += v.mData[1]; mData[2] += v.mData[2]; }
    void subtract(const VnVector3& v) { mData[0] -= v.mData[0]; mData[1] -= v.mData[1]; mData[2] -= v.mData[2]; }
    void scale(float f) { mData[0] *= f; mData[1] *= f; mData[2] *= f; }

    // A zero vector stays as it is: callers normalise freely without a
    // length check of their own.
    void normalize()
    {
        const float l = length();
        if (l != 0.0f) {
            scale(1.0f / l);
        }
    }

    // The squares and their sum are exact or nearly so in double, and the
    // root is rounded once to float.
    float length() const
    {
        const double sum = (double)mData[0] * mData[0] + (double)mData[1] * mData[1] + (double)mData[2] * mData[2];
        return (float)std::sqrt(sum);
    }

    bool isEqual(const VnVector3& v, float diff = 0.001f) const { return isEqual(mData, v.mData, diff); }

    VnVector3& operator+=(const VnVector3& v) { add(v); return *this; }
    VnVector3& operator-=(const VnVector3& v) { subtract(v); return *this; }
    VnVector3& operator*=(float f) { scale(f); return *this; }
    VnVector3 operator+(const VnVector3& v) const { VnVector3 r(*this); r.add(v); return r; }
    VnVector3 operator-(const VnVector3& v) const { VnVector3 r(*this); r.subtract(v); return r; }
    VnVector3 operator*(float f) const { VnVector3 r(*this); r.scale(f); return r; }
    VnVector3 operator-() const { return VnVector3(-mData[0], -mData[1], -mData[2]); }

    static VnVector3 crossProduct(const VnVector3& a, const VnVector3& b)
    {
        return VnVector3(a.y() * b.z() - a.z() * b.y(),
                         a.z() * b.x() - a.x() * b.z(),
                         a.x() * b.y() - a.y() * b.x());
    }
    static bool isEqual(const float* a, const float* b, float diff);
    // face1 and face2 each point at the three corners of a triangle.
    static bool isAdjacent(const VnVector3* face1, const VnVector3* face2);
    static int findPoint(const VnVector3& point, const VnVector3* array);

    static QString debugString(const VnVector3& v, int prec);
    QString debugString(int prec) const;
    static void debugVector(const VnVector3& v, int prec);

private:
    float mData[3];
};

QDataStream& operator<<(QDataStream& s, const VnVector3& v);
QDataStream& operator>>(QDataStream& s, VnVector3& v);
