#pragma once
// The state of a game view, shared by the files that define the view (set-up
// and frame loop, mouse input, camera, selection and placement, services)
// and read by its render passes through VnViewState.
#include "vngamecamera.h"
#include "vnitempass.h"
#include "vnmatrix.h"
#include "vnmousemovetracker.h"
#include "vnoverlaypass.h"
#include "vnparticlepass.h"
#include "vnplacementpreviewpass.h"
#include "vnvector3.h"
#include "vnviewstate.h"
#include "vornabigdisplaybase.h"
#include "vornaconfig.h"

#include <QCursor>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <memory>

class KGameMouseIO;

// The configuration store; a view in a program without one uses defaults.
static inline VornaConfig* config()
{
    return vnConfig();
}

class VornaBigDisplayBasePrivate : public VnViewState
{
public:
    explicit VornaBigDisplayBasePrivate(VornaBigDisplayBase* view)
        : q(view), mItemPass(std::make_unique<VnItemPass>(*this)),
          mPlacementPreviewPass(std::make_unique<VnPlacementPreviewPass>(*this)),
          mParticlePass(std::make_unique<VnParticlePass>(*this)), mOverlayPass(std::make_unique<VnOverlayPass>(*this))
    {
    }

    // What the passes read; the view's own getters where it has them.
    VornaCanvas* canvas() const override { return q->canvas(); }
    PlayerIO* localPlayerIO() const override { return mLocalPlayerIO; }
    VnGameCamera& camera() const override { return *q->camera(); }
    const VnMatrix& modelviewMatrix() const override { return mModelviewMatrix; }
    const VnMatrix& projectionMatrix() const override { return mProjectionMatrix; }
    const int* viewport() const override { return mViewport; }
    const float* viewFrustum() const override { return mViewFrustum; }
    int width() const override { return q->width(); }
    VornaBigDisplayInputBase* displayInput() const override { return mDisplayInput; }
    VornaCursor* cursor() const override { return q->cursor(); }
    QPoint cursorWindowPos() const override { return q->mapFromGlobal(QCursor::pos()); }
    const float* cursorWorldPos() const override { return mCursorWorldPos; }
    const QPoint& cursorCanvasPos() const override { return mCursorCanvasPos; }
    bool selectionRectVisible() const override { return mSelectionVisible; }
    QRect selectionRect() const override { return QRect(mSelectionStart, mSelectionEnd).normalized(); }
    double fps() const override { return mFps; }
    unsigned int renderedItems() const override { return mRenderedItems; }
    unsigned int renderedCells() const override { return mRenderedCells; }
    unsigned int renderedParticles() const override { return mRenderedParticles; }
    VornaGLChat* chat() const override { return mChat; }
    VnGLToolTip* toolTip() const override { return mToolTips; }

    VornaBigDisplayBase* const q;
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
    bool mInitialized = false;
    float mCursorWorldPos[3] = {0, 0, 0};
    unsigned int mRenderedItems = 0;
    unsigned int mRenderedCells = 0;
    unsigned int mRenderedParticles = 0;
    VnGroundRenderer* mGroundRenderer = nullptr;
    QMap<int, VnLight*> mLights;

    // The passes of a frame after the ground, in the order they draw.
    std::unique_ptr<VnItemPass> mItemPass;
    std::unique_ptr<VnPlacementPreviewPass> mPlacementPreviewPass;
    std::unique_ptr<VnParticlePass> mParticlePass;
    std::unique_ptr<VnOverlayPass> mOverlayPass;
};
