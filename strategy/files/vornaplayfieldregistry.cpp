// Finding every playfield package and campaign in the data folders and
// registering them, preloaded, with the data registry.
#include "vornaplayfield.h"

#include "vndebug.h"
#include "vornacampaign.h"
#include "vornadata.h"
#include "vornaplayfielddata.h"
#include "vornaplayfieldsearch.h"
#include "vnprofilingscope.h"

#include <QFileInfo>

namespace {

// Compared with the registered ids as a whole, so the extension is part of the identifier.
const QString defaultPlayFieldId = QStringLiteral("basic2.vpf");
// The two patterns do not overlap: the first matches packages directly in maps, the second those
// exactly one folder below it.
const QString kDefaultCampaignFiles = QStringLiteral("maps/*.vpf");
const QString kCampaignFiles = QStringLiteral("maps/*/*.vpf");

} // namespace

QStringList VornaPlayFieldSearch::findCampaigns()
{
    QStringList campaigns;
    // The empty name stands for the default campaign and comes first, so it is handled even when
    // no campaign folder exists.
    campaigns.append(QLatin1String(""));
    const QStringList files = VornaData::availableFiles(kCampaignFiles, false);
    for (const QString& file : files) {
        // The campaign is named after the folder that holds the package: maps/north/a.vpf gives
        // "north". A second package in that folder gives the same name and is skipped by the test
        // below.
        const QString dir = QFileInfo(QFileInfo(file).path()).fileName();
        if (!campaigns.contains(dir))
            campaigns.append(dir);
    }
    return campaigns;
}

QStringList VornaPlayFieldSearch::findPlayFieldsOfCampaign(const QString& identifier)
{
    if (identifier.isEmpty())
        return VornaData::availableFiles(kDefaultCampaignFiles, false);
    return VornaData::availableFiles(QStringLiteral("maps/%1/*.vpf").arg(identifier), false);
}

QStringList VornaPlayFieldSearch::findAllPlayFieldFiles()
{
    return VornaData::availableFiles(kDefaultCampaignFiles, false) + VornaData::availableFiles(kCampaignFiles, false);
}

bool VornaPlayField::preLoadAllPlayFields()
{
    VnProfilingScope scope(PreLoadPlayFields);
    VornaData* data = vnData();
    VN_CHECK_POINTER(data, false);
    // A filled registry counts as success, so a repeated call neither scans the folders nor
    // registers anything twice.
    if (!data->availablePlayFields().isEmpty()) {
        VN_WARNING() << "playFields already loaded" << endl;
        return true;
    }
    for (const QString& c : VornaPlayFieldSearch::findCampaigns()) {
        if (data->campaign(c)) {
            if (c.isEmpty())
                VN_ERROR() << "trying to insert default campaing (random maps) twice!"
                          << endl;
            else
                VN_ERROR() << "trying to insert campaign " << c << " twice!" << endl;
            continue;
        }
        VornaCampaign* campaign = new VornaCampaign(c, c);
        for (const QString& file : VornaPlayFieldSearch::findPlayFieldsOfCampaign(c)) {
            VornaPlayField* playField = new VornaPlayField(nullptr);
            // From here the data object owns the playfield. Deleting playFieldData on either
            // failure path below frees both, and playField must not be deleted separately.
            VornaPlayFieldData* playFieldData = new VornaPlayFieldData(file, playField);
            if (playFieldData->idString().isEmpty()) {
                VN_ERROR() << file << " could not be loaded" << endl;
                delete playFieldData;
                continue;
            }
            // The campaign gets the bare pointer only after the registry has accepted the data
            // object. In the other order, a refused playfield would be deleted while the campaign
            // still pointed to it.
            if (data->insertPlayField(playFieldData))
                campaign->addPlayField(playField);
            else
                delete playFieldData;
        }
        // Only a warning: a campaign without playfields is still registered below.
        if (campaign->playFieldCount() == 0)
            VN_WARNING() << "could not load any playfields for campaign "
                        << (c.isEmpty() ? QStringLiteral("default") : c) << endl;
        VornaDataObject* campaignData = VornaCampaign::campaignDataObject(campaign);
        if (!data->insertCampaign(campaignData)) {
            VN_WARNING() << "error on inserting campaign " << c << endl;
            delete campaignData;
        }
    }
    // Individual broken packages are skipped above; the whole call fails only when not one
    // playfield was registered.
    if (data->availablePlayFields().isEmpty()) {
        VN_ERROR() << "no playFields could be loaded!" << endl;
        return false;
    }
    return true;
}

// Prefers basic2.vpf and falls back to the first registered id, so with only "a.vpf" and "b.vpf"
// listed in that order it returns "a.vpf". The result is null when nothing is registered, which
// callers have to expect before preLoadAllPlayFields has run.
QString VornaPlayField::defaultPlayField()
{
    VornaData* data = vnData();
    VN_CHECK_POINTER(data, QString());
    const QStringList ids = data->availablePlayFields();
    if (ids.contains(defaultPlayFieldId))
        return defaultPlayFieldId;
    if (ids.isEmpty())
        return QString();
    VN_WARNING() << "cannot find " << defaultPlayFieldId << " map - using "
                << ids.first() << " instead" << endl;
    return ids.first();
}
