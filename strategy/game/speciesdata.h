#pragma once
// What all players of one species share, loaded once for each species directory:
// unit and object models, team-coloured overview pixmaps per colour in use,
// the species' actions with their pixmaps, and its particle-system types.
#include "vnaction.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <memory>

class SpeciesDataPrivate;
class UnitProperties;
class VornaModel;
class VornaParticleSystemProperties;

// A small overview: always opaque, whatever the image held.
class OverviewPixmap : public QPixmap
{
public:
    explicit OverviewPixmap(const QImage& image);
    virtual ~OverviewPixmap();
};

class SpeciesData : public VnActionPixmaps
{
public:
    // The overviews of one team colour, shared by every theme of the species
    // in that colour; the last of them to go removes it.
    class TeamColorData
    {
    public:
        ~TeamColorData();
        QMap<unsigned long, OverviewPixmap*> smallOverviews;
        QMap<unsigned long, QPixmap*> bigOverviews;
        int users = 1;
    };

    ~SpeciesData() override;
    SpeciesData(const SpeciesData&) = delete;
    SpeciesData& operator=(const SpeciesData&) = delete;

    // The shared data of a directory, created on the first request. The
    // exact string is the key.
    static SpeciesData* speciesData(const QString& themePath);
    static QString unitModelFile() { return QStringLiteral("unit.3ds"); }
    // Tests only: deletes every species data of the process.
    static void resetStatic();

    QString themePath() const;

    void addTeamColor(const QColor& color);
    void removeTeamColor(const QColor& color);
    TeamColorData* teamColorData(const QColor& color) const;

    bool loadUnitOverview(const UnitProperties* properties, const QColor& teamColor);
    QPixmap* bigOverview(unsigned long type, const QColor& teamColor) const;
    QPixmap* smallOverview(unsigned long type, const QColor& teamColor) const;
    bool loadUnitImage(const QColor& teamColor, const QString& file, QImage& image);

    void loadUnitModel(const UnitProperties* properties, const QColor& teamColor);
    VornaModel* unitModel(unsigned long type) const;
    void loadObjects(const QColor& teamColor);
    VornaModel* objectModel(const QString& name) const;

    void loadActions();
    VnAction* action(const QString& name) const;
    QPixmap* pixmap(const QString& name) override;

    void loadParticleSystemProperties();
    const VornaParticleSystemProperties* particleSystemProperties(unsigned long id) const;
    // Every particle-system type by id.
    QList<unsigned long> particleSystemIds() const;
    // Every action id in ascending order.
    QStringList actionIds() const;

private:
    explicit SpeciesData(const QString& themePath);
    VornaModel* createUnitModel(const UnitProperties* properties);
    VornaModel* createObjectModel(const QString& file, float width, float height);

    SpeciesDataPrivate* d;
};
