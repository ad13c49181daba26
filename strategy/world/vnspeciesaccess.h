#pragma once
// What the type loaders below the game object ask of a player's species
// theme. The theme lives above them (it owns the unit types and technologies
// that call back into it), so they reach it through this interface; the
// theme implements it.
#include <QList>
#include <QString>

class QPixmap;
class SpeciesTheme;
class UnitProperties;
class VnAction;
class VornaModel;
class VornaParticleSystemProperties;
class VornaWeaponProperties;

class VnSpeciesAccess
{
public:
    virtual ~VnSpeciesAccess() = default;

    // The theme itself, for callers above it that need its full class.
    virtual SpeciesTheme* speciesTheme() = 0;

    virtual const VornaParticleSystemProperties* particleSystemProperties(unsigned long id) const = 0;
    virtual VnAction* action(const QString& name) const = 0;
    virtual QPixmap* smallOverview(unsigned long type) = 0;
    virtual VornaModel* objectModel(const QString& name) const = 0;
    virtual UnitProperties* nonConstUnitProperties(unsigned long type) const = 0;
    virtual QList<unsigned long> allFacilities() const = 0;
    virtual QList<unsigned long> allMobiles() const = 0;
    virtual void playSound(VornaWeaponProperties* weapon, int event) = 0;
};
