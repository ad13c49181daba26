/*
 * Applies materials to GL. activate() compares the request with one shared pointer to the current
 * material and leaves when they match; otherwise send() binds the texture and, if the
 * configuration wants both light and materials, sets colours and shininess. A null pointer stands
 * for the default material, which is built on first use.
 */
#include "vnmaterial.h"

#include "vornaconfig.h"

VnMaterial* VnMaterial::mCurrentMaterial = nullptr;

VnMaterial::VnMaterial()
{
    // GL's own default material, so activating a fresh one changes nothing.
    const float ambient[4] = { 0.2f, 0.2f, 0.2f, 1.0f };
    const float diffuse[4] = { 0.8f, 0.8f, 0.8f, 1.0f };
    const float specular[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    copy4(mAmbient, ambient);
    copy4(mDiffuse, diffuse);
    copy4(mSpecular, specular);
}

VnMaterial* VnMaterial::defaultMaterial()
{
    static VnMaterial material;
    return &material;
}

namespace {

bool materialsWanted()
{
    const VornaConfig* config = vnConfig();
    const bool useLight = config ? config->useLight() : true;
    const bool useMaterials = config ? config->useMaterials() : false;
    return useLight && useMaterials;
}

} // namespace

void VnMaterial::send(VnMaterial* m)
{
    glBindTexture(GL_TEXTURE_2D, m->mTextureObject);
    if (materialsWanted()) {
        glMaterialfv(GL_FRONT, GL_AMBIENT, m->mAmbient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, m->mDiffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, m->mSpecular);
        glMaterialf(GL_FRONT, GL_SHININESS, m->mShininess);
    }
    mCurrentMaterial = m;
}

void VnMaterial::activate(VnMaterial* m)
{
    if (m == mCurrentMaterial)
        return;
    if (m) {
        send(m);
        return;
    }
    // send() records the default material as current, so the pointer is cleared afterwards. Left
    // set, the next activate(nullptr) would send everything again and setDefaultAlpha() would no
    // longer update GL.
    send(defaultMaterial());
    mCurrentMaterial = nullptr;
}

void VnMaterial::setDefaultAlpha(float alpha)
{
    VnMaterial* d = defaultMaterial();
    d->mAmbient[3] = alpha;
    d->mDiffuse[3] = alpha;
    if (!mCurrentMaterial) {
        glMaterialfv(GL_FRONT, GL_AMBIENT, d->mAmbient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, d->mDiffuse);
    }
}
