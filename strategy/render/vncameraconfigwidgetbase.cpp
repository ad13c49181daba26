/*
 * Gives camera pages a common way to announce that they wrote to their camera.
 */
#include "vncameraconfigwidgetbase.h"

VnCameraConfigWidgetBase::VnCameraConfigWidgetBase(QWidget* parent, const char* name)
    : QWidget(parent), mCamera(nullptr), mUpdating(false)
{
    if (name)
        setObjectName(QLatin1String(name));
}

VnCameraConfigWidgetBase::~VnCameraConfigWidgetBase() = default;

void VnCameraConfigWidgetBase::announceCameraChange()
{
    // Signal handlers run inside this bracket, so the panel's slotUpdateFromCamera() skips the
    // page the user is editing.
    mUpdating = true;
    emit signalCameraChanged();
    updateDisplays();
    mUpdating = false;
}
