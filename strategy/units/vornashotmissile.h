#pragma once
// A missile flies from its launch point to its target with growing speed:
// straight over the ground, lifted by a parabolic arc whose top lies at
// mid-flight.
#include "vnvector3.h"
#include "vornashot.h"

#include <QList>

class VornaShotMissile : public VornaShot
{
public:
    VornaShotMissile(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties, VnVector3 pos,
                     VnVector3 target);
    // For the canvas document.
    VornaShotMissile(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties);
    ~VornaShotMissile() override;

    ShotType type() const override { return ShotMissile; }
    QList<VornaParticleSystem*>* particleSystems() override { return mFlyParticleSystems; }
    void clearParticleSystems() override;
    // The missile carries the systems; the canvas owns them.
    void setParticleSystems(const QList<VornaParticleSystem*>& systems);

    const VnVector3& direction() const { return mDirection; }
    const VnVector3& target() const { return mTarget; }
    float totalDist() const { return mTotalDist; }
    float passedDist() const { return mPassedDist; }
    float arcHeight() const { return mArcHeight; }
    float maxHeight() const { return mMaxHeight; }

    bool saveAsXML(QDomElement& root) override;
    bool loadFromXML(const QDomElement& root) override;

protected:
    void advanceMoveInternal(unsigned int advanceCount) override;
    void moveToTarget() override;

private:
    VnVector3 mDirection;
    VnVector3 mTarget;
    float mTotalDist = 0.0f;
    float mPassedDist = 0.0f;
    float mArcHeight = 0.0f;
    float mHorizontalFactor = 0.0f;
    float mMaxHeight = 0.0f;
    QList<VornaParticleSystem*>* mFlyParticleSystems = nullptr;
};
