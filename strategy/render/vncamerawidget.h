#pragma once
// A tabbed panel that shows one camera and lets the user change it as a
// game camera, as gluLookAt vectors, as position and angles, and through an
// orbiter view. It never owns the camera.
#include <QWidget>

class VnCamera;
class VnCameraConfigWidgetBase;
class QTabWidget;

class VnCameraWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VnCameraWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~VnCameraWidget() override;

    void addConfigWidget(const QString& title, VnCameraConfigWidgetBase* page);
    void setCamera(VnCamera* camera);
    VnCamera* camera() const;
    QTabWidget* tabWidget() const;

public Q_SLOTS:
    void slotUpdateFromCamera();

private:
    class VnCameraWidgetPrivate;
    VnCameraWidgetPrivate* d;
};
