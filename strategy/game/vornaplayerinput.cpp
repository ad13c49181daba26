// The player-input handler: every client carries out every player's orders
// here, in the same order between the same advance calls. It never answers
// the sender; refusals only go to the debug output and the message is
// consumed.
#include "vorna.h"

#include "bombingplugin.h"
#include "harvesterplugin.h"
#include "itemtype.h"
#include "miningplugin.h"
#include "player.h"
#include "playerinputid.h"
#include "productionplugin.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vndebug.h"
#include "vnstream.h"
#include "vnvector3.h"
#include "vornacanvas.h"

#include <KLocalizedString>

#include <QBuffer>
#include <QPoint>
#include <QtEndian>
#include <QVarLengthArray>
#include <cmath>
#include <vector>

namespace {

// The refusals carry the handler's signature or the source position, as
// the debug-output convention has it.
const char* const kSignature = "virtual bool Vorna::playerInput(QDataStream&, KPlayer*)";
// Both macros expand to the middle of a << chain, so they only work right after a stream operator,
// as in vnError() << INPUT_SIG << "text".
#define INPUT_SIG "[" << kSignature << "] "
// This has to stay a macro: __LINE__ must expand where the refusal is written, and a function
// would report its own line each time.
#define INPUT_LOC "[" << __FILE__ << ":" << __LINE__ << "] "

// An owner value below this is an index into the game's player list.
constexpr quint32 kFirstPlayerId = 1024;
// Upper bound for the textures of one corner in changeTexMap, tested before the vectors are sized
// from the message. 200 is accepted, 201 ends the order.
constexpr quint32 kMaxTextures = 200;

// A QDataStream keeps its first error and further reads then yield zero, so one check after a
// chain of >> covers every value in the chain.
bool readOk(const QDataStream& stream)
{
    return stream.status() == QDataStream::Ok;
}

QString pointerText(const void* p)
{
    return QStringLiteral("0x") + QString::number(quintptr(p), 16);
}

// Reads a list count and hands each entry to the reader in turn. A count
// larger than the data ends at the end of the message: the entries that are
// not there count as absent. The reader returns false to drop the rest.
template <class EntryReader>
void readList(QDataStream& stream, EntryReader readEntry)
{
    // Stays 0 if the count itself cannot be read, so the loop does not run at all.
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && readOk(stream) && !stream.atEnd(); i++) {
        if (!readEntry())
            return;
    }
}

// A list of unit ids; each id that was read completely goes to the handler.
// A message in memory gives its ids in one block (no handler reads the
// stream itself) and ends the same way: the ids that are there are handled,
// and one that is only partly there leaves the stream failed, as reading it
// on its own would.
template <class IdHandler>
void readUnitIds(QDataStream& stream, IdHandler handle)
{
    // Streams over a byte array have a QBuffer as device and take this block path; any other
    // device falls through to the entry-by-entry loop below.
    if (auto* buffer = qobject_cast<QBuffer*>(stream.device())) {
        quint32 count = 0;
        stream >> count;
        if (!readOk(stream))
            return;
        // The count comes from the sender, so it is capped by the bytes present before it sizes
        // the array. With a count of 5 and 14 bytes left, n is min(5, 3) = 3.
        const int n = int(std::min<qint64>(count, buffer->bytesAvailable() / 4));
        QVarLengthArray<uchar, 256> raw(n * 4);
        if (stream.readRawData(reinterpret_cast<char*>(raw.data()), n * 4) != n * 4)
            return;
        // readRawData copies bytes without converting them, so the stream's byte order has to be
        // applied by hand to get the same ids as >> would give.
        const bool bigEndian = stream.byteOrder() == QDataStream::BigEndian;
        for (int i = 0; i < n; i++)
            handle(bigEndian ? qFromBigEndian<quint32>(raw.data() + 4 * i) : qFromLittleEndian<quint32>(raw.data() + 4 * i));
        // Continuing the example, 2 of the 14 bytes remain, and reading them as an id fails and
        // marks the stream. With exactly 12 bytes the stream is at its end and stays Ok. If all
        // announced ids were present, later bytes are left alone.
        if (quint32(n) < count && !stream.atEnd()) {
            quint32 partial = 0;
            stream >> partial;
        }
        return;
    }
    readList(stream, [&]() {
        quint32 id = 0;
        stream >> id;
        // An id cut off in the middle is never handed on; the failed status also ends the loop in
        // readList.
        if (!readOk(stream))
            return false;
        handle(id);
        return true;
    });
}

// Only logs. The handlers write "return truncated(...)", which is allowed because both functions
// return void.
void truncated(int msgid)
{
    vnError() << INPUT_SIG << "truncated playerInput " << msgid << endl;
}

// Carries out one message and is then discarded. Each handler reads its fixed fields first, in the
// order the sender wrote them, checks the stream once, and then looks up players and units.
// Reordering the reads changes the message format, and every client must decode the same values to
// stay in step.
class InputHandler
{
public:
    InputHandler(Vorna* game, QDataStream& stream, Player* player) : mGame(game), mStream(stream), mPlayer(player) {}

    void dispatch(int msgid);

private:
    // Accepts null, so the result of a lookup can be passed in directly.
    bool alive(const Unit* u) const { return u && !u->isDestroyed(); }
    // The sender is passed to the lookup as the owner. Several handlers compare owner() with
    // mPlayer once more before they act.
    Unit* ownUnit(quint32 id) const { return mGame->findUnit(id, mPlayer); }
    // The owner of a production, teleport or rotation order must be the
    // sending player.
    Player* checkedOwner(quint32 ownerId) const;
    // The owner's unit of that id, or null after "Cannot find unit".
    Unit* ownersUnit(quint32 unitId, Player* owner) const;

    void move();
    void attack();
    void mine();
    void refine();
    void stop();
    void follow();
    void layMine();
    void dropBomb();
    void teleport(bool rotate);
    void build();
    void produce();
    void stopProduce();
    void placeUnit();
    void changeTexMap();
    void changeHeight();
    bool productionCosts(int type, unsigned long id, Player* owner, unsigned long* minerals,
                         unsigned long* oil) const;

    // The game, the stream and the player are borrowed, not owned, and must outlive the handler.
    // playerInput guarantees this by using a temporary within the call.
    Vorna* mGame;
    QDataStream& mStream;
    Player* mPlayer;
};

// An unknown id and the id of another player are refused with the same message. Callers just
// return on null, since the refusal is already logged.
Player* InputHandler::checkedOwner(quint32 ownerId) const
{
    Player* owner = mGame->findPlayer(ownerId);
    if (!owner || owner != mPlayer) {
        vnError() << INPUT_LOC << "Cannot find player " << ownerId << endl;
        return nullptr;
    }
    return owner;
}

Unit* InputHandler::ownersUnit(quint32 unitId, Player* owner) const
{
    Unit* unit = mGame->findUnit(unitId, owner);
    if (!unit)
        vnError() << "Cannot find unit " << unitId << endl;
    return unit;
}

// Maps the message id to its handler. The id has been read already, so the stream stands at the
// first field of that order.
void InputHandler::dispatch(int msgid)
{
    switch (msgid) {
    case MoveMove:
        move();
        break;
    case MoveAttack:
        attack();
        break;
    case MoveBuild:
        build();
        break;
    case MoveProduce:
        produce();
        break;
    case MoveStopProduce:
        stopProduce();
        break;
    case MoveMine:
        mine();
        break;
    case MoveRepair:
        vnWarning() << "MoveRepair is a TODO" << endl;
        break;
    case MoveRefine:
        refine();
        break;
    case MoveStop:
        stop();
        break;
    case MoveFollow:
        follow();
        break;
    case MoveLayMine:
        layMine();
        break;
    case MoveDropBomb:
        dropBomb();
        break;
    // Teleport and rotate share one handler because their messages begin alike and differ only
    // after the unit id.
    case MoveTeleport:
        teleport(false);
        break;
    case MoveRotate:
        teleport(true);
        break;
    case MovePlaceUnit:
        placeUnit();
        break;
    case MoveChangeTexMap:
        // Terrain edits belong to the editor: in a game any peer could
        // otherwise reshape everybody's map.
        if (mGame->gameMode()) {
            vnError() << INPUT_SIG << "editor message " << msgid << " refused in game mode" << endl;
            break;
        }
        changeTexMap();
        break;
    case MoveChangeHeight:
        if (mGame->gameMode()) {
            vnError() << INPUT_SIG << "editor message " << msgid << " refused in game mode" << endl;
            break;
        }
        changeHeight();
        break;
    default:
        vnWarning() << INPUT_SIG << "unexpected playerInput " << msgid << endl;
        break;
    }
}

// Reads the attack flag, the destination and the ids. The units are gathered before any is moved,
// so an order without a usable unit gives one warning, and units that may not move are dropped
// without stopping the others.
void InputHandler::move()
{
    qint8 attack = 0;
    qint32 x = 0;
    qint32 y = 0;
    mStream >> attack >> x >> y;
    if (!readOk(mStream))
        return truncated(MoveMove);
    // A move order names a selection: tens of units, held without a heap list.
    QVarLengthArray<Unit*, 64> units;
    readUnitIds(mStream, [&](quint32 id) {
        Unit* u = ownUnit(id);
        // Mobility is asked of the unit's properties, so a unit without properties is left out as
        // well.
        if (u && u->owner() == mPlayer && alive(u) && u->unitProperties() && u->unitProperties()->isMobile())
            units.append(u);
    });
    if (units.isEmpty()) {
        vnWarning() << INPUT_LOC << "no unit to move" << endl;
        return;
    }
    // Every unit gets the same destination; any non-zero flag byte counts as moving with attack.
    for (Unit* u : units)
        u->moveTo(QPoint(x, y), attack != 0);
}

// Reads one target and then the attackers. Each attacker is handled as its id is read, so an
// unsuitable one is skipped while the rest still attack.
void InputHandler::attack()
{
    quint32 targetId = 0;
    mStream >> targetId;
    if (!readOk(mStream))
        return truncated(MoveAttack);
    // No owner is given here, because the target may belong to a different player than the sender.
    Unit* target = mGame->findUnit(targetId, nullptr);
    if (!target) {
        vnError() << "Cannot attack NULL unit" << endl;
        return;
    }
    readUnitIds(mStream, [&](quint32 id) {
        if (id == targetId) {
            vnWarning() << "Can not (yet) attack myself" << endl;
            return;
        }
        Unit* u = ownUnit(id);
        // The target is tested again for each attacker, as its state is not assumed to hold from
        // one unit to the next.
        if (!alive(u) || !alive(target))
            return;
        const UnitProperties* prop = u->unitProperties();
        // One of the two abilities is enough to pass. Whether it fits this particular target is
        // not decided here, but by what setTarget leaves behind.
        if (!prop || !(prop->canShootAtAirUnits() || prop->canShootAtLandUnits()))
            return;
        u->setTarget(target);
        // The target is read back after setting it: a unit that ends up without one keeps its
        // present work instead of attacking nothing.
        if (u->target())
            u->setWork(UnitBase::WorkAttack);
    });
}

// Sends a single harvester to a position. Unlike the orders with a list, it names exactly one
// unit, so every failed check ends the whole order.
void InputHandler::mine()
{
    quint32 id = 0;
    qint32 x = 0;
    qint32 y = 0;
    mStream >> id >> x >> y;
    if (!readOk(mStream))
        return truncated(MoveMine);
    Unit* u = ownUnit(id);
    if (!u) {
        vnError() << INPUT_LOC << "cannot find unit " << id << " for player " << pointerText(mPlayer) << endl;
        return;
    }
    if (!u->isMobile()) {
        vnError() << INPUT_LOC << "only mobile units can mine" << endl;
        return;
    }
    // The lookup returns the base type, so the constant and the class in the cast must belong
    // together. A null result stays null through static_cast and is caught below.
    auto* harvester = static_cast<HarvesterPlugin*>(u->plugin(UnitPlugin::Harvester));
    if (!harvester) {
        vnError() << INPUT_LOC << "only harvester can mine" << endl;
        return;
    }
    // A destroyed unit is passed over without a message.
    if (u->owner() == mPlayer && alive(u))
        harvester->mineAt(QPoint(x, y));
}

// Sends harvesters to a refinery. The refinery is looked up through its own owner, who need not be
// the sender, while the harvesters must be the sender's.
void InputHandler::refine()
{
    quint32 ownerId = 0;
    quint32 refineryId = 0;
    mStream >> ownerId >> refineryId;
    if (!readOk(mStream))
        return truncated(MoveRefine);
    Player* owner = mGame->findPlayer(ownerId);
    if (!owner) {
        vnError() << INPUT_LOC << "Cannot find player " << ownerId << endl;
        return;
    }
    // The owner must not be an enemy, so both the sender's own refineries and those of players who
    // are not enemies pass.
    if (mPlayer->isEnemy(owner)) {
        vnError() << INPUT_LOC << "Cannot go to enemy refinery" << endl;
        return;
    }
    Unit* refinery = mGame->findUnit(refineryId, owner);
    if (!refinery) {
        vnError() << INPUT_LOC << "cannot find refinery " << refineryId << " for player " << ownerId << endl;
        return;
    }
    if (!refinery->isFacility()) {
        vnWarning() << INPUT_LOC << "refinery must be a facility" << endl;
        return;
    }
    // All checks on the refinery come before the ids are read, so a bad refinery is reported once
    // and not once per harvester.
    readUnitIds(mStream, [&](quint32 id) {
        Unit* u = ownUnit(id);
        if (!u) {
            vnError() << INPUT_LOC << "cannot find unit " << id << " for player " << mPlayer->id() << endl;
            return;
        }
        if (!alive(u) || u->owner() != mPlayer)
            return;
        auto* harvester = static_cast<HarvesterPlugin*>(u->plugin(UnitPlugin::Harvester));
        if (harvester)
            harvester->refineAt(refinery);
        else
            vnError() << INPUT_LOC << "must be a harvester" << endl;
    });
}

// The message is only a list of ids, with no fixed fields before it. An empty list and a list
// without usable units both end in the one warning.
void InputHandler::stop()
{
    QVarLengthArray<Unit*, 64> units;
    readUnitIds(mStream, [&](quint32 id) {
        Unit* u = ownUnit(id);
        if (u && u->owner() == mPlayer && alive(u))
            units.append(u);
    });
    if (units.isEmpty()) {
        vnWarning() << INPUT_LOC << "no unit to stop" << endl;
        return;
    }
    for (Unit* u : units)
        u->stopAttacking();
}

// Works like attack, with one target followed by the ids, but asks for no weapon: any living unit
// of the sender may follow.
void InputHandler::follow()
{
    quint32 targetId = 0;
    mStream >> targetId;
    if (!readOk(mStream))
        return truncated(MoveFollow);
    Unit* target = mGame->findUnit(targetId, nullptr);
    if (!target) {
        vnError() << "Cannot follow NULL unit" << endl;
        return;
    }
    readUnitIds(mStream, [&](quint32 id) {
        if (id == targetId) {
            vnWarning() << "Cannot follow myself" << endl;
            return;
        }
        Unit* u = ownUnit(id);
        if (!alive(u) || !alive(target))
            return;
        u->setTarget(target);
        // As with an attack, the work only changes if the unit really holds a target afterwards.
        if (u->target())
            u->setWork(UnitBase::WorkFollow);
    });
}

// One (unit, weapon) pair of a mine or bomb order: false drops the rest of
// the message.
template <class PluginT, class Order>
bool weaponPair(QDataStream& stream, Vorna* game, Player* player, int pluginType, const char* noPlugin, Order order)
{
    // Both values are read before anything is judged, so after a refused unit the stream already
    // stands at the next pair and the list can go on.
    quint32 id = 0;
    qint32 weaponId = 0;
    stream >> id >> weaponId;
    if (!readOk(stream))
        return false;
    Unit* u = game->findUnit(id, player);
    if (!u) {
        vnWarning() << "unit " << id << " not found" << endl;
        return true;
    }
    if (u->isDestroyed()) {
        vnWarning() << "cannot do anything with destroyed units" << endl;
        return true;
    }
    // PluginT and pluginType are given separately by the caller and must match, since static_cast
    // does not check the real type.
    auto* plugin = static_cast<PluginT*>(u->plugin(pluginType));
    if (!plugin) {
        vnError() << INPUT_LOC << noPlugin << endl;
        return false;
    }
    order(plugin, weaponId);
    return true;
}

// The message is a count followed by pairs of unit and weapon id. A unit that is missing or
// destroyed costs only its own pair; a unit without the plugin ends the list.
void InputHandler::layMine()
{
    readList(mStream, [&]() {
        return weaponPair<MiningPlugin>(mStream, mGame, mPlayer, UnitPlugin::Mining, "This unit has no mining plugin",
                                        [](MiningPlugin* p, int weaponId) { p->mine(weaponId); });
    });
}

// One position is read first and shared by all pairs that follow; each pair then drops its own
// weapon there.
void InputHandler::dropBomb()
{
    qint32 x = 0;
    qint32 y = 0;
    mStream >> x >> y;
    if (!readOk(mStream))
        return truncated(MoveDropBomb);
    readList(mStream, [&]() {
        return weaponPair<BombingPlugin>(mStream, mGame, mPlayer, UnitPlugin::Bombing, "This unit has no bombing plugin",
                                         [&](BombingPlugin* p, int weaponId) { p->bomb(weaponId, float(x), float(y)); });
    });
}

// Both orders start with owner and unit id. After that a rotation has one float and a teleport two
// integers, so the flag must match the message id or the wrong fields are read.
void InputHandler::teleport(bool rotate)
{
    quint32 ownerId = 0;
    quint32 unitId = 0;
    qint32 x = 0;
    qint32 y = 0;
    float rotation = 0.0f;
    mStream >> ownerId >> unitId;
    if (rotate)
        mStream >> rotation;
    else
        mStream >> x >> y;
    if (!readOk(mStream))
        return truncated(rotate ? MoveRotate : MoveTeleport);
    Player* owner = checkedOwner(ownerId);
    if (!owner)
        return;
    Unit* u = ownersUnit(unitId, owner);
    if (!u)
        return;
    // Any peer may send these: a unit taken off the canvas or a rotation
    // that is not a number would spoil every later step on every client.
    if (rotate) {
        // Rejects infinities as well as values that are not a number.
        if (!std::isfinite(rotation)) {
            vnError() << INPUT_LOC << "invalid rotation" << endl;
            return;
        }
        // The particle systems are turned by the difference, so this has to run before
        // setRotation. Going from 30 to 90 turns them by 60; in the other order the difference
        // would be 0 and they would stay behind.
        u->rotateParticleSystems(rotation - u->rotation(), 0.0f, 0.0f, 1.0f);
        u->setRotation(rotation);
    } else {
        // The position is tested before the unit is touched, so a refused teleport leaves it where
        // it was.
        VornaCanvas* canvas = mGame->canvasNonConst();
        if (!canvas || !canvas->onCanvas(VnVector3(float(x), float(y), 0.0f))) {
            vnError() << INPUT_LOC << "invalid position " << x << "," << y << endl;
            return;
        }
        // moveBy takes an offset, not a position. A unit at 100,40 sent to 160,20 is moved by
        // 60,-20.
        u->moveBy(float(x) - u->x(), float(y) - u->y(), 0.0f);
    }
}

// Looks up the price of a unit or technology in the owner's species theme. The two results are
// written only when it returns true. It also serves as the check that type and id exist, which
// produce and stopProduce rely on before they charge or refund.
bool InputHandler::productionCosts(int type, unsigned long id, Player* owner, unsigned long* minerals,
                                   unsigned long* oil) const
{
    if (type == ProductionPlugin::ProduceUnit) {
        const UnitProperties* prop = owner->speciesTheme() ? owner->speciesTheme()->unitProperties(id) : nullptr;
        if (!prop) {
            vnError() << INPUT_LOC << "NULL unit properties (EVIL BUG)" << endl;
            return false;
        }
        *minerals = prop->mineralCost();
        *oil = prop->oilCost();
        return true;
    }
    if (type == ProductionPlugin::ProduceTech) {
        const UpgradeProperties* tech = owner->speciesTheme() ? owner->speciesTheme()->technology(id) : nullptr;
        if (!tech) {
            vnError() << INPUT_LOC << "NULL technology properties (EVIL BUG)" << endl;
            return false;
        }
        *minerals = tech->mineralCost();
        *oil = tech->oilCost();
        return true;
    }
    // Any type other than the two above ends here, so a caller that got true holds a type that can
    // be cast to ProductionType.
    vnError() << INPUT_SIG << "Invalid productionType: " << type << endl;
    return false;
}

// Places a unit that the factory has already finished. The type of the unit is taken from the
// factory's plugin and not from the message, so the sender chooses only the place.
void InputHandler::build()
{
    qint32 type = 0;
    quint32 factoryId = 0;
    quint32 ownerId = 0;
    qint32 x = 0;
    qint32 y = 0;
    mStream >> type >> factoryId >> ownerId >> x >> y;
    if (!readOk(mStream))
        return truncated(MoveBuild);
    // Only units are placed on the map; a technology has no position and is refused before the
    // factory is looked up.
    if (type != ProductionPlugin::ProduceUnit) {
        vnError() << INPUT_SIG << "Invalid productionType: " << type << endl;
        return;
    }
    Player* owner = checkedOwner(ownerId);
    if (!owner)
        return;
    Unit* factory = ownersUnit(factoryId, owner);
    if (!factory)
        return;
    auto* production = static_cast<ProductionPlugin*>(factory->plugin(UnitPlugin::Production));
    if (!production) {
        vnError() << INPUT_LOC << factory->id() << "cannot produce?!" << endl;
        return;
    }
    // The message may say "unit" while the factory is working on a technology, so the plugin's own
    // state is asked too.
    if (production->currentProductionType() != ProductionPlugin::ProduceUnit) {
        vnError() << INPUT_LOC << "not producing unit!" << endl;
        return;
    }
    const unsigned long unitType = production->completedProductionId();
    // 0 means that nothing is completed yet, which is why produce and stopProduce refuse 0 as an
    // id.
    if (unitType == 0) {
        vnWarning() << INPUT_LOC << "not yet completed" << endl;
        return;
    }
    mGame->buildProducedUnit(production, unitType, x, y);
}

// Resumes a paused entry or queues a new one. Everything that can fail, from the owner to the
// stocks and the queue itself, comes before the first change to the owner's stocks.
void InputHandler::produce()
{
    qint32 type = 0;
    quint32 ownerId = 0;
    quint32 factoryId = 0;
    quint32 id = 0;
    mStream >> type >> ownerId >> factoryId >> id;
    if (!readOk(mStream))
        return truncated(MoveProduce);
    Player* owner = checkedOwner(ownerId);
    if (!owner)
        return;
    Unit* factory = ownersUnit(factoryId, owner);
    if (!factory)
        return;
    auto* production = static_cast<ProductionPlugin*>(factory->plugin(UnitPlugin::Production));
    if (!production) {
        vnWarning() << INPUT_LOC << factory->id() << " cannot produce" << endl;
        return;
    }
    if (id == 0) {
        vnError() << INPUT_LOC << "Invalid id " << id << endl;
        return;
    }
    unsigned long minerals = 0;
    unsigned long oil = 0;
    // Also filters out unknown types and ids, so the cast to ProductionType below only sees the
    // two known kinds.
    if (!productionCosts(type, id, owner, &minerals, &oil))
        return;
    const auto kind = ProductionPlugin::ProductionType(type);
    const ProductionPlugin::Entry entry(kind, id);
    // A paused first entry resumes free of charge.
    if (factory->currentPluginType() != UnitPlugin::Production && production->hasProduction()
        && production->productionList().first() == entry) {
        factory->setPluginWork(UnitPlugin::Production);
        Q_EMIT mGame->signalUpdateProduction(factory);
        return;
    }
    // Both stocks are compared before anything is taken, so neither subtraction below can go under
    // zero. A stock equal to the cost is enough.
    if (owner->minerals() < minerals) {
        // Every client runs this order, but only the one whose player gave it shows the chat line.
        // The refusal itself is the same on all of them.
        if (owner == mGame->localPlayer())
            mGame->slotAddChatSystemMessage(i18n("You have not enough minerals!"));
        return;
    }
    if (owner->oil() < oil) {
        if (owner == mGame->localPlayer())
            mGame->slotAddChatSystemMessage(i18n("You have not enough oil!"));
        return;
    }
    // Charge only what actually entered the queue.
    if (!production->addProduction(kind, id))
        return;
    // With 500 minerals and a cost of 300, the owner keeps 200.
    owner->setMinerals(owner->minerals() - minerals);
    owner->setOil(owner->oil() - oil);
    Q_EMIT mGame->signalUpdateProduction(factory);
}

// Stopping works in two steps for the entry at the head of the queue: the first order pauses it,
// the second removes it and pays the cost back. An entry further back has not been started, so one
// order removes and refunds it.
void InputHandler::stopProduce()
{
    qint32 type = 0;
    quint32 ownerId = 0;
    quint32 factoryId = 0;
    quint32 id = 0;
    mStream >> type >> ownerId >> factoryId >> id;
    if (!readOk(mStream))
        return truncated(MoveStopProduce);
    Player* owner = checkedOwner(ownerId);
    if (!owner)
        return;
    Unit* factory = ownersUnit(factoryId, owner);
    if (!factory)
        return;
    auto* production = static_cast<ProductionPlugin*>(factory->plugin(UnitPlugin::Production));
    if (!production) {
        vnError() << INPUT_LOC << factory->id() << "cannot produce?!" << endl;
        return;
    }
    // No queue holds any other kind.
    if (type != ProductionPlugin::ProduceUnit && type != ProductionPlugin::ProduceTech)
        return;
    const auto kind = ProductionPlugin::ProductionType(type);
    // An entry that is not queued must not be refunded. This test also has to precede
    // productionList().first() below, which needs a list that is not empty.
    if (!production->contains(kind, id))
        return;
    if (id == 0) {
        vnError() << INPUT_LOC << "Invalid id " << id << endl;
        return;
    }
    unsigned long minerals = 0;
    unsigned long oil = 0;
    if (!productionCosts(type, id, owner, &minerals, &oil))
        return;
    const ProductionPlugin::Entry entry(kind, id);
    if (production->productionList().first() == entry) {
        // If production is the factory's current work, the head entry is running; otherwise it was
        // paused before and this is the second stop.
        if (factory->currentPluginType() == UnitPlugin::Production) {
            // The first stop pauses; nothing is refunded yet.
            factory->setWork(UnitBase::WorkIdle);
        } else {
            // The refund is the full price, however far the work had come. An entry priced at 300
            // minerals and 50 oil gives back exactly that.
            owner->setMinerals(owner->minerals() + minerals);
            owner->setOil(owner->oil() + oil);
            production->productionPlaced();
        }
    } else {
        owner->setMinerals(owner->minerals() + minerals);
        owner->setOil(owner->oil() + oil);
        production->removeProduction(kind, id);
    }
    // Reached after a pause as well as after a removal, so the display follows in both cases.
    Q_EMIT mGame->signalUpdateProduction(factory);
}

// Creates a unit directly on the map, without a factory and without charging anyone.
void InputHandler::placeUnit()
{
    quint32 ownerValue = 0;
    quint32 unitType = 0;
    qint32 x = 0;
    qint32 y = 0;
    mStream >> ownerValue >> unitType >> x >> y;
    if (!readOk(mStream))
        return truncated(MovePlaceUnit);
    Player* owner = nullptr;
    const QList<Player*> players = mGame->players();
    // Values under 1024 are list positions and others are player ids: 1 picks the second player,
    // 1024 goes to findPlayer. The cast to int cannot overflow for such small values, and a
    // position past the end gives null.
    if (ownerValue < kFirstPlayerId)
        owner = int(ownerValue) < players.count() ? players.at(int(ownerValue)) : nullptr;
    else
        owner = mGame->findPlayer(ownerValue);
    if (!owner) {
        vnError() << INPUT_LOC << "Cannot find player " << ownerValue << endl;
        return;
    }
    // In a game only the editor may hand units to someone else; the scripts
    // always name the player they send for.
    if (mGame->gameMode() && owner != mPlayer) {
        vnError() << INPUT_LOC << "Cannot place a unit for player " << ownerValue << " in game mode" << endl;
        return;
    }
    VornaCanvas* canvas = mGame->canvasNonConst();
    if (!canvas) {
        VN_NULL_POINTER(canvas);
        return;
    }
    // The item kind is 200 + type: a type the species lacks makes nothing.
    if (!owner->speciesTheme() || !owner->speciesTheme()->unitProperties(unitType)) {
        vnError() << INPUT_LOC << "invalid unit type " << unitType << endl;
        return;
    }
    // The message's coordinates are scaled by 48: 3,2 becomes 144,96 on the canvas. Type 7 gives
    // the item kind 207.
    canvas->createNewItem(200 + int(unitType), owner, ItemType(unitType, 0, 0),
                          VnVector3(float(x) * 48.0f, float(y) * 48.0f, 0.0f));
}

// Reads a count of corners, each with its position, a number of textures, and then a texture id
// and alpha value per texture. Corners are passed on one by one, so those before a broken one have
// already taken effect.
void InputHandler::changeTexMap()
{
    quint32 corners = 0;
    mStream >> corners;
    // The corner count is not trusted alone: the loop also ends when the data does.
    for (quint32 c = 0; c < corners && readOk(mStream) && !mStream.atEnd(); c++) {
        qint32 x = 0;
        qint32 y = 0;
        quint32 count = 0;
        mStream >> x >> y >> count;
        if (!readOk(mStream))
            return truncated(MoveChangeTexMap);
        if (count > kMaxTextures) {
            vnError() << INPUT_SIG << "more than 200 textures? invalid!" << endl;
            return;
        }
        std::vector<unsigned int> textures(count);
        std::vector<unsigned char> alpha(count);
        // Needs no check per entry. A cut-off message makes the remaining reads yield zeros, and
        // the check after the loop stops the corner before it is emitted.
        for (quint32 i = 0; i < count; i++) {
            quint32 texture = 0;
            quint8 a = 0;
            mStream >> texture >> a;
            textures[i] = texture;
            alpha[i] = a;
        }
        if (!readOk(mStream))
            return truncated(MoveChangeTexMap);
        // The pointers lead into vectors that die with this pass of the loop, so receivers must
        // use or copy the data before they return.
        Q_EMIT mGame->signalChangeTexMap(x, y, count, textures.data(), alpha.data());
    }
}

// Sets heights corner by corner. Each entry has a fixed size and is read whole before it is
// judged, so a bad one can be skipped and the next still starts at the right byte.
void InputHandler::changeHeight()
{
    VornaCanvas* canvas = mGame->canvasNonConst();
    quint32 corners = 0;
    mStream >> corners;
    for (quint32 c = 0; c < corners && readOk(mStream) && !mStream.atEnd(); c++) {
        qint32 x = 0;
        qint32 y = 0;
        float height = 0.0f;
        mStream >> x >> y >> height;
        if (!readOk(mStream))
            return truncated(MoveChangeHeight);
        if (!canvas) {
            VN_NULL_POINTER(canvas);
            return;
        }
        // Tested before the height reaches the canvas; only this corner is dropped.
        if (!std::isfinite(height)) {
            vnError() << INPUT_SIG << "invalid height at " << x << "," << y << endl;
            continue;
        }
        // Corners lie around the cells, so the far edge counts too: a map 100 wide accepts x from
        // 0 to 100. The test for negative values must come first, because the cast would turn them
        // into large numbers.
        if (x < 0 || uint(x) > canvas->mapWidth()) {
            vnError() << INPUT_SIG << "invalid x coordinate " << x << endl;
            continue;
        }
        if (y < 0 || uint(y) > canvas->mapHeight()) {
            vnError() << INPUT_SIG << "invalid y coordinate " << y << endl;
            continue;
        }
        canvas->setHeightAtCorner(x, y, height);
    }
}

} // namespace

// Entry point for one player message: checks the sender, sets up the stream, reads the message id
// and hands the rest to a temporary InputHandler. It returns true on every path.
bool Vorna::playerInput(QDataStream& stream, KPlayer* kplayer)
{
    auto* player = qobject_cast<Player*>(kplayer);
    if (!player) {
        vnError() << INPUT_SIG << "NULL player" << endl;
        return true;
    }
    if (player->isOutOfGame()) {
        vnWarning() << INPUT_SIG << "Player must not send input anymore!!" << endl;
        return true;
    }
    // Unit ids are 4 bytes and floats single precision on every client.
    VnStream::setup(stream);
    qint32 msgid = 0;
    // In editor mode a message carries two ids: first MoveEditor as a marker, then the real one.
    // In game mode the real id comes first, so this block must consume the marker and nothing
    // else.
    if (!gameMode()) {
        stream >> msgid;
        if (!readOk(stream) || msgid != MoveEditor) {
            vnError() << INPUT_SIG << "Not an editor message, elthough we're in editor mode!" << endl;
            return true;
        }
    }
    stream >> msgid;
    if (!readOk(stream)) {
        truncated(msgid);
        return true;
    }
    InputHandler(this, stream, player).dispatch(msgid);
    return true;
}

