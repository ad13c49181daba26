/*
 * Checks the angle, frustum, blend name and projection helpers of Vn3dTools, and the messages that
 * the matrix and vector classes print. Calls that return plain values are compared directly. Calls
 * expected to print an error run in a child process, which checks their results itself and passes
 * the verdict back as its exit code, 0 for good. The parent then checks that code and searches the
 * child's error output for the message.
 */
#include "vn3dtools.h"
#include "vnmatrix.h"
#include "vnvector4.h"

#include "harness/childprocess.h"

#include <GL/gl.h>
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>
#include <cmath>

TEST(Vn3dTools, DegreeConversion)
{
    EXPECT_FLOAT_EQ(Vn3dTools::deg2rad(180.0f), (float)M_PI);
    EXPECT_FLOAT_EQ(Vn3dTools::rad2deg((float)M_PI), 180.0f);
}

// Angles start at 0 on -y and grow through +x (90), +y (180) and -x (270). They stay at 0 or
// above: (-1,-1) gives 315, not -45. The origin has no direction and gives 0.
TEST(Vn3dTools, CompassTable)
{
    struct Case {
        float x, y, angle;
    } cases[] = {
        { 0, -1, 0 }, { 1, 0, 90 }, { 0, 1, 180 }, { -1, 0, 270 }, { 1, -1, 45 }, { 0, 0, 0 },
        { 1, 1, 135 }, { -1, 1, 225 }, { -1, -1, 315 },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vn3dTools::rotationToPoint(c.x, c.y), c.angle, 1e-4) << c.x << "," << c.y;
    }
}

TEST(Vn3dTools, PointByRotation)
{
    // Start values that no result here equals, so an output left unwritten shows up.
    float x = 9, y = 9;
    Vn3dTools::pointByRotation(&x, &y, 0, 3);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, -3.0f);
    // The inverse of rotationToPoint: x is radius * sin(angle) and y is -radius * cos(angle), so
    // sqrt(2) at 45 degrees gives (1,-1).
    Vn3dTools::pointByRotation(&x, &y, 45, std::sqrt(2.0f));
    EXPECT_NEAR(x, 1.0f, 1e-5);
    EXPECT_NEAR(y, -1.0f, 1e-5);
    // Round trip through angle and radius, with points in all four quadrants and one on an axis.
    // For (3,-4) the radius is 5, and the angle must lead back to the same signs.
    const float points[][2] = { { 3, -4 }, { 2, 5 }, { -1, 7 }, { -6, -0.5f }, { 0.25f, 0.1f }, { -2, 0 } };
    for (const auto& p : points) {
        const float radius = std::sqrt(p[0] * p[0] + p[1] * p[1]);
        Vn3dTools::pointByRotation(&x, &y, Vn3dTools::rotationToPoint(p[0], p[1]), radius);
        EXPECT_NEAR(x, p[0], 1e-4) << p[0] << "," << p[1];
        EXPECT_NEAR(y, p[1], 1e-4) << p[0] << "," << p[1];
    }
}

// A cube frustum: six unit planes around the origin, each 10 from it.
static void cubeFrustum(float* f)
{
    // The normals point inwards, so n * p + 10 is positive inside. The point (9,0,0) is 1 from the
    // first plane and 19 from the second.
    const float n[6][3] = { { -1, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
    for (int i = 0; i < 6; i++) {
        f[4 * i] = n[i][0];
        f[4 * i + 1] = n[i][1];
        f[4 * i + 2] = n[i][2];
        f[4 * i + 3] = 10;
    }
}

TEST(Vn3dTools, FrustumBoundaries)
{
    float f[24];
    cubeFrustum(f);
    // Centre: distance 10 to the near plane (the last).
    EXPECT_FLOAT_EQ(Vn3dTools::sphereInFrustum(f, VnVector3(0, 0, 0), 1), 11.0f);
    // The result is 2 for a sphere wholly inside, 1 for one partly inside and 0 for one outside.
    // Here each plane is 10 away, more than the radius of 1.
    EXPECT_EQ(Vn3dTools::sphereCompleteInFrustum(f, VnVector3(0, 0, 0), 1), 2);
    // Touching the right plane from outside (d == -radius) is outside.
    EXPECT_EQ(Vn3dTools::sphereInFrustum(f, VnVector3(12, 0, 0), 2), 0.0f);
    // The distance to the right plane is -12 + 10 = -2, exactly minus the radius, and both
    // functions must agree that this is outside.
    EXPECT_EQ(Vn3dTools::sphereCompleteInFrustum(f, VnVector3(12, 0, 0), 2), 0);
    // Crossing a plane: partly inside.
    EXPECT_EQ(Vn3dTools::sphereCompleteInFrustum(f, VnVector3(9, 0, 0), 2), 1);
    // The distance to the right plane is 1, between -2 and 2, so the sphere crosses it and must
    // still count as visible.
    EXPECT_GT(Vn3dTools::sphereInFrustum(f, VnVector3(9, 0, 0), 2), 0.0f);
    // d == radius on all planes gives 1, not 2.
    EXPECT_EQ(Vn3dTools::sphereCompleteInFrustum(f, VnVector3(0, 0, 0), 10), 1);
}

// Names must match exactly: lower case or a trailing space gives 0x0500, GL_INVALID_ENUM. Zero
// could not mark a failure, as it is the value of GL_ZERO.
TEST(Vn3dTools, BlendFuncNames)
{
    struct Case {
        const char* name;
        unsigned int value;
    } cases[] = {
        { "GL_SRC_ALPHA", 0x0302 }, { "GL_ONE_MINUS_SRC_ALPHA", 0x0303 }, { "GL_ONE", 1 }, { "GL_ZERO", 0 },
        { "GL_DST_COLOR", 0x0306 }, { "GL_ONE_MINUS_DST_COLOR", 0x0307 }, { "GL_DST_ALPHA", 0x0304 },
        { "GL_ONE_MINUS_DST_ALPHA", 0x0305 }, { "GL_SRC_ALPHA_SATURATE", 0x0308 }, { "GL_SRC_COLOR", 0x0300 },
        { "GL_ONE_MINUS_SRC_COLOR", 0x0301 }, { "gl_one", 0x0500 }, { "", 0x0500 }, { "GL_ONE ", 0x0500 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vn3dTools::string2GLBlendFunc(QString::fromLatin1(c.name)), c.value) << c.name;
    }
}

TEST(Vn3dTools, ProjectDivideByZero)
{
    // A projection whose w row is zero puts every point at w == 0.
    VnMatrix projection;
    // In the identity, element 15 is the only one in the w row that isn't zero.
    projection.setElement(15, 0.0f);
    const int viewport[4] = { 0, 0, 100, 100 };
    auto r = vntest::runInChild([&] {
        // A failed projection must leave the output as it was, so the child checks for the start
        // value as well as for false.
        QPoint pos(7, 7);
        const bool ok = Vn3dTools::vnProject(VnMatrix(), projection, viewport, 1, 2, 3, &pos);
        // Leaves the child at once, so that it never goes on to run the parent's remaining tests.
        _exit(!ok && pos == QPoint(7, 7) ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("Can't divide by zero"), std::string::npos) << r.err;
}

TEST(Vn3dTools, UnProjectSingular)
{
    VnMatrix singular;
    // Clearing element 0 of the identity leaves a column of zeros, so the product of the two
    // matrices has no inverse.
    singular.setElement(0, 0.0f);
    const int viewport[4] = { 0, 0, 100, 100 };
    auto r = vntest::runInChild([&] {
        VnVector3 v(5, 5, 5);
        const bool ok = Vn3dTools::vnUnProject(singular, VnMatrix(), viewport, QPoint(1, 1), &v, 0.5f);
        _exit(!ok && v.isEqual(VnVector3(5, 5, 5), 0.0f) ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("Could not invert (Projection x Modelview)"), std::string::npos) << r.err;
}

TEST(Vn3dTools, MapDistanceBounds)
{
    // 100 wide and 80 high, so the last valid window position is (99,79). Each call below goes one
    // past it on one axis and keeps 0 on the other, so that only one check can fail.
    const int viewport[4] = { 0, 0, 100, 80 };
    auto r = vntest::runInChild([&] {
        float dx = 1, dy = 1;
        const bool ok = Vn3dTools::mapDistance(VnMatrix(), VnMatrix(), viewport, 100, 0, &dx, &dy);
        _exit(!ok && dx == 1 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("windx (100) must be < 100"), std::string::npos) << r.err;
    r = vntest::runInChild([&] {
        float dx = 1, dy = 1;
        _exit(Vn3dTools::mapDistance(VnMatrix(), VnMatrix(), viewport, 0, 80, &dx, &dy) ? 1 : 0);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("windy (80) must be < 80"), std::string::npos) << r.err;
}

TEST(VnMatrix, InvalidEnumNeverReachesGl)
{
    // No GL context here: a call into the GL would crash the child.
    auto r = vntest::runInChild([] {
        VnMatrix m;
        // Moves the matrix away from the identity, so a load that reset it would be noticed too.
        m.translate(1, 2, 3);
        const VnMatrix before = m;
        // A real GL enum, 34467 in decimal, but not one that names a matrix.
        m.loadMatrix((GLenum)GL_COMPRESSED_TEXTURE_FORMATS);
        _exit(m.isEqual(before, 0.0f) ? 0 : 1);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("Invalid matrix enum 34467"), std::string::npos) << r.err;
}

TEST(VnMath, DebugLines)
{
    auto r = vntest::runInChild([] {
        VnVector3::debugVector(VnVector3(1, 2.5f, -3), 3);
        VnVector4::debugVector(VnVector4(1, 2, 3, 4), 1);
        VnMatrix m;
        m.translate(1, 2, 3);
        m.debugMatrix();
        // The vectors passed below form the degenerate pair that the last message describes: one
        // with first and third parts set, the other all zero. The y of 9 must still be overwritten
        // with 0.
        VnVector3 up(9, 9, 9);
        m.extractUp(up, VnVector3(1, 0, 1), VnVector3(0, 0, 0));
        _exit(up.y() == 0.0f ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("vector: 1.000,2.500,-3.000\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("vector: 1.0,2.0,3.0,4.0\n"), std::string::npos) << r.err;
    // Rows are printed, not columns: the x translation ends the first row. Printed by columns, the
    // translation would read 1 2 3 1.
    EXPECT_NE(r.err.find("1 0 0 1\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("0 0 0 1\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("] done\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ERROR: oops - x[0] != 0, x[2] != 0, z[0] == z[2] == 0  !"), std::string::npos) << r.err;
}
