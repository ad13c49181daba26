/*
 * Creates a GLX rendering context for a widget or a pixmap and makes it current. create() has to
 * succeed first: it picks a visual, relaxing the requested format where needed, reads back what
 * the visual really offers and creates the context, plus an off-screen pixmap for a pixmap device.
 * Its result, mValid, gates makeCurrent() and swapBuffers(). The current context is tracked in one
 * global pointer, which the texture array reads through hooks. Separately, chooseColormap() finds
 * a colormap for a visual and caches it until the application ends.
 */
#include "vncontext.h"

#include "vndebug.h"
#include "vornaglwidget.h"
#include "vornatexturearray.h"

#include <KLocalizedString>
#include <KMessageBox>
#include <QApplication>
#include <QGLFormat>
#include <QHash>
#include <QPaintDevice>
#include <QPixmap>
#include <QWidget>
#include <QX11Info>

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xmu/StdCmap.h>
#include <X11/Xutil.h>

#ifndef GLX_TRANSPARENT_TYPE_EXT
// Tokens of the GLX_EXT_visual_info extension, for GLX headers that do not define them.
#define GLX_TRANSPARENT_TYPE_EXT 0x23
#endif
#ifndef GLX_TRANSPARENT_INDEX_EXT
#define GLX_TRANSPARENT_INDEX_EXT 0x8009
#endif

// glxPixmap is built on xPixmap and must be destroyed before it. Both stay 0 for a widget.
struct VnContext::VnGLXHandles {
    GLXContext context = nullptr;
    GLXPixmap glxPixmap = 0;
    // The X pixmap behind a pixmap device: Qt's pixmaps are not X pixmaps.
    Pixmap xPixmap = 0;
};

namespace {

// Set only after glXMakeCurrent() has succeeded, and cleared by releaseCurrent(). Contexts made
// current by other means are not seen here.
VnContext* gCurrentContext = nullptr;

// allocated marks a colormap created here, which must be freed here too. One found in a root
// window property is shared with other clients and is left alone.
struct CMapEntry {
    Colormap cmap = 0;
    bool allocated = false;
    XStandardColormap scmap = {};
};

QHash<int, CMapEntry*>* gColormaps = nullptr;
bool gMesa = false;

// Runs as a Qt post routine when the application object is destroyed. Without a display the
// colormaps cannot be freed, but the entries still are.
void cleanupColormaps()
{
    if (!gColormaps)
        return;
    Display* dpy = VnContext::display();
    for (CMapEntry* e : qAsConst(*gColormaps)) {
        if (e->allocated && dpy)
            XFreeColormap(dpy, e->cmap);
        delete e;
    }
    delete gColormaps;
    gColormaps = nullptr;
}

// Called by every constructor, but the static flag lets the hooks be set once only. They carry no
// state of a single context, so one set serves them all.
void installTextureHooks()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    VornaTextureArray::ContextHooks hooks;
    hooks.hasCurrentContext = [] { return VnContext::currentContext() != nullptr; };
    hooks.makeCurrent = [](VnContext* c) {
        if (c)
            c->makeCurrent();
    };
    VornaTextureArray::setContextHooks(hooks);
}

// The device is not consulted: the application's screen is used for all devices, and 0 when not
// running on X11.
int screenOf(QPaintDevice*)
{
    return QX11Info::isPlatformX11() ? QX11Info::appScreen() : 0;
}

} // namespace

// Null when the platform is not X11; callers take this as "no GLX available".
Display* VnContext::display()
{
    return QX11Info::isPlatformX11() ? QX11Info::display() : nullptr;
}

// Only records and checks the device; no GLX call is made before create(). mHandles is allocated
// even for a null device, so the destructor can rely on it.
VnContext::VnContext(QPaintDevice* device)
    : mHandles(new VnGLXHandles), mInitialized(false), mDevice(device), mValid(false), mDirect(false),
      mVisual(nullptr), mPlane(0), mDepthSize(0), mAlphaSize(0), mAccumRedSize(0), mStencilSize(0), mStereo(false)
{
    installTextureHooks();
    static const char* sig = "VnContext::VnContext(QPaintDevice*)";
    if (!device) {
        VN_LINE_IN(vnError(), sig) << "NULL paint device" << endl;
        return;
    }
    if (!isWidgetDevice() && !isPixmapDevice())
        VN_LINE_IN(vnError(), sig) << "context device must be a widget or a pixmap" << endl;
}

// The context is released before it is destroyed, because GLX puts off destroying a context that
// is still current. Handles left by a create() that failed halfway are freed here as well.
VnContext::~VnContext()
{
    releaseCurrent();
    Display* dpy = display();
    if (dpy) {
        if (mHandles->context)
            glXDestroyContext(dpy, mHandles->context);
        if (mHandles->glxPixmap)
            glXDestroyGLXPixmap(dpy, mHandles->glxPixmap);
        if (mHandles->xPixmap)
            XFreePixmap(dpy, mHandles->xPixmap);
    }
    if (mVisual)
        XFree(mVisual);
    mVisual = nullptr;
    delete mHandles;
}

bool VnContext::isWidgetDevice() const
{
    return mDevice && mDevice->devType() == QInternal::Widget;
}

bool VnContext::isPixmapDevice() const
{
    return mDevice && mDevice->devType() == QInternal::Pixmap;
}

QGLFormat VnContext::defaultFormat(bool doubleBuffer)
{
    QGLFormat format;
    format.setDoubleBuffer(doubleBuffer);
    format.setDepth(true);
    format.setRgba(true);
    format.setAlpha(false);
    format.setAccum(false);
    format.setStencil(false);
    format.setStereo(false);
    format.setPlane(0);
    return format;
}

bool VnContext::create(bool direct, bool doubleBuffer)
{
    mValid = chooseContext(direct, doubleBuffer);
    return mValid;
}

// A failure returns false at once and leaves what was already created to the destructor.
bool VnContext::chooseContext(bool direct, bool doubleBuffer)
{
    static const char* sig = "bool VnContext::chooseContext(bool, bool)";
    if (!mDevice) {
        VN_LINE_IN(vnError(), sig) << "NULL paint device" << endl;
        return false;
    }
    if (!isWidgetDevice() && !isPixmapDevice()) {
        VN_LINE_IN(vnError(), sig) << "context device must be a widget or a pixmap" << endl;
        return false;
    }
    Display* dpy = display();
    if (mVisual)
        XFree(mVisual);
    mVisual = chooseVisual(doubleBuffer);
    // findVisual() also gives null when there is no display, so the one message covers both cases.
    if (!mVisual || !dpy) {
        VN_LINE_IN(vnError(), sig) << "NULL visual returned by chooseVisual()" << endl;
        return false;
    }
    XVisualInfo* vi = static_cast<XVisualInfo*>(mVisual);
    const int screen = screenOf(mDevice);
    if (isPixmapDevice()) {
        const int depth = DefaultDepth(dpy, screen);
        // A pixmap has to fit the screen's default depth. If that is 24 and the chosen visual has
        // depth 32, the visual is dropped for the screen's default one.
        if (depth != vi->depth || screen != vi->screen) {
            vnWarning() << "ab1 code" << endl;
            XFree(mVisual);
            mVisual = nullptr;
            XVisualInfo templ;
            templ.visualid = XVisualIDFromVisual(DefaultVisual(dpy, screen));
            templ.screen = screen;
            int count = 0;
            mVisual = XGetVisualInfo(dpy, VisualIDMask | VisualScreenMask, &templ, &count);
            if (!mVisual) {
                VN_LINE_IN(vnError(), sig) << "NULL visual for painting to pixmap" << endl;
                return false;
            }
            vi = static_cast<XVisualInfo*>(mVisual);
            // The default visual did not come from glXChooseVisual(), so its OpenGL support has to
            // be checked separately.
            int useGL = 0;
            glXGetConfig(dpy, vi, GLX_USE_GL, &useGL);
            if (!useGL) {
                VN_LINE_IN(vnError(), sig) << "cannot use GL for pixmap ?!" << endl;
                return false;
            }
        }
    }
    // The visual may offer more or less than was requested, so the members are filled from its
    // real configuration.
    int value = 0;
    glXGetConfig(dpy, vi, GLX_LEVEL, &mPlane);
    glXGetConfig(dpy, vi, GLX_DOUBLEBUFFER, &value);
    // Possible when the default visual has replaced the chosen one for a pixmap. exit() only tells
    // the event loop to end, so the function must still return false.
    if (doubleBuffer && !value) {
        KMessageBox::error(nullptr, i18n("Double buffering is not supported by your system. Exit now"));
        QApplication::exit(1);
        return false;
    }
    if (!doubleBuffer && value)
        VN_LINE_IN(vnWarning(), sig) << "requested non-double buffer, but double buffering is enabled!" << endl;
    glXGetConfig(dpy, vi, GLX_DEPTH_SIZE, &mDepthSize);
    glXGetConfig(dpy, vi, GLX_RGBA, &value);
    if (!value) {
        KMessageBox::error(nullptr, i18n("RGBA is not supported by your system. Exit now"));
        QApplication::exit(1);
        return false;
    }
    glXGetConfig(dpy, vi, GLX_ALPHA_SIZE, &mAlphaSize);
    glXGetConfig(dpy, vi, GLX_ACCUM_RED_SIZE, &mAccumRedSize);
    glXGetConfig(dpy, vi, GLX_STENCIL_SIZE, &mStencilSize);
    glXGetConfig(dpy, vi, GLX_STEREO, &value);
    mStereo = value != 0;

    // The null share list means that textures and display lists are not shared with other
    // contexts. direct is just a request; mDirect holds what was granted.
    mHandles->context = glXCreateContext(dpy, vi, nullptr, direct ? True : False);
    if (!mHandles->context) {
        VN_LINE_IN(vnError(), sig) << "NULL context created" << endl;
        return false;
    }
    mDirect = glXIsDirect(dpy, mHandles->context);
    if (isWidgetDevice())
        return true;
    // X rejects pixmaps with a zero width or height, hence the minimum of 1. The depth must equal
    // that of the visual, or the GLX pixmap cannot be made.
    const int w = qMax(1, mDevice->width());
    const int h = qMax(1, mDevice->height());
    mHandles->xPixmap = XCreatePixmap(dpy, RootWindow(dpy, vi->screen), w, h, vi->depth);
    mHandles->glxPixmap = glXCreateGLXPixmap(dpy, vi, mHandles->xPixmap);
    if (!mHandles->glxPixmap) {
        VN_LINE_IN(vnError(), sig) << "glXCreateGLXPixmap() returned NULL pixmap" << endl;
        return false;
    }
    return true;
}

// Retries with fewer demands until a visual fits. With the default format, a single-buffered
// request is tried single, then double, and then gives null, as stereo, accumulation and stencil
// are already off; a double-buffered request is tried once.
void* VnContext::chooseVisual(bool doubleBuffer)
{
    QGLFormat format = defaultFormat(doubleBuffer);
    // A single-buffered request may fall back to double buffering once.
    bool tryDouble = !format.doubleBuffer();
    bool triedDouble = false;
    while (true) {
        void* vi = findVisual(format);
        if (vi)
            return vi;
        if (tryDouble) {
            format.setDoubleBuffer(true);
            tryDouble = false;
            triedDouble = true;
            continue;
        }
        // Goes back to single buffering before a feature is dropped. tryDouble stays false, so
        // later rounds do not try double buffering again.
        if (triedDouble) {
            format.setDoubleBuffer(false);
            triedDouble = false;
        }
        if (format.stereo())
            format.setStereo(false);
        else if (format.accum())
            format.setAccum(false);
        else if (format.stencil())
            format.setStencil(false);
        else
            return nullptr;
    }
}

// Builds the list for glXChooseVisual(): boolean tokens stand alone, the others are followed by a
// value, and None ends the list. A size of 1 asks for at least one bit. The default
// double-buffered format gives level 0, double buffer, depth 1, RGBA, and red, green and blue of 1
// each.
QVector<int> VnContext::visualAttributes(const QGLFormat& format, bool transparentOverlay)
{
    QVector<int> list;
    list << GLX_LEVEL << format.plane();
    if (transparentOverlay && format.plane() != 0)
        list << GLX_TRANSPARENT_TYPE_EXT << GLX_TRANSPARENT_INDEX_EXT;
    if (format.doubleBuffer())
        list << GLX_DOUBLEBUFFER;
    list << GLX_DEPTH_SIZE << 1;
    if (format.stereo())
        list << GLX_STEREO;
    if (format.stencil())
        list << GLX_STENCIL_SIZE << 1;
    list << GLX_RGBA << GLX_RED_SIZE << 1 << GLX_GREEN_SIZE << 1 << GLX_BLUE_SIZE << 1;
    if (format.alpha())
        list << GLX_ALPHA_SIZE << 1;
    if (format.accum()) {
        list << GLX_ACCUM_RED_SIZE << 1 << GLX_ACCUM_GREEN_SIZE << 1 << GLX_ACCUM_BLUE_SIZE << 1;
        if (format.alpha())
            list << GLX_ACCUM_ALPHA_SIZE << 1;
    }
    list << None;
    return list;
}

// The result comes from Xlib and must be released with XFree(); mVisual takes it over.
void* VnContext::findVisual(const QGLFormat& format)
{
    Display* dpy = display();
    if (!dpy)
        return nullptr;
    const int screen = screenOf(mDevice);
    // The overlay probe runs at most once per process, at the first request for a plane other than
    // 0, and its answer is kept for all later calls. Plane 0 needs no transparency attributes and
    // skips it.
    static bool probed = false;
    static bool overlayOk = false;
    if (format.plane() != 0 && mDevice && !probed) {
        probed = true;
        const char* ext = glXQueryExtensionsString(dpy, screen);
        const char* vendor = glXGetClientString(dpy, GLX_VENDOR);
        if (ext && strstr(ext, "GLX_EXT_visual_info") && !(vendor && strstr(vendor, "Xi Graphics"))) {
            int probe[] = {GLX_LEVEL, format.plane(), GLX_TRANSPARENT_TYPE_EXT, GLX_TRANSPARENT_INDEX_EXT, None};
            XVisualInfo* vi = glXChooseVisual(dpy, screen, probe);
            if (vi) {
                overlayOk = true;
                XFree(vi);
            }
        }
    }
    QVector<int> list = visualAttributes(format, overlayOk);
    return glXChooseVisual(dpy, screen, list.data());
}

// Needs a device that is not null. makeCurrent() and swapBuffers() ensure this by checking mValid
// first. A VornaGLWidget draws into a window it names itself, other widgets into their own.
unsigned long VnContext::drawable() const
{
    if (isPixmapDevice())
        return mHandles->glxPixmap;
    QWidget* w = static_cast<QWidget*>(mDevice);
    if (VornaGLWidget* glw = qobject_cast<VornaGLWidget*>(w))
        return glw->glWindow();
    return w->winId();
}

void VnContext::makeCurrent()
{
    static const char* sig = "void VnContext::makeCurrent()";
    if (!mValid) {
        VN_LINE_IN(vnError(), sig) << "invalid context" << endl;
        return;
    }
    if (!glXMakeCurrent(display(), drawable(), mHandles->context)) {
        VN_LINE_IN(vnWarning(), sig) << "failed" << endl;
        return;
    }
    gCurrentContext = this;
}

// Releases whatever is current, even if it belongs to another VnContext, so that one needs
// makeCurrent() again before drawing. The destructor has the same effect.
void VnContext::releaseCurrent()
{
    if (Display* dpy = display())
        glXMakeCurrent(dpy, None, nullptr);
    gCurrentContext = nullptr;
}

void VnContext::swapBuffers()
{
    if (!mValid) {
        VN_LINE_IN(vnError(), "void VnContext::swapBuffers()") << "invalid context" << endl;
        return;
    }
    // A pixmap is drawn off screen and has no window to swap, so nothing happens for it.
    if (isWidgetDevice())
        glXSwapBuffers(display(), drawable());
}

VnContext* VnContext::currentContext()
{
    return gCurrentContext;
}

// Tries the cache, the screen's default map, standard maps published on the root window, and last
// a new map. The caller must not free the result, since it is shared or owned by the cache. Null
// arguments give 0.
unsigned long VnContext::chooseColormap(Display* dpy, void* visual)
{
    XVisualInfo* vi = static_cast<XVisualInfo*>(visual);
    if (!dpy || !vi)
        return 0;
    if (!gColormaps) {
        gColormaps = new QHash<int, CMapEntry*>();
        const char* version = glXQueryServerString(dpy, vi->screen, GLX_VERSION);
        gMesa = version && strstr(version, "Mesa");
        qAddPostRoutine(cleanupColormaps);
    }
    const int key = int(vi->visualid) + 256 * vi->screen;
    if (CMapEntry* e = gColormaps->value(key))
        return e->cmap;
    // The default colormap belongs to the screen, so it gets no cache entry and is not freed at
    // cleanup.
    if (vi->visualid == XVisualIDFromVisual(DefaultVisual(dpy, vi->screen)))
        return DefaultColormap(dpy, vi->screen);

    CMapEntry* e = new CMapEntry;
    const Window root = RootWindow(dpy, vi->screen);
    // Leaves e->cmap at 0 when the property is missing or lists no map for this visual, which
    // sends the search on to the next source. The matching entry is copied before XFree() releases
    // the array.
    auto takeFromProperty = [&](Atom property) {
        XStandardColormap* maps = nullptr;
        int count = 0;
        if (XGetRGBColormaps(dpy, root, &maps, &count, property)) {
            for (int i = 0; i < count; i++) {
                if (maps[i].visualid == vi->visualid) {
                    e->cmap = maps[i].colormap;
                    e->scmap = maps[i];
                    break;
                }
            }
            XFree(maps);
        }
    };
    if (gMesa) {
        // True asks for an existing atom only: if no client has defined the name, the result is
        // None and the lookup is skipped.
        const Atom hpMap = XInternAtom(dpy, "_HP_RGB_SMOOTH_MAP_LIST", True);
        if (hpMap && vi->c_class == TrueColor && vi->depth == 8)
            takeFromProperty(hpMap);
    }
    if (!e->cmap) {
        // False keeps an existing standard map from being replaced, and True retains a new one on
        // the server after this client exits. It is therefore not marked as allocated.
        if (XmuLookupStandardColormap(dpy, vi->screen, vi->visualid, vi->depth, XA_RGB_DEFAULT_MAP, False, True))
            takeFromProperty(XA_RGB_DEFAULT_MAP);
    }
    if (!e->cmap) {
        e->cmap = XCreateColormap(dpy, root, vi->visual, AllocNone);
        e->allocated = true;
    }
    gColormaps->insert(key, e);
    return e->cmap;
}
