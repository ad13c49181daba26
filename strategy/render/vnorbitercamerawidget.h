/*
 * Declares a page with no input fields of its own, which leaves showing and turning the camera to
 * an orbiter view and relays its changes.
 */
#pragma once
// The "Orbiter camera" page: the orbiter view of the camera.
#include "vncameraconfigwidgetbase.h"

class VnOrbiterWidget;

class VnOrbiterCameraWidget : public VnCameraConfigWidgetBase
{
    Q_OBJECT
public:
    explicit VnOrbiterCameraWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~VnOrbiterCameraWidget() override;

    void setCamera(VnCamera* camera) override;
    int needCameraType() const override { return 0; }
    void updateFromCamera() override;
    VnOrbiterWidget* orbiter() const { return mOrbiter; }

protected Q_SLOTS:
    void slotCameraChanged();

private:
    // A child widget of the page, set in the constructor and deleted by Qt.
    VnOrbiterWidget* mOrbiter;
};
