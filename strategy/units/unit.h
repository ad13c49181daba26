#pragma once
// A unit in play: its target, its particle systems, its two work-function
// slots (one run on advance calls with the flag set, one on the others) and
// the sounds it plays.
#include "unitbase.h"

class QPoint;
class UnitPlugin;
class VnVector3;

class Unit : public UnitBase
{
public:
    Unit(const UnitProperties* prop, Player* owner, VornaCanvas* canvas);
    ~Unit() override;

    void advanceFunction(unsigned int advanceCount) override;
    void advanceFunction2(unsigned int advanceCount) override;
    // After a call the slot that did not run carries any change made during
    // it; copying it over lets the change run from the next call on.
    void syncAdvanceFunction() override { mAdvanceFunction = mAdvanceFunction2; }
    void syncAdvanceFunction2() override { mAdvanceFunction2 = mAdvanceFunction; }
    void setAdvanceWork(int work) override;
    void moveBy(float dx, float dy, float dz) override;

    QList<VornaParticleSystem*>* particleSystems() override { return &mParticleSystems; }
    void clearParticleSystems() override { mParticleSystems.clear(); }
    void setParticleSystems(const QList<VornaParticleSystem*>& systems) { mParticleSystems = systems; }
    void addParticleSystem(VornaParticleSystem* system) { mParticleSystems.append(system); }

    // The plugin of that type (UnitPlugin::PluginType), or null. The unit
    // owns its plugins.
    virtual UnitPlugin* plugin(int pluginType) const;
    void addPlugin(UnitPlugin* plugin);
    void setPluginWork(int pluginType);
    int currentPluginType() const;
    // The move order: the path search is left to the next advance call.
    virtual void moveTo(const QPoint& pos, bool attack);
    QPoint moveDestination() const;
    bool moveAttacking() const { return mMoveAttacking; }

    Unit* target() const { return mTarget; }
    void setTarget(Unit* target) { mTarget = target; }
    void stopAttacking();
    void stopMoving();
    bool moveTo(float x, float y, int range, bool attack, bool slowDown);
    bool isNextTo(Unit* other) const;
    class VornaWeapon* weapon(unsigned long id) const;
    void playSound(int event);
    // The squared distance from the unit's centre, each difference truncated.
    long distanceSquared(const VnVector3& pos) const;

    // How many times each work function ran; read by tests and the
    // simulation tool.
    int advanceCalls() const { return mAdvanceCalls; }
    int lastAdvanceCount() const { return mLastAdvanceCount; }

protected:
    // The work of the current advance call; subclasses run their step.
    virtual void runWork(int work, unsigned int advanceCount);

private:
    Unit* mTarget = nullptr;
    QList<UnitPlugin*> mPlugins;
    UnitPlugin* mCurrentPlugin = nullptr;
    int mMoveDestX = -1;
    int mMoveDestY = -1;
    bool mMoveAttacking = false;
    QList<VornaParticleSystem*> mParticleSystems;
    int mAdvanceFunction = WorkIdle;
    int mAdvanceFunction2 = WorkIdle;
    int mAdvanceCalls = 0;
    int mLastAdvanceCount = -1;
};
