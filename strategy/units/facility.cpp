/*
 * Lets a building grow step by step and holds back its abilities until it is finished.
 * advanceConstruction() feeds setConstructionStep(), which keeps the step, the model frame and the
 * work state in line and announces completion. Plugins, targets and movement all depend on
 * isConstructionComplete(). Loading restores step and frame directly, without announcing anything.
 */
#include "facility.h"

#include "player.h"
#include "vndebug.h"
#include "vorna.h"

#include <QDomElement>

Facility::Facility(const UnitProperties* prop, Player* owner, VornaCanvas* canvas) : Unit(prop, owner, canvas)
{
    registerData(&mConstructionStep, IdConstructionStep, true);
    mConstructionStep.setLocal(0);
    setWork(WorkConstructed);
}

Facility::~Facility() = default;

unsigned int Facility::constructionSteps() const
{
    return unitProperties() ? unitProperties()->constructionSteps() : 0;
}

bool Facility::isConstructionComplete() const
{
    // WorkConstructed means still being built: the constructor sets it and the final step replaces
    // it. Reaching the step count is therefore not enough while this work lasts.
    if (work() == WorkConstructed)
        return false;
    return currentConstructionStep() >= constructionSteps();
}

double Facility::constructionProgress() const
{
    const unsigned int n = constructionSteps();
    // A type without construction steps is built from the start.
    if (n == 0)
        return 100.0;
    return double(currentConstructionStep()) * 100.0 / double(n);
}

unsigned int Facility::constructionFrame(unsigned int step) const
{
    const unsigned int n = constructionSteps();
    const unsigned int frames = glConstructionSteps();
    if (n == 0 || step >= n)
        return frames;
    // Spreads the steps evenly over the frames, rounding down: with 6 frames and 20 steps, step 7
    // gives 42 / 20 = 2. The product is formed in 64 bits so that it cannot wrap.
    return (unsigned int)((unsigned long long)frames * step / n);
}

void Facility::createConstructedParticleSystems()
{
    if (!unitProperties())
        return;
    setParticleSystems(unitProperties()->newConstructedParticleSystems(x() + float(width() / 2),
                                                                       y() + float(height() / 2), z()));
}

void Facility::setConstructionStep(unsigned int step)
{
    const unsigned int n = constructionSteps();
    if (step > n)
        step = n;
    setGLConstructionStep(constructionFrame(step));
    mConstructionStep.setLocal(step);
    if (step != n)
        return;
    // Must precede the calls below, because until the work changes plugin() returns null and the
    // facility would still count as unfinished to its owner.
    setWork(WorkIdle);
    if (owner())
        owner()->facilityCompleted(this);
    if (game())
        game()->slotUpdateProductionOptions();
    setAnimationMode(0);
    createConstructedParticleSystems();
}

void Facility::advanceConstruction(unsigned int advanceCount)
{
    // One step per 20 counts, so a type with 10 steps needs about 200.
    if (advanceCount % 20 != 0)
        return;
    if (health() == 0) {
        VN_ERROR() << "unit is already destroyed" << endl;
        return;
    }
    setConstructionStep(currentConstructionStep() + 1);
}

UnitPlugin* Facility::plugin(int pluginType) const
{
    if (!isConstructionComplete())
        return nullptr;
    return Unit::plugin(pluginType);
}

void Facility::setTarget(Unit* target)
{
    // A null target passes even during construction, so a target can always be cleared.
    if (!target || isConstructionComplete()) {
        Unit::setTarget(target);
        return;
    }
    VN_WARNING() << "not yet constructed completely" << endl;
}

void Facility::moveTo(float x, float y, int range)
{
    if (!isConstructionComplete()) {
        VN_WARNING() << "not yet constructed completely" << endl;
        return;
    }
    Unit::moveTo(x, y, range, false, true);
}

bool Facility::saveAsXML(QDomElement& root)
{
    if (!Unit::saveAsXML(root)) {
        VN_ERROR() << "Unit not saved properly" << endl;
        return false;
    }
    return true;
}

bool Facility::loadFromXML(const QDomElement& root)
{
    if (!Unit::loadFromXML(root)) {
        VN_ERROR() << "Unit not loaded properly" << endl;
        return false;
    }
    // A saved step beyond the type's steps (or any step of a type without
    // steps) would show a frame the model does not have.
    const unsigned int n = constructionSteps();
    if (mConstructionStep.value() > n)
        mConstructionStep.setLocal(n);
    // Not done through setConstructionStep(), which would set the facility idle and report its
    // completion to the owner again.
    setGLConstructionStep(constructionFrame(mConstructionStep.value()));
    if (mConstructionStep.value() == n)
        createConstructedParticleSystems();
    return true;
}
