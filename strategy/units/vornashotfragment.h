#pragma once
// Debris of a destroyed unit: thrown in a random horizontal direction on a
// ballistic path, it explodes where it reaches the ground with the unit
// type's fragment damage and particle systems.
#include "vnvector3.h"
#include "vornashot.h"

#include <QList>

class UnitProperties;

class VornaShotFragment : public VornaShot
{
public:
    VornaShotFragment(Player* owner, VornaCanvas* canvas, VornaModel* model, const VnVector3& pos,
                      const UnitProperties* unitProperties);
    // For the canvas, which activates or loads it.
    VornaShotFragment(Player* owner, VornaCanvas* canvas, VornaModel* model);
    ~VornaShotFragment() override;

    ShotType type() const override { return ShotFragment; }
    // The throw: four draws from the game's random sequence.
    void activate(const VnVector3& pos, const UnitProperties* unitProperties);
    QList<VornaParticleSystem*>* particleSystems() override { return mFlyParticleSystems; }
    void clearParticleSystems() override;
    // The fragment carries the systems; the canvas owns them.
    void setParticleSystems(const QList<VornaParticleSystem*>& systems);

    long damage() const override;
    float damageRange() const override;
    float fullDamageRange() const override { return damageRange() * 0.25f; }
    void explode() override;

    const VnVector3& velocity() const { return mVelocity; }
    const UnitProperties* unitProperties() const { return mUnitProperties; }

    bool saveAsXML(QDomElement& root) override;
    bool loadFromXML(const QDomElement& root) override;

protected:
    void advanceMoveInternal(unsigned int advanceCount) override;

private:
    VnVector3 mVelocity;
    const UnitProperties* mUnitProperties = nullptr;
    QList<VornaParticleSystem*>* mFlyParticleSystems = nullptr;
};
