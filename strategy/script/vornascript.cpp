// Python.h must come before any Qt header.
#include "pythonscript.h"

#include "vornascript.h"

#include "player.h"
#include "productionplugin.h"
#include "unit.h"
#include "unitplugin.h"
#include "unitproperties.h"
#include "vnautogamecamera.h"
#include "vndebug.h"
#include "vngamecamera.h"
#include "vnitemlist.h"
#include "vnlight.h"
#include "vnstream.h"
#include "vorna.h"
#include "vornabigdisplaybase.h"
#include "vornacanvas.h"
#include "vornacollisions.h"
#include "vornaconfig.h"
#include "vornaitem.h"
#include "vornapath.h"
#include "vornaprofiling.h"

#include <libkdegamesprivate/kgame/kgamemessage.h>

#include <QByteArray>
#include <QRect>
#include <QSet>

// This pair is shared by every engine in the process, so changing it redirects the world functions
// of all scripts at once. Nothing here deletes either object; whoever assigns them keeps ownership
// and has to reset them before the objects go away.
Vorna* VornaScript::mGame = nullptr;
VornaCanvas* VornaScript::mCanvas = nullptr;

// Whoever runs a game assigns the game object and the canvas, and hands the
// local player's engine its 3-D view; while one is missing every function
// that needs it writes its error line and gives its failure value.

namespace {

// A macro rather than a function, because Q_FUNC_INFO must expand inside the failing function for
// the log line to name it.
#define SCRIPT_ERROR (vnError() << "[" << Q_FUNC_INFO << "] ")

// An order travels as player input: built here, read by every client's
// game object in the same byte layout.
struct Order {
    // Declared before the stream, since members are initialised in declaration order and the
    // stream takes this array's address. For the same reason an Order stays where it was built and
    // is handed on by reference.
    QByteArray bytes;
    VnDataStream out{&bytes, QIODevice::WriteOnly};
};

// Uses mGame without a check, so callers test it first, as addMinerals() and addOil() do. The
// player id goes inside the message and is not looked up on this side.
void sendResources(int msgid, int playerId, int amount)
{
    QByteArray bytes;
    VnDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(playerId) << qint32(amount);
    VornaScript::mGame->sendMessage(bytes, msgid, 0, 0);
}

// Reopens the finished bytes as a reading stream, which is what sendInput() passes on. A missing
// game or unknown player is caught there, so order functions that make no check of their own still
// fail with an error line, one that names sendInput().
void send(int playerId, Order& order)
{
    VnDataStream in(order.bytes);
    VornaScript::sendInput(playerId, in);
}

// Player-input message ids.
enum {
    // These values go over the wire, so sender and reader must agree on them; renumbering one here
    // alone would turn an order into another or into nothing.
    MoveMove = 100,
    MoveAttack = 101,
    MoveProduce = 103,
    MoveMine = 105,
    MoveStop = 108,
    MoveDropBomb = 121,
    MoveTeleport = 150,
    MoveRotate = 151,
    MovePlaceUnit = 201,
};
// Typed as qint32 so that it streams as four bytes without the cast the enumerators above are
// given.
const qint32 ProduceUnit = 1;

} // namespace

// The new engine is not recorded anywhere here, so the caller has to keep it and delete it; the
// virtual destructor allows that through the base pointer.
VornaScript* VornaScript::newScriptParser(Language language, Player* player)
{
    if (language == Python)
        return new PythonScript(player);
    return nullptr;
}

// The player is kept as a plain pointer and must outlive the engine. A null player is accepted at
// this point and shows up later, when playerId() reports it and returns -1.
VornaScript::VornaScript(Player* player) : mPlayer(player)
{
}

VornaScript::~VornaScript() = default;

void VornaScript::setDisplay(VornaBigDisplayBase* display)
{
    mView = display;
}

// Defined here rather than inline because the header only forward-declares the view class, and
// QPointer needs the full type to convert its stored QObject.
VornaBigDisplayBase* VornaScript::display() const
{
    return mView.data();
}

int VornaScript::playerId() const
{
    if (!mPlayer) {
        SCRIPT_ERROR << "NULL player" << endl;
        return -1;
    }
    return int(mPlayer->id());
}

// ---------------------------------------------------------------- world

void VornaScript::sendInput(int playerId, QDataStream& message)
{
    if (!mGame) {
        SCRIPT_ERROR << "NULL game" << endl;
        return;
    }
    Player* p = mGame->findPlayer(quint32(playerId));
    if (!p) {
        SCRIPT_ERROR << "No player with id " << playerId << endl;
        return;
    }
    // The order is transmitted, not carried out on the spot, so a script that queries the unit
    // right after giving an order may still see its old state.
    p->forwardInput(message, true, 0);
}

// The question is put to the first player only. It does not use the player lookup macro, which
// declares a fixed variable name and so fits just once in a function. A false result can also mean
// that one id was unknown.
bool VornaScript::areEnemies(int playerId1, int playerId2)
{
    if (!mGame) {
        SCRIPT_ERROR << "NULL game" << endl;
        return false;
    }
    Player* p1 = mGame->findPlayer(quint32(playerId1));
    if (!p1) {
        SCRIPT_ERROR << "No player with id " << playerId1 << endl;
        return false;
    }
    Player* p2 = mGame->findPlayer(quint32(playerId2));
    if (!p2) {
        SCRIPT_ERROR << "No player with id " << playerId2 << endl;
        return false;
    }
    return p1->isEnemy(p2);
}

QList<int> VornaScript::allPlayers()
{
    QList<int> ids;
    if (!mGame) {
        SCRIPT_ERROR << "NULL game" << endl;
        return ids;
    }
    for (Player* p : mGame->players())
        ids.append(int(p->id()));
    return ids;
}

// Declares p in the calling function's scope, so it has to stand as a statement of its own and
// appear once per function. The failure value is variadic so that it may contain commas. Ids are
// converted to unsigned: -1 is looked up as 4294967295.
#define PLAYER_OR_RETURN(id, ...)                                  \
    if (!mGame) {                                                  \
        SCRIPT_ERROR << "NULL game" << endl;                       \
        return __VA_ARGS__;                                        \
    }                                                              \
    Player* p = mGame->findPlayer(quint32(id));                    \
    if (!p) {                                                      \
        SCRIPT_ERROR << "No player with id " << (id) << endl;      \
        return __VA_ARGS__;                                        \
    }

// The 0 for an unknown player looks the same as a player who has run out; only the error line
// tells them apart.
unsigned long VornaScript::minerals(int playerId)
{
    PLAYER_OR_RETURN(playerId, 0);
    return p->minerals();
}

// Sends a change, not a new total: the amount is signed, and minerals() need not show the
// difference as soon as this returns. The game is checked here because sendResources() relies on
// it.
void VornaScript::addMinerals(int playerId, int amount)
{
    if (!mGame) {
        SCRIPT_ERROR << "NULL game" << endl;
        return;
    }
    sendResources(Vorna::IdModifyMinerals, playerId, amount);
}

unsigned long VornaScript::oil(int playerId)
{
    PLAYER_OR_RETURN(playerId, 0);
    return p->oil();
}

void VornaScript::addOil(int playerId, int amount)
{
    if (!mGame) {
        SCRIPT_ERROR << "NULL game" << endl;
        return;
    }
    sendResources(Vorna::IdModifyOil, playerId, amount);
}

// An empty list may mean that nothing was found or that the player id was wrong. The count and
// radius become signed ints, so values above 2147483647 do not survive the conversion.
QList<QPoint> VornaScript::nearestMineralLocations(int playerId, int x, int y, unsigned int n, unsigned int radius)
{
    PLAYER_OR_RETURN(playerId, QList<QPoint>());
    return VornaPath::findLocations(p, x, y, int(n), int(radius), VornaPath::Minerals);
}

QList<QPoint> VornaScript::nearestOilLocations(int playerId, int x, int y, unsigned int n, unsigned int radius)
{
    PLAYER_OR_RETURN(playerId, QList<QPoint>());
    return VornaPath::findLocations(p, x, y, int(n), int(radius), VornaPath::Oil);
}

// The byte after the message id is the only difference from moveUnitWithAttacking(): 0 here, 1
// there. It is a qint8, and widening it would shift every field behind it for the reader.
void VornaScript::moveUnit(int playerId, int unitId, int x, int y)
{
    Order order;
    order.out << qint32(MoveMove) << qint8(0) << QPoint(x, y) << qint32(1) << quint32(unitId);
    send(playerId, order);
}

void VornaScript::moveUnitWithAttacking(int playerId, int unitId, int x, int y)
{
    Order order;
    order.out << qint32(MoveMove) << qint8(1) << QPoint(x, y) << qint32(1) << quint32(unitId);
    send(playerId, order);
}

// The target comes before the attacking unit in the stream. Both are 32-bit ids, so swapping them
// would still parse and would order the wrong unit to attack.
void VornaScript::attack(int playerId, int unitId, int targetId)
{
    Order order;
    order.out << qint32(MoveAttack) << quint32(targetId) << qint32(1) << quint32(unitId);
    send(playerId, order);
}

void VornaScript::stopUnit(int playerId, int unitId)
{
    Order order;
    order.out << qint32(MoveStop) << qint32(1) << quint32(unitId);
    send(playerId, order);
}

void VornaScript::mineUnit(int playerId, int unitId, int x, int y)
{
    Order order;
    order.out << qint32(MoveMine) << quint32(unitId) << QPoint(x, y);
    send(playerId, order);
}

// The player id is written into the body as well as choosing whose input this is. QDataStream may
// write a float in four or eight bytes depending on its version and precision setting, so the
// reader's stream must be set up alike.
void VornaScript::setUnitRotation(int playerId, int unitId, float rotation)
{
    Order order;
    order.out << qint32(MoveRotate) << qint32(playerId) << quint32(unitId) << rotation;
    send(playerId, order);
}

// Field order differs from the other orders: the position comes first and the unit and weapon ids
// last, all as 32-bit values.
void VornaScript::dropBomb(int playerId, int unitId, int weaponId, int x, int y)
{
    Order order;
    order.out << qint32(MoveDropBomb) << qint32(x) << qint32(y) << qint32(1) << qint32(unitId) << qint32(weaponId);
    send(playerId, order);
}

// The second field tells the reader what kind of thing is produced, so it must stay ahead of the
// ids. Types suitable for this call are the ones productionTypes() lists for the factory.
void VornaScript::produceUnit(int playerId, int factoryId, int unitType)
{
    Order order;
    order.out << qint32(MoveProduce) << ProduceUnit << qint32(playerId) << quint32(factoryId) << qint32(unitType);
    send(playerId, order);
}

void VornaScript::spawnUnit(int playerId, int unitType, int x, int y)
{
    // sendInput() would catch a missing game too, but testing it here makes the error line name
    // this function.
    if (!mGame) {
        SCRIPT_ERROR << "NULL game" << endl;
        return;
    }
    Order order;
    order.out << qint32(MovePlaceUnit) << qint32(playerId) << qint32(unitType) << qint32(x) << qint32(y);
    send(playerId, order);
}

void VornaScript::teleportUnit(int playerId, int unitId, int x, int y)
{
    if (!mGame) {
        SCRIPT_ERROR << "NULL game" << endl;
        return;
    }
    Order order;
    order.out << qint32(MoveTeleport) << qint32(playerId) << qint32(unitId) << qint32(x) << qint32(y);
    send(playerId, order);
}

// A unit among a cell's items: shots and other items are left out.
static bool isUnitItem(const VornaItem* item)
{
    // The null test comes first because callers pass list entries on without looking at them.
    return item && item->rtti() > 199;
}

// Takes cell coordinates, not canvas units, and does not clip them to the map. Unlike
// unitsInRect() it keeps the list as it comes, without filtering repeated ids.
QList<int> VornaScript::unitsOnCell(int x, int y)
{
    QList<int> ids;
    if (!mCanvas) {
        SCRIPT_ERROR << "NULL canvas" << endl;
        return ids;
    }
    VnItemList* items = mCanvas->collisions()->collisionsAtCell(x, y);
    if (!items)
        return ids;
    for (VornaItem* item : *items) {
        if (isUnitItem(item))
            ids.append(int(item->id()));
    }
    return ids;
}

QList<int> VornaScript::unitsInRect(int x1, int y1, int x2, int y2)
{
    QList<int> ids;
    if (!mCanvas) {
        SCRIPT_ERROR << "NULL canvas" << endl;
        return ids;
    }
    const QRect map(0, 0, int(mCanvas->mapWidth()), int(mCanvas->mapHeight()));
    // Both corners belong to the area, as QRect built from two points includes its bottom right
    // one. On a map 100 cells wide and high, corners 98,98 and 105,105 are cut to 98..99 each way,
    // four cells; an area wholly outside gives an empty list.
    const QRect cells = QRect(QPoint(x1, y1), QPoint(x2, y2)) & map;
    if (cells.isEmpty())
        return ids;
    VnItemList* items = mCanvas->collisions()->collisionsAtCells(cells, nullptr, false);
    if (!items)
        return ids;
    // A unit that spans several cells may turn up more than once. The set only remembers ids
    // already taken; the list is kept beside it because a QSet has no defined order.
    QSet<int> seen;
    for (VornaItem* item : *items) {
        if (!isUnitItem(item))
            continue;
        const int id = int(item->id());
        if (seen.contains(id))
            continue;
        seen.insert(id);
        ids.append(id);
    }
    return ids;
}

bool VornaScript::cellOccupied(int x, int y)
{
    if (!mCanvas) {
        SCRIPT_ERROR << "NULL canvas" << endl;
        return false;
    }
    return mCanvas->collisions()->cellOccupied(x, y);
}

// Declares u for the rest of the function, under the same conditions as the player macro. It finds
// any unit the game still knows, including one with no health left, so queries built on it do not
// imply that the unit is alive.
#define UNIT_OR_RETURN(id, ...)                                    \
    if (!mGame) {                                                  \
        SCRIPT_ERROR << "NULL game" << endl;                       \
        return __VA_ARGS__;                                        \
    }                                                              \
    Unit* u = mGame->findUnit((unsigned long)(id), nullptr);       \
    if (!u) {                                                      \
        SCRIPT_ERROR << "No unit with id" << (id) << endl;         \
        return __VA_ARGS__;                                        \
    }

// The result is in canvas units, while unitsOnCell() wants cells of 48 units: a unit at x = 100
// has its left edge in cell 2.
QPoint VornaScript::unitPosition(int unitId)
{
    UNIT_OR_RETURN(unitId, QPoint(-1, -1));
    // Truncation toward zero, as a plain conversion does.
    return QPoint(int(u->x()), int(u->y()));
}

int VornaScript::unitOwner(int unitId)
{
    UNIT_OR_RETURN(unitId, -1);
    // A unit without an owner gives -1 as well, but with no error line, since the unit itself was
    // found.
    return u->owner() ? int(u->owner()->id()) : -1;
}

int VornaScript::unitType(int unitId)
{
    UNIT_OR_RETURN(unitId, -1);
    return u->unitProperties() ? int(u->unitProperties()->typeId()) : -1;
}

bool VornaScript::isUnitMobile(int unitId)
{
    UNIT_OR_RETURN(unitId, false);
    return u->isMobile();
}

bool VornaScript::canUnitShoot(int unitId)
{
    UNIT_OR_RETURN(unitId, false);
    const UnitProperties* prop = u->unitProperties();
    // Being able to hit either air or land targets is enough. This reads the unit's type, so it
    // says nothing about whether a weapon is loaded right now.
    return prop && (prop->canShootAtAirUnits() || prop->canShootAtLandUnits());
}

bool VornaScript::canUnitProduce(int unitId)
{
    UNIT_OR_RETURN(unitId, false);
    return u->plugin(UnitPlugin::Production) != nullptr;
}

QList<int> VornaScript::productionTypes(int unitId)
{
    QList<int> ids;
    UNIT_OR_RETURN(unitId, ids);
    // The cast is unchecked and rests on the plugin registered as Production really being a
    // ProductionPlugin.
    auto* production = static_cast<ProductionPlugin*>(u->plugin(UnitPlugin::Production));
    if (!production) {
        SCRIPT_ERROR << "Unit with id " << unitId << " cannot produce" << endl;
        return ids;
    }
    for (const ProductionPlugin::Entry& entry : production->productionList()) {
        // The production list mixes kinds of entries, and the second number is a unit type only
        // for this kind; letting others through would hand scripts ids that produceUnit() would
        // misread.
        if (entry.first == ProductionPlugin::ProduceUnit)
            ids.append(int(entry.second));
    }
    return ids;
}

bool VornaScript::isUnitAlive(int unitId)
{
    if (!mGame) {
        SCRIPT_ERROR << "NULL game" << endl;
        return false;
    }
    // Looked up without the unit macro on purpose of the answer: an id that no longer exists is an
    // ordinary "not alive" here and writes no error.
    Unit* u = mGame->findUnit((unsigned long)(unitId), nullptr);
    return u && u->health() != 0;
}

QList<int> VornaScript::allPlayerUnits(int playerId)
{
    QList<int> ids;
    PLAYER_OR_RETURN(playerId, ids);
    for (Unit* u : *p->allUnits()) {
        // A player's list can still hold units whose health has reached zero; they are left out so
        // that the result agrees with isUnitAlive().
        if (u->health() != 0)
            ids.append(int(u->id()));
    }
    return ids;
}

// ---------------------------------------------------------------- view

VnGameCamera* VornaScript::camera()
{
    if (!mView) {
        SCRIPT_ERROR << "NULL display" << endl;
        return nullptr;
    }
    return mView->camera();
}

// The setters below write to this mover, whereas cameraPos() and the other getters read the game
// camera itself. A value just set is therefore not necessarily what a getter returns next.
VnAutoGameCamera* VornaScript::autoCamera()
{
    if (!mView) {
        SCRIPT_ERROR << "NULL display" << endl;
        return nullptr;
    }
    VnGameCamera* c = mView->camera();
    // The game camera always makes its mover a game-camera mover.
    return c ? static_cast<VnAutoGameCamera*>(c->autoCamera()) : nullptr;
}

VnLight* VornaScript::light(int id)
{
    if (!mView) {
        SCRIPT_ERROR << "NULL display" << endl;
        return nullptr;
    }
    return mView->light(id);
}

// Without a view the camera functions change nothing and read zeros.

void VornaScript::moveCamera(const VnVector3& pos)
{
    if (VnAutoGameCamera* c = autoCamera())
        c->setLookAt(pos);
}

void VornaScript::moveCameraBy(const VnVector3& pos)
{
    if (VnAutoGameCamera* c = autoCamera())
        c->changeLookAt(pos);
}

void VornaScript::setCameraRotation(float rotation)
{
    if (VnAutoGameCamera* c = autoCamera())
        c->setRotation(rotation);
}

void VornaScript::setCameraRadius(float radius)
{
    if (VnAutoGameCamera* c = autoCamera())
        c->setRadius(radius);
}

void VornaScript::setCameraZ(float z)
{
    if (VnAutoGameCamera* c = autoCamera())
        c->setPosZ(z);
}

void VornaScript::setCameraMoveMode(int mode)
{
    // Scripts pass a plain integer, which must be one of the MoveMode values, as the cast accepts
    // any number.
    if (VnAutoGameCamera* c = autoCamera())
        c->setMoveMode(VnAutoCamera::MoveMode(mode));
}

void VornaScript::commitCameraChanges(int ticks)
{
    if (VnAutoGameCamera* c = autoCamera())
        c->commitChanges(ticks);
}

VnVector3 VornaScript::cameraPos()
{
    VnGameCamera* c = camera();
    return c ? c->lookAt() : VnVector3();
}

float VornaScript::cameraRotation()
{
    VnGameCamera* c = camera();
    return c ? c->rotation() : 0.0f;
}

float VornaScript::cameraRadius()
{
    VnGameCamera* c = camera();
    return c ? c->radius() : 0.0f;
}

float VornaScript::cameraZ()
{
    VnGameCamera* c = camera();
    return c ? c->posZ() : 0.0f;
}

// With no argument after the id the macro ends in a bare return, which is how the void setters use
// it. Without a view two error lines appear: light() reports the display, then this reports the
// light.
#define LIGHT_OR_RETURN(id, ...)                              \
    VnLight* l = light(id);                                   \
    if (!l) {                                                 \
        SCRIPT_ERROR << "No light with id " << (id) << endl;  \
        return __VA_ARGS__;                                   \
    }

VnVector4 VornaScript::lightPos(int id)
{
    LIGHT_OR_RETURN(id, VnVector4());
    return l->position();
}

VnVector4 VornaScript::lightAmbient(int id)
{
    LIGHT_OR_RETURN(id, VnVector4());
    return l->ambient();
}

VnVector4 VornaScript::lightDiffuse(int id)
{
    LIGHT_OR_RETURN(id, VnVector4());
    return l->diffuse();
}

VnVector4 VornaScript::lightSpecular(int id)
{
    LIGHT_OR_RETURN(id, VnVector4());
    return l->specular();
}

VnVector3 VornaScript::lightAttenuation(int id)
{
    LIGHT_OR_RETURN(id, VnVector3());
    return l->attenuation();
}

// False stands for a light that is switched off and for one that does not exist.
bool VornaScript::lightEnabled(int id)
{
    LIGHT_OR_RETURN(id, false);
    return l->isEnabled();
}

// This and the other light setters act directly on the local view's light; unlike unit orders,
// nothing is sent to other clients.
void VornaScript::setLightPos(int id, VnVector4 pos)
{
    LIGHT_OR_RETURN(id);
    l->setPosition(pos);
}

void VornaScript::setLightAmbient(int id, VnVector4 colour)
{
    LIGHT_OR_RETURN(id);
    l->setAmbient(colour);
}

void VornaScript::setLightDiffuse(int id, VnVector4 colour)
{
    LIGHT_OR_RETURN(id);
    l->setDiffuse(colour);
}

void VornaScript::setLightSpecular(int id, VnVector4 colour)
{
    LIGHT_OR_RETURN(id);
    l->setSpecular(colour);
}

void VornaScript::setLightAttenuation(int id, VnVector3 attenuation)
{
    LIGHT_OR_RETURN(id);
    l->setAttenuation(attenuation);
}

void VornaScript::setLightEnabled(int id, bool enabled)
{
    LIGHT_OR_RETURN(id);
    l->setEnabled(enabled);
}

// The returned id is the handle for every other light function. A result of -1 comes with an error
// line when there is no view, and silently when the view gives no light.
int VornaScript::addLight()
{
    if (!mView) {
        SCRIPT_ERROR << "NULL display" << endl;
        return -1;
    }
    VnLight* l = mView->newLight();
    return l ? l->id() : -1;
}

void VornaScript::removeLight(int id)
{
    if (!mView) {
        SCRIPT_ERROR << "NULL display" << endl;
        return;
    }
    mView->removeLight(id);
}

// ---------------------------------------------------------------- services

float VornaScript::aiDelay()
{
    VN_CHECK_POINTER(vnConfig(), 0.0f);
    return vnConfig()->aiDelay();
}

void VornaScript::startBenchmark()
{
    VN_CHECK_POINTER(vnProfiling());
    vnProfiling()->startBenchmark();
}

void VornaScript::endBenchmark(const QString& name)
{
    VN_CHECK_POINTER(vnProfiling());
    vnProfiling()->endBenchmark(name);
}

void VornaScript::setRandomSeed(int seed)
{
    // The seed goes to every client through the one game object, whichever
    // game the script functions look at.
    Vorna* game = Vorna::vorna();
    if (!game) {
        SCRIPT_ERROR << "NULL game" << endl;
        return;
    }
    // KGame reseeds when this message is handled, so random numbers drawn before then still come
    // from the old sequence.
    game->sendSystemMessage(seed, KGameMessage::IdSyncRandom, 0, 0);
}
