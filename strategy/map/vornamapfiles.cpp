// The map's files and streams: map.xml, the height and texture-map streams,
// the cell stream and the complete-map stream.
#include "vornamap.h"

#include "cell.h"
#include "vndebug.h"
#include "vnheightmap.h"
#include "vnnormalmap.h"
#include "vnstream.h"
#include "vntexmap.h"
#include "vornagroundtheme.h"

#include <QDomDocument>
#include <QDomElement>
#include <vector>

namespace {
// Writes and reads a map piece by piece: a small XML text with version, size and theme, then
// corner heights, texture weights and land/water amounts of the cells. The pieces depend on each
// other, so loading follows that order: the size fixes how many corners and cells are read, and
// the theme fixes how many textures the weights cover. Each loader can be called singly and
// replaces its piece in place, while the complete-map pair strings them together on one stream.
const int mapXMLVersion = 1;
}

// Everything that can be checked in the text is checked before the map is touched. Size and theme
// are then set through loadMapGeo() and loadGroundTheme(), and a theme that fails leaves the new
// size behind, so a caller that must keep its old map loads into a separate one, as
// loadCompleteMap() does.
bool VornaMap::loadMapFromFile(const QByteArray& mapXML)
{
    // The writer ends the document with a zero byte; the text is UTF-8.
    const int end = mapXML.indexOf('\0');
    // Text without a zero byte is taken whole; with one, whatever follows the first is ignored.
    const QByteArray text = end >= 0 ? mapXML.left(end) : mapXML;
    QDomDocument doc;
    QString errorMsg;
    int errorLine = 0;
    int errorColumn = 0;
    if (!doc.setContent(text, &errorMsg, &errorLine, &errorColumn)) {
        VN_ERROR() << "unable to load from mapXML (error in line " << errorLine
                  << ", column " << errorColumn << ", msg=" << errorMsg << ")" << endl;
        return false;
    }
    const QDomElement root = doc.documentElement();
    if (root.isNull()) {
        VN_ERROR() << "no root element" << endl;
        return false;
    }
    if (!root.hasAttribute(QStringLiteral("Version"))) {
        VN_ERROR() << "missing attribute: Version" << endl;
        return false;
    }
    // A value that is not a number becomes 0 here and is refused by the version test.
    const int version = root.attribute(QStringLiteral("Version")).toInt();
    if (version != mapXMLVersion) {
        VN_ERROR() << "invalid version " << version << " - need: " << mapXMLVersion << endl;
        return false;
    }
    if (!root.hasAttribute(QStringLiteral("GroundTheme"))) {
        VN_ERROR() << "no GroundTheme attribute in root element" << endl;
        return false;
    }
    // A missing child gives a null node, which stays null as an element, so one test covers both
    // cases.
    const QDomElement geo = root.namedItem(QStringLiteral("Geometry")).toElement();
    if (geo.isNull()) {
        VN_ERROR() << "no geometry element" << endl;
        return false;
    }
    if (!geo.hasAttribute(QStringLiteral("Width"))) {
        VN_ERROR() << "no Width attribute in Geometry element" << endl;
        return false;
    }
    if (!geo.hasAttribute(QStringLiteral("Height"))) {
        VN_ERROR() << "no Height attribute in Geometry element" << endl;
        return false;
    }
    bool ok = false;
    const int width = geo.attribute(QStringLiteral("Width")).toInt(&ok);
    // The sign is tested while the value is still an int: -1 passed on as unsigned would be
    // 4294967295. Zero gets through here and is refused by the range check in loadMapGeo().
    if (!ok || width < 0) {
        VN_ERROR() << "width is not a valid number" << endl;
        return false;
    }
    const int height = geo.attribute(QStringLiteral("Height")).toInt(&ok);
    if (!ok || height < 0) {
        VN_ERROR() << "height is not a valid number" << endl;
        return false;
    }
    if (!loadMapGeo(width, height)) {
        VN_ERROR() << "Could not load map geo" << endl;
        return false;
    }
    if (!loadGroundTheme(root.attribute(QStringLiteral("GroundTheme")))) {
        VN_ERROR() << "Could not load the ground theme" << endl;
        return false;
    }
    return true;
}

// Refuses a map whose text the loader could not use, such as one with an invalid size or no theme
// name. An empty result means failure, since a successful one holds at least the closing zero
// byte.
QByteArray VornaMap::saveMapToFile()
{
    if (!isValidMapGeo(width(), height())) {
        VN_ERROR() << "Map geo is not valid" << endl;
        return QByteArray();
    }
    VN_CHECK_POINTER(groundTheme(), QByteArray());
    if (groundTheme()->identifier().isEmpty()) {
        VN_ERROR() << "empty groundTheme identifier" << endl;
        return QByteArray();
    }
    QDomDocument doc(QStringLiteral("VornaMap"));
    QDomElement root = doc.createElement(QStringLiteral("VornaMap"));
    root.setAttribute(QStringLiteral("Version"), mapXMLVersion);
    doc.appendChild(root);
    QDomElement geo = doc.createElement(QStringLiteral("Geometry"));
    geo.setAttribute(QStringLiteral("Width"), width());
    geo.setAttribute(QStringLiteral("Height"), height());
    root.appendChild(geo);
    // QDom elements are shared handles, so an attribute set after appendChild() still reaches the
    // document.
    root.setAttribute(QStringLiteral("GroundTheme"), groundTheme()->identifier());
    // The stored form counts the terminating zero byte.
    QByteArray bytes = doc.toByteArray();
    bytes.append('\0');
    return bytes;
}

// Cells and arrays are sized for the old dimensions, so they go whenever the size is set, even to
// the same values. An invalid size returns before anything changes.
bool VornaMap::loadMapGeo(unsigned int width, unsigned int height)
{
    if (!isValidMapGeo(width, height)) {
        VN_ERROR() << "map geo is not valid: " << width << "x" << height << endl;
        return false;
    }
    mMapWidth = width;
    mMapHeight = height;
    deleteCells();
    deleteArrays();
    return true;
}

// Needs the size set beforehand, because heights belong to corners: a map of 10 x 10 cells reads
// 11 x 11 heights.
bool VornaMap::loadHeightMap(QDataStream& stream)
{
    if (mHeightMap)
        VN_WARNING() << "heightmap already present - deleting" << endl;
    VnHeightMap* heightMap = new VnHeightMap(width() + 1, height() + 1);
    if (!heightMap->load(stream)) {
        // A stream that fails leaves the map's heights (and normals) alone.
        delete heightMap;
        return false;
    }
    delete mHeightMap;
    mHeightMap = heightMap;
    // Must follow the swap, as the normals are derived from the map's current heights.
    recalculateNormalMap();
    return true;
}

bool VornaMap::saveHeightMap(QDataStream& stream)
{
    if (mHeightMap)
        return mHeightMap->save(stream);
    // A map without heights writes a temporary flat one, so the stream still has its height piece
    // and the reader needs no special case.
    VnHeightMap flat(width() + 1, height() + 1);
    return flat.save(stream);
}

// The texture count comes from the theme, so the theme has to be loaded first. The old weights are
// deleted after the new ones have been read in full.
bool VornaMap::loadTexMap(QDataStream& stream)
{
    VN_CHECK_POINTER(groundTheme(), false);
    if (mTexMap)
        VN_WARNING() << "already a texmap present - deleting..." << endl;
    VnTexMap* texMap = new VnTexMap(width() + 1, height() + 1, groundTheme()->textureCount());
    if (!texMap->load(stream)) {
        delete texMap;
        return false;
    }
    delete mTexMap;
    mTexMap = texMap;
    return true;
}

bool VornaMap::saveTexMap(QDataStream& stream)
{
    VN_CHECK_POINTER(mTexMap, false);
    VN_CHECK_POINTER(groundTheme(), false);
    // loadTexMap() sizes its map by the theme's count, so weights saved with another count would
    // not fit when read back.
    if (groundTheme()->textureCount() != mTexMap->textureCount()) {
        VN_ERROR() << "groundTheme()->texturCount() differs from texMap->textureCount() !"
                  << endl;
        return false;
    }
    return mTexMap->save(stream);
}

// The amounts travel as signed bytes and the casts restore them: 200 is stored as -56 and comes
// back as 200. The result is true even on a short stream, so the caller has to check the stream
// status.
bool VornaMap::loadCell(QDataStream& stream, unsigned char& amountOfLand, unsigned char& amountOfWater)
{
    qint8 land = 0;
    qint8 water = 0;
    stream >> land >> water;
    amountOfLand = (unsigned char)land;
    amountOfWater = (unsigned char)water;
    return true;
}

void VornaMap::saveCell(QDataStream& stream, unsigned char amountOfLand, unsigned char amountOfWater)
{
    stream << (qint8)amountOfLand << (qint8)amountOfWater;
}

// Pairs go out column by column, y running fastest, unlike the row-by-row cell array. With a
// height of 10, cell (2, 3) is pair 23. loadCells() relies on the same order.
bool VornaMap::saveCells(QDataStream& stream)
{
    for (unsigned int x = 0; x < width(); x++) {
        for (unsigned int y = 0; y < height(); y++) {
            Cell* c = mCells ? cell(x, y) : nullptr;
            if (!c) {
                VN_ERROR() << "NULL Cell" << endl;
                // A placeholder pair keeps the later cells at their places in the stream.
                saveCell(stream, 0, 0);
                continue;
            }
            saveCell(stream, c->amountOfLand(), c->amountOfWater());
        }
    }
    return true;
}

bool VornaMap::loadCells(QDataStream& stream)
{
    // Check the whole stream first: a short one must not leave half the
    // cells read and the others zero.
    const size_t count = size_t(width()) * height();
    std::vector<unsigned char> pairs(count * 2);
    for (size_t i = 0; i < count; i++)
        loadCell(stream, pairs[2 * i], pairs[2 * i + 1]);
    // QDataStream keeps its first error status, so one test after the loop covers every read.
    if (stream.status() != QDataStream::Ok) {
        VN_ERROR() << "stream at end" << endl;
        return false;
    }
    createCells();
    if (!mCells) {
        VN_ERROR() << "NULL cells" << endl;
        return false;
    }
    size_t i = 0;
    for (unsigned int x = 0; x < width(); x++) {
        for (unsigned int y = 0; y < height(); y++, i++)
            slotChangeCell(x, y, pairs[2 * i], pairs[2 * i + 1]);
    }
    return true;
}

// A failure part way leaves the earlier pieces in the stream, so the caller has to discard what
// was written.
bool VornaMap::saveCompleteMap(QDataStream& stream)
{
    const QByteArray mapXML = saveMapToFile();
    if (mapXML.isEmpty()) {
        VN_ERROR() << "Could not save basic map" << endl;
        return false;
    }
    stream << mapXML;
    if (!saveHeightMap(stream)) {
        VN_ERROR() << "Could not save height map" << endl;
        return false;
    }
    if (!saveTexMap(stream)) {
        VN_ERROR() << "Could not save texmap" << endl;
        return false;
    }
    if (!saveCells(stream)) {
        VN_ERROR() << "Could not save map cells" << endl;
        return false;
    }
    return true;
}

bool VornaMap::loadCompleteMap(QDataStream& stream)
{
    // Built aside and taken over only when every piece was read, so a broken
    // stream leaves this map as it was.
    VornaMap map;
    QByteArray mapXML;
    stream >> mapXML;
    // The status is tested first, so a text cut short is not parsed.
    if (stream.status() != QDataStream::Ok || !map.loadMapFromFile(mapXML)) {
        VN_ERROR() << "Could not load basic map" << endl;
        return false;
    }
    if (!map.loadHeightMap(stream)) {
        VN_ERROR() << "Could not load height map" << endl;
        return false;
    }
    if (stream.atEnd()) {
        VN_ERROR() << "stream has no texmap! must not happen here!" << endl;
        return false;
    }
    if (!map.loadTexMap(stream)) {
        VN_ERROR() << "Could not load texmap" << endl;
        return false;
    }
    if (!map.loadCells(stream)) {
        VN_ERROR() << "Could not load map cells" << endl;
        return false;
    }
    takeOver(map);
    // Emitted after the takeover, so receivers find the finished map.
    Q_EMIT signalGroundThemeChanged(mGroundTheme);
    return true;
}
