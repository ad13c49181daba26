#pragma once
// 4x4 transformation matrix in the GL's column-major order (row r, column c
// at index 4c + r). translate, scale, rotate and multiply post-multiply as
// the GL matrix calls do, so the same call sequence on a VnMatrix and on the
// GL modelview matrix gives the same matrix.

#include "vnvector3.h"
#include "vnvector4.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstdint>

typedef unsigned int GLenum;

class VnMatrix
{
public:
    VnMatrix() { loadIdentity(); }
    explicit VnMatrix(const float* m) { loadMatrix(m); }
    VnMatrix(const VnMatrix&) = default;
    VnMatrix& operator=(const VnMatrix&) = default;

    // Inline, so that a matrix made only to receive a result costs nothing
    // once the compiler sees it overwritten.
    void loadIdentity()
    {
        for (int i = 0; i < 16; i++) {
            mData[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        }
    }
    void loadMatrix(const float* m)
    {
        for (int i = 0; i < 16; i++) {
            mData[i] = m[i];
        }
    }
    void loadMatrix(GLenum matrix);
    // The three vectors become the rows of a rotation without translation.
    void loadMatrix(const VnVector3& x, const VnVector3& y, const VnVector3& z);

    const float* data() const { return mData; }
    float operator[](int i) const { return mData[i]; }
    void setElement(int index, float value) { mData[index] = value; }

    // The small operations are inline: they run per point and per face.
    void transform(VnVector3* out, const VnVector3* in) const
    {
        const float x = in->x();
        const float y = in->y();
        const float z = in->z();
        out->set(mData[0] * x + mData[4] * y + mData[8] * z + mData[12],
                 mData[1] * x + mData[5] * y + mData[9] * z + mData[13],
                 mData[2] * x + mData[6] * y + mData[10] * z + mData[14]);
    }
    // The input's w is never read: the input is taken as (x, y, z, 1).
    void transform(VnVector4* out, const VnVector4* in) const
    {
        const float x = in->x();
        const float y = in->y();
        const float z = in->z();
        out->set(mData[0] * x + mData[4] * y + mData[8] * z + mData[12],
                 mData[1] * x + mData[5] * y + mData[9] * z + mData[13],
                 mData[2] * x + mData[6] * y + mData[10] * z + mData[14],
                 mData[3] * x + mData[7] * y + mData[11] * z + mData[15]);
    }
    // false, the target untouched, for a singular matrix.
    bool invert(VnMatrix* inverse) const
    {
        // The adjugate over the determinant, without branches, wherever the
        // matrix is safely regular: the determinant is compared with the
        // product of the column lengths, its largest possible size, so that the
        // measure does not depend on scale. Near that bound's zero (where
        // elimination could meet an exactly zero pivot) elimination decides.
        const float* m = mData;
        // Read as rows, the array is the transpose; the inverse of the transpose
        // written back the same way is the inverse. Twelve 2x2 determinants of
        // the upper and lower halves serve every cofactor.
#ifdef __SSE2__
        // The same products, differences and sums per element as the plain
        // form below, four elements at a time: a - b * c is computed as
        // a + (-b) * c, which rounds alike.
        const __m128 col0 = _mm_loadu_ps(m);
        const __m128 col1 = _mm_loadu_ps(m + 4);
        const __m128 col2 = _mm_loadu_ps(m + 8);
        const __m128 col3 = _mm_loadu_ps(m + 12);
#define VN_SHUF(a, b, l0, l1, l2, l3) _mm_shuffle_ps((a), (b), _MM_SHUFFLE(l3, l2, l1, l0))
        // s0..s3 and c0..c3: the pairs of rows (0,1), (0,2), (0,3), (1,2).
        const __m128 sLow = _mm_sub_ps(_mm_mul_ps(VN_SHUF(col0, col0, 0, 0, 0, 1), VN_SHUF(col1, col1, 1, 2, 3, 2)),
                                       _mm_mul_ps(VN_SHUF(col1, col1, 0, 0, 0, 1), VN_SHUF(col0, col0, 1, 2, 3, 2)));
        const __m128 cLow = _mm_sub_ps(_mm_mul_ps(VN_SHUF(col2, col2, 0, 0, 0, 1), VN_SHUF(col3, col3, 1, 2, 3, 2)),
                                       _mm_mul_ps(VN_SHUF(col3, col3, 0, 0, 0, 1), VN_SHUF(col2, col2, 1, 2, 3, 2)));
        // s4, s5, c4, c5: the pairs (1,3) and (2,3).
        const __m128 high = _mm_sub_ps(_mm_mul_ps(VN_SHUF(col0, col2, 1, 2, 1, 2), VN_SHUF(col1, col3, 3, 3, 3, 3)),
                                       _mm_mul_ps(VN_SHUF(col1, col3, 1, 2, 1, 2), VN_SHUF(col0, col2, 3, 3, 3, 3)));
        float sc[12];
        _mm_storeu_ps(sc, sLow);
        _mm_storeu_ps(sc + 4, cLow);
        _mm_storeu_ps(sc + 8, high);
        const float s0 = sc[0], s1 = sc[1], s2 = sc[2], s3 = sc[3], s4 = sc[8], s5 = sc[9];
        const float c0 = sc[4], c1 = sc[5], c2 = sc[6], c3 = sc[7], c4 = sc[10], c5 = sc[11];
        const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
        // d[x] = (cx, cx, sx, sx): the lower half of a result column takes
        // c, the upper half s.
        const __m128 d0 = VN_SHUF(cLow, sLow, 0, 0, 0, 0);
        const __m128 d1 = VN_SHUF(cLow, sLow, 1, 1, 1, 1);
        const __m128 d2 = VN_SHUF(cLow, sLow, 2, 2, 2, 2);
        const __m128 d3 = VN_SHUF(cLow, sLow, 3, 3, 3, 3);
        const __m128 d4 = VN_SHUF(high, high, 2, 2, 0, 0);
        const __m128 d5 = VN_SHUF(high, high, 3, 3, 1, 1);
        // e[k] = (m[4 + k], m[k], m[12 + k], m[8 + k]).
        auto rowOf = [](__m128 a, __m128 b, __m128 c, __m128 d, int k) {
            __m128 u, w;
            switch (k) {
            case 0: u = VN_SHUF(a, b, 0, 0, 0, 0); w = VN_SHUF(c, d, 0, 0, 0, 0); break;
            case 1: u = VN_SHUF(a, b, 1, 1, 1, 1); w = VN_SHUF(c, d, 1, 1, 1, 1); break;
            case 2: u = VN_SHUF(a, b, 2, 2, 2, 2); w = VN_SHUF(c, d, 2, 2, 2, 2); break;
            default: u = VN_SHUF(a, b, 3, 3, 3, 3); w = VN_SHUF(c, d, 3, 3, 3, 3); break;
            }
            return VN_SHUF(u, w, 0, 2, 0, 2);
        };
        const __m128 e0 = rowOf(col1, col0, col3, col2, 0);
        const __m128 e1 = rowOf(col1, col0, col3, col2, 1);
        const __m128 e2 = rowOf(col1, col0, col3, col2, 2);
        const __m128 e3 = rowOf(col1, col0, col3, col2, 3);
#undef VN_SHUF
        const __m128 oddSign = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, INT32_MIN, 0));
        const __m128 evenSign = _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, 0, INT32_MIN));
        auto column = [](__m128 p, __m128 q, __m128 r, __m128 w, __m128 t, __m128 u) {
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(p, q), _mm_mul_ps(r, w)), _mm_mul_ps(t, u));
        };
        const __m128 inv0 = column(_mm_xor_ps(e1, oddSign), d5, _mm_xor_ps(e2, evenSign), d4, _mm_xor_ps(e3, oddSign), d3);
        const __m128 inv1 = column(_mm_xor_ps(e0, evenSign), d5, _mm_xor_ps(e2, oddSign), d2, _mm_xor_ps(e3, evenSign), d1);
        const __m128 inv2 = column(_mm_xor_ps(e0, oddSign), d4, _mm_xor_ps(e1, evenSign), d2, _mm_xor_ps(e3, oddSign), d0);
        const __m128 inv3 = column(_mm_xor_ps(e0, evenSign), d3, _mm_xor_ps(e1, oddSign), d1, _mm_xor_ps(e2, evenSign), d0);
#else
        const float s0 = m[0] * m[5] - m[4] * m[1];
        const float s1 = m[0] * m[6] - m[4] * m[2];
        const float s2 = m[0] * m[7] - m[4] * m[3];
        const float s3 = m[1] * m[6] - m[5] * m[2];
        const float s4 = m[1] * m[7] - m[5] * m[3];
        const float s5 = m[2] * m[7] - m[6] * m[3];
        const float c5 = m[10] * m[15] - m[14] * m[11];
        const float c4 = m[9] * m[15] - m[13] * m[11];
        const float c3 = m[9] * m[14] - m[13] * m[10];
        const float c2 = m[8] * m[15] - m[12] * m[11];
        const float c1 = m[8] * m[14] - m[12] * m[10];
        const float c0 = m[8] * m[13] - m[12] * m[9];
        const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
        float inv[16];
        inv[0] = m[5] * c5 - m[6] * c4 + m[7] * c3;
        inv[1] = -m[1] * c5 + m[2] * c4 - m[3] * c3;
        inv[2] = m[13] * s5 - m[14] * s4 + m[15] * s3;
        inv[3] = -m[9] * s5 + m[10] * s4 - m[11] * s3;
        inv[4] = -m[4] * c5 + m[6] * c2 - m[7] * c1;
        inv[5] = m[0] * c5 - m[2] * c2 + m[3] * c1;
        inv[6] = -m[12] * s5 + m[14] * s2 - m[15] * s1;
        inv[7] = m[8] * s5 - m[10] * s2 + m[11] * s1;
        inv[8] = m[4] * c4 - m[5] * c2 + m[7] * c0;
        inv[9] = -m[0] * c4 + m[1] * c2 - m[3] * c0;
        inv[10] = m[12] * s4 - m[13] * s2 + m[15] * s0;
        inv[11] = -m[8] * s4 + m[9] * s2 - m[11] * s0;
        inv[12] = -m[4] * c3 + m[5] * c1 - m[6] * c0;
        inv[13] = m[0] * c3 - m[1] * c1 + m[2] * c0;
        inv[14] = -m[12] * s3 + m[13] * s1 - m[14] * s0;
        inv[15] = m[8] * s3 - m[9] * s1 + m[10] * s0;
#endif
        // The four column sums side by side: lane c adds column c's squares
        // in the order 0, 1, 2, 3, as one column at a time would.
        float lengths[4];
#ifdef __SSE2__
        {
            // Squared columns transposed: register r holds row r of every
            // column, so the adds run lane by lane in row order.
            __m128 t0 = _mm_loadu_ps(m);
            __m128 t1 = _mm_loadu_ps(m + 4);
            __m128 t2 = _mm_loadu_ps(m + 8);
            __m128 t3 = _mm_loadu_ps(m + 12);
            t0 = _mm_mul_ps(t0, t0);
            t1 = _mm_mul_ps(t1, t1);
            t2 = _mm_mul_ps(t2, t2);
            t3 = _mm_mul_ps(t3, t3);
            _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
            _mm_storeu_ps(lengths, _mm_add_ps(_mm_add_ps(_mm_add_ps(t0, t1), t2), t3));
        }
#else
        for (int c = 0; c < 4; c++) {
            lengths[c] = m[4 * c] * m[4 * c];
        }
        for (int r = 1; r < 4; r++) {
            for (int c = 0; c < 4; c++) {
                lengths[c] += m[4 * c + r] * m[4 * c + r];
            }
        }
#endif
        const float bound = lengths[0] * lengths[1] * lengths[2] * lengths[3];
        // |det| > 1e-3 * sqrt(bound), squared. False for NaN, and for a bound
        // out of float range: elimination takes those.
        if (det * det > 1e-6f * bound && bound <= 3.0e38f) [[likely]] {
            const float s = 1.0f / det;
#ifdef __SSE2__
            const __m128 scale = _mm_set1_ps(s);
            _mm_storeu_ps(inverse->mData, _mm_mul_ps(inv0, scale));
            _mm_storeu_ps(inverse->mData + 4, _mm_mul_ps(inv1, scale));
            _mm_storeu_ps(inverse->mData + 8, _mm_mul_ps(inv2, scale));
            _mm_storeu_ps(inverse->mData + 12, _mm_mul_ps(inv3, scale));
#else
            for (int i = 0; i < 16; i++) {
                inverse->mData[i] = inv[i] * s;
            }
#endif
            return true;
        }
        return invertByElimination(inverse);
    }

    void translate(float x, float y, float z)
    {
        for (int i = 0; i < 4; i++) {
            mData[12 + i] = x * mData[i] + y * mData[4 + i] + z * mData[8 + i] + mData[12 + i];
        }
    }
    void scale(float x, float y, float z)
    {
        for (int i = 0; i < 4; i++) {
            mData[i] *= x;
            mData[4 + i] *= y;
            mData[8 + i] *= z;
        }
    }
    void multiply(const float* b)
    {
        // b may be this matrix's own data: read it through a copy.
        float m[16];
        for (int i = 0; i < 16; i++) {
            m[i] = b[i];
        }
        for (int i = 0; i < 4; i++) {
            const float a0 = mData[i];
            const float a1 = mData[i + 4];
            const float a2 = mData[i + 8];
            const float a3 = mData[i + 12];
            for (int j = 0; j < 4; j++) {
                mData[i + 4 * j] = a0 * m[4 * j] + a1 * m[4 * j + 1] + a2 * m[4 * j + 2] + a3 * m[4 * j + 3];
            }
        }
    }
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
    // Gaussian elimination with partial pivoting: the answer for matrices
    // near singularity, exactly zero pivots refused.
    __attribute__((cold, noinline)) bool invertByElimination(VnMatrix* inverse) const;

    float mData[16];
};
