/*
 * Rewrites older game data in memory: binary maps into an XML header and a texmap, one scenario
 * document into three, and a set of XML members into their next version. The oldest map format
 * takes two steps: its cells become an intermediate binary header, which the second map conversion
 * parses. The scenario conversion writes version 513, the one the playfield conversion demands
 * before raising it to 514 and renumbering the players. Each conversion returns false on input it
 * refuses and stores results only after its last check, so a failed call leaves the caller's data
 * as it was.
 */
#include "vornafileconverter.h"

#include "maptotexmap_from_0_8_to_0_9.h"
#include "vndebug.h"
#include "vnstream.h"
#include "vnxmlmember.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QHash>
#include <QList>
#include <vector>

namespace {

constexpr int minMapSize = 10;
constexpr int maxMapSize = 500;
constexpr int lastOldGroundType = 311;
constexpr qint8 lastCellVersion = 4;

// Both ends are included: 10 and 500 pass, 9 and 501 do not. A size read from a stream that is
// already at its end is 0 and so fails here too.
bool validSize(qint32 n)
{
    return n >= minMapSize && n <= maxMapSize;
}

// x and y are counted in map cells; they are scaled only when the canvas item is written.
struct OldUnit {
    unsigned int type = 0;
    unsigned int x = 0;
    unsigned int y = 0;
};

// number is the PlayerNumber found in the scenario, not the position in the list. It links a
// player's entry in the players document to its Items in the canvas document.
struct OldPlayer {
    unsigned int number = 0;
    unsigned int minerals = 0;
    unsigned int oil = 0;
    QList<OldUnit> units;
};

// The text of a child element as an unsigned number; 0 (and a warning) when
// it is no number, 0 when the element is missing.
unsigned int childNumber(const QDomElement& parent, const QString& name, const char* function, const char* warning)
{
    // namedItem() looks at direct children only, so a tag of the same name deeper inside the
    // parent is not picked up.
    const QDomElement e = parent.namedItem(name).toElement();
    if (e.isNull())
        return 0;
    bool ok = false;
    const unsigned int value = e.text().toUInt(&ok);
    if (!ok) {
        // The caller passes its own Q_FUNC_INFO, so the warning names the conversion that met the
        // bad value instead of this helper.
        VN_LINE_IN(vnWarning(), function) << warning << endl;
        return 0;
    }
    return value;
}

} // namespace

// Parses xml into doc and logs the position of a parse error. Empty text does not parse, so a
// member that is absent from a file map ends up as a failure here as well.
bool VornaFileConverter::loadXMLDoc(QDomDocument* doc, const QString& xml) const
{
    VN_CHECK_POINTER(doc, false);
    QString errorMsg;
    int errorLine = 0;
    int errorColumn = 0;
    if (!doc->setContent(xml, &errorMsg, &errorLine, &errorColumn)) {
        VN_ERROR() << "Parse errror in line=" << errorLine << ",column=" << errorColumn
                  << " errorMsg=" << errorMsg << endl;
        return false;
    }
    return true;
}

// Reads the two sizes, then a ground type and a version for each cell, and passes the collected
// types to the converter class. That yields the texmap and a binary header, and the header goes
// through the next conversion to become XML.
bool VornaFileConverter::convertMapFile_From_0_8_To_0_9(const QByteArray& map, QByteArray* mapXML, QByteArray* texMap)
{
    VN_CHECK_POINTER(mapXML, false);
    VN_CHECK_POINTER(texMap, false);
    VnDataStream stream(map);
    qint32 width = 0;
    qint32 height = 0;
    stream >> width >> height;
    if (!validSize(width)) {
        VN_ERROR() << "broken map file - invalid width: " << width << endl;
        return false;
    }
    if (!validSize(height)) {
        VN_ERROR() << "broken map file - invalid height: " << height << endl;
        return false;
    }
    // The size checks above must come first: they keep this allocation between 100 and 250000
    // cells and rule out negative factors.
    std::vector<int> groundTypes(size_t(width) * size_t(height));
    // The stream holds the cells column by column, so x has to be the outer loop. Swapping the
    // loops would still read every cell but put it in the wrong place on the map.
    for (qint32 x = 0; x < width; x++) {
        for (qint32 y = 0; y < height; y++) {
            qint32 groundType = 0;
            qint8 version = 0;
            stream >> groundType >> version;
            // A stream that ends early reads as zeros; refuse it rather than
            // invent cells.
            if (stream.status() != QDataStream::Ok) {
                VN_ERROR() << "broken map file - stream ends at cell " << x << "," << y
                          << endl;
                return false;
            }
            // Types 0 to 311 are accepted. One bad cell refuses the whole map.
            if (groundType < 0 || groundType > lastOldGroundType) {
                VN_ERROR() << "not a valid ground" << endl;
                return false;
            }
            if (version > lastCellVersion) {
                VN_ERROR() << "invalid version for ground" << endl;
                return false;
            }
            // Stored row by row, unlike the stream. On a map 20 wide and 10 high, cell x=2, y=3 is
            // number 2 * 10 + 3 = 23 in the stream and goes to index 3 * 20 + 2 = 62.
            groundTypes[size_t(y) * width + x] = groundType;
        }
    }
    QByteArray header;
    // The inner block ends both streams before header and tex are used.
    QByteArray tex;
    {
        VnDataStream headerStream(&header, QIODevice::WriteOnly);
        VnDataStream texStream(&tex, QIODevice::WriteOnly);
        MapToTexMap_From_0_8_To_0_9 convert(width, height);
        convert.writeMapAndTexMap(groundTypes.data(), headerStream, texStream);
    }
    // The XML goes into a local first, so mapXML and texMap are either both set or both left
    // alone.
    QByteArray xml;
    if (!convertMapFile_From_0_8_128_To_0_9(header, &xml))
        return false;
    *mapXML = xml;
    *texMap = tex;
    return true;
}

// Expects the cookie, the version, the width, the height and the ground theme in exactly this
// order, because the stream carries no field names. Only these values go into the XML; the cells
// are not part of it.
bool VornaFileConverter::convertMapFile_From_0_8_128_To_0_9(const QByteArray& map, QByteArray* mapXML, int* mapWidth,
                                                             int* mapHeight)
{
    VN_CHECK_POINTER(mapXML, false);
    VnDataStream stream(map);
    QString cookie;
    quint32 version = 0;
    stream >> cookie >> version;
    if (cookie != QLatin1String("VornaMap")) {
        VN_ERROR() << "invalid magic cookie for map file: " << cookie << endl;
        return false;
    }
    if (version != 1) {
        VN_ERROR() << "version must be " << 1 << "- is: " << version << endl;
        return false;
    }
    qint32 width = 0;
    qint32 height = 0;
    stream >> width >> height;
    if (!validSize(width) || !validSize(height)) {
        VN_ERROR() << "invalid map geometry: " << width << "x" << height << endl;
        return false;
    }
    QString groundTheme;
    stream >> groundTheme;
    QDomDocument doc(QStringLiteral("VornaMap"));
    QDomElement root = doc.createElement(QStringLiteral("VornaMap"));
    root.setAttribute(QStringLiteral("Version"), 1);
    root.setAttribute(QStringLiteral("GroundTheme"), groundTheme);
    doc.appendChild(root);
    QDomElement geometry = doc.createElement(QStringLiteral("Geometry"));
    geometry.setAttribute(QStringLiteral("Width"), width);
    geometry.setAttribute(QStringLiteral("Height"), height);
    root.appendChild(geometry);
    *mapXML = VnXmlMember::bytes(doc);
    // The sizes are optional and come as a pair: if either pointer is null, neither is filled in.
    if (mapWidth && mapHeight) {
        *mapWidth = width;
        *mapHeight = height;
    }
    return true;
}

// Works in two passes. The first collects the players and their units from the scenario, the
// second builds the players and canvas documents side by side from that list, so both hold the
// same players in the same order.
bool VornaFileConverter::convertScenario_From_0_8_To_0_9(const QByteArray& scenario, QByteArray* playersXML,
                                                          QByteArray* canvasXML, QByteArray* kgameXML)
{
    VN_CHECK_POINTER(playersXML, false);
    VN_CHECK_POINTER(canvasXML, false);
    VN_CHECK_POINTER(kgameXML, false);
    QDomDocument doc;
    if (!loadXMLDoc(&doc, VnXmlMember::text(scenario))) {
        VN_ERROR() << "could not load scenario.xml properly" << endl;
        return false;
    }
    const QDomElement root = doc.documentElement();
    // At least two child nodes are required, as the settings and the players are both looked up
    // below.
    if (root.childNodes().count() <= 1) {
        VN_ERROR() << "no scenario found in file" << endl;
        return false;
    }
    const QDomElement settings = root.namedItem(QStringLiteral("ScenarioSettings")).toElement();
    if (settings.isNull()) {
        VN_ERROR() << "ScenarioSettings not found" << endl;
        return false;
    }
    bool ok = false;
    // Both limits are only checked for being numbers; their values are not carried into the new
    // documents.
    settings.attribute(QStringLiteral("MinPlayers")).toUInt(&ok);
    if (!ok) {
        VN_ERROR() << "MinPlayers is not a valid number" << endl;
        return false;
    }
    settings.attribute(QStringLiteral("MaxPlayers")).toInt(&ok);
    if (!ok) {
        VN_ERROR() << "MaxPlayers is not a valid number" << endl;
        return false;
    }
    const QDomElement scenarioPlayers = root.namedItem(QStringLiteral("ScenarioPlayers")).toElement();
    if (scenarioPlayers.isNull()) {
        VN_ERROR() << "ScenarioPlayers not found" << endl;
        return false;
    }

    QList<OldPlayer> players;
    // elementsByTagName() finds Player elements at every depth below ScenarioPlayers, in document
    // order.
    const QDomNodeList playerElements = scenarioPlayers.elementsByTagName(QStringLiteral("Player"));
    for (int i = 0; i < playerElements.count(); i++) {
        const QDomElement p = playerElements.item(i).toElement();
        OldPlayer player;
        player.number = p.attribute(QStringLiteral("PlayerNumber")).toUInt(&ok);
        if (!ok) {
            VN_WARNING() << "invalid PlayerNumber attribute " << endl;
            // Skips the player together with its units, since without a number nothing could tie
            // the units to an owner. The remaining players are still converted.
            continue;
        }
        player.minerals = childNumber(p, QStringLiteral("Minerals"), Q_FUNC_INFO, "invalid Minerals");
        player.oil = childNumber(p, QStringLiteral("Oil"), Q_FUNC_INFO, "invalid Oil");
        const QDomNodeList units = p.elementsByTagName(QStringLiteral("Unit"));
        for (int j = 0; j < units.count(); j++) {
            const QDomElement u = units.item(j).toElement();
            OldUnit unit;
            // Type wins when a unit has both attributes; UnitType is read only if Type is missing.
            const QString typeAttribute =
                u.hasAttribute(QStringLiteral("Type")) ? QStringLiteral("Type") : QStringLiteral("UnitType");
            unit.type = u.attribute(typeAttribute).toUInt(&ok);
            if (!ok) {
                unit.type = 0;
                VN_WARNING() << "invalid type value" << endl;
            } else {
                // Type, x and y are read in turn, and the first bad one stops the reading. A unit
                // with type 7 and an unreadable x is kept as type 7 at 0,0, even if its y is a
                // number.
                unit.x = u.attribute(QStringLiteral("x")).toUInt(&ok);
                if (!ok) {
                    unit.x = 0;
                    VN_WARNING() << "invalid x value" << endl;
                } else {
                    unit.y = u.attribute(QStringLiteral("y")).toUInt(&ok);
                    if (!ok) {
                        unit.y = 0;
                        VN_WARNING() << "invalid y value" << endl;
                    }
                }
            }
            player.units.append(unit);
        }
        players.append(player);
    }

    QDomDocument playersDoc(QStringLiteral("Players"));
    QDomElement playersRoot = playersDoc.createElement(QStringLiteral("Players"));
    playersDoc.appendChild(playersRoot);
    QDomDocument canvasDoc(QStringLiteral("Canvas"));
    QDomElement canvasRoot = canvasDoc.createElement(QStringLiteral("Canvas"));
    canvasDoc.appendChild(canvasRoot);
    for (const OldPlayer& player : qAsConst(players)) {
        QDomElement p = playersDoc.createElement(QStringLiteral("Player"));
        // The old number is kept as the Id here, gaps included. The playfield conversion later
        // replaces it by a position.
        p.setAttribute(QStringLiteral("Id"), player.number);
        QDomElement handler = playersDoc.createElement(QStringLiteral("DataHandler"));
        QDomElement minerals = playersDoc.createElement(QStringLiteral("KGameProperty"));
        minerals.setAttribute(QStringLiteral("Id"), 258);
        minerals.appendChild(playersDoc.createTextNode(QString::number(player.minerals)));
        handler.appendChild(minerals);
        QDomElement oil = playersDoc.createElement(QStringLiteral("KGameProperty"));
        oil.setAttribute(QStringLiteral("Id"), 259);
        oil.appendChild(playersDoc.createTextNode(QString::number(player.oil)));
        handler.appendChild(oil);
        p.appendChild(handler);
        playersRoot.appendChild(p);

        // Written even for a player without units, so each player has its own Items element with
        // an OwnerId that matches the Id above.
        QDomElement items = canvasDoc.createElement(QStringLiteral("Items"));
        items.setAttribute(QStringLiteral("OwnerId"), player.number);
        for (const OldUnit& unit : player.units) {
            QDomElement item = canvasDoc.createElement(QStringLiteral("Item"));
            item.setAttribute(QStringLiteral("Id"), 0);
            item.setAttribute(QStringLiteral("DataHandlerId"), -1);
            // A unit of type 5 at cell 3,2 becomes an item with Rtti 205, Type 5, x 144 and y 96,
            // each cell being 48 units wide and high.
            item.setAttribute(QStringLiteral("Rtti"), 200 + unit.type);
            item.setAttribute(QStringLiteral("Type"), unit.type);
            item.setAttribute(QStringLiteral("Group"), unit.type);
            item.setAttribute(QStringLiteral("GroupType"), unit.type);
            item.setAttribute(QStringLiteral("x"), double(48 * unit.x));
            item.setAttribute(QStringLiteral("y"), double(48 * unit.y));
            item.setAttribute(QStringLiteral("z"), 0.0);
            item.setAttribute(QStringLiteral("Rotation"), 0.0);
            item.appendChild(canvasDoc.createElement(QStringLiteral("DataHandler")));
            items.appendChild(item);
        }
        canvasRoot.appendChild(items);
        canvasRoot.appendChild(canvasDoc.createElement(QStringLiteral("DataHandler")));
    }

    QDomDocument kgameDoc(QStringLiteral("Vorna"));
    QDomElement kgameRoot = kgameDoc.createElement(QStringLiteral("Vorna"));
    // Must stay the version that convertPlayField_From_0_9_To_0_9_1() accepts, or scenarios
    // converted here could not take the next step.
    kgameRoot.setAttribute(QStringLiteral("Version"), 513);
    kgameDoc.appendChild(kgameRoot);

    *playersXML = VnXmlMember::bytes(playersDoc);
    *canvasXML = VnXmlMember::bytes(canvasDoc);
    *kgameXML = VnXmlMember::bytes(kgameDoc);
    return true;
}

// Replaces player ids by positions counted from 0 and makes the Items elements follow. Players
// with the Ids 1 and 4 become 0 and 1, and Items owned by 4 get the Id 1. The players have to be
// read before the canvas, because the canvas pass needs the finished index.
bool VornaFileConverter::convertPlayField_From_0_9_To_0_9_1(QMap<QString, QByteArray>& files)
{
    QDomDocument kgameDoc(QStringLiteral("Vorna"));
    if (!loadXMLDoc(&kgameDoc, VnXmlMember::text(files.value(QStringLiteral("kgame.xml"))))) {
        VN_ERROR() << "could not load kgame.xml" << endl;
        return false;
    }
    QDomElement kgameRoot = kgameDoc.documentElement();
    bool ok = false;
    unsigned int version = kgameRoot.attribute(QStringLiteral("Version")).toUInt(&ok);
    // An unreadable version counts as 0 and is refused by the check below. That check also refuses
    // files already converted, which carry 514.
    if (!ok)
        version = 0;
    if (version != 513) {
        VN_ERROR() << "invalid version: " << version << endl;
        return false;
    }
    kgameRoot.setAttribute(QStringLiteral("Version"), 514);

    QDomDocument playersDoc(QStringLiteral("Players"));
    if (!loadXMLDoc(&playersDoc, VnXmlMember::text(files.value(QStringLiteral("players.xml"))))) {
        VN_ERROR() << "could not load players.xml" << endl;
        return false;
    }
    // Maps each old player id to its new position. If two players share an old id, the later one
    // replaces the earlier entry.
    QHash<unsigned int, unsigned int> index;
    const QDomNodeList players = playersDoc.documentElement().elementsByTagName(QStringLiteral("Player"));
    for (int i = 0; i < players.count(); i++) {
        QDomElement p = players.item(i).toElement();
        const unsigned int id = p.attribute(QStringLiteral("Id")).toUInt(&ok);
        if (!ok) {
            VN_ERROR() << "invalid number for Id of Player " << i << endl;
            return false;
        }
        // A QDomElement refers to the node inside the document, so setting the attribute on this
        // local changes playersDoc itself.
        p.setAttribute(QStringLiteral("Id"), i);
        index.insert(id, i);
    }

    QDomDocument canvasDoc(QStringLiteral("Canvas"));
    if (!loadXMLDoc(&canvasDoc, VnXmlMember::text(files.value(QStringLiteral("canvas.xml"))))) {
        VN_ERROR() << "could not load canvas.xml" << endl;
        return false;
    }
    const QDomNodeList items = canvasDoc.documentElement().elementsByTagName(QStringLiteral("Items"));
    for (int j = 0; j < items.count(); j++) {
        QDomElement e = items.item(j).toElement();
        // Items may name their owner in Id or in OwnerId. An existing Id is kept, otherwise
        // OwnerId is copied over, and OwnerId is dropped in both cases. With neither present the
        // Id is empty, fails as a number and the conversion is refused.
        if (!e.hasAttribute(QStringLiteral("Id")))
            e.setAttribute(QStringLiteral("Id"), e.attribute(QStringLiteral("OwnerId")));
        e.removeAttribute(QStringLiteral("OwnerId"));
        const QString text = e.attribute(QStringLiteral("Id"));
        const unsigned int id = text.toUInt(&ok);
        if (!ok) {
            VN_ERROR() << "invalid number for OwnerId of Items tag " << j << endl;
            return false;
        }
        // Needed because value() on a missing key would return 0 and silently give the items to
        // the first player.
        if (!index.contains(id)) {
            VN_ERROR() << "unknown OwnerId " << id << " for Items tag " << j << endl;
            return false;
        }
        e.setAttribute(QStringLiteral("Id"), index.value(id));
    }

    // The map is touched only now, when all three documents have passed. An earlier insert could
    // leave a new kgame.xml beside old player ids after a failure. Other entries of the map stay
    // as they are.
    files.insert(QStringLiteral("kgame.xml"), VnXmlMember::bytes(kgameDoc));
    files.insert(QStringLiteral("players.xml"), VnXmlMember::bytes(playersDoc));
    files.insert(QStringLiteral("canvas.xml"), VnXmlMember::bytes(canvasDoc));
    return true;
}
