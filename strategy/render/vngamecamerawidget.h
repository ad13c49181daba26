#pragma once
// The "Game camera" page: look-at point, rotation and radius of a game camera.
#include "vncameraconfigwidgetbase.h"

class VnGameCamera;

class VnGameCameraWidget : public VnCameraConfigWidgetBase
{
    Q_OBJECT
public:
    explicit VnGameCameraWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~VnGameCameraWidget() override;

    int needCameraType() const override { return 1; }
    void updateFromCamera() override;
    VnGameCamera* gameCamera() const;

protected Q_SLOTS:
    void slotLookAtChanged();
    void slotRotationChanged();
    void slotRadiusChanged();
    void slotToggleGameRestrictions();

private:
    class VnGameCameraWidgetPrivate;
    VnGameCameraWidgetPrivate* d;
};
