#pragma once
// The "translate/rotate camera" page: the camera as a position and three
// rotation angles, with the resulting matrices shown for checking.
#include "vncameraconfigwidgetbase.h"

class VnMatrixWidget;

class VnPlainCameraWidget : public VnCameraConfigWidgetBase
{
    Q_OBJECT
public:
    explicit VnPlainCameraWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~VnPlainCameraWidget() override;

    int needCameraType() const override { return 0; }
    void updateFromCamera() override;
    void updateDisplays() override;

    VnMatrixWidget* generatedMatrixWidget() const;
    VnMatrixWidget* cameraMatrixWidget() const;
    VnMatrixWidget* gluLookAtMatrixWidget() const;

protected Q_SLOTS:
    void slotCameraChanged();
    void slotTranslateFirstChanged();
    void slotShowMatricesChanged(bool show);

private:
    class VnPlainCameraWidgetPrivate;
    VnPlainCameraWidgetPrivate* d;
};
