/*
 * Edits a game camera through number fields for look-at point, rotation and radius. An edit runs
 * one of the slots, which writes to the camera and then calls announceCameraChange() so that other
 * pages follow. In the other direction updateFromCamera() fills the fields from the camera. The
 * check box changes only the ranges the fields accept, not the camera's own settings.
 */
#include "vngamecamerawidget.h"

#include "vndebug.h"
#include "vnfloatnuminput.h"
#include "vngamecamera.h"
#include "vnintnuminput.h"

#include <KLocalizedString>
#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

// The page's input widgets. They are children of the page, so deleting this object frees only the
// pointers.
class VnGameCameraWidget::VnGameCameraWidgetPrivate
{
public:
    VnFloatNumInput* mLookAtX = nullptr;
    VnFloatNumInput* mLookAtY = nullptr;
    VnFloatNumInput* mLookAtZ = nullptr;
    VnIntNumInput* mRotation = nullptr;
    VnFloatNumInput* mRadius = nullptr;
    QCheckBox* mGameRestrictions = nullptr;
};

namespace {
// Makes a labelled float field and appends it to the layout; the range is left to
// slotToggleGameRestrictions().
VnFloatNumInput* floatInput(QWidget* page, QLayout* layout, const QString& label)
{
    VnFloatNumInput* input = new VnFloatNumInput(page);
    input->setLabel(label, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(input);
    return input;
}
} // namespace

VnGameCameraWidget::VnGameCameraWidget(QWidget* parent, const char* name) : VnCameraConfigWidgetBase(parent, name)
{
    d = new VnGameCameraWidgetPrivate;
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->mLookAtX = floatInput(this, layout, i18n("Look at X:"));
    d->mLookAtY = floatInput(this, layout, i18n("Look at Y:"));
    d->mLookAtZ = floatInput(this, layout, i18n("Look at Z:"));
    d->mRotation = new VnIntNumInput(this);
    d->mRotation->setLabel(i18n("Rotation:"), Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(d->mRotation);
    d->mRadius = floatInput(this, layout, i18n("Radius:"));
    d->mGameRestrictions = new QCheckBox(i18n("Use game restrictions"), this);
    // Checked before the signal is connected, so the slot does not run here; the constructor calls
    // it once itself when all fields exist.
    d->mGameRestrictions->setChecked(true);
    connect(d->mGameRestrictions, &QCheckBox::toggled, this, &VnGameCameraWidget::slotToggleGameRestrictions);
    layout->addWidget(d->mGameRestrictions);
    QLabel* note = new QLabel(i18n("Note: The game camera can not display all points of view. So if you change the "
                                   "camera somewhere else the values here will be out of sync!"),
                              this);
    note->setWordWrap(true);
    layout->addWidget(note);
    // Sets the first ranges. The value signals are connected after this, so that nothing in the
    // set-up can reach the slots while the page has no camera.
    slotToggleGameRestrictions();

    connect(d->mLookAtX, &VnFloatNumInput::signalValueChanged, this, &VnGameCameraWidget::slotLookAtChanged);
    connect(d->mLookAtY, &VnFloatNumInput::signalValueChanged, this, &VnGameCameraWidget::slotLookAtChanged);
    connect(d->mLookAtZ, &VnFloatNumInput::signalValueChanged, this, &VnGameCameraWidget::slotLookAtChanged);
    connect(d->mRotation, &VnIntNumInput::signalValueChanged, this, &VnGameCameraWidget::slotRotationChanged);
    connect(d->mRadius, &VnFloatNumInput::signalValueChanged, this, &VnGameCameraWidget::slotRadiusChanged);
}

VnGameCameraWidget::~VnGameCameraWidget()
{
    delete d;
}

VnGameCamera* VnGameCameraWidget::gameCamera() const
{
    // The type test is what makes the static_cast below valid: type 1 stands for a VnGameCamera.
    // The answer is null for no camera and for other types.
    if (!camera() || camera()->cameraType() != 1)
        return nullptr;
    return static_cast<VnGameCamera*>(camera());
}

void VnGameCameraWidget::slotToggleGameRestrictions()
{
    // The rotation range is the same in both states of the check box.
    d->mRotation->setRange(-180, 180, 1, true);
    const bool game = d->mGameRestrictions->isChecked();
    d->mLookAtX->setRange(-50.0f, 50.0f, 0.1f, true);
    d->mLookAtY->setRange(-50.0f, 50.0f, 0.1f, true);
    // Only look-at Z and the radius depend on the check box: checked they run from 0 to 50,
    // unchecked from -50 to 50.
    d->mLookAtZ->setRange(game ? 0.0f : -50.0f, 50.0f, 0.1f, true);
    d->mRadius->setRange(game ? 0.0f : -50.0f, 50.0f, 0.2f, true);
}

void VnGameCameraWidget::slotLookAtChanged()
{
    VN_CHECK_POINTER(camera());
    // All three components come from the fields, so editing X also writes back Y and Z as the
    // fields hold them.
    camera()->setLookAt(VnVector3(d->mLookAtX->value(), d->mLookAtY->value(), d->mLookAtZ->value()));
    announceCameraChange();
}

void VnGameCameraWidget::slotRotationChanged()
{
    VN_CHECK_POINTER(gameCamera());
    gameCamera()->setRotation(float(d->mRotation->value()));
    announceCameraChange();
}

void VnGameCameraWidget::slotRadiusChanged()
{
    VN_CHECK_POINTER(camera());
    VnGameCamera* c = gameCamera();
    if (c)
        c->setRadius(d->mRadius->value());
    announceCameraChange();
}

void VnGameCameraWidget::updateFromCamera()
{
    VN_CHECK_POINTER(gameCamera());
    VnGameCamera* c = gameCamera();
    d->mLookAtX->setValue(c->lookAt().x(), false);
    d->mLookAtY->setValue(c->lookAt().y(), false);
    d->mLookAtZ->setValue(c->lookAt().z(), false);
    d->mRadius->setValue(c->radius(), false);
    // The field holds whole numbers and the cast cuts towards zero: 12.7 shows as 12 and -12.7 as
    // -12. The camera keeps its fraction until the user edits the rotation itself.
    d->mRotation->setValue(int(c->rotation()), false);
}
