#pragma once
// The panel beside the rendering tester's model preview: field of view,
// frame and level of detail, buttons that hide meshes, the placement,
// wireframe and construction switches and the camera widget. It only
// emits signals and takes slots; the main window wires it to the preview.
#include <QWidget>

class KMyFloatNumInput;
class QCheckBox;
class QPushButton;
class VnCamera;
class VnCameraWidget;
class VnIntNumInput;

class PreviewConfig : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewConfig(QWidget* parent);
    ~PreviewConfig() override;

    void setCamera(VnCamera* camera);

    // The widgets, for the program and tests.
    KMyFloatNumInput* fovYInput() const { return mFovY; }
    VnIntNumInput* frameInput() const { return mFrame; }
    VnIntNumInput* lodInput() const { return mLOD; }
    QPushButton* hideButton() const { return mHideMesh; }
    QPushButton* hideOthersButton() const { return mHideOthers; }
    QPushButton* unHideAllButton() const { return mUnHideAll; }
    QCheckBox* placementPreviewBox() const { return mPlacementPreview; }
    QCheckBox* disallowPlacementBox() const { return mDisallowPlacement; }
    QCheckBox* wireFrameBox() const { return mWireFrame; }
    QCheckBox* constructionBox() const { return mConstruction; }
    VnCameraWidget* cameraWidget() const { return mCameraWidget; }

public Q_SLOTS:
    void slotCameraChanged();
    void slotMeshSelected(int mesh);

protected Q_SLOTS:
    void slotFovYChanged(float f);
    void slotFrameChanged(int f);
    void slotLODChanged(int l);
    void slotMaxFramesChanged(int max);

Q_SIGNALS:
    void signalFovYChanged(float);
    void signalFrameChanged(int);
    void signalLODChanged(int);
    void signalResetDefaults();
    void signalPlacementPreviewChanged(bool);
    void signalDisallowPlacementChanged(bool);
    void signalWireFrameChanged(bool);
    void signalConstructionChanged(bool);
    void signalHideMesh();
    void signalHideOthers();
    void signalUnHideAll();

private:
    // The main window connects the preview's signals to the protected slots.
    friend class RenderMain;

    KMyFloatNumInput* mFovY;
    VnIntNumInput* mFrame;
    VnIntNumInput* mLOD;
    QPushButton* mHideMesh;
    QPushButton* mHideOthers;
    QPushButton* mUnHideAll;
    QCheckBox* mPlacementPreview;
    QCheckBox* mDisallowPlacement;
    QCheckBox* mWireFrame;
    QCheckBox* mConstruction;
    VnCameraWidget* mCameraWidget;
};
