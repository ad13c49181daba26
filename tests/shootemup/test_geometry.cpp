/*
 * Checks the vector, angle, box, circle, rectangle, line and series helpers against values worked
 * out by hand. Angles are in degrees and y grows downwards, so 90 points down the screen. The
 * tests share no state. Many rows sit exactly on a limit, because whether a limit belongs to the
 * inside differs between the shapes.
 */
#include "geometry.h"
#include "hitbox.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(Geometry, PolarVectorsPointTheWayTheScreenDoes)
{
    // With true as the third argument the first two are length and angle: length 10 at 90 degrees
    // gives (0, 10).
    const Vec2 down(10, 90, true);
    EXPECT_NEAR(down.getX(), 0, 1e-4);
    EXPECT_NEAR(down.getY(), 10, 1e-4);
    const Vec2 up(1, -90, true);
    EXPECT_NEAR(up.getX(), 0, 1e-5);
    EXPECT_NEAR(up.getY(), -1, 1e-5);
}

TEST(Geometry, DirectionTable)
{
    // A vector of 0.0009 in both parts counts as zero and gives 0, not -45. Straight left gives
    // 180, not -180.
    struct {
        Vec2 v;
        float expected;
    } cases[] = {{Vec2(0, 0), 0}, {Vec2(0.0009f, -0.0009f), 0}, {Vec2(-1, 0), 180}, {Vec2(0, -1), -90},
                 {Vec2(1, 1), 45}, {Vec2(0, 5), 90}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.v.direction(), c.expected, 1e-4) << c.v;
}

TEST(Geometry, ScaleToLeavesTinyVectorsAlone)
{
    Vec2 tiny(0.0005f, 0);
    tiny.scaleTo(10);
    EXPECT_FLOAT_EQ(tiny.getX(), 0.0005f);
    Vec2 v(3, 4);
    // scaleTo() changes v and also returns the result: (3, 4) has length 5, so scaling to 10
    // doubles it to (6, 8).
    const Vec2 copy = v.scaleTo(10);
    EXPECT_NEAR(v.getX(), 6, 1e-5);
    EXPECT_NEAR(copy.getY(), 8, 1e-5);
}

TEST(Geometry, AngleFunctionsTable)
{
    // Wrapping keeps both ends, 180 and -180. angleDiff is first minus second, wrapped: -170 - 170
    // = -340, which becomes 20. Arguments outside -1 to 1 are treated as the nearest limit, and
    // the mean of 350 and 10 is taken across zero, giving 0 and not 180.
    struct {
        const char* what;
        float got, expected;
    } cases[] = {
        {"wrap 540", wrapAngle(540), 180},
        {"wrap -540", wrapAngle(-540), -180},
        {"wrap 180", wrapAngle(180), 180},
        {"wrap 190", wrapAngle(190), -170},
        {"diff -170 170", angleDiff(-170, 170), 20},
        {"absdiff 10 350", absAngleDiff(10, 350), 20},
        {"acos 2", acosInDegrees(2), 0},
        {"acos -2", acosInDegrees(-2), 180},
        {"asin 1", asinInDegrees(1), 90},
        {"asin -3", asinInDegrees(-3), -90},
        {"mean 350 10", meanAngle(350, 10), 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.got, c.expected, 1e-3) << c.what;
    // -90 is the same direction as 270, which lies between 200 and 300. The range from 350 to 10
    // below runs through zero.
    EXPECT_TRUE(angleWithinRange(-90, 200, 300));
    EXPECT_FALSE(angleWithinRange(10, 20, 30));
    EXPECT_TRUE(angleWithinRange(5, 350, 10));
}

TEST(Geometry, VectorOperatorsAndStream)
{
    Vec2 a(1, 2);
    a += Vec2(1, 1);
    a *= 2;
    EXPECT_FALSE(a != Vec2(4, 6));
    EXPECT_FALSE((a - 1.0f) != Vec2(3, 5));
    std::ostringstream os;
    os << Vec2(1.5f, -2);
    EXPECT_EQ(os.str(), "( 1.5, -2 )");
    Vec2 r(1, 0);
    r.rotate(90);
    EXPECT_NEAR(r.getY(), 1, 1e-5);
    EXPECT_FALSE(Vec2(0, 0).lerp(Vec2(10, 20), 0.5f) != Vec2(5, 10));
}

TEST(Geometry, BoxesThatTouchCollide)
{
    // Edges belong to the box, so one starting at 10 touches and one at 11 does not. The box at -6
    // with height 5 ends at -1 and misses.
    const HitBox a(0, 0, 10, 10);
    struct {
        HitBox b;
        bool hit;
    } cases[] = {{HitBox(10, 0, 5, 5), true},  {HitBox(10, 10, 5, 5), true}, {HitBox(11, 0, 5, 5), false},
                 {HitBox(0, -6, 5, 5), false}, {HitBox(2, 2, 2, 2), true},   {HitBox(-5, 10, 5, 1), true}};
    for (const auto& c : cases) {
        EXPECT_EQ(a.collidesWithBox(c.b), c.hit) << c.b.getLeft() << "," << c.b.getTop();
        EXPECT_EQ(c.b.collidesWithBox(a), c.hit);
    }
}

TEST(Geometry, PathTestSamplesFivePoints)
{
    // On a path from 0 to 100 the samples lie 25 apart, at 0, 25, 50, 75 and 100. A box from 10 to
    // 11 falls between two of them and is not hit; one starting at 25 is. Both ends of the path
    // are samples.
    const HitBox thin(10, -5, 1, 10);
    EXPECT_FALSE(thin.collidesWithPath(Vec2(0, 0), Vec2(100, 0)));
    const HitBox moved(25, -5, 1, 10);
    EXPECT_TRUE(moved.collidesWithPath(Vec2(0, 0), Vec2(100, 0)));
    EXPECT_TRUE(thin.collidesWithPath(Vec2(10, 0), Vec2(500, 500)));
    EXPECT_TRUE(thin.collidesWithPath(Vec2(500, 500), Vec2(11, 5)));
}

TEST(Geometry, CircleTestUsesCentreAndCorners)
{
    const HitBox box(100, 100, 20, 20);
    // The circle reaches over the left edge to x = 101, but the box's centre is 14 away and the
    // nearest corner almost 11, so neither is inside. The next circle is 4 from a corner and hits.
    EXPECT_FALSE(box.collidesWithCircle(Circle(Vec2(96, 110), 5)));
    EXPECT_TRUE(box.collidesWithCircle(Circle(Vec2(96, 100), 5)));
    EXPECT_TRUE(box.collidesWithCircle(Circle(Vec2(110, 110), 1)));
    // exactly on the circle is outside
    EXPECT_FALSE(box.collidesWithCircle(Circle(Vec2(95, 100), 5)));
}

TEST(Geometry, CircleAndRectangleEdges)
{
    Circle c;
    // A radius of 0 or less is refused, and a circle without radius does not even contain its own
    // centre.
    EXPECT_FALSE(c.setRadius(0));
    EXPECT_EQ(c.getRadius(), 0);
    EXPECT_FALSE(c.contains(c.getCenter()));
    EXPECT_FALSE(c.setRadius(-3));
    // The corners may come in any order; here the bottom right is given first. Unlike a circle,
    // the rectangle includes its edge.
    const Rectangle r(Vec2(690, 530), Vec2(-50, -50));
    EXPECT_TRUE(r.contains(Vec2(-50, 530)));
    EXPECT_FALSE(r.contains(Vec2(-50.5f, 0)));
    EXPECT_FLOAT_EQ(r.getTopLeft().getX(), -50);
}

TEST(Geometry, VerticalLineHasNoY)
{
    // These arguments give the line x = 5, which has no single y for an x, so 0 is returned with a
    // message.
    const Line vertical(0, 1, -5);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(vertical.getYGivenX(3), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "(Line::getYGivenX) Cannot calculate Y coordinate: x = 5\n");
    const Line diag = Line::fromTwoPoints(Vec2(0, 0), Vec2(10, 10));
    EXPECT_NEAR(diag.getYGivenX(4), 4, 1e-5);
    const Vec2 foot = diag.closestPointTo(Vec2(0, 10));
    EXPECT_NEAR(foot.getX(), 5, 1e-4);
    EXPECT_NEAR(foot.getY(), 5, 1e-4);
}

TEST(Geometry, QuadraticAndSeries)
{
    float a = -1, b = -1;
    // Returns the number of different real roots, with the larger in a. Without real roots a and b
    // keep their values, hence the 7 below.
    EXPECT_EQ(solveQuadratic(1, 0, -4, a, b), 2);
    EXPECT_FLOAT_EQ(a, 2);
    EXPECT_FLOAT_EQ(b, -2);
    EXPECT_EQ(solveQuadratic(1, 2, 1, a, b), 1);
    EXPECT_FLOAT_EQ(a, -1);
    a = b = 7;
    EXPECT_EQ(solveQuadratic(1, 0, 4, a, b), 0);
    EXPECT_EQ(a, 7);
    // 1 + 0.5 + 0.25 = 1.75; the endless series tends to 1 / (1 - 0.5) = 2.
    EXPECT_NEAR(sumGeomSeries(1, 0.5f, 3), 1.75f, 1e-5);
    EXPECT_NEAR(CalcLengthGeomSeries(1, 0.5f), 2, 1e-5);
}

} // namespace
