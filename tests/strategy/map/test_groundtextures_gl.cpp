// Ground themes with their GL textures: needs a current GL context.
#include "harness/debugcapture.h"
#include "mapfixture.h"
#include "vnstandarddirs.h"
#include "vornamap.h"
#include "vornatexturearray.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

// advanceCalls() takes no arguments, so a test sets the count it reports through this global.
unsigned int gAdvanceCalls = 0;
unsigned int advanceCalls() { return gAdvanceCalls; }
bool editorMode() { return false; }

// Adds an offscreen GL context to the registry fixture, because loading a ground theme creates
// textures.
class GroundTexturesTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        mSurface.create();
        ASSERT_TRUE(mContext.create());
        ASSERT_TRUE(mContext.makeCurrent(&mSurface));
    }
    // The registry goes first, while the context is still current, because GL textures can only be
    // released with one. The directory lookup is reset last, so later tests don't inherit the
    // search path of this one.
    void TearDown() override
    {
        RegistryTest::TearDown();
        mContext.doneCurrent();
        VnStandardDirs::resetGlobal();
    }

    // Reads level 0 back as RGBA, four bytes per pixel, and returns the very first byte. It needs
    // a current context and leaves the texture bound.
    static GLuint firstPixelRed(GLuint texture)
    {
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<unsigned char> pixels(size_t(w) * h * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels[0];
    }

    QOffscreenSurface mSurface;
    QOpenGLContext mContext;
};

TEST_F(GroundTexturesTest, SampleEarthThemeLoadsEveryTexture)
{
    // The variable must be set before the reset, so that the next lookup is built from the new
    // path.
    setenv("XDG_DATA_DIRS", qgetenv("VN_DATA_DIR").constData(), 1);
    VnStandardDirs::resetGlobal();
    ASSERT_TRUE(VornaGroundTheme::createGroundThemeList());
    ASSERT_TRUE(mData->loadGroundTheme("earth"));
    auto* earth = static_cast<VornaGroundTheme*>(mData->groundTheme("earth"));
    ASSERT_TRUE(earth);
    ASSERT_EQ(earth->textureCount(), 4u);
    const unsigned int frames[4] = {1, 2, 1, 1};
    for (unsigned int i = 0; i < 4; i++) {
        ASSERT_TRUE(earth->textures(i)) << i;
        EXPECT_EQ(earth->textures(i)->count(), frames[i]) << i;
        EXPECT_TRUE(glIsTexture(earth->textures(i)->texture(0)));
        EXPECT_FALSE(earth->pixmap(i).isNull());
    }
    EXPECT_EQ(earth->pixmap(3).size(), QSize(50, 32));
    EXPECT_EQ(earth->textureAnimationDelay(1), 3u);
    EXPECT_TRUE(mData->groundTheme("frost"));
}

TEST_F(GroundTexturesTest, FramesAreSortedByNameAcrossFormats)
{
    const std::string dir = mThemes.file("frames");
    // Writing the theme also creates its folder, so this has to happen before the images are saved
    // there.
    const QString file = writeGroundTheme(mThemes.path(), "frames", "frames", {{"f", 255, 0, "AnimationDelay=3"}});
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    // The blue second frame is saved before the red first one, so the order of creation can't
    // produce the expected result by chance.
    ASSERT_TRUE(blue.save(QString::fromStdString(dir + "/f-b.jpg")));
    ASSERT_TRUE(red.save(QString::fromStdString(dir + "/f-a.png")));
    ASSERT_TRUE(red.save(QString::fromStdString(dir + "/f-c.png")));
    ASSERT_TRUE(red.save(QString::fromStdString(dir + "/f-d.png")));
    ASSERT_TRUE(blue.save(QString::fromStdString(dir + "/F-e.png"))); // other case: not a frame
    ASSERT_TRUE(blue.save(QString::fromStdString(dir + "/f-e.bmp"))); // other format: not a frame
    VornaGroundData* data = new VornaGroundData(file, new VornaGroundTheme());
    ASSERT_TRUE(mData->insertGroundTheme(data));
    ASSERT_TRUE(data->load());
    VornaGroundTheme* theme = data->groundTheme();
    VornaTextureArray* t = theme->textures(0);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->count(), 4u);
    EXPECT_EQ(firstPixelRed(t->texture(0)), 255u);
    // JPEG is lossy, so the blue frame may contain a trace of red; the PNG frame before it is
    // checked exactly.
    EXPECT_LT(firstPixelRed(t->texture(1)), 20u);

    // A map draws frame (advance calls / delay) % frames.
    VornaMap map;
    VornaMap::GameHooks hooks;
    hooks.gameMode = editorMode;
    hooks.advanceCallsCount = advanceCalls;
    map.setGameHooks(hooks);
    ASSERT_TRUE(map.createNewMap(10, 10, theme));
    struct Case {
        unsigned int calls;
        unsigned int frame;
    };
    // With a delay of 3 and four frames, the picture changes every third call: 11 / 3 gives frame
    // 3, and 12 / 3 = 4 wraps to frame 0.
    for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{5, 1}, Case{6, 2}, Case{11, 3}, Case{12, 0}}) {
        gAdvanceCalls = c.calls;
        EXPECT_EQ((GLuint)map.currentTexture(0), t->texture(c.frame)) << c.calls;
    }
    DebugCapture capture;
    // The theme has a single texture, so index 1 is out of range: the result is 0, with one
    // message.
    EXPECT_EQ(map.currentTexture(1), 0);
    EXPECT_EQ(capture.linesWith("NULL pointer: t").count(), 1);
}

} // namespace
