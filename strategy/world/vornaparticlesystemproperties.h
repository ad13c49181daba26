#pragma once
// One particle-system type of a species, read from a group of the species'
// particle file: pool size, emission, start ranges of the particles, their
// colour, size and texture over life. Builds systems and drives their
// particles. All types of the process draw from one random sequence and share
// one texture cache by name.
#include "vnvector3.h"
#include "vnvector4.h"

#include <QList>
#include <QSet>
#include <QString>

class KRandomSequence;
class VnConfigFile;
class VnSpeciesAccess;
class VornaParticle;
class VornaParticleSystem;
class VornaTextureArray;

class VornaParticleSystemProperties
{
public:
    VornaParticleSystemProperties(VnConfigFile* config, const QString& group);
    virtual ~VornaParticleSystemProperties();
    VornaParticleSystemProperties(const VornaParticleSystemProperties&) = delete;
    VornaParticleSystemProperties& operator=(const VornaParticleSystemProperties&) = delete;

    void load(VnConfigFile* config, const QString& group);

    virtual VornaParticleSystem* newSystem(VnVector3 pos, float rotation = 0.0f) const;
    virtual void initParticle(VornaParticleSystem* system, VornaParticle* particle) const;
    virtual void updateParticle(VornaParticleSystem* system, VornaParticle* particle) const;

    int maxNum() const { return mMaxNum; }
    int initNum() const { return mInitNum; }
    float rate() const { return mRate; }
    bool align() const { return mAlign; }
    const VornaTextureArray* textures() const { return mTextures; }
    float systemLife() const { return mSystemLife; }
    float mass() const { return mMass; }
    int blendFunc() const { return mBlendFunc; }
    const QString& blendFuncName() const { return mBlendFuncName; }
    bool moveParticlesWithSystem() const { return mMoveParticlesWithSystem; }
    unsigned long id() const { return mId; }
    const QString& textureName() const { return mTextureName; }
    const VnVector3& minVelocity() const { return mMinVelocity; }
    const VnVector3& maxVelocity() const { return mMaxVelocity; }
    const VnVector3& minPos() const { return mMinPos; }
    const VnVector3& maxPos() const { return mMaxPos; }
    bool normalizePos() const { return mNormalizePos; }
    bool normalizeVelo() const { return mNormalizeVelo; }
    float minPosScale() const { return mMinPosScale; }
    float maxPosScale() const { return mMaxPosScale; }
    float minVeloScale() const { return mMinVeloScale; }
    float maxVeloScale() const { return mMaxVeloScale; }
    const VnVector4& startColor() const { return mStartColor; }
    const VnVector4& endColor() const { return mEndColor; }
    float minLife() const { return mMinLife; }
    float maxLife() const { return mMaxLife; }
    float startSize() const { return mStartSize; }
    float endSize() const { return mEndSize; }

    static void initStatic(const QString& textureDirectory);
    static const VornaTextureArray* getTextures(const QString& name);
    // Each id's type of the species; an unknown id gives a null entry, where
    // the users of the list stop.
    static QList<const VornaParticleSystemProperties*> loadParticleSystemProperties(const QList<unsigned long>& ids,
                                                                                    VnSpeciesAccess* theme);
    static QList<const VornaParticleSystemProperties*>
    loadParticleSystemProperties(const VnConfigFile* config, const QString& key, VnSpeciesAccess* theme);

    // The shared random sequence (null before initStatic).
    static KRandomSequence* random();
    static QString textureDirectory();
    // Tests only: forgets the random sequence, the texture directory and the
    // cached textures, so the next initStatic starts afresh.
    static void resetStatic();

private:
    void reset();
    void loadGroup(VnConfigFile* config, const QString& group, QSet<QString>* visiting);

    VnVector3 mMinVelocity;
    VnVector3 mMaxVelocity;
    VnVector3 mMinPos;
    VnVector3 mMaxPos;
    bool mNormalizePos;
    bool mNormalizeVelo;
    float mMinPosScale;
    float mMaxPosScale;
    float mMinVeloScale;
    float mMaxVeloScale;
    VnVector4 mStartColor;
    VnVector4 mEndColor;
    float mMinLife;
    float mMaxLife;
    int mMaxNum;
    int mInitNum;
    int mBlendFunc;
    float mRate;
    float mStartSize;
    float mEndSize;
    float mSystemLife;
    float mMass;
    bool mAlign;
    bool mMoveParticlesWithSystem;
    QString mTextureName;
    QString mBlendFuncName;
    const VornaTextureArray* mTextures = nullptr;
    unsigned long mId;
};
