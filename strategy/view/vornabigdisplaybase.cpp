// The game view: its set-up, what the game hands it (canvas, local player,
// display input, chat), and the frame loop that runs the render passes.
#include "vornabigdisplaybase_p.h"

#include "player.h"
#include "playerio.h"
#include "vncontext.h"
#include "vndebug.h"
#include "vngltooltip.h"
#include "vngroundrenderer.h"
#include "vninfo.h"
#include "vnlight.h"
#include "vnmesh.h"
#include "vnprompt.h"
#include "vnselection.h"
#include "vnvector4.h"
#include "vorna.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornaglchat.h"
#include "vornaitem.h"
#include "vornaprofiling.h"

#include <KLocalizedString>
#include <QTimer>
#include <libkdegamesprivate/kgame/kgameio.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <sys/time.h>

namespace {

// One counter shared by all views. It stays empty until setDelayedMessageCounter installs a
// function; while it is empty, paintGL takes the number of waiting messages as 0.
std::function<unsigned int()>& delayedMessageCounter()
{
    static std::function<unsigned int()> counter;
    return counter;
}

// Shared by all views: while one initializeGL is still at work, a nested call, even for another
// view, returns at once instead of setting up a second main light.
bool gInitializingGL = false;

// Wall-clock time. The seconds are widened to 64 bits before the multiplication, which a 32-bit
// int could not hold beyond 2147 seconds. 2 s and 500 microseconds give 2000500.
long long nowMicroseconds()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (long long)tv.tv_sec * 1000000LL + tv.tv_usec;
}

} // namespace

VornaBigDisplayBase::VornaBigDisplayBase(QWidget* parent)
    : VornaGLWidget(parent, config() ? config()->wantDirect() : true), d(nullptr), mCanvas(nullptr), mCursor(nullptr),
      mSelection(nullptr)
{
    // init() has to come first: initGL() can lead to initializeGL, which reaches through d for the
    // main light, the fps clock and the overlay font.
    init();
    initGL();
}

void VornaBigDisplayBase::init()
{
    d = new VornaBigDisplayBasePrivate(this);
    mCanvas = nullptr;
    mSelection = new VnSelection(this);
    connect(mSelection, &VnSelection::signalSelectionChanged, this, &VornaBigDisplayBase::signalSelectionChanged);
    d->mChat = new VornaGLChat(this);
    d->mToolTips = new VnGLToolTip(this);
    changeGroundRenderer(config() ? int(config()->uintValue(QStringLiteral("GroundRenderer"), 0)) : 0);
    // Turns off Qt's own paint events for the widget; frames are asked for through slotUpdateGL
    // instead.
    setUpdatesEnabled(false);
    if (isValid()) {
        connect(&d->mUpdateTimer, &QTimer::timeout, this, &VornaBigDisplayBase::slotUpdateGL);
        connect(&d->mCursorEdgeTimer, &QTimer::timeout, this, &VornaBigDisplayBase::slotCursorEdgeTimeout);
        // Besides storing the interval, this schedules the first frame, so the timers are
        // connected before it.
        setUpdateInterval(config() ? config()->glUpdateInterval() : 20);
    } else {
        vnError() << "[" << Q_FUNC_INFO << "] " << "No OpenGL support present on this system??" << endl;
    }
}

VornaBigDisplayBase::~VornaBigDisplayBase()
{
    quitGame();
    delete d->mGroundRenderer;
    delete mSelection;
    mSelection = nullptr;
    delete d->mChat;
    delete d->mToolTips;
    d->mToolTips = nullptr;
    // The font's lists belong to this view's context; every view numbers
    // its lists alike, so freed while another view's context is current
    // they would take that view's texts with them.
    makeCurrent();
    d->mOverlayPass.reset();
    // The lights this view made give their GL light ids back to the pool;
    // otherwise every closed view would keep one and the ninth view would
    // find none for its main light.
    qDeleteAll(d->mLights);
    d->mLights.clear();
    clearPlacementPreview();
    // Goes last, because the steps above free objects that are reached through d.
    delete d;
}

void VornaBigDisplayBase::setCanvas(VornaCanvas* canvas)
{
    // Drops every connection from the old canvas to this view, so setting the same canvas again
    // does not report a removed item twice. The selection is a separate receiver and is not
    // covered by this.
    if (mCanvas)
        QObject::disconnect(mCanvas, nullptr, this, nullptr);
    mCanvas = canvas;
    if (!mCanvas)
        return;
    connect(mCanvas, &VornaCanvas::signalRemovedItem, this, &VornaBigDisplayBase::slotRemovedItemFromCanvas);
    // The selection keeps its connection when the canvas changes; a canvas
    // set again must not remove an item twice.
    connect(mCanvas, &VornaCanvas::signalRemovedItem, mSelection, &VnSelection::slotRemoveItem, Qt::UniqueConnection);
    // Replaces the camera with one bounded by the new canvas's map. It needs mCanvas, which is why
    // a null canvas has already returned above.
    slotResetViewProperties();
}

void VornaBigDisplayBase::slotRemovedItemFromCanvas(VornaItem* item)
{
    VN_CHECK_POINTER(item);
    d->mToolTips->unsetItem(item);
}

void VornaBigDisplayBase::setToolTipCreator(int type)
{
    d->mToolTips->setToolTipCreator(type);
}

void VornaBigDisplayBase::setToolTipUpdatePeriod(int ms)
{
    d->mToolTips->setUpdatePeriod(ms);
}

VnGLToolTip* VornaBigDisplayBase::toolTip() const
{
    return d->mToolTips;
}

void VornaBigDisplayBase::setLocalPlayer(Player* player)
{
    if (player == d->mLocalPlayer)
        return;
    if (d->mLocalPlayer && d->mMouseIO) {
        KGameMouseIO* io = d->mMouseIO;
        // The field is cleared before the delete, so that code run during the destruction does not
        // find the dying object through it.
        d->mMouseIO = nullptr;
        delete io;
    }
    d->mLocalPlayer = player;
    delete d->mLocalPlayerIO;
    d->mLocalPlayerIO = player ? new PlayerIO(player) : nullptr;
    // The ground renderer may still hold the PlayerIO deleted just above, so it gets the new one
    // at once, or null when there is no player.
    if (d->mGroundRenderer)
        d->mGroundRenderer->setLocalPlayerIO(localPlayerIO());
    if (player)
        addMouseIO(player);
}

Player* VornaBigDisplayBase::localPlayer() const
{
    return d->mLocalPlayer;
}

PlayerIO* VornaBigDisplayBase::localPlayerIO() const
{
    return d->mLocalPlayerIO;
}

void VornaBigDisplayBase::setDisplayInput(VornaBigDisplayInputBase* input)
{
    if (d->mDisplayInput) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "existing input non-NULL" << endl;
        // The view owns its input. Pointers obtained earlier from displayInput() are dead after
        // this.
        delete d->mDisplayInput;
    }
    d->mDisplayInput = input;
}

VornaBigDisplayInputBase* VornaBigDisplayBase::displayInput() const
{
    return d->mDisplayInput;
}

void VornaBigDisplayBase::setKGameChat(KGameChat* chat)
{
    d->mChat->setChat(chat);
}

void VornaBigDisplayBase::addChatMessage(const QString& text)
{
    d->mChat->addMessage(text);
}

VornaGLChat* VornaBigDisplayBase::chat() const
{
    return d->mChat;
}

// Schedules one frame after ms; from then on paintGL restarts the update timer with the stored
// interval at the end of each drawn frame. With 0 the single shot still fires, but paintGL starts
// no timer after it.
void VornaBigDisplayBase::setUpdateInterval(unsigned int ms)
{
    d->mUpdateInterval = ms;
    if (vnProfiling())
        vnProfiling()->setGLUpdateInterval(int(ms));
    QTimer::singleShot(int(ms), this, &VornaBigDisplayBase::slotUpdateGL);
}

unsigned int VornaBigDisplayBase::updateInterval() const
{
    return d->mUpdateInterval;
}

double VornaBigDisplayBase::fps() const
{
    return d->mFps;
}

// Not a running total: calcFPS sets the count back to 0 about once a second, and skipFrame takes
// skipped frames out of it.
unsigned int VornaBigDisplayBase::frameCount() const
{
    return d->mFrameCount;
}

unsigned int VornaBigDisplayBase::renderedItems() const
{
    return d->mRenderedItems;
}

unsigned int VornaBigDisplayBase::renderedCells() const
{
    return d->mRenderedCells;
}

unsigned int VornaBigDisplayBase::renderedParticles() const
{
    return d->mRenderedParticles;
}

const VnParticleList& VornaBigDisplayBase::particleList() const
{
    return d->mParticlePass->particleList();
}

void VornaBigDisplayBase::setParticlesDirty(bool dirty)
{
    d->mParticlePass->setDirty(dirty);
}

bool VornaBigDisplayBase::isInitialized() const
{
    return d->mInitialized;
}

void VornaBigDisplayBase::setInitialized(bool initialized)
{
    d->mInitialized = initialized;
}

unsigned int VornaBigDisplayBase::lodLevel(float distance, bool useLOD, unsigned int defaultLOD)
{
    return VnItemPass::lodLevel(distance, useLOD, defaultLOD);
}

float VornaBigDisplayBase::healthTint(unsigned long health, unsigned long maxHealth)
{
    return VnItemPass::healthTint(health, maxHealth);
}

// Frames are skipped from 10 waiting messages on. paintGL has already counted the frame, so a
// count of 5 goes back to 4; a count of 1 stays, because 0 has a meaning of its own: it forces a
// draw. calcFPS resets the count to 0 after each second, so even under a steady flood of messages
// about one frame a second still appears.
bool VornaBigDisplayBase::skipFrame(unsigned int delayedMessages, unsigned int* frameCount)
{
    if (delayedMessages <= 9 || *frameCount == 0)
        return false;
    if (*frameCount > 1)
        (*frameCount)--;
    return true;
}

VnVector3 VornaBigDisplayBase::placementPreviewTranslation(const QPoint& canvasPos, int w, int h)
{
    return VnPlacementPreviewPass::translation(canvasPos, w, h);
}

void VornaBigDisplayBase::setDelayedMessageCounter(std::function<unsigned int()> counter)
{
    delayedMessageCounter() = std::move(counter);
}

void VornaBigDisplayBase::initializeGL()
{
    if (!context()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL context" << endl;
        return;
    }
    if (context()->initialized())
        return;
    if (gInitializingGL)
        return;
    gInitializingGL = true;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DITHER);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    // The first light made normally gets id 0. When another view already holds that id, this one
    // gets a different id, which is only worth a warning; with no id left the set-up goes on
    // without a main light.
    VnLight* mainLight = newLight();
    if (!mainLight) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no free light for the main light" << endl;
    } else {
        if (mainLight->id() != 0)
            vnWarning() << "[" << Q_FUNC_INFO << "] " << "Main light has id " << mainLight->id() << endl;
        mainLight->setAmbient(VnVector4(0.5f, 0.5f, 0.5f, 1.0f));
        mainLight->setDiffuse(VnVector4(1.0f, 1.0f, 1.0f, 1.0f));
        mainLight->setSpecular(VnVector4(1.0f, 1.0f, 1.0f, 1.0f));
        // In OpenGL a fourth component of 1 makes this a light at a point, while 0 would make it a
        // direction.
        mainLight->setPosition(VnVector4(-6000.0f, 3000.0f, 10000.0f, 1.0f));
        mainLight->setEnabled(true);
    }
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << endl;
    // The first fps window is measured from here.
    d->mFpsTime = nowMicroseconds();
    d->mOverlayPass->loadFont();
    // A context that draws into something other than a widget gets no rendering warning, no first
    // frame and no system information update.
    if (dynamic_cast<QWidget*>(context()->device())) {
        if (!directRendering()) {
            vnWarning() << "[" << Q_FUNC_INFO << "] " << "direct rendering has NOT been enabled!" << endl;
            VnPrompt::information(this, i18n("Direct rendering is NOT enabled - vorna will run very slow. You should "
                                             "ensure that direct rendering is enabled!"));
        }
        QTimer::singleShot(int(d->mUpdateInterval), this, &VornaBigDisplayBase::slotUpdateGL);
        // The system information is taken from the first context a view
        // makes, where the GL strings can be read.
        if (VnInfo* info = vnInfo())
            info->update(this);
    }
    gInitializingGL = false;
}

void VornaBigDisplayBase::resizeGL(int w, int h)
{
    setViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A window of height 0 would divide by zero, so it gets a square aspect. 800 x 600 gives
    // 1.333.
    d->mAspect = h != 0 ? float(w) / float(h) : 1.0f;
    gluPerspective(d->mFovY, d->mAspect, 1.0, 100.0);
    // Read back from GL so that the frustum and the coordinate mapping work with exactly the
    // matrix GL draws with. It must happen before extractFrustum, which uses the stored copy.
    d->mProjectionMatrix.loadMatrix(GL_PROJECTION_MATRIX);
    extractFrustum();
    // The first glPushMatrix in paintGL relies on the modelview stack being the current one.
    glMatrixMode(GL_MODELVIEW);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A new size also changes which cells are visible and where the window's corners fall on the
    // map, and cameraChanged works both out again.
    if (mCanvas)
        cameraChanged();
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << endl;
}

// Averages over windows of at least one second; the previous value stands until the window is
// full. 50 frames in 1250000 microseconds give 50 / 1.25 = 40 fps.
void VornaBigDisplayBase::calcFPS()
{
    const long long now = nowMicroseconds();
    if (now - d->mFpsTime >= 1000000) {
        d->mFps = double(d->mFrameCount) / (double(now - d->mFpsTime) / 1000000.0);
        d->mFpsTime = now;
        d->mFrameCount = 0;
    }
}

void VornaBigDisplayBase::paintGL()
{
    // With a context not yet set up, this call only initializes it; drawing is left to a later
    // call.
    if (context() && !context()->initialized()) {
        initGL();
        return;
    }
    if (!Vorna::mVorna || Vorna::mVorna->gameStatus() == 0)
        return;
    VN_CHECK_POINTER(localPlayerIO());
    VN_CHECK_POINTER(displayInput());
    // An error found here was raised before the frame began. Reading it now keeps the checks
    // further down from blaming a render pass for it.
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error at start of paintGL" << endl;
    // The order matters: the frame is counted, calcFPS may then reset the count to 0, and
    // skipFrame reads the result to decide whether this frame has to be drawn.
    d->mFrameCount++;
    calcFPS();
    const unsigned int delayed = delayedMessageCounter() ? delayedMessageCounter()() : 0;
    if (skipFrame(delayed, &d->mFrameCount))
        return;
    VornaProfiling* profiling = vnProfiling();
    if (profiling)
        profiling->render(true);
    // The timer rests while the frame is drawn and starts again at the end, so the interval is a
    // pause between frames, not a period. With an interval of 20 ms and 15 ms of drawing, frames
    // begin about 35 ms apart. A skipped frame returns before this and leaves the timer as it is.
    d->mUpdateTimer.stop();
    if (profiling)
        profiling->renderClear(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (profiling)
        profiling->renderClear(false);
    // The item and particle passes add to these counts, so without the reset they would grow from
    // frame to frame.
    d->mRenderedItems = 0;
    d->mRenderedCells = 0;
    d->mRenderedParticles = 0;
    renderedFaces = 0;
    renderedVertices = 0;
    renderedCellFaces = 0;
    renderedCellVertices = 0;
    // Without a configuration the light is on and wire frames are off.
    const bool useLight = config() ? config()->useLight() : true;
    const bool wireFrames = config() && config()->debugWireFrames();

    glColor3ub(255, 255, 255);
    // Nothing in paintGL loads the camera matrix; cameraChanged left it on the modelview stack.
    // This push and the last pop of the frame keep it intact for the next one, whatever the passes
    // do to the top of the stack.
    glPushMatrix();
    if (profiling)
        profiling->renderCells(true);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    if (useLight)
        glEnable(GL_LIGHTING);
    renderCells();
    if (profiling)
        profiling->renderCells(false);
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "before unit rendering" << endl;

    if (profiling)
        profiling->renderUnits(true, 0);
    // Wire frames are set here, after the ground has been drawn, so the ground stays filled.
    if (wireFrames) {
        glDisable(GL_TEXTURE_2D);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    } else {
        glEnable(GL_TEXTURE_2D);
    }
    glEnable(GL_DEPTH_TEST);
    if (useLight) {
        glEnable(GL_LIGHTING);
        // Lets GL bring normals back to unit length after the modelview transform; a scaled model
        // would otherwise be lit too bright or too dark.
        glEnable(GL_NORMALIZE);
    }
    // Back faces are left out for the items only. Culling goes off again right after them, so the
    // facing of later geometry does not matter.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    renderItems();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_CULL_FACE);
    // Polygon mode is global GL state: left on lines, it would also apply to the preview, the
    // particles and the overlay.
    if (wireFrames)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (profiling)
        profiling->renderUnits(false, d->mRenderedItems);
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "after unit rendering" << endl;

    renderPlacementPreview();
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "preview rendered" << endl;

    if (profiling)
        profiling->renderParticles(true);
    // Runs after the ground and the items, whose depths are by then in the depth buffer and can
    // hide the particles behind them.
    renderParticles();
    if (profiling)
        profiling->renderParticles(false);
    // The overlay has to lie on top of the world in its own colours, so neither depth nor light
    // may affect it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);

    if (profiling)
        profiling->renderText(true);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel from here on, with the origin at the bottom left and y going up. Mouse
    // positions have y going down, so they must be flipped against the viewport height: in a view
    // 600 high, y = 10 becomes 590.
    gluOrtho2D(0.0, GLdouble(d->mViewport[2]), 0.0, GLdouble(d->mViewport[3]));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    renderCursor();
    glDisable(GL_TEXTURE_2D);
    renderSelectionRect();
    renderText();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    if (profiling)
        profiling->renderText(false);
    glPopMatrix();

    if (profiling) {
        // Taken before render(false) closes the frame's record, so the two counts can be compared.
        // The message appears only in the frame that crosses the mark, for example from 299 to
        // 300, and not in those after it.
        const unsigned int before = profiling->renderEntries();
        profiling->render(false);
        if (before <= 299 && profiling->renderEntries() > 299) {
            const QString text = i18n(
                "%1 frames have been recorded by vnProfiling. You can make profiling snapshots using CTRL+P",
                profiling->renderEntries());
            // The game object posts it to every view's chat; a view without
            // a game shows it in its own.
            if (Vorna::mVorna)
                Vorna::mVorna->slotAddChatSystemMessage(text);
            else
                addChatMessage(text);
        }
    }
    // An interval of 0 schedules no further frame from here.
    if (d->mUpdateInterval != 0)
        d->mUpdateTimer.start(int(d->mUpdateInterval));
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error at end of paintGL" << endl;
}

void VornaBigDisplayBase::renderCells()
{
    VN_CHECK_POINTER(canvas());
    VN_CHECK_POINTER(canvas()->map());
    VN_CHECK_POINTER(d->mGroundRenderer);
    // Assigned, not added as for items and particles: the ground is drawn in one call per frame.
    d->mRenderedCells = d->mGroundRenderer->renderCells(canvas()->map());
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error" << endl;
}

void VornaBigDisplayBase::createRenderItemList()
{
    d->mItemPass->createRenderItemList();
}

void VornaBigDisplayBase::renderItems()
{
    d->mRenderedItems += d->mItemPass->render();
}

void VornaBigDisplayBase::renderPlacementPreview()
{
    d->mPlacementPreviewPass->render();
}

void VornaBigDisplayBase::renderParticles()
{
    d->mRenderedParticles += d->mParticlePass->render();
}

void VornaBigDisplayBase::renderCursor()
{
    d->mOverlayPass->renderCursor();
}

void VornaBigDisplayBase::renderSelectionRect()
{
    d->mOverlayPass->renderSelectionRect();
}

void VornaBigDisplayBase::renderText()
{
    d->mOverlayPass->renderText();
}

int VornaBigDisplayBase::renderMatrix(int x, int y, const VnMatrix& matrix, const QString& title)
{
    return d->mOverlayPass->renderMatrix(x, y, matrix, title);
}
