// A save game's "Player" element read into a player on a 10 x 10 map: its
// property handler, unit handler counter, fog of war and statistics.
#include "player.h"
#include "vornamap.h"
#include "vornastatistics.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

#include <QDomDocument>

namespace {

VornaMap* map = nullptr;

void writeSeeds()
{
    Player player;
    player.initMap(map);
    player.setMinerals(1500);
    player.setOil(300);
    player.unfog(2, 3);
    player.unfog(9, 9);
    player.statistics()->increaseShots();
    player.statistics()->addLostFacility();
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Players"));
    doc.appendChild(root);
    QDomElement e = doc.createElement(QStringLiteral("Player"));
    root.appendChild(e);
    player.saveAsXML(e);
    vnfuzz::writeSeed("player.xml", doc.toByteArray().toStdString());
    std::exit(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    map = new VornaMap();
    map->loadMapGeo(10, 10);
    if (!vnfuzz::seedFolder().empty())
        writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QDomDocument doc;
    if (!doc.setContent(vnfuzz::bytes(data, size)))
        return 0;
    const QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("Player"));
    Player player;
    player.initMap(map);
    player.loadFromXML(e);
    // What was loaded must answer every cell.
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
            player.isFogged(x, y);
    return 0;
}
