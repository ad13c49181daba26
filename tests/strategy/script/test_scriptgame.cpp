// The script's game functions over a real game: the order messages' bytes,
// the world queries, resource and seed messages through the game's event
// loop, and the same calls made from a script.
#include "scriptfixture.h"

#include "facility.h"
#include "mobileunit.h"
#include "productionplugin.h"
#include "unitplugin.h"
#include "vornaconfig.h"
#include "vornascript.h"

#include "harness/debugcapture.h"
#include "strategy/world/worldfixture.h"

#include <KRandomSequence>
#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <libkdegamesprivate/kgame/kgameio.h>

namespace {

// Network player ids carry the client's bits above 1023, so the game's
// messages about them route back to this client.
const quint32 kFirstId = 1025;
const quint32 kSecondId = 1026;

// A player whose input is recorded instead of going into the network.
class RecordingPlayer : public Player
{
public:
    // Takes what lies between the stream's current position and its end, so an entry holds just
    // the bytes the caller left to read.
    bool forwardInput(QDataStream& msg, bool, quint32) override
    {
        sent.append(msg.device()->readAll());
        return true;
    }
    // One entry per forwarded input, oldest first. A test that sends several orders clears it in
    // between or counts on.
    QList<QByteArray> sent;
};

// Hands out its own plugin for the Production type and leaves the other types to MobileUnit, so
// functions that ask a unit for its plugins see a producer.
class ProducingUnit : public MobileUnit
{
public:
    using MobileUnit::MobileUnit;
    UnitPlugin* plugin(int pluginType) const override
    {
        return pluginType == UnitPlugin::Production ? mProduction.get() : MobileUnit::plugin(pluginType);
    }
    // Built after the MobileUnit part and destroyed before it, so the unit pointer given to the
    // plugin stays valid for the plugin's whole life.
    std::unique_ptr<ProductionPlugin> mProduction{new ProductionPlugin(this)};
};

// Runs the event loop until the condition holds or about five seconds have passed. The condition
// is tested before any event is handled, so one that already holds returns at once. It may be
// called many times and should only read state.
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // Looked at only after the condition has just failed, so a result that arrives in the last
        // round still counts as success.
        if (timer.elapsed() > 5000)
            return false;
        // Messages are delivered from here, on the test's own thread; without this call the
        // condition could not change. The short sleep after it keeps the loop from spinning at
        // full load.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}

// The seed as the next two draws of a generator seeded with it.
bool seeded(KRandomSequence* random, int seed)
{
    // The draws are made on a copy, since drawing from the generator itself would move it on and
    // make a second call of this function fail. One draw below 1000000 could match by chance once
    // in a million; two in a row make that negligible.
    KRandomSequence expected(seed);
    KRandomSequence probe(*random);
    return probe.getLong(1000000) == expected.getLong(1000000) && probe.getLong(1000000) == expected.getLong(1000000);
}

// The error lines without the program name and level in front.
QStringList errors(DebugCapture& capture)
{
    QStringList out;
    // The filter lets through only lines containing "ERROR: [", so indexOf() always finds its
    // text. The prefix has seven characters: "prog ERROR: [f()] text" becomes "[f()] text".
    for (const QString& l : capture.lines().filter(QStringLiteral("ERROR: [")))
        out << l.mid(l.indexOf(QLatin1String("ERROR: ")) + 7);
    return out;
}

// A two-player world whose species has extra units for the cases the script must tell apart, with
// the script's static game and canvas pointers set to it for the length of one test.
class ScriptGame : public WorldFixture
{
protected:
    // The unit and technology files are written first, then the world is made; the players and
    // their themes can be reached only after makeWorld().
    void SetUp() override
    {
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/testers/";
        // The gunner is the type with a weapon; the tank (2) has none, so the two give
        // canUnitShoot() both answers.
        writeTestFile(dir + "units/gunner/index.unit",
                      "[Vorna Unit]\nId=7\nUnitWidth=1\nUnitHeight=1\nHealth=100\nWeapons=1\n"
                      "[Weapon_0]\nType=0\nCanShootAtAirUnits=true\nRange=5\n"
                      "[Vorna Mobile Unit]\nSpeed=1\nRotationSpeed=45\n");
        // Air units come from producers of kind 2: the works makes the
        // flyer (3), the glider (5) and technology 7.
        writeTestFile(dir + "units/glider/index.unit",
                      "[Vorna Unit]\nId=5\nUnitWidth=1\nUnitHeight=1\nHealth=20\nTerrainType=2\n"
                      "[Vorna Mobile Unit]\nSpeed=3\nRotationSpeed=45\n");
        writeTestFile(dir + "units/works/index.unit",
                      "[Vorna Unit]\nId=8\nUnitWidth=1\nUnitHeight=1\nHealth=100\n"
                      "[Vorna Mobile Unit]\nSpeed=1\nRotationSpeed=45\n[ProductionPlugin]\nProducerList=2\n");
        writeTestFile(dir + "index.technologies", "[Technology_1]\nId=7\nName=Wings\nProducer=2\n");
        // Cells run from 0 to 15 across and from 0 to 11 down; the tests at the map's edge rely on
        // these numbers.
        makeWorld(16, 12, -1);
        player(0)->speciesTheme()->loadTechnologies();
        // The tests name the players by these ids in every script call, so they replace the ones
        // the players had before.
        player(0)->setId(kFirstId);
        player(1)->setId(kSecondId);
        // The two amounts differ, so a query that mixed up minerals and oil would be noticed. The
        // resource tests start their sums from them: 500 + 25 = 525.
        player(0)->setMinerals(500);
        player(0)->setOil(70);
        // These pointers are static and shared by all engines, so they would outlast the test if
        // TearDown() did not clear them.
        VornaScript::mGame = mGame.get();
        VornaScript::mCanvas = mCanvas;
    }

    void TearDown() override
    {
        // Cleared before the base class takes the world down, so the script never points at a game
        // that is already gone.
        VornaScript::mGame = nullptr;
        VornaScript::mCanvas = nullptr;
        WorldFixture::TearDown();
    }

    // Units are placed by their centre in canvas units (48 per cell).
    Unit* unitOnCell(int owner, unsigned long type, int x, int y)
    {
        // Cell (6, 6) gives 6 * 48 + 24 = 312 on both axes, the middle of the cell and not its
        // corner.
        return unitAt(owner, type, x * 48.0f + 24.0f, y * 48.0f + 24.0f);
    }

    // Adds a further player whose orders can be read back. The id is set before the player joins,
    // so the game knows it under that id from the start.
    RecordingPlayer* addRecorder(quint32 id)
    {
        auto* p = new RecordingPlayer;
        p->setId(id);
        EXPECT_TRUE(mGame->systemAddPlayer(p));
        return p;
    }
};

// One order call with the bytes it must produce. The call takes the player id as an argument, so
// the table does not depend on which id the recorder has.
struct OrderCase {
    const char* name;
    std::function<void(int player)> call;
    const char* hex;  // with "PPPPPPPP" for the recording player's id
};

// The orders only carry the ids they are given, so one table holds for any
// species: each call must send exactly these bytes as the player's input.
void expectOrderBytes(RecordingPlayer* recorder, int playerId)
{
    // Integers are four bytes, big-endian: moveUnit gives the order 0x64, one byte for the attack
    // flag, x = 100 (0x64), y = 200 (0xc8), then 1 and the unit id 7. Negative values are in two's
    // complement, so -1 is ffffffff. The rotation 1.5 is a four-byte float, 3fc00000. The order of
    // the fields need not be that of the arguments: dropBomb takes its 2 before the position but
    // sends it last.
    const OrderCase cases[] = {
        {"moveUnit", [](int p) { VornaScript::moveUnit(p, 7, 100, 200); },
         "00000064 00 00000064 000000c8 00000001 00000007"},
        {"moveUnitWithAttacking", [](int p) { VornaScript::moveUnitWithAttacking(p, 7, -1, 2); },
         "00000064 01 ffffffff 00000002 00000001 00000007"},
        {"attack", [](int p) { VornaScript::attack(p, 7, 9); }, "00000065 00000009 00000001 00000007"},
        {"produceUnit", [](int p) { VornaScript::produceUnit(p, 5, 3); },
         "00000067 00000001 PPPPPPPP 00000005 00000003"},
        {"mineUnit", [](int p) { VornaScript::mineUnit(p, 7, 10, 20); }, "00000069 00000007 0000000a 00000014"},
        {"stopUnit", [](int p) { VornaScript::stopUnit(p, 7); }, "0000006c 00000001 00000007"},
        {"dropBomb", [](int p) { VornaScript::dropBomb(p, 7, 2, 10, 20); },
         "00000079 0000000a 00000014 00000001 00000007 00000002"},
        {"teleportUnit", [](int p) { VornaScript::teleportUnit(p, 7, 10, 20); },
         "00000096 PPPPPPPP 00000007 0000000a 00000014"},
        {"setUnitRotation", [](int p) { VornaScript::setUnitRotation(p, 7, 1.5f); },
         "00000097 PPPPPPPP 00000007 3fc00000"},
        {"spawnUnit", [](int p) { VornaScript::spawnUnit(p, 2, 3, 4); },
         "000000c9 PPPPPPPP 00000002 00000003 00000004"},
    };
    // Padded to the eight digits of a 32-bit field: 0x406 becomes "00000406".
    const QByteArray id = QByteArray::number(playerId, 16).rightJustified(8, '0');
    for (const OrderCase& c : cases) {
        // Emptied for each case, so the count below speaks for this one call.
        recorder->sent.clear();
        DebugCapture capture;
        c.call(playerId);
        EXPECT_TRUE(errors(capture).isEmpty()) << c.name;
        // first() must not be called on an empty list, hence ASSERT. It leaves only this helper,
        // and the cases after the failed one are then not run.
        ASSERT_EQ(recorder->sent.count(), 1) << c.name;
        // The spaces in the table only separate the fields for the reader. Table digits must be
        // lower case, as toHex() writes them. produceUnit becomes 00000067 00000001 00000406
        // 00000005 00000003 without the spaces.
        const QByteArray expected = QByteArray(c.hex).replace("PPPPPPPP", id).replace(' ', "");
        EXPECT_EQ(recorder->sent.first().toHex(), expected) << c.name;
    }
}

TEST_F(ScriptGame, OrderMessagesAreTheInputOfTheNamedPlayer)
{
    // 0x406 is 1030: above 1023 like the ids of the world's own players, and different from both.
    expectOrderBytes(addRecorder(0x406), 0x406);
}

TEST_F(ScriptGame, MoveUnitIsTwentyOneBytes)
{
    RecordingPlayer* recorder = addRecorder(0x406);
    VornaScript::moveUnit(0x406, 1, 2, 3);
    ASSERT_EQ(recorder->sent.count(), 1);
    // Five four-byte integers and the one-byte attack flag: 5 * 4 + 1 = 21. Writing the flag as an
    // integer would give 24.
    EXPECT_EQ(recorder->sent.first().size(), 21);
}

TEST_F(ScriptGame, OrderForAnUnknownPlayerSendsNothing)
{
    // The recorder is in the game only to show that an order for a missing player does not end up
    // with another one.
    RecordingPlayer* recorder = addRecorder(0x406);
    DebugCapture capture;
    VornaScript::stopUnit(99, 7);
    VornaScript::spawnUnit(98, 2, 1, 1);
    // One line per call, in call order. The text contains the signature of sendInput(), so a
    // change to its name or parameters has to be made here too.
    EXPECT_EQ(errors(capture), QStringList({"[static void VornaScript::sendInput(int, QDataStream&)] No player with id 99",
                                            "[static void VornaScript::sendInput(int, QDataStream&)] No player with id 98"}));
    EXPECT_TRUE(recorder->sent.isEmpty());
}

// Each failing call uses an id of its own, from 77 down to 73, so the expected error lines show
// which call wrote which.
TEST_F(ScriptGame, PlayerQueries)
{
    DebugCapture capture;
    EXPECT_EQ(VornaScript::allPlayers(), QList<int>({int(kFirstId), int(kSecondId)}));
    EXPECT_FALSE(VornaScript::areEnemies(kFirstId, kFirstId));
    EXPECT_TRUE(VornaScript::areEnemies(kFirstId, kSecondId));
    EXPECT_TRUE(VornaScript::areEnemies(kSecondId, kFirstId));
    // The unknown id is tried in second and in first place, as either one alone must make the
    // answer false.
    EXPECT_FALSE(VornaScript::areEnemies(kFirstId, 77));
    EXPECT_FALSE(VornaScript::areEnemies(76, kFirstId));
    EXPECT_EQ(VornaScript::minerals(kFirstId), 500u);
    EXPECT_EQ(VornaScript::oil(kFirstId), 70u);
    EXPECT_EQ(VornaScript::minerals(75), 0u);
    EXPECT_EQ(VornaScript::oil(74), 0u);
    // A known player with nothing to find gets an empty list without an error line; the next call
    // gets the same list for an unknown player, but with one.
    EXPECT_TRUE(VornaScript::nearestMineralLocations(kFirstId, 3, 3, 5, 10).isEmpty());
    EXPECT_TRUE(VornaScript::nearestOilLocations(73, 3, 3, 5, 10).isEmpty());
    EXPECT_EQ(errors(capture),
              QStringList({"[static bool VornaScript::areEnemies(int, int)] No player with id 77",
                           "[static bool VornaScript::areEnemies(int, int)] No player with id 76",
                           "[static long unsigned int VornaScript::minerals(int)] No player with id 75",
                           "[static long unsigned int VornaScript::oil(int)] No player with id 74",
                           "[static QList<QPoint> VornaScript::nearestOilLocations(int, int, int, unsigned int, "
                           "unsigned int)] No player with id 73"}));
}

TEST_F(ScriptGame, UnitQueries)
{
    // The fractions show that positions are cut off and not rounded: (100.9, 47.5) is reported as
    // (100, 47), where rounding would give 101.
    Unit* tank = unitAt(0, 2, 100.9f, 47.5f);
    Unit* factory = unitOnCell(1, 1, 6, 6);
    Unit* gunner = unitOnCell(1, 7, 9, 9);
    // The script's functions take unit ids as int, so the ids are converted once here and used
    // instead of the pointers.
    const int t = int(tank->id());
    const int f = int(factory->id());
    const int g = int(gunner->id());

    DebugCapture capture;
    EXPECT_EQ(VornaScript::unitPosition(t), QPoint(100, 47));
    EXPECT_EQ(VornaScript::unitOwner(t), int(kFirstId));
    EXPECT_EQ(VornaScript::unitOwner(f), int(kSecondId));
    EXPECT_EQ(VornaScript::unitType(t), 2);
    EXPECT_EQ(VornaScript::unitType(g), 7);
    EXPECT_TRUE(VornaScript::isUnitMobile(t));
    EXPECT_FALSE(VornaScript::isUnitMobile(f));
    EXPECT_FALSE(VornaScript::canUnitShoot(t));
    EXPECT_TRUE(VornaScript::canUnitShoot(g));
    EXPECT_TRUE(VornaScript::isUnitAlive(t));
    // The units come in the order in which they were added to the player, factory before gunner.
    EXPECT_EQ(VornaScript::allPlayerUnits(kSecondId), QList<int>({f, g}));
    EXPECT_TRUE(errors(capture).isEmpty());

    // A unit without health counts as dead at once: isUnitAlive() turns false and the player's
    // list leaves it out, while the factory stays.
    gunner->setHealth(0);
    EXPECT_FALSE(VornaScript::isUnitAlive(g));
    EXPECT_EQ(VornaScript::allPlayerUnits(kSecondId), QList<int>({f}));
}

// Each query has a failure value a script can test for: -1, the point (-1, -1), false or an empty
// list.
TEST_F(ScriptGame, UnknownUnitGivesFailureValues)
{
    const int id = 4242;
    DebugCapture capture;
    EXPECT_EQ(VornaScript::unitPosition(id), QPoint(-1, -1));
    EXPECT_EQ(VornaScript::unitOwner(id), -1);
    EXPECT_EQ(VornaScript::unitType(id), -1);
    EXPECT_FALSE(VornaScript::isUnitMobile(id));
    EXPECT_FALSE(VornaScript::canUnitShoot(id));
    EXPECT_FALSE(VornaScript::canUnitProduce(id));
    EXPECT_TRUE(VornaScript::productionTypes(id).isEmpty());
    // The one query here that writes no error line, since asking about a unit that may be gone is
    // its purpose. The nine calls therefore give eight lines.
    EXPECT_FALSE(VornaScript::isUnitAlive(id));
    EXPECT_TRUE(VornaScript::allPlayerUnits(99).isEmpty());
    EXPECT_EQ(errors(capture), QStringList({"[static QPoint VornaScript::unitPosition(int)] No unit with id4242",
                                            "[static int VornaScript::unitOwner(int)] No unit with id4242",
                                            "[static int VornaScript::unitType(int)] No unit with id4242",
                                            "[static bool VornaScript::isUnitMobile(int)] No unit with id4242",
                                            "[static bool VornaScript::canUnitShoot(int)] No unit with id4242",
                                            "[static bool VornaScript::canUnitProduce(int)] No unit with id4242",
                                            "[static QList<int> VornaScript::productionTypes(int)] No unit with id4242",
                                            "[static QList<int> VornaScript::allPlayerUnits(int)] No player with id 99"}));
}

TEST_F(ScriptGame, ProductionTypesSkipTechnologies)
{
    // The test species has no models, and units without a model get no
    // plugins: this unit brings its own.
    auto* factory = new ProducingUnit(player(0)->speciesTheme()->unitProperties(8), player(0), mCanvas);
    // The unit is made by hand and not through unitAt(), so it gets its id here, before it joins
    // the player; the script finds units by id only.
    factory->setId(5000);
    player(0)->addUnit(factory, -1);
    Unit* tank = unitOnCell(0, 2, 8, 8);
    ProductionPlugin* production = factory->mProduction.get();
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Plugin"));
    QDomElement list = doc.createElement(QStringLiteral("ProductionList"));
    // Each entry is a kind and an id: 1 stands for a unit, 2 for a technology. The 7 is also the
    // gunner's unit type, so a function that ignored the kind would return 3, 7, 5 instead of 3,
    // 5.
    list.appendChild(doc.createTextNode(QStringLiteral("1 3,2 7,1 5")));
    root.appendChild(list);
    ASSERT_TRUE(production->loadFromXML(root));

    DebugCapture capture;
    EXPECT_TRUE(VornaScript::canUnitProduce(int(factory->id())));
    EXPECT_EQ(VornaScript::productionTypes(int(factory->id())), QList<int>({3, 5}));
    // Asking whether a unit can produce is no error for one that cannot; asking for its production
    // types is. Only the second call on the tank adds a line.
    EXPECT_FALSE(VornaScript::canUnitProduce(int(tank->id())));
    EXPECT_TRUE(VornaScript::productionTypes(int(tank->id())).isEmpty());
    EXPECT_EQ(errors(capture), QStringList({QStringLiteral("[static QList<int> VornaScript::productionTypes(int)] "
                                                           "Unit with id %1 cannot produce")
                                                .arg(tank->id())}));
}

TEST_F(ScriptGame, CellQueries)
{
    Unit* factory = unitOnCell(0, 1, 0, 0);  // 2 x 2 cells from (0, 0)
    Unit* tank = unitOnCell(1, 2, 15, 11);   // the map's last cell
    Unit* flyer = unitOnCell(1, 3, 7, 5);
    const int f = int(factory->id());

    // Cell (1, 1) is the corner of the factory farthest from (0, 0), so the unit is found on cells
    // other than the one it was placed by.
    EXPECT_EQ(VornaScript::unitsOnCell(1, 1), QList<int>({f}));
    EXPECT_EQ(VornaScript::unitsOnCell(7, 5), QList<int>({int(flyer->id())}));
    EXPECT_TRUE(VornaScript::unitsOnCell(4, 4).isEmpty());

    // Clipped to the map; the factory covers four cells and is listed once.
    QList<int> all = VornaScript::unitsInRect(-5, -5, 40, 40);
    // Both lists are sorted, so the test does not depend on the order in which the cells are
    // searched.
    std::sort(all.begin(), all.end());
    QList<int> expected({f, int(tank->id()), int(flyer->id())});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    // The last two arguments are the far corner, not a size: three cells from -3 would end at -1
    // and miss the factory. The next call shows that the corner itself is included, as (1, 1) to
    // (1, 1) is one cell.
    EXPECT_EQ(VornaScript::unitsInRect(-3, -3, 1, 1), QList<int>({f}));
    EXPECT_EQ(VornaScript::unitsInRect(1, 1, 1, 1), QList<int>({f}));
    EXPECT_TRUE(VornaScript::unitsInRect(20, 20, 30, 30).isEmpty());

    EXPECT_TRUE(VornaScript::cellOccupied(1, 0));
    EXPECT_FALSE(VornaScript::cellOccupied(4, 4));
    // Cells off the map count as occupied, so a script looking for a free place never picks one.
    // Column 16 is the first beyond 0 to 15.
    EXPECT_TRUE(VornaScript::cellOccupied(-1, 0));
    EXPECT_TRUE(VornaScript::cellOccupied(16, 0));
}

TEST_F(ScriptGame, ResourcesChangeWhenTheMessageReturns)
{
    DebugCapture capture;
    VornaScript::addMinerals(kFirstId, 25);
    VornaScript::addOil(kFirstId, -100);
    // Nothing changes before the message comes back.
    EXPECT_EQ(player(0)->minerals(), 500u);
    // The oil stops at zero: 70 - 100 would be -30, which an unsigned amount cannot hold. Both
    // values are in one condition because each change comes with its own message.
    EXPECT_TRUE(waitFor([&] { return player(0)->minerals() == 525 && player(0)->oil() == 0; }));
    EXPECT_TRUE(errors(capture).isEmpty());
}

TEST_F(ScriptGame, SpawnUnitPlacesInGameModeOnly)
{
    mGame->setGameStatus(KGame::Run);
    // The status is changed by a message as well, so the test waits for it before it sends the
    // first unit.
    ASSERT_TRUE(waitFor([&] { return mGame->gameStatus() == KGame::Run; }));
    mGame->setGameMode(true);
    VornaScript::spawnUnit(kFirstId, 2, 4, 5);
    // The position is given in cells and not in canvas units, so the unit must turn up on cell (4,
    // 5).
    ASSERT_TRUE(waitFor([&] { return !VornaScript::unitsOnCell(4, 5).isEmpty(); }));
    const int id = VornaScript::unitsOnCell(4, 5).first();
    EXPECT_EQ(VornaScript::unitOwner(id), int(kFirstId));
    EXPECT_EQ(VornaScript::unitType(id), 2);

    // The editor takes placements only behind its own prefix.
    mGame->setGameMode(false);
    // The same call as above with only the mode changed, so the missing unit can be put down to
    // the mode.
    VornaScript::spawnUnit(kFirstId, 2, 9, 9);
    VornaScript::addMinerals(kFirstId, 1);  // a later message as a marker
    // Messages are handled in the order they were sent. Once the minerals read 500 + 1, the
    // placement before them has been dealt with; checking the cell without this wait would succeed
    // merely because nothing had arrived yet.
    ASSERT_TRUE(waitFor([&] { return player(0)->minerals() == 501; }));
    EXPECT_TRUE(VornaScript::unitsOnCell(9, 9).isEmpty());
}

TEST_F(ScriptGame, RandomSeedReachesTheGame)
{
    ASSERT_EQ(Vorna::vorna(), mGame.get());
    VornaScript::mGame = nullptr;  // the seed goes through the one game object
    // Rules out that the generator already matches, so the match below must come from
    // setRandomSeed().
    EXPECT_FALSE(seeded(mGame->random(), 4711));
    VornaScript::setRandomSeed(4711);
    EXPECT_TRUE(waitFor([&] { return seeded(mGame->random(), 4711); }));
}

// Two game objects in one process talk over a real socket. No fixture is used, so the test
// provides the configuration itself.
TEST(ScriptNetwork, RandomSeedReachesBothClientsOfALoopbackGame)
{
    // Static, because the global configuration must outlive this test. It is initialised only if
    // no earlier test in the process has done so.
    static VnGlobalConfigObject config;
    if (!vnConfig())
        VnGlobal::mVnGlobal->initGlobalObjects();
    auto host = std::make_unique<Vorna>();
    // Checked before the client exists: the host, made first, is the object that Vorna::vorna()
    // returns and that the script's seed goes through.
    ASSERT_EQ(Vorna::vorna(), host.get());
    auto client = std::make_unique<Vorna>();
    // Port 0 lets the system choose a free port, so parallel runs do not collide; host->port()
    // then tells the client which one it is.
    ASSERT_TRUE(host->offerConnections(0));
    ASSERT_TRUE(client->connectToServer(QStringLiteral("127.0.0.1"), host->port()));
    ASSERT_TRUE(waitFor([&] { return client->isNetwork() && host->isNetwork(); }));
    // The client has taken the host's game once a later change reaches it.
    host->slotSetGameSpeed(5);
    ASSERT_TRUE(waitFor([&] { return client->gameSpeed() == 5; }));

    VornaScript::setRandomSeed(31337);
    // Both generators must match, since clients that draw different random numbers would no longer
    // compute the same game.
    EXPECT_TRUE(waitFor([&] { return seeded(host->random(), 31337) && seeded(client->random(), 31337); }));
    // The client goes first, while the host it is connected to still exists.
    client.reset();
    host.reset();
}

TEST_F(ScriptGame, ScriptCallsReachTheGame)
{
    RecordingPlayer* recorder = addRecorder(0x406);
    Unit* tank = unitAt(0, 2, 100.9f, 47.5f);
    vntest::TempDir dir;
    std::unique_ptr<VornaScript> engine(VornaScript::newScriptParser(VornaScript::Python, player(0)));
    // The module has to be imported once in this engine before the expressions below can use its
    // name.
    engine->execLine(QStringLiteral("import VnScript"));
    const std::string id = std::to_string(tank->id());
    EXPECT_EQ(evaluate(engine.get(), dir, "VnScript.unitPosition(" + id + ")"), "(100, 47)");
    EXPECT_EQ(evaluate(engine.get(), dir, "VnScript.unitOwner(" + id + ")"), std::to_string(kFirstId));
    // 1030 is the recorder's id, 0x406, so a player added after the start is listed as well.
    EXPECT_EQ(evaluate(engine.get(), dir, "VnScript.allPlayers()"), "[1025, 1026, 1030]");
    // The script gets a truth value as the number 1 or 0 and not as True or False.
    EXPECT_EQ(evaluate(engine.get(), dir, "VnScript.areEnemies(1025, 1026)"), "1");
    EXPECT_EQ(evaluate(engine.get(), dir, "VnScript.moveUnit(1030, " + id + ", 48, 96)"), "None");
    ASSERT_EQ(recorder->sent.count(), 1);
    // The bytes of a direct call: order 0x64, attack flag 0, x = 48 (0x30), y = 96 (0x60), 1, and
    // then the tank's id as eight digits.
    EXPECT_EQ(recorder->sent.first().toHex(),
              QByteArray("0000006400000000300000006000000001") +
                  QByteArray::number(qulonglong(tank->id()), 16).rightJustified(8, '0'));
    // Too few arguments raise an exception in the script, and no order goes out: the count stays
    // at 1.
    EXPECT_EQ(evaluate(engine.get(), dir, "VnScript.moveUnit(1030, 1)"), "raise TypeError");
    EXPECT_EQ(recorder->sent.count(), 1);
}


// The same calls on the sample species of the data folder: a factory that
// produces land (0) and air (2) units, a tank with a cannon, a harvester and
// a bomber.
class ScriptSample : public ScriptGame
{
protected:
    // The values are the unit ids of the sample species. The underlying type is the one unit types
    // have, so they are passed on without a cast; the script's int results need one.
    enum SampleType : unsigned long { Factory = 1, Tank = 2, Bomber = 3, Harvester = 4 };

    // Stands in for ScriptGame::SetUp() without calling it, so the tester units and the starting
    // resources do not exist here. The inherited TearDown() still clears the script's pointers.
    void SetUp() override
    {
        const QString dir = sampleSpeciesDir();
        // A fatal failure here keeps the test body from running, so no test works on a world
        // without its species.
        ASSERT_FALSE(dir.isEmpty());
        makeGameOnMap(12, 10);
        for (quint32 id : {kFirstId, kSecondId}) {
            auto* p = new Player();
            auto* theme = new SpeciesTheme(dir, id == kFirstId ? QColor(Qt::red) : QColor(Qt::blue));
            theme->loadActions();
            // Has to come before the loop below, which looks up the properties of each unit type.
            theme->readUnitConfigs(false);
            theme->loadTechnologies();
            // Without a GL context the models keep no geometry, but the
            // units they give get their plugins and weapons all the same.
            for (unsigned long type : {Factory, Tank, Bomber, Harvester})
                theme->loadUnitModel(theme->unitProperties(type));
            p->setSpeciesTheme(theme);
            p->initMap(mMap.get());
            p->setId(id);
            // The player joins last, with theme, map and id already in place.
            ASSERT_TRUE(mGame->systemAddPlayer(p));
        }
        VornaScript::mGame = mGame.get();
        VornaScript::mCanvas = mCanvas;
    }

    // Sets the construction to its final step, so the tests get a finished factory. The cast holds
    // because the sample's type 1 is a facility.
    Unit* sampleFactory(int owner, float x, float y)
    {
        auto* f = static_cast<Facility*>(unitAt(owner, Factory, x, y));
        f->setConstructionStep(f->constructionSteps());
        return f;
    }
};

TEST_F(ScriptSample, OrderMessagesAreTheInputOfTheNamedPlayer)
{
    expectOrderBytes(addRecorder(0x406), 0x406);
}

TEST_F(ScriptSample, UnitQueries)
{
    Unit* factory = sampleFactory(0, 192, 192);
    Unit* tank = unitAt(0, Tank, 48, 48);
    Unit* bomber = unitAt(1, Bomber, 48, 96);
    Unit* harvester = unitAt(1, Harvester, 48, 144);
    const int f = int(factory->id());
    const int t = int(tank->id());
    const int b = int(bomber->id());
    const int h = int(harvester->id());

    DebugCapture capture;
    // What the queries must answer for one unit; the name only labels a failed check.
    struct Row {
        const char* name;
        int id;
        int owner;
        int type;
        bool mobile;
        bool shoots;
        bool produces;
    };
    // The rows cover the combinations the sample offers. The harvester moves but neither shoots
    // nor produces, so moving alone must not imply the others.
    const Row rows[] = {
        {"factory", f, int(kFirstId), int(Factory), false, false, true},
        {"tank", t, int(kFirstId), int(Tank), true, true, false},
        {"bomber", b, int(kSecondId), int(Bomber), true, true, false},
        {"harvester", h, int(kSecondId), int(Harvester), true, false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(VornaScript::unitOwner(r.id), r.owner) << r.name;
        EXPECT_EQ(VornaScript::unitType(r.id), r.type) << r.name;
        EXPECT_EQ(VornaScript::isUnitMobile(r.id), r.mobile) << r.name;
        EXPECT_EQ(VornaScript::canUnitShoot(r.id), r.shoots) << r.name;
        EXPECT_EQ(VornaScript::canUnitProduce(r.id), r.produces) << r.name;
        EXPECT_TRUE(VornaScript::isUnitAlive(r.id)) << r.name;
    }
    EXPECT_EQ(VornaScript::unitPosition(t), QPoint(48, 48));
    EXPECT_EQ(VornaScript::allPlayerUnits(kFirstId), QList<int>({f, t}));
    EXPECT_EQ(VornaScript::allPlayerUnits(kSecondId), QList<int>({b, h}));
    // Covers the whole table: a plain "no" from canUnitShoot() or canUnitProduce() must not be
    // logged as an error.
    EXPECT_TRUE(errors(capture).isEmpty());
}

TEST_F(ScriptSample, ProductionTypesFollowTheFactorysQueue)
{
    Unit* factory = sampleFactory(0, 192, 192);
    const int f = int(factory->id());
    auto* production = static_cast<ProductionPlugin*>(factory->plugin(UnitPlugin::Production));
    // The plugin is used through this pointer below, so the test has to stop here if the factory
    // has none.
    ASSERT_NE(production, nullptr);

    DebugCapture capture;
    // A producer with nothing queued gives an empty list and no error line, unlike a unit that
    // cannot produce at all.
    EXPECT_TRUE(VornaScript::productionTypes(f).isEmpty());
    // The bomber is an air unit and the tank a land unit: the factory makes
    // both; technology 1 sits between them and is not a unit type.
    ASSERT_TRUE(production->addProduction(ProductionPlugin::ProduceUnit, Bomber));
    // Technology 1 has the same number as the factory's unit type, so it would appear as a 1 in
    // the list if it were not skipped.
    ASSERT_TRUE(production->addProduction(ProductionPlugin::ProduceTech, 1));
    ASSERT_TRUE(production->addProduction(ProductionPlugin::ProduceUnit, Tank));
    // The list follows the queue and not the ids: the bomber (3) was added first and comes before
    // the tank (2).
    EXPECT_EQ(VornaScript::productionTypes(f), QList<int>({int(Bomber), int(Tank)}));
    EXPECT_TRUE(errors(capture).isEmpty());
}

} // namespace
