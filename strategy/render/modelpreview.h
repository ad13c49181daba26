#pragma once
// The rendering tester's GL view of one model: a unit type's or an object's.
// It draws the chosen frame (or construction step) at the chosen level of
// detail every 40 ms, names the mesh under the cursor, outlines a selected
// mesh, hides meshes and tints the model as a placement preview. The right
// button turns the camera, the wheel moves it along the view direction.
#include "vornaglwidget.h"

class QPoint;
class QTimer;
class SpeciesTheme;
class UnitProperties;
class VnCamera;
class VnFrame;
class VnMouseMoveTracker;
class VnVector3;
class VornaGLFont;
class VornaModel;

class ModelPreview : public VornaGLWidget
{
    Q_OBJECT
public:
    explicit ModelPreview(QWidget* parent);
    ~ModelPreview() override;

    void load(SpeciesTheme* species, const UnitProperties* properties);
    void loadObjectModel(SpeciesTheme* species, const QString& object);

    VnCamera* camera() const { return mCamera; }
    void updateCamera(const VnVector3& cameraPos, const VnVector3& lookAt, const VnVector3& up);

    // Read access for the panel, the program and tests.
    VornaModel* model() const { return mModel; }
    int currentFrame() const { return mFrame; }
    int currentLOD() const { return mLOD; }
    float fovY() const { return mFovY; }
    int cursorMesh() const { return mCursorMesh; }
    int selectedMesh() const { return mSelectedMesh; }
    bool placementPreview() const { return mPlacementPreview; }
    bool disallowPlacement() const { return mDisallowPlacement; }
    bool wireFrame() const { return mWireFrame; }
    bool construction() const { return mConstruction; }
    VornaGLFont* defaultFont() const { return mDefaultFont; }
    // The overlay's two lines: the mesh under the cursor, and the selected
    // mesh (empty when none is selected).
    QString cursorText() const;
    QString selectionText() const;

    // The mesh index drawn at a widget position, or -1.
    int pickObject(const QPoint& pos);
    void updateCursorDisplay(const QPoint& pos);
    void selectMesh(int mesh);
    void hideMesh(unsigned int mesh, bool hide);
    VnFrame* frame(int index) const;

public Q_SLOTS:
    void slotResetView();
    void slotFovYChanged(float f);
    void slotFrameChanged(int f);
    void slotLODChanged(int l);
    void slotPlacementPreviewChanged(bool on);
    void slotDisallowPlacementChanged(bool on);
    void slotWireFrameChanged(bool on);
    void slotConstructionChanged(bool on);
    void slotHideSelectedMesh();
    void slotHideUnSelectedMeshes();
    void slotUnHideAllMeshes();

Q_SIGNALS:
    void signalFovYChanged(float);
    // Declared for the panel's camera rows; nothing emits them.
    void signalRotateXChanged(float);
    void signalRotateYChanged(float);
    void signalRotateZChanged(float);
    void signalCameraXChanged(float);
    void signalCameraYChanged(float);
    void signalCameraZChanged(float);
    void signalCameraChanged();
    void signalFrameChanged(int);
    void signalLODChanged(int);
    void signalMaxFramesChanged(int);
    void signalMeshSelected(int);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

    void renderModel(int mode = -1);
    void renderMeshSelection();
    void renderText();
    void setModel(VornaModel* model);
    void resetModel();

private:
    void setPerspective(int w, int h);

    QTimer* mUpdateTimer;
    VornaModel* mModel;
    int mFrame;
    int mLOD;
    int mCursorMesh;
    int mSelectedMesh;
    VornaGLFont* mDefaultFont;
    float mFovY;
    bool mPlacementPreview;
    bool mDisallowPlacement;
    bool mWireFrame;
    bool mConstruction;
    VnMouseMoveTracker* mMouseMoveTracker;
    VnCamera* mCamera;
};
