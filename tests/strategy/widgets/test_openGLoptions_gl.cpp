// The OpenGL options page and the textures already made: which applied
// changes set the filters of every registered texture again.
#include "openGLoptions.h"
#include "vnglobal.h"
#include "vnstandarddirs.h"
#include "vornaconfig.h"
#include "vornatexturearray.h"

#include "harness/qtharness.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPushButton>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

GLint filter(GLuint texture, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class OpenGLPageTextures : public testing::Test
{
protected:
    void SetUp() override
    {
        VnGlobal::initStatic();
        VnStandardDirs::resetGlobal();
        mConfig = new VornaConfig();
        VnGlobal::mVnGlobal->setPointer(mConfig, GlobalConfig);
        mSurface.create();
        ASSERT_TRUE(mContext.create());
        ASSERT_TRUE(mContext.makeCurrent(&mSurface));
        // One plain and one mipmapped texture, made with the stored filters.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(qRgb(10, 200, 30));
        mPlain = std::make_unique<VornaTextureArray>(QList<QImage>{image}, false);
        mMipmapped = std::make_unique<VornaTextureArray>(QList<QImage>{image}, true);
        ASSERT_EQ(mPlain->count(), 1u);
        ASSERT_EQ(mMipmapped->count(), 1u);
        // Marks that only a reset of the filters takes away.
        for (GLuint texture : textures()) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
    }

    void TearDown() override
    {
        mPlain.reset();
        mMipmapped.reset();
        mContext.doneCurrent();
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalConfig);
        delete mConfig;
    }

    QList<GLuint> textures() const { return {mPlain->texture(0), mMipmapped->texture(0)}; }

    bool marksKept() const
    {
        for (GLuint texture : textures()) {
            if (filter(texture, GL_TEXTURE_MAG_FILTER) != GL_NEAREST)
                return false;
        }
        return true;
    }

    VornaConfig* mConfig = nullptr;
    QOffscreenSurface mSurface;
    QOpenGLContext mContext;
    std::unique_ptr<VornaTextureArray> mPlain;
    std::unique_ptr<VornaTextureArray> mMipmapped;
};

TEST_F(OpenGLPageTextures, MipmapChangesResetNothing)
{
    OpenGLOptions page;
    page.load();
    int questions = 0;
    vntest::answerNextModal([&](QWidget* box) {
        questions++;
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No)->click();
    });
    // Only the mipmap switch: one question, no filters set again.
    page.findChild<QCheckBox*>(QStringLiteral("modelTexturesMipmaps"))->setChecked(false);
    page.apply();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(marksKept());

    // Only the mipmap filter while mipmaps are off: stored, nothing reset.
    page.setMipmapMinificationFilter(GL_NEAREST_MIPMAP_NEAREST);
    page.apply();
    EXPECT_EQ(mConfig->mipmapMinificationFilter(), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(marksKept());
}

TEST_F(OpenGLPageTextures, FilterChangesResetEveryTexture)
{
    OpenGLOptions page;
    page.load();
    page.setMinificationFilter(GL_NEAREST);
    page.apply();
    // Every texture takes the stored filters again: the plain one the new
    // minification filter, the mipmapped one its mipmap filter.
    for (GLuint texture : textures())
        EXPECT_EQ(filter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR) << texture;
    EXPECT_EQ(filter(mPlain->texture(0), GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(filter(mMipmapped->texture(0), GL_TEXTURE_MIN_FILTER), GLint(mConfig->mipmapMinificationFilter()));
}

} // namespace
