/*
 * Stores material values behind getters and setters that neither check their input nor call GL, so
 * a change to the material in use shows only once it is sent again. Sending reads the texture
 * object, the three colours and the shininess; the other attributes are just kept. The constructor
 * fills the colour arrays, and the initialisers below cover the rest.
 */
#pragma once
// The surface of a model's meshes: colours, shininess and a texture, plus the
// remaining attributes of the material it was read from. Activating remembers
// the current material, so a repeated request sends nothing to GL.
#include <QString>
#include <GL/gl.h>

class VnMaterial
{
public:
    VnMaterial();

    const QString& name() const { return mName; }
    void setName(const QString& name) { mName = name; }
    const float* ambient() const { return mAmbient; }
    // c must point to four floats, red to alpha; they are copied, so the caller's array may go
    // away afterwards.
    void setAmbient(const float* c) { copy4(mAmbient, c); }
    const float* diffuse() const { return mDiffuse; }
    void setDiffuse(const float* c) { copy4(mDiffuse, c); }
    const float* specular() const { return mSpecular; }
    void setSpecular(const float* c) { copy4(mSpecular, c); }
    float shininess() const { return mShininess; }
    void setShininess(float v) { mShininess = v; }
    float shininessStrength() const { return mShininessStrength; }
    void setShininessStrength(float v) { mShininessStrength = v; }
    float blur() const { return mBlur; }
    void setBlur(float v) { mBlur = v; }
    float transparency() const { return mTransparency; }
    void setTransparency(float v) { mTransparency = v; }
    float falloff() const { return mFalloff; }
    void setFalloff(float v) { mFalloff = v; }
    bool additive() const { return mAdditive; }
    void setAdditive(bool v) { mAdditive = v; }
    bool useFalloff() const { return mUseFalloff; }
    void setUseFalloff(bool v) { mUseFalloff = v; }
    bool selfIllumination() const { return mSelfIllumination; }
    void setSelfIllumination(bool v) { mSelfIllumination = v; }
    int shading() const { return mShading; }
    void setShading(int v) { mShading = v; }
    bool soften() const { return mSoften; }
    void setSoften(bool v) { mSoften = v; }
    bool faceMap() const { return mFaceMap; }
    void setFaceMap(bool v) { mFaceMap = v; }
    bool isTwoSided() const { return mTwoSided; }
    void setTwoSided(bool v) { mTwoSided = v; }
    bool mapDecal() const { return mMapDecal; }
    void setMapDecal(bool v) { mMapDecal = v; }
    bool useWire() const { return mUseWire; }
    void setUseWire(bool v) { mUseWire = v; }
    bool useWireAbsolute() const { return mUseWireAbsolute; }
    void setUseWireAbsolute(bool v) { mUseWireAbsolute = v; }
    float wireSize() const { return mWireSize; }
    void setWireSize(float v) { mWireSize = v; }
    const QString& textureName() const { return mTextureName; }
    void setTextureName(const QString& name) { mTextureName = name; }
    GLuint textureObject() const { return mTextureObject; }
    // Stores the GL name only. The previous texture is not deleted, and 0 makes activation bind no
    // texture.
    void setTextureObject(GLuint texture) { mTextureObject = texture; }

    // Makes m (null: the default material) the one GL draws with.
    static void activate(VnMaterial* m);
    // The alpha of the default material's ambient and diffuse colour.
    static void setDefaultAlpha(float alpha);
    // One shared instance for the whole program, never null.
    static VnMaterial* defaultMaterial();
    // Null before the first activation and after activate(nullptr), so test the result before
    // using it.
    static VnMaterial* currentMaterial() { return mCurrentMaterial; }

private:
    // The pointers carry no length, so both sides must really have four floats.
    static void copy4(float* to, const float* from)
    {
        for (int i = 0; i < 4; i++)
            to[i] = from[i];
    }
    static void send(VnMaterial* m);

    QString mName;
    // The three colour arrays have no initialisers: a further constructor would have to fill them
    // as the present one does.
    float mAmbient[4];
    float mDiffuse[4];
    float mSpecular[4];
    float mShininess = 0.0f;
    float mShininessStrength = 0.0f;
    float mBlur = 0.0f;
    float mTransparency = 0.0f;
    float mFalloff = 0.0f;
    bool mAdditive = false;
    bool mUseFalloff = false;
    bool mSelfIllumination = false;
    int mShading = 3;
    bool mSoften = false;
    bool mFaceMap = false;
    bool mTwoSided = false;
    bool mMapDecal = false;
    bool mUseWire = false;
    bool mUseWireAbsolute = false;
    float mWireSize = 1.0f;
    QString mTextureName;
    GLuint mTextureObject = 0;

    // Shared by all materials, as GL has just one current material state.
    static VnMaterial* mCurrentMaterial;
};
