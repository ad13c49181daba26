/*
 * Checks VnVector3, and VnVector4 briefly: arithmetic, comparison within a tolerance, the triangle
 * helpers, the text form and the stored binary form. Where inputs and results are exact in a float
 * the tolerance is 0, so any rounding fails; elsewhere a small one is given.
 */
#include "vnvector3.h"
#include "vnvector4.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <gtest/gtest.h>

TEST(VnVector3, DefaultAndArithmetic)
{
    VnVector3 v;
    EXPECT_EQ(v.x(), 0.0f);
    EXPECT_EQ(v.y(), 0.0f);
    EXPECT_EQ(v.z(), 0.0f);
    VnVector3 a(1, 2, 3);
    VnVector3 b(0.5f, -1, 4);
    VnVector3 s = a + b;
    EXPECT_TRUE(s.isEqual(VnVector3(1.5f, 1, 7), 0.0f));
    EXPECT_TRUE((a - b).isEqual(VnVector3(0.5f, 3, -1), 0.0f));
    EXPECT_TRUE((a * 2).isEqual(VnVector3(2, 4, 6), 0.0f));
    EXPECT_TRUE((-a).isEqual(VnVector3(-1, -2, -3), 0.0f));
    const float raw[3] = { 4, 5, 6 };
    VnVector3 c(raw);
    EXPECT_EQ(c.data()[2], 6.0f);
    // An array of vectors is a packed float array.
    EXPECT_EQ(sizeof(VnVector3[4]), 12 * sizeof(float));
}

TEST(VnVector3, Normalize)
{
    VnVector3 zero;
    // A zero vector has no direction. It must stay zero, where a division by its length would give
    // NaN.
    zero.normalize();
    EXPECT_TRUE(zero.isEqual(VnVector3(0, 0, 0), 0.0f));
    VnVector3 v(0, 3, 4);
    EXPECT_FLOAT_EQ(v.length(), 5.0f);
    v.normalize();
    EXPECT_TRUE(v.isEqual(VnVector3(0, 0.6f, 0.8f), 1e-6f));
}

TEST(VnVector3, CrossProductOrder)
{
    // Right-handed: x cross y is z, and swapping the operands flips the sign.
    EXPECT_TRUE(VnVector3::crossProduct(VnVector3(1, 0, 0), VnVector3(0, 1, 0)).isEqual(VnVector3(0, 0, 1), 0.0f));
    EXPECT_TRUE(VnVector3::crossProduct(VnVector3(0, 1, 0), VnVector3(1, 0, 0)).isEqual(VnVector3(0, 0, -1), 0.0f));
}

TEST(VnVector3, IsEqualTolerance)
{
    const float a[3] = { 1, 1, 1 };
    const float b[3] = { 1.0009f, 1, 1 };
    const float c[3] = { 1.002f, 1, 1 };
    EXPECT_TRUE(VnVector3::isEqual(a, b, 0.001f));
    EXPECT_FALSE(VnVector3::isEqual(a, c, 0.001f));
    // A difference of exactly diff still counts as equal.
    const float d[3] = { 1.5f, 1, 1 };
    // 1.5, 1 and 0.5 are exact in binary, so the difference is exactly 0.5 and rounding can't
    // decide the case.
    EXPECT_TRUE(VnVector3::isEqual(a, d, 0.5f));
}

TEST(VnVector3, Adjacency)
{
    const VnVector3 t1[3] = { VnVector3(0, 0, 0), VnVector3(1, 0, 0), VnVector3(0, 1, 0) };
    const VnVector3 oneCorner[3] = { VnVector3(0, 0, 0), VnVector3(-1, 0, 0), VnVector3(0, -1, 0) };
    // Shares two corners with t1, at other indices and in reverse order, around one that matches
    // nothing. Adjacency needs two common corners wherever they stand; oneCorner shares just the
    // origin.
    const VnVector3 twoCorners[3] = { VnVector3(0, 1, 0), VnVector3(5, 5, 5), VnVector3(1, 0, 0) };
    EXPECT_FALSE(VnVector3::isAdjacent(t1, oneCorner));
    EXPECT_TRUE(VnVector3::isAdjacent(t1, twoCorners));
    EXPECT_TRUE(VnVector3::isAdjacent(t1, t1));
    EXPECT_FALSE(VnVector3::isAdjacent(nullptr, t1));
    EXPECT_FALSE(VnVector3::isAdjacent(t1, nullptr));
}

TEST(VnVector3, FindPoint)
{
    const VnVector3 same[3] = { VnVector3(1, 1, 1), VnVector3(1, 1, 1), VnVector3(1, 1, 1) };
    // All three corners match, and the lowest index wins.
    EXPECT_EQ(VnVector3::findPoint(VnVector3(1, 1, 1), same), 0);
    const VnVector3 t[3] = { VnVector3(0, 0, 0), VnVector3(1, 0, 0), VnVector3(0, 1, 0) };
    // Off by 0.0005 from the corner at index 2, which still counts as found.
    EXPECT_EQ(VnVector3::findPoint(VnVector3(0, 1.0005f, 0), t), 2);
    // No match gives -1, since 0 is a valid index.
    EXPECT_EQ(VnVector3::findPoint(VnVector3(9, 9, 9), t), -1);
}

TEST(VnVector, DebugStrings)
{
    EXPECT_EQ(VnVector3(1, 2.5f, -3).debugString(3), QStringLiteral("1.000,2.500,-3.000"));
    EXPECT_EQ(VnVector3::debugString(VnVector3(0.25f, -1, 10), 2), QStringLiteral("0.25,-1.00,10.00"));
    EXPECT_EQ(VnVector4(1, 2, 3, 4).debugString(1), QStringLiteral("1.0,2.0,3.0,4.0"));
    VnVector4 w;
    EXPECT_EQ(w.w(), 0.0f);
}

static QByteArray streamOut(const VnVector3& v, QDataStream::FloatingPointPrecision precision)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Has to come before the write. At double precision QDataStream stores a float in eight bytes,
    // so plain float output would take 24 bytes, not 12.
    s.setFloatingPointPrecision(precision);
    s << v;
    return bytes;
}

TEST(VnVector3, StreamsTwelveBigEndianBytes)
{
    const VnVector3 v(1.0f, -2.0f, 0.5f);
    // Eight hex digits for each of x, y and z, high byte first: 3f800000 is 1.0.
    const QByteArray expected = QByteArray::fromHex("3f800000c00000003f000000");
    // The stored form does not depend on the stream's float precision.
    EXPECT_EQ(streamOut(v, QDataStream::SinglePrecision), expected);
    EXPECT_EQ(streamOut(v, QDataStream::DoublePrecision), expected);

    // Left at the default precision, which is double, so reading must be independent of the
    // setting too.
    QDataStream in(expected);
    VnVector3 r;
    in >> r;
    EXPECT_EQ(r.x(), 1.0f);
    EXPECT_EQ(r.y(), -2.0f);
    EXPECT_EQ(r.z(), 0.5f);

    // Values that a float can't hold exactly, one very small and one large, so a detour through
    // text or rounding would change bits.
    const VnVector3 odd(0.1f, 1e-30f, -123456.789f);
    QByteArray bytes = streamOut(odd, QDataStream::DoublePrecision);
    ASSERT_EQ(bytes.size(), 12);
    QDataStream in2(bytes);
    VnVector3 r2;
    in2 >> r2;
    // Compares bits rather than using isEqual, as a stored vector must come back unchanged.
    EXPECT_EQ(0, memcmp(r2.data(), odd.data(), 12));
}
