#pragma once
// Everything a weapon or a wreck sends flying. Shots are never entered in
// the map cells; their life ends with explode, which hands the damage to the
// canvas, and the canvas deletes inactive shots at its next cleanup.
#include "vornaitem.h"

class QString;
class VornaWeaponProperties;

class VornaShot : public VornaItem
{
public:
    enum ShotType { ShotBullet = 0, ShotMissile = 1, ShotExplosion = 2, ShotMine = 3, ShotBomb = 4, ShotFragment = 5 };

    // Bullets, missiles, mines and bombs: the weapon type's model.
    VornaShot(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties);
    // Fragments: a model of their own, no weapon type.
    VornaShot(Player* owner, VornaCanvas* canvas, VornaModel* model);
    // Explosions: neither.
    VornaShot(Player* owner, VornaCanvas* canvas);
    ~VornaShot() override;

    int rtti() const override { return 150; }
    virtual ShotType type() const = 0;
    const QColor* teamColor() const override;

    bool isActive() const { return mActive; }
    const VornaWeaponProperties* properties() const { return mProperties; }
    // The canvas reads the hit sound and particles through this.
    VornaWeaponProperties* weaponProperties() const { return const_cast<VornaWeaponProperties*>(mProperties); }
    virtual long damage() const;
    virtual float damageRange() const;
    virtual float fullDamageRange() const;
    // The shot hits: it stops and hands its damage to the canvas.
    virtual void explode();

    void advanceFunction(unsigned int advanceCount) override;
    void advanceFunction2(unsigned int advanceCount) override;

    bool saveAsXML(QDomElement& root) override;
    bool loadFromXML(const QDomElement& root) override;

    // Reads a float attribute; false when it is missing, not a number or
    // not finite.
    static bool readFloat(const QDomElement& root, const QString& name, float* value);

protected:
    void setActive(bool active) { mActive = active; }
    virtual void advanceMoveInternal(unsigned int) {}
    // Keeps the shot on the map: a velocity component that would leave it
    // is zeroed.
    virtual void advanceMoveCheck();
    virtual void moveToTarget() {}

private:
    void init();

    bool mActive = false;
    const VornaWeaponProperties* mProperties = nullptr;
};
