/*
 * Keeps a named list of raw playfield pointers and ties the campaign's lifetime to a data object.
 * campaignDataObject() hands the campaign to a new VornaCampaignData, whose destructor deletes it.
 * The playfields are not deleted with it, so one that dies earlier has to be removed from the list
 * first.
 */
#include "vornacampaign.h"

#include "vndebug.h"
#include "vornacampaigndata.h"
#include "vornaplayfield.h"

#include <QList>

class VornaCampaign::VornaCampaignPrivate
{
public:
    QList<VornaPlayField*> playFields;
    QString name;
    QString identifier;
};

VornaCampaign::VornaCampaign(const QString& identifier, const QString& name) : d(new VornaCampaignPrivate)
{
    d->name = name;
    d->identifier = identifier.isNull() ? QLatin1String("") : identifier;
}

VornaCampaign::~VornaCampaign()
{
    d->playFields.clear();
    delete d;
}

QString VornaCampaign::identifier() const
{
    return d->identifier;
}

QString VornaCampaign::name() const
{
    return d->name;
}

void VornaCampaign::addPlayField(VornaPlayField* playField)
{
    if (playField)
        d->playFields.append(playField);
}

void VornaCampaign::removePlayField(VornaPlayField* playField)
{
    // addPlayField() does not look for duplicates, so removeAll() is needed to leave no entry of
    // this pointer behind.
    if (playField)
        d->playFields.removeAll(playField);
}

unsigned int VornaCampaign::playFieldCount() const
{
    return d->playFields.count();
}

QStringList VornaCampaign::playFieldIdentifiers() const
{
    QStringList list;
    // Dereferences each stored pointer, so a playfield deleted while still listed would be read
    // here after its end.
    for (VornaPlayField* p : qAsConst(d->playFields))
        list.append(p->identifier());
    return list;
}

VornaDataObject* VornaCampaign::campaignDataObject(VornaCampaign* campaign)
{
    VN_CHECK_POINTER(campaign, nullptr);
    return new VornaCampaignData(campaign->identifier(), campaign);
}

VornaCampaignData::VornaCampaignData(const QString& identifier, VornaCampaign* campaign)
    : VornaDataObject(identifier), mCampaign(campaign), mId(identifier)
{
}

VornaCampaignData::~VornaCampaignData()
{
    delete mCampaign;
}

void* VornaCampaignData::pointer() const
{
    return mCampaign;
}
