#pragma once
// The script engine of one player, and the game functions that scripts may
// call. The world functions are static: they work on the game object and
// canvas that the game assigns to mGame and mCanvas, and can be called while
// no engine exists. The camera and light functions work on the 3-D view the
// engine is handed (setDisplay): the local player's script directs the view
// the player looks through, a computer player's script has none.
#include "vnvector3.h"
#include "vnvector4.h"

#include <QList>
#include <QPoint>
#include <QPointer>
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

    // The view whose camera and lights this engine's scripts direct; null
    // for none. A view that is destroyed is forgotten.
    void setDisplay(VornaBigDisplayBase* display);
    VornaBigDisplayBase* display() const;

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

    // Camera and lights of the engine's view.
    VnGameCamera* camera();
    VnAutoGameCamera* autoCamera();
    VnLight* light(int id);
    void moveCamera(const VnVector3& pos);
    void moveCameraBy(const VnVector3& pos);
    void setCameraRotation(float rotation);
    void setCameraRadius(float radius);
    void setCameraZ(float z);
    void setCameraMoveMode(int mode);
    void commitCameraChanges(int ticks);
    VnVector3 cameraPos();
    float cameraRotation();
    float cameraRadius();
    float cameraZ();
    VnVector4 lightPos(int id);
    VnVector4 lightAmbient(int id);
    VnVector4 lightDiffuse(int id);
    VnVector4 lightSpecular(int id);
    VnVector3 lightAttenuation(int id);
    bool lightEnabled(int id);
    void setLightPos(int id, VnVector4 pos);
    void setLightAmbient(int id, VnVector4 colour);
    void setLightDiffuse(int id, VnVector4 colour);
    void setLightSpecular(int id, VnVector4 colour);
    void setLightAttenuation(int id, VnVector3 attenuation);
    void setLightEnabled(int id, bool enabled);
    int addLight();
    void removeLight(int id);

    // Global services.
    static float aiDelay();
    static void startBenchmark();
    static void endBenchmark(const QString& name);
    static void setRandomSeed(int seed);

    static Vorna* mGame;
    static VornaCanvas* mCanvas;

protected:
    Player* mPlayer;

private:
    QPointer<VornaBigDisplayBase> mView;
};
