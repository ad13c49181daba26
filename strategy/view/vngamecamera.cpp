/*
 * Derives the eye and up vector from a look-at point, a height, a rotation and a radius. Setters
 * store a value and raise mChanged; cameraPos and up call updatePosition when the flag is set, so
 * several changes cost one recalculation. The change functions apply relative steps through the
 * same setters. Constructors go through init, which supplies an auto camera and registers the
 * configurable limits.
 */
#include "vngamecamera.h"

#include "vn3dtools.h"
#include "vnautogamecamera.h"
#include "vnconfigentry.h"
#include "vndebug.h"
#include "vornaconfig.h"

#include <QDomElement>
#include <cmath>

namespace {
// clampedZ uses these constants; minCameraZ and maxCameraZ read config entries instead.
const float fixedMinZ = 4.0f;
const float fixedMaxZ = 50.0f;
} // namespace

VnGameCamera::VnGameCamera()
{
    init();
}

VnGameCamera::VnGameCamera(float minX, float maxX, float minY, float maxY)
{
    init();
    setMoveRect(minX, maxX, minY, maxY);
}

VnGameCamera::VnGameCamera(const VnGameCamera& other) : VnCamera()
{
    init();
    *this = other;
}

VnGameCamera::~VnGameCamera() = default;

void VnGameCamera::init()
{
    setAutoCamera(new VnAutoGameCamera(this));
    initStatic();
    mMinX = -100000.0f;
    mMaxX = 100000.0f;
    mMinY = -100000.0f;
    mMaxY = 100000.0f;
    mPosZ = 8.0f;
    mRotation = 0.0f;
    mRadius = 5.0f;
    mChanged = true;
}

VnGameCamera& VnGameCamera::operator=(const VnGameCamera& other)
{
    if (this == &other)
        return *this;
    VnCamera::operator=(other);
    mPosZ = other.mPosZ;
    mRotation = other.mRotation;
    mRadius = other.mRadius;
    mMinX = other.mMinX;
    mMaxX = other.mMaxX;
    mMinY = other.mMinY;
    mMaxY = other.mMaxY;
    // The clone is tied to this camera, not to other; if other has none, a fresh auto camera is
    // made.
    setAutoCamera(other.mAutoCamera ? other.mAutoCamera->clone(this) : new VnAutoGameCamera(this));
    mChanged = true;
    return *this;
}

void VnGameCamera::initStatic()
{
    // done stays false while there is no config, so a later call can still register the entries;
    // once set, it prevents duplicates.
    static bool done = false;
    if (done || !vnConfig())
        return;
    done = true;
    vnConfig()->addDynamicEntry(new VnConfigDoubleEntry(vnConfig(), QStringLiteral("CameraMinZ"), 4.0));
    vnConfig()->addDynamicEntry(new VnConfigDoubleEntry(vnConfig(), QStringLiteral("CameraMaxZ"), 50.0));
    vnConfig()->addDynamicEntry(new VnConfigDoubleEntry(vnConfig(), QStringLiteral("CameraMaxRadius"), 80.0));
}

float VnGameCamera::minCameraZ()
{
    initStatic();
    return vnConfig() ? float(vnConfig()->doubleValue(QStringLiteral("CameraMinZ"), 0.0)) : 0.0f;
}

float VnGameCamera::maxCameraZ()
{
    initStatic();
    return vnConfig() ? float(vnConfig()->doubleValue(QStringLiteral("CameraMaxZ"), 0.0)) : 0.0f;
}

float VnGameCamera::maxCameraRadius()
{
    initStatic();
    return vnConfig() ? float(vnConfig()->doubleValue(QStringLiteral("CameraMaxRadius"), 0.0)) : 0.0f;
}

VnVector3& VnGameCamera::cameraPos()
{
    if (mChanged)
        updatePosition();
    return mCameraPos;
}

VnVector3& VnGameCamera::up()
{
    if (mChanged)
        updatePosition();
    return mUp;
}

void VnGameCamera::updatePosition()
{
    // The up vector is the horizontal direction from the eye to the look-at point and would vanish
    // at radius 0. The lower limit of 0.02 keeps a direction when looking straight down; mRadius
    // itself is left alone.
    const float r = mRadius > 0.02f ? mRadius : 0.02f;
    float dx = 0.0f;
    float dy = 0.0f;
    Vn3dTools::pointByRotation(&dx, &dy, mRotation, r);
    const VnVector3 eye(mLookAt.x() + dx, mLookAt.y() + dy, mLookAt.z() + mPosZ);
    setGluLookAt(eye, mLookAt, VnVector3(-dx, -dy, 0.0f));
    mChanged = false;
}

void VnGameCamera::setLookAt(const VnVector3& lookAt)
{
    VnCamera::setLookAt(lookAt);
    // x and y are clamped, z is left free. With a rectangle of 0 to 50, a look-at x of 60 becomes
    // 50, and mChanged has the eye recalculated around the corrected point.
    VnVector3 p = mLookAt;
    if (p.x() < mMinX)
        p.setX(mMinX);
    else if (p.x() > mMaxX)
        p.setX(mMaxX);
    if (p.y() < mMinY)
        p.setY(mMinY);
    else if (p.y() > mMaxY)
        p.setY(mMaxY);
    if (p.x() != mLookAt.x() || p.y() != mLookAt.y()) {
        setGluLookAt(mCameraPos, p, mUp);
        mChanged = true;
    }
}

void VnGameCamera::setPosZ(float z)
{
    mPosZ = z;
    mChanged = true;
}

void VnGameCamera::setRadius(float r)
{
    mRadius = r;
    mChanged = true;
}

void VnGameCamera::setRotation(float r)
{
    mRotation = r;
    applyRotationWrap();
    mChanged = true;
}

void VnGameCamera::applyRotationWrap()
{
    // One turn is added or removed per call: 370 becomes 10 and -30 becomes 330, while 360 itself
    // stays.
    if (mRotation > 360.0f) {
        mRotation -= 360.0f;
        mChanged = true;
    } else if (mRotation < 0.0f) {
        mRotation += 360.0f;
        mChanged = true;
    }
}

void VnGameCamera::setMoveRect(float minX, float maxX, float minY, float maxY)
{
    mMinX = minX;
    mMaxX = maxX;
    mMinY = minY;
    mMaxY = maxY;
}

float VnGameCamera::clampedZ(float z)
{
    if (z < fixedMinZ)
        return fixedMinZ;
    if (z > fixedMaxZ)
        return fixedMaxZ;
    return z;
}

float VnGameCamera::clampedRadius(float diff) const
{
    // The step grows with height: at height 40 a diff of 10 adds 5. Capping the radius at the
    // height keeps the view at least 45 degrees below the horizontal.
    float r = mRadius + (mPosZ / 80.0f) * diff;
    if (r < 0.0f)
        r = 0.0f;
    else if (r > mPosZ)
        r = mPosZ;
    return r;
}

void VnGameCamera::changeZ(float diff)
{
    // Scaling the radius with the height keeps the viewing angle: from height 10 and radius 5, a
    // diff of 10 gives height 20, factor 2 and radius 10. The factor has to be taken before
    // setPosZ overwrites mPosZ.
    const float z = clampedZ(mPosZ + diff);
    // A height of 0 (or one that is not a number) has no proportion to keep:
    // the radius stays, instead of becoming infinite and poisoning the eye.
    float factor = 1.0f;
    if (mPosZ != 0.0f && std::isfinite(mPosZ))
        factor = z / mPosZ;
    setPosZ(z);
    setRadius(mRadius * factor);
}

void VnGameCamera::changeRadius(float diff)
{
    setRadius(clampedRadius(diff));
}

void VnGameCamera::changeRotation(float diff)
{
    setRotation(mRotation + diff);
}

bool VnGameCamera::loadFromXML(const QDomElement& root)
{
    VnCamera::loadFromXML(root);
    mPosZ = readXmlFloat(root, "PosZ", Q_FUNC_INFO);
    mRotation = readXmlFloat(root, "Rotation", Q_FUNC_INFO);
    mRadius = readXmlFloat(root, "Radius", Q_FUNC_INFO);
    // The fields were written directly, past the setters, so the flag has to be raised here.
    mChanged = true;
    return true;
}

bool VnGameCamera::saveAsXML(QDomElement& root)
{
    VnCamera::saveAsXML(root);
    root.setAttribute(QStringLiteral("PosZ"), QString::number(double(mPosZ), 'g', 6));
    root.setAttribute(QStringLiteral("Rotation"), QString::number(double(mRotation), 'g', 6));
    root.setAttribute(QStringLiteral("Radius"), QString::number(double(mRadius), 'g', 6));
    return true;
}
