#pragma once
// The script engine of one player, and the game functions that scripts may
// call. The functions are static: they work on the game object, canvas and
// 3-D view that the game assigns to mGame, mCanvas and mDisplay, and can be
// called while no engine exists.
#include "vnvector3.h"
#include "vnvector4.h"

#include <QList>
#include <QPoint>
#include <QString>

class Player;
class QDataStream;
class VnAutoGameCamera;
class VnGameCamera;
class VnLight;
class Vorna;
class VornaBigDisplayBase;
class VornaCanvas;

class VornaScript
{
public:
    enum Language { Python = 1 };

    // Null for a language other than Python, without a message.
    static VornaScript* newScriptParser(Language language, Player* player);

    explicit VornaScript(Player* player);
    virtual ~VornaScript();
    VornaScript(const VornaScript&) = delete;
    VornaScript& operator=(const VornaScript&) = delete;

    virtual void loadScript(QString file) = 0;
    virtual void advance() = 0;
    virtual void init() = 0;
    virtual void callFunction(const QString& function) = 0;
    virtual void execLine(const QString& line) = 0;

    int playerId() const;

    // World queries and orders.
    static void sendInput(int playerId, QDataStream& message);
    static bool areEnemies(int playerId1, int playerId2);
    static QList<int> allPlayers();
    static unsigned long minerals(int playerId);
    static void addMinerals(int playerId, int amount);
    static unsigned long oil(int playerId);
    static void addOil(int playerId, int amount);
    static QList<QPoint> nearestMineralLocations(int playerId, int x, int y, unsigned int n, unsigned int radius);
    static QList<QPoint> nearestOilLocations(int playerId, int x, int y, unsigned int n, unsigned int radius);
    static void moveUnit(int playerId, int unitId, int x, int y);
    static void moveUnitWithAttacking(int playerId, int unitId, int x, int y);
    static void attack(int playerId, int unitId, int targetId);
    static void stopUnit(int playerId, int unitId);
    static void mineUnit(int playerId, int unitId, int x, int y);
    static void setUnitRotation(int playerId, int unitId, float rotation);
    static void dropBomb(int playerId, int unitId, int weaponId, int x, int y);
    static void produceUnit(int playerId, int factoryId, int unitType);
    static void spawnUnit(int playerId, int unitType, int x, int y);
    static void teleportUnit(int playerId, int unitId, int x, int y);
    static QList<int> unitsOnCell(int x, int y);
    static QList<int> unitsInRect(int x1, int y1, int x2, int y2);
    static bool cellOccupied(int x, int y);
    static QPoint unitPosition(int unitId);
    static int unitOwner(int unitId);
    static int unitType(int unitId);
    static bool isUnitMobile(int unitId);
    static bool canUnitShoot(int unitId);
    static bool canUnitProduce(int unitId);
    static QList<int> productionTypes(int unitId);
    static bool isUnitAlive(int unitId);
    static QList<int> allPlayerUnits(int playerId);

    // Camera, lights and global services.
    static VnGameCamera* camera();
    static VnAutoGameCamera* autoCamera();
    static VnLight* light(int id);
    static void moveCamera(const VnVector3& pos);
    static void moveCameraBy(const VnVector3& pos);
    static void setCameraRotation(float rotation);
    static void setCameraRadius(float radius);
    static void setCameraZ(float z);
    static void setCameraMoveMode(int mode);
    static void commitCameraChanges(int ticks);
    static VnVector3 cameraPos();
    static float cameraRotation();
    static float cameraRadius();
    static float cameraZ();
    static VnVector4 lightPos(int id);
    static VnVector4 lightAmbient(int id);
    static VnVector4 lightDiffuse(int id);
    static VnVector4 lightSpecular(int id);
    static VnVector3 lightAttenuation(int id);
    static bool lightEnabled(int id);
    static void setLightPos(int id, VnVector4 pos);
    static void setLightAmbient(int id, VnVector4 colour);
    static void setLightDiffuse(int id, VnVector4 colour);
    static void setLightSpecular(int id, VnVector4 colour);
    static void setLightAttenuation(int id, VnVector3 attenuation);
    static void setLightEnabled(int id, bool enabled);
    static int addLight();
    static void removeLight(int id);
    static float aiDelay();
    static void startBenchmark();
    static void endBenchmark(const QString& name);
    static void setRandomSeed(int seed);

    static Vorna* mGame;
    static VornaCanvas* mCanvas;
    static VornaBigDisplayBase* mDisplay;

protected:
    Player* mPlayer;
};
