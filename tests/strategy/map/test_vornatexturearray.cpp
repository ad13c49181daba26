/*
 * Runs VornaTextureArray against a live GL driver and judges it by reading texture state back with
 * raw GL calls. The fixture gives each test a fresh context, current before the body starts and
 * released after it, so texture names start anew. The read-back helpers bind the texture they
 * inspect, so they need a current context and answer for whichever one is current. Expected
 * warnings are counted by a DebugCapture, which has to exist before the call that prints them.
 */
#include "vornatexturearray.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A GL context of our own, made current on an offscreen surface.
struct TestContext {
    // Declared before the context so that it is destroyed after it; members go in reverse order.
    QOffscreenSurface surface;
    QOpenGLContext context;
    // Neither create() result is checked here. A context that could not be made shows up as
    // context.isValid() being false, which the tests assert before using it.
    TestContext()
    {
        surface.create();
        context.create();
    }
    bool makeCurrent() { return context.makeCurrent(&surface); }
};

class TextureArrayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp skips the test body, but TearDown still runs, so mContext
        // must be set before the first one.
        mContext = std::make_unique<TestContext>();
        ASSERT_TRUE(mContext->context.isValid());
        ASSERT_TRUE(mContext->makeCurrent());
        ASSERT_TRUE(VornaTextureArray::hasCurrentContext());
    }
    void TearDown() override
    {
        // Arrays local to a test body are already destroyed at this point, so they are not left to
        // delete textures after their context is gone.
        mContext->context.doneCurrent();
        mContext.reset();
    }

    static QImage filled(int w, int h, QRgb colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Leaves the texture bound, which firstPixel() relies on. The value stays 0 if the query
    // fails.
    static GLint levelParameter(GLuint texture, GLenum name)
    {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
        return value;
    }

    static GLint minFilter(GLuint texture)
    {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        return value;
    }

    // Reads the whole level 0 image from the binding left by levelParameter(). Four bytes per
    // pixel keep the rows aligned to GL's default packing. The texture needs at least one texel,
    // and the tests use single-colour images, so row order does not matter.
    static QRgb firstPixel(GLuint texture)
    {
        GLint w = levelParameter(texture, GL_TEXTURE_WIDTH);
        GLint h = levelParameter(texture, GL_TEXTURE_HEIGHT);
        std::vector<unsigned char> pixels(size_t(w) * h * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return qRgb(pixels[0], pixels[1], pixels[2]);
    }

    std::unique_ptr<TestContext> mContext;
};

TEST_F(TextureArrayTest, SizesAreRaisedToPowersOfTwo)
{
    // Each side is raised on its own: 100 x 30 becomes 128 x 32, 64 x 64 stays, and 3 x 1 becomes
    // 4 x 1 because 1 is already a power of two.
    VornaTextureArray array(QList<QImage>{filled(100, 30, qRgb(255, 0, 0)), filled(64, 64, qRgb(0, 0, 255)),
                                          filled(3, 1, qRgb(0, 255, 0))},
                            false, false);
    ASSERT_EQ(array.count(), 3u);
    EXPECT_EQ(levelParameter(array.texture(0), GL_TEXTURE_WIDTH), 128);
    EXPECT_EQ(levelParameter(array.texture(0), GL_TEXTURE_HEIGHT), 32);
    EXPECT_EQ(levelParameter(array.texture(1), GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(levelParameter(array.texture(1), GL_TEXTURE_HEIGHT), 64);
    EXPECT_EQ(levelParameter(array.texture(2), GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(levelParameter(array.texture(2), GL_TEXTURE_HEIGHT), 1);
    EXPECT_EQ(firstPixel(array.texture(1)), qRgb(0, 0, 255));
    EXPECT_TRUE(glIsTexture(array.texture(0)));
    // An index equal to the count, or far past it, yields 0, the name GL reserves for no texture.
    EXPECT_EQ(array.texture(3), 0u);
    EXPECT_EQ(array.texture(1000), 0u);
}

TEST_F(TextureArrayTest, EmptyListGivesEmptyArray)
{
    VornaTextureArray array(QList<QImage>{}, true, false);
    EXPECT_EQ(array.count(), 0u);
    EXPECT_EQ(array.texture(0), 0u);
    VornaTextureArray defaultArray;
    EXPECT_EQ(defaultArray.count(), 0u);
    EXPECT_EQ(defaultArray.texture(0), 0u);
}

TEST_F(TextureArrayTest, UnreadableFileBecomesGreenSquare)
{
    vntest::TempDir dir;
    const QString good = QString::fromStdString(dir.file("a.png"));
    ASSERT_TRUE(filled(16, 16, qRgb(0, 0, 255)).save(good));
    const QString missing = QString::fromStdString(dir.file("missing.png"));
    DebugCapture capture;
    // The failed file keeps its slot, so index 1 still belongs to the second name and the good
    // image stays at index 0.
    VornaTextureArray array(QStringList{good, missing}, true, false);
    EXPECT_EQ(capture.linesWith("could not load " + missing).count(), 1);
    ASSERT_EQ(array.count(), 2u);
    EXPECT_EQ(levelParameter(array.texture(1), GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(firstPixel(array.texture(1)), qRgb(0, 255, 0));
    EXPECT_EQ(firstPixel(array.texture(0)), qRgb(0, 0, 255));
}

TEST_F(TextureArrayTest, RegistryFollowsLivingArrays)
{
    // Serves as the baseline, so the count below is checked as a growth of two and not as an
    // absolute number.
    const QList<GLuint> before = VornaTextureArray::registeredTextures();
    GLuint a0, a1;
    {
        VornaTextureArray array(QList<QImage>{filled(8, 8, 0xff000000), filled(8, 8, 0xffffffff)}, true, false);
        a0 = array.texture(0);
        a1 = array.texture(1);
        const QList<GLuint> during = VornaTextureArray::registeredTextures();
        EXPECT_TRUE(during.contains(a0));
        EXPECT_TRUE(during.contains(a1));
        EXPECT_EQ(during.count(), before.count() + 2);
    }
    const QList<GLuint> after = VornaTextureArray::registeredTextures();
    EXPECT_FALSE(after.contains(a0));
    EXPECT_FALSE(after.contains(a1));
    // Shows that the GL object itself was deleted, not merely dropped from the registry.
    EXPECT_FALSE(glIsTexture(a0));
}

TEST_F(TextureArrayTest, ResetReappliesTheFiltersOfEachTexture)
{
    VornaTextureArray mipmapped(QList<QImage>{filled(8, 8, 0xff102030)}, true, false);
    VornaTextureArray plain(QList<QImage>{filled(8, 8, 0xff102030)}, false, false);
    EXPECT_EQ(minFilter(mipmapped.texture(0)), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(minFilter(plain.texture(0)), GL_LINEAR);
    // GL_NEAREST is a filter neither array uses, so both must be rewritten by the reset for the
    // checks below to pass.
    for (GLuint t : {mipmapped.texture(0), plain.texture(0)}) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    VornaTextureArray::resetAllTexParameter();
    EXPECT_EQ(minFilter(mipmapped.texture(0)), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(minFilter(plain.texture(0)), GL_LINEAR);
}

TEST_F(TextureArrayTest, CopyAllTexturesFillsTheSameNamesInAnotherContext)
{
    VornaTextureArray array(QList<QImage>{filled(4, 4, qRgb(200, 100, 50))}, false, false);
    const GLuint name = array.texture(0);
    // No share context is set, so a texture name here stands for a different object than in the
    // fixture's context.
    TestContext other;
    ASSERT_TRUE(other.context.isValid());
    static TestContext* contexts[2];
    contexts[0] = mContext.get();
    contexts[1] = &other;
    VornaTextureArray::ContextHooks hooks;
    // The VnContext pointer is only a handle here: it is cast back to the TestContext it came from
    // and never used as a VnContext.
    hooks.makeCurrent = [](VnContext* c) { reinterpret_cast<TestContext*>(c)->makeCurrent(); };
    VornaTextureArray::setContextHooks(hooks);
    VornaTextureArray::copyAllTextures(reinterpret_cast<VnContext*>(contexts[0]), reinterpret_cast<VnContext*>(contexts[1]));
    // The hooks are static state, so they are put back to the defaults before other tests can meet
    // them.
    VornaTextureArray::setContextHooks(VornaTextureArray::ContextHooks());
    // The copy leaves the destination current, so the two reads below inspect the copied texture
    // and not the source.
    EXPECT_EQ(QOpenGLContext::currentContext(), &other.context);
    EXPECT_EQ(levelParameter(name, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(firstPixel(name), qRgb(200, 100, 50));
    // Back to the context that owns the array's textures before the array is destroyed.
    mContext->makeCurrent();

    DebugCapture capture;
    VornaTextureArray::copyAllTextures(nullptr, reinterpret_cast<VnContext*>(contexts[1]));
    EXPECT_EQ(capture.linesWith("NULL pointer: src").count(), 1);
}

TEST_F(TextureArrayTest, NothingIsCreatedWithoutACurrentContext)
{
    mContext->context.doneCurrent();
    ASSERT_FALSE(VornaTextureArray::hasCurrentContext());
    DebugCapture capture;
    VornaTextureArray array(QList<QImage>{filled(8, 8, 0xff000000)}, true, false);
    EXPECT_EQ(array.count(), 0u);
    EXPECT_EQ(array.texture(0), 0u);
    // Taken once, so both filters look at the same captured output.
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("NULL current context!!").count(), 1);
    EXPECT_EQ(lines.filter("Could not create textures").count(), 1);
    EXPECT_FALSE(VornaTextureArray::createTexture(filled(8, 8, 0xff000000), 1, false, false));
}

} // namespace
