/*
 * Takes a game from its streamed files to the running state, and reads saved games into that same
 * streamed form. A new game is started from the event loop: the playfield is loaded and assigned,
 * and then tiles, player data, scenario and game start run in a fixed order while the game is
 * locked. The stream in mNewGameData is unpacked twice, once for the playfield and once for the
 * scenario's players and items. Progress is reported through signals, and events are processed in
 * between so that the display can follow.
 */
#include "vornastarting.h"

#include "player.h"
#include "speciestheme.h"
#include "vndebug.h"
#include "vorna.h"
#include "vornadata.h"
#include "vornamap.h"
#include "vornaplayfield.h"
#include "vornaprofiling.h"
#include "vornasaveload.h"
#include "vnxmlmember.h"

#include <QColor>
#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <memory>

namespace {

// Profiling is optional: without a profiling object, this and stopProfiling do nothing.
void startProfiling(int event)
{
    if (VornaProfiling* p = vnProfiling())
        p->start(event);
}

void stopProfiling(int event)
{
    if (VornaProfiling* p = vnProfiling())
        p->stop(event, true);
}

} // namespace

VornaStarting::VornaStarting(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("vornastarting"));
}

VornaStarting::~VornaStarting() = default;

// Returns before any loading is done. The zero timer runs slotStart from the event loop, and since
// this object is the timer's context, the call is dropped if the object is destroyed first.
void VornaStarting::startNewGame()
{
    mLoading = false;
    Q_EMIT signalLoadingShowProgressBar(true);
    Q_EMIT signalLoadingSetLoading(false);
    QTimer::singleShot(0, this, &VornaStarting::slotStart);
}

void VornaStarting::slotStart()
{
    if (!start()) {
        if (Vorna* game = Vorna::vorna())
            game->unlock();
        VN_ERROR() << "game starting failed" << endl;
        Q_EMIT signalStartingFailed();
    }
}

// Returns false at the first step that fails. The checks on game status and playfield come before
// deleteMap, so a refused start leaves the old map alone.
bool VornaStarting::start()
{
    Q_EMIT signalLoadingReset();
    Vorna* game = Vorna::vorna();
    if (!game) {
        VN_ERROR() << "NULL vorna object" << endl;
        return false;
    }
    Q_EMIT signalLoadingSetAdmin(game->isAdmin());
    Q_EMIT signalLoadingPlayersCount(int(game->playerCount()));
    if (game->gameStatus() != KGame::Init) {
        VN_ERROR() << "Vorna must be in init status to receive map!" << endl;
        VN_ERROR() << "Current status: " << game->gameStatus() << endl;
        return false;
    }
    if (!mDestPlayField) {
        VN_ERROR() << "NULL playfield" << endl;
        return false;
    }
    mDestPlayField->deleteMap();
    Q_EMIT signalLoadingType(2);
    QMap<QString, QByteArray> files;
    // Unpacks the stream into a map from file name to content, which is what loadPlayField takes.
    if (!VornaPlayField::unstreamFiles(files, mNewGameData)) {
        VN_ERROR() << "invalid newgame stream" << endl;
        return false;
    }
    if (!mDestPlayField->loadPlayField(files)) {
        VN_ERROR() << "error loading the playfield" << endl;
        return false;
    }
    // The playfield is handed over only once it has loaded. signalAssignMap comes after this, so
    // receivers find the new playfield already in the game.
    game->setPlayField(mDestPlayField);
    game->installMapHooks(mDestPlayField->map());
    Q_EMIT signalAssignMap();
    game->lock();
    // The steps run in this order and each builds on the ones before. A loadingType of -1 emits
    // nothing here; only startScenario has its stage, 16, announced by the loop.
    const struct {
        bool (VornaStarting::*step)();
        const char* failure;
        int loadingType;
    } steps[] = {
        {&VornaStarting::loadTiles, "Could not load tiles", -1},
        {&VornaStarting::loadGameData3, "loading game data failed", -1},
        {&VornaStarting::startScenario, "starting scenario failed", 16},
        {&VornaStarting::startGame, "starting game failed", -1},
    };
    for (const auto& s : steps) {
        if (s.loadingType >= 0)
            Q_EMIT signalLoadingType(s.loadingType);
        if (!(this->*s.step)()) {
            VN_ERROR() << s.failure << endl;
            game->unlock();
            return false;
        }
    }
    game->unlock();
    return true;
}

bool VornaStarting::loadTiles()
{
    if (!Vorna::vorna()) {
        VN_ERROR() << "NULL vorna object" << endl;
        return false;
    }
    if (!mDestPlayField) {
        VN_ERROR() << "NULL playField" << endl;
        return false;
    }
    VornaMap* map = mDestPlayField->map();
    if (!map) {
        VN_ERROR() << "NULL map" << endl;
        return false;
    }
    startProfiling(LoadTiles);
    Q_EMIT signalLoadingType(4);
    // Drops every connection from the map's signals to this object, whichever signal or slot it
    // was.
    QObject::disconnect(map, nullptr, this, nullptr);
    checkEvents();
    if (VornaData* data = vnData())
        data->loadGroundTheme(QStringLiteral("earth"));
    stopProfiling(LoadTiles);
    return true;
}

// Loads the data of the players and then, for a new game only, sets up the fog of war.
bool VornaStarting::loadGameData3()
{
    startProfiling(LoadGameData3);
    if (!loadPlayerData()) {
        VN_ERROR() << "player loading failed" << endl;
        return false;
    }
    Q_EMIT signalLoadingType(15);
    checkEvents();
    if (!mLoading && Vorna::vorna())
        Vorna::vorna()->initFogOfWar(this);
    stopProfiling(LoadGameData3);
    return true;
}

// For a new game, loads the data of every player in the game. The local player must be set in
// either case, since the general sounds are loaded from that player's theme only.
bool VornaStarting::loadPlayerData()
{
    Vorna* game = Vorna::vorna();
    if (!mLoading && game) {
        const QList<Player*> players = game->players();
        for (int i = 0; i < players.count(); i++) {
            // The index is the position in the player list, not the player's id.
            Q_EMIT signalLoadingPlayer(i);
            slotLoadPlayerData(players.at(i));
        }
    }
    if (!mPlayer) {
        VN_ERROR() << "NULL player!" << endl;
        return false;
    }
    Q_EMIT signalLoadingType(11);
    if (mPlayer->speciesTheme())
        mPlayer->speciesTheme()->loadGeneralSounds();
    return true;
}

// Loads everything one player's species needs. The stage numbers name the kind of data and do not
// rise with progress: one player yields 10, 9, 5, 6, 7, 8, with the 7 coming from loadUnitDatas.
void VornaStarting::slotLoadPlayerData(Player* p)
{
    VN_CHECK_POINTER(p, );
    VN_CHECK_POINTER(p->speciesTheme(), );
    SpeciesTheme* theme = p->speciesTheme();
    Q_EMIT signalLoadingType(10);
    theme->loadActions();
    Q_EMIT signalLoadingType(9);
    theme->loadObjects();
    Q_EMIT signalLoadingType(5);
    theme->loadParticleSystems();
    Q_EMIT signalLoadingType(6);
    theme->readUnitConfigs(true);
    loadUnitDatas(p);
    Q_EMIT signalLoadingType(8);
    theme->loadTechnologies();
}

void VornaStarting::loadUnitDatas(Player* p)
{
    Q_EMIT signalLoadingType(7);
    checkEvents();
    if (!p || !p->speciesTheme())
        return;
    SpeciesTheme* theme = p->speciesTheme();
    // Facilities and mobile units form one list, so the progress index runs across both. With 3
    // facilities and 5 mobile units the count is 8 and index 3 is the first mobile unit.
    const QList<unsigned long> types = theme->allFacilities() + theme->allMobiles();
    Q_EMIT signalLoadingUnitsCount(types.count());
    for (int i = 0; i < types.count(); i++) {
        Q_EMIT signalLoadingUnit(i);
        theme->loadUnit(types.at(i));
    }
}

// Reads a saved game from disk into mNewGameData and creates its players. It does not start the
// game.
bool VornaStarting::loadGame(const QString& fileName)
{
    mLoading = true;
    if (fileName.isNull()) {
        VN_ERROR(260) << "Cannot load game with NULL filename" << endl;
        return false;
    }
    // The playfield here is only a reader and is destroyed on return. What remains is the stream
    // in mNewGameData and the players added to the game.
    auto playField = std::make_unique<VornaPlayField>(nullptr);
    if (!playField->preLoadPlayField(fileName)) {
        VN_ERROR(260) << "could not preload " << fileName << endl;
        return false;
    }
    QMap<QString, QByteArray> files;
    if (!playField->loadFromDiskToFiles(files)) {
        VN_ERROR(260) << "could not load " << fileName << endl;
        return false;
    }
    mNewGameData = VornaPlayField::streamFiles(files);
    if (mNewGameData.isEmpty()) {
        VN_ERROR(260) << "empty playfield loaded from " << fileName << endl;
        return false;
    }
    if (!files.contains(QStringLiteral("players.xml"))) {
        VN_ERROR(260) << "did not find players.xml" << endl;
        return false;
    }
    if (!addLoadGamePlayers(VnXmlMember::text(files.value(QStringLiteral("players.xml"))))) {
        VN_ERROR(260) << "adding players failed" << endl;
        return false;
    }
    return true;
}

// Creates one player for each Player tag, with the id, species and colour that were saved. The
// game must have no players yet, so that saved ids cannot meet existing ones.
bool VornaStarting::addLoadGamePlayers(const QString& playersXML)
{
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(game, false);
    QDomDocument doc;
    if (!doc.setContent(playersXML)) {
        VN_ERROR(260) << "error loading players.xml" << endl;
        return false;
    }
    if (game->playerCount() != 0) {
        VN_ERROR(260) << "no player are allowed at this point" << endl;
        return false;
    }
    const QDomElement root = doc.documentElement();
    const QDomNodeList list = root.elementsByTagName(QStringLiteral("Player"));
    if (list.count() == 0) {
        VN_ERROR(260) << "no players in savegame" << endl;
        return false;
    }
    bool ok = false;
    // Only checks that the attribute is there and is a number; the value is not used here. A
    // missing attribute is an empty text, which toUInt rejects.
    root.attribute(QStringLiteral("LocalPlayerId")).toUInt(&ok);
    if (!ok) {
        VN_ERROR(260) << "no LocalPlayerId" << endl;
        return false;
    }
    VornaSaveLoad saveLoad(game);
    for (int i = 0; i < list.count(); i++) {
        const QDomElement e = list.item(i).toElement();
        const unsigned int id = e.attribute(QStringLiteral("Id")).toUInt(&ok);
        if (!ok) {
            VN_ERROR(260) << "invalid Id" << endl;
            return false;
        }
        const QString species = e.attribute(QStringLiteral("SpeciesTheme"));
        const unsigned int rgb = e.attribute(QStringLiteral("TeamColor")).toUInt(&ok);
        QColor color;
        // Setting a colour from a QRgb ignores its alpha part, so the team colour is opaque.
        color.setRgb(QRgb(rgb));
        if (!ok) {
            VN_ERROR(260) << "invalid teamcolor" << endl;
            return false;
        }
        if (species.isEmpty()) {
            VN_ERROR(260) << "invalid SpeciesTheme" << endl;
            return false;
        }
        // Catches a save that names the same id twice: the first tag is already in the game when
        // the second is read.
        if (game->findPlayer(id)) {
            VN_ERROR(260) << "id " << id << " already in the game" << endl;
            return false;
        }
        auto* p = static_cast<Player*>(game->createPlayer(0, 0, false));
        // Id and theme are set before the player joins the game, so it is never listed there
        // without them.
        p->setId(id);
        p->setSpeciesTheme(new SpeciesTheme(SpeciesTheme::speciesDirectory(species), color));
        saveLoad.systemAddPlayer(p);
    }
    return true;
}

// Matches the scenario's players and items, numbered from 0, to the real players and hands the
// result to VornaSaveLoad. For two players with the ids 1024 and 1025, the tags 0 and 1 become
// 1024 and 1025 in both documents.
bool VornaStarting::startScenario()
{
    if (!mPlayer) {
        VN_NULL_POINTER(mPlayer);
        return false;
    }
    if (mLoading) {
        VN_ERROR() << "scenario doesn't need to be started on loading" << endl;
        return false;
    }
    Vorna* vnGame = Vorna::vorna();
    VN_CHECK_POINTER(vnGame, false);
    VN_CHECK_POINTER(mDestPlayField, false);
    QMap<QString, QByteArray> files;
    if (!VornaPlayField::unstreamFiles(files, mNewGameData)) {
        VN_ERROR() << "invalid stream??" << endl;
        return false;
    }
    if (!files.contains(QStringLiteral("players.xml"))) {
        VN_ERROR() << "no players.xml found" << endl;
        return false;
    }
    if (!files.contains(QStringLiteral("canvas.xml"))) {
        VN_ERROR() << "no canvas.xml found" << endl;
        return false;
    }
    QDomDocument playersDoc;
    QString errorMsg;
    int line = 0;
    int column = 0;
    if (!playersDoc.setContent(VnXmlMember::text(files.value(QStringLiteral("players.xml"))), &errorMsg, &line,
                               &column)) {
        VN_ERROR() << "unable to load playersXML - parse error at line=" << line
                  << ",column=" << column << " errorMsg=" << errorMsg << endl;
        return false;
    }
    QDomElement playersRoot = playersDoc.documentElement();
    const QDomNodeList playerTags = playersRoot.elementsByTagName(QStringLiteral("Player"));
    if (playerTags.count() == 0) {
        VN_ERROR() << "no Player tag found" << endl;
        return false;
    }
    bool ok = false;
    for (int j = 0; j < playerTags.count(); j++) {
        const QDomElement e = playerTags.item(j).toElement();
        if (e.isNull()) {
            VN_ERROR() << "invalid Player tag" << endl;
            return false;
        }
        const unsigned int id = e.attribute(QStringLiteral("Id")).toUInt(&ok);
        // The ids must be 0, 1, 2 and so on in document order. Both 0,2 and 0,0 fail at the second
        // tag, so position and id can be used interchangeably below.
        if (!ok || id != unsigned(j)) {
            VN_ERROR() << "unexpected Id " << e.attribute(QStringLiteral("Id"))
                      << " for Player tag. expected " << j << endl;
            return false;
        }
    }
    QDomDocument canvasDoc;
    if (!canvasDoc.setContent(VnXmlMember::text(files.value(QStringLiteral("canvas.xml"))))) {
        VN_ERROR() << "unable to load canvasXML" << endl;
        return false;
    }
    const QDomElement canvasRoot = canvasDoc.documentElement();
    const QDomNodeList itemsTags = canvasRoot.elementsByTagName(QStringLiteral("Items"));
    // The Items tags follow the same numbering, which ties the items at position i to the player
    // at position i.
    for (int i = 0; i < itemsTags.count(); i++) {
        const QDomElement e = itemsTags.item(i).toElement();
        const unsigned int id = e.attribute(QStringLiteral("Id")).toUInt(&ok);
        if (!ok || id != unsigned(i)) {
            VN_ERROR() << "Unexpected Id " << e.attribute(QStringLiteral("Id"))
                      << " for Items tag. expected " << i << endl;
            return false;
        }
    }
    // The i-th player of the game takes the scenario's player i and its
    // items. Every id is checked before any is rewritten, so a rewritten id
    // is never mistaken for a later index.
    const QList<Player*> players = vnGame->players();
    for (int i = 0; i < players.count(); i++) {
        const quint32 id = players.at(i)->id();
        // A QDomElement refers to the node in its document, so the change below lands in
        // playersDoc itself. If the game has more players than the scenario has tags, item(i) is
        // null and the start fails; surplus tags keep their old number.
        QDomElement p = playerTags.item(i).toElement();
        if (p.isNull()) {
            VN_ERROR() << "invalid Player tag " << i << endl;
            return false;
        }
        if (p.attribute(QStringLiteral("Id")).toUInt(&ok) != unsigned(i) || !ok) {
            VN_ERROR() << "unexpected Id for Player tag " << i << endl;
            return false;
        }
        p.setAttribute(QStringLiteral("Id"), id);
        QDomElement items = itemsTags.item(i).toElement();
        if (items.isNull()) {
            VN_ERROR() << "invalid Items tag " << i << endl;
            return false;
        }
        if (items.attribute(QStringLiteral("Id")).toUInt(&ok) != unsigned(i) || !ok) {
            VN_ERROR() << "unexpected Id for Items tag " << i << endl;
            return false;
        }
        items.setAttribute(QStringLiteral("Id"), id);
    }
    // This id is the one of the player on this client, so the text differs between clients while
    // the rest of the rewriting is the same.
    playersRoot.setAttribute(QStringLiteral("LocalPlayerId"), mPlayer->id());
    // The documents are turned into bytes only now, after all ids have been replaced.
    mPlayersXML = VnXmlMember::bytes(playersDoc);
    mCanvasXML = VnXmlMember::bytes(canvasDoc);
    auto* saveLoad = new VornaSaveLoad(vnGame);
    if (!saveLoad->loadNewGame(mPlayersXML, mCanvasXML)) {
        VN_ERROR() << "failed starting game" << endl;
        return false;
    }
    return true;
}

bool VornaStarting::startGame()
{
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(game, false);
    game->startGame();
    // Each client starts its own game, but only the admin sends the message, so it goes out once
    // and not once per client.
    if (game->isAdmin())
        game->sendMessage(0, Vorna::IdGameIsStarted, 0, 0);
    return true;
}

// Lets waiting events run for at most 100 milliseconds, so the display stays alive during loading.
// Slots can run inside this call, so its callers must not be in the middle of a change that others
// may see.
void VornaStarting::checkEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}
