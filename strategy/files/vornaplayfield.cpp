/*
 * Carries one playfield from its package to a live map and back. preLoadPlayField opens the
 * package, takes the size and player facts, the description and the identifier from it and closes
 * it again. loadPlayField builds the map and the description from a file map, and
 * savePlayFieldToFiles turns them back into the same four members. The object owns the map, the
 * description and the facts; replacing the map or the description destroys the old one, so
 * pointers from map() and description() do not outlive a change.
 */
#include "vornaplayfield.h"

#include "vndebug.h"
#include "vnstream.h"
#include "vnxmlmember.h"
#include "vornamap.h"
#include "vornaplayfieldinformation.h"
#include "vpfdescription.h"
#include "vpffile.h"

#include <QImage>

VornaPlayField::VornaPlayField(QObject* parent)
    : QObject(parent),
      mMap(nullptr),
      mInformation(new VornaPlayFieldInformation()),
      mDescription(new VPFDescription()),
      mPreLoaded(false),
      mFile(nullptr)
{
    setObjectName(QStringLiteral("VornaPlayField"));
}

VornaPlayField::~VornaPlayField()
{
    // Listeners hear null while the map still exists and can let go of it before the delete. The
    // map is also a child of this object, and deleting it here takes it off the child list, so
    // QObject does not delete it a second time.
    emit signalNewMap(nullptr);
    delete mMap;
    delete mDescription;
    delete mFile;
    delete mInformation;
}

bool VornaPlayField::preLoadPlayField(const QString& file)
{
    // One object stays bound to the first package it preloaded: a later call returns true without
    // looking at its file argument. After a failure the flag is still false, and the next call
    // drops whatever package was left in mFile and starts again.
    if (mPreLoaded)
        return true;
    delete mFile;
    mFile = new VPFFile(file, true);
    if (!mFile->checkTar()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Oops - broken file " << file << endl;
        return false;
    }
    if (!mInformation->loadInformation(mFile)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Could not load playfield information" << endl;
        return false;
    }
    const QByteArray description = mFile->descriptionData();
    // An old layout that carries a description passes this test; only a package with neither a
    // description nor a "map" entry is turned away here. With a "map" entry but no description,
    // loadDescriptionFromFile refuses the empty bytes below.
    if (description.isEmpty() && !mFile->hasEntry(QStringLiteral("map"), QString(), false)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "old savegame format not supported." << endl;
        return false;
    }
    if (!loadDescriptionFromFile(description)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Could not load description file" << endl;
        return false;
    }
    mIdentifier = mFile->identifier();
    mFileName = file;
    mPreLoaded = true;
    // Every package is preloaded at start-up, so none keeps its archive open. loadFromDiskToFiles
    // opens it again from mFileName when the contents are wanted.
    delete mFile;
    mFile = nullptr;
    return true;
}

// Uses just these four members; players.xml, canvas.xml and kgame.xml may sit in the same file map
// and are not read here.
bool VornaPlayField::loadPlayField(const QMap<QString, QByteArray>& files)
{
    if (!files.contains(QStringLiteral("map/map.xml"))) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no map.xml found" << endl;
        return false;
    }
    if (!files.contains(QStringLiteral("map/heightmap.png"))) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no heightmap found" << endl;
        return false;
    }
    if (!files.contains(QStringLiteral("map/texmap"))) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no texmap found" << endl;
        return false;
    }
    if (!files.contains(QStringLiteral("C/description.xml"))) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no default description.xml found" << endl;
        return false;
    }
    if (!loadMapFromFile(files.value(QStringLiteral("map/map.xml")), files.value(QStringLiteral("map/heightmap.png")),
                         files.value(QStringLiteral("map/texmap")))) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "error loading the map" << endl;
        return false;
    }
    if (!loadDescriptionFromFile(files.value(QStringLiteral("C/description.xml")))) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "error loading the default description" << endl;
        return false;
    }
    return true;
}

bool VornaPlayField::loadMapFromFile(const QByteArray& mapXML, const QByteArray& heightMapImage,
                                     const QByteArray& texMap)
{
    if (mapXML.isEmpty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "empty byte array for mapXML" << endl;
        return false;
    }
    if (heightMapImage.isEmpty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "empty height map array" << endl;
        return false;
    }
    if (texMap.isEmpty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "empty texmap array" << endl;
        return false;
    }
    delete mMap;
    // The steps build on each other: the texmap is loaded into the map that map.xml set up, and
    // the cells are generated from that texmap, so neither can move up. signalNewMap waits until
    // the height map is in too, so a map that failed on the way is not announced.
    mMap = new VornaMap(this);
    if (!mMap->loadMapFromFile(mapXML)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Could not load map" << endl;
        return false;
    }
    const QByteArray texBytes = texMap;
    VnDataStream texStream(texBytes);
    if (!mMap->loadTexMap(texStream)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Could not load map (texmap failed)" << endl;
        return false;
    }
    if (!mMap->generateCellsFromTexMap()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Could not load map (cell generation failed)" << endl;
        return false;
    }
    if (!mMap->loadHeightMapImage(heightMapImage)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Could not load map (height map failed)" << endl;
        return false;
    }
    emit signalNewMap(mMap);
    return true;
}

bool VornaPlayField::loadDescriptionFromFile(const QByteArray& xml)
{
    if (xml.isEmpty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Oops - NULL description file" << endl;
        return false;
    }
    delete mDescription;
    mDescription = new VPFDescription(VnXmlMember::text(xml));
    return true;
}

bool VornaPlayField::savePlayFieldToFiles(QMap<QString, QByteArray>& files)
{
    VN_CHECK_POINTER(mMap, false);
    VN_CHECK_POINTER(mDescription, false);
    const QByteArray mapXML = saveMapToFile();
    if (mapXML.isEmpty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "failed saving the map" << endl;
        return false;
    }
    const QByteArray heightMap = mMap->saveHeightMapImage();
    if (heightMap.isEmpty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "failed saving the heightmap" << endl;
        return false;
    }
    const QByteArray texMap = saveTexMapToFile();
    if (texMap.isEmpty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "failed saving the texmap" << endl;
        return false;
    }
    const QString description = saveDescriptionToFile();
    // Tests for null, not for empty: saveDescriptionToFile gives a null string when there is no
    // description object, while an empty but non-null text still counts as saved.
    if (description.isNull()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "saving description failed" << endl;
        return false;
    }
    // Inserted only once all four members exist, so a failed save leaves the caller's file map as
    // it was. Other entries stay untouched, and the caller has to supply players.xml, canvas.xml
    // and kgame.xml, which convertFilesToCurrentFormat requires.
    files.insert(QStringLiteral("map/map.xml"), mapXML);
    files.insert(QStringLiteral("map/heightmap.png"), heightMap);
    files.insert(QStringLiteral("map/texmap"), texMap);
    files.insert(QStringLiteral("C/description.xml"), VnXmlMember::bytes(description));
    return true;
}

QByteArray VornaPlayField::saveMapToFile()
{
    if (!mMap) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL map" << endl;
        return QByteArray();
    }
    return mMap->saveMapToFile();
}

QByteArray VornaPlayField::saveTexMapToFile()
{
    if (!mMap) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL map" << endl;
        return QByteArray();
    }
    QByteArray bytes;
    VnDataStream stream(&bytes, QIODevice::WriteOnly);
    if (!mMap->saveTexMap(stream)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Error saving texmap" << endl;
        return QByteArray();
    }
    return bytes;
}

QString VornaPlayField::saveDescriptionToFile()
{
    VN_CHECK_POINTER(mDescription, QString());
    return mDescription->toString();
}

QString VornaPlayField::playFieldName() const
{
    VN_CHECK_POINTER(mDescription, QString());
    return mDescription->textOfElement(QStringLiteral("Name"));
}

QString VornaPlayField::playFieldComment() const
{
    VN_CHECK_POINTER(mDescription, QString());
    return mDescription->textOfElement(QStringLiteral("Comment"));
}

bool VornaPlayField::importHeightMapImage(const QImage& image)
{
    VN_CHECK_POINTER(mMap, false);
    return mMap->importHeightMapImage(image);
}

QByteArray VornaPlayField::exportHeightMap() const
{
    VN_CHECK_POINTER(mMap, QByteArray());
    return mMap->saveHeightMapImage();
}

QByteArray VornaPlayField::exportTexMap(unsigned int texture) const
{
    VN_CHECK_POINTER(mMap, QByteArray());
    return mMap->saveTexMapImage(texture);
}

// Emits nothing, in contrast to clearMap, which sends null to the listeners before it frees the
// map.
void VornaPlayField::deleteMap()
{
    delete mMap;
    mMap = nullptr;
}

void VornaPlayField::clearMap()
{
    emit signalNewMap(nullptr);
    delete mMap;
    mMap = nullptr;
}

// Takes ownership of the map; null is allowed and leaves the playfield without one. Passing the
// current map keeps it and only repeats the signal, which makes listeners take it up again.
void VornaPlayField::changeMap(VornaMap* map)
{
    if (map == mMap) {
        emit signalNewMap(mMap);
        return;
    }
    delete mMap;
    mMap = map;
    if (mMap)
        mMap->setParent(this);
    emit signalNewMap(mMap);
}

void VornaPlayField::changeDescription(VPFDescription* description)
{
    // Without this test, handing in the current description would delete it and then store the
    // dead pointer.
    if (description == mDescription)
        return;
    delete mDescription;
    mDescription = description;
}
