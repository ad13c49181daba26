/*
 * Saves a game by collecting its state as named byte arrays in a map, packing them into one
 * archive in memory and then replacing the file on disk. saveToFiles fills the map from the
 * playfield, the game, its players, its canvas and the receivers of a signal; the static
 * saveToFile checks and writes it. Loading parses the players first, then the canvas, and hands
 * the elements to the live objects. convertSaveGameToPlayField works on the map between the two
 * save steps and strips data of the running game. Failures are logged and returned as false;
 * loading also queues error records and sets a status number.
 */
#include "vornasaveload.h"

#include "saveloaderror.h"
#include "vndebug.h"
#include "player.h"
#include "vnxmlmember.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornacustompropertyxml.h"
#include "vornaplayfield.h"
#include "vnprofilingscope.h"
#include "vornapropertyxml.h"
#include "vnreplacefile.h"
#include "vsgfile.h"

#include <KLocalizedString>
#include <QDir>
#include <QDomDocument>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

// The first child element of that name, or a null element.
QDomElement firstChildElement(const QDomElement& parent, const QString& name)
{
    // Looks at direct children alone, unlike elementsByTagName, which searches every depth. A
    // DataHandler nested deeper is therefore not mistaken for the parent's own.
    return parent.namedItem(name).toElement();
}

// Takes out the first direct child of that name and no further ones; a parent without such a child
// is left as it is.
void removeChild(QDomElement& parent, const QString& name)
{
    const QDomNode child = parent.namedItem(name);
    if (!child.isNull())
        parent.removeChild(child);
}

// The file a save to fileName writes: through links, the file they name (a
// link the player made stays a link).
QString savedFileOf(const QString& fileName)
{
    // A link whose target does not exist yet still leads to that target, so the save creates the
    // file there and the link survives.
    QFileInfo info(fileName);
    for (int depth = 0; info.isSymLink(); depth++) {
        // Links can form a circle, which would never end. A chain of 40 links is still followed to
        // its end; if a 41st link turns up, the name comes back as it was given.
        if (depth == 40)
            return fileName;
        info.setFile(info.symLinkTarget());
    }
    return info.filePath();
}

// The member of the package that could not be written, as a save names it:
// the map's and the description's members all as "map".
void reportUnwritten(const char* name, const char* subdir, const QString& fileName)
{
    VN_LINE_IN(vnError(), "static bool VornaSaveLoad::saveToFile(const QMap<QString, QByteArray>&, const QString&)")
        << "Could not write " << (subdir ? "map" : name) << " to " << fileName << endl;
}

// n bytes (at least 20) that gunzip and the package reader pass over after
// a package: one more gzip member, empty, its header's comment (spaces,
// ended by a zero byte) taking what the 20 bytes of an empty member do not.
std::string emptyGzipMember(size_t n)
{
    // Header and rest are 10 bytes each, hence the minimum of 20. The 20 passed along with this
    // function in saveToFile is the same number, so the two have to change together.
    static const char header[10] = {'\x1f', '\x8b', 8 /* deflate */, 0, 0, 0, 0, 0, 0, 3 /* Unix */};
    // The last (and only) block, fixed codes, at once its end; then the
    // CRC-32 and the size of no data.
    static const char rest[10] = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string member(header, sizeof header);
    // The length is exact: for n = 25, 10 header bytes, 4 spaces, the zero byte and 10 closing
    // bytes. For n = 21 the comment is the zero byte alone. The test also keeps n - 21 from
    // wrapping round, as size_t has no negative values.
    if (n > 20) {
        member[3] = 0x10; // a comment follows
        member.append(n - 21, ' ');
        member += '\0';
    }
    member.append(rest, sizeof rest);
    return member;
}

} // namespace

// The state shared by the saving and loading methods. The game, playfield and canvas are borrowed
// and may be null; the error records are owned. The loading status is 1 until loadNewGame sets it
// to 2; an empty member turns it into 4, a member that does not parse into 5.
class VornaSaveLoad::VornaSaveLoadPrivate
{
public:
    // Pointers handed out by errors() end here, so a caller has to read the records while the
    // VornaSaveLoad still exists.
    ~VornaSaveLoadPrivate() { qDeleteAll(mErrors); }

    Vorna* mVorna = nullptr;
    VornaPlayField* mPlayField = nullptr;
    VornaCanvas* mCanvas = nullptr;
    int mLoadingStatus = 1;
    QList<SaveLoadError*> mErrors;
};

// The signals are chained to the game's signals of the same names, so receivers connect to the
// long-lived game and not to this short-lived object. initSaveLoad comes last because it calls
// back into setCanvas and setPlayField, which already need d. Without a game nothing is connected,
// and canvas and playfield stay null until set by hand.
VornaSaveLoad::VornaSaveLoad(Vorna* game) : QObject(game), d(new VornaSaveLoadPrivate)
{
    setObjectName(QStringLiteral("vornasaveload"));
    d->mVorna = game;
    if (!game)
        return;
    connect(this, &VornaSaveLoad::signalLoadExternalStuff, game, &Vorna::signalLoadExternalStuff);
    connect(this, &VornaSaveLoad::signalSaveExternalStuff, game, &Vorna::signalSaveExternalStuff);
    connect(this, &VornaSaveLoad::signalLoadExternalStuffFromXML, game, &Vorna::signalLoadExternalStuffFromXML);
    connect(this, &VornaSaveLoad::signalSaveExternalStuffAsXML, game, &Vorna::signalSaveExternalStuffAsXML);
    game->initSaveLoad(this);
}

void VornaSaveLoad::systemAddPlayer(Player* player)
{
    if (!player || !d->mVorna)
        return;
    d->mVorna->systemAddPlayer(player);
}

VornaSaveLoad::~VornaSaveLoad()
{
    delete d;
}

void VornaSaveLoad::setCanvas(VornaCanvas* canvas)
{
    d->mCanvas = canvas;
}

void VornaSaveLoad::setPlayField(VornaPlayField* playField)
{
    d->mPlayField = playField;
}

int VornaSaveLoad::loadingStatus() const
{
    return d->mLoadingStatus;
}

// Copies the pointers, not the records, into a list of const pointers. qAsConst keeps the loop
// from detaching the member list.
QList<const SaveLoadError*> VornaSaveLoad::errors() const
{
    QList<const SaveLoadError*> list;
    for (SaveLoadError* e : qAsConst(d->mErrors))
        list.append(e);
    return list;
}

// Queues a record and does nothing else: the loading status and the return value are left to the
// caller, which sets them beside this call.
void VornaSaveLoad::addLoadError(int type, const QString& text, const QString& caption)
{
    d->mErrors.append(new LoadingError(type, text, caption));
}

void VornaSaveLoad::addSaveError(int type, const QString& text, const QString& caption)
{
    d->mErrors.append(new SavingError(type, text, caption));
}

// Fills an empty map with the members of a savegame. The playfield puts its own members in first;
// the four XML texts are gathered in local variables and inserted together once all of them
// succeeded. After a false return the map may already hold playfield members, so it should be
// thrown away and not passed in again.
bool VornaSaveLoad::saveToFiles(QMap<QString, QByteArray>& files, Player* localPlayer)
{
    // Members left from an earlier save would otherwise be mixed into the new package.
    if (!files.isEmpty()) {
        VN_ERROR() << "files list must be empty" << endl;
        return false;
    }
    if (!d->mVorna) {
        VN_ERROR() << "NULL vorna object" << endl;
        return false;
    }
    VnProfilingScope scope(SaveGameToXML);
    VN_CHECK_POINTER(d->mPlayField, false);
    if (!d->mPlayField->savePlayFieldToFiles(files)) {
        VN_ERROR() << "saving the playfield failed" << endl;
        return false;
    }
    QByteArray kgameXML;
    {
        VnProfilingScope kgameScope(SaveKGameToXML);
        kgameXML = saveKGameAsXML();
    }
    // A null array is the sign of failure from the save...AsXML methods. An array that is empty
    // but not null passes here; saveToFile tests for emptiness later.
    if (kgameXML.isNull())
        return false;
    QByteArray playersXML;
    {
        VnProfilingScope playersScope(SavePlayersToXML);
        playersXML = savePlayersAsXML(localPlayer);
    }
    if (playersXML.isNull())
        return false;
    QByteArray canvasXML;
    {
        VnProfilingScope canvasScope(SaveCanvasToXML);
        canvasXML = saveCanvasAsXML();
    }
    if (canvasXML.isNull())
        return false;
    QByteArray externalXML;
    {
        VnProfilingScope externalScope(SaveExternalToXML);
        externalXML = saveExternalAsXML();
    }
    if (externalXML.isNull())
        return false;
    files.insert(QStringLiteral("kgame.xml"), kgameXML);
    files.insert(QStringLiteral("players.xml"), playersXML);
    files.insert(QStringLiteral("canvas.xml"), canvasXML);
    files.insert(QStringLiteral("external.xml"), externalXML);
    return true;
}

// Makes a full savegame first and then cuts it down, so playfields and savegames share one way of
// collecting data. The game itself is not changed by the cutting, which works on the texts in the
// map.
bool VornaSaveLoad::savePlayFieldToFiles(QMap<QString, QByteArray>& files, Player* localPlayer)
{
    if (!saveToFiles(files, localPlayer)) {
        VN_ERROR() << "saving failed" << endl;
        return false;
    }
    return convertSaveGameToPlayField(files);
}

bool VornaSaveLoad::saveToFile(Player* localPlayer, const QString& fileName)
{
    QMap<QString, QByteArray> files;
    if (!saveToFiles(files, localPlayer)) {
        VN_ERROR() << "saving failed" << endl;
        return false;
    }
    return saveToFile(files, fileName);
}

// Builds the root with its Version attribute, which kgameXMLVersion reads back, and one
// DataHandler holding the game's properties. Returns a null array if the properties cannot be
// saved, which stops saveToFiles.
QByteArray VornaSaveLoad::saveKGameAsXML()
{
    QDomDocument doc(QStringLiteral("Vorna"));
    QDomElement root = doc.createElement(QStringLiteral("Vorna"));
    doc.appendChild(root);
    root.setAttribute(QStringLiteral("Version"), latestSavegameVersion());
    VN_CHECK_POINTER(d->mVorna, QByteArray());
    VornaCustomPropertyXML propertyXML;
    QDomElement handler = doc.createElement(QStringLiteral("DataHandler"));
    if (!propertyXML.saveAsXML(handler, d->mVorna->dataHandler())) {
        VN_ERROR() << "unable to save KGame data handler" << endl;
        return QByteArray();
    }
    // Property 6 is the game status: a loaded game must not come up as
    // already running before its players are in place.
    VornaPropertyXML::removeProperty(handler, 6);
    root.appendChild(handler);
    return VnXmlMember::bytes(doc);
}

QByteArray VornaSaveLoad::savePlayersAsXML(Player* localPlayer)
{
    QDomDocument doc(QStringLiteral("Players"));
    QDomElement root = doc.createElement(QStringLiteral("Players"));
    doc.appendChild(root);
    VN_CHECK_POINTER(d->mVorna, VnXmlMember::bytes(doc));
    // A player that cannot be saved is logged and left out, while the others are still written.
    for (Player* p : d->mVorna->players()) {
        QDomElement e = doc.createElement(QStringLiteral("Player"));
        if (p->saveAsXML(e))
            root.appendChild(e);
        else
            VN_ERROR() << "Unable to save player " << p->id() << endl;
    }
    // loadPlayersFromXML refuses a text without LocalPlayerId, so a save made with a null local
    // player cannot be loaded again as it stands. For a playfield this makes no difference, since
    // the conversion removes the attribute anyway.
    if (localPlayer)
        root.setAttribute(QStringLiteral("LocalPlayerId"), (unsigned int)localPlayer->id());
    else
        VN_WARNING() << "NULL local player" << endl;
    return VnXmlMember::bytes(doc);
}

QByteArray VornaSaveLoad::saveCanvasAsXML()
{
    QDomDocument doc(QStringLiteral("Canvas"));
    QDomElement root = doc.createElement(QStringLiteral("Canvas"));
    doc.appendChild(root);
    // Without a canvas the member still gets a root with an empty DataHandler, so the text is not
    // empty and passes the check in saveToFile.
    if (d->mCanvas)
        d->mCanvas->saveAsXML(root);
    else
        root.appendChild(doc.createElement(QStringLiteral("DataHandler")));
    return VnXmlMember::bytes(doc);
}

QByteArray VornaSaveLoad::saveExternalAsXML()
{
    QDomDocument doc(QStringLiteral("External"));
    QDomElement root = doc.createElement(QStringLiteral("External"));
    doc.appendChild(root);
    // The receivers fill the root while the signal is being emitted. With no receiver the member
    // is just the bare root element.
    emit signalSaveExternalStuffAsXML(root);
    return VnXmlMember::bytes(doc);
}

// Works in three stages: check that the needed members are there, pack all of them into a byte
// array, then replace the contents of the target file. An error in the first two stages returns
// before the file is touched.
bool VornaSaveLoad::saveToFile(const QMap<QString, QByteArray>& files, const QString& fileName)
{
    VnProfilingScope scope(SaveGameToXMLWriteFile);
    // The key finds the data in the map, while name and subdir say where it goes in the archive:
    // "map/map.xml" becomes map.xml in the folder map. The table is also the order of writing.
    struct Member {
        const char* key;
        const char* name;
        const char* subdir;
        bool text;
        const char* missing;
    };
    static const Member members[] = {
        {"kgame.xml", "kgame.xml", nullptr, true, "no kgameXML found"},
        {"players.xml", "players.xml", nullptr, true, "no playersXML found"},
        {"canvas.xml", "canvas.xml", nullptr, true, "no canvasXML found"},
        {"external.xml", "external.xml", nullptr, true, nullptr},
        {"map/map.xml", "map.xml", "map", true, "no mapXML found"},
        {"map/heightmap.png", "heightmap.png", "map", false, "no heightMap found"},
        {"map/texmap", "texmap", "map", false, "no texMap found"},
        {"C/description.xml", "description.xml", "C", true, "no descriptionXML found"},
    };
    // The checks run in this order, which is not the order of writing.
    static const int checkOrder[] = {0, 2, 1, 4, 5, 6, 7};
    // Index 3, external.xml, is left out on purpose: a converted playfield has none, and its entry
    // carries no message to log. The order decides which error is reported: if both canvas.xml and
    // players.xml are empty, the canvas is named.
    for (int i : checkOrder) {
        if (files.value(QLatin1String(members[i].key)).isEmpty()) {
            VN_ERROR() << members[i].missing << endl;
            return false;
        }
    }

    // The whole package is made before the file it goes to is touched:
    // opening an archive on the file would empty it, and a failed save must
    // not cost the player the earlier one.
    QByteArray package;
    bool ok = true;
    {
        // The inner block ends the archive's life before the package is read below. The archive
        // keeps a pointer to the package, so the package has to be declared outside the block.
        VSGFile file(&package, VnFile::topLevelDirName(fileName));
        for (const Member& m : members) {
            // A missing key gives an empty array, so a playfield still gets an external.xml
            // member, with nothing in it.
            const QByteArray data = files.value(QLatin1String(m.key));
            const QString subdir = m.subdir ? QLatin1String(m.subdir) : QString();
            bool written;
            if (m.text) {
                // The stored text without its zero byte, one character per byte.
                const int end = data.indexOf('\0');
                written = file.writeFile(QLatin1String(m.name), QString::fromLatin1(end >= 0 ? data.left(end) : data),
                                         subdir);
            } else {
                // Binary data has to go in whole. The text branch cuts at the first zero byte, and
                // a PNG image contains zero bytes.
                written = file.writeFile(QLatin1String(m.name), data, subdir);
            }
            if (!written) {
                reportUnwritten(m.name, m.subdir, fileName);
                ok = false;
                break;
            }
        }
        // The package counts as complete only when close() succeeds too; after a failed member it
        // is not called here, as the package is dropped anyway.
        if (ok && !file.close()) {
            VN_ERROR() << "Could not complete " << fileName << endl;
            ok = false;
        }
    }
    if (!ok)
        return false;

    // The file the name leads to takes the package, through a link the
    // player made, and stays the file it was to its owner and other names.
    const vnreplace::Outcome saved =
        vnreplace::replaceContents(std::string(QFile::encodeName(savedFileOf(fileName)).constData()),
                                   package.toStdString(), vnreplace::Padding{20, emptyGzipMember});
    if (saved.ok)
        return true;
    // The error number was stored in the outcome, so the logging below cannot overwrite it the way
    // it could overwrite errno.
    const QString reason = QString::fromLocal8Bit(strerror(saved.error));
    switch (saved.step) {
    case vnreplace::Step::Open:
        // As an archive that could not be opened: its first member is the
        // one that could not be written.
        VN_ERROR() << "Could not open " << fileName << ": " << reason << endl;
        reportUnwritten(members[0].name, members[0].subdir, fileName);
        break;
    case vnreplace::Step::Write:
        VN_ERROR() << "Could not write " << fileName << ": " << reason << endl;
        break;
    case vnreplace::Step::Replace:
        VN_ERROR() << "Could not replace " << fileName << ": " << reason << endl;
        break;
    case vnreplace::Step::Taken:
        VN_ERROR() << "Could not save " << fileName << ": another save replaced it while this one was written"
                   << endl;
        break;
    }
    return false;
}

// Being static, this can only log. Loading methods add their own error record and status when it
// returns false.
bool VornaSaveLoad::loadXMLDoc(QDomDocument* doc, const QString& xml)
{
    VN_CHECK_POINTER(doc, false);
    QString errorMsg;
    int errorLine = 0;
    int errorColumn = 0;
    if (!doc->setContent(xml, &errorMsg, &errorLine, &errorColumn)) {
        VN_ERROR() << "Parse error in line " << errorLine << ",column " << errorColumn
                  << " error message: " << errorMsg << endl;
        return false;
    }
    return true;
}

// Returns 0 for an empty or unparsable text and for a Version that is missing or not a number. A
// text from saveKGameAsXML gives 513.
unsigned int VornaSaveLoad::kgameXMLVersion(const QString& kgameXML) const
{
    if (kgameXML.isEmpty())
        return 0;
    QDomDocument doc(QStringLiteral("Vorna"));
    if (!loadXMLDoc(&doc, kgameXML))
        return 0;
    bool ok = false;
    const unsigned int version = doc.documentElement().attribute(QStringLiteral("Version")).toUInt(&ok);
    return ok ? version : 0;
}

// Starts a game from its two members. Both are tested for emptiness before any player is changed,
// so an empty canvas.xml leaves the players alone. The players are loaded before their signals go
// out, and the canvas comes last. After success the status is still 2.
bool VornaSaveLoad::loadNewGame(const QByteArray& playersXML, const QByteArray& canvasXML)
{
    d->mLoadingStatus = 2;
    if (playersXML.isEmpty()) {
        VN_ERROR() << "Empty playersXML" << endl;
        addLoadError(SaveLoadError::BrokenSaveGameFile, i18n("empty file: players.xml"));
        d->mLoadingStatus = 4;
        return false;
    }
    if (canvasXML.isEmpty()) {
        VN_ERROR() << "Empty canvasXML" << endl;
        addLoadError(SaveLoadError::BrokenSaveGameFile, i18n("empty file: canvas.xml"));
        d->mLoadingStatus = 4;
        return false;
    }
    if (!loadPlayersFromXML(VnXmlMember::text(playersXML)))
        return false;
    emit signalLoadingType(2);
    if (d->mVorna) {
        int i = 0;
        for (Player* p : d->mVorna->players()) {
            // Players are numbered from 0 in the order of the game's list, which need not match
            // their ids.
            emit signalLoadingPlayer(i++);
            emit signalLoadPlayerData(p);
            emit signalLoadingType(14);
        }
    }
    // When canvas.xml does not parse, two records are queued: first InvalidXML from
    // loadCanvasFromXML, then the general one from here.
    if (!loadCanvasFromXML(VnXmlMember::text(canvasXML))) {
        addLoadError(SaveLoadError::General, i18n("error while loading canvas"));
        return false;
    }
    return true;
}

// Checks the whole frame of the text, meaning the local player's id and at least one Player
// element, before it touches the game. The test for a game comes after these checks, so they also
// run on an object made without one.
bool VornaSaveLoad::loadPlayersFromXML(const QString& xml)
{
    QDomDocument doc(QStringLiteral("Players"));
    if (!loadXMLDoc(&doc, xml)) {
        addLoadError(SaveLoadError::InvalidXML, i18n("Parsing error in players.xml"));
        d->mLoadingStatus = 5;
        return false;
    }
    const QDomElement root = doc.documentElement();
    if (!root.hasAttribute(QStringLiteral("LocalPlayerId"))) {
        VN_ERROR(260) << "missing attribute: LocalPlayerId" << endl;
        addLoadError(SaveLoadError::InvalidXML, i18n("Missing attribute LocalPlayerId in players.xml"));
        d->mLoadingStatus = 5;
        return false;
    }
    bool ok = false;
    // Only ok matters here; the value is read again below, once the text has passed.
    root.attribute(QStringLiteral("LocalPlayerId")).toUInt(&ok);
    if (!ok) {
        VN_ERROR(260) << "invalid LocalPlayerId: "
                     << root.attribute(QStringLiteral("LocalPlayerId")) << endl;
        addLoadError(SaveLoadError::InvalidXML, i18n("Invalid value for LocalPlayerId in players.xml"));
        d->mLoadingStatus = 5;
        return false;
    }
    const QDomNodeList elements = root.elementsByTagName(QStringLiteral("Player"));
    if (elements.count() == 0) {
        VN_ERROR(260) << "no Player tags in file" << endl;
        addLoadError(SaveLoadError::InvalidXML, i18n("No Player Tag in players.xml"));
        d->mLoadingStatus = 5;
        return false;
    }
    // Each player of the game takes the element whose "Id" is its network id.
    VN_CHECK_POINTER(d->mVorna, false);
    const unsigned int localId = root.attribute(QStringLiteral("LocalPlayerId")).toUInt();
    Player* local = nullptr;
    // The game's list leads, not the file's order: with players 0 and 1 and elements whose Ids are
    // 1 and 0, player 0 takes the second element. Of two elements with the same Id the first wins,
    // and elements without a player are ignored.
    for (Player* p : d->mVorna->players()) {
        QDomElement match;
        for (int j = 0; j < elements.count(); j++) {
            const QDomElement e = elements.item(j).toElement();
            const unsigned int id = e.attribute(QStringLiteral("Id")).toUInt(&ok);
            if (!ok) {
                VN_ERROR() << "missing or invalid Id attribute for Player tag " << j
                          << endl;
                // An element with an unreadable Id is passed over, which does no harm unless a
                // player finds no other match.
                continue;
            }
            if (id == p->id()) {
                match = e;
                break;
            }
        }
        // Players earlier in the list have already taken their data at this point, so a false
        // return can leave the game partly loaded.
        if (match.isNull()) {
            VN_ERROR() << "no Player tag found for player with id " << p->id() << endl;
            return false;
        }
        if (p->id() == localId)
            local = p;
        p->loadFromXML(match);
    }
    // A missing local player does not fail the load. errors() can therefore hold a record although
    // true was returned, and callers should go by the return value.
    if (!local) {
        VN_WARNING(260) << "local player NOT found" << endl;
        addLoadError(4, i18n("No local player found"));
    }
    return true;
}

// The text is parsed before the canvas is tested, so a broken text is reported even when no canvas
// has been set.
bool VornaSaveLoad::loadCanvasFromXML(const QString& xml)
{
    QDomDocument doc(QStringLiteral("Canvas"));
    if (!loadXMLDoc(&doc, xml)) {
        addLoadError(SaveLoadError::InvalidXML, i18n("Parsing error in canvas.xml"));
        d->mLoadingStatus = 5;
        return false;
    }
    VN_CHECK_POINTER(d->mCanvas, false);
    if (!d->mCanvas->loadFromXML(doc.documentElement())) {
        addLoadError(SaveLoadError::InvalidXML, i18n("error while loading canvas.xml"));
        d->mLoadingStatus = 5;
        return false;
    }
    return true;
}

bool VornaSaveLoad::loadExternalFromXML(const QString& xml)
{
    QDomDocument doc(QStringLiteral("External"));
    if (!loadXMLDoc(&doc, xml)) {
        addLoadError(SaveLoadError::InvalidXML, i18n("Parsing error in external.xml"));
        d->mLoadingStatus = 5;
        return false;
    }
    // A signal brings back no result, so true means that the text could be parsed, not that a
    // receiver made use of it.
    emit signalLoadExternalStuffFromXML(doc.documentElement());
    return true;
}

// Edits parsed copies of three members and puts them back at the very end, so the map is unchanged
// whenever false is returned.
bool VornaSaveLoad::convertSaveGameToPlayField(QMap<QString, QByteArray>& files)
{
    QDomDocument kgameDoc(QStringLiteral("Vorna"));
    if (!loadXMLDoc(&kgameDoc, VnXmlMember::text(files.value(QStringLiteral("kgame.xml"))))) {
        VN_ERROR() << "invalid kgame.xml file saved" << endl;
        return false;
    }
    QDomElement kgameRoot = kgameDoc.documentElement();
    // Leaves the root element with its Version, while the saved game properties go.
    removeChild(kgameRoot, QStringLiteral("DataHandler"));

    QDomDocument playersDoc(QStringLiteral("Players"));
    if (!loadXMLDoc(&playersDoc, VnXmlMember::text(files.value(QStringLiteral("players.xml"))))) {
        VN_ERROR() << "invalid players.xml file saved" << endl;
        return false;
    }
    QDomElement playersRoot = playersDoc.documentElement();
    // loadPlayersFromXML insists on this attribute, so it has to be put in again before a
    // converted text is loaded.
    playersRoot.removeAttribute(QStringLiteral("LocalPlayerId"));
    const QDomNodeList players = playersRoot.elementsByTagName(QStringLiteral("Player"));
    if (players.count() == 0) {
        VN_ERROR() << "no players in game" << endl;
        return false;
    }
    bool ok = false;
    for (int i = 0; i < players.count(); i++) {
        QDomElement p = players.item(i).toElement();
        for (const char* attribute : {"NetworkPriority", "UnitPropId", "TeamColor", "SpeciesTheme"})
            p.removeAttribute(QLatin1String(attribute));
        removeChild(p, QStringLiteral("Statistics"));
        removeChild(p, QStringLiteral("Fogged"));
        const unsigned int id = p.attribute(QStringLiteral("Id")).toUInt(&ok);
        if (!ok) {
            VN_ERROR() << "invalid value for Id attribute of Player tag" << endl;
            return false;
        }
        // Ids run from 0: with three players 0, 1 and 2 pass and 3 is refused.
        if (id >= (unsigned int)players.count()) {
            VN_ERROR() << "invalid Id for Player tag!" << endl;
            return false;
        }
        // A different order is logged but accepted for players, whereas the Items below have to be
        // in order.
        if (id != (unsigned int)i)
            VN_ERROR() << "unexpected Id " << id << " for Player tag - expected " << i
                      << endl;
        QDomElement handler = firstChildElement(p, QStringLiteral("DataHandler"));
        if (!handler.isNull())
            for (unsigned long property = 1; property <= 5; property++)
                VornaPropertyXML::removeProperty(handler, property);
    }

    QDomDocument canvasDoc(QStringLiteral("Canvas"));
    if (!loadXMLDoc(&canvasDoc, VnXmlMember::text(files.value(QStringLiteral("canvas.xml"))))) {
        VN_ERROR() << "invalid canvas.xml file saved" << endl;
        return false;
    }
    const QDomNodeList itemsList = canvasDoc.documentElement().elementsByTagName(QStringLiteral("Items"));
    for (int j = 0; j < itemsList.count(); j++) {
        QDomElement items = itemsList.item(j).toElement();
        const unsigned int id = items.attribute(QStringLiteral("Id")).toUInt(&ok);
        if (!ok) {
            VN_ERROR() << "invalid value for Id attribute of Items tag" << endl;
            return false;
        }
        if (id >= (unsigned int)itemsList.count()) {
            VN_ERROR() << "invalid Id for Items tag: " << id << endl;
            return false;
        }
        // Each Items element has to carry its own position as Id: 0, 1, 2 passes, while 1, 0 stops
        // at the first element.
        if (id != (unsigned int)j) {
            VN_ERROR() << "unexpected Id " << id << " for Items tag - expected " << j
                      << endl;
            return false;
        }
        // A playfield starts a new game, with every player in it.
        items.removeAttribute(QStringLiteral("OutOfGame"));
        // The search matches the full tag name at any depth below this Items element, so every
        // Item in it gets the Id 0.
        const QDomNodeList itemList = items.elementsByTagName(QStringLiteral("Item"));
        for (int k = 0; k < itemList.count(); k++)
            itemList.item(k).toElement().setAttribute(QStringLiteral("Id"), 0);
        QDomElement handler = firstChildElement(items, QStringLiteral("DataHandler"));
        if (!handler.isNull())
            VornaPropertyXML::removeProperty(handler, 10000);
    }

    // The map is changed from here on, after the last step that can fail. Inserting under an
    // existing key replaces the old text.
    files.remove(QStringLiteral("external.xml"));
    files.insert(QStringLiteral("kgame.xml"), VnXmlMember::bytes(kgameDoc));
    files.insert(QStringLiteral("players.xml"), VnXmlMember::bytes(playersDoc));
    files.insert(QStringLiteral("canvas.xml"), VnXmlMember::bytes(canvasDoc));
    return true;
}
