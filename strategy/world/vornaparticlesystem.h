/*
 * Declares a system that owns its particle array but only borrows its textures and properties, so
 * both must outlive it. Regular calls of update drive it with the elapsed seconds, while
 * setPosition and rotate place it between those calls. A subclass can change how a particle starts
 * or ages by overriding initParticle and updateParticle, which the pool loops call.
 */
#pragma once
// A running particle effect: a fixed pool of particles that its type
// initialises and updates, a position, a rotation and a limited or endless
// emission time.
#include "vnmatrix.h"
#include "vnvector3.h"
#include "vornaparticle.h"

class QDomElement;
class VornaParticleSystemProperties;
class VornaTextureArray;

class VornaParticleSystem
{
public:
    VornaParticleSystem(int maxNum, float rate, bool align, const VornaTextureArray* textures,
                        const VornaParticleSystemProperties* properties);
    virtual ~VornaParticleSystem();
    // A copy would share the owned array and delete it a second time.
    VornaParticleSystem(const VornaParticleSystem&) = delete;
    VornaParticleSystem& operator=(const VornaParticleSystem&) = delete;

    virtual void update(float elapsed);
    virtual bool saveAsXML(QDomElement& root);
    virtual bool loadFromXML(const QDomElement& root);
    virtual void init(int initialNum);
    virtual void initParticle(VornaParticle* particle);
    virtual void updateParticle(VornaParticle* particle);

    void createParticles(int count);
    void setPosition(const VnVector3& pos);
    void rotate(float angle, float x, float y, float z);

    float life() const { return mLife; }
    int particleCount() const { return mNum; }
    const VnVector3& position() const { return mPosition; }
    float radius() const { return mRadius; }
    const VornaParticleSystemProperties* properties() const { return mProperties; }
    // The pool has maxNum() slots, dead ones included, so check each particle's life before using
    // it. A call of init() makes the pointer invalid.
    VornaParticle* particles() const { return mParticles; }
    int maxNum() const { return mMaxNum; }
    bool align() const { return mAlign; }
    // Points to two values, the source factor and then the destination factor.
    const int* blendFunc() const { return mBlendFunc; }
    float rate() const { return mRate; }
    float createCache() const { return mCreateCache; }
    float mass() const { return mMass; }
    bool isRotated() const { return mRotated; }
    bool moveParticlesWithSystem() const { return mMoveParticlesWithSystem; }
    const VnMatrix& matrix() const { return mMatrix; }
    const VornaTextureArray* textures() const { return mTextures; }

    // Takes seconds of emission: -1 emits without end, 0 starts no new particles in update while
    // the live ones run out.
    void setLife(float life) { mLife = life; }
    void setMass(float mass) { mMass = mass; }
    void setBlendFunc(int source, int destination)
    {
        mBlendFunc[0] = source;
        mBlendFunc[1] = destination;
    }
    // Decides whether later calls of setPosition and rotate also carry the live particles along.
    void setMoveParticlesWithSystem(bool move) { mMoveParticlesWithSystem = move; }

private:
    VornaParticle* mParticles = nullptr;
    int mMaxNum;
    int mNum = 0;
    float mRate;
    // Particles due but not yet started; update adds elapsed time times rate and takes off 1 for
    // each one it starts.
    float mCreateCache = 0.0f;
    bool mAlign;
    float mRadius = 0.0f;
    bool mMoveParticlesWithSystem = false;
    const VornaTextureArray* mTextures;
    VnVector3 mPosition;
    bool mRotated = false;
    float mLife = 3600.0f;
    float mMass = 1.0f;
    int mBlendFunc[2];
    const VornaParticleSystemProperties* mProperties;
    VnMatrix mMatrix;
};
