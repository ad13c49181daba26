/*
 * Checks VnMatrix by itself, with no GL context, mostly against results that can be worked out by
 * hand. Points are sent through a matrix with apply(), or whole matrices are compared with
 * isEqual(), where a difference of 0 demands exact equality. The last test instead hashes the
 * results of many generated inversions, so a change in a single bit is noticed.
 */
#include "vnmatrix.h"
#include <QString>

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <random>

static VnVector3 apply(const VnMatrix& m, const VnVector3& p)
{
    VnVector3 r;
    m.transform(&r, &p);
    return r;
}

TEST(VnMatrix, IdentityTranslateScale)
{
    VnMatrix m;
    const float id[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    EXPECT_TRUE(m.isEqual(VnMatrix(id), 0.0f));
    EXPECT_TRUE(apply(m, VnVector3(1, 2, 3)).isEqual(VnVector3(1, 2, 3), 0.0f));
    m.translate(1, 2, 3);
    EXPECT_TRUE(apply(m, VnVector3(0, 0, 0)).isEqual(VnVector3(1, 2, 3), 0.0f));
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_EQ(m[14], 3.0f);
    m.scale(2, 2, 2);
    // Each new operation acts on the point before the earlier ones: (1, 1, 1) is doubled to (2, 2,
    // 2) and then moved by (1, 2, 3) to (3, 4, 5).
    EXPECT_TRUE(apply(m, VnVector3(1, 1, 1)).isEqual(VnVector3(3, 4, 5), 0.0f));
}

TEST(VnMatrix, RotateAndZeroAxisReset)
{
    VnMatrix m;
    m.rotate(90, 0, 0, 1);
    EXPECT_TRUE(apply(m, VnVector3(1, 0, 0)).isEqual(VnVector3(0, 1, 0), 1e-6f));
    m.translate(5, 6, 7);
    // A rotation about a zero axis discards everything gathered so far, here a rotation and a
    // translation, and leaves identity.
    m.rotate(45, 0, 0, 0);
    EXPECT_TRUE(m.isEqual(VnMatrix(), 0.0f));
}

TEST(VnMatrix, InvertTranslation)
{
    VnMatrix t;
    t.translate(1, 2, 3);
    VnMatrix inv;
    ASSERT_TRUE(t.invert(&inv));
    VnMatrix expected;
    expected.translate(-1, -2, -3);
    EXPECT_TRUE(inv.isEqual(expected, 1e-6f));
}

TEST(VnMatrix, SingularMatricesLeaveTargetUntouched)
{
    // The values are listed column by column, so a row is every fourth element: the first case has
    // zeros at 1, 5, 9 and 13. In the last case the missing initialisers are filled with zeros.
    struct Case {
        const char* name;
        float m[16];
    } cases[] = {
        { "zero row", { 1, 0, 2, 0, 2, 0, 3, 0, 3, 0, 4, 0, 4, 0, 5, 1 } },
        { "zero column", { 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 1 } },
        { "equal rows", { 1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 1, 0, 0, 0, 0, 1 } },
        { "all zero", { 0 } },
    };
    for (const Case& c : cases) {
        VnMatrix m(c.m);
        VnMatrix target;
        // Neither identity nor zero, so a failed inversion that reset its target would be caught.
        target.translate(9, 8, 7);
        const VnMatrix before = target;
        EXPECT_FALSE(m.invert(&target)) << c.name;
        EXPECT_TRUE(target.isEqual(before, 0.0f)) << c.name;
    }
}

TEST(VnMatrix, TransformVector4IgnoresInputW)
{
    VnMatrix m;
    m.translate(1, 2, 3);
    // With w = 0 an ordinary product would drop the translation and give (1, 1, 1). The result (2,
    // 3, 4) shows that w is taken as 1.
    VnVector4 in(1, 1, 1, 0);
    VnVector4 out;
    m.transform(&out, &in);
    EXPECT_EQ(out.x(), 2.0f);
    EXPECT_EQ(out.y(), 3.0f);
    EXPECT_EQ(out.z(), 4.0f);
    EXPECT_EQ(out.w(), 1.0f);
}

TEST(VnMatrix, MultiplyInPlaceWithItself)
{
    VnMatrix m;
    m.translate(1, 2, 3);
    // The argument is the matrix's own storage, so multiply() must not read elements it has
    // already overwritten.
    m.multiply(m.data());
    VnMatrix expected;
    expected.translate(2, 4, 6);
    EXPECT_TRUE(m.isEqual(expected, 0.0f));
}

TEST(VnMatrix, ToRotation)
{
    float a = 1, b = 1, g = 1;
    VnMatrix id;
    id.toRotation(&a, &b, &g);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_FLOAT_EQ(g, 0.0f);

    VnMatrix r;
    r.rotate(30, 1, 0, 0);
    r.toRotation(&a, &b, &g);
    EXPECT_NEAR(a, 30.0f, 1e-4);
    EXPECT_NEAR(b, 0.0f, 1e-4);
    EXPECT_NEAR(g, 0.0f, 1e-4);

    // Gimbal lock: m[8] == 1 gives beta 90 and alpha 0.
    VnMatrix lock;
    lock.rotate(90, 0, 1, 0);
    // Sets the element to exactly 1, so rounding in the rotation cannot miss the gimbal lock case.
    lock.setElement(8, 1.0f);
    lock.toRotation(&a, &b, &g);
    EXPECT_NEAR(b, 90.0f, 1e-3);
    EXPECT_EQ(a, 0.0f);

    float untouched = 7;
    // With one output pointer null, the others are not written either: alpha keeps its 7.
    r.toRotation(&untouched, nullptr, &g);
    EXPECT_EQ(untouched, 7.0f);
}

TEST(VnMatrix, LookAtRoundTrip)
{
    VnMatrix m;
    m.setLookAtRotation(VnVector3(0, 0, 10), VnVector3(0, 0, 0), VnVector3(0, 1, 0));
    // Looking from +z towards the origin with y up is GL's default view, so the rotation is
    // identity.
    EXPECT_TRUE(m.isEqual(VnMatrix(), 1e-6f));
    VnVector3 lookAt;
    VnVector3 up;
    m.toGluLookAt(&lookAt, &up, VnVector3(0, 0, 10));
    // The look-at point lies one unit ahead of the eye: 10 - 1 = 9 along z.
    EXPECT_TRUE(lookAt.isEqual(VnVector3(0, 0, 9), 1e-6f));
    EXPECT_TRUE(up.isEqual(VnVector3(0, 1, 0), 1e-6f));
}

TEST(VnMatrix, ExtractUpBranches)
{
    // For each branch: the up vector found must satisfy up x z = x.
    struct Case {
        VnVector3 x;
        VnVector3 z;
    } cases[] = {
        { VnVector3(1, 0, 0), VnVector3(0, 0, 1) },              // z.y ~ 0, z.z clear, z.x ~ 0
        { VnVector3(0, 0, -1), VnVector3(1, 0, 0) },             // z.y ~ 0, z.z ~ 0, z.x clear
        { VnVector3(1, 0, 0), VnVector3(0, 0.6f, 0.8f) },        // z.y clear, z.x ~ 0
        { VnVector3(0, 0, 1), VnVector3(0.6f, 0.8f, 0) },        // z.y clear, z.z ~ 0
    };
    VnMatrix m;
    for (const Case& c : cases) {
        VnVector3 up;
        m.extractUp(up, c.x, c.z);
        // Tests the defining equation and not a fixed vector, so one check serves all branches.
        EXPECT_TRUE(VnVector3::crossProduct(up, c.z).isEqual(c.x, 1e-4f))
            << up.debugString(4).toStdString();
    }
    VnVector3 up;
    m.extractUp(up, VnVector3(1, 0, 0), VnVector3(0, 0, 1));
    EXPECT_TRUE(up.isEqual(VnVector3(0, 1, 0), 0.0f));
}

TEST(VnMatrix, IsEqualWithZeroDiff)
{
    VnMatrix a;
    VnMatrix b;
    EXPECT_TRUE(a.isEqual(b, 0.0f));
    b.setElement(3, 1e-7f);
    EXPECT_FALSE(a.isEqual(b, 0.0f));
}

// The inverse's bits on many generated matrices, pinned: a faster inverse
// must round every element as this one does (and refuse the same ones).
TEST(VnMatrix, InverseBitsArePinned)
{
    std::mt19937 rng(2026);
    uint64_t h = 1469598103934665603ull;
    // Folds raw bytes into the hash one by one, so order counts and even 0 and -0 differ.
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++) {
            h ^= c[i];
            h *= 1099511628211ull;
        }
    };
    int inverted = 0;
    for (int n = 0; n < 20000; n++) {
        float m[16];
        for (float& e : m) {
            // Gives steps of 1/997 between about -10.03 and 10.03. It uses the generator's raw
            // output, which the standard fixes, while the library distributions may differ between
            // implementations.
            e = (float)((int)(rng() % 20001) - 10000) / 997.0f;
            // Zeroes about one element in nine, so some of the matrices turn out singular.
            if (rng() % 9 == 0)
                e = 0.0f;
        }
        VnMatrix inverse;
        const bool ok = VnMatrix(m).invert(&inverse);
        // The verdict is hashed too, so refusing a different matrix changes the result even if the
        // count stays the same.
        mix(&ok, sizeof ok);
        if (ok) {
            inverted++;
            mix(inverse.data(), 16 * sizeof(float));
        }
    }
    // 20 of the 20000 matrices are refused.
    EXPECT_EQ(inverted, 19980);
    EXPECT_EQ(h, 0xcc5c69d8dba9d7dcull) << "0x" << std::hex << h;
}
