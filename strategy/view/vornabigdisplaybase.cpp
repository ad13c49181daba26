#include "vornabigdisplaybase.h"

#include "cell.h"
#include "player.h"
#include "playerio.h"
#include "selectbox.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitproperties.h"
#include "vn3dtools.h"
#include "vncontext.h"
#include "vndebug.h"
#include "vndefaultgroundrenderer.h"
#include "vnfastgroundrenderer.h"
#include "vnframe.h"
#include "vnfrustum.h"
#include "vnautogamecamera.h"
#include "vngamecamera.h"
#include "vngltooltip.h"
#include "vninfo.h"
#include "vnitemlist.h"
#include "vnlight.h"
#include "vnmatrix.h"
#include "vnmesh.h"
#include "vnmouseevent.h"
#include "vnmousemovetracker.h"
#include "vnparticlelist.h"
#include "vnprompt.h"
#include "vnselection.h"
#include "vntexmap.h"
#include "vnvector4.h"
#include "vorna.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornacanvasstatistics.h"
#include "vornacollisions.h"
#include "vornaconfig.h"
#include "vornacursor.h"
#include "vornaglchat.h"
#include "vornaglfont.h"
#include "vornagroundtheme.h"
#include "vornaitem.h"
#include "vornamap.h"
#include "vornamodel.h"
#include "vornaparticle.h"
#include "vornaparticlesystem.h"
#include "vornaprofiling.h"

#include <KLocalizedString>
#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDomDocument>
#include <QDomElement>
#include <QImageWriter>
#include <QMap>
#include <QMetaObject>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <libkdegamesprivate/kgame/kgameio.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>
#include <sys/time.h>

namespace {

const float lodLimits[5] = {7.0f, 12.0f, 20.0f, 30.0f, 1000.0f};

std::function<unsigned int()>& delayedMessageCounter()
{
    static std::function<unsigned int()> counter;
    return counter;
}

bool gInitializingGL = false;

// The button of the last double click, shared by every view: Qt sends the
// second release of a double click after the double-click event.
int gLastDoubleClickedButton = 0;

long long nowMicroseconds()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (long long)tv.tv_sec * 1000000LL + tv.tv_usec;
}

VornaConfig* config()
{
    return vnConfig();
}

} // namespace

struct PlacementPreview {
    const UnitProperties* unitProperties = nullptr;
    VornaModel* model = nullptr;
    bool canPlace = false;
    QPoint canvasPos;
    unsigned int textureCount = 0;
    unsigned char* textureWeights = nullptr;
};

class VornaBigDisplayBasePrivate
{
public:
    Player* mLocalPlayer = nullptr;
    // Belongs to the player; deleted here when the player changes.
    KGameMouseIO* mMouseIO = nullptr;
    VnMouseMoveTracker mMouseMoveTracker;
    // The local player's read-only view, made for the player this view shows.
    PlayerIO* mLocalPlayerIO = nullptr;
    VornaBigDisplayInputBase* mDisplayInput = nullptr;
    QTimer mCursorEdgeTimer;
    int mCursorEdgeCounter = 0;
    VornaGLChat* mChat = nullptr;
    VnGameCamera mCamera;
    int mViewport[4] = {0, 0, 0, 0};
    VnMatrix mProjectionMatrix;
    VnMatrix mModelviewMatrix;
    float mViewFrustum[24] = {};
    // Used by the constructor's resizeGL before any canvas is set.
    float mFovY = 60.0f;
    float mAspect = 1.0f;
    VornaGLFont* mDefaultFont = nullptr;
    VnItemList* mRenderItemList = nullptr;
    long long mFpsTime = 0;
    double mFps = 0.0;
    unsigned int mFrameCount = 0;
    QPoint mSelectionStart;
    QPoint mSelectionEnd;
    bool mSelectionVisible = false;
    QTimer mUpdateTimer;
    unsigned int mUpdateInterval = 0;
    QPoint mCursorCanvasPos;
    VnVector3 mCursorCanvasVector;
    VnGLToolTip* mToolTips = nullptr;
    VnParticleList mParticleList;
    bool mParticlesDirty = true;
    PlacementPreview mPlacementPreview;
    bool mInitialized = false;
    float mCursorWorldPos[3] = {0, 0, 0};
    unsigned int mRenderedItems = 0;
    unsigned int mRenderedCells = 0;
    unsigned int mRenderedParticles = 0;
    VnGroundRenderer* mGroundRenderer = nullptr;
    QMap<int, VnLight*> mLights;
};

VornaBigDisplayBase::VornaBigDisplayBase(QWidget* parent)
    : VornaGLWidget(parent, config() ? config()->wantDirect() : true), d(nullptr), mCanvas(nullptr), mCursor(nullptr),
      mSelection(nullptr)
{
    init();
    initGL();
}

void VornaBigDisplayBase::init()
{
    d = new VornaBigDisplayBasePrivate;
    mCanvas = nullptr;
    d->mRenderItemList = new VnItemList(false);
    mSelection = new VnSelection(this);
    connect(mSelection, &VnSelection::signalSelectionChanged, this, &VornaBigDisplayBase::signalSelectionChanged);
    d->mChat = new VornaGLChat(this);
    d->mToolTips = new VnGLToolTip(this);
    changeGroundRenderer(config() ? int(config()->uintValue(QStringLiteral("GroundRenderer"), 0)) : 0);
    setUpdatesEnabled(false);
    if (isValid()) {
        connect(&d->mUpdateTimer, &QTimer::timeout, this, &VornaBigDisplayBase::slotUpdateGL);
        connect(&d->mCursorEdgeTimer, &QTimer::timeout, this, &VornaBigDisplayBase::slotCursorEdgeTimeout);
        setUpdateInterval(config() ? config()->glUpdateInterval() : 20);
    } else {
        vnError() << "[" << Q_FUNC_INFO << "] " << "No OpenGL support present on this system??" << endl;
    }
}

VornaBigDisplayBase::~VornaBigDisplayBase()
{
    quitGame();
    delete d->mGroundRenderer;
    delete d->mRenderItemList;
    delete mSelection;
    mSelection = nullptr;
    delete d->mChat;
    delete d->mDefaultFont;
    delete d->mToolTips;
    d->mToolTips = nullptr;
    // The lights this view made give their GL light ids back to the pool;
    // otherwise every closed view would keep one and the ninth view would
    // find none for its main light.
    if (!d->mLights.isEmpty()) {
        makeCurrent();
        qDeleteAll(d->mLights);
        d->mLights.clear();
    }
    clearPlacementPreview();
    delete d;
}

void VornaBigDisplayBase::setCanvas(VornaCanvas* canvas)
{
    if (mCanvas)
        QObject::disconnect(mCanvas, nullptr, this, nullptr);
    mCanvas = canvas;
    if (!mCanvas)
        return;
    connect(mCanvas, &VornaCanvas::signalRemovedItem, this, &VornaBigDisplayBase::slotRemovedItemFromCanvas);
    // The selection keeps its connection when the canvas changes; a canvas
    // set again must not remove an item twice.
    connect(mCanvas, &VornaCanvas::signalRemovedItem, mSelection, &VnSelection::slotRemoveItem, Qt::UniqueConnection);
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

const QPoint& VornaBigDisplayBase::cursorCanvasPos() const
{
    return d->mCursorCanvasPos;
}

const float* VornaBigDisplayBase::cursorWorldPos() const
{
    return d->mCursorWorldPos;
}

const VnVector3& VornaBigDisplayBase::cursorCanvasVector() const
{
    return d->mCursorCanvasVector;
}

void VornaBigDisplayBase::setCursorCanvasVector(const VnVector3& v)
{
    d->mCursorCanvasVector = v;
    d->mCursorCanvasPos = QPoint(int(v.x()), int(v.y()));
}

void VornaBigDisplayBase::setLocalPlayer(Player* player)
{
    if (player == d->mLocalPlayer)
        return;
    if (d->mLocalPlayer && d->mMouseIO) {
        KGameMouseIO* io = d->mMouseIO;
        d->mMouseIO = nullptr;
        delete io;
    }
    d->mLocalPlayer = player;
    delete d->mLocalPlayerIO;
    d->mLocalPlayerIO = player ? new PlayerIO(player) : nullptr;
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

VnGameCamera* VornaBigDisplayBase::camera() const
{
    return &d->mCamera;
}

void VornaBigDisplayBase::setCamera(const VnGameCamera& camera)
{
    d->mCamera = camera;
    cameraChanged();
}

VnAutoGameCamera* VornaBigDisplayBase::autoCamera() const
{
    return static_cast<VnAutoGameCamera*>(d->mCamera.autoCamera());
}

void VornaBigDisplayBase::cameraChanged()
{
    if (context() && !context()->initialized())
        initGL();
    makeCurrent();
    d->mCamera.applyCameraToScene();
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "after VnGameCamera::applyCameraToScene()" << endl;
    d->mModelviewMatrix.loadMatrix(GL_MODELVIEW_MATRIX);
    extractFrustum();
    if (d->mGroundRenderer)
        d->mGroundRenderer->generateCellList(mCanvas ? mCanvas->map() : nullptr);
    d->mParticlesDirty = true;
    for (VnLight* light : d->mLights)
        light->refreshPosition();
    const int w = d->mViewport[2];
    const int h = d->mViewport[3];
    QPoint topLeft;
    QPoint topRight;
    QPoint bottomLeft;
    QPoint bottomRight;
    if (mCanvas) {
        mapCoordinatesToCell(QPoint(0, 0), &topLeft);
        mapCoordinatesToCell(QPoint(0, h), &bottomLeft);
        mapCoordinatesToCell(QPoint(w, 0), &topRight);
        mapCoordinatesToCell(QPoint(w, h), &bottomRight);
    }
    Q_EMIT signalChangeViewport(this, topLeft, topRight, bottomLeft, bottomRight);
}

void VornaBigDisplayBase::mapChanged()
{
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return;
    }
    VornaMap* map = mCanvas->map();
    VN_CHECK_POINTER(map);
    d->mCamera.setMoveRect(0.0f, float(map->width()), -float(map->height()), 0.0f);
}

void VornaBigDisplayBase::slotResetViewProperties()
{
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return;
    }
    d->mFovY = 60.0f;
    d->mAspect = 1.0f;
    VornaMap* map = mCanvas->map();
    const float w = map ? float(map->width()) : 0.0f;
    const float h = map ? float(map->height()) : 0.0f;
    setCamera(VnGameCamera(0.0f, w, -h, 0.0f));
    resizeGL(d->mViewport[2], d->mViewport[3]);
}

void VornaBigDisplayBase::setViewport(int x, int y, int w, int h)
{
    if (context() && !context()->initialized())
        initGL();
    makeCurrent();
    glViewport(x, y, w, h);
    d->mViewport[0] = x;
    d->mViewport[1] = y;
    d->mViewport[2] = w;
    d->mViewport[3] = h;
}

const int* VornaBigDisplayBase::viewport() const
{
    return d->mViewport;
}

void VornaBigDisplayBase::extractFrustum()
{
    vnExtractFrustum(d->mProjectionMatrix, d->mModelviewMatrix, d->mViewFrustum);
}

const float* VornaBigDisplayBase::viewFrustum() const
{
    return d->mViewFrustum;
}

float VornaBigDisplayBase::sphereInFrustum(const VnVector3& centre, float radius) const
{
    return Vn3dTools::sphereInFrustum(d->mViewFrustum, centre, radius);
}

void VornaBigDisplayBase::changeGroundRenderer(int type)
{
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
    default:
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "unknwon renderer: " << type << endl;
        d->mGroundRenderer = new VnDefaultGroundRenderer;
        break;
    }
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
    VnLight* l = d->mLights.take(id);
    delete l;
}

int VornaBigDisplayBase::lightCount() const
{
    return d->mLights.count();
}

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
    return d->mParticleList;
}

void VornaBigDisplayBase::clearPlacementPreview()
{
    PlacementPreview& p = d->mPlacementPreview;
    p.unitProperties = nullptr;
    p.model = nullptr;
    p.canPlace = false;
    p.textureCount = 0;
    delete[] p.textureWeights;
    p.textureWeights = nullptr;
}

void VornaBigDisplayBase::setPlacementPreviewData(const UnitProperties* prop, bool canPlace)
{
    clearPlacementPreview();
    if (!prop)
        return;
    if (!d->mLocalPlayer) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL local player" << endl;
        return;
    }
    SpeciesTheme* theme = d->mLocalPlayer->speciesTheme();
    if (!theme) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL theme" << endl;
        return;
    }
    VornaModel* model = theme->unitModel(prop->typeId());
    if (!model) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL model for " << prop->typeId() << endl;
        return;
    }
    if (!model->frame(0)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL frame 0" << endl;
        return;
    }
    d->mPlacementPreview.unitProperties = prop;
    d->mPlacementPreview.model = model;
    d->mPlacementPreview.canPlace = canPlace;
    d->mPlacementPreview.canvasPos = d->mCursorCanvasPos;
}

bool VornaBigDisplayBase::hasPlacementPreview() const
{
    return d->mPlacementPreview.unitProperties || d->mPlacementPreview.textureCount;
}

void VornaBigDisplayBase::setParticlesDirty(bool dirty)
{
    d->mParticlesDirty = dirty;
}

bool VornaBigDisplayBase::isInitialized() const
{
    return d->mInitialized;
}

void VornaBigDisplayBase::setInitialized(bool initialized)
{
    d->mInitialized = initialized;
}

void VornaBigDisplayBase::quitGame()
{
    if (d->mToolTips)
        d->mToolTips->hideTip();
    mCursor = nullptr;
    if (mSelection)
        mSelection->clear(true);
    clearPlacementPreview();
    d->mParticleList.clear();
    if (d->mMouseIO) {
        KGameMouseIO* io = d->mMouseIO;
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
    d->mSelectionEnd = d->mSelectionStart;
    d->mMouseMoveTracker.stop();
    d->mRenderedItems = 0;
    d->mRenderedCells = 0;
    d->mCamera = VnGameCamera();
    setInitialized(false);
}

bool VornaBigDisplayBase::checkGLError()
{
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR)
        return false;
    QString name;
    switch (e) {
    case GL_INVALID_ENUM:
        name = QStringLiteral("GL_INVALID_ENUM");
        break;
    case GL_INVALID_VALUE:
        name = QStringLiteral("GL_INVALID_VALUE");
        break;
    case GL_INVALID_OPERATION:
        name = QStringLiteral("GL_INVALID_OPERATION");
        break;
    case GL_STACK_OVERFLOW:
        name = QStringLiteral("GL_STACK_OVERFLOW");
        break;
    case GL_STACK_UNDERFLOW:
        name = QStringLiteral("GL_STACK_UNDERFLOW");
        break;
    case GL_OUT_OF_MEMORY:
        name = QStringLiteral("GL_OUT_OF_MEMORY");
        break;
    default:
        name = QStringLiteral("Unknown OpenGL Error: %1").arg(e);
        break;
    }
    vnError() << name << endl;
    vnError() << "Error string: " << (const char*)gluErrorString(e) << endl;
    return true;
}

unsigned int VornaBigDisplayBase::lodLevel(float distance, bool useLOD, unsigned int defaultLOD)
{
    if (!useLOD)
        return 0;
    const unsigned int count = VornaModel::lodCount();
    unsigned int level = defaultLOD;
    while (level + 1 < count && distance > lodLimits[std::min(level, 4u)])
        level++;
    return level;
}

float VornaBigDisplayBase::healthTint(unsigned long health, unsigned long maxHealth)
{
    if (health == 0)
        return 0.4f;
    // A type without a maximum would divide by zero: such a unit is drawn
    // as at full health.
    if (maxHealth == 0)
        return 1.0f;
    return float(double(health) / double(maxHealth) * 0.3 + 0.7);
}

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
    auto m = [](int v) { return ((v % 48) + 48) % 48; };
    const float x = (float(canvasPos.x() + w / 2) - float(m(canvasPos.x()))) / 48.0f;
    const float y = (float(canvasPos.y() + h / 2) - float(m(canvasPos.y()))) / 48.0f;
    return VnVector3(x, -y, 0.1f);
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
    VnLight* mainLight = newLight();
    if (!mainLight) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no free light for the main light" << endl;
    } else {
        if (mainLight->id() != 0)
            vnWarning() << "[" << Q_FUNC_INFO << "] " << "Main light has id " << mainLight->id() << endl;
        mainLight->setAmbient(VnVector4(0.5f, 0.5f, 0.5f, 1.0f));
        mainLight->setDiffuse(VnVector4(1.0f, 1.0f, 1.0f, 1.0f));
        mainLight->setSpecular(VnVector4(1.0f, 1.0f, 1.0f, 1.0f));
        mainLight->setPosition(VnVector4(-6000.0f, 3000.0f, 10000.0f, 1.0f));
        mainLight->setEnabled(true);
    }
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << endl;
    d->mFpsTime = nowMicroseconds();
    delete d->mDefaultFont;
    d->mDefaultFont = new VornaGLFont(QStringLiteral("fixed"));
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
    d->mAspect = h != 0 ? float(w) / float(h) : 1.0f;
    gluPerspective(d->mFovY, d->mAspect, 1.0, 100.0);
    d->mProjectionMatrix.loadMatrix(GL_PROJECTION_MATRIX);
    extractFrustum();
    glMatrixMode(GL_MODELVIEW);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (mCanvas)
        cameraChanged();
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << endl;
}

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
    if (context() && !context()->initialized()) {
        initGL();
        return;
    }
    if (!Vorna::mVorna || Vorna::mVorna->gameStatus() == 0)
        return;
    VN_CHECK_POINTER(localPlayerIO());
    VN_CHECK_POINTER(displayInput());
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error at start of paintGL" << endl;
    d->mFrameCount++;
    calcFPS();
    const unsigned int delayed = delayedMessageCounter() ? delayedMessageCounter()() : 0;
    if (skipFrame(delayed, &d->mFrameCount))
        return;
    VornaProfiling* profiling = vnProfiling();
    if (profiling)
        profiling->render(true);
    d->mUpdateTimer.stop();
    if (profiling)
        profiling->renderClear(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (profiling)
        profiling->renderClear(false);
    d->mRenderedItems = 0;
    d->mRenderedCells = 0;
    d->mRenderedParticles = 0;
    renderedFaces = 0;
    renderedVertices = 0;
    renderedCellFaces = 0;
    renderedCellVertices = 0;
    const bool useLight = config() ? config()->useLight() : true;
    const bool wireFrames = config() && config()->debugWireFrames();

    glColor3ub(255, 255, 255);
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
    if (wireFrames) {
        glDisable(GL_TEXTURE_2D);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    } else {
        glEnable(GL_TEXTURE_2D);
    }
    glEnable(GL_DEPTH_TEST);
    if (useLight) {
        glEnable(GL_LIGHTING);
        glEnable(GL_NORMALIZE);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    renderItems();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_CULL_FACE);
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
    renderParticles();
    if (profiling)
        profiling->renderParticles(false);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);

    if (profiling)
        profiling->renderText(true);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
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
    d->mRenderedCells = d->mGroundRenderer->renderCells(canvas()->map());
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error" << endl;
}

void VornaBigDisplayBase::createRenderItemList()
{
    d->mRenderItemList->clear();
    if (!mCanvas)
        return;
    PlayerIO* io = localPlayerIO();
    for (VornaItem* item : *mCanvas->allItems()) {
        if (!item->isVisible())
            continue;
        const VnVector3 centre((item->x() + float(item->width() / 2)) / 48.0f,
                               -(item->y() + float(item->height() / 2)) / 48.0f, item->z());
        if (sphereInFrustum(centre, item->boundingSphereRadius()) == 0.0f)
            continue;
        if (io && io->canSee(item))
            d->mRenderItemList->append(item);
    }
}

void VornaBigDisplayBase::renderItems()
{
    createRenderItemList();
    const bool useLOD = config() ? config()->useLOD() : true;
    const unsigned int defaultLOD = config() ? config()->uintValue(QStringLiteral("DefaultLOD"), 0) : 0;
    const bool alignBoxes = config() ? config()->alignSelectionBoxes() : true;
    const bool boundingBoxes = config() && config()->debugBoundingBoxes();
    for (VornaItem* item : *d->mRenderItemList) {
        const float cx = (item->x() + float(item->width() / 2)) / 48.0f;
        const float cy = -(item->y() + float(item->height() / 2)) / 48.0f;
        const float z = item->z();
        glTranslatef(cx, cy, z);
        glPushMatrix();
        glRotatef(-item->rotation(), 0.0f, 0.0f, 1.0f);
        glRotatef(item->xRotation(), 1.0f, 0.0f, 0.0f);
        glRotatef(item->yRotation(), 0.0f, 1.0f, 0.0f);
        if (item->rtti() > 199) {
            const Unit* unit = static_cast<const Unit*>(item);
            const unsigned long maxHealth = unit->unitProperties() ? unit->unitProperties()->health() : 0;
            const float f = healthTint(unit->health(), maxHealth);
            glColor3f(f, f, f);
        } else {
            glColor3ub(255, 255, 255);
        }
        const VnVector3 eye = d->mCamera.cameraPos() - VnVector3(cx, cy, z);
        item->renderItem(lodLevel(eye.length(), useLOD, defaultLOD));
        glColor3ub(255, 255, 255);
        glPopMatrix();
        if (SelectBox* box = item->selectBox()) {
            // A box whose unit changed health outside this context has no
            // list yet.
            if (!box->displayList())
                box->update(box->factor());
            glPushMatrix();
            const float sx = float(item->width()) / 48.0f;
            const float sy = float(item->height()) / 48.0f;
            const float sz = item->currentFrame() ? item->currentFrame()->depthMultiplier() : 1.0f;
            if (sx != 1.0f || sy != 1.0f || sz != 1.0f)
                glScalef(sx, sy, sz);
            if (alignBoxes)
                glRotatef(d->mCamera.rotation(), 0.0f, 0.0f, 1.0f);
            glCallList(box->displayList());
            glPopMatrix();
            glColor3ub(255, 255, 255);
        }
        glTranslatef(-cx, -cy, -z);
        if (boundingBoxes) {
            const float x0 = item->x() / 48.0f;
            const float y0 = -item->y() / 48.0f;
            const float x1 = (item->x() + float(item->width())) / 48.0f;
            const float y1 = -(item->y() + float(item->height())) / 48.0f;
            const float z0 = item->z();
            const float z1 = item->z() + item->depth();
            glDisable(GL_TEXTURE_2D);
            glLineWidth(1.0f);
            glBegin(GL_LINES);
            for (float zz : {z0, z1}) {
                glVertex3f(x0, y0, zz), glVertex3f(x1, y0, zz);
                glVertex3f(x1, y0, zz), glVertex3f(x1, y1, zz);
                glVertex3f(x1, y1, zz), glVertex3f(x0, y1, zz);
                glVertex3f(x0, y1, zz), glVertex3f(x0, y0, zz);
            }
            glVertex3f(x0, y0, z0), glVertex3f(x0, y0, z1);
            glVertex3f(x1, y0, z0), glVertex3f(x1, y0, z1);
            glVertex3f(x1, y1, z0), glVertex3f(x1, y1, z1);
            glVertex3f(x0, y1, z0), glVertex3f(x0, y1, z1);
            glEnd();
            glEnable(GL_TEXTURE_2D);
        }
    }
    d->mRenderedItems += (unsigned int)d->mRenderItemList->count();
    d->mRenderItemList->clear();
}

void VornaBigDisplayBase::renderPlacementPreview()
{
    VornaBigDisplayInputBase* input = d->mDisplayInput;
    if (!input || !input->actionLocked() || input->actionType() != 101)
        return;
    const PlacementPreview& p = d->mPlacementPreview;
    const bool modelPreview = p.unitProperties && p.model && p.model->frame(0);
    if (!modelPreview && !(p.textureCount && p.textureWeights))
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLubyte g = p.canPlace ? 255 : 100;
    glColor4ub(255, g, g, 120);
    const int w = modelPreview ? int(p.unitProperties->unitWidth()) : 0;
    const int h = modelPreview ? int(p.unitProperties->unitHeight()) : 0;
    const VnVector3 t = placementPreviewTranslation(p.canvasPos, w, h);
    glTranslatef(t.x(), t.y(), t.z());
    if (modelPreview) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        p.model->setArrayPointers();
        PlayerIO* io = localPlayerIO();
        p.model->frame(0)->renderFrame(io ? io->teamColor() : nullptr, 0, GL_RENDER);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glTranslatef(-t.x(), -t.y(), -t.z());
    glColor4ub(255, 255, 255, 255);
    glDisable(GL_BLEND);
}

void VornaBigDisplayBase::renderParticles()
{
    PlayerIO* io = localPlayerIO();
    VN_CHECK_POINTER(io);
    if (!mCanvas || mCanvas->particleSystemsCount() == 0)
        return;
    QList<VornaParticleSystem*> visible;
    VornaMap* map = mCanvas->map();
    for (VornaParticleSystem* s : *mCanvas->particleSystems()) {
        if (sphereInFrustum(s->position(), s->radius()) == 0.0f)
            continue;
        const Cell* c = map ? map->cell(int(s->position().x()), int(-s->position().y())) : nullptr;
        if (io->isFogged(c))
            continue;
        visible.append(s);
    }
    if (visible.isEmpty())
        return;
    const VnVector3 eye = d->mCamera.cameraPos();
    if (d->mParticlesDirty) {
        d->mParticleList.clear();
        for (VornaParticleSystem* s : visible) {
            VornaParticle* particles = s->particles();
            for (int i = 0; particles && i < s->maxNum(); i++) {
                VornaParticle* particle = &particles[i];
                if (particle->life <= 0.0f)
                    continue;
                const VnVector3 diff = particle->pos - eye;
                particle->distance = diff.x() * diff.x() + diff.y() * diff.y() + diff.z() * diff.z();
                d->mParticleList.append(particle);
            }
        }
        if (d->mParticleList.isEmpty())
            return;
        d->mParticleList.sort();
        d->mParticlesDirty = false;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    const float* m = d->mModelviewMatrix.data();
    const VnVector3 right(m[0], m[4], m[8]);
    const VnVector3 up(m[1], m[5], m[9]);
    int lastDestination = -1;
    GLuint lastTexture = 0;
    bool begun = false;
    for (VornaParticle* particle : d->mParticleList) {
        const VornaParticleSystem* s = particle->system;
        if (s && s->blendFunc()[1] != lastDestination) {
            if (begun)
                glEnd();
            begun = false;
            glBlendFunc(GLenum(s->blendFunc()[0]), GLenum(s->blendFunc()[1]));
            lastDestination = s->blendFunc()[1];
        }
        if (particle->tex != lastTexture) {
            if (begun)
                glEnd();
            begun = false;
            glBindTexture(GL_TEXTURE_2D, particle->tex);
            lastTexture = particle->tex;
        }
        if (!begun) {
            glBegin(GL_QUADS);
            begun = true;
        }
        const VnVector3& p = particle->pos;
        const float size = particle->size;
        VnVector3 c[4];
        if (s && s->align()) {
            c[0] = p + (right - up) * size;
            c[1] = p + (right + up) * size;
            c[2] = p + (up - right) * size;
            c[3] = p - (right + up) * size;
        } else {
            c[0] = p + VnVector3(-0.5f, 0.5f, 0.0f) * size;
            c[1] = p + VnVector3(0.5f, 0.5f, 0.0f) * size;
            c[2] = p + VnVector3(0.5f, -0.5f, 0.0f) * size;
            c[3] = p + VnVector3(-0.5f, -0.5f, 0.0f) * size;
        }
        glColor4fv(particle->color.data());
        const float tex[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; i++) {
            glTexCoord2fv(tex[i]);
            glVertex3fv(c[i].data());
        }
        d->mRenderedParticles++;
    }
    if (begun)
        glEnd();
    glColor4ub(255, 255, 255, 255);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error" << endl;
}

void VornaBigDisplayBase::renderCursor()
{
    if (!mCursor)
        return;
    const QPoint p = mapFromGlobal(QCursor::pos());
    mCursor->renderCursor(float(p.x()), float(d->mViewport[3] - p.y()));
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error" << endl;
}

void VornaBigDisplayBase::renderSelectionRect()
{
    if (!d->mSelectionVisible)
        return;
    glPushMatrix();
    glColor3ub(255, 0, 0);
    const QRect r = QRect(d->mSelectionStart, d->mSelectionEnd).normalized();
    const int H = d->mViewport[3];
    const int w = r.width();
    const int h = r.height();
    glBegin(GL_LINE_LOOP);
    glVertex3i(r.left(), H - r.top(), 0);
    glVertex3i(r.left() + w, H - r.top(), 0);
    glVertex3i(r.left() + w, H - r.top() - h, 0);
    glVertex3i(r.left(), H - r.top() - h, 0);
    glEnd();
    glColor3ub(255, 255, 255);
    glPopMatrix();
}

void VornaBigDisplayBase::setSelectionRect(const QPoint& start, const QPoint& end, bool visible)
{
    d->mSelectionStart = start;
    d->mSelectionEnd = end;
    d->mSelectionVisible = visible;
}

void VornaBigDisplayBase::setCursorWorldPos(float x, float y, float z)
{
    d->mCursorWorldPos[0] = x;
    d->mCursorWorldPos[1] = y;
    d->mCursorWorldPos[2] = z;
}

int VornaBigDisplayBase::renderMatrix(int x, int y, const VnMatrix& matrix, const QString& title)
{
    VornaGLFont* font = d->mDefaultFont;
    if (!font)
        return 0;
    y -= font->height();
    glListBase(font->displayList());
    const float* m = matrix.data();
    QStringList rows;
    for (int i = 0; i < 4; i++) {
        rows << QStringLiteral("%1   %2   %3   %4")
                    .arg(double(m[i]), 6, 'f', 3)
                    .arg(double(m[4 + i]), 6, 'f', 3)
                    .arg(double(m[8 + i]), 6, 'f', 3)
                    .arg(double(m[12 + i]), 6, 'f', 3);
    }
    const QString text = QStringLiteral("%1\n%2\n%3\n%4\n%5").arg(title, rows[0], rows[1], rows[2], rows[3]);
    return font->renderText(x, y, text, width() - x, true);
}

namespace {
QString planeString(const float* plane)
{
    return QStringLiteral("((%1,%2,%3),%4)")
        .arg(double(plane[0]), 0, 'g', -1)
        .arg(double(plane[1]), 0, 'g', -1)
        .arg(double(plane[2]), 0, 'g', -1)
        .arg(double(plane[3]), 0, 'g', -1);
}

QString f63(float v)
{
    return QStringLiteral("%1").arg(double(v), 6, 'f', 3);
}
} // namespace

void VornaBigDisplayBase::renderText()
{
    VornaGLFont* font = d->mDefaultFont;
    if (!font)
        return;
    PlayerIO* io = localPlayerIO();
    if (!io) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "localPlayerIO()" << endl;
        return;
    }
    glListBase(font->displayList());
    const int vw = d->mViewport[2];
    const int vh = d->mViewport[3];
    Player* player = io->player();
    const QString m = i18n("Minerals: %1", QString::number(player ? player->minerals() : 0));
    const QString o = i18n("Oil:      %1", QString::number(player ? player->oil() : 0));
    const int w = std::max(font->width(m), font->width(o));
    const int x = vw - (w + 5);
    int y = vh - 5;
    glListBase(font->displayList());
    if (!config() || config()->showResources())
        y -= font->renderText(x, y, QStringLiteral("%1\n%2").arg(m, o), width() - x, true);
    if (config() && config()->debugFPS()) {
        y -= 5;
        y -= font->renderText(x, y, i18n("FPS: %1", QString::number(fps(), 'g', 6)), width() - x, true);
    }
    if (config() && config()->debugMapCoordinates()) {
        const float* p = d->mCursorWorldPos;
        const QPoint window = mapFromGlobal(QCursor::pos());
        const QString world = QStringLiteral("World: (%1, %2, %3)").arg(f63(p[0]), f63(p[1]), f63(p[2]));
        const QString canvasLine =
            i18n("Canvas: (%1,%2)", QStringLiteral("%1").arg(d->mCursorCanvasPos.x(), 4),
                 QStringLiteral("%1").arg(d->mCursorCanvasPos.y(), 4));
        const QString windowLine = i18n("Window: %1,%2", QStringLiteral("%1").arg(window.x(), 4),
                                        QStringLiteral("%1").arg(window.y(), 4));
        const int cw = std::max({font->width(world), font->width(canvasLine), font->width(windowLine)});
        const int cx = vw - (cw + 5);
        y -= font->height();
        font->renderText(cx, y, QStringLiteral("%1\n%2\n%3").arg(world, canvasLine, windowLine), vw - cx, true);
    }
    if (config() && config()->debugMatrices()) {
        int S = vh;
        int h = renderMatrix(5, S - 5, d->mModelviewMatrix, i18n("Modelview matrix:"));
        S -= h + font->height() + 5;
        const int h2 = renderMatrix(5, S, d->mProjectionMatrix, i18n("Projection matrix:"));
        VnMatrix pm(d->mProjectionMatrix);
        pm.multiply(d->mModelviewMatrix);
        const int h3 = renderMatrix(5, S - h2, pm, i18n("Projection * Modelview:"));
        S -= h2 + h3 + font->height();
        VnMatrix inverse;
        if (!pm.invert(&inverse))
            inverse.loadIdentity();
        const int h4 = renderMatrix(5, S, inverse, i18n("(Projection * Modelview)^(-1):"));
        S -= h4;
        const QPoint p = mapFromGlobal(QCursor::pos());
        const int winY = vh - (p.y() + 1);
        float depth = 0.0f;
        glReadPixels(p.x(), winY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        const VnVector4 v(float(p.x() - d->mViewport[0]) * 2.0f / float(vw) - 1.0f,
                          float(winY - d->mViewport[1]) * 2.0f / float(vh) - 1.0f, depth * 2.0f - 1.0f, 1.0f);
        VnVector4 r;
        inverse.transform(&r, &v);
        const QString a = i18n("CursorPos = (Projection * Modelview)^(-1) * (%1 , %2 , %3 , %4)^T:", f63(v.x()),
                               f63(v.y()), f63(v.z()), f63(v.w()));
        S -= font->height();
        const QString b = QStringLiteral("(%1 , %2 , %3 , %4)^T").arg(f63(r.x()), f63(r.y()), f63(r.z()), f63(r.w()));
        if (r.w() == 0.0f) {
            // A point at infinity has no place on the map: the rest of the
            // texts wait for the next frame.
            vnError() << "[" << Q_FUNC_INFO << "] " << endl;
            return;
        }
        const QString c = i18n("x = %1  ;  y = %2  ;  z = %3", QString::number(double(r.x() / r.w()), 'g'),
                               QString::number(double(r.y() / r.w()), 'g'), QString::number(double(r.z() / r.w()), 'g'));
        h = font->renderText(5, S, a, width() - 5, true);
        const int hb = font->renderText(5, S - h, b, width() - 5, true);
        S -= h + hb;
        const int hc = font->renderText(5, S, c, width() - 5, true);
        S -= hc + font->height();
        const QString planes[6] = {i18n("Right Plane: %1", planeString(d->mViewFrustum)),
                                   i18n("Left Plane: %1", planeString(d->mViewFrustum + 4)),
                                   i18n("Bottom Plane: %1", planeString(d->mViewFrustum + 8)),
                                   i18n("Top Plane: %1", planeString(d->mViewFrustum + 12)),
                                   i18n("Far Plane: %1", planeString(d->mViewFrustum + 16)),
                                   i18n("Near Plane: %1", planeString(d->mViewFrustum + 20))};
        for (int i = 0; i < 6; i++) {
            const int hp = font->renderText(5, S, planes[i], width() - 5, true);
            if (i < 5)
                S -= hp;
        }
    }
    y = vh - 5;
    if (config() && config()->debugItemWorks() && mCanvas && mCanvas->canvasStatistics()) {
        const QMap<int, int> counts = mCanvas->canvasStatistics()->workCounts();
        QString t = i18n("Item work statistics:\n");
        t += i18n("Total items: %1\n", mCanvas->allItemsCount());
        t += i18n("-1 (items): %1\n", counts.value(-1));
        t += i18n("Doing nothing:     %1\n", counts.value(0));
        t += i18n("Moving or turning: %1\n", counts.value(2) + counts.value(10));
        t += i18n("Attacking:         %1\n", counts.value(4));
        t += i18n("Other:             %1\n", counts.value(5) + counts.value(6) + counts.value(8) + counts.value(9));
        y -= font->renderText(5, y, t, width() - 5, true) + font->height();
    }
    if (config() && config()->debugCamera()) {
        const VnVector3& lookAt = d->mCamera.lookAt();
        const VnAutoCamera* autoCam = d->mCamera.autoCamera();
        auto g = [](float v) { return QStringLiteral("%1").arg(double(v), 0, 'g', -1); };
        QString t = i18n("Camera:\n");
        t += i18n("LookAt: (%1; %2; %3)\n", g(lookAt.x()), g(lookAt.y()), g(lookAt.z()));
        t += i18n("Radius: %1\n", g(d->mCamera.radius()));
        t += i18n("Height: %1\n", g(d->mCamera.posZ()));
        t += i18n("Rotation: %1\n", g(d->mCamera.rotation()));
        t += i18n("Time: %1/%2\n", autoCam ? autoCam->remainingTime() : 0, autoCam ? autoCam->commitTime() : 0);
        t += i18n("% moved: %1\n", g(autoCam ? autoCam->movedFactor() * 100.0f : 0.0f));
        y -= font->renderText(5, y, t, width() - 5, true) + font->height();
    }
    if (config() && config()->debugRenderCounts()) {
        QString t = i18n("Items rendered: %1\n", d->mRenderedItems);
        t += i18n("  F/V: %1/%2\n", renderedFaces, renderedVertices);
        t += i18n("Cells rendered: %1\n", d->mRenderedCells);
        t += i18n("  F/V: %1/%2\n", renderedCellFaces, renderedCellVertices);
        t += i18n("Particles rendered: %1", d->mRenderedParticles);
        font->renderText(5, y, t, width() - 5, true);
    }
    d->mChat->renderMessages(5, 5, vw - 10, vh - 10, font);
    if (Vorna::mVorna && Vorna::mVorna->gameStatus() == KGame::Pause) {
        const QString t = i18n("The game is paused");
        glRasterPos2i(vw / 2 - font->width(t) / 2, vh / 2);
        const QByteArray bytes = t.toLatin1();
        glCallLists(bytes.length(), GL_UNSIGNED_BYTE, bytes.constData());
    }
    if (d->mToolTips->showTip()) {
        const QPoint p = mapFromGlobal(QCursor::pos());
        d->mToolTips->renderToolTip(p.x(), p.y(), d->mViewport, font);
    }
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error" << endl;
}

// ---------------------------------------------------------------------------
// Mouse input

void VornaBigDisplayBase::addMouseIO(Player* p)
{
    if (!p) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "p" << endl;
        return;
    }
    if (d->mMouseIO) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "mouse IO already present for this display!" << endl;
        return;
    }
    if (p->findRttiIO(KGameIO::MouseIO)) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "player already has a mouse IO" << endl;
        return;
    }
    // Tracking on: moves without a pressed button drive the cursor and the
    // placement preview too.
    d->mMouseIO = new KGameMouseIO(this, true);
    connect(d->mMouseIO, &KGameMouseIO::signalMouseEvent, this, &VornaBigDisplayBase::slotMouseEvent);
    connect(d->mMouseIO, &QObject::destroyed, this, &VornaBigDisplayBase::slotMouseIODestroyed);
    p->addGameIO(d->mMouseIO);
}

void VornaBigDisplayBase::slotMouseIODestroyed()
{
    d->mMouseIO = nullptr;
}

void VornaBigDisplayBase::makeActive()
{
    Q_EMIT signalMakeActive(this);
}

void VornaBigDisplayBase::setActive(bool active)
{
    if (active) {
        setMouseTracking(true);
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
    if (mSelection)
        mSelection->activate(active);
}

bool VornaBigDisplayBase::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseMove && !d->mCursorEdgeTimer.isActive())
        slotCursorEdgeTimeout();
    return QObject::eventFilter(o, e);
}

void VornaBigDisplayBase::enterEvent(QEvent*)
{
}

void VornaBigDisplayBase::leaveEvent(QEvent*)
{
}

void VornaBigDisplayBase::showEvent(QShowEvent* e)
{
    VornaGLWidget::showEvent(e);
    if (!displayInput()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "displayInput()" << endl;
        return;
    }
    displayInput()->updateCursor();
}

void VornaBigDisplayBase::slotMouseEvent(KGameIO*, QDataStream& stream, QMouseEvent* e, bool* eatevent)
{
    VornaBigDisplayInputBase* input = displayInput();
    if (!input) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "displayInput()" << endl;
        return;
    }
    // The mouse input hands wheel events on through the same pointer.
    QWheelEvent* wheel = nullptr;
    QPoint pos;
    Qt::KeyboardModifiers modifiers;
    switch (e->type()) {
    case QEvent::Wheel:
        wheel = static_cast<QWheelEvent*>(static_cast<QEvent*>(e));
        pos = wheel->position().toPoint();
        modifiers = wheel->modifiers();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        pos = e->pos();
        modifiers = e->modifiers();
        break;
    default:
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "unexpected mouse event " << int(e->type()) << endl;
        e->ignore();
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    makeCurrent();
    if (!mapCoordinates(pos, &x, &y, &z, true)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Cannot map coordinates" << endl;
        return;
    }
    VnMouseEvent event;
    event.setWidgetPos(pos);
    QPoint canvasPos;
    VnVector3 canvasVector;
    worldToCanvas(x, y, z, &canvasPos);
    worldToCanvas(x, y, z, &canvasVector);
    event.setCanvasPos(canvasPos);
    event.setCanvasVector(canvasVector);
    event.setWorldPos(x, y, z);
    event.setControlButton(modifiers & Qt::ControlModifier);
    event.setShiftButton(modifiers & Qt::ShiftModifier);
    event.setAltButton(modifiers & Qt::AltModifier);

    bool eat = false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        makeActive();
        gLastDoubleClickedButton = 0;
        if (e->button() == Qt::LeftButton) {
            d->mSelectionStart = pos;
            d->mSelectionEnd = pos;
        } else if (e->button() == Qt::RightButton) {
            if (!config() || config()->rmbMove())
                d->mMouseMoveTracker.moveTo(pos, -1);
        }
        e->accept();
        break;
    case QEvent::MouseButtonRelease:
        if (int(e->button()) == gLastDoubleClickedButton)
            mouseEventReleaseDouble(e->button(), event, stream, &eat);
        else
            mouseEventRelease(e->button(), event, stream, &eat);
        e->accept();
        break;
    case QEvent::MouseButtonDblClick:
        makeActive();
        gLastDoubleClickedButton = int(e->button());
        e->accept();
        break;
    case QEvent::MouseMove:
        gLastDoubleClickedButton = 0;
        mouseEventMove(int(e->buttons()) | int(e->modifiers()), event, stream, &eat);
        e->accept();
        break;
    case QEvent::Wheel: {
        const QPoint angle = wheel->angleDelta();
        const bool horizontal = angle.x() != 0 && angle.y() == 0;
        const int raw = horizontal ? angle.x() : angle.y();
        // Integer steps of 120: finer wheels give 0 until a whole notch.
        const float delta = float((-raw) / 120);
        mouseEventWheel(delta, horizontal ? Qt::Horizontal : Qt::Vertical, event, stream, &eat);
        wheel->accept();
        break;
    }
    default:
        break;
    }
    if (eatevent)
        *eatevent = eat;
}

void VornaBigDisplayBase::mouseEventRelease(Qt::MouseButton button, const VnMouseEvent& event, QDataStream&, bool*)
{
    VornaBigDisplayInputBase* input = displayInput();
    VN_CHECK_POINTER(input);
    switch (button) {
    case Qt::LeftButton:
        if (input->actionLocked()) {
            input->actionClicked(event);
        } else if (event.shiftButton()) {
            input->unselectArea(selectionRectItems());
            d->mSelectionVisible = false;
        } else {
            removeSelectionRect(!event.controlButton());
        }
        break;
    case Qt::RightButton:
        if (d->mMouseMoveTracker.isStopped()) {
            if (input->actionLocked()) {
                input->unlockAction();
                input->updateCursor();
            } else {
                input->actionClicked(event);
            }
        } else {
            d->mMouseMoveTracker.stop();
        }
        break;
    case Qt::MiddleButton:
        if (!config() || config()->mmbMove()) {
            slotReCenterDisplay(QPoint(int(event.worldX()), int(-event.worldY())));
            input->updateCursor();
        }
        break;
    default:
        vnError() << "[" << Q_FUNC_INFO << "] " << "invalid mouse button " << int(button) << endl;
        break;
    }
}

void VornaBigDisplayBase::mouseEventReleaseDouble(Qt::MouseButton button, const VnMouseEvent& event, QDataStream&,
                                                  bool*)
{
    VornaBigDisplayInputBase* input = displayInput();
    VN_CHECK_POINTER(input);
    switch (button) {
    case Qt::LeftButton: {
        const bool replace = !event.controlButton();
        if (!mCanvas || !mCanvas->collisions())
            return;
        Unit* unit = mCanvas->collisions()->findUnitAt(event.canvasVector());
        if (!unit)
            return;
        if (!input->selectAll(unit->unitProperties(), replace))
            input->selectSingle(unit, replace);
        break;
    }
    case Qt::RightButton:
    case Qt::MiddleButton:
        break;
    default:
        vnError() << "[" << Q_FUNC_INFO << "] " << "invalid mouse button " << int(button) << endl;
        break;
    }
}

void VornaBigDisplayBase::mouseEventMove(int buttonState, const VnMouseEvent& event, QDataStream&, bool*)
{
    VornaBigDisplayInputBase* input = displayInput();
    VN_CHECK_POINTER(input);
    VnMouseMoveTracker& tracker = d->mMouseMoveTracker;
    tracker.moveTo(event.widgetPos(), -1);
    const int moveX = tracker.x() - tracker.lastX();
    const int moveY = tracker.y() - tracker.lastY();
    if (buttonState & Qt::AltModifier) {
        if (buttonState & Qt::LeftButton) {
            tracker.start(Qt::LeftButton);
            d->mCamera.changeZ(float(moveY));
            clampCameraAboveGround();
            cameraChanged();
        } else if (buttonState & Qt::RightButton) {
            tracker.start(Qt::RightButton);
            d->mCamera.changeRotation(float(moveX));
            d->mCamera.changeRadius(float(moveY));
            cameraChanged();
        }
    } else if (buttonState & Qt::LeftButton) {
        if (!input->actionLocked()) {
            d->mSelectionVisible = true;
            d->mSelectionEnd = event.widgetPos();
        } else if (Vorna::mVorna && !Vorna::mVorna->gameMode() && input->actionType() != 100) {
            // Dragging repeats the editor's placement.
            input->actionClicked(event);
        }
    } else if (buttonState & Qt::RightButton) {
        if (!config() || config()->rmbMove()) {
            tracker.start(Qt::RightButton);
            float dx = 0.0f;
            float dy = 0.0f;
            if (mapDistance(moveX, moveY, &dx, &dy)) {
                d->mCamera.changeLookAt(VnVector3(dx, dy, 0.0f));
                clampCameraAboveGround();
                cameraChanged();
            }
        } else {
            tracker.stop();
        }
    }
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    makeCurrent();
    if (!mapCoordinates(cursor, &x, &y, &z, true))
        x = y = z = 0.0f;
    setCursorWorldPos(x, y, z);
    VnVector3 canvasVector;
    worldToCanvas(x, y, z, &canvasVector);
    setCursorCanvasVector(canvasVector);
    input->updatePlacementPreviewData();
    input->updateCursor();
}

void VornaBigDisplayBase::mouseEventWheel(float delta, Qt::Orientation orientation, const VnMouseEvent& event,
                                          QDataStream&, bool*)
{
    const int action = event.shiftButton() ? (config() ? config()->mouseWheelShiftAction() : 2)
                                           : (config() ? config()->mouseWheelAction() : 1);
    switch (action) {
    case 0: {
        int stepX = 20;
        int stepY = 20;
        if (event.controlButton()) {
            stepX = width();
            stepY = height();
        } else {
            delta *= float(QApplication::wheelScrollLines());
        }
        int dx = orientation == Qt::Horizontal ? stepX * int(delta) : 0;
        int dy = orientation == Qt::Horizontal ? 0 : stepY * int(delta);
        if (event.controlButton()) {
            // A whole view cannot be mapped; one pixel less can.
            const int maxX = std::max(0, d->mViewport[2] - 1);
            const int maxY = std::max(0, d->mViewport[3] - 1);
            dx = std::max(-maxX, std::min(maxX, dx));
            dy = std::max(-maxY, std::min(maxY, dy));
        }
        scrollBy(dx, dy);
        break;
    }
    case 1:
        zoom(event.controlButton() ? delta * 3.0f : delta);
        break;
    case 2:
        rotate(event.controlButton() ? delta * 30.0f : delta * 10.0f);
        break;
    default:
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "invalid wheel action: " << action << endl;
        break;
    }
}

void VornaBigDisplayBase::slotCursorEdgeTimeout()
{
    const int s = config() ? int(config()->cursorEdgeSensity()) : 20;
    QWidget* main = window();
    const QPoint p = main->mapFromGlobal(QCursor::pos());
    const int w = main->width();
    const int h = main->height();
    int dx = 0;
    int dy = 0;
    if (p.x() >= 0 && p.x() <= s)
        dx = -20;
    else if (p.x() >= w - s && p.x() <= w)
        dx = 20;
    if (p.y() >= 0 && p.y() <= s)
        dy = -20;
    else if (p.y() >= h - s && p.y() <= h)
        dy = 20;
    if ((dx == 0 && dy == 0) || s == 0) {
        d->mCursorEdgeTimer.stop();
        d->mCursorEdgeCounter = 0;
        return;
    }
    float wx = 0.0f;
    float wy = 0.0f;
    const bool mapped = mapDistance(dx, dy, &wx, &wy);
    if (!d->mCursorEdgeTimer.isActive())
        d->mCursorEdgeTimer.start(20);
    d->mCursorEdgeCounter++;
    // The cursor must rest about 600 ms in the zone before anything moves.
    if (d->mCursorEdgeCounter <= 30)
        return;
    if (!mapped)
        return;
    d->mCamera.changeLookAt(VnVector3(wx, wy, 0.0f));
    cameraChanged();
}

// ---------------------------------------------------------------------------
// Camera control and coordinate mapping

void VornaBigDisplayBase::clampCameraAboveGround()
{
    if (!mCanvas || !mCanvas->map())
        return;
    const VnVector3& lookAt = d->mCamera.lookAt();
    const float h = mCanvas->map()->cellAverageHeight(int(lookAt.x()), int(-lookAt.y()));
    const float minZ = VnGameCamera::minCameraZ() + h;
    if (minZ > d->mCamera.posZ())
        d->mCamera.changeZ(minZ - d->mCamera.posZ());
}

void VornaBigDisplayBase::scrollBy(int dx, int dy)
{
    float x = 0.0f;
    float y = 0.0f;
    // A distance that cannot be mapped moves nothing.
    if (!mapDistance(dx, dy, &x, &y))
        return;
    d->mCamera.changeLookAt(VnVector3(x, y, 0.0f));
    cameraChanged();
}

void VornaBigDisplayBase::rotateLeft(float angle)
{
    rotate(angle);
}

void VornaBigDisplayBase::rotateRight(float angle)
{
    rotate(-angle);
}

void VornaBigDisplayBase::rotate(float angle)
{
    d->mCamera.changeRotation(angle);
    cameraChanged();
}

void VornaBigDisplayBase::zoomIn(float delta)
{
    zoom(-delta);
}

void VornaBigDisplayBase::zoomOut(float delta)
{
    zoom(delta);
}

void VornaBigDisplayBase::zoom(float delta)
{
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return;
    }
    if (!mCanvas->map()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()->map()" << endl;
        return;
    }
    d->mCamera.changeZ(delta);
    clampCameraAboveGround();
    cameraChanged();
}

void VornaBigDisplayBase::advanceCamera()
{
    VnAutoCamera* a = d->mCamera.autoCamera();
    if (!a || a->remainingTime() <= 0)
        return;
    a->advance();
    cameraChanged();
}

void VornaBigDisplayBase::slotCenterHomeBase()
{
    PlayerIO* io = localPlayerIO();
    if (!io) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "localPlayerIO()" << endl;
        return;
    }
    slotReCenterDisplay(io->homeBase());
}

void VornaBigDisplayBase::slotReCenterDisplay(const QPoint& cell)
{
    d->mCamera.setLookAt(VnVector3(float(cell.x()), -float(cell.y()), 0.0f));
    cameraChanged();
}

bool VornaBigDisplayBase::mapCoordinates(const QPoint& window, float* x, float* y, float* z, bool useRealDepth) const
{
    return Vn3dTools::mapCoordinates(d->mModelviewMatrix, d->mProjectionMatrix, d->mViewport, window, x, y, z,
                                     useRealDepth);
}

bool VornaBigDisplayBase::mapDistance(int windowDX, int windowDY, float* dx, float* dy) const
{
    return Vn3dTools::mapDistance(d->mModelviewMatrix, d->mProjectionMatrix, d->mViewport, windowDX, windowDY, dx,
                                  dy);
}

bool VornaBigDisplayBase::mapCoordinatesToCell(const QPoint& window, QPoint* cell) const
{
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return false;
    }
    VornaMap* map = mCanvas->map();
    if (!map) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()->map()" << endl;
        return false;
    }
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    if (!mapCoordinates(window, &x, &y, &z, true))
        return false;
    // One past the last cell is allowed: a corner on the far border stays on it.
    const int column = std::max(0, std::min(int(x), int(map->width())));
    const int row = std::max(0, std::min(int(-y), int(map->height())));
    cell->setX(column);
    cell->setY(row);
    return true;
}

void VornaBigDisplayBase::worldToCanvas(float x, float y, float, QPoint* canvas)
{
    canvas->setX(int(x * 48.0f));
    canvas->setY(int(-y * 48.0f));
}

void VornaBigDisplayBase::worldToCanvas(float x, float y, float z, VnVector3* canvas)
{
    canvas->set(float(int(x * 48.0f)), float(int(-y * 48.0f)), z);
}

void VornaBigDisplayBase::canvasToWorld(int x, int y, float z, float* wx, float* wy, float* wz)
{
    *wx = float(x) / 48.0f;
    *wy = -float(y) / 48.0f;
    *wz = z;
}

bool VornaBigDisplayBase::project(float x, float y, float z, QPoint* window) const
{
    return Vn3dTools::vnProject(d->mModelviewMatrix, d->mProjectionMatrix, d->mViewport, x, y, z, window);
}

bool VornaBigDisplayBase::unProject(const QPoint& window, VnVector3* world, float z) const
{
    return Vn3dTools::vnUnProject(d->mModelviewMatrix, d->mProjectionMatrix, d->mViewport, window, world, z);
}

void VornaBigDisplayBase::calculateWorldRect(const QRect& window, float* minX, float* minY, float* maxX,
                                             float* maxY) const
{
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return;
    }
    VornaMap* map = mCanvas->map();
    if (!map) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "map" << endl;
        return;
    }
    const QPoint corners[4] = {window.topLeft(), window.topRight(), window.bottomLeft(), window.bottomRight()};
    float lowX = 0.0f;
    float highX = 0.0f;
    float lowRow = 0.0f;
    float highRow = 0.0f;
    for (int i = 0; i < 4; i++) {
        // A corner that cannot be mapped counts as the world origin.
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        if (!mapCoordinates(corners[i], &x, &y, &z, true))
            x = y = 0.0f;
        const float row = -y;
        if (i == 0 || x < lowX)
            lowX = x;
        if (i == 0 || x > highX)
            highX = x;
        if (i == 0 || row < lowRow)
            lowRow = row;
        if (i == 0 || row > highRow)
            highRow = row;
    }
    const float lastX = float(map->width()) - 1.0f;
    const float lastRow = float(map->height()) - 1.0f;
    auto clampTo = [](float v, float high) { return v < 0.0f ? 0.0f : (v > high ? high : v); };
    *minX = clampTo(lowX, lastX);
    *maxX = clampTo(highX, lastX);
    *minY = -clampTo(lowRow, lastRow);
    *maxY = -clampTo(highRow, lastRow);
}

// ---------------------------------------------------------------------------
// Selection rectangle

void VornaBigDisplayBase::moveSelectionRect(const QPoint& pos)
{
    if (d->mSelectionVisible)
        d->mSelectionEnd = pos;
}

bool VornaBigDisplayBase::selectionRectVisible() const
{
    return d->mSelectionVisible;
}

QRect VornaBigDisplayBase::selectionRect() const
{
    return QRect(d->mSelectionStart, d->mSelectionEnd).normalized();
}

void VornaBigDisplayBase::removeSelectionRect(bool replace)
{
    VornaBigDisplayInputBase* input = displayInput();
    if (!input) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "displayInput()" << endl;
        return;
    }
    PlayerIO* io = localPlayerIO();
    if (!io) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "localPlayerIO()" << endl;
        return;
    }
    Unit* unit = nullptr;
    if (d->mSelectionVisible) {
        input->selectArea(selectionRectItems(), replace);
        d->mSelectionVisible = false;
        if (mSelection->isEmpty())
            return;
        unit = mSelection->leader();
    } else {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        makeCurrent();
        if (!mapCoordinates(d->mSelectionStart, &x, &y, &z, true)) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "Cannot map coordinates" << endl;
            return;
        }
        VnVector3 p;
        worldToCanvas(x, y, z, &p);
        if (!mCanvas || !mCanvas->onCanvas(p)) {
            vnError() << "[" << Q_FUNC_INFO << "] " << QString::number(double(p.x()), 'g', 6) << ","
                      << QString::number(double(p.y()), 'g', 6) << " is not on the canvas!" << endl;
            return;
        }
        const int column = int(p.x() / 48.0f);
        const int row = int(p.y() / 48.0f);
        if (!io->isFogged(column, row) && mCanvas->collisions())
            unit = mCanvas->collisions()->findUnitAt(p);
        if (!unit) {
            if (replace)
                mSelection->clear(true);
            return;
        }
        input->selectSingle(unit, replace);
    }
    if (unit && io->ownsUnit(unit))
        unit->playSound(2);
}

VnItemList* VornaBigDisplayBase::selectionRectItems()
{
    if (!mCanvas || !mCanvas->map())
        return new VnItemList;
    PlayerIO* io = localPlayerIO();
    if (!io) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "localPlayerIO()" << endl;
        return new VnItemList;
    }
    VornaMap* map = mCanvas->map();
    const QRect r = QRect(d->mSelectionStart, d->mSelectionEnd).normalized();
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    calculateWorldRect(r, &minX, &minY, &maxX, &maxY);
    const int left = std::min(int(minX), int(maxX));
    const int right = std::max(int(minX), int(maxX));
    const int top = std::min(int(-minY), int(-maxY));
    const int bottom = std::max(int(-minY), int(-maxY));
    QVector<Cell*> cells;
    for (int x = left; x <= right; x++) {
        for (int y = top; y <= bottom; y++) {
            Cell* c = mCanvas->cell(x, y);
            if (!c)
                continue;
            const int corners[4][2] = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
            for (const auto& corner : corners) {
                QPoint window;
                if (!project(float(corner[0]), -float(corner[1]), map->heightAtCorner(corner[0], corner[1]),
                             &window))
                    continue;
                // The border counts as inside.
                if (window.x() >= r.left() && window.x() <= r.right() && window.y() >= r.top() &&
                    window.y() <= r.bottom()) {
                    cells.append(c);
                    break;
                }
            }
        }
    }
    return io->unitsAtCells(&cells);
}

void VornaBigDisplayBase::slotUnitChanged(Unit* unit)
{
    if (!unit) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL unit" << endl;
        return;
    }
    if (unit->health() == 0 && mSelection->contains(unit))
        mSelection->unselectUnit(unit);
}

// ---------------------------------------------------------------------------
// State and services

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

void VornaBigDisplayBase::setPlacementCellPreviewData(unsigned int textureCount, unsigned char* alpha, bool canPlace)
{
    clearPlacementPreview();
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return;
    }
    VornaMap* map = mCanvas->map();
    if (!map) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()->map()" << endl;
        return;
    }
    if (!map->texMap() || !map->texMap()->textureData(0)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()->map()->texMap()" << endl;
        return;
    }
    if (!map->groundTheme()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()->map()->groundTheme()" << endl;
        return;
    }
    if (textureCount != map->groundTheme()->textureCount()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "texture count is invalid - doesn't fit to groundTheme" << endl;
        return;
    }
    if (textureCount == 0) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no textures" << endl;
        return;
    }
    if (!alpha) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "alpha" << endl;
        return;
    }
    PlacementPreview& p = d->mPlacementPreview;
    p.textureCount = textureCount;
    p.textureWeights = new unsigned char[textureCount];
    for (unsigned int i = 0; i < textureCount; i++)
        p.textureWeights[i] = alpha[i];
    p.canPlace = canPlace;
    p.canvasPos = d->mCursorCanvasPos;
}

unsigned int VornaBigDisplayBase::placementCellTextureCount() const
{
    return d->mPlacementPreview.textureCount;
}

const unsigned char* VornaBigDisplayBase::placementCellWeights() const
{
    return d->mPlacementPreview.textureWeights;
}

namespace {
// The frame buffer of a w x h viewport; GL rows run bottom-up.
QImage readFrameBuffer(int w, int h)
{
    if (w <= 0 || h <= 0)
        return QImage();
    std::vector<unsigned char> buffer(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    QImage image(w, h, QImage::Format_RGB32);
    for (int i = 0; i < h; i++) {
        const unsigned char* row = buffer.data() + size_t(h - 1 - i) * size_t(w) * 4;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(i));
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
    d->mParticlesDirty = true;
    glReadBuffer(GL_BACK);
    const QImage image = readFrameBuffer(d->mViewport[2], d->mViewport[3]);
    swapBuffers();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(90);
    if (image.isNull() || !writer.write(image))
        vnError() << "[" << Q_FUNC_INFO << "] " << "could not write the frame: " << writer.errorString() << endl;
    return bytes;
}

QImage VornaBigDisplayBase::screenShot()
{
    glFinish();
    return readFrameBuffer(d->mViewport[2], d->mViewport[3]);
}
