/*
 * Keeps the eye, look-at point and up vector, and derives a modelview matrix or a quaternion from
 * them on request. The eye and up vector are read through virtual accessors, so a subclass can
 * supply its own. Look-at changes, loading and copying raise mChanged, which stays set until
 * setChanged() clears it. The auto camera acts back on this object through setLookAt(), so it has
 * to be bound to its owner.
 */
#include "vncamera.h"

#include "vnautocamera.h"
#include "vndebug.h"

#include <QDomElement>
#include <GL/gl.h>

namespace {
const int viewArea = 230;
} // namespace

VnCamera::VnCamera() : mAutoCamera(nullptr), mChanged(true)
{
    setAutoCamera(new VnAutoCamera(this));
}

// mAutoCamera must be null before the assignment, because setAutoCamera() deletes the pointer it
// finds.
VnCamera::VnCamera(const VnCamera& other) : mAutoCamera(nullptr), mChanged(true)
{
    *this = other;
}

VnCamera& VnCamera::operator=(const VnCamera& other)
{
    if (this == &other)
        return *this;
    mLookAt = other.mLookAt;
    mUp = other.mUp;
    mCameraPos = other.mCameraPos;
    // A clone, not the other camera's pointer, since each camera deletes its own.
    setAutoCamera(other.mAutoCamera ? other.mAutoCamera->clone(this) : new VnAutoCamera(this));
    mChanged = true;
    return *this;
}

VnCamera::~VnCamera()
{
    delete mAutoCamera;
}

// Takes ownership and deletes the previous auto camera. Passing the one already held changes
// nothing; deleting it would leave a dangling pointer.
void VnCamera::setAutoCamera(VnAutoCamera* camera)
{
    if (camera == mAutoCamera)
        return;
    delete mAutoCamera;
    mAutoCamera = camera;
    if (mAutoCamera)
        mAutoCamera->setCamera(this);
}

VnVector3& VnCamera::cameraPos()
{
    return mCameraPos;
}

VnVector3& VnCamera::up()
{
    return mUp;
}

void VnCamera::setLookAt(const VnVector3& lookAt)
{
    mLookAt = lookAt;
    mChanged = true;
}

void VnCamera::setGluLookAt(const VnVector3& cameraPos, const VnVector3& lookAt, const VnVector3& up)
{
    mCameraPos = cameraPos;
    mLookAt = lookAt;
    mUp = up;
}

void VnCamera::changeLookAt(const VnVector3& diff)
{
    setLookAt(mLookAt + diff);
}

VnMatrix VnCamera::rotationMatrix()
{
    VnMatrix m;
    const VnVector3 eye = cameraPos();
    const VnVector3 upVector = up();
    m.setLookAtRotation(eye, mLookAt, upVector);
    return m;
}

VnQuaternion VnCamera::quaternion()
{
    VnQuaternion q;
    const VnVector3 direction = cameraPos() - mLookAt;
    q.setRotation(direction, up());
    return q;
}

void VnCamera::applyCameraToScene()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const VnMatrix m = rotationMatrix();
    glMultMatrixf(m.data());
    const VnVector3 eye = cameraPos();
    // OpenGL applies the last multiplied transform first: points are shifted by the negated eye
    // position and then rotated.
    glTranslatef(-eye.x(), -eye.y(), -eye.z());
}

float VnCamera::readXmlFloat(const QDomElement& root, const char* name, const char* signature)
{
    bool ok = false;
    const float value = root.attribute(QLatin1String(name)).toFloat(&ok);
    if (!ok) {
        VN_LINE_IN(vnError(viewArea), signature) << "Invalid value for " << name << " tag" << endl;
        return 0.0f;
    }
    return value;
}

bool VnCamera::loadFromXML(const QDomElement& root)
{
    const float x = readXmlFloat(root, "LookAtX", Q_FUNC_INFO);
    const float y = readXmlFloat(root, "LookAtY", Q_FUNC_INFO);
    const float z = readXmlFloat(root, "LookAtZ", Q_FUNC_INFO);
    mLookAt.set(x, y, z);
    mChanged = true;
    return true;
}

// A coordinate of 1234.5678 is written as 1234.57, so a reloaded point can differ slightly.
bool VnCamera::saveAsXML(QDomElement& root)
{
    // Six significant digits, as the saved files have always had them.
    root.setAttribute(QStringLiteral("LookAtX"), QString::number(double(mLookAt.x()), 'g', 6));
    root.setAttribute(QStringLiteral("LookAtY"), QString::number(double(mLookAt.y()), 'g', 6));
    root.setAttribute(QStringLiteral("LookAtZ"), QString::number(double(mLookAt.z()), 'g', 6));
    return true;
}
