/*
 * Reads a package's map size and player count by parsing just two XML members, players.xml and
 * map.xml. loadInformation takes them straight from the current layout, or has VornaFileConverter
 * produce them from the scenario document and the binary map of an older one. Both then go through
 * the same two loaders, which can also be called on their own with bytes from elsewhere.
 */
#include "vornaplayfieldinformation.h"

#include "vndebug.h"
#include "vnxmlmember.h"
#include "vornafileconverter.h"
#include "vpffile.h"

#include <QDomDocument>
#include <QDomElement>

VornaPlayFieldInformation::VornaPlayFieldInformation() : mMapWidth(0), mMapHeight(0), mMinPlayers(1), mMaxPlayers(1)
{
}

bool VornaPlayFieldInformation::loadInformation(VPFFile* file)
{
    VN_CHECK_POINTER(file, false);
    QByteArray mapXML;
    QByteArray playersXML;
    if (file->hasEntry(QStringLiteral("map"), QString(), false)) {
        mapXML = file->fileData(QStringLiteral("map.xml"), QStringLiteral("map"));
        playersXML = file->fileData(QStringLiteral("players.xml"));
    } else {
        // Without a "map" folder the package must have the old scenario document, which is the
        // only source for the player list there.
        if (!file->hasEntry(QStringLiteral("scenario.xml"), QString(), true)) {
            VN_ERROR() << "file format not supported" << endl;
            return false;
        }
        VN_WARNING() << "loading old file format in " << file->fileName() << endl;
        QByteArray canvasXML;
        QByteArray kgameXML;
        VornaFileConverter converter;
        if (!converter.convertScenario_From_0_8_To_0_9(file->fileData(QStringLiteral("scenario.xml")), &playersXML,
                                                       &canvasXML, &kgameXML)) {
            VN_ERROR() << "failed converting from 0.8 file format" << endl;
            return false;
        }
        if (playersXML.isEmpty()) {
            VN_ERROR() << "empty playersXML after successfull conversion. code bug?"
                      << endl;
            return false;
        }
        const QByteArray map = file->fileData(QStringLiteral("map"));
        if (map.isEmpty()) {
            VN_ERROR() << "neither map nor map.xml found. broken file." << endl;
            return false;
        }
        // The same distinction as in loadFromDiskToFiles: no texmap member means 0.8, and the map
        // must be converted in full. The texmap made on the way is thrown away, as only the
        // geometry in mapXML is needed here.
        if (!file->hasEntry(QStringLiteral("texmap"), QString(), true)) {
            VN_WARNING() << "converting map from vorna 0.8 - this will take some time!"
                        << endl;
            QByteArray texMap;
            if (!converter.convertMapFile_From_0_8_To_0_9(map, &mapXML, &texMap)) {
                VN_ERROR() << "failed converting from 0.8 file" << endl;
                return false;
            }
        } else if (!converter.convertMapFile_From_0_8_128_To_0_9(map, &mapXML, nullptr, nullptr)) {
            VN_ERROR() << "failed converting from 0.8.128 file" << endl;
            return false;
        }
    }
    if (!loadPlayersInformation(playersXML)) {
        VN_ERROR() << "unable to load players information" << endl;
        return false;
    }
    if (!loadMapInformation(mapXML)) {
        VN_ERROR() << "unable to load map information" << endl;
        return false;
    }
    return true;
}

namespace {

// Takes the caller's function name so that a parse error is logged under the loader that was asked
// for the data.
bool parse(QDomDocument& doc, const QByteArray& xml, const char* function)
{
    QString errorMsg;
    int errorLine = 0;
    int errorColumn = 0;
    if (!doc.setContent(VnXmlMember::text(xml), &errorMsg, &errorLine, &errorColumn)) {
        VN_LINE_IN(vnError(), function) << "unable to set XML content - error in line=" << errorLine
                  << ",column=" << errorColumn << " errorMsg=" << errorMsg << endl;
        return false;
    }
    return true;
}

} // namespace

bool VornaPlayFieldInformation::loadPlayersInformation(const QByteArray& playersXML)
{
    QDomDocument doc(QStringLiteral("Players"));
    if (!parse(doc, playersXML, Q_FUNC_INFO))
        return false;
    mMinPlayers = 1;
    // Each Player element is one slot, and elementsByTagName finds them at any depth below the
    // root: four elements give a maximum of 4. The minimum does not come from the file.
    mMaxPlayers = doc.documentElement().elementsByTagName(QStringLiteral("Player")).count();
    return true;
}

bool VornaPlayFieldInformation::loadMapInformation(const QByteArray& mapXML)
{
    QDomDocument doc(QStringLiteral("VornaMap"));
    if (!parse(doc, mapXML, Q_FUNC_INFO))
        return false;
    // namedItem looks only at direct children of the root, so a Geometry element nested deeper is
    // not found and the load fails.
    const QDomElement geometry = doc.documentElement().namedItem(QStringLiteral("Geometry")).toElement();
    if (geometry.isNull()) {
        VN_ERROR() << "no Geometry tag found" << endl;
        return false;
    }
    bool ok = false;
    // A missing attribute, a negative number or other text leaves ok false and stops the load;
    // "128" gives 128 cells.
    mMapWidth = geometry.attribute(QStringLiteral("Width")).toUInt(&ok);
    if (!ok) {
        VN_ERROR() << "invalid number for Width" << endl;
        return false;
    }
    mMapHeight = geometry.attribute(QStringLiteral("Height")).toUInt(&ok);
    if (!ok)
        return false;
    return true;
}
