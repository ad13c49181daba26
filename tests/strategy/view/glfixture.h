#pragma once
// A current GL context with a frame buffer of its own, for the view tests
// that draw and read pixels back (run on the harness's private X server).
#include <QColor>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <gtest/gtest.h>
#include <memory>

#include <GL/gl.h>
#include <GL/glu.h>

class GLTarget
{
public:
    bool create(int w, int h)
    {
        mSurface.create();
        if (!mContext.create() || !mContext.makeCurrent(&mSurface))
            return false;
        mFbo = std::make_unique<QOpenGLFramebufferObject>(w, h, QOpenGLFramebufferObject::Depth);
        mFbo->bind();
        glViewport(0, 0, w, h);
        return true;
    }
    ~GLTarget()
    {
        if (mFbo)
            mFbo->release();
        mFbo.reset();
        mContext.doneCurrent();
    }
    // GL's bottom-up pixel (x, y) as RGB.
    static QRgb pixel(int x, int y)
    {
        unsigned char px[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return qRgb(px[0], px[1], px[2]);
    }

private:
    QOffscreenSurface mSurface;
    QOpenGLContext mContext;
    std::unique_ptr<QOpenGLFramebufferObject> mFbo;
};
