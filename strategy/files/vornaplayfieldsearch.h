#pragma once
// Where the playfield packages lie in the data folders: the packages
// directly in "vorna/maps" form the default campaign (the random maps),
// those in each folder below it a campaign named after the folder. For the
// playfield code only.
#include <QString>
#include <QStringList>

namespace VornaPlayFieldSearch {

// The campaign identifiers: "" (the default campaign) first, then the name
// of every folder that holds a package, once each, in the order found.
QStringList findCampaigns();
// The package paths of one campaign.
QStringList findPlayFieldsOfCampaign(const QString& identifier);
// Every package path: the default campaign's first, then the campaigns'.
QStringList findAllPlayFieldFiles();

} // namespace VornaPlayFieldSearch
