#pragma once
// Everything a weapon or a wreck sends flying. Shots are never entered in
// the map cells; the canvas deletes them once they are no longer active.
#include "vornaitem.h"

class VornaWeaponProperties;

class VornaShot : public VornaItem
{
public:
    enum ShotType { ShotBullet = 0, ShotMissile = 1, ShotExplosion = 2, ShotMine = 3, ShotBomb = 4, ShotFragment = 5 };

    VornaShot(Player* owner, VornaCanvas* canvas, VornaModel* model, const VornaWeaponProperties* prop);
    ~VornaShot() override;

    int rtti() const override { return 150; }
    virtual int type() const = 0;
    const QColor* teamColor() const override;

    bool isActive() const { return mActive; }
    void setActive(bool active);
    VornaWeaponProperties* weaponProperties() const { return const_cast<VornaWeaponProperties*>(mProp); }
    virtual long damage() const;
    virtual float damageRange() const;
    virtual float fullDamageRange() const;
    // The shot hits: it stops and hands its damage to the canvas.
    virtual void explode();

    void advanceFunction(unsigned int advanceCount) override { advanceMoveInternal(advanceCount); }
    void advanceFunction2(unsigned int advanceCount) override { advanceMoveInternal(advanceCount); }
    QList<VornaParticleSystem*>* particleSystems() override { return &mParticleSystems; }
    void clearParticleSystems() override { mParticleSystems.clear(); }

    bool saveAsXML(QDomElement& root) override;

protected:
    virtual void advanceMoveInternal(unsigned int advanceCount);

private:
    const VornaWeaponProperties* mProp;
    bool mActive = false;
    QList<VornaParticleSystem*> mParticleSystems;
};
