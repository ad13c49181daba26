// Python.h must come before any Qt header.
#include "pythonscript.h"

#include "vornascript.h"

#include "vnautogamecamera.h"
#include "vndebug.h"
#include "vngamecamera.h"
#include "vnlight.h"
#include "vnstream.h"
#include "vornaconfig.h"
#include "vornaprofiling.h"

#include <QByteArray>

Vorna* VornaScript::mGame = nullptr;
VornaCanvas* VornaScript::mCanvas = nullptr;

// The game object, the canvas, the players and the 3-D view are built by
// later parts of the game. Until then the statics below stay null, and
// every function takes the path it defines for a missing game, canvas or
// view: the error line and the failure value.

namespace {

#define SCRIPT_ERROR (vnError() << "[" << Q_FUNC_INFO << "] ")

// An order travels as player input: built here, read by every client's
// game object in the same byte layout.
struct Order {
    QByteArray bytes;
    VnDataStream out{&bytes, QIODevice::WriteOnly};
};

void send(int playerId, Order& order)
{
    VnDataStream in(order.bytes);
    VornaScript::sendInput(playerId, in);
}

// Player-input message ids.
enum {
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
const qint32 ProduceUnit = 1;

} // namespace

VornaScript* VornaScript::newScriptParser(Language language, Player* player)
{
    if (language == Python)
        return new PythonScript(player);
    return nullptr;
}

VornaScript::VornaScript(Player* player) : mPlayer(player)
{
}

VornaScript::~VornaScript() = default;

int VornaScript::playerId() const
{
    if (!mPlayer) {
        SCRIPT_ERROR << "NULL player" << endl;
        return -1;
    }
    return -1;
}

// ---------------------------------------------------------------- world

void VornaScript::sendInput(int playerId, QDataStream& message)
{
    Q_UNUSED(playerId);
    Q_UNUSED(message);
    if (!mGame) {
        SCRIPT_ERROR << "NULL game" << endl;
        return;
    }
}

bool VornaScript::areEnemies(int playerId1, int playerId2)
{
    Q_UNUSED(playerId1);
    Q_UNUSED(playerId2);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return false;
}

QList<int> VornaScript::allPlayers()
{
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return QList<int>();
}

unsigned long VornaScript::minerals(int playerId)
{
    Q_UNUSED(playerId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return 0;
}

void VornaScript::addMinerals(int playerId, int amount)
{
    Q_UNUSED(playerId);
    Q_UNUSED(amount);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
}

unsigned long VornaScript::oil(int playerId)
{
    Q_UNUSED(playerId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return 0;
}

void VornaScript::addOil(int playerId, int amount)
{
    Q_UNUSED(playerId);
    Q_UNUSED(amount);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
}

QList<QPoint> VornaScript::nearestMineralLocations(int playerId, int x, int y, unsigned int n, unsigned int radius)
{
    Q_UNUSED(playerId);
    Q_UNUSED(x);
    Q_UNUSED(y);
    Q_UNUSED(n);
    Q_UNUSED(radius);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return QList<QPoint>();
}

QList<QPoint> VornaScript::nearestOilLocations(int playerId, int x, int y, unsigned int n, unsigned int radius)
{
    Q_UNUSED(playerId);
    Q_UNUSED(x);
    Q_UNUSED(y);
    Q_UNUSED(n);
    Q_UNUSED(radius);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return QList<QPoint>();
}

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

void VornaScript::setUnitRotation(int playerId, int unitId, float rotation)
{
    Order order;
    order.out << qint32(MoveRotate) << qint32(playerId) << quint32(unitId) << rotation;
    send(playerId, order);
}

void VornaScript::dropBomb(int playerId, int unitId, int weaponId, int x, int y)
{
    Order order;
    order.out << qint32(MoveDropBomb) << qint32(x) << qint32(y) << qint32(1) << qint32(unitId) << qint32(weaponId);
    send(playerId, order);
}

void VornaScript::produceUnit(int playerId, int factoryId, int unitType)
{
    Order order;
    order.out << qint32(MoveProduce) << ProduceUnit << qint32(playerId) << quint32(factoryId) << qint32(unitType);
    send(playerId, order);
}

void VornaScript::spawnUnit(int playerId, int unitType, int x, int y)
{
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

QList<int> VornaScript::unitsOnCell(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (!mCanvas)
        SCRIPT_ERROR << "NULL canvas" << endl;
    return QList<int>();
}

QList<int> VornaScript::unitsInRect(int x1, int y1, int x2, int y2)
{
    Q_UNUSED(x1);
    Q_UNUSED(y1);
    Q_UNUSED(x2);
    Q_UNUSED(y2);
    if (!mCanvas)
        SCRIPT_ERROR << "NULL canvas" << endl;
    return QList<int>();
}

bool VornaScript::cellOccupied(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (!mCanvas)
        SCRIPT_ERROR << "NULL canvas" << endl;
    return false;
}

QPoint VornaScript::unitPosition(int unitId)
{
    Q_UNUSED(unitId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return QPoint(-1, -1);
}

int VornaScript::unitOwner(int unitId)
{
    Q_UNUSED(unitId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return -1;
}

int VornaScript::unitType(int unitId)
{
    Q_UNUSED(unitId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return -1;
}

bool VornaScript::isUnitMobile(int unitId)
{
    Q_UNUSED(unitId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return false;
}

bool VornaScript::canUnitShoot(int unitId)
{
    Q_UNUSED(unitId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return false;
}

bool VornaScript::canUnitProduce(int unitId)
{
    Q_UNUSED(unitId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return false;
}

QList<int> VornaScript::productionTypes(int unitId)
{
    Q_UNUSED(unitId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return QList<int>();
}

bool VornaScript::isUnitAlive(int unitId)
{
    Q_UNUSED(unitId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return false;
}

QList<int> VornaScript::allPlayerUnits(int playerId)
{
    Q_UNUSED(playerId);
    if (!mGame)
        SCRIPT_ERROR << "NULL game" << endl;
    return QList<int>();
}

// ---------------------------------------------------------------- view

VnGameCamera* VornaScript::camera()
{
    if (!mDisplay)
        SCRIPT_ERROR << "NULL display" << endl;
    return nullptr;
}

VnAutoGameCamera* VornaScript::autoCamera()
{
    if (!mDisplay)
        SCRIPT_ERROR << "NULL display" << endl;
    return nullptr;
}

VnLight* VornaScript::light(int id)
{
    Q_UNUSED(id);
    if (!mDisplay)
        SCRIPT_ERROR << "NULL display" << endl;
    return nullptr;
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

bool VornaScript::lightEnabled(int id)
{
    LIGHT_OR_RETURN(id, false);
    return l->isEnabled();
}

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

int VornaScript::addLight()
{
    if (!mDisplay)
        SCRIPT_ERROR << "NULL display" << endl;
    return -1;
}

void VornaScript::removeLight(int id)
{
    Q_UNUSED(id);
    if (!mDisplay)
        SCRIPT_ERROR << "NULL display" << endl;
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
    Q_UNUSED(seed);
    // The seed goes to every client through the one game object.
    SCRIPT_ERROR << "NULL game" << endl;
}
