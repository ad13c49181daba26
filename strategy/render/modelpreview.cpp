/*
 * Draws one model in an OpenGL widget on a 40 ms timer and turns mouse input into picking,
 * selection and camera moves. Loading clears the view state and then points at a model obtained
 * from the theme, which this class does not delete. Frame, level of detail and field of view
 * change through signals that the object connects to its own slots, so one emit both sets the
 * value and informs outside listeners. Picking redraws the model in GL's selection mode; the mesh
 * index it finds feeds the overlay text and the next left click.
 */
#include "modelpreview.h"

#include "speciestheme.h"
#include "unitproperties.h"
#include "vncamera.h"
#include "vnconfigentry.h"
#include "vncontext.h"
#include "vndebug.h"
#include "vnframe.h"
#include "vnmaterial.h"
#include "vnmatrix.h"
#include "vnmesh.h"
#include "vnmousemovetracker.h"
#include "vnorbiterwidget.h"
#include "vnquaternion.h"
#include "vnvector3.h"
#include "vornaconfig.h"
#include "vornaglfont.h"
#include "vornamodel.h"

#include <KLocalizedString>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>

namespace {

const QString kShowVertexPoints = QStringLiteral("ShowVertexPoints");
const QString kVertexPointSize = QStringLiteral("VertexPointSize");
const QString kBackgroundColor = QStringLiteral("VnRenderBackgroundColor");

// Entries of the selection buffer: enough for every mesh of a model that
// lies under a 1 x 10 pixel region, four entries per hit.
const int kSelectBufferSize = 256;

} // namespace

ModelPreview::ModelPreview(QWidget* parent) : VornaGLWidget(parent, true)
{
    mUpdateTimer = new QTimer(this);
    connect(mUpdateTimer, &QTimer::timeout, this, &VornaGLWidget::slotUpdateGL);
    // The cursor's mesh follows every mouse move over the preview, buttons
    // held or not.
    setMouseTracking(true);
    // The filter sits on the application, so moves delivered to other widgets pass through
    // eventFilter() too; the destructor takes it off again.
    qApp->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    mFrame = 0;
    mLOD = 0;
    mModel = nullptr;
    mCursorMesh = -1;
    mSelectedMesh = -1;
    mMouseMoveTracker = new VnMouseMoveTracker();
    mDefaultFont = nullptr;
    mFovY = 60.0f;
    mPlacementPreview = false;
    mDisallowPlacement = false;
    mWireFrame = false;
    mConstruction = false;
    mCamera = new VnCamera();

    // These self-connections make the signals the setters: code that wants a new frame emits
    // signalFrameChanged(), and the slot checks and stores it.
    connect(this, &ModelPreview::signalFovYChanged, this, &ModelPreview::slotFovYChanged);
    connect(this, &ModelPreview::signalFrameChanged, this, &ModelPreview::slotFrameChanged);
    connect(this, &ModelPreview::signalLODChanged, this, &ModelPreview::slotLODChanged);

    setMinimumSize(200, 200);

    if (VornaConfig* config = vnConfig()) {
        // A second preview finds the keys registered: the store refuses the
        // duplicates and the first entries serve both.
        if (!config->hasKey(kShowVertexPoints))
            config->addDynamicEntry(new VnConfigBoolEntry(config, kShowVertexPoints, true));
        if (!config->hasKey(kVertexPointSize))
            config->addDynamicEntry(new VnConfigUIntEntry(config, kVertexPointSize, 3));
        if (!config->hasKey(kBackgroundColor))
            config->addDynamicEntry(new VnConfigColorEntry(config, kBackgroundColor, QColor(Qt::black)));
    }
}

ModelPreview::~ModelPreview()
{
    qApp->removeEventFilter(this);
    resetModel();
    // Deleting a child QObject removes it from its parent, so Qt does not delete the timer a
    // second time.
    delete mUpdateTimer;
    delete mMouseMoveTracker;
    delete mDefaultFont;
    delete mCamera;
}

void ModelPreview::initializeGL()
{
    makeCurrent();
    // Frees the font of an earlier call; on the first call the pointer is null and the delete does
    // nothing.
    delete mDefaultFont;
    mDefaultFont = new VornaGLFont(QStringLiteral("fixed"));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_FLAT);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Qt's own paint events are switched off here; repainting is left to the timer, 25 times a
    // second.
    setUpdatesEnabled(false);
    mUpdateTimer->start(40);
}

// Multiplies onto the current matrix, so the caller loads the identity first. resizeGL() and
// pickObject() share it because a pick hits the right mesh only if both use the same projection. A
// 400 x 200 view gives aspect 2; anything nearer than 1 or farther than 100 units is clipped.
void ModelPreview::setPerspective(int w, int h)
{
    // A widget of height 0 has no aspect: draw as if it were square.
    const double aspect = h > 0 ? double(w) / double(h) : 1.0;
    gluPerspective(mFovY, aspect, 1.0, 100.0);
}

// Also called directly by the view slots, outside Qt's resize handling, hence the makeCurrent().
// It leaves the modelview matrix selected, as the drawing code expects.
void ModelPreview::resizeGL(int w, int h)
{
    makeCurrent();
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    setPerspective(w, h);
    glMatrixMode(GL_MODELVIEW);
}

void ModelPreview::paintGL()
{
    VN_CHECK_POINTER(camera());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    mCamera->applyCameraToScene();

    // Read on each paint, so a changed colour shows at the next tick.
    const QColor bg = vnConfig() ? vnConfig()->colorValue(kBackgroundColor, Qt::black) : QColor(Qt::black);
    glClearColor(bg.red() / 255.0f, bg.green() / 255.0f, bg.blue() / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3ub(255, 255, 255);

    renderModel(-1);
    renderMeshSelection();
    // The text is drawn last and without depth testing, so the model cannot cover it.
    glDisable(GL_DEPTH_TEST);
    renderText();

    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        VN_ERROR() << "OpenGL error: " << int(error) << endl;
}

// The same index means a construction step or an animation frame, depending on mConstruction.
// Callers must expect null: there may be no model, or the index may be negative.
VnFrame* ModelPreview::frame(int index) const
{
    if (!mModel || index < 0)
        return nullptr;
    if (mConstruction)
        return mModel->constructionStep((unsigned int)index);
    return mModel->frame((unsigned int)index);
}

// GL_SELECT draws for picking, without blending or textures; any other mode, such as the -1 from
// paintGL(), draws normally.
void ModelPreview::renderModel(int mode)
{
    if (!mModel || mFrame < 0)
        return;
    if (mWireFrame)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    else
        glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    VnFrame* f = frame(mFrame);
    if (!f) {
        VN_ERROR() << "NULL frame" << endl;
    } else {
        if (mPlacementPreview) {
            glEnable(GL_BLEND);
            // The GL_REPLACE mode set in initializeGL() takes the colour from the texture, which
            // would hide the tint; GL_MODULATE multiplies the two.
            glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            // Lowering green and blue to 100 gives a red tint where placement is disallowed;
            // otherwise the colour stays white. Alpha 120 of 255 leaves the model about 47%
            // opaque.
            const GLubyte c = mDisallowPlacement ? 100 : 255;
            glColor4ub(255, c, c, 120);
        }
        mModel->setArrayPointers();
        if (mode == GL_SELECT) {
            glDisable(GL_BLEND);
            glDisable(GL_TEXTURE_2D);
        }
        f->renderFrame(nullptr, (unsigned int)mLOD, mode == GL_SELECT ? GL_SELECT : GL_RENDER);
        if (mPlacementPreview) {
            glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            glColor4ub(255, 255, 255, 255);
        }
    }

    // Puts back filled polygons and turns the arrays off even when the frame was null, so that
    // wire mode does not leak into the overlay.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
}

void ModelPreview::renderMeshSelection()
{
    if (!mModel || mFrame < 0 || mSelectedMesh < 0)
        return;
    if ((unsigned int)mFrame >= mModel->frames())
        return;
    VnFrame* f = frame(mFrame);
    if (!f || (unsigned int)mSelectedMesh >= f->meshCount())
        return;
    VnMesh* mesh = f->mesh((unsigned int)mSelectedMesh);
    VnMatrix* matrix = f->matrix(mSelectedMesh);
    if (!mesh || !matrix)
        return;
    glPushMatrix();
    // The mesh's own matrix for this frame puts the outline where the mesh was drawn.
    glMultMatrixf(matrix->data());
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3ub(0, 255, 0);
    glDisable(GL_TEXTURE_2D);
    mesh->renderBoundingObject();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3ub(0, 255, 0);
    if (vnConfig() && vnConfig()->boolValue(kShowVertexPoints, true)) {
        glPointSize(float(vnConfig()->uintValue(kVertexPointSize, 3)));
        // Without the depth test, points on the far side show through the model.
        glDisable(GL_DEPTH_TEST);
        mesh->renderVertexPoints(0);
        glEnable(GL_DEPTH_TEST);
    }
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
    glColor3ub(255, 255, 255);
}

// Sets up a projection of one unit per pixel with the origin at the bottom left, so text starts at
// height() - 5 and moves down by subtracting from y.
void ModelPreview::renderText()
{
    VN_CHECK_POINTER(mDefaultFont);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, width(), 0.0, height());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glListBase(mDefaultFont->displayList());
    glColor3ub(255, 255, 255);
    int y = height() - 5;

    // The returned value is taken off y, which places the selection line below this one.
    y -= mDefaultFont->renderText(5, y, cursorText(), width() - 10, true);
    const QString selection = selectionText();
    if (!selection.isEmpty())
        y -= mDefaultFont->renderText(5, y, selection, width() - 10, true);

    // Each matrix stack needs its own pop, and modelview comes last so that it stays the current
    // mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// The index is checked again here because the frame may have changed since the pick, and another
// frame can hold fewer meshes.
QString ModelPreview::cursorText() const
{
    VnFrame* f = frame(mFrame);
    QString cursor;
    if (f && mCursorMesh >= 0 && (unsigned int)mCursorMesh < f->meshCount() && f->mesh((unsigned int)mCursorMesh))
        cursor = f->mesh((unsigned int)mCursorMesh)->name();
    else
        cursor = i18n("(no mesh under cursor)");
    return i18n("Mesh under cursor: %1", cursor);
}

QString ModelPreview::selectionText() const
{
    VnFrame* f = frame(mFrame);
    if (!f || mSelectedMesh < 0 || (unsigned int)mSelectedMesh >= f->meshCount() ||
        !f->mesh((unsigned int)mSelectedMesh))
        return QString();
    VnMesh* mesh = f->mesh((unsigned int)mSelectedMesh);
    const QString material = mesh->material() ? mesh->material()->name() : i18n("(None)");
    return i18n("Selected mesh: %1 points: %2 material: %3", mesh->name(), QString::number(mesh->pointCount()),
                material);
}

// The reset comes first because the frame and mesh indices belong to the old model. If the theme
// has no model, null is stored and the view shows only its text.
void ModelPreview::load(SpeciesTheme* s, const UnitProperties* prop)
{
    resetModel();
    VN_CHECK_POINTER(s);
    VN_CHECK_POINTER(prop);
    // Loading makes textures and display lists in the current context.
    makeCurrent();
    s->loadUnitModel(prop);
    VornaModel* model = s->unitModel(prop->typeId());
    if (!model)
        VN_NULL_POINTER(model);
    setModel(model);
}

void ModelPreview::loadObjectModel(SpeciesTheme* s, const QString& object)
{
    resetModel();
    VN_CHECK_POINTER(s);
    if (object.isEmpty()) {
        VN_ERROR() << "empty filename" << endl;
        return;
    }
    makeCurrent();
    s->loadObjects();
    VornaModel* model = s->objectModel(object);
    if (!model)
        VN_NULL_POINTER(model);
    setModel(model);
}

void ModelPreview::setModel(VornaModel* model)
{
    mModel = model;
    // A model whose file could not be read has no frame: the last frame is 0
    // then, as without a model.
    if (mModel)
        emit signalMaxFramesChanged(std::max(0, int(mModel->frames()) - 1));
}

// Writes the fields directly, so no signal goes out. The camera, the field of view and the wire,
// placement and construction flags keep their values across a load.
void ModelPreview::resetModel()
{
    mFrame = 0;
    mLOD = 0;
    mModel = nullptr;
    mCursorMesh = -1;
    mSelectedMesh = -1;
}

// The mouse, the wheel and the reset all move the camera through here, so signalCameraChanged()
// follows each of these moves.
void ModelPreview::updateCamera(const VnVector3& cameraPos, const VnVector3& lookAt, const VnVector3& up)
{
    VN_CHECK_POINTER(camera());
    mCamera->setGluLookAt(cameraPos, lookAt, up);
    emit signalCameraChanged();
}

void ModelPreview::slotResetView()
{
    updateCamera(VnVector3(0.0f, 0.0f, 2.0f), VnVector3(0.0f, 0.0f, 0.0f), VnVector3(0.0f, 50.0f, 0.0f));
    // Sent as a signal so that slotFovYChanged() stores the 60 and listeners see it too.
    emit signalFovYChanged(60.0f);
    resizeGL(width(), height());
}

void ModelPreview::slotFovYChanged(float f)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused along
    // with values outside 0 to 180.
    if (!(f >= 0.0f && f <= 180.0f))
        return;
    mFovY = f;
    resizeGL(width(), height());
}

// An out-of-range value is corrected by emitting the signal again; the nested call stores it and
// the outer one returns. With 10 frames, 15 emits 9, and 9 is stored. Zero is accepted before any
// check, which ends the recursion even without a model or frames.
void ModelPreview::slotFrameChanged(int f)
{
    if (f == 0) {
        mFrame = 0;
        return;
    }
    if (!mModel || f < 0) {
        emit signalFrameChanged(0);
        return;
    }
    const int count = int(mConstruction ? mModel->constructionSteps() : mModel->frames());
    if (f >= count) {
        emit signalFrameChanged(std::max(0, count - 1));
        return;
    }
    mFrame = f;
}

// Corrects values as slotFrameChanged() does: with 5 levels, 7 emits 4 and a negative value emits
// 0.
void ModelPreview::slotLODChanged(int l)
{
    if (l == 0) {
        mLOD = 0;
        return;
    }
    if (!mModel || l < 0) {
        emit signalLODChanged(0);
        return;
    }
    const int count = int(VornaModel::lodCount());
    if (l + 1 > count) {
        emit signalLODChanged(count - 1);
        return;
    }
    mLOD = l;
}

void ModelPreview::slotPlacementPreviewChanged(bool on)
{
    mPlacementPreview = on;
}

void ModelPreview::slotDisallowPlacementChanged(bool on)
{
    mDisallowPlacement = on;
}

void ModelPreview::slotWireFrameChanged(bool on)
{
    mWireFrame = on;
}

// The two modes have different lengths, so listeners get a new last index: 8 steps give 7, and
// none gives 0 rather than -1.
void ModelPreview::slotConstructionChanged(bool on)
{
    mConstruction = on;
    int max = 0;
    if (mModel) {
        max = int(on ? mModel->constructionSteps() : mModel->frames()) - 1;
        if (max < 0)
            max = 0;
    }
    emit signalMaxFramesChanged(max);
}

int ModelPreview::pickObject(const QPoint& pos)
{
    if (!mModel || mFrame < 0)
        return -1;
    VnFrame* f = frame(mFrame);
    if (!f)
        return -1;
    makeCurrent();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLuint buffer[kSelectBufferSize];
    // GL requires the buffer to be set before selection mode is entered.
    glSelectBuffer(kSelectBufferSize, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName() needs a name already on the stack, so one placeholder is pushed; a hit is then
    // expected to carry exactly one name.
    glPushName(0);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The pick matrix must be multiplied in before the perspective. GL counts y from the bottom:
    // in a viewport 200 high, widget row 30 becomes 170.
    gluPickMatrix(GLdouble(pos.x()), GLdouble(viewport[3] - pos.y()), 1.0, 10.0, viewport);
    setPerspective(viewport[2], viewport[3]);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    mCamera->applyCameraToScene();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    renderModel(GL_SELECT);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    // -1 says the buffer overflowed: its contents cannot be trusted.
    const GLint hits = glRenderMode(GL_RENDER);
    if (hits <= 0)
        return -1;
    // A hit record is the name count, the minimum depth, the maximum depth and then the names.
    // With one name it takes four entries, so i moves by 3 to the name and by 1 to the next
    // record; the bounds checks stop reads past the array.
    int result = -1;
    int i = 0;
    for (GLint h = 0; h < hits; h++) {
        if (i + 3 > kSelectBufferSize)
            break;
        const GLuint names = buffer[i];
        const GLuint minDepth = buffer[i + 1];
        i += 3;
        if (names != 1) {
            VN_WARNING() << "more than 1 name - not supported!" << endl;
            // Skips all names of the record, so that i lands on the start of the next one.
            i += int(names);
            continue;
        }
        if (i >= kSelectBufferSize)
            break;
        const GLuint name = buffer[i];
        i++;
        if (name >= f->meshCount() || !f->mesh(name)) {
            VN_WARNING() << "no such mesh: " << (unsigned int)name << endl;
            continue;
        }
        if (minDepth < 0xffffffffu)
            result = int(name);
    }
    return result;
}

// The index is cleared first, so each early return leaves "no mesh" rather than the previous one.
void ModelPreview::updateCursorDisplay(const QPoint& pos)
{
    mCursorMesh = -1;
    if (!mModel || mFrame < 0)
        return;
    const int m = pickObject(pos);
    VnFrame* f = frame(mFrame);
    if (m < 0 || !f)
        return;
    if ((unsigned int)m >= f->meshCount()) {
        VN_ERROR() << "invalid mesh number: " << m << endl;
        return;
    }
    mCursorMesh = m;
}

// Takes any index unchecked, with -1 for none; the drawing and text code test the range before
// using it.
void ModelPreview::selectMesh(int mesh)
{
    mSelectedMesh = mesh;
    emit signalMeshSelected(mSelectedMesh);
}

// The hidden state is set in each animation frame, so a mesh stays hidden while the frames change.
void ModelPreview::hideMesh(unsigned int mesh, bool hide)
{
    if (!mModel || mFrame < 0)
        return;
    for (unsigned int i = 0; i < mModel->frames(); i++) {
        VnFrame* f = mModel->frame(i);
        if (!f) {
            VN_WARNING() << "NULL frame " << i << endl;
            continue;
        }
        if (mesh >= f->meshCount()) {
            VN_WARNING() << "mesh does not exist: " << mesh
                        << " meshes in frame: " << f->meshCount() << endl;
            return;
        }
        f->setHidden(mesh, hide);
    }
    // Runs for showing as well as hiding, so unhiding the selected mesh also ends its selection.
    if (int(mesh) == mSelectedMesh)
        selectMesh(-1);
}

void ModelPreview::slotHideSelectedMesh()
{
    if (!mModel || mFrame < 0 || mSelectedMesh < 0)
        return;
    hideMesh((unsigned int)mSelectedMesh, true);
}

void ModelPreview::slotHideUnSelectedMeshes()
{
    if (!mModel || mFrame < 0 || mSelectedMesh < 0)
        return;
    VnFrame* f = frame(mFrame);
    VN_CHECK_POINTER(f);
    // The selected mesh is skipped, so hideMesh() never resets mSelectedMesh during the loop and
    // the comparison stays valid.
    for (unsigned int i = 0; i < f->meshCount(); i++) {
        if (int(i) != mSelectedMesh)
            hideMesh(i, true);
    }
}

void ModelPreview::slotUnHideAllMeshes()
{
    if (!mModel || mFrame < 0)
        return;
    VnFrame* f = frame(mFrame);
    VN_CHECK_POINTER(f);
    for (unsigned int i = 0; i < f->meshCount(); i++)
        hideMesh(i, false);
}

bool ModelPreview::eventFilter(QObject* o, QEvent* e)
{
    // Widgets only: the same move also reaches the window it happens in.
    if (e->type() == QEvent::MouseMove && o->isWidgetType() && underMouse()) {
        const QMouseEvent* m = static_cast<QMouseEvent*>(e);
        // The event may belong to another widget with its own coordinates, so the position goes
        // through global ones.
        updateCursorDisplay(mapFromGlobal(m->globalPos()));
    }
    return VornaGLWidget::eventFilter(o, e);
}

// Hands the tracker the press point, so that a turn starts from there.
void ModelPreview::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        mMouseMoveTracker->moveTo(e->pos(), -1);
}

// Uses the mesh found by the latest mouse move instead of picking again; a click beside the model
// passes -1 and clears the selection.
void ModelPreview::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        selectMesh(mCursorMesh);
}

void ModelPreview::mouseMoveEvent(QMouseEvent* e)
{
    // The tracker is fed before the button test, so it also follows moves that do not turn the
    // camera. Holding both buttons does not turn it either.
    mMouseMoveTracker->mouseEvent(e);
    if (!(e->buttons() & Qt::RightButton) || (e->buttons() & Qt::LeftButton))
        return;
    VN_CHECK_POINTER(camera());
    const float dx = float(mMouseMoveTracker->x() - mMouseMoveTracker->lastX());
    const float dy = float(mMouseMoveTracker->y() - mMouseMoveTracker->lastY());

    VnVector3 newPos;
    VnVector3 lookAt;
    VnVector3 up;
    vnOrbitCamera(mCamera, dy, dx, &newPos, &lookAt, &up);
    updateCamera(newPos, lookAt, up);
}

// Shifts camera and look-at point by the same vector, so their distance and the view direction
// stay the same. One notch is 120, giving d = 1: from (0,0,2) looking at the origin, the camera
// goes to (0,0,1) and the look-at point to (0,0,-1).
void ModelPreview::wheelEvent(QWheelEvent* e)
{
    VN_CHECK_POINTER(camera());
    const int d = e->angleDelta().y() / 120;
    VnVector3 lookAt = mCamera->lookAt();
    VnVector3 cameraPos = mCamera->cameraPos();
    const VnVector3 up = mCamera->up();
    VnVector3 v = cameraPos - lookAt;
    const float length = v.length();
    if (length != 0.0f)
        v.scale(1.0f / length);
    // If the camera sits on its look-at point there is no direction to normalise, so the x axis
    // stands in and the wheel still moves the view.
    if (v.x() == 0.0f && v.y() == 0.0f && v.z() == 0.0f)
        v = VnVector3(1.0f, 0.0f, 0.0f);
    v.scale(float(-d));
    cameraPos += v;
    lookAt += v;
    updateCamera(cameraPos, lookAt, up);
}
