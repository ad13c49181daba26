/*
 * Edits a camera of any type as the three vectors of gluLookAt: look-at point, position and up
 * vector. Each group of three fields has one slot, which replaces its own vector, takes the other
 * two from the camera and announces the change. updateFromCamera() loads all nine fields. The
 * orientation label is worked out from the fields, so it is refreshed after every load and every
 * edit.
 */
#include "vnglucamerawidget.h"

#include "vncamera.h"
#include "vndebug.h"
#include "vnfloatnuminput.h"

#include <KLocalizedString>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

class VnGLUCameraWidget::VnGLUCameraWidgetPrivate
{
public:
    // In each array the indexes 0, 1 and 2 stand for X, Y and Z; vector() and load() depend on
    // that order.
    VnFloatNumInput* mLookAt[3] = {};
    VnFloatNumInput* mCameraPos[3] = {};
    VnFloatNumInput* mUp[3] = {};
    QLabel* mOrientation = nullptr;

    // Reads three fields as one vector; all three pointers must be set, which holds once the
    // constructor is through.
    static VnVector3 vector(VnFloatNumInput* const inputs[3])
    {
        return VnVector3(inputs[0]->value(), inputs[1]->value(), inputs[2]->value());
    }
    static void load(VnFloatNumInput* const inputs[3], const VnVector3& v)
    {
        inputs[0]->setValue(v.x(), false);
        inputs[1]->setValue(v.y(), false);
        inputs[2]->setValue(v.z(), false);
    }
};

VnGLUCameraWidget::VnGLUCameraWidget(QWidget* parent, const char* name) : VnCameraConfigWidgetBase(parent, name)
{
    d = new VnGLUCameraWidgetPrivate;
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Appends a field below the earlier ones, so the order of the calls is the order on the page.
    // The lambda captures by reference and is used only inside this constructor.
    auto make = [&](const QString& label, float min, float max) {
        VnFloatNumInput* input = new VnFloatNumInput(this);
        input->setLabel(label, Qt::AlignLeft | Qt::AlignVCenter);
        input->setRange(min, max, 0.1f, true);
        layout->addWidget(input);
        return input;
    };
    d->mLookAt[0] = make(i18n("Look at X:"), -50, 50);
    d->mLookAt[1] = make(i18n("Look at Y:"), -50, 50);
    // Look-at Z and up Z start at 0, while the other seven fields go down to -50.
    d->mLookAt[2] = make(i18n("Look at Z:"), 0, 50);
    d->mCameraPos[0] = make(i18n("Camera position X:"), -50, 50);
    d->mCameraPos[1] = make(i18n("Camera position Y:"), -50, 50);
    d->mCameraPos[2] = make(i18n("Camera position Z:"), -50, 50);
    d->mUp[0] = make(i18n("Up vector X:"), -50, 50);
    d->mUp[1] = make(i18n("Up vector Y:"), -50, 50);
    d->mUp[2] = make(i18n("Up vector Z:"), 0, 50);
    // Connected once the ranges are set, so that the set-up cannot trigger the slots before a
    // camera is there.
    for (int i = 0; i < 3; i++) {
        connect(d->mLookAt[i], &VnFloatNumInput::signalValueChanged, this, &VnGLUCameraWidget::slotLookAtChanged);
        connect(d->mCameraPos[i], &VnFloatNumInput::signalValueChanged, this,
                &VnGLUCameraWidget::slotCameraPosChanged);
        connect(d->mUp[i], &VnFloatNumInput::signalValueChanged, this, &VnGLUCameraWidget::slotUpChanged);
    }
    QHBoxLayout* row = new QHBoxLayout();
    layout->addLayout(row);
    row->addWidget(new QLabel(i18n("Orientation: "), this));
    d->mOrientation = new QLabel(this);
    row->addWidget(d->mOrientation);
}

VnGLUCameraWidget::~VnGLUCameraWidget()
{
    delete d;
}

QString VnGLUCameraWidget::orientationText() const
{
    return d->mOrientation->text();
}

void VnGLUCameraWidget::slotLookAtChanged()
{
    VN_CHECK_POINTER(camera());
    // Position and up vector are read from the camera and not from their fields, so a value that a
    // field cannot hold exactly, or that lies outside its range, is not written back by this edit.
    // The copies are taken before the camera is changed.
    const VnVector3 pos = camera()->cameraPos();
    const VnVector3 up = camera()->up();
    camera()->setGluLookAt(pos, VnGLUCameraWidgetPrivate::vector(d->mLookAt), up);
    announceCameraChange();
}

void VnGLUCameraWidget::slotCameraPosChanged()
{
    VN_CHECK_POINTER(camera());
    const VnVector3 lookAt = camera()->lookAt();
    const VnVector3 up = camera()->up();
    // As in slotLookAtChanged(), only the edited vector comes from the fields.
    camera()->setGluLookAt(VnGLUCameraWidgetPrivate::vector(d->mCameraPos), lookAt, up);
    announceCameraChange();
}

void VnGLUCameraWidget::slotUpChanged()
{
    VN_CHECK_POINTER(camera());
    const VnVector3 pos = camera()->cameraPos();
    const VnVector3 lookAt = camera()->lookAt();
    camera()->setGluLookAt(pos, lookAt, VnGLUCameraWidgetPrivate::vector(d->mUp));
    announceCameraChange();
}

void VnGLUCameraWidget::updateDisplays()
{
    // The difference points from the look-at point to the camera, against the direction of view: a
    // camera at (0, 0, 10) looking at the origin gives (0, 0, 10). It uses the fields, which after
    // an edit already hold the new values.
    const VnVector3 diff =
        VnGLUCameraWidgetPrivate::vector(d->mCameraPos) - VnGLUCameraWidgetPrivate::vector(d->mLookAt);
    d->mOrientation->setText(QStringLiteral("%1").arg(diff.debugString(6)));
}

void VnGLUCameraWidget::updateFromCamera()
{
    VN_CHECK_POINTER(camera());
    VnGLUCameraWidgetPrivate::load(d->mLookAt, camera()->lookAt());
    VnGLUCameraWidgetPrivate::load(d->mCameraPos, camera()->cameraPos());
    VnGLUCameraWidgetPrivate::load(d->mUp, camera()->up());
    // Has to come last, because the orientation is computed from the fields just loaded.
    updateDisplays();
}
