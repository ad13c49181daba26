#pragma once
// The data object through which the data registry owns a campaign.
#include "vornadataobject.h"

#include <QString>

class VornaCampaign;

class VornaCampaignData : public VornaDataObject
{
public:
    VornaCampaignData(const QString& identifier, VornaCampaign* campaign);
    ~VornaCampaignData() override;

    QString idString() const override { return mId; }
    void* pointer() const override;
    bool load() override { return true; }

private:
    VornaCampaign* mCampaign;
    QString mId;
};
