/*
 * Checks VnQuaternion against results worked out by hand: the identity, rotations set from angles,
 * an axis, a matrix or two directions, products, and conversion back to angles. A component-wise
 * helper compares quaternions, and some results are checked a second way, by turning a vector or
 * building the same rotation in VnMatrix. The tests share no state.
 */
#include "vnquaternion.h"

#include <QString>
#include <gtest/gtest.h>
#include <cmath>

// Compares components, not rotations: q and -q turn a vector alike but count as different here, so
// an expected value must also have the right sign.
static bool quatNear(const VnQuaternion& q, float w, const VnVector3& v, float eps = 1e-5f)
{
    return std::fabs(q.w() - w) <= eps && q.v().isEqual(v, eps);
}

TEST(VnQuaternion, DefaultIsIdentity)
{
    VnQuaternion q;
    EXPECT_TRUE(q.matrix().isEqual(VnMatrix(), 0.0f));
    VnVector3 in(1, 2, 3);
    VnVector3 out;
    q.transform(&out, &in);
    EXPECT_TRUE(out.isEqual(in, 0.0f));
    EXPECT_EQ(q.debugString(3), QStringLiteral("(1.000,(0.000,0.000,0.000))"));
}

TEST(VnQuaternion, AxisAngleMatchesMatrixRotate)
{
    VnQuaternion q;
    q.setRotation(90, VnVector3(0, 0, 1));
    // A turn of a is stored as w = cos(a/2) and v = axis * sin(a/2). For 90 degrees both factors
    // are sqrt(0.5).
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(quatNear(q, h, VnVector3(0, 0, h)));
    VnVector3 in(1, 0, 0);
    VnVector3 out;
    q.transform(&out, &in);
    EXPECT_TRUE(out.isEqual(VnVector3(0, 1, 0), 1e-6f));
    VnMatrix m;
    m.rotate(90, 0, 0, 1);
    EXPECT_TRUE(q.matrix().isEqual(m, 1e-6f));
}

TEST(VnQuaternion, Table)
{
    struct Case {
        const char* name;
        VnQuaternion q;
        float w;
        VnVector3 v;
    };
    auto angles = [](float x, float y, float z) { VnQuaternion q; q.setRotation(x, y, z); return q; };
    auto axis = [](float a, VnVector3 ax) { VnQuaternion q; q.setRotation(a, ax); return q; };
    auto fromMatrix = [](float a, float x, float y, float z) {
        VnMatrix m;
        m.rotate(a, x, y, z);
        VnQuaternion q;
        q.setRotation(m);
        return q;
    };
    const float h = std::sqrt(0.5f);
    // The half turns are the hard matrix cases: the diagonal sums to -1, so w is 0 and the axis
    // can't be found by dividing by w. There is one for each axis, as each has a different largest
    // diagonal element. The axis of length 5 must give h, not 5h.
    const Case cases[] = {
        { "angles zero", angles(0, 0, 0), 1, VnVector3(0, 0, 0) },
        { "angles x90", angles(90, 0, 0), h, VnVector3(h, 0, 0) },
        { "axis x90", axis(90, VnVector3(1, 0, 0)), h, VnVector3(h, 0, 0) },
        { "unnormalised axis", axis(90, VnVector3(0, 0, 5)), h, VnVector3(0, 0, h) },
        { "matrix identity", fromMatrix(0, 1, 0, 0), 1, VnVector3(0, 0, 0) },
        { "matrix y180", fromMatrix(180, 0, 1, 0), 0, VnVector3(0, 1, 0) },
        { "matrix x180", fromMatrix(180, 1, 0, 0), 0, VnVector3(1, 0, 0) },
        { "matrix z180", fromMatrix(180, 0, 0, 1), 0, VnVector3(0, 0, 1) },
        { "matrix z90", fromMatrix(90, 0, 0, 1), h, VnVector3(0, 0, h) },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(quatNear(c.q, c.w, c.v)) << c.name << ": " << c.q.debugString(5).toStdString();
    }
}

TEST(VnQuaternion, LookDirection)
{
    VnQuaternion q;
    q.setRotation(VnVector3(0, 0, 1), VnVector3(0, 1, 0));
    EXPECT_TRUE(quatNear(q, 1, VnVector3(0, 0, 0)));
}

TEST(VnQuaternion, MultiplyOrder)
{
    VnQuaternion x;
    x.setRotation(90, VnVector3(1, 0, 0));
    VnQuaternion y;
    y.setRotation(90, VnVector3(0, 1, 0));
    VnQuaternion id;
    id.multiply(x);
    EXPECT_TRUE(quatNear(id, x.w(), x.v(), 0.0f));
    VnQuaternion xy = x;
    xy.multiply(y);
    VnQuaternion yx = y;
    yx.multiply(x);
    // Both products have 0.5 for w, x and y; only the sign of z tells the two orders apart.
    EXPECT_FALSE(quatNear(xy, yx.w(), yx.v()));
}

TEST(VnQuaternion, ToRotationAxisAngle)
{
    VnQuaternion id;
    // Junk start values show that the identity really writes a zero angle and a zero axis.
    float angle = 5;
    VnVector3 axis(1, 1, 1);
    id.toRotation(&angle, &axis);
    EXPECT_FLOAT_EQ(angle, 0.0f);
    EXPECT_TRUE(axis.isEqual(VnVector3(0, 0, 0), 0.0f));

    // Length sqrt(8), so toRotation has to normalise the quaternion itself first, to (h,(0,0,h)),
    // which is 90 degrees about z.
    VnQuaternion big(2, VnVector3(0, 0, 2));
    big.toRotation(&angle, &axis);
    EXPECT_NEAR(big.length(), 1.0f, 1e-6);
    EXPECT_NEAR(angle, 90.0f, 1e-3);
    EXPECT_TRUE(axis.isEqual(VnVector3(0, 0, 1), 1e-5f));

    VnQuaternion untouched(2, VnVector3(0, 0, 2));
    // With an output pointer null the call must do nothing, not even normalise: w stays 2.
    untouched.toRotation(nullptr, &axis);
    EXPECT_EQ(untouched.w(), 2.0f);
    float a, b;
    untouched.toRotation(&a, &b, nullptr);
    EXPECT_EQ(untouched.w(), 2.0f);
}

TEST(VnQuaternion, EulerThroughMatrix)
{
    VnQuaternion q;
    q.setRotation(30, VnVector3(1, 0, 0));
    float a = 0, b = 0, g = 0;
    q.toRotation(&a, &b, &g);
    EXPECT_NEAR(a, 30.0f, 1e-3);
    EXPECT_NEAR(b, 0.0f, 1e-3);
    EXPECT_NEAR(g, 0.0f, 1e-3);
}
