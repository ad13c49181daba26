#pragma once
// The registry of the game's loadable data: ground themes, playfields and
// campaigns, each kind filed by its case-sensitive id. The registry owns
// what it accepts. Lists of ids come in ascending id order; callers must not
// rely on any order.
#include <QString>
#include <QStringList>

class VornaDataObject;

class VornaData
{
public:
    VornaData();
    ~VornaData();
    VornaData(const VornaData&) = delete;
    VornaData& operator=(const VornaData&) = delete;

    // Every "data" file matching "vorna/" followed by pattern; "*" may stand
    // in directory components. recursive also looks for the file-name part
    // in every folder below the pattern's folder.
    static QStringList availableFiles(const QString& pattern, bool recursive = false);

    // False, with the object left to the caller, when the id is taken.
    // A null object is accepted and ignored.
    bool insertGroundTheme(VornaDataObject* object);
    bool insertPlayField(VornaDataObject* object);
    bool insertCampaign(VornaDataObject* object);

    // The wrapped objects, or null.
    void* groundTheme(const QString& id) const;
    void* playField(const QString& id) const;
    void* campaign(const QString& id) const;

    QStringList availableGroundThemes() const;
    QStringList availablePlayFields() const;
    QStringList availableCampaigns() const;

    bool loadGroundTheme(const QString& id);
    bool loadPlayField(const QString& id);

private:
    struct VornaDataPrivate;
    VornaDataPrivate* d;
};

VornaData* vnData();
