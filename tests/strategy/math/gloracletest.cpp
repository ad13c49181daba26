// The math classes against the GL and GLU themselves (Mesa under Xvfb).
#include "vn3dtools.h"
#include "vnmatrix.h"
#include "vnquaternion.h"

#include "harness/debugcapture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Gives each test a fresh context with an empty error queue and an identity modelview matrix.
// Tests feed the same arguments to GL or GLU and to the class under test, then compare.
// GL_MODELVIEW is the resting matrix mode: code that switches to GL_PROJECTION switches back.
class GlOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSurfaceFormat format;
        // The surface and the context get the same format, since a context can only be made
        // current on a compatible surface.
        format.setDepthBufferSize(24);
        mSurface.setFormat(format);
        mSurface.create();
        mContext.setFormat(format);
        ASSERT_TRUE(mContext.create());
        ASSERT_TRUE(mContext.makeCurrent(&mSurface));
        // Each glGetError() call returns one pending flag, so it is repeated until none is left.
        // Otherwise an error from setup would be blamed on the test.
        while (glGetError() != GL_NO_ERROR) {
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override { mContext.doneCurrent(); }

    // GL returns the matrix column by column, which puts the translation in elements 12 to 14.
    // VnMatrix takes the 16 floats in that same order.
    static VnMatrix glModelview()
    {
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        return VnMatrix(m);
    }

    // The GLU perspective projection, read back through VnMatrix.
    static VnMatrix gluProjection(double fovy, double aspect, double zNear, double zFar)
    {
        // gluPerspective multiplies onto the current matrix, so the projection stack must be
        // selected and reset first.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(fovy, aspect, zNear, zFar);
        VnMatrix m;
        m.loadMatrix((GLenum)GL_PROJECTION_MATRIX);
        // Callers go on with glLoadIdentity() and gluLookAt() without choosing a mode, so the
        // modelview stack has to be current again.
        glMatrixMode(GL_MODELVIEW);
        return m;
    }

    // Declared before the context so that it outlives it on destruction.
    QOffscreenSurface mSurface;
    QOpenGLContext mContext;
};

// Translate and scale read a[0] to a[2]. Rotate takes the angle in degrees from a[0] and the axis
// from a[1] to a[3]. Multiply uses all 16 values as a matrix.
struct Op {
    int kind; // 0 translate, 1 scale, 2 rotate, 3 multiply
    float a[16];
};

// Draws from the caller's generator, so successive calls continue one random stream and give
// different sequences.
std::vector<Op> randomOps(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    std::uniform_real_distribution<float> angle(-360.0f, 360.0f);
    std::uniform_int_distribution<int> kind(0, 3);
    std::vector<Op> ops;
    for (int i = 0; i < count; i++) {
        Op op;
        op.kind = kind(rng);
        for (float& f : op.a) {
            // Halving narrows the range to -1.5 to 1.5, which slows the growth of products of
            // several operations.
            f = value(rng) * 0.5f;
        }
        if (op.kind == 1) {
            for (int k = 0; k < 3; k++) {
                // Gives factors from 0.5 to 2, never zero or negative: -1.2 becomes 1.7.
                op.a[k] = 0.5f + std::fabs(op.a[k]); // keep scales moderate
            }
        }
        if (op.kind == 2) {
            // Replaces the small value drawn above with a full-range angle; the axis keeps its
            // values unless it is nearly zero.
            op.a[0] = angle(rng);
            // The zero axis case differs on purpose (reset to identity).
            if (std::fabs(op.a[1]) + std::fabs(op.a[2]) + std::fabs(op.a[3]) < 0.1f) {
                op.a[1] = 1.0f;
            }
        }
        ops.push_back(op);
    }
    return ops;
}

} // namespace

TEST_F(GlOracle, CallSequencesMatchModelview)
{
    // The fixed seed repeats the same operations on every run, so a reported sequence number can
    // be reproduced.
    std::mt19937 rng(4711);
    for (int seq = 0; seq < 200; seq++) {
        // The length cycles from 1 to 6, so single operations are covered as well as chains.
        const auto ops = randomOps(rng, 1 + seq % 6);
        VnMatrix m;
        // Both sides must start from identity; GL would otherwise carry the previous sequence
        // along.
        glLoadIdentity();
        for (const Op& op : ops) {
            switch (op.kind) {
            case 0:
                m.translate(op.a[0], op.a[1], op.a[2]);
                glTranslatef(op.a[0], op.a[1], op.a[2]);
                break;
            case 1:
                m.scale(op.a[0], op.a[1], op.a[2]);
                glScalef(op.a[0], op.a[1], op.a[2]);
                break;
            case 2:
                m.rotate(op.a[0], op.a[1], op.a[2], op.a[3]);
                glRotatef(op.a[0], op.a[1], op.a[2], op.a[3]);
                break;
            default:
                m.multiply(op.a);
                glMultMatrixf(op.a);
                break;
            }
        }
        const VnMatrix gl = glModelview();
        // Compare relative to the size of the values.
        float scale = 1.0f;
        for (int i = 0; i < 16; i++) {
            // Starts at 1, so small matrices are compared absolutely. If the largest element is
            // 50, the allowed difference grows to 50 * 1e-5 = 5e-4, in line with float precision.
            scale = std::max(scale, std::fabs(gl[i]));
        }
        for (int i = 0; i < 16; i++) {
            EXPECT_NEAR(m[i] / scale, gl[i] / scale, 1e-5) << "sequence " << seq << " element " << i;
        }
    }
}

TEST_F(GlOracle, LoadMatrixReadsGl)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 4.0 / 3.0, 1.0, 100.0);
    float p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    VnMatrix m;
    m.loadMatrix((GLenum)GL_PROJECTION_MATRIX);
    // Both sides read the same stored floats, so no tolerance is needed.
    EXPECT_TRUE(m.isEqual(VnMatrix(p), 0.0f));
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    m.loadMatrix((GLenum)GL_MODELVIEW_MATRIX);
    // The modelview matrix was identity before the translation, so element 14 holds exactly the z
    // offset.
    EXPECT_EQ(m[14], 3.0f);
}

TEST_F(GlOracle, LookAtRotationMatchesGlu)
{
    struct Case {
        VnVector3 eye, center, up;
    } cases[] = {
        { VnVector3(0, 0, 10), VnVector3(0, 0, 0), VnVector3(0, 1, 0) },
        { VnVector3(3, -4, 5), VnVector3(1, 1, 0), VnVector3(0, 0, 1) },
        { VnVector3(-7, 2, 1), VnVector3(0, 0, 0), VnVector3(0.2f, 1, 0.1f) },
    };
    for (const Case& c : cases) {
        glLoadIdentity();
        gluLookAt(c.eye.x(), c.eye.y(), c.eye.z(), c.center.x(), c.center.y(), c.center.z(),
                  c.up.x(), c.up.y(), c.up.z());
        VnMatrix gl = glModelview();
        // gluLookAt also moves the eye to the origin, while setLookAtRotation yields the rotation
        // alone. Clearing elements 12 to 14 leaves only the part the two share.
        gl.setElement(12, 0);
        gl.setElement(13, 0);
        gl.setElement(14, 0);
        VnMatrix m;
        m.setLookAtRotation(c.eye, c.center, c.up);
        EXPECT_TRUE(m.isEqual(gl, 1e-5f));
        // The quaternion of the same view direction gives the same matrix.
        VnQuaternion q;
        // The direction runs from the center to the eye, against the line of sight, because a GL
        // camera looks down its negative z axis.
        q.setRotation(c.eye - c.center, c.up);
        EXPECT_TRUE(q.matrix().isEqual(gl, 1e-4f));
    }
}

TEST_F(GlOracle, ProjectAndUnProjectMatchGlu)
{
    const int viewport[4] = { 0, 0, 640, 480 };
    VnMatrix modelview;
    modelview.rotate(-30, 1, 0, 0);
    modelview.translate(-5, 10, -20);
    const VnMatrix projection = gluProjection(45.0, 640.0 / 480.0, 1.0, 200.0);

    double mv[16], pr[16];
    for (int i = 0; i < 16; i++) {
        // GLU wants doubles. Widening the very floats that VnMatrix holds gives both sides
        // identical input.
        mv[i] = modelview[i];
        pr[i] = projection[i];
    }
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coord(-8.0f, 8.0f);
    for (int i = 0; i < 100; i++) {
        const float x = coord(rng), y = coord(rng), z = coord(rng);
        QPoint pos;
        ASSERT_TRUE(Vn3dTools::vnProject(modelview, projection, viewport, x, y, z, &pos));
        double wx, wy, wz;
        ASSERT_TRUE(gluProject(x, y, z, mv, pr, viewport, &wx, &wy, &wz));
        // One pixel of slack covers the difference between truncating and rounding a window
        // coordinate.
        EXPECT_NEAR(pos.x(), (int)wx, 1);
        // GL counts rows from the bottom and QPoint from the top: a wy of 100 in a viewport 480
        // high is expected near row 380.
        EXPECT_NEAR(pos.y(), viewport[3] - (int)wy, 1);

        // Unproject an exact window point at a given depth.
        const QPoint win(i * 6 % 640, i * 4 % 480);
        // Runs from 0.1 to 0.892, so it stays inside the depth range of 0 to 1 and never asks for
        // a read of the depth buffer.
        const float depth = 0.1f + 0.008f * i;
        VnVector3 world;
        ASSERT_TRUE(Vn3dTools::vnUnProject(modelview, projection, viewport, win, &world, depth));
        double ox, oy, oz;
        // The row is flipped with an extra -1 here, so window row 0 maps to GL row 479, the
        // topmost one.
        ASSERT_TRUE(gluUnProject(win.x(), viewport[3] - win.y() - 1, depth, mv, pr, viewport, &ox, &oy, &oz));
        // Grows with the size of the point, since the float error does so too.
        const float tol = 1e-3f * (1.0f + std::fabs((float)oz) + std::fabs((float)ox) + std::fabs((float)oy));
        EXPECT_NEAR(world.x(), ox, tol);
        EXPECT_NEAR(world.y(), oy, tol);
        EXPECT_NEAR(world.z(), oz, tol);
    }
}

TEST_F(GlOracle, InvertRoundTrips)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int n = 0; n < 200; n++) {
        float a[16];
        for (int i = 0; i < 16; i++) {
            // Indices 0, 5, 10 and 15 form the diagonal. They land between 2 and 4 while the
            // others stay between -1 and 1.
            a[i] = value(rng) + ((i % 5 == 0) ? 3.0f : 0.0f); // diagonally dominant
        }
        const VnMatrix m(a);
        VnMatrix inv;
        ASSERT_TRUE(m.invert(&inv));
        VnMatrix product(m);
        // The inverse is applied from the right here; the projection case further down applies it
        // from the left, so both orders are covered.
        product.multiply(inv);
        EXPECT_TRUE(product.isEqual(VnMatrix(), 1e-5f)) << n;
    }
    // projection x modelview and back
    VnMatrix pm = gluProjection(60.0, 1.0, 1.0, 1000.0);
    VnMatrix mv;
    mv.rotate(40, 1, 2, 3);
    mv.translate(10, -3, -50);
    pm.multiply(mv);
    VnMatrix inv;
    ASSERT_TRUE(pm.invert(&inv));
    inv.multiply(pm);
    for (int i = 0; i < 16; i++) {
        // Looser than above: a near plane of 1 against a far plane of 1000 costs precision in the
        // inverse.
        EXPECT_NEAR(inv[i], VnMatrix()[i], 1e-3) << i;
    }
}

TEST_F(GlOracle, DepthBufferReadAndMapCoordinates)
{
    // The offscreen surface has no pixels of its own: draw into an FBO.
    QOpenGLFramebufferObject fbo(64, 64, QOpenGLFramebufferObject::Depth);
    ASSERT_TRUE(fbo.bind());
    const int viewport[4] = { 0, 0, 64, 64 };
    glViewport(0, 0, 64, 64);
    // A camera above the ground looking down at an angle.
    const VnMatrix projection = gluProjection(60.0, 1.0, 1.0, 100.0);
    glLoadIdentity();
    // The eye is at (0, -10, 10) with z up and aims at the origin, so the centre of the window
    // shows the ground point (0, 0, 0).
    gluLookAt(0, -10, 10, 0, 0, 0, 0, 0, 1);
    VnMatrix modelview = glModelview();

    // Starting values that differ from the expected zeros, so outputs left unwritten would fail
    // the checks.
    float x = 1, y = 1, z = 1;
    // useRealDepth off: always on the ground plane.
    ASSERT_TRUE(Vn3dTools::mapCoordinates(modelview, projection, viewport, QPoint(32, 32), &x, &y, &z, false));
    EXPECT_EQ(z, 0.0f);
    // Pixel (32, 32) lies beside the exact centre of a 64 pixel window, so the hit is near the
    // origin but not on it.
    EXPECT_NEAR(x, 0.0f, 0.5f);
    EXPECT_NEAR(y, 0.0f, 0.5f);

    // Preset to nonzero values to show that a window distance of zero is written out as exactly
    // zero.
    float dx = 5, dy = 5;
    ASSERT_TRUE(Vn3dTools::mapDistance(modelview, projection, viewport, 0, 0, &dx, &dy));
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(dy, 0.0f);

    // A ray parallel to the ground is refused, the outputs kept.
    VnMatrix flat;
    glLoadIdentity();
    // The eye lies in the ground plane and looks along y. With the row flip, 64 - 31 - 1 = 32 is
    // the exact middle, so the ray through row 31 is level.
    gluLookAt(0, -10, 0, 0, 0, 0, 0, 0, 1);
    flat = glModelview();
    x = y = z = 7;
    EXPECT_FALSE(Vn3dTools::mapCoordinates(flat, projection, viewport, QPoint(32, 31), &x, &y, &z, false));
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(z, 7.0f);

    // The depth buffer is read at the flipped row; the workaround divides.
    glClearDepth(0.5);
    glClear(GL_DEPTH_BUFFER_BIT);
    VnVector3 fromBuffer, explicitDepth;
    // A depth of -1 makes the function take the depth from the buffer. The clear left 0.5 there,
    // so the result must match the call given 0.5 explicitly.
    ASSERT_TRUE(Vn3dTools::vnUnProject(modelview, projection, viewport, QPoint(10, 20), &fromBuffer, -1.0f));
    ASSERT_TRUE(Vn3dTools::vnUnProject(modelview, projection, viewport, QPoint(10, 20), &explicitDepth, 0.5f));
    EXPECT_TRUE(fromBuffer.isEqual(explicitDepth, 1e-3f));
    // Depth values read from the buffer are now divided by 2: the stored 0.5 counts as 0.25, which
    // the explicit call below uses.
    Vn3dTools::enableReadDepthBufferWorkaround(2.0f);
    ASSERT_TRUE(Vn3dTools::vnUnProject(modelview, projection, viewport, QPoint(10, 20), &fromBuffer, -1.0f));
    ASSERT_TRUE(Vn3dTools::vnUnProject(modelview, projection, viewport, QPoint(10, 20), &explicitDepth, 0.25f));
    EXPECT_TRUE(fromBuffer.isEqual(explicitDepth, 1e-3f));
    // The workaround is static state and would otherwise change the depth reads of later tests.
    Vn3dTools::disableReadDepthBufferWorkaround();
}

TEST_F(GlOracle, CheckError)
{
    // Filled with junk to show that a call without a pending error resets all three outputs.
    unsigned int code = 99;
    QString string = QStringLiteral("x");
    QString name = QStringLiteral("y");
    EXPECT_FALSE(Vn3dTools::checkError(&code, &string, &name));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(string.isNull());
    EXPECT_TRUE(name.isNull());

    glLineWidth(-1.0f); // GL_INVALID_VALUE
    EXPECT_TRUE(Vn3dTools::checkError(&code, &string, &name));
    EXPECT_EQ(code, 0x0501u);
    EXPECT_EQ(name, QStringLiteral("GL_INVALID_VALUE"));
    EXPECT_FALSE(string.isEmpty());
    // The call above consumed the error, so nothing is pending. The output pointers may be
    // omitted.
    EXPECT_FALSE(Vn3dTools::checkError());
}

// A query that is no matrix is named as an error and still asked of the GL
// when it returns at most 16 values: those fill the first places of the
// matrix. A list of formats, which may be longer, never reaches the GL.
TEST_F(GlOracle, LoadMatrixOfOtherQueries)
{
    // These values are exact in binary, so they come back from GL without rounding.
    glClearColor(0.125f, 0.25f, 0.5f, 0.75f);
    glDepthRange(0.25, 0.5);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(4, 5, 6);
    glMatrixMode(GL_MODELVIEW);
    // The number depends on the driver, so it is asked for here and used as the expected value
    // below.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &formats);
    const struct {
        GLenum query;
        bool error;
        std::vector<float> first; // the values the GL writes; the rest stays
        GLenum glError;
    } cases[] = {
        { GL_PROJECTION_MATRIX, false, { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1 }, GL_NO_ERROR },
        { GL_COLOR_CLEAR_VALUE, true, { 0.125f, 0.25f, 0.5f, 0.75f }, GL_NO_ERROR },
        { GL_DEPTH_RANGE, true, { 0.25f, 0.5f }, GL_NO_ERROR },
        { GL_NUM_COMPRESSED_TEXTURE_FORMATS, true, { float(formats) }, GL_NO_ERROR },
        { GL_COMPRESSED_TEXTURE_FORMATS, true, {}, GL_NO_ERROR },
        { 0x1234, true, {}, GL_INVALID_ENUM },
    };
    for (const auto& c : cases) {
        VnMatrix m;
        // Prefills 100 to 115, so places that the query does not write can be recognised.
        for (int i = 0; i < 16; i++)
            m.setElement(i, 100.0f + i);
        DebugCapture capture;
        m.loadMatrix(c.query);
        const QStringList errors = capture.linesWith(QStringLiteral("Invalid matrix enum %1").arg(c.query));
        EXPECT_EQ(errors.count(), c.error ? 1 : 0) << c.query;
        for (int i = 0; i < 16; i++) {
            // For the clear colour, index 3 expects 0.75 from the GL, while index 4 expects the
            // prefilled 104.
            const float expected = i < (int)c.first.size() ? c.first[i] : 100.0f + i;
            EXPECT_FLOAT_EQ(m[i], expected) << c.query << " value " << i;
        }
        // Shows whether the query got through: GL rejects 0x1234 itself. Reading the error also
        // clears it for the next case.
        EXPECT_EQ(glGetError(), c.glError) << c.query;
    }
}
