#include "vornaglwidget.h"

#include "vncontext.h"
#include "vndebug.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGLWidget>
#include <QHash>
#include <QImage>
#include <QResizeEvent>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

namespace {

// The toolkit knows nothing of the GL windows, so it never repaints them:
// when another window uncovers one, the server only fills it with its
// background. The exposures of every GL window are caught on their way
// into the toolkit and turned into a new frame of the widget that owns it.
class VornaGLExposeFilter : public QAbstractNativeEventFilter
{
public:
    static VornaGLExposeFilter* instance()
    {
        static VornaGLExposeFilter* filter = nullptr;
        if (!filter && QAbstractEventDispatcher::instance()) {
            filter = new VornaGLExposeFilter;
            QAbstractEventDispatcher::instance()->installNativeEventFilter(filter);
        }
        return filter;
    }

    void add(unsigned long window, VornaGLWidget* widget) { mWidgets.insert(window, widget); }
    void remove(unsigned long window) { mWidgets.remove(window); }

    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_EXPOSE)
            return false;
        const auto* expose = static_cast<const xcb_expose_event_t*>(message);
        // The last of a series of exposures: one frame covers them all.
        if (expose->count != 0)
            return false;
        if (VornaGLWidget* widget = mWidgets.value(expose->window))
            QMetaObject::invokeMethod(widget, "slotUpdateGL", Qt::QueuedConnection);
        return false;
    }

private:
    QHash<unsigned long, VornaGLWidget*> mWidgets;
};

} // namespace

class VornaGLWidget::VornaGLWidgetPrivate
{
public:
    VnContext* mContext = nullptr;
    bool mDirect = false;
    Window mWindow = 0;
};

VornaGLWidget::VornaGLWidget(QWidget* parent, bool direct) : QWidget(parent)
{
    d = new VornaGLWidgetPrivate;
    d->mDirect = direct;
    // GL draws into an X window of its own over the widget; the toolkit
    // must neither erase nor paint it.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContext(new VnContext(this));
}

VornaGLWidget::~VornaGLWidget()
{
    delete d->mContext;
    destroyGLWindow();
    delete d;
}

VnContext* VornaGLWidget::context() const
{
    return d->mContext;
}

unsigned long VornaGLWidget::glWindow() const
{
    return d->mWindow;
}

bool VornaGLWidget::isValid() const
{
    return d->mContext && d->mContext->isValid();
}

bool VornaGLWidget::directRendering() const
{
    return d->mContext && d->mContext->isDirect();
}

void VornaGLWidget::makeCurrent()
{
    if (d->mContext)
        d->mContext->makeCurrent();
}

void VornaGLWidget::swapBuffers()
{
    if (d->mContext)
        d->mContext->swapBuffers();
}

QImage VornaGLWidget::convertToGLFormat(const QImage& image)
{
    return QGLWidget::convertToGLFormat(image);
}

void VornaGLWidget::setContext(VnContext* context)
{
    static const char* sig = "void VornaGLWidget::setContext(VnContext*)";
    if (!context) {
        VN_LINE_IN(vnError(), sig) << "NULL context" << endl;
        return;
    }
    if (d->mContext) {
        VN_LINE_IN(vnWarning(), sig) << "already a context present! deleting it now" << endl;
        delete d->mContext;
    }
    d->mContext = context;
    if (!context->create(d->mDirect, true)) {
        VN_LINE_IN(vnError(), sig) << "Could not create OpenGL context" << endl;
        return;
    }
    const bool wasVisible = isVisible();
    if (wasVisible)
        hide();
    destroyGLWindow();
    createGLWindow();
    if (wasVisible)
        show();
    XFlush(VnContext::display());
}

void VornaGLWidget::createGLWindow()
{
    Display* dpy = VnContext::display();
    XVisualInfo* vi = static_cast<XVisualInfo*>(d->mContext->visual());
    if (!dpy || !vi)
        return;
    const Colormap cmap = VnContext::chooseColormap(dpy, vi);
    XSetWindowAttributes a;
    a.background_pixel = 0;
    a.border_pixel = BlackPixel(dpy, vi->screen);
    a.colormap = cmap;
    const QColor bg = palette().color(backgroundRole());
    if (vi->c_class == TrueColor && vi->depth >= 24)
        a.background_pixel = (unsigned long)(bg.rgb() & 0xffffff);
    // The GL window lies over the widget's own native window, which the
    // toolkit keeps: it places, shows and feeds input to it as usual.
    d->mWindow = XCreateWindow(dpy, Window(winId()), 0, 0, uint(qMax(1, width())), uint(qMax(1, height())), 0,
                               vi->depth, InputOutput, vi->visual, CWBackPixel | CWBorderPixel | CWColormap, &a);
    // The pointer must pass through the GL window: were it a window the
    // pointer can enter, moving onto it would count as leaving the widget
    // (no hover, no "under the mouse"). An empty input shape makes the
    // server deliver every pointer event and crossing to the widget's own
    // window, as if the GL window were not there.
    int shapeEvent = 0;
    int shapeError = 0;
    if (XShapeQueryExtension(dpy, &shapeEvent, &shapeError))
        XShapeCombineRectangles(dpy, d->mWindow, ShapeInput, 0, 0, nullptr, 0, ShapeSet, YXBanded);
    XSelectInput(dpy, d->mWindow, ExposureMask);
    if (VornaGLExposeFilter* filter = VornaGLExposeFilter::instance())
        filter->add(d->mWindow, this);

    // Window managers install colour maps only for windows they are told of.
    Window top = Window(window()->winId());
    Window* old = nullptr;
    int count = 0;
    QVector<Window> list;
    if (XGetWMColormapWindows(dpy, top, &old, &count)) {
        for (int i = 0; i < count; i++)
            list.append(old[i]);
        XFree(old);
    }
    if (!list.contains(d->mWindow))
        list.append(d->mWindow);
    XSetWMColormapWindows(dpy, top, list.data(), list.count());
    XMapWindow(dpy, d->mWindow);
}

void VornaGLWidget::destroyGLWindow()
{
    Display* dpy = VnContext::display();
    if (d->mWindow && dpy) {
        XDestroyWindow(dpy, d->mWindow);
        XFlush(dpy);
    }
    forgetGLWindow();
}

void VornaGLWidget::forgetGLWindow()
{
    if (d->mWindow) {
        if (VornaGLExposeFilter* filter = VornaGLExposeFilter::instance())
            filter->remove(d->mWindow);
    }
    d->mWindow = 0;
}

bool VornaGLWidget::switchContext(VnContext* newContext)
{
    static const char* sig = "bool VornaGLWidget::switchContext(VnContext*)";
    if (!newContext) {
        VN_LINE_IN(vnError(), sig) << "NULL pointer: " << "newContext" << endl;
        return false;
    }
    if (!newContext->isValid()) {
        VN_LINE_IN(vnError(), sig) << "new context is not a valid context" << endl;
        return false;
    }
    if (d->mContext && VnContext::currentContext() == d->mContext)
        d->mContext->releaseCurrent();
    d->mContext = newContext;
    d->mContext->makeCurrent();
    return true;
}

void VornaGLWidget::initGL()
{
    if (!isValid()) {
        VN_LINE_IN(vnError(), "void VornaGLWidget::initGL()") << "Invalid GL widget! Cannot initialize" << endl;
        return;
    }
    makeCurrent();
    initializeGL();
    d->mContext->setInitialized(true);
    resizeGL(width(), height());
}

void VornaGLWidget::slotUpdateGL()
{
    if (!isValid()) {
        VN_LINE_IN(vnError(), "void VornaGLWidget::slotUpdateGL()") << "Invalid GL widget! Cannot draw scene"
                  << endl;
        return;
    }
    makeCurrent();
    if (!d->mContext->initialized()) {
        initGL();
        // The size the device reports, as the toolkit's metrics give it.
        resizeGL(QPaintDevice::width(), QPaintDevice::height());
    }
    paintGL();
    swapBuffers();
}

void VornaGLWidget::paintEvent(QPaintEvent*)
{
    slotUpdateGL();
}

void VornaGLWidget::resizeEvent(QResizeEvent*)
{
    if (!isValid()) {
        VN_LINE_IN(vnError(), "virtual void VornaGLWidget::resizeEvent(QResizeEvent*)") << "Invalid GL widget!"
                  << endl;
        return;
    }
    if (Display* dpy = VnContext::display()) {
        if (d->mWindow) {
            XResizeWindow(dpy, d->mWindow, uint(qMax(1, width())), uint(qMax(1, height())));
            // GL reads the drawable's size from the server: the resize must
            // have reached it before the next frame.
            XSync(dpy, False);
        }
    }
    makeCurrent();
    if (!d->mContext->initialized())
        initGL();
    glXWaitX();
    resizeGL(width(), height());
    // The GL window covers the widget, so the server sends the toolkit no
    // exposure for the new area: the widget draws the new size itself.
    if (isVisible())
        QMetaObject::invokeMethod(this, "slotUpdateGL", Qt::QueuedConnection);
}

void VornaGLWidget::reparent(QWidget* parent, const QPoint& p, bool showIt)
{
    static int utah = -1;
    Display* dpy = VnContext::display();
    if (utah < 0) {
        const char* ext = dpy ? glXGetClientString(dpy, GLX_EXTENSIONS) : nullptr;
        utah = (ext && strstr(ext, "GLX_utah")) ? 1 : 0;
    }
    // The GL window is a child of the widget's own window and moves with it,
    // unless the toolkit gives the widget a new native window: the old GL
    // window died with the old one.
    const WId before = winId();
    setParent(parent);
    move(p);
    if (winId() != before && utah != 1) {
        forgetGLWindow();
        if (isValid())
            createGLWindow();
    }
    if (utah == 1) {
        delete d->mContext;
        d->mContext = nullptr;
        if (winId() == before)
            destroyGLWindow();
        forgetGLWindow();
        setContext(new VnContext(this));
    }
    if (showIt)
        show();
}
