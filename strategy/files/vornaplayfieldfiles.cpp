// The file map of a playfield: reading a package (any layout) into it,
// bringing it up to the current format, and the stream it travels in.
#include "vornaplayfield.h"

#include "vndebug.h"
#include "vnstream.h"
#include "vnxmlmember.h"
#include "vornafileconverter.h"
#include "vpffile.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

// These bytes frame the stream on the wire, so writer and reader must change together. The first
// cookie has 11 characters and travels as a length of 12 plus 12 bytes; with the version and the
// member count, the first path starts at byte 24.
const char streamCookie[] = "vnplayfield";
const char streamEndCookie[] = "vnplayfield_end";
constexpr qint32 streamVersion = 0;

// A counted string as the stream writes a C string: 32-bit length including
// the zero byte, then the bytes with it.
bool readCookie(QDataStream& stream, const char* expected)
{
    QByteArray bytes;
    stream >> bytes;
    if (stream.status() != QDataStream::Ok)
        return false;
    // The zero byte is part of the comparison: "vnplayfield" matches only as 12 bytes, and the
    // same text sent without its terminator is refused.
    return bytes == QByteArray(expected, int(qstrlen(expected)) + 1);
}

} // namespace

// Fills destFiles from the package on disk. The checks for empty members come before the first
// insert, so a package that lacks one of them leaves destFiles empty. The caller's map has to
// start empty because stale entries would otherwise travel along with the new ones.
bool VornaPlayField::loadFromDiskToFiles(QMap<QString, QByteArray>& destFiles)
{
    if (!destFiles.isEmpty()) {
        VN_ERROR() << "destFiles must be empty" << endl;
        return false;
    }
    if (!mPreLoaded) {
        VN_ERROR() << "playfield not yet preloaded" << endl;
        return false;
    }
    // The usual case on the first call, since preLoadPlayField closes the package when it is done.
    // The reopened file then stays with the object until the destructor.
    if (!mFile) {
        VN_WARNING() << "NULL file - recreating file pointer" << endl;
        mFile = new VPFFile(mFileName, true);
    }
    // In the current layout "map" is a folder holding map.xml, heightmap.png and texmap. In older
    // ones "map" is itself a binary member, with the height map and any texmap beside it at the
    // top level.
    const bool current = mFile->hasEntry(QStringLiteral("map"), QString(), false);
    const QString mapDir = current ? QStringLiteral("map") : QString();
    QByteArray heightMap = mFile->fileData(QStringLiteral("heightmap.png"), mapDir);
    QByteArray texMap = mFile->fileData(QStringLiteral("texmap"), mapDir);
    QByteArray mapXML;
    if (current)
        mapXML = mFile->fileData(QStringLiteral("map.xml"), mapDir);
    QByteArray playersXML = mFile->fileData(QStringLiteral("players.xml"));
    QByteArray canvasXML = mFile->fileData(QStringLiteral("canvas.xml"));
    QByteArray kgameXML = mFile->fileData(QStringLiteral("kgame.xml"));

    if (!current) {
        VN_WARNING() << "need to convert from an old file" << endl;
        VornaFileConverter converter;
        const QByteArray oldMap = mFile->fileData(QStringLiteral("map"));
        // A separate texmap tells the two old layouts apart. With one, the package is 0.8.128 and
        // only map.xml has to be produced; without one it is 0.8, and the converter must produce
        // the texmap from the binary map as well.
        if (!texMap.isEmpty()) {
            if (!converter.convertMapFile_From_0_8_128_To_0_9(oldMap, &mapXML)) {
                VN_ERROR() << "failed converting from vorna 0.8.128" << endl;
                return false;
            }
        } else if (!converter.convertMapFile_From_0_8_To_0_9(oldMap, &mapXML, &texMap)) {
            VN_ERROR() << "failed converting from vorna 0.8" << endl;
            return false;
        }
        // The old scenario document replaces three members at once, so whatever was read above for
        // players.xml, canvas.xml and kgame.xml is overwritten here.
        converter.convertScenario_From_0_8_To_0_9(mFile->fileData(QStringLiteral("scenario.xml")), &playersXML,
                                                  &canvasXML, &kgameXML);
    }

    if (texMap.isEmpty()) {
        VN_ERROR() << "empty texmap" << endl;
        return false;
    }
    if (heightMap.isEmpty()) {
        VN_ERROR() << "empty heightMap" << endl;
        return false;
    }
    if (mapXML.isEmpty()) {
        VN_ERROR() << "empty mapXML" << endl;
        return false;
    }
    // kgame.xml carries the format version, and convertFilesToCurrentFormat can decide nothing
    // without it.
    if (kgameXML.isEmpty()) {
        VN_ERROR() << "empty kgameXML" << endl;
        return false;
    }
    const QByteArray description = mFile->descriptionData();
    if (description.isEmpty()) {
        VN_ERROR() << "empty default description.xml" << endl;
        return false;
    }
    const QByteArray externalXML = mFile->fileData(QStringLiteral("external.xml"));

    destFiles.insert(QStringLiteral("map/texmap"), texMap);
    destFiles.insert(QStringLiteral("map/heightmap.png"), heightMap);
    destFiles.insert(QStringLiteral("map/map.xml"), mapXML);
    destFiles.insert(QStringLiteral("players.xml"), playersXML);
    destFiles.insert(QStringLiteral("canvas.xml"), canvasXML);
    destFiles.insert(QStringLiteral("kgame.xml"), kgameXML);
    destFiles.insert(QStringLiteral("C/description.xml"), description);
    // The one optional member: it gets an entry only when it has content, and the list of required
    // paths does not name it.
    if (!externalXML.isEmpty())
        destFiles.insert(QStringLiteral("external.xml"), externalXML);

    // Runs for every package, not just the old ones: the converters above stop at the 0.9 members,
    // and a package in the folder layout may be 0.9 too.
    if (!convertFilesToCurrentFormat(destFiles)) {
        VN_ERROR() << "conversion to current file format failed" << endl;
        return false;
    }
    if (destFiles.isEmpty()) {
        VN_WARNING() << "failed loading playfield from file" << endl;
        return false;
    }
    return true;
}

QByteArray VornaPlayField::loadFromDiskToStream(QMap<QString, QByteArray>* destFiles)
{
    if (destFiles && !destFiles->isEmpty()) {
        VN_ERROR() << "destFiles must be empty" << endl;
        return QByteArray();
    }
    if (!mPreLoaded) {
        VN_ERROR() << "playfield not yet preloaded" << endl;
        return QByteArray();
    }
    // Read into a local map first, so the caller's destFiles is filled only after the whole load
    // succeeded.
    QMap<QString, QByteArray> files;
    if (!loadFromDiskToFiles(files)) {
        VN_ERROR() << "could not load playfield from disk" << endl;
        return QByteArray();
    }
    if (destFiles)
        *destFiles = files;
    return streamFiles(files);
}

QByteArray VornaPlayField::streamFiles(const QMap<QString, QByteArray>& files)
{
    if (files.isEmpty()) {
        VN_ERROR() << "nothing to stream" << endl;
        return QByteArray();
    }
    QByteArray buffer;
    VnDataStream stream(&buffer, QIODevice::WriteOnly);
    stream << streamCookie << streamVersion;
    // Written by hand: the stream's own map writer puts the keys in
    // descending order and a null array as length 0xffffffff; peers expect
    // ascending paths and an empty member as length 0.
    stream << quint32(files.count());
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        // A path goes out as a Qt string, a byte length and then two bytes per character:
        // "kgame.xml" takes 4 + 18 bytes.
        stream << it.key();
        stream.writeBytes(it.value().constData(), uint(it.value().size()));
    }
    stream << streamEndCookie;
    return buffer;
}

// Reverses streamFiles. The old contents of files are dropped once the cookie and the version
// match, and members are inserted while reading, so after a false return files can hold part of
// the stream and must not be used. If a path occurs twice, the later member replaces the earlier
// one.
bool VornaPlayField::unstreamFiles(QMap<QString, QByteArray>& files, const QByteArray& buffer)
{
    const QByteArray copy = buffer;
    VnDataStream stream(copy);
    if (!readCookie(stream, streamCookie)) {
        VN_ERROR() << "magic cookie does not match" << endl;
        return false;
    }
    qint32 version = -1;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version != streamVersion) {
        VN_ERROR() << "invalid version" << endl;
        return false;
    }
    files.clear();
    quint32 count = 0;
    stream >> count;
    // The count and every length come from a peer: each member is read in
    // full or not at all, and a lying count ends at the end of the data.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; i++) {
        QString path;
        QByteArray data;
        stream >> path >> data;
        if (stream.status() != QDataStream::Ok)
            break;
        // An empty path names no member. Setting the status by hand sends this case through the
        // same failure exit as a short read.
        if (path.isEmpty()) {
            stream.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        files.insert(path, data);
        // In a whole stream the end cookie still follows the last member. Reaching the end here
        // means it is gone, so the loop stops and the cookie check below fails.
        if (stream.atEnd())
            break;
    }
    // The end cookie also catches a wrong count. If the count is too low, the next path stands
    // where the cookie should be; if it is too high, the cookie is taken for a path and the data
    // after it runs past the end.
    if (stream.status() != QDataStream::Ok || !readCookie(stream, streamEndCookie)) {
        VN_ERROR() << "magic end-cookie does not match" << endl;
        return false;
    }
    return true;
}

// Changes files in place, one version step for each pass, until no step applies. A map at version
// 513 goes through the 0.9 step, has its version read again from the rewritten kgame.xml, and
// returns true on the next pass, when handled stays false.
bool VornaPlayField::convertFilesToCurrentFormat(QMap<QString, QByteArray>& files)
{
    if (files.isEmpty()) {
        VN_ERROR() << "no files availble" << endl;
        return false;
    }
    static const char* const required[] = {"map/texmap",  "map/heightmap.png", "map/map.xml",      "players.xml",
                                           "canvas.xml", "kgame.xml",         "C/description.xml"};
    for (const char* path : required) {
        if (!files.contains(QLatin1String(path))) {
            VN_ERROR() << "no " << path << " there." << endl;
            return false;
        }
    }
    VornaFileConverter converter;
    const char* function = Q_FUNC_INFO;
    // The version is parsed afresh from files at each call because a conversion rewrites
    // kgame.xml. toUInt reads decimal, so "513" is accepted, while a missing attribute or "0x201"
    // fails. The function name is captured outside since Q_FUNC_INFO inside the lambda would name
    // the lambda.
    auto readVersion = [&](const char* parseError, unsigned int* version) {
        QDomDocument doc;
        if (!converter.loadXMLDoc(&doc, VnXmlMember::text(files.value(QStringLiteral("kgame.xml"))))) {
            VN_LINE_IN(vnError(), function) << parseError << endl;
            return false;
        }
        bool ok = false;
        *version = doc.documentElement().attribute(QStringLiteral("Version")).toUInt(&ok);
        if (!ok) {
            VN_LINE_IN(vnError(), function) << "Version attribute in kgame.xml is not a valid number" << endl;
            return false;
        }
        return true;
    };
    // Each pass applies at most one step; a step that does not raise the
    // version ends the repetition as a failure.
    while (true) {
        unsigned int version = 0;
        if (!readVersion("unable to load kgame.xml", &version))
            return false;
        // 0x200 is 512, so 513 is the lowest version accepted. Older packages have to pass through
        // the converters in loadFromDiskToFiles first.
        if (version <= 0x200) {
            VN_ERROR() << "this function expects at least file format from 0.9 (" << 513
                      << ") - found: " << version << endl;
            return false;
        }
        bool handled = false;
        if (!convertFilesToCurrentFormat(files, version, &handled)) {
            VN_ERROR() << "conversion failed" << endl;
            return false;
        }
        if (!handled)
            return true;
        unsigned int newVersion = 0;
        if (!readVersion("unable to load kgame.xml after conversion", &newVersion))
            return false;
        if (newVersion == version) {
            VN_ERROR() << "format " << version
                      << " got converted, but version has not been changed" << endl;
            return false;
        }
        // A step may add or remove members, so the required paths are checked again before the
        // next pass relies on them.
        for (const char* path : required) {
            if (!files.contains(QLatin1String(path))) {
                VN_ERROR() << "no " << path << " there." << endl;
                return false;
            }
        }
    }
}

// Applies the single step that starts at the given version. handled false with a true result means
// there is nothing to do, which ends the caller's loop; a new step needs its own version test here
// and must write a new version to kgame.xml.
bool VornaPlayField::convertFilesToCurrentFormat(QMap<QString, QByteArray>& files, unsigned int version, bool* handled)
{
    VN_CHECK_POINTER(handled, false);
    if (version != 0x201) {
        *handled = false;
        return true;
    }
    *handled = true;
    VornaFileConverter converter;
    if (!converter.convertPlayField_From_0_9_To_0_9_1(files)) {
        VN_ERROR() << "could not convert from vorna 0.9 to vorna 0.9.1 file format"
                  << endl;
        return false;
    }
    return true;
}
