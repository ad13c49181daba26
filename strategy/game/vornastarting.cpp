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
        vnError() << "[" << Q_FUNC_INFO << "] " << "game starting failed" << endl;
        Q_EMIT signalStartingFailed();
    }
}

bool VornaStarting::start()
{
    Q_EMIT signalLoadingReset();
    Vorna* game = Vorna::vorna();
    if (!game) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL vorna object" << endl;
        return false;
    }
    Q_EMIT signalLoadingSetAdmin(game->isAdmin());
    Q_EMIT signalLoadingPlayersCount(int(game->playerCount()));
    if (game->gameStatus() != KGame::Init) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Vorna must be in init status to receive map!" << endl;
        vnError() << "[" << Q_FUNC_INFO << "] " << "Current status: " << game->gameStatus() << endl;
        return false;
    }
    if (!mDestPlayField) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL playfield" << endl;
        return false;
    }
    mDestPlayField->deleteMap();
    Q_EMIT signalLoadingType(2);
    QMap<QString, QByteArray> files;
    if (!VornaPlayField::unstreamFiles(files, mNewGameData)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "invalid newgame stream" << endl;
        return false;
    }
    if (!mDestPlayField->loadPlayField(files)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "error loading the playfield" << endl;
        return false;
    }
    game->setPlayField(mDestPlayField);
    game->installMapHooks(mDestPlayField->map());
    Q_EMIT signalAssignMap();
    game->lock();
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
            vnError() << "[" << Q_FUNC_INFO << "] " << s.failure << endl;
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
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL vorna object" << endl;
        return false;
    }
    if (!mDestPlayField) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL playField" << endl;
        return false;
    }
    VornaMap* map = mDestPlayField->map();
    if (!map) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL map" << endl;
        return false;
    }
    startProfiling(LoadTiles);
    Q_EMIT signalLoadingType(4);
    QObject::disconnect(map, nullptr, this, nullptr);
    checkEvents();
    if (VornaData* data = vnData())
        data->loadGroundTheme(QStringLiteral("earth"));
    stopProfiling(LoadTiles);
    return true;
}

bool VornaStarting::loadGameData3()
{
    startProfiling(LoadGameData3);
    if (!loadPlayerData()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "player loading failed" << endl;
        return false;
    }
    Q_EMIT signalLoadingType(15);
    checkEvents();
    if (!mLoading && Vorna::vorna())
        Vorna::vorna()->initFogOfWar(this);
    stopProfiling(LoadGameData3);
    return true;
}

bool VornaStarting::loadPlayerData()
{
    Vorna* game = Vorna::vorna();
    if (!mLoading && game) {
        const QList<Player*> players = game->players();
        for (int i = 0; i < players.count(); i++) {
            Q_EMIT signalLoadingPlayer(i);
            slotLoadPlayerData(players.at(i));
        }
    }
    if (!mPlayer) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL player!" << endl;
        return false;
    }
    Q_EMIT signalLoadingType(11);
    if (mPlayer->speciesTheme())
        mPlayer->speciesTheme()->loadGeneralSounds();
    return true;
}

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
    const QList<unsigned long> types = theme->allFacilities() + theme->allMobiles();
    Q_EMIT signalLoadingUnitsCount(types.count());
    for (int i = 0; i < types.count(); i++) {
        Q_EMIT signalLoadingUnit(i);
        theme->loadUnit(types.at(i));
    }
}

bool VornaStarting::loadGame(const QString& fileName)
{
    mLoading = true;
    if (fileName.isNull()) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "Cannot load game with NULL filename" << endl;
        return false;
    }
    auto playField = std::make_unique<VornaPlayField>(nullptr);
    if (!playField->preLoadPlayField(fileName)) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "could not preload " << fileName << endl;
        return false;
    }
    QMap<QString, QByteArray> files;
    if (!playField->loadFromDiskToFiles(files)) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "could not load " << fileName << endl;
        return false;
    }
    mNewGameData = VornaPlayField::streamFiles(files);
    if (mNewGameData.isEmpty()) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "empty playfield loaded from " << fileName << endl;
        return false;
    }
    if (!files.contains(QStringLiteral("players.xml"))) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "did not find players.xml" << endl;
        return false;
    }
    if (!addLoadGamePlayers(VnXmlMember::text(files.value(QStringLiteral("players.xml"))))) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "adding players failed" << endl;
        return false;
    }
    return true;
}

bool VornaStarting::addLoadGamePlayers(const QString& playersXML)
{
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(game, false);
    QDomDocument doc;
    if (!doc.setContent(playersXML)) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "error loading players.xml" << endl;
        return false;
    }
    if (game->playerCount() != 0) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "no player are allowed at this point" << endl;
        return false;
    }
    const QDomElement root = doc.documentElement();
    const QDomNodeList list = root.elementsByTagName(QStringLiteral("Player"));
    if (list.count() == 0) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "no players in savegame" << endl;
        return false;
    }
    bool ok = false;
    root.attribute(QStringLiteral("LocalPlayerId")).toUInt(&ok);
    if (!ok) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "no LocalPlayerId" << endl;
        return false;
    }
    VornaSaveLoad saveLoad(game);
    for (int i = 0; i < list.count(); i++) {
        const QDomElement e = list.item(i).toElement();
        const unsigned int id = e.attribute(QStringLiteral("Id")).toUInt(&ok);
        if (!ok) {
            vnError(260) << "[" << Q_FUNC_INFO << "] " << "invalid Id" << endl;
            return false;
        }
        const QString species = e.attribute(QStringLiteral("SpeciesTheme"));
        const unsigned int rgb = e.attribute(QStringLiteral("TeamColor")).toUInt(&ok);
        QColor color;
        color.setRgb(QRgb(rgb));
        if (!ok) {
            vnError(260) << "[" << Q_FUNC_INFO << "] " << "invalid teamcolor" << endl;
            return false;
        }
        if (species.isEmpty()) {
            vnError(260) << "[" << Q_FUNC_INFO << "] " << "invalid SpeciesTheme" << endl;
            return false;
        }
        if (game->findPlayer(id)) {
            vnError(260) << "[" << Q_FUNC_INFO << "] " << "id " << id << " already in the game" << endl;
            return false;
        }
        auto* p = static_cast<Player*>(game->createPlayer(0, 0, false));
        p->setId(id);
        p->setSpeciesTheme(new SpeciesTheme(SpeciesTheme::speciesDirectory(species), color));
        saveLoad.systemAddPlayer(p);
    }
    return true;
}

bool VornaStarting::startScenario()
{
    if (!mPlayer) {
        VN_NULL_POINTER(mPlayer);
        return false;
    }
    if (mLoading) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "scenario doesn't need to be started on loading" << endl;
        return false;
    }
    Vorna* vnGame = Vorna::vorna();
    VN_CHECK_POINTER(vnGame, false);
    VN_CHECK_POINTER(mDestPlayField, false);
    QMap<QString, QByteArray> files;
    if (!VornaPlayField::unstreamFiles(files, mNewGameData)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "invalid stream??" << endl;
        return false;
    }
    if (!files.contains(QStringLiteral("players.xml"))) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no players.xml found" << endl;
        return false;
    }
    if (!files.contains(QStringLiteral("canvas.xml"))) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no canvas.xml found" << endl;
        return false;
    }
    QDomDocument playersDoc;
    QString errorMsg;
    int line = 0;
    int column = 0;
    if (!playersDoc.setContent(VnXmlMember::text(files.value(QStringLiteral("players.xml"))), &errorMsg, &line,
                               &column)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "unable to load playersXML - parse error at line=" << line
                  << ",column=" << column << " errorMsg=" << errorMsg << endl;
        return false;
    }
    QDomElement playersRoot = playersDoc.documentElement();
    const QDomNodeList playerTags = playersRoot.elementsByTagName(QStringLiteral("Player"));
    if (playerTags.count() == 0) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no Player tag found" << endl;
        return false;
    }
    bool ok = false;
    for (int j = 0; j < playerTags.count(); j++) {
        const QDomElement e = playerTags.item(j).toElement();
        if (e.isNull()) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "invalid Player tag" << endl;
            return false;
        }
        const unsigned int id = e.attribute(QStringLiteral("Id")).toUInt(&ok);
        if (!ok || id != unsigned(j)) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "unexpected Id " << e.attribute(QStringLiteral("Id"))
                      << " for Player tag. expected " << j << endl;
            return false;
        }
    }
    QDomDocument canvasDoc;
    if (!canvasDoc.setContent(VnXmlMember::text(files.value(QStringLiteral("canvas.xml"))))) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "unable to load canvasXML" << endl;
        return false;
    }
    const QDomElement canvasRoot = canvasDoc.documentElement();
    const QDomNodeList itemsTags = canvasRoot.elementsByTagName(QStringLiteral("Items"));
    for (int i = 0; i < itemsTags.count(); i++) {
        const QDomElement e = itemsTags.item(i).toElement();
        const unsigned int id = e.attribute(QStringLiteral("Id")).toUInt(&ok);
        if (!ok || id != unsigned(i)) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "Unexpected Id " << e.attribute(QStringLiteral("Id"))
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
        QDomElement p = playerTags.item(i).toElement();
        if (p.isNull()) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "invalid Player tag " << i << endl;
            return false;
        }
        if (p.attribute(QStringLiteral("Id")).toUInt(&ok) != unsigned(i) || !ok) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "unexpected Id for Player tag " << i << endl;
            return false;
        }
        p.setAttribute(QStringLiteral("Id"), id);
        QDomElement items = itemsTags.item(i).toElement();
        if (items.isNull()) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "invalid Items tag " << i << endl;
            return false;
        }
        if (items.attribute(QStringLiteral("Id")).toUInt(&ok) != unsigned(i) || !ok) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "unexpected Id for Items tag " << i << endl;
            return false;
        }
        items.setAttribute(QStringLiteral("Id"), id);
    }
    playersRoot.setAttribute(QStringLiteral("LocalPlayerId"), mPlayer->id());
    mPlayersXML = VnXmlMember::bytes(playersDoc);
    mCanvasXML = VnXmlMember::bytes(canvasDoc);
    auto* saveLoad = new VornaSaveLoad(vnGame);
    if (!saveLoad->loadNewGame(mPlayersXML, mCanvasXML)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "failed starting game" << endl;
        return false;
    }
    return true;
}

bool VornaStarting::startGame()
{
    Vorna* game = Vorna::vorna();
    VN_CHECK_POINTER(game, false);
    game->startGame();
    if (game->isAdmin())
        game->sendMessage(0, Vorna::IdGameIsStarted, 0, 0);
    return true;
}

void VornaStarting::checkEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}
