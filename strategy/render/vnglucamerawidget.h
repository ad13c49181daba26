/*
 * Declares a page that edits any camera as three vectors and shows the orientation that follows
 * from them.
 */
#pragma once
// The "gluLookAt camera" page: the camera's three vectors as they are.
#include "vncameraconfigwidgetbase.h"

class VnGLUCameraWidget : public VnCameraConfigWidgetBase
{
    Q_OBJECT
public:
    explicit VnGLUCameraWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~VnGLUCameraWidget() override;

    // With 0 the page keeps its tab whatever the camera's type.
    int needCameraType() const override { return 0; }
    void updateFromCamera() override;
    void updateDisplays() override;
    QString orientationText() const;

protected Q_SLOTS:
    void slotLookAtChanged();
    void slotCameraPosChanged();
    void slotUpChanged();

private:
    class VnGLUCameraWidgetPrivate;
    // Owned by the page and deleted in its destructor.
    VnGLUCameraWidgetPrivate* d;
};
