#pragma once
// The state of a game view, shared by the files that define the view: set-up
// and frame loop, render passes, mouse input, camera, selection and
// placement, services.
#include "vngamecamera.h"
#include "vnmatrix.h"
#include "vnmousemovetracker.h"
#include "vnparticlelist.h"
#include "vnvector3.h"
#include "vornabigdisplaybase.h"
#include "vornaconfig.h"

#include <QMap>
#include <QPoint>
#include <QTimer>

class KGameMouseIO;
class VornaModel;

// The configuration store; a view in a program without one uses defaults.
static inline VornaConfig* config()
{
    return vnConfig();
}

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
