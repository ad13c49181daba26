#pragma once
// One player's view of a species: the player's own unit types and
// technologies (which upgrades change for that player only) and the team
// colour, over the species data that all players of the species share.
#include "vnspeciesaccess.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QPixmap;
class SpeciesData;
class SpeciesThemePrivate;
class Unit;
class UnitProperties;
class UpgradeProperties;
class VnAction;
class VornaModel;
class VornaParticleSystemProperties;
class VornaSoundInterface;
class VornaWeaponProperties;

class SpeciesTheme : public VnSpeciesAccess
{
public:
    enum GeneralSoundEvent { SoundReportMinimapActivated = 0, SoundReportMinimapDeactivated = 1 };

    SpeciesTheme(const QString& speciesDir, const QColor& teamColor);
    ~SpeciesTheme() override;
    SpeciesTheme(const SpeciesTheme&) = delete;
    SpeciesTheme& operator=(const SpeciesTheme&) = delete;

    SpeciesTheme* speciesTheme() override { return this; }

    static QStringList availableSpecies();
    static QString defaultSpecies() { return QStringLiteral("Human"); }
    static QString speciesDirectory(const QString& identifier);
    static QList<QColor> defaultColors();
    static QString unitModelFile();
    static QString unitActionName(int action);
    // Tests only: the next black theme gets the first default colour again.
    static void resetDefaultColorCounter();

    QString identifier() const;
    const QString& themePath() const { return mThemePath; }
    const QColor* teamColor() const { return &mTeamColor; }
    bool setTeamColor(const QColor& color);
    SpeciesData* speciesData() const { return mData; }

    void readUnitConfigs(bool fullMode = true);
    const UnitProperties* unitProperties(unsigned long type) const;
    UnitProperties* nonConstUnitProperties(unsigned long type) const override;
    QList<unsigned long> allFacilities() const override;
    QList<unsigned long> allMobiles() const override;
    QList<const UnitProperties*> allUnits() const;
    QList<unsigned long> productions(const QList<unsigned long>& producers) const;

    bool loadTechnologies();
    UpgradeProperties* technology(unsigned long id) const;
    QMap<unsigned long, UpgradeProperties*> technologyList() const;
    QList<unsigned long> technologyProductions(const QList<unsigned long>& producers) const;

    bool loadUnit(unsigned long type);
    void loadUnitModel(const UnitProperties* properties);
    VornaModel* unitModel(unsigned long type) const;
    QPixmap* bigOverview(unsigned long type);
    QPixmap* smallOverview(unsigned long type) override;

    void loadActions();
    VnAction* action(const QString& name) const override;
    QPixmap* pixmap(const QString& name);
    void loadObjects();
    VornaModel* objectModel(const QString& name) const override;
    void loadParticleSystems();
    const VornaParticleSystemProperties* particleSystemProperties(unsigned long id) const override;
    QStringList allObjects(QStringList* files = nullptr) const;

    // Sound: the names the sound interface is given and plays.
    QStringList unitSoundNames(unsigned long type) const;
    QString unitSoundName(const UnitProperties* properties, int event) const;
    QString weaponSoundName(VornaWeaponProperties* weapon, int event) const;
    void playSound(VornaWeaponProperties* weapon, int event) override;
    void playSound(int event);
    // A unit's sound for a unit sound event, through the theme's sound
    // interface; nothing when sound is off or the event is switched off.
    void playSound(Unit* unit, int event);
    // A new unit's Health, Armor, Shields and SightRange from its type.
    void loadNewUnit(Unit* unit);
    void loadGeneralSounds();
    static QMap<int, QString> generalSounds();

private:
    void loadTeamColor();

    SpeciesThemePrivate* d;
    QString mThemePath;
    QColor mTeamColor;
    SpeciesData* mData = nullptr;
    // Owned by the audio interface; one for each species directory.
    VornaSoundInterface* mSoundInterface = nullptr;
};
