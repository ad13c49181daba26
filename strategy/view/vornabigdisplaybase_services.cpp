// The game view's services: ending a game, the camera and selection of a
// saved game, the ground renderer and the lights, GL errors, movie frames
// and screenshots.
#include "vornabigdisplaybase_p.h"

#include "vn3dtools.h"
#include "vncontext.h"
#include "vndebug.h"
#include "vndefaultgroundrenderer.h"
#include "vnfastgroundrenderer.h"
#include "vngltooltip.h"
#include "vnlight.h"
#include "vnselection.h"
#include "vornabigdisplayinputbase.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QImageWriter>
#include <libkdegamesprivate/kgame/kgameio.h>

#include <GL/gl.h>
#include <vector>

// Takes the view back to a state without a game while the view object itself lives on. Selection,
// preview and particles are cleared while the canvas is still set; player, chat and canvas are
// detached after the input objects are gone.
void VornaBigDisplayBase::quitGame()
{
    if (d->mToolTips)
        d->mToolTips->hideTip();
    mCursor = nullptr;
    if (mSelection)
        mSelection->clear(true);
    clearPlacementPreview();
    d->mParticlePass->clear();
    if (d->mMouseIO) {
        KGameMouseIO* io = d->mMouseIO;
        // The member is reset before the delete, so code that runs during destruction finds null
        // and not a pointer to a dying object.
        d->mMouseIO = nullptr;
        delete io;
    }
    delete d->mDisplayInput;
    d->mDisplayInput = nullptr;
    setLocalPlayer(nullptr);
    setKGameChat(nullptr);
    setCanvas(nullptr);
    d->mCursorEdgeTimer.stop();
    d->mFrameCount = 0;
    d->mFps = 0.0;
    d->mCursorEdgeCounter = 0;
    d->mSelectionVisible = false;
    // Shrinks the rectangle to a single point, so no old drag extent is left for the next game.
    d->mSelectionEnd = d->mSelectionStart;
    d->mMouseMoveTracker.stop();
    d->mRenderedItems = 0;
    d->mRenderedCells = 0;
    d->mCamera = VnGameCamera();
    setInitialized(false);
}

// Appends a Camera and a Selection element to root. loadFromXML() finds them by these tag names,
// so a renamed tag must change in both methods. mSelection must exist here and there, as neither
// tests it.
void VornaBigDisplayBase::saveAsXML(QDomElement& root)
{
    QDomDocument doc = root.ownerDocument();
    QDomElement camera = doc.createElement(QStringLiteral("Camera"));
    d->mCamera.saveAsXML(camera);
    root.appendChild(camera);
    QDomElement selection = doc.createElement(QStringLiteral("Selection"));
    mSelection->saveAsXML(selection);
    root.appendChild(selection);
}

// The two parts load independently. Without a Camera element the current camera stays in use;
// without a Selection element the selection is cleared, so no earlier units remain in it.
void VornaBigDisplayBase::loadFromXML(const QDomElement& root)
{
    const QDomElement camera = root.namedItem(QStringLiteral("Camera")).toElement();
    if (camera.isNull()) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "no camera" << endl;
    } else {
        d->mCamera.loadFromXML(camera);
        cameraChanged();
    }
    const QDomElement selection = root.namedItem(QStringLiteral("Selection")).toElement();
    if (selection.isNull()) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "no selection" << endl;
        mSelection->clear(true);
    } else {
        mSelection->loadFromXML(selection, true);
    }
}

void VornaBigDisplayBase::changeGroundRenderer(int type)
{
    // Asking for the type already in use keeps the existing renderer with its state.
    if (d->mGroundRenderer && d->mGroundRenderer->type() == type)
        return;
    delete d->mGroundRenderer;
    d->mGroundRenderer = nullptr;
    switch (type) {
    case 1:
        d->mGroundRenderer = new VnFastGroundRenderer;
        break;
    case 0:
        d->mGroundRenderer = new VnDefaultGroundRenderer;
        break;
    // An unknown type still ends with a working renderer: 7 logs a warning and gives the default
    // one.
    default:
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "unknwon renderer: " << type << endl;
        d->mGroundRenderer = new VnDefaultGroundRenderer;
        break;
    }
    // A new renderer knows nothing of the view, so matrices, viewport, frustum and player IO are
    // handed over here. The matrices go in by address, so they must stay in place as long as the
    // renderer may use them.
    d->mGroundRenderer->setMatrices(&d->mModelviewMatrix, &d->mProjectionMatrix, d->mViewport);
    d->mGroundRenderer->setViewFrustum(d->mViewFrustum);
    d->mGroundRenderer->setLocalPlayerIO(localPlayerIO());
}

VnGroundRenderer* VornaBigDisplayBase::groundRenderer() const
{
    return d->mGroundRenderer;
}

VnLight* VornaBigDisplayBase::light(int id) const
{
    return d->mLights.value(id, nullptr);
}

// The light's own id becomes its key in mLights. A negative id means the light can't be used: it
// is deleted and the caller gets null. A registered light belongs to the view and is deleted
// through removeLight().
VnLight* VornaBigDisplayBase::newLight()
{
    VnLight* l = new VnLight;
    if (l->id() < 0) {
        delete l;
        return nullptr;
    }
    d->mLights.insert(l->id(), l);
    return l;
}

void VornaBigDisplayBase::removeLight(int id)
{
    // take() yields null for an unknown id, and deleting null does nothing.
    VnLight* l = d->mLights.take(id);
    delete l;
}

int VornaBigDisplayBase::lightCount() const
{
    return d->mLights.count();
}

bool VornaBigDisplayBase::checkGLError()
{
    return Vn3dTools::checkError();
}

namespace {
// The frame buffer of a w x h viewport; GL rows run bottom-up.
QImage readFrameBuffer(int w, int h)
{
    if (w <= 0 || h <= 0)
        return QImage();
    // Four bytes per pixel: 1920 x 1080 needs 8,294,400. Casting to size_t before multiplying
    // keeps large sizes from overflowing int.
    std::vector<unsigned char> buffer(size_t(w) * size_t(h) * 4);
    // The buffer has no padding between rows, so GL must not add any; an alignment of 8 would pad
    // rows of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    QImage image(w, h, QImage::Format_RGB32);
    for (int i = 0; i < h; i++) {
        const unsigned char* row = buffer.data() + size_t(h - 1 - i) * size_t(w) * 4;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(i));
        // qRgb() sets full opacity, so the alpha read from GL is dropped.
        for (int x = 0; x < w; x++)
            line[x] = qRgb(row[x * 4], row[x * 4 + 1], row[x * 4 + 2]);
    }
    return image;
}
} // namespace

QByteArray VornaBigDisplayBase::grabMovieFrame()
{
    // The frame is read back from GL before the swap: a grab of the window
    // of a GL view may come back black.
    makeCurrent();
    if (context() && !context()->initialized())
        slotUpdateGL();
    makeCurrent();
    paintGL();
    glFinish();
    d->mParticlePass->setDirty(true);
    // Selects the buffer just painted; after swapBuffers() the content of the back buffer is no
    // longer defined.
    glReadBuffer(GL_BACK);
    const QImage image = readFrameBuffer(d->mViewport[2], d->mViewport[3]);
    swapBuffers();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(90);
    // A null image, as from an empty viewport, skips the write, and the returned array stays
    // empty.
    if (image.isNull() || !writer.write(image))
        vnError() << "[" << Q_FUNC_INFO << "] " << "could not write the frame: " << writer.errorString() << endl;
    return bytes;
}

// Paints nothing and selects neither context nor read buffer: the caller must have this view's
// context current, and the picture is whatever the read buffer holds.
QImage VornaBigDisplayBase::screenShot()
{
    glFinish();
    return readFrameBuffer(d->mViewport[2], d->mViewport[3]);
}
