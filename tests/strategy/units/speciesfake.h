/*
 * Answers lookups from public maps that a test fills beforehand; a key that is not there gives a
 * null pointer and leaves the map unchanged. Theme, overview picture and model requests get null
 * whatever is asked, and sounds are ignored.
 */
#pragma once
// A species theme stand-in for the type loaders: unit types by id, named
// actions and particle-system types, and a record of what was asked.
#include "unitproperties.h"
#include "vnaction.h"
#include "vnspeciesaccess.h"
#include "vornaparticlesystemproperties.h"

#include <QStringList>
#include <map>
#include <memory>

class SpeciesFake : public VnSpeciesAccess
{
public:
    SpeciesTheme* speciesTheme() override { return nullptr; }
    const VornaParticleSystemProperties* particleSystemProperties(unsigned long id) const override
    {
        auto it = particles.find(id);
        return it == particles.end() ? nullptr : it->second;
    }
    VnAction* action(const QString& name) const override
    {
        auto it = actions.find(name);
        return it == actions.end() ? nullptr : it->second.get();
    }
    QPixmap* smallOverview(unsigned long) override { return nullptr; }
    VornaModel* objectModel(const QString& name) const override
    {
        // Repeated requests stay in the list in call order; the field is mutable because this
        // method is const.
        objectsAsked.append(name);
        return nullptr;
    }
    UnitProperties* nonConstUnitProperties(unsigned long type) const override
    {
        auto it = units.find(type);
        return it == units.end() ? nullptr : it->second.get();
    }
    QList<unsigned long> allFacilities() const override
    {
        QList<unsigned long> l;
        // The map is sorted by key, so ids come out ascending however they were added: 7 then 2
        // gives 2, 7. Entries must not be null.
        for (const auto& u : units)
            if (u.second->isFacility())
                l.append(u.first);
        return l;
    }
    QList<unsigned long> allMobiles() const override
    {
        QList<unsigned long> l;
        for (const auto& u : units)
            if (u.second->isMobile())
                l.append(u.first);
        return l;
    }
    void playSound(VornaWeaponProperties*, int) override {}

    // Adding a name again destroys the earlier action, so pointers already handed out for it
    // dangle.
    void addAction(const QString& name) { actions[name] = std::make_unique<VnAction>(name, nullptr, name); }

    std::map<unsigned long, std::unique_ptr<UnitProperties>> units;
    std::map<QString, std::unique_ptr<VnAction>> actions;
    // Not owned, unlike the other two maps: the test must keep these objects alive.
    std::map<unsigned long, const VornaParticleSystemProperties*> particles;
    mutable QStringList objectsAsked;
};
