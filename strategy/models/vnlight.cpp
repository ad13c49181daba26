/*
 * Hands out GL light numbers from a shared static pool and passes light parameters on to GL. A
 * light claims the lowest free number when constructed and gives it back when destroyed. In
 * between, its setters compare the new value with the stored one, store it, then send it to GL. A
 * light left with -1 still stores values but makes no GL calls.
 */
#include "vnlight.h"

#include <GL/gl.h>
#include <cmath>

std::vector<bool> VnLightManager::mPool;
bool VnLightManager::mInitialized = false;

void VnLightManager::init()
{
    if (mInitialized)
        return;
    GLint n = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &n);
    // If the query leaves n at 0 the pool is empty and nextFreeId answers -1.
    mPool.assign((size_t)std::max(n, 0), false);
    mInitialized = true;
}

int VnLightManager::nextFreeId()
{
    init();
    for (size_t i = 0; i < mPool.size(); i++) {
        if (!mPool[i])
            return (int)i;
    }
    return -1;
}

void VnLightManager::setIdUsed(int id, bool used)
{
    init();
    if (id >= 0 && (size_t)id < mPool.size())
        mPool[(size_t)id] = used;
}

void VnLightManager::reset()
{
    mPool.clear();
    mInitialized = false;
}

namespace {

bool differs(const float* a, const float* b, int n)
{
    for (int i = 0; i < n; i++) {
        // The reference is the last stored value, so small steps add up: from 0, a change to
        // 0.0006 is skipped, but a following 0.0012 passes.
        if (std::fabs(a[i] - b[i]) > 0.001f)
            return true;
    }
    return false;
}

} // namespace

VnLight::VnLight()
{
    mId = VnLightManager::nextFreeId();
    if (mId == -1)
        return;
    // nextFreeId only looks; without this mark the next light would get the same number.
    VnLightManager::setIdUsed(mId, true);
}

VnLight::~VnLight()
{
    if (mId == -1)
        return;
    // Must run while the number is still held, so that its next owner does not find it switched
    // on.
    setEnabled(false);
    VnLightManager::setIdUsed(mId, false);
}

void VnLight::setVector(VnVector4& stored, const VnVector4& value, unsigned int pname)
{
    if (!differs(stored.data(), value.data(), 4))
        return;
    stored = value;
    if (mId < 0)
        return;
    glLightfv(GL_LIGHT0 + mId, pname, stored.data());
}

void VnLight::setAmbient(const VnVector4& c)
{
    setVector(mAmbient, c, GL_AMBIENT);
}

void VnLight::setDiffuse(const VnVector4& c)
{
    setVector(mDiffuse, c, GL_DIFFUSE);
}

void VnLight::setSpecular(const VnVector4& c)
{
    setVector(mSpecular, c, GL_SPECULAR);
}

void VnLight::setPosition(const VnVector4& p)
{
    setVector(mPosition, p, GL_POSITION);
}

void VnLight::setAttenuation(const VnVector3& a)
{
    if (!differs(mAttenuation.data(), a.data(), 3))
        return;
    mAttenuation = a;
    if (mId < 0)
        return;
    glLightf(GL_LIGHT0 + mId, GL_CONSTANT_ATTENUATION, mAttenuation.x());
    glLightf(GL_LIGHT0 + mId, GL_LINEAR_ATTENUATION, mAttenuation.y());
    glLightf(GL_LIGHT0 + mId, GL_QUADRATIC_ATTENUATION, mAttenuation.z());
}

void VnLight::setAttenuationComponent(int component, float a)
{
    static const GLenum names[3] = { GL_CONSTANT_ATTENUATION, GL_LINEAR_ATTENUATION, GL_QUADRATIC_ATTENUATION };
    // Compared exactly, without the tolerance of setAttenuation; component must be 0 to 2, as it
    // indexes both arrays.
    if (a == mAttenuation.data()[component])
        return;
    if (component == 0)
        mAttenuation.setX(a);
    else if (component == 1)
        mAttenuation.setY(a);
    else
        mAttenuation.setZ(a);
    if (mId < 0)
        return;
    glLightf(GL_LIGHT0 + mId, names[component], a);
}

void VnLight::setConstantAttenuation(float a)
{
    setAttenuationComponent(0, a);
}

void VnLight::setLinearAttenuation(float a)
{
    setAttenuationComponent(1, a);
}

void VnLight::setQuadraticAttenuation(float a)
{
    setAttenuationComponent(2, a);
}

void VnLight::setEnabled(bool enabled)
{
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
    if (mId < 0)
        return;
    if (enabled)
        glEnable(GL_LIGHT0 + mId);
    else
        glDisable(GL_LIGHT0 + mId);
}

// GL transforms a position by the modelview matrix current at the call, so an unchanged position
// must be sent again, past setVector's comparison, once that matrix changes.
void VnLight::refreshPosition()
{
    if (mId < 0)
        return;
    glLightfv(GL_LIGHT0 + mId, GL_POSITION, mPosition.data());
}
