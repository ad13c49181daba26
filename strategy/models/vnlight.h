#pragma once
// One OpenGL light: it owns one of GL's light numbers while it lives, keeps
// the values it last sent and calls GL only when a value really changes.
#include "vnvector3.h"
#include "vnvector4.h"

#include <vector>

class VnLightManager
{
public:
    // Sizes the pool from GL_MAX_LIGHTS once; a GL context must be current.
    static void init();
    // The lowest free light number, -1 when all are taken.
    static int nextFreeId();
    static void setIdUsed(int id, bool used);
    // Forgets the pool, so the next use sizes it again (for tests).
    static void reset();

private:
    static std::vector<bool> mPool;
    static bool mInitialized;
};

class VnLight
{
public:
    VnLight();
    ~VnLight();
    VnLight(const VnLight&) = delete;
    VnLight& operator=(const VnLight&) = delete;

    void setAmbient(const VnVector4& c);
    void setDiffuse(const VnVector4& c);
    void setSpecular(const VnVector4& c);
    void setPosition(const VnVector4& p);
    void setAttenuation(const VnVector3& a);
    void setConstantAttenuation(float a);
    void setLinearAttenuation(float a);
    void setQuadraticAttenuation(float a);
    void setEnabled(bool enabled);
    void refreshPosition();

    // Relative to GL_LIGHT0; -1 when no light number was free.
    int id() const { return mId; }
    const VnVector4& ambient() const { return mAmbient; }
    const VnVector4& diffuse() const { return mDiffuse; }
    const VnVector4& specular() const { return mSpecular; }
    const VnVector4& position() const { return mPosition; }
    const VnVector3& attenuation() const { return mAttenuation; }
    bool isEnabled() const { return mEnabled; }

private:
    void setVector(VnVector4& stored, const VnVector4& value, unsigned int pname);
    void setAttenuationComponent(int component, float a);

    VnVector4 mAmbient;
    VnVector4 mDiffuse;
    VnVector4 mSpecular;
    VnVector4 mPosition;
    VnVector3 mAttenuation;
    bool mEnabled = false;
    int mId = -1;
};
