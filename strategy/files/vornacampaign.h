#pragma once
// A campaign: a named list of playfields. The packages directly in the
// "maps" data folder form the default campaign (identifier ""), each folder
// below it a campaign named after the folder. The list does not own the
// playfields; their data objects do.
#include <QString>
#include <QStringList>

class VornaDataObject;
class VornaPlayField;

class VornaCampaign
{
public:
    VornaCampaign(const QString& identifier, const QString& name);
    ~VornaCampaign();
    VornaCampaign(const VornaCampaign&) = delete;
    VornaCampaign& operator=(const VornaCampaign&) = delete;

    QString identifier() const;
    QString name() const;

    void addPlayField(VornaPlayField* playField);
    void removePlayField(VornaPlayField* playField);
    unsigned int playFieldCount() const;
    QStringList playFieldIdentifiers() const;

    static VornaDataObject* campaignDataObject(VornaCampaign* campaign);

private:
    class VornaCampaignPrivate;
    VornaCampaignPrivate* d;
};
