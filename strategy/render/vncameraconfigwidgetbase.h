#pragma once
// Base of the pages of the camera configuration widget. A page shows one
// camera it does not own; after it writes to the camera it announces the
// change, and while it does so it is not reloaded from the camera.
#include <QWidget>

class VnCamera;

class VnCameraConfigWidgetBase : public QWidget
{
    Q_OBJECT
public:
    explicit VnCameraConfigWidgetBase(QWidget* parent = nullptr, const char* name = nullptr);
    ~VnCameraConfigWidgetBase() override;

    virtual void setCamera(VnCamera* camera) { mCamera = camera; }
    // The camera type the page needs; 0 for any camera.
    virtual int needCameraType() const = 0;
    virtual void updateFromCamera() = 0;
    virtual void updateDisplays() {}

    VnCamera* camera() const { return mCamera; }
    bool isUpdating() const { return mUpdating; }

Q_SIGNALS:
    void signalCameraChanged();

protected:
    // After the page wrote to the camera: tell the others, refresh own displays.
    void announceCameraChange();

private:
    VnCamera* mCamera;
    bool mUpdating;
};
