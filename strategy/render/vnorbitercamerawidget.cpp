/*
 * Wraps the orbiter view as a camera page: the camera goes down to the view, and the view's change
 * signal comes back as the page's announcement to the other pages.
 */
#include "vnorbitercamerawidget.h"

#include "vncamera.h"
#include "vnorbiterwidget.h"

#include <QVBoxLayout>

VnOrbiterCameraWidget::VnOrbiterCameraWidget(QWidget* parent, const char* name)
    : VnCameraConfigWidgetBase(parent, name)
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mOrbiter = new VnOrbiterWidget(this);
    layout->addWidget(mOrbiter, 1);
    connect(mOrbiter, &VnOrbiterWidget::signalChanged, this, &VnOrbiterCameraWidget::slotCameraChanged);
}

VnOrbiterCameraWidget::~VnOrbiterCameraWidget() = default;

void VnOrbiterCameraWidget::setCamera(VnCamera* camera)
{
    VnCameraConfigWidgetBase::setCamera(camera);
    // The view keeps its own pointer, so it must be told too, also when the camera is null.
    mOrbiter->setCamera(camera);
}

void VnOrbiterCameraWidget::updateFromCamera()
{
    // The view draws straight from the camera, so a reload is just a repaint.
    mOrbiter->slotUpdateGL();
    updateDisplays();
}

void VnOrbiterCameraWidget::slotCameraChanged()
{
    announceCameraChange();
}
