#pragma once
// The strategy game's own OpenGL rendering context on GLX and Xlib. One
// context belongs to one paint device, a widget or a pixmap: it picks an X
// visual for the GL attributes the game needs, creates the GLX context
// (direct or indirect rendering as asked) and makes itself current or swaps
// buffers on request. A process-wide cache gives every visual a colour map.
//
// X headers define macros that break Qt's, so X types stay out of this
// header: a visual is handed around as an opaque pointer to XVisualInfo.
#include <QVector>

class QGLFormat;
class QPaintDevice;
typedef struct _XDisplay Display;

class VnContext
{
public:
    explicit VnContext(QPaintDevice* device);
    ~VnContext();
    VnContext(const VnContext&) = delete;
    VnContext& operator=(const VnContext&) = delete;

    bool create(bool direct, bool doubleBuffer);
    bool chooseContext(bool direct, bool doubleBuffer);
    // Both return an XVisualInfo* (owned by the caller, freed with XFree) or null.
    void* chooseVisual(bool doubleBuffer);
    void* findVisual(const QGLFormat& format);

    // The GLX attribute list findVisual asks for, ending in None (0).
    static QVector<int> visualAttributes(const QGLFormat& format, bool transparentOverlay);
    // The format chooseVisual starts from: no stereo, accumulation, stencil
    // or alpha buffer.
    static QGLFormat defaultFormat(bool doubleBuffer);

    void makeCurrent();
    void releaseCurrent();
    void swapBuffers();
    static VnContext* currentContext();

    // The colour map for windows of an XVisualInfo*.
    static unsigned long chooseColormap(Display* display, void* visual);

    bool isValid() const { return mValid; }
    bool isDirect() const { return mDirect; }
    bool initialized() const { return mInitialized; }
    void setInitialized(bool i) { mInitialized = i; }
    QPaintDevice* device() const { return mDevice; }
    // The chosen XVisualInfo*, or null.
    void* visual() const { return mVisual; }
    int plane() const { return mPlane; }
    int depthSize() const { return mDepthSize; }
    int alphaSize() const { return mAlphaSize; }
    int accumRedSize() const { return mAccumRedSize; }
    int stencilSize() const { return mStencilSize; }
    bool stereo() const { return mStereo; }

    // The X display of the device (the application's), or null without X.
    static Display* display();

private:
    bool isWidgetDevice() const;
    bool isPixmapDevice() const;
    unsigned long drawable() const;

    struct VnGLXHandles;
    VnGLXHandles* mHandles;
    bool mInitialized;
    QPaintDevice* mDevice;
    bool mValid;
    bool mDirect;
    void* mVisual;
    int mPlane;
    int mDepthSize;
    int mAlphaSize;
    int mAccumRedSize;
    int mStencilSize;
    bool mStereo;
};
