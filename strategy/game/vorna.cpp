/*
 * Turns network messages into changes of the game state on each client. networkTransmission logs a
 * message and offers it to the delayer; what is not held back reaches slotNetworkData, which
 * decodes it by id. The administrator's timer sends advance messages, and each one leads to
 * advance calls whose signalAdvance drives the computer players and the canvas. Speed and pause
 * are shared properties, and their changes start and stop that timer in slotPropertyChanged.
 * Savegames wrap the framework's data in a checked header and an end marker, and saveGameLogs
 * writes out the snapshots and messages collected in memory.
 */
#include "vorna.h"

#include "player.h"
#include "speciestheme.h"
#include "unit.h"
#include "vnadvance.h"
#include "vndebug.h"
#include "vnmessage.h"
#include "vnmessagedelayer.h"
#include "vnstream.h"
#include "vornacanvas.h"
#include "vornamap.h"
#include "vornaprofiling.h"
#include "vornastarting.h"

#include <KLocalizedString>
#include <KRandomSequence>
#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <libkdegamesprivate/kgame/kgameio.h>
#include <libkdegamesprivate/kgame/kgamemessage.h>
#include <libkdegamesprivate/kgame/kgameproperty.h>
#include <libkdegamesprivate/kgame/kgamepropertyhandler.h>
#include <libkdegamesprivate/kgame/kmessageclient.h>
#include <type_traits>
#include <utility>

namespace {

// The IO found under this number is cast to KGameComputerIO without a check, so the number must
// stay that of the computer IO class.
const int kComputerIORtti = 16;
// loadgame accepts this exact number only, so raising it shuts out every savegame written before.
const qint32 kSavegameVersion = 513;
// Read back after the framework's data: a mismatch shows that loading consumed a different number
// of bytes than saving wrote.
const qint32 kSavegameEndMarker = 1718;
const int kGameStatusPropertyId = 6;

// The player writes its own lines once it can; until then the snapshot
// holds what every player already answers.
template<typename P, typename = void>
struct HasWriteGameLog : std::false_type {
};
// Chosen when P has a writeGameLog that takes a QTextStream&. Otherwise the substitution fails
// silently and the false_type above remains.
template<typename P>
struct HasWriteGameLog<P, std::void_t<decltype(std::declval<P&>().writeGameLog(std::declval<QTextStream&>()))>>
    : std::true_type {
};

template<typename P>
void writePlayerGameLog(P* player, QTextStream& log)
{
    // The branch not taken is discarded because it depends on P, so a player class without
    // writeGameLog still compiles.
    if constexpr (HasWriteGameLog<P>::value) {
        player->writeGameLog(log);
    } else {
        log << "Player " << player->id() << ": minerals=" << player->minerals() << " oil=" << player->oil()
            << " units=" << player->allUnits()->count() << '\n';
    }
}

} // namespace

// Claimed by the first game constructed and released by that game's destructor; a second instance
// leaves it alone.
Vorna* Vorna::mVorna = nullptr;

class Vorna::VornaPrivate
{
public:
    VornaStarting* mStartingObject = nullptr;
    QTimer* mAdvanceTimer = nullptr;
    VornaCanvas* mCanvas = nullptr;
    VornaPlayField* mPlayField = nullptr;
    Player* mPlayer = nullptr;
    QList<KGameComputerIO*> mComputerIOs;
    // The number of advance calls in one 250 ms period. 0 means that the timer stands still.
    KGameProperty<int> mGameSpeed;
    KGameProperty<signed char> mGamePaused;
    int mLoadingStatus = StatusNotLoaded;
    // Each entry is one compressed snapshot, in the order of the makeGameLog calls.
    QList<QByteArray> mGameLogs;
    QList<VnMessage> mNetLog;
    VnAdvance* mAdvance = nullptr;
    VnMessageDelayer* mMessageDelayer = nullptr;
    bool mGameMode = true;
    // The network client whose message is being handled right now.
    quint32 mMessageClientId = 0;
    // True only while the framework handles a message that came through networkTransmission. It
    // tells a message of a client from a direct call, which the client id alone could not.
    bool mHandlingNetworkMessage = false;
    // The playfield's map: it asks this game for its mode and advance calls,
    // and new players' fog covers it.
    QPointer<VornaMap> mHookedMap;
};

Vorna::Vorna(QObject* parent) : KGame(992, parent)
{
    // Under the clean policy a property change is sent as a message and takes effect when that
    // message arrives, so the clients change at the same place in the message order.
    setPolicy(KGame::PolicyClean, true);
    d = new VornaPrivate;
    d->mAdvance = new VnAdvance(this);
    d->mMessageDelayer = new VnMessageDelayer(this);
    d->mAdvanceTimer = new QTimer(this);
    d->mGameMode = true;

    connect(this, &KGame::signalNetworkData, this, &Vorna::slotNetworkData);
    connect(this, &KGame::signalReplacePlayerIO, this, &Vorna::slotReplacePlayerIO);
    connect(this, &KGame::signalPlayerJoinedGame, this, &Vorna::slotPlayerJoinedGame);
    connect(this, &KGame::signalPlayerLeftGame, this, &Vorna::slotPlayerLeftGame);
    connect(this, &Vorna::signalAdvance, this, &Vorna::slotAdvanceComputerPlayers);
    // The timer has to exist by now: from here on a change of speed or pause ends in
    // slotPropertyChanged, which uses it.
    connect(dataHandler(), &KGamePropertyHandler::signalPropertyChanged, this, &Vorna::slotPropertyChanged);

    d->mGameSpeed.registerData(10000, dataHandler(), KGamePropertyBase::PolicyClean, QStringLiteral("GameSpeed"));
    d->mGamePaused.registerData(10001, dataHandler(), KGamePropertyBase::PolicyClean, QStringLiteral("GamePaused"));
    // setLocal stores the value at once and sends nothing; every client starts from 0 by itself.
    d->mGameSpeed.setLocal(0);
    d->mGamePaused.setLocal(0);
    setMinPlayers(1);

    // Every client draws the same numbers in the same order.
    random()->setSeed(1);
    if (!mVorna)
        mVorna = this;
}

Vorna::~Vorna()
{
    // The framework deletes its players after this body; nothing of ours may
    // answer their signals then.
    QObject::disconnect(this, nullptr, this, nullptr);
    QObject::disconnect(dataHandler(), nullptr, this, nullptr);
    d->mAdvanceTimer->stop();
    if (d->mCanvas)
        d->mCanvas->deleteItems();
    delete d->mCanvas;
    // Whatever asks canvas() from here on, for instance while the players are deleted, gets null
    // instead of a dangling pointer.
    d->mCanvas = nullptr;
    deletePlayers();
    // The map stays with its playfield; what it asks of this game does not.
    if (d->mHookedMap)
        d->mHookedMap->setGameHooks(VornaMap::GameHooks());
    // The properties in mAdvance and in d are registered with the data handler. That belongs to
    // the KGame base, so it is still there when they are destroyed.
    delete d->mAdvance;
    delete d->mMessageDelayer;
    delete d->mAdvanceTimer;
    delete d;
    d = nullptr;
    if (mVorna == this)
        mVorna = nullptr;
}

void Vorna::initVorna()
{
    // A game constructed directly has claimed mVorna already. Then nothing is created here and the
    // debug output is not connected either.
    if (mVorna)
        return;
    auto* game = new Vorna(nullptr);
    mVorna = game;
    if (VnDebug* debug = VnDebug::self())
        connect(debug, &VnDebug::notify, game, &Vorna::slotDebugOutput);
}

void Vorna::deleteVorna()
{
    delete mVorna;
    mVorna = nullptr;
}

void Vorna::createCanvas()
{
    if (d->mCanvas) {
        VN_WARNING() << "there is already a canvas created! no touching that object..."
                    << endl;
        return;
    }
    d->mCanvas = new VornaCanvas(this);
    // Slots run in the order they were connected, and the constructor has already connected
    // slotAdvanceComputerPlayers. So in each advance call the computer players act before the
    // canvas does, on every client alike.
    connect(this, &Vorna::signalAdvance, d->mCanvas, &VornaCanvas::slotAdvance);
}

VornaCanvas* Vorna::canvas() const
{
    return d->mCanvas;
}

VornaCanvas* Vorna::canvasNonConst() const
{
    return d->mCanvas;
}

VornaPlayField* Vorna::playField() const
{
    return d->mPlayField;
}

void Vorna::setPlayField(VornaPlayField* playField)
{
    d->mPlayField = playField;
}

void Vorna::installMapHooks(VornaMap* map)
{
    // The hooks capture this game, so a map that is replaced gets empty ones and stops asking. The
    // same map passed again just receives fresh hooks.
    if (d->mHookedMap && d->mHookedMap != map)
        d->mHookedMap->setGameHooks(VornaMap::GameHooks());
    d->mHookedMap = map;
    if (!map)
        return;
    VornaMap::GameHooks hooks;
    hooks.gameMode = [this] { return gameMode(); };
    hooks.advanceCallsCount = [this] { return advanceCallsCount(); };
    map->setGameHooks(hooks);
}

Player* Vorna::localPlayer() const
{
    return d->mPlayer;
}

void Vorna::setLocalPlayer(Player* player)
{
    d->mPlayer = player;
}

void Vorna::setStartingObject(VornaStarting* starting)
{
    d->mStartingObject = starting;
}

bool Vorna::gameMode() const
{
    return d->mGameMode;
}

void Vorna::setGameMode(bool mode)
{
    d->mGameMode = mode;
}

int Vorna::gameSpeed() const
{
    return d->mGameSpeed.value();
}

bool Vorna::gamePaused() const
{
    return d->mGamePaused.value() != 0;
}

QList<Player*> Vorna::players() const
{
    QList<Player*> list;
    // The cast holds because createPlayer makes nothing but Player objects.
    for (KPlayer* p : *playerList())
        list.append(static_cast<Player*>(p));
    return list;
}

Player* Vorna::findPlayer(quint32 id) const
{
    return static_cast<Player*>(KGame::findPlayer(id));
}

Unit* Vorna::findUnit(unsigned long id, Player* player) const
{
    // With a player given, only that player's units are searched. Without one the first match in
    // player order wins.
    if (player)
        return player->findUnit(id);
    for (Player* p : players()) {
        if (Unit* u = p->findUnit(id))
            return u;
    }
    return nullptr;
}

QList<QColor> Vorna::availableTeamColors() const
{
    QList<QColor> colors = SpeciesTheme::defaultColors();
    // A player without a species theme has no team colour yet and so takes none from the list.
    for (Player* p : players()) {
        if (p->speciesTheme())
            colors.removeAll(*p->speciesTheme()->teamColor());
    }
    return colors;
}

void Vorna::killPlayer(Player* player)
{
    if (!player)
        return;
    // Without a canvas the units stay where they are and only the stocks are cleared.
    if (d->mCanvas) {
        // destroyUnit re-enters here once the last unit is gone, so the
        // player is reported killed twice; the game-over check does not mind.
        while (!player->allUnits()->isEmpty()) {
            // Takes the front unit on each pass instead of iterating, because destroying units
            // changes the list under the loop.
            Unit* u = player->allUnits()->first();
            d->mCanvas->destroyUnit(u);
            // A unit the canvas had already destroyed stays in the list.
            if (!player->allUnits()->isEmpty() && player->allUnits()->first() == u)
                player->unitDestroyed(u);
        }
    }
    player->setMinerals(0);
    player->setOil(0);
    Q_EMIT signalPlayerKilled(player);
}

void Vorna::initFogOfWar(VornaStarting* starting)
{
    if (!starting || isRunning())
        return;
    // Emitted from the event loop, once the code that called this has returned.
    QTimer::singleShot(0, this, &Vorna::signalInitFogOfWar);
}

KPlayer* Vorna::createPlayer(int rtti, int io, bool isVirtual)
{
    Q_UNUSED(rtti);
    Q_UNUSED(io);
    Q_UNUSED(isVirtual);
    auto* player = new Player();
    // Only a map that is already hooked can be handed over here; a player created earlier gets
    // none from this method.
    if (d->mHookedMap)
        player->initMap(d->mHookedMap);
    return player;
}

void Vorna::startGame()
{
    // This does not start the timer. It starts in slotPropertyChanged, when the speed leaves 0 or
    // a pause ends. The unique connection keeps a second start from sending two advance messages
    // per period.
    setGameStatus(KGame::Run);
    if (KGameNetwork::isAdmin())
        connect(d->mAdvanceTimer, &QTimer::timeout, this, &Vorna::slotSendAdvance, Qt::UniqueConnection);
    else
        VN_WARNING() << "is not server - cannot start the game!" << endl;
}

void Vorna::quitGame()
{
    if (d->mCanvas)
        d->mCanvas->deleteDestroyed();
    d->mAdvanceTimer->stop();
    setGameStatus(KGame::End);
    removeAllPlayers();
    // From now on IdNewGame and IdNewEditor are refused, until setStartingObject supplies a new
    // start-up object.
    d->mStartingObject = nullptr;
    // The players are gone, so is the local one; the next game adopts a new
    // one when its first player joins.
    d->mPlayer = nullptr;
}

void Vorna::removeAllPlayers()
{
    // A copy, because each removal below changes the framework's own list.
    const KGamePlayerList list = *playerList();
    for (KPlayer* p : list) {
        // Tells the clients by message; the next call then removes and deletes the player here
        // without waiting for that message to come back.
        KGame::removePlayer(p);
        systemRemovePlayer(p, true);
    }
}

bool Vorna::loadXMLDoc(QDomDocument* doc, const QString& xml)
{
    if (!doc)
        return false;
    QString errorMsg;
    int line = 0;
    int column = 0;
    if (!doc->setContent(xml, &errorMsg, &line, &column)) {
        VN_ERROR() << "Parse error in line " << line << ",column " << column
                  << " error message: " << errorMsg << endl;
        return false;
    }
    return true;
}

void Vorna::slotSetGameSpeed(int speed)
{
    // A negative speed is refused and the old one stays, while 1 and anything above 25 turn into
    // 0. So -1 changes nothing, 25 is kept and 30 stops the game. At 25 the calls of a 250 ms
    // period are 10 ms apart.
    if (speed < 0) {
        VN_ERROR() << "Invalid speed value " << speed << endl;
        return;
    }
    if (speed == 1 || speed > 25) {
        VN_WARNING() << "unexpected speed " << speed << " - pausing" << endl;
        speed = 0;
    }
    d->mGameSpeed = speed;
}

void Vorna::slotTogglePause()
{
    // The new value travels as a message; gamePaused() answers with it once that has arrived.
    d->mGamePaused = static_cast<signed char>(gamePaused() ? 0 : 1);
}

void Vorna::slotPropertyChanged(KGamePropertyBase* property)
{
    if (!property)
        return;
    switch (property->id()) {
    case 10000:
        // Only the administrator sends advance messages, so the other clients leave their timer
        // alone when the speed changes.
        if (KGameNetwork::isAdmin()) {
            if (gameSpeed() == 0) {
                if (d->mAdvanceTimer->isActive())
                    d->mAdvanceTimer->stop();
            } else if (!d->mAdvanceTimer->isActive() && !gamePaused()) {
                // Reached only when the timer stands still. A running timer keeps its period, and
                // a change from 5 to 10 takes effect when the next advance message reads
                // gameSpeed().
                d->mAdvanceTimer->start(VnAdvance::AdvancePeriod);
            }
        }
        break;
    case 10001:
        // Ending a pause at speed 0 starts nothing; the later change of speed does that. Ending it
        // at a higher speed starts the timer on every client, but it sends only where startGame
        // connected it, on the administrator.
        if (gamePaused()) {
            slotAddChatSystemMessage(i18n("The game is paused now!"));
            d->mAdvanceTimer->stop();
        } else if (gameSpeed() > 0) {
            slotAddChatSystemMessage(i18n("The game is not paused anymore"));
            d->mAdvanceTimer->start(VnAdvance::AdvancePeriod);
        }
        break;
    default:
        return;
    }
    if (VornaProfiling* profiling = vnProfiling())
        profiling->setGameSpeed(gamePaused() ? 0 : gameSpeed());
}

bool Vorna::isAdvanceTimerActive() const
{
    return d->mAdvanceTimer->isActive();
}

void Vorna::slotAdvanceComputerPlayers(unsigned int advanceCount, bool advanceFlag)
{
    Q_UNUSED(advanceCount);
    Q_UNUSED(advanceFlag);
    // A copy, so that a player joining or leaving during an IO's advance cannot disturb the loop.
    const QList<KGameComputerIO*> ios = d->mComputerIOs;
    for (KGameComputerIO* io : ios)
        io->advance();
}

void Vorna::slotUpdateProductionOptions()
{
    Q_EMIT signalUpdateProductionOptions();
}

void Vorna::slotAddChatSystemMessage(const QString& fromName, const QString& text)
{
    Q_EMIT signalAddChatSystemMessage(fromName, text);
}

void Vorna::slotAddChatSystemMessage(const QString& text)
{
    slotAddChatSystemMessage(i18n("Vorna"), text);
}

void Vorna::slotDebugOutput(const QString& area, const char* data, int level)
{
    Q_UNUSED(level);
    slotAddChatSystemMessage(area, QString::fromUtf8(data));
}

void Vorna::slotProcessDelayed() {}

void Vorna::slotReplacePlayerIO(KPlayer* player, bool* remove)
{
    // Set before the checks, so the IO is kept on the error paths as well.
    if (remove)
        *remove = false;
    if (!player) {
        VN_ERROR() << "NULL player" << endl;
        return;
    }
    if (!KGameNetwork::isAdmin()) {
        VN_ERROR() << "only ADMIN can do this" << endl;
        return;
    }
}

void Vorna::slotPlayerJoinedGame(KPlayer* player)
{
    if (!player)
        return;
    // The IO is looked up at this moment, so a computer IO has to be attached before its player
    // joins in order to be advanced.
    if (KGameIO* io = player->findRttiIO(kComputerIORtti))
        d->mComputerIOs.append(static_cast<KGameComputerIO*>(io));
    slotAddChatSystemMessage(i18n("Player %1 - %2 joined", player->id(), player->name()));
    if (!d->mPlayer && playerCount() == 1) {
        VN_WARNING()
                    << "first player entered the game and no localplayer is set - assume that the localplayer entered"
                    << endl;
        d->mPlayer = static_cast<Player*>(player);
    }
}

void Vorna::slotPlayerLeftGame(KPlayer* player)
{
    if (!player)
        return;
    if (KGameIO* io = player->findRttiIO(kComputerIORtti))
        d->mComputerIOs.removeAll(static_cast<KGameComputerIO*>(io));
    slotAddChatSystemMessage(i18n("Player %1 - %2 left the game", player->id(), player->name()));
}

// ---- advance loop

void Vorna::slotSendAdvance()
{
    d->mAdvance->sendAdvance();
}

void Vorna::slotReceiveAdvance()
{
    // receiveAdvanceMessage makes the first call of a period and the scheduler makes the rest. At
    // speed 5 the divider count runs from 0 to 4, and the fifth call unlocks the delayer instead
    // of scheduling another.
    d->mAdvance->receiveAdvanceCall();
}

void Vorna::advance()
{
    d->mAdvance->receiveAdvanceCall();
}

bool Vorna::advanceFlag() const
{
    return d->mAdvance->advanceFlag();
}

unsigned int Vorna::advanceCount() const
{
    return d->mAdvance->advanceCount();
}

unsigned int Vorna::advanceCallsCount() const
{
    return d->mAdvance->advanceCallsCount();
}

unsigned int Vorna::delayedMessageCount() const
{
    return d->mMessageDelayer->delayedMessageCount();
}

int Vorna::delayedAdvanceMessageCount() const
{
    return d->mMessageDelayer->delayedAdvanceMessageCount();
}

bool Vorna::isDelayerLocked() const
{
    return d->mMessageDelayer->isLocked();
}

VnAdvance* Vorna::advanceScheduler() const
{
    return d->mAdvance;
}

void Vorna::lock()
{
    d->mMessageDelayer->lock();
}

void Vorna::unlock()
{
    // Replays waiting messages before it returns, so the game state may be quite different after
    // this call.
    d->mMessageDelayer->unlock();
}

void Vorna::networkTransmission(QDataStream& stream, int msgid, quint32 receiver, quint32 sender, quint32 clientID)
{
    VnMessage logged;
    if (QIODevice* device = stream.device()) {
        // Copies the whole buffer without moving the stream, so the message can still be read
        // below. A stream on another kind of device is logged without its payload.
        if (auto* buffer = qobject_cast<QBuffer*>(device))
            logged.byteArray = buffer->data();
    }
    logged.msgid = msgid;
    logged.receiver = receiver;
    logged.sender = sender;
    logged.clientId = clientID;
    logged.advanceCallsCount = advanceCallsCount();
    // A message that is held back passes here on arrival and again on replay. It leaves two
    // entries, each with the advance calls count of its moment.
    d->mNetLog.append(logged);

    if (!d->mMessageDelayer->processMessage(stream, msgid, receiver, sender, clientID))
        return;
    // Handling can nest: the last advance call of a period unlocks the delayer, which replays
    // queued messages from inside the call below. The outer message's values are therefore put
    // back afterwards rather than cleared.
    const quint32 previousClient = d->mMessageClientId;
    const bool previousHandling = d->mHandlingNetworkMessage;
    d->mMessageClientId = clientID;
    d->mHandlingNetworkMessage = true;
    KGame::networkTransmission(stream, msgid, receiver, sender, clientID);
    d->mMessageClientId = previousClient;
    d->mHandlingNetworkMessage = previousHandling;
}

// ---- game messages

bool Vorna::senderMayDebug(int msgid, quint32 playerId) const
{
    // A message this client hands to the slot itself has no remote sender.
    if (!d->mHandlingNetworkMessage)
        return true;
    const quint32 client = d->mMessageClientId;
    // Without a message client this game's own id stands in for the administrator's.
    const quint32 admin = messageClient() ? messageClient()->adminId() : gameId();
    if (client == admin)
        return true;
    // Stock changes may come from the client that owns the player, so a
    // computer player's script can still pay itself.
    if (msgid == IdModifyMinerals || msgid == IdModifyOil)
        return KGameMessage::rawGameId(playerId) == client;
    // Any other message checked here, such as IdKillPlayer, is left to the administrator alone.
    return false;
}

void Vorna::slotNetworkData(int msgid, const QByteArray& buffer, quint32 receiver, quint32 sender)
{
    Q_UNUSED(receiver);
    Q_UNUSED(sender);
    // The fields must be read in the order and with the widths the sender wrote; the stream
    // carries no type information to check them.
    VnDataStream stream(buffer);
    switch (msgid) {
    case IdChangeSpecies: {
        qint32 id = 0;
        QString identifier;
        quint32 rgb = 0;
        stream >> id >> identifier >> rgb;
        Player* p = findPlayer(quint32(id));
        if (!p) {
            VN_ERROR() << "Cannot find player " << id << endl;
            break;
        }
        p->setSpeciesTheme(new SpeciesTheme(SpeciesTheme::speciesDirectory(identifier), QColor(QRgb(rgb))));
        Q_EMIT signalSpeciesChanged(p);
        break;
    }
    case IdChangePlayField: {
        QString identifier;
        stream >> identifier;
        Q_EMIT signalPlayFieldChanged(identifier);
        break;
    }
    case IdChangeTeamColor: {
        qint32 id = 0;
        quint32 rgb = 0;
        stream >> id >> rgb;
        Player* p = findPlayer(quint32(id));
        if (!p) {
            VN_ERROR() << "Cannot find player " << id << endl;
            break;
        }
        if (!p->speciesTheme()) {
            VN_ERROR() << "NULL speciesTheme for " << id << endl;
            break;
        }
        // The theme may turn the colour down, and then nobody is told of a change.
        if (p->speciesTheme()->setTeamColor(QColor(QRgb(rgb))))
            Q_EMIT signalTeamColorChanged(p);
        else
            VN_WARNING() << "could not change color for " << id << endl;
        break;
    }
    case IdNewGame:
    case IdNewEditor: {
        const bool editor = msgid == IdNewEditor;
        if (isRunning()) {
            VN_ERROR()
                      << (editor ? "received IdNewEditor, but game is already running"
                                 : "received IdNewGame, but game is already running")
                      << endl;
            break;
        }
        if (!d->mStartingObject) {
            VN_ERROR()
                      << (editor ? "received IdNewEditor, but starting a editor/game is not allowed!"
                                 : "received IdNewGame, but starting a game is not allowed!")
                      << endl;
            break;
        }
        // Set before the start-up is called, so the start-up already finds the right mode.
        d->mGameMode = !editor;
        // Hold what follows until the start-up has run: the administrator's
        // own start-up sends the Run status, which would otherwise reach a
        // slower client before its start-up checks for the Init status. The
        // start-up takes the same lock and every way out of it unlocks.
        lock();
        // Through the meta-object: the start-up lives in a target above this one.
        QObject* starting = d->mStartingObject;
        // The slot is found by its name at run time, so renaming it breaks this call without a
        // compile error. The direct call hands the data over before signalStartNewGame goes out.
        QMetaObject::invokeMethod(starting, "setNewGameData", Qt::DirectConnection, Q_ARG(QByteArray, buffer));
        // Goes out from the event loop, after the handling of this message has finished.
        QTimer::singleShot(0, this, &Vorna::signalStartNewGame);
        break;
    }
    case IdStartGameClicked:
        QTimer::singleShot(0, this, &Vorna::signalStartGameClicked);
        break;
    case IdGameIsStarted:
        if (isRunning())
            Q_EMIT signalGameStarted();
        else
            VN_ERROR() << "Received IdGameIsStarted but it isn't" << endl;
        break;
    case IdNewMap:
        Q_EMIT signalEditorNewMap(buffer);
        break;
    case IdModifyMinerals:
    case IdModifyOil: {
        qint32 id = 0;
        qint32 amount = 0;
        stream >> id >> amount;
        if (!senderMayDebug(msgid, quint32(id))) {
            VN_ERROR() << "refused msgid " << msgid << " from client "
                      << d->mMessageClientId << endl;
            break;
        }
        Player* p = findPlayer(quint32(id));
        VN_CHECK_POINTER(p, );
        const bool minerals = msgid == IdModifyMinerals;
        // Signed 64-bit arithmetic, because the amount may be negative and the stock is unsigned.
        // A stock of 100 and an amount of -150 give -50, which is stored as 0 instead of wrapping
        // to a huge number.
        const qint64 sum = qint64(minerals ? p->minerals() : p->oil()) + amount;
        const unsigned long value = sum < 0 ? 0 : static_cast<unsigned long>(sum);
        if (minerals)
            p->setMinerals(value);
        else
            p->setOil(value);
        break;
    }
    case IdKillPlayer: {
        qint32 id = 0;
        stream >> id;
        if (!senderMayDebug(msgid, quint32(id))) {
            VN_ERROR() << "refused msgid " << msgid << " from client "
                      << d->mMessageClientId << endl;
            break;
        }
        Player* p = findPlayer(quint32(id));
        VN_CHECK_POINTER(p, );
        VN_CHECK_POINTER(d->mCanvas, );
        killPlayer(p);
        slotAddChatSystemMessage(i18n("Debug"), i18n("Killed player %1 - %2", p->id(), p->name()));
        break;
    }
    case IdAdvance:
        // The speed is read when the message is handled, not when it was sent. Clients that handle
        // messages in the same order thus make the same number of calls.
        d->mAdvance->receiveAdvanceMessage(gameSpeed());
        break;
    case 70:
        break;
    default:
        VN_WARNING() << "unhandled msgid " << msgid << endl;
        break;
    }
}

// ---- binary savegame header

int Vorna::loadingStatus() const
{
    return d->mLoadingStatus;
}

bool Vorna::save(QDataStream& stream, bool saveplayers)
{
    return KGame::save(stream, saveplayers);
}

bool Vorna::load(QDataStream& stream, bool reset)
{
    // Goes through this class's own loadgame, so the header is checked here too.
    return loadgame(stream, false, reset);
}

bool Vorna::savegame(QDataStream& stream, bool network, bool saveplayers)
{
    // loadgame reads the same sequence back: four magic bytes, cookie, version, framework data,
    // end marker. A change on one side needs the same change on the other.
    stream << qint8(0x80) << qint8('V') << qint8('S') << qint8('G');
    stream << qint32(cookie()) << kSavegameVersion;
    if (!saveFrameworkGame(stream, network, saveplayers)) {
        VN_ERROR() << "Can't save KGame!" << endl;
        // The header is already in the stream at this point, so the caller must discard the output
        // after a failure.
        return false;
    }
    stream << kSavegameEndMarker;
    return true;
}

bool Vorna::saveFrameworkGame(QDataStream& stream, bool network, bool saveplayers)
{
    return KGame::savegame(stream, network, saveplayers);
}

bool Vorna::loadgame(QDataStream& stream, bool network, bool reset)
{
    d->mLoadingStatus = StatusLoading;
    Q_EMIT signalLoadingType(12);
    qint8 magic[4] = {0, 0, 0, 0};
    stream >> magic[0] >> magic[1] >> magic[2] >> magic[3];
    // The cast matters: as a qint8 the first byte is -128, which would never equal 0x80, that is
    // 128.
    if (stream.status() != QDataStream::Ok || quint8(magic[0]) != 0x80 || magic[1] != 'V' || magic[2] != 'S' ||
        magic[3] != 'G') {
        VN_ERROR() << "invalid magic cookie" << endl;
        d->mLoadingStatus = StatusBadMagic;
        return false;
    }
    qint32 gameCookie = 0;
    stream >> gameCookie;
    // The cookie is the 992 given to KGame in the constructor; it must match before any game data
    // is read.
    if (stream.status() != QDataStream::Ok || gameCookie != cookie()) {
        VN_ERROR() << "Invalid cookie in header (found: " << gameCookie
                  << "; should be: " << cookie() << ")" << endl;
        d->mLoadingStatus = StatusBadCookie;
        return false;
    }
    qint32 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version != kSavegameVersion) {
        VN_ERROR() << "Unsupported format version (found: " << version
                  << "; latest: " << kSavegameVersion << ")" << endl;
        d->mLoadingStatus = StatusBadVersion;
        return false;
    }
    // The stream status is asked as well, so data that ends too early fails even if the framework
    // reports success.
    if (!KGame::loadgame(stream, network, reset) || stream.status() != QDataStream::Ok) {
        VN_ERROR() << "KGame loading error" << endl;
        d->mLoadingStatus = StatusGameDataError;
        return false;
    }
    // Whatever status the saved game had, the loaded one is not running on
    // this client; nothing is sent.
    {
        // setGameStatus would send the change to everyone under the clean policy. A property
        // message built by hand and given straight to the handler changes this client only.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        KGameMessage::createPropertyHeader(out, kGameStatusPropertyId);
        out << qint32(KGame::Init);
        QDataStream in(bytes);
        dataHandler()->processMessage(in, dataHandler()->id(), false);
    }
    qint32 end = 0;
    stream >> end;
    if (stream.status() != QDataStream::Ok || end != kSavegameEndMarker) {
        VN_ERROR() << "Invalid end cookie!" << endl;
        return false;
    }
    d->mLoadingStatus = StatusLoaded;
    return true;
}

// ---- logs

void Vorna::makeGameLog()
{
    VornaProfiling* profiling = vnProfiling();
    if (profiling)
        profiling->start(1745);
    QByteArray bytes;
    {
        // The inner block ends the text stream, so all its text is in bytes before they are
        // compressed.
        QTextStream log(&bytes, QIODevice::WriteOnly);
        writeGameLog(log);
    }
    d->mGameLogs.append(qCompress(bytes));
    if (profiling)
        profiling->stop(1745, true);
}

void Vorna::writeGameLog(QTextStream& log)
{
    VornaProfiling* profiling = vnProfiling();
    if (profiling)
        profiling->start(1744);
    // The snapshot is taken after signalAdvance but before the count is raised, so count 0 shows
    // the state after the first call. With an interval of 10 the next one carries count 10.
    log << "Advance calls count: " << advanceCallsCount() << '\n';
    for (KPlayer* p : *playerList())
        writePlayerGameLog(static_cast<Player*>(p), log);
    log << '\n' << '\n';
    log.flush();
    if (profiling)
        profiling->stop(1744, true);
}

void Vorna::saveGameLogs(const QString& prefix)
{
    VornaProfiling* profiling = vnProfiling();
    if (profiling)
        profiling->start(1743);
    QFile gameLog(prefix + QStringLiteral(".gamelog"));
    if (!gameLog.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        VN_ERROR() << "Can't open output file '" << prefix
                  << ".gamelog' for writing gamelog!" << endl;
        // The profiling started above is stopped on every way out of this method.
        if (profiling)
            profiling->stop(1743, true);
        // When the game log cannot be opened, the network log is not attempted.
        return;
    }
    // Entries are unpacked one at a time, oldest first. Each ends with the blank lines from
    // writeGameLog, so nothing is added between them.
    for (const QByteArray& entry : qAsConst(d->mGameLogs))
        gameLog.write(qUncompress(entry));
    gameLog.close();

    QFile netLog(prefix + QStringLiteral(".netlog"));
    if (!netLog.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        VN_ERROR() << "Can't open output file '" << prefix << ".netlog' for writing!"
                  << endl;
        if (profiling)
            profiling->stop(1743, true);
        return;
    }
    for (const VnMessage& m : qAsConst(d->mNetLog)) {
        // The payload is binary: a text stream would re-encode it.
        const QByteArray head = "Msg: " + QByteArray::number(m.advanceCallsCount) + "  " +
                                QByteArray::number(m.msgid) + "  " + QByteArray::number(m.sender) + ' ' +
                                QByteArray::number(m.receiver) + ' ' + QByteArray::number(m.clientId) + "  ";
        netLog.write(head);
        netLog.write(m.byteArray);
        // Ends the entry for a reader's eye only: the payload may contain newlines itself, so the
        // file cannot be split reliably by lines.
        netLog.write("\n", 1);
    }
    netLog.close();
    if (profiling)
        profiling->stop(1743, true);
}

int Vorna::gameLogCount() const
{
    return d->mGameLogs.count();
}

int Vorna::netLogCount() const
{
    return d->mNetLog.count();
}
