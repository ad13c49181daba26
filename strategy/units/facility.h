#pragma once
// A building. It is made under construction: every 20 advance calls one more
// construction step, shown by the model's construction frames, until the
// type's number of steps is reached. Until then it has no plugins, takes no
// target and makes no move.
#include "unit.h"

class Facility : public Unit
{
public:
    enum PropertyIds { IdConstructionStep = 372 };

    Facility(const UnitProperties* prop, Player* owner, VornaCanvas* canvas);
    ~Facility() override;

    unsigned int constructionSteps() const;
    unsigned int currentConstructionStep() const { return mConstructionStep.value(); }
    bool isConstructionComplete() const;
    double constructionProgress() const;
    void setConstructionStep(unsigned int step);

    void advanceConstruction(unsigned int advanceCount) override;
    UnitPlugin* plugin(int pluginType) const override;
    void setTarget(Unit* target) override;
    virtual void moveTo(float x, float y, int range);
    using Unit::moveTo;

    bool saveAsXML(QDomElement& root) override;
    bool loadFromXML(const QDomElement& root) override;

private:
    // The construction frame shown at step s of the type's n steps.
    unsigned int constructionFrame(unsigned int step) const;
    void createConstructedParticleSystems();

    KGameProperty<unsigned int> mConstructionStep;
};
