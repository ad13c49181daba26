/*
 * Holds the longer matrix operations behind the inline ones of the class: loading from the GL, the
 * fallback inversion, axis rotation, and conversions between a rotation and camera vectors or
 * angles. setLookAtRotation turns a camera's position, target and up vector into matrix rows, and
 * toGluLookAt goes the other way, with extractUp rebuilding a suitable up vector. The index
 * arithmetic relies on column-major storage, so a row is read with a stride of 4.
 */
#include "vnmatrix.h"

#include "vndebug.h"

#include <GL/gl.h>
#include <QString>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
const double DEG2RAD = 0.017453292519943295;
const double RAD2DEG = 57.29577951308232;

// The tolerance is absolute, which suits the components of unit vectors that extractUp passes in.
bool nearZero(float v)
{
    return std::fabs(v) <= 0.0001f;
}
} // namespace

void VnMatrix::loadMatrix(GLenum matrix)
{
    if (matrix == GL_MODELVIEW_MATRIX || matrix == GL_PROJECTION_MATRIX || matrix == GL_TEXTURE_MATRIX) {
        glGetFloatv(matrix, mData);
        return;
    }
    // Reported but not refused outright: except for the lists below, the query still runs.
    VN_ERROR() << "Invalid matrix enum " << (unsigned int)matrix << endl;
    // Every glGet query returns at most 16 values, a matrix, except the
    // lists of the formats a driver has, which may be any length: those
    // would write past this matrix. The GL fills the first values of any
    // other query it knows and reports the rest as its own error.
    static const GLenum lists[] = {
        0x86A3, // GL_COMPRESSED_TEXTURE_FORMATS
        0x87FF, // GL_PROGRAM_BINARY_FORMATS
        0x8DF8, // GL_SHADER_BINARY_FORMATS
        0x91B7, // GL_SUPPORTED_MULTISAMPLE_MODES_AMD
    };
    for (GLenum list : lists) {
        if (matrix == list)
            return;
    }
    glGetFloatv(matrix, mData);
}

// Multiplying a vector by this matrix yields its dot products with x, y and z, that is, its
// coordinates along those three axes.
void VnMatrix::loadMatrix(const VnVector3& x, const VnVector3& y, const VnVector3& z)
{
    mData[0] = x.x(); mData[4] = x.y(); mData[8] = x.z();
    mData[1] = y.x(); mData[5] = y.y(); mData[9] = y.z();
    mData[2] = z.x(); mData[6] = z.y(); mData[10] = z.z();
    mData[3] = mData[7] = mData[11] = 0.0f;
    mData[12] = mData[13] = mData[14] = 0.0f;
    mData[15] = 1.0f;
}

// Reduces the 4x8 array [matrix | identity] until the left half would be the identity; the right
// half is then the inverse. inverse is written only at the end, so a refused matrix leaves it
// untouched, and it may even be this same object.
bool VnMatrix::invertByElimination(VnMatrix* inverse) const
{
    const float* m = mData;
    float wtmp[4][8];
    // Rows are exchanged by swapping these pointers, not the data, so after pivoting r0 need no
    // longer point to wtmp[0].
    float* r0 = wtmp[0];
    float* r1 = wtmp[1];
    float* r2 = wtmp[2];
    float* r3 = wtmp[3];
    for (int k = 0; k < 4; k++) {
        for (int j = 0; j < 4; j++) {
            wtmp[k][j] = m[k + 4 * j];
            wtmp[k][4 + j] = (k == j) ? 1.0f : 0.0f;
        }
    }

    // column 0
    if (std::fabs(r3[0]) > std::fabs(r2[0])) std::swap(r3, r2);
    // The comparisons run from the bottom up, so the largest entry reaches r0 in one pass: 0, 1,
    // 0, 4 ends as 4, 0, 1, 0. Dividing by the largest pivot keeps the factors within 1 and limits
    // rounding errors.
    if (std::fabs(r2[0]) > std::fabs(r1[0])) std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) std::swap(r1, r0);
    if (r0[0] == 0.0f) {
        return false;
    }
    {
        const float m1 = r1[0] / r0[0];
        const float m2 = r2[0] / r0[0];
        const float m3 = r3[0] / r0[0];
        // Column 0 below the pivot is not set to zero, because no later step reads it.
        for (int j = 1; j < 4; j++) {
            r1[j] -= m1 * r0[j];
            r2[j] -= m2 * r0[j];
            r3[j] -= m3 * r0[j];
        }
        for (int j = 4; j < 8; j++) {
            // The right half starts as the identity and is still mostly zeros here, so those
            // columns can be skipped.
            if (r0[j] != 0.0f) {
                r1[j] -= m1 * r0[j];
                r2[j] -= m2 * r0[j];
                r3[j] -= m3 * r0[j];
            }
        }
    }

    // column 1
    if (std::fabs(r3[1]) > std::fabs(r2[1])) std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) std::swap(r2, r1);
    // No row left has a usable entry in this column, so the matrix is singular.
    if (r1[1] == 0.0f) {
        return false;
    }
    {
        const float m2 = r2[1] / r1[1];
        const float m3 = r3[1] / r1[1];
        for (int j = 2; j < 4; j++) {
            r2[j] -= m2 * r1[j];
            r3[j] -= m3 * r1[j];
        }
        for (int j = 4; j < 8; j++) {
            if (r1[j] != 0.0f) {
                r2[j] -= m2 * r1[j];
                r3[j] -= m3 * r1[j];
            }
        }
    }

    // column 2
    if (std::fabs(r3[2]) > std::fabs(r2[2])) std::swap(r3, r2);
    if (r2[2] == 0.0f) {
        return false;
    }
    {
        const float m3 = r3[2] / r2[2];
        for (int j = 3; j < 8; j++) {
            r3[j] -= m3 * r2[j];
        }
    }

    if (r3[3] == 0.0f) {
        return false;
    }

    // back substitution
    {
        // Works from the last row up, since each row needs the finished rows beneath it. Only
        // columns 4 to 7 are updated; the left half serves just as the source of the factors.
        const float s = 1.0f / r3[3];
        for (int j = 4; j < 8; j++) r3[j] *= s;
    }
    {
        const float m2 = r2[3];
        const float s = 1.0f / r2[2];
        for (int j = 4; j < 8; j++) r2[j] = s * (r2[j] - r3[j] * m2);
        const float m1 = r1[3];
        for (int j = 4; j < 8; j++) r1[j] -= r3[j] * m1;
        const float m0 = r0[3];
        for (int j = 4; j < 8; j++) r0[j] -= r3[j] * m0;
    }
    {
        const float m1 = r1[2];
        const float s = 1.0f / r1[1];
        for (int j = 4; j < 8; j++) r1[j] = s * (r1[j] - r2[j] * m1);
        const float m0 = r0[2];
        for (int j = 4; j < 8; j++) r0[j] -= r2[j] * m0;
    }
    {
        const float m0 = r0[1];
        const float s = 1.0f / r0[0];
        for (int j = 4; j < 8; j++) r0[j] = s * (r0[j] - r1[j] * m0);
    }

    // The pointers are taken in their pivoted order, which is the row order of the inverse.
    float* rows[4] = { r0, r1, r2, r3 };
    float out[16];
    for (int k = 0; k < 4; k++) {
        for (int j = 0; j < 4; j++) {
            out[j * 4 + k] = rows[k][4 + j];
        }
    }
    inverse->loadMatrix(out);
    return true;
}

void VnMatrix::rotate(float angle, float x, float y, float z)
{
    const float a = (float)(angle * DEG2RAD);
    const float s = std::sin(a);
    const float c = std::cos(a);
    const float len = std::sqrt(x * x + y * y + z * z);
    if (len <= 0.0001f) {
        loadIdentity();
        return;
    }
    x /= len;
    y /= len;
    z /= len;
    const float omc = 1.0f - c;
    float r[16];
    // Axis-angle rotation, stored by columns, for the unit axis made above. For 90 degrees about
    // z, s = 1 and c = 0 give r[1] = 1 and r[4] = -1, so +x turns to +y.
    r[0] = x * x * omc + c;
    r[1] = x * y * omc + z * s;
    r[2] = x * z * omc - y * s;
    r[3] = 0.0f;
    r[4] = x * y * omc - z * s;
    r[5] = y * y * omc + c;
    r[6] = y * z * omc + x * s;
    r[7] = 0.0f;
    r[8] = x * z * omc + y * s;
    r[9] = y * z * omc - x * s;
    r[10] = z * z * omc + c;
    r[11] = 0.0f;
    r[12] = r[13] = r[14] = 0.0f;
    r[15] = 1.0f;
    multiply(r);
}

void VnMatrix::setLookAtRotation(const VnVector3& cameraPos, const VnVector3& lookAt, const VnVector3& up)
{
    // The camera looks along its own -z, so z points from the target back to the camera. cameraPos
    // and lookAt must differ, and up must not be parallel to z, or the cross product gives no x
    // axis.
    VnVector3 z = cameraPos - lookAt;
    z.normalize();
    VnVector3 x = VnVector3::crossProduct(up, z);
    VnVector3 y = VnVector3::crossProduct(z, x);
    x.normalize();
    // y comes from an x that was not yet of unit length, so it needs its own normalisation.
    y.normalize();
    loadMatrix(x, y, z);
}

bool VnMatrix::isEqual(const VnMatrix& m, float diff) const
{
    for (int i = 0; i < 16; i++) {
        // Each element is compared by absolute difference, and a difference of exactly diff still
        // counts as equal. Matrices with large translations may need a larger diff.
        if (std::fabs(mData[i] - m.mData[i]) > diff) {
            return false;
        }
    }
    return true;
}

void VnMatrix::debugMatrix(const float* m)
{
    VN_DEBUG() << endl;
    for (int i = 0; i < 4; i++) {
        // The stride of 4 prints one mathematical row per line.
        vnDebug() << QString::fromLatin1("%1 %2 %3 %4").arg(m[i]).arg(m[i + 4]).arg(m[i + 8]).arg(m[i + 12]) << endl;
    }
    VN_DEBUG() << "done" << endl;
}

// Splits a pure rotation into angles in degrees such that rotate(alpha, 1, 0, 0), rotate(beta, 0,
// 1, 0), rotate(gamma, 0, 0, 1) on an identity matrix rebuilds it. If one pointer is null, nothing
// is written.
void VnMatrix::toRotation(float* alpha, float* beta, float* gamma)
{
    if (!alpha || !beta || !gamma) {
        return;
    }
    const float b = std::asin(mData[8]);
    const float c = std::cos(b);
    float a;
    float g;
    if (std::fabs(c) > 0.0001f) {
        // asin yields -90 to 90 degrees, so c is positive here and the divisions keep the signs
        // atan2 needs to find the quadrant.
        a = std::atan2(-mData[9] / c, mData[10] / c);
        g = std::atan2(-mData[4] / c, mData[0] / c);
    } else {
        // With beta at 90 or -90 the x and z rotations share one axis and cannot be told apart, so
        // alpha is fixed at 0 and gamma takes the whole turn.
        a = 0.0f;
        g = std::atan2(mData[1], mData[5]);
    }
    *alpha = (float)(a * RAD2DEG);
    *beta = (float)(b * RAD2DEG);
    *gamma = (float)(g * RAD2DEG);
}

void VnMatrix::toGluLookAt(VnVector3* lookAt, VnVector3* up, const VnVector3& cameraPos) const
{
    // Rows 0 and 2 are the x and z axes that setLookAtRotation stored. The target distance is not
    // in the matrix, so lookAt ends up one z length in front of the camera.
    const VnVector3 x(mData[0], mData[4], mData[8]);
    const VnVector3 z(mData[2], mData[6], mData[10]);
    *lookAt = cameraPos - z;
    extractUp(*up, x, z);
}

// Solves up x z = x for up. Adding a multiple of z to up changes nothing in that product, so the
// result need not be the vector originally used, nor of unit length. For z = (0, 0.6, 0.8) and x =
// (1, 0, 0) it gives (0, 1.25, 0), and 1.25 * 0.8 = 1 restores x. The branches avoid dividing by a
// component near zero.
void VnMatrix::extractUp(VnVector3& up, const VnVector3& x, const VnVector3& z) const
{
    if (!nearZero(z.y())) {
        if (nearZero(z.z())) {
            up.set(x.z() / z.y(), 0.0f, -x.x() / z.y());
        } else if (nearZero(z.x())) {
            up.set(x.z() / z.y(), x.x() / z.z(), 0.0f);
        } else {
            // One component is free, so a value for upZ is chosen and the other two follow from
            // the x and z components of the cross product.
            const float upZ = (z.z() * x.z()) / (2.0f * z.x() * z.y()) - x.x() / (2.0f * z.y());
            const float upY = (upZ * z.y() + x.x()) / z.z();
            const float upX = (upY * z.x() + x.z()) / z.y();
            up.set(upX, upY, upZ);
        }
        return;
    }
    float upY;
    if (!nearZero(z.z())) {
        // With z.y near 0, the x component of the product shrinks to upY * z.z, which fixes upY
        // alone.
        upY = x.x() / z.z();
    } else if (!nearZero(z.x())) {
        upY = -x.z() / z.x();
    } else {
        vnError() << "oops - x[0] != 0, x[2] != 0, z[0] == z[2] == 0  !" << endl;
        upY = 0.0f;
    }
    up.setY(upY);
    const bool zzClear = !nearZero(z.z());
    const bool zxClear = !nearZero(z.x());
    if (!zzClear && zxClear) {
        up.setX(0.0f);
        up.setZ(x.y() / z.x());
    } else if (zzClear && !zxClear) {
        up.setX(-x.y() / z.z());
        up.setZ(0.0f);
    } else if (zzClear && zxClear) {
        // Only upZ * z.x - upX * z.z = x.y remains to be met, so upX can be 0.
        up.setX(0.0f);
        up.setZ(x.y() / z.x());
    } else {
        up.setX(0.0f);
    }
}
