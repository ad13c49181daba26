#pragma once
// 4x4 transformation matrix in the GL's column-major order (row r, column c
// at index 4c + r). translate, scale, rotate and multiply post-multiply as
// the GL matrix calls do, so the same call sequence on a VnMatrix and on the
// GL modelview matrix gives the same matrix.

#include "vnvector3.h"
#include "vnvector4.h"

typedef unsigned int GLenum;

class VnMatrix
{
public:
    VnMatrix() { loadIdentity(); }
    explicit VnMatrix(const float* m) { loadMatrix(m); }
    VnMatrix(const VnMatrix&) = default;
    VnMatrix& operator=(const VnMatrix&) = default;

    void loadIdentity();
    void loadMatrix(const float* m);
    void loadMatrix(GLenum matrix);
    // The three vectors become the rows of a rotation without translation.
    void loadMatrix(const VnVector3& x, const VnVector3& y, const VnVector3& z);

    const float* data() const { return mData; }
    float operator[](int i) const { return mData[i]; }
    void setElement(int index, float value) { mData[index] = value; }

    void transform(VnVector3* out, const VnVector3* in) const;
    // The input's w is never read: the input is taken as (x, y, z, 1).
    void transform(VnVector4* out, const VnVector4* in) const;
    bool invert(VnMatrix* inverse) const;

    void translate(float x, float y, float z);
    void scale(float x, float y, float z);
    void multiply(const float* m);
    void multiply(const VnMatrix& m) { multiply(m.data()); }
    void rotate(float angle, float x, float y, float z);

    void setLookAtRotation(const VnVector3& cameraPos, const VnVector3& lookAt, const VnVector3& up);

    bool isEqual(const VnMatrix& m, float diff = 0.001f) const;
    static void debugMatrix(const float* m);
    void debugMatrix() const { debugMatrix(mData); }

    void toRotation(float* alpha, float* beta, float* gamma);
    void toGluLookAt(VnVector3* lookAt, VnVector3* up, const VnVector3& cameraPos) const;
    void extractUp(VnVector3& up, const VnVector3& x, const VnVector3& z) const;

private:
    float mData[16];
};
