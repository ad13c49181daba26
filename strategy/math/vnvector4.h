/*
 * Holds four floats side by side in one array, which data() hands out directly without a copy.
 */
#pragma once
// Four-float vector: light parameters and homogeneous points.

class QString;

class VnVector4
{
public:
    // w starts at 0 as well, so a default vector is not a homogeneous point until w is set.
    VnVector4() { set(0.0f, 0.0f, 0.0f, 0.0f); }
    VnVector4(float x, float y, float z, float w) { set(x, y, z, w); }
    // v must point at four readable floats.
    VnVector4(const float* v) { set(v[0], v[1], v[2], v[3]); }
    VnVector4(const VnVector4&) = default;
    VnVector4& operator=(const VnVector4&) = default;

    float x() const { return mData[0]; }
    float y() const { return mData[1]; }
    float z() const { return mData[2]; }
    float w() const { return mData[3]; }
    void setX(float x) { mData[0] = x; }
    void setY(float y) { mData[1] = y; }
    void setZ(float z) { mData[2] = z; }
    void setW(float w) { mData[3] = w; }
    void set(float x, float y, float z, float w) { mData[0] = x; mData[1] = y; mData[2] = z; mData[3] = w; }
    // Points into this object, so it lasts no longer than the vector does.
    const float* data() const { return mData; }

    static QString debugString(const VnVector4& v, int prec);
    QString debugString(int prec) const;
    static void debugVector(const VnVector4& v, int prec);

private:
    float mData[4];
};
