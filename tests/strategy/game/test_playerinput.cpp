// Player-input messages: the bytes the local player input writes, the game
// object's handling of every id with its refusals, production and editor
// messages, truncated messages, and the local input's action routing.
#include "bombingplugin.h"
#include "facility.h"
#include "harvesterplugin.h"
#include "miningplugin.h"
#include "player.h"
#include "playerinputid.h"
#include "productionplugin.h"
#include "unitproperties.h"
#include "vnstream.h"
#include "vornalocalplayerinput.h"
#include "vornastatistics.h"
#include "vornaweaponproperties.h"

#include "harness/debugcapture.h"
#include "strategy/game/plantandworker.h"
#include "strategy/world/worldfixture.h"

#include <QBuffer>
#include <QSignalSpy>
#include <functional>
#include <limits>

// What the local input needs of the command frame: its action signal and
// the current selection. The real frame lives in the input folder.
class TestSelection
{
public:
    QList<Unit*> units() const { return mUnits; }
    QList<Unit*> mUnits;
};

// The test declares this class itself, at global scope, because
// VornaLocalPlayerInput::setCommandFrame() takes a pointer to a global class of this name.
// Q_OBJECT in a .cpp file needs the moc include at the very end of the file, or the signal has no
// body to link to.
class VornaCommandFrameBase : public QObject
{
    Q_OBJECT
public:
    // The pointer leads into the frame itself, so a frame has to outlive the use that the local
    // input makes of its selection.
    TestSelection* selection() { return &mSelection; }
    TestSelection mSelection;
Q_SIGNALS:
    void signalAction(const VnSpecificAction& action);
};

namespace {

// The handler is the game object's protected KGame hook.
struct InputAccess : Vorna {
    // Passes raw bytes to the game as if they had come from the given player, and returns what the
    // handler returns.
    static bool handle(Vorna* game, const QByteArray& bytes, Player* player)
    {
        QDataStream stream(bytes);
        // A protected member may only be named through the derived class, but the resulting
        // pointer has the type of a Vorna member. It can therefore be applied to a plain Vorna
        // object that is no InputAccess at all.
        return (game->*&InputAccess::playerInput)(stream, player);
    }
};

// A player whose input is recorded instead of going into a network game.
class RecordingPlayer : public Player
{
public:
    // Takes what lies between the device's current position and its end, so a recorded entry is
    // the message body as the local input wrote it. The two unnamed arguments are ignored, and
    // true reports the input as sent.
    bool forwardInput(QDataStream& msg, bool, quint32) override
    {
        sent.append(msg.device()->readAll());
        return true;
    }
    // Oldest first. lastSent() looks at the end of the list and roundTrip() takes from there.
    QList<QByteArray> sent;
};

// The captured lines without the program name in front.
QStringList bare(const QStringList& lines)
{
    QStringList out;
    // The cut is made at the first ": ", so a level such as "WARNING: " that follows the program
    // name stays in the line.
    for (const QString& l : lines)
        out << l.mid(l.indexOf(QLatin1String(": ")) + 2);
    return out;
}

// Spaces are dropped before decoding, so the expected bytes can be grouped by field: "00000064 01"
// gives the five bytes of a 32-bit 100 and an 8-bit 1.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Builds a message with the project's stream settings.
QByteArray message(const std::function<void(QDataStream&)>& fill)
{
    QByteArray bytes;
    // The stream writes straight into the array, which is complete once fill() has returned. The
    // width of a field follows from the type streamed, which is why the callers cast each integer
    // explicitly.
    VnDataStream s(&bytes, QIODevice::WriteOnly);
    fill(s);
    return bytes;
}

// Fixture with two players, a game and a local input that is not wired to that game. A test first
// lets mInput write an order, then looks at the recorded bytes or hands them to the game with
// roundTrip(). Hand-made messages go to handle() directly.
class Input : public WorldFixture
{
protected:
    void SetUp() override
    {
        // The unit and technology files have to exist before makeWorld(), because nothing later in
        // this method reads the unit configs again.
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/testers/";
        // A shooting tank costing 100 minerals and 50 oil.
        writeTestFile(dir + "units/gunner/index.unit",
                      "[Vorna Unit]\nId=7\nUnitWidth=1\nUnitHeight=1\nHealth=100\nSpeed=1\nMineralCost=100\n"
                      "OilCost=50\nWeapons=1\n[Weapon_0]\nType=0\nCanShootAtLandUnits=true\nRange=5\n");
        writePlantAndWorker(dir);
        writeTestFile(dir + "index.technologies",
                      "[Technology_1]\nId=1\nName=Armor\nMineralCost=30\nOilCost=10\n");
        makeWorld(12, 10, -1);
        // Network player ids start at 1024; smaller owner values in a
        // placement are list positions.
        player(0)->setId(2049);
        player(1)->setId(2050);
        // Both sides get their technologies and the models of the plant (8) and the worker (9),
        // since tests put factories on either side and the plugins come with the model.
        for (Player* p : mGame->players()) {
            p->speciesTheme()->loadTechnologies();
            for (unsigned long type : {8ul, 9ul})
                p->speciesTheme()->loadUnitModel(p->speciesTheme()->unitProperties(type));
        }
        // The input belongs to mRecorder and not to a player of the game. What it writes therefore
        // stops in mRecorder.sent until a test passes it on, which lets one message be handled as
        // any sender.
        mInput = new VornaLocalPlayerInput;
        mRecorder.addGameIO(mInput);
    }

    // Here who is a position in the player list and not a network id. It names the sender, which
    // may differ from the owner written inside the message.
    bool handle(const QByteArray& bytes, int who = 0) { return InputAccess::handle(mGame.get(), bytes, player(who)); }
    // Gives an empty array when nothing was sent, so a comparison fails normally instead of
    // reading past an empty list.
    QByteArray lastSent() const { return mRecorder.sent.isEmpty() ? QByteArray() : mRecorder.sent.last(); }
    // What the local input wrote, handled by the game as player who's input.
    void roundTrip(int who = 0)
    {
        // A failed ASSERT leaves just this helper, and the calling test goes on. It triggers when
        // the local input refused an order and wrote nothing.
        ASSERT_FALSE(mRecorder.sent.isEmpty());
        // The message is removed while it is handled, so a later roundTrip() can't replay it by
        // mistake.
        handle(mRecorder.sent.takeLast(), who);
    }
    // A complete plant: a facility under construction has no plugins.
    Unit* factory(int owner, float x, float y)
    {
        auto* f = static_cast<Facility*>(unitAt(owner, 8, x, y));
        // Jumping to the last construction step completes the building at once, without advancing
        // the game.
        f->setConstructionStep(f->constructionSteps());
        return f;
    }
    Unit* worker(int owner, float x, float y) { return unitAt(owner, 9, x, y); }
    // Advances the first entry until it is complete, short of placing it.
    static void finish(ProductionPlugin* p)
    {
        // The bound of 1000 steps keeps a production that never completes from hanging the test.
        // The loop also ends at once on an empty queue. A completed entry stays in the queue,
        // because placing it takes a build message.
        for (int i = 0; i < 1000 && p->hasProduction() && p->completedProductionId() == 0; i++)
            p->advance(0);
    }
    static ProductionPlugin* production(Unit* f)
    {
        // The cast is unchecked: it relies on the Production plugin of a unit being a
        // ProductionPlugin.
        return static_cast<ProductionPlugin*>(f->plugin(UnitPlugin::Production));
    }

    // One order: what the local input writes, and how the world shows it
    // was handled.
    struct RoundTripRow {
        // The message id expected on the wire, after the prefix in the case of an editor row. It
        // also labels the failures of the row.
        int id;
        // Selects editor mode for the row and demands the 200 prefix in front of the id.
        bool editor;
        // Both functions capture the test's locals by reference, so a table must be run inside the
        // test that builds it.
        std::function<void()> write;
        std::function<bool()> effect;
    };
    // Taking the array by reference lets the compiler deduce the number of rows. The rows run in
    // order on one world, so a row may depend on what earlier rows left behind, and moving one can
    // break another.
    template <size_t N>
    void runRoundTrips(const RoundTripRow (&rows)[N])
    {
        for (const RoundTripRow& row : rows) {
            // The mode is set before the message is handled, because the game accepts the prefix
            // in editor mode and treats it as an unknown id in game mode.
            mGame->setGameMode(!row.editor);
            row.write();
            ASSERT_FALSE(mRecorder.sent.isEmpty()) << row.id;
            // A copy is kept for the look at the header, while roundTrip() below still finds the
            // message in the list.
            QByteArray bytes = mRecorder.sent.last();
            VnDataStream peek(bytes);
            qint32 first = 0;
            // Only the leading id is read here. In editor mode the first number has to be 200, and
            // the second read replaces it with the real id, for example 203 for a height change.
            peek >> first;
            if (row.editor) {
                EXPECT_EQ(first, 200) << row.id;
                peek >> first;
            }
            EXPECT_EQ(first, row.id);
            roundTrip();
            // The effect is checked right after handling, before the next row can change the same
            // units.
            EXPECT_TRUE(row.effect()) << row.id;
        }
    }
    // Fills in no weapon; the mine-laying rows add it themselves, since layMine() refuses an
    // action without one.
    static VnSpecificAction action(int type, Unit* unit, unsigned long id)
    {
        VnSpecificAction a;
        a.setType(type);
        a.setUnit(unit);
        a.setProductionId(id);
        return a;
    }

    RecordingPlayer mRecorder;
    VornaLocalPlayerInput* mInput = nullptr;
};

// Wire format

TEST_F(Input, MoveMoveGoldenBytes)
{
    Unit* a = unitAt(0, 2, 48, 48);
    Unit* b = unitAt(0, 2, 96, 48);
    // Fixed ids make the whole message predictable: 10001 is 0x2711 and 10002 is 0x2712.
    a->setId(10001);
    b->setId(10002);
    mInput->moveWithAttack({a, b}, 480, 960);
    // Read field by field: id 100 (0x64), the attack flag as a single byte, x 480 (0x1E0), y 960
    // (0x3C0), a count of 2 and then the two unit ids, all with the high byte first.
    EXPECT_EQ(lastSent(), hex("00000064 01 000001E0 000003C0 00000002 00002711 00002712"));
    // An empty list is still written, with a count of 0. stopUnits() differs: it refuses an empty
    // list and sends nothing.
    mInput->moveWithAttack({}, 480, 960);
    EXPECT_EQ(lastSent(), hex("00000064 01 000001E0 000003C0 00000000"));
}

TEST_F(Input, EditorMessagesBeginWithThePrefix)
{
    mInput->changeHeight(3, 4, 1.5f);
    // C8 is the prefix 200 and CB the id 203. A count of 1 follows, since the format can carry
    // several corners, then the corner (3, 4) and 1.5 as a four-byte float, 3FC00000.
    EXPECT_EQ(lastSent(), hex("000000C8 000000CB 00000001 00000003 00000004 3FC00000"));
    mInput->placeUnit(player(1), 2, 5, 6);
    // The owner travels as the player's network id, here 2050, although a list position would be
    // accepted too. The position 5, 6 is given in cells.
    EXPECT_EQ(lastSent(), hex("000000C8 000000C9") + message([&](QDataStream& s) {
                  s << quint32(player(1)->id()) << quint32(2) << qint32(5) << qint32(6);
              }));
}

TEST_F(Input, EveryWriterMatchesTheFormat)
{
    // The tank and the factory have different owners, so the expected bytes tell whose id a
    // message carries: build, repair and refine name the owner of the target, not the one of the
    // ordered units.
    Unit* tank = unitAt(0, 2, 48, 48);
    Unit* f = factory(1, 192, 192);
    const quint32 t = quint32(tank->id());
    const quint32 fid = quint32(f->id());
    const quint32 owner = player(1)->id();
    struct Case {
        const char* what;
        std::function<void()> write;
        QByteArray bytes;
    };
    // The ids are written as plain numbers and not as the enum names, so renumbering the enum
    // breaks this test. Note the odd layout of the bomb message: the position comes first, then a
    // count, then pairs of unit and weapon id.
    const Case cases[] = {
        {"move", [&] { mInput->moveWithoutAttack({tank}, 1, 2); },
         message([&](QDataStream& s) { s << qint32(100) << qint8(0) << qint32(1) << qint32(2) << quint32(1) << t; })},
        {"attack", [&] { mInput->attack({tank}, f); },
         message([&](QDataStream& s) { s << qint32(101) << fid << quint32(1) << t; })},
        {"build", [&] { mInput->build(1, f, 3, 4); },
         message([&](QDataStream& s) { s << qint32(102) << qint32(1) << fid << owner << qint32(3) << qint32(4); })},
        {"harvest", [&] { mInput->harvest(tank, 7, 8); },
         message([&](QDataStream& s) { s << qint32(105) << t << qint32(7) << qint32(8); })},
        {"repair", [&] { mInput->repair({tank}, f); },
         message([&](QDataStream& s) { s << qint32(106) << owner << fid << quint32(1) << t; })},
        {"refine", [&] { mInput->refine({tank}, f); },
         message([&](QDataStream& s) { s << qint32(107) << owner << fid << quint32(1) << t; })},
        {"stop", [&] { mInput->stopUnits({tank}); },
         message([&](QDataStream& s) { s << qint32(108) << quint32(1) << t; })},
        {"follow", [&] { mInput->follow({tank}, f); },
         message([&](QDataStream& s) { s << qint32(109) << fid << quint32(1) << t; })},
        {"bomb", [&] { mInput->dropBomb(tank, 2, 9, 10); },
         message([&](QDataStream& s) { s << qint32(121) << qint32(9) << qint32(10) << quint32(1) << t << qint32(2); })},
    };
    for (const Case& c : cases) {
        c.write();
        // Comparing the hex text makes a failure readable as bytes.
        EXPECT_EQ(lastSent().toHex(), c.bytes.toHex()) << c.what;
    }
}

// Each order the local input writes, handled by the game object, changes
// the world.
TEST_F(Input, RoundTripPerId)
{
    Unit* tank = unitAt(0, 2, 48, 48);
    Unit* gunner = unitAt(0, 7, 96, 48);
    Unit* enemy = unitAt(1, 2, 400, 400);
    Unit* f = factory(0, 192, 192);
    Unit* worker = this->worker(0, 48, 144);
    auto* harvester = static_cast<HarvesterPlugin*>(worker->plugin(UnitPlugin::Harvester));
    // Enough for one tank of type 2, which costs 100 minerals. The start row then finds 500 - 100
    // = 400 left.
    player(0)->setMinerals(500);
    player(0)->setOil(500);
    const RoundTripRow rows[] = {
        {100, false, [&] { mInput->moveWithoutAttack({tank}, 300, 100); },
         [&] {
             // The destination is the centre of the cell (6, 2).
             return tank->work() == UnitBase::WorkMove && tank->moveDestX() == 6 * 48 + 24
                    && tank->moveDestY() == 2 * 48 + 24;
         }},
        {101, false, [&] { mInput->attack({gunner}, enemy); }, [&] { return gunner->target() == enemy; }},
        {103, false, [&] { mInput->produceAction(action(ActionStartUnitProduction, f, 2)); },
         [&] { return production(f)->contains(ProductionPlugin::ProduceUnit, 2) && player(0)->minerals() == 400; }},
        {104, false, [&] { mInput->produceAction(action(ActionCancelUnitProduction, f, 2)); },
         [&] { return f->currentPluginType() == 0 && production(f)->contains(ProductionPlugin::ProduceUnit, 2); }},
        {102, false,
         [&] {
             // The cancel row before this one only paused the tank, since a first stop keeps the
             // entry. finish() advances the plugin directly, so the paused factory still completes
             // it and the build order has something to place.
             finish(production(f));
             mInput->build(1, f, 8, 2);
         },
         [&] { return !production(f)->hasProduction() && player(0)->mobilesCount() == 4; }},
        {105, false, [&] { mInput->harvest(worker, 240, 48); },
         [&] {
             // The harvest position is kept exactly as ordered, without being moved to the centre
             // of a cell.
             return harvester->harvestingType() == HarvesterPlugin::HarvestMining && harvester->resourcesX() == 240
                    && harvester->resourcesY() == 48;
         }},
        {107, false, [&] { mInput->refine({worker}, f); }, [&] { return harvester->refinery() == f; }},
        {108, false, [&] { mInput->stopUnits({tank, gunner}); },
         [&] { return tank->work() == UnitBase::WorkIdle && gunner->target() == nullptr; }},
        {109, false, [&] { mInput->follow({tank}, enemy); },
         [&] { return tank->target() == enemy && tank->work() == UnitBase::WorkFollow; }},
        {120, false,
         [&] {
             // The mine order goes through slotAction() and not through layMine(), so the row also
             // covers the routing by action type.
             VnSpecificAction a = action(ActionLayMine, worker, 0);
             a.setWeapon(worker->unitProperties()->weaponProperties(1));
             mInput->slotAction(a);
         },
         [&] {
             // Compares the weapon object itself, so the weapon id in the message has to lead back
             // to this very unit's weapon 1.
             auto* mining = static_cast<MiningPlugin*>(worker->plugin(UnitPlugin::Mining));
             return mining->weapon() == worker->weapon(1) && worker->currentPluginType() == UnitPlugin::Mining;
         }},
        {121, false, [&] { mInput->dropBomb(worker, 2, 144, 96); },
         [&] {
             // The point 144, 96 lies in cell (3, 2) with its centre at 168, 120. Taking off half
             // of a 48 wide unit gives 144, 96 again, so the stored position equals the ordered
             // one here.
             auto* bombing = static_cast<BombingPlugin*>(worker->plugin(UnitPlugin::Bombing));
             return bombing->weapon() == worker->weapon(2) && bombing->bombingPosX() == 144
                    && bombing->bombingPosY() == 96;
         }},
        {201, true, [&] { mInput->placeUnit(player(1), 2, 9, 9); },
         [&] { return player(1)->allUnits()->count() == 2; }},
        {203, true, [&] { mInput->changeHeight(4, 4, 7.0f); }, [&] { return mCanvas->heightAtCorner(4, 4) == 7.0f; }},
    };
    // The order of the table matters: start, pause and place use one factory in turn, and the stop
    // row clears the target that the attack row gave the gunner.
    runRoundTrips(rows);
}

// The same orders on the sample species of the data folder, whose factory
// produces and refines, whose harvester mines, whose tank lays mines with
// its second weapon and whose bomber drops bombs with its first.
class SampleInput : public Input
{
protected:
    // The values are the unit ids in the sample species' own configs. The underlying type matches
    // the unsigned long that the unit lookups work with.
    enum SampleType : unsigned long { Factory = 1, Tank = 2, Bomber = 3, Harvester = 4 };

    // Replaces the set-up of Input without calling it, so the gunner, the plant and the worker do
    // not exist here, and factory() and worker() must not be used. The game, the map and the
    // players are built by hand instead.
    void SetUp() override
    {
        // The sandbox hides the build's data folder.
        setenv("XDG_DATA_DIRS", qgetenv("VN_DATA_DIR").constData(), 1);
        // The cached state is dropped after the variable has changed and before speciesDirectory()
        // looks for files. In the other order the lookup could still work with the old folders.
        VnStandardDirs::resetGlobal();
        SpeciesData::resetStatic();
        VornaParticleSystemProperties::resetStatic();
        const QString dir = SpeciesTheme::speciesDirectory(QStringLiteral("Human"));
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so a missing data folder
        // shows up here and not as a null pointer later.
        ASSERT_FALSE(dir.isEmpty());
        // The canvas belongs to the game, so mCanvas has to be fetched again for the new game.
        mGame.reset(newGame());
        mGame->createCanvas();
        mCanvas = mGame->canvasNonConst();
        mMap = std::make_unique<VornaMap>();
        // The size comes first, because the cells are created from it. The 12 x 10 cells are then
        // made one by one before the canvas gets the map.
        ASSERT_TRUE(mMap->loadMapGeo(12, 10));
        mMap->createCells();
        mMap->loadHeightMapImage(QByteArray());
        for (int x = 0; x < 12; x++)
            for (int y = 0; y < 10; y++)
                mMap->cell(x, y)->makeCell(255, 0);
        mCanvas->setMap(mMap.get());
        // Network players join with ids from 1024 on.
        for (int i = 0; i < 2; i++) {
            // The configs are read before loadUnitModel() asks for the properties of a type, and
            // the player has its theme, map and id before it joins the game.
            auto* p = new Player();
            auto* theme = new SpeciesTheme(dir, i == 0 ? QColor(Qt::red) : QColor(Qt::blue));
            theme->loadActions();
            theme->readUnitConfigs(false);
            theme->loadTechnologies();
            // Without a GL context the models keep no geometry, but the
            // units they give get their plugins and weapons all the same.
            for (unsigned long type : {Factory, Tank, Bomber, Harvester})
                theme->loadUnitModel(theme->unitProperties(type));
            p->setSpeciesTheme(theme);
            p->initMap(mMap.get());
            // Gives 1025 and 1026, which are large enough to be taken as ids and not as list
            // positions.
            p->setId(quint32(1025 + i));
            mGame->systemAddPlayer(p);
        }
        mInput = new VornaLocalPlayerInput;
        mRecorder.addGameIO(mInput);
    }

    // Counterpart of factory() for the sample species, where the plant is type 1 and not 8.
    Unit* sampleFactory(int owner, float x, float y)
    {
        auto* f = static_cast<Facility*>(unitAt(owner, Factory, x, y));
        f->setConstructionStep(f->constructionSteps());
        return f;
    }
};

TEST_F(SampleInput, RoundTripPerId)
{
    // Two tanks are needed: one moves, stops and follows, while the other attacks and lays the
    // mine.
    Unit* tank = unitAt(0, Tank, 48, 48);
    Unit* gunner = unitAt(0, Tank, 96, 48);
    Unit* enemy = unitAt(1, Tank, 400, 400);
    Unit* bomber = unitAt(0, Bomber, 48, 96);
    Unit* worker = unitAt(0, Harvester, 48, 144);
    Unit* f = sampleFactory(0, 192, 192);
    auto* harvester = static_cast<HarvesterPlugin*>(worker->plugin(UnitPlugin::Harvester));
    // The casts below would turn a missing plugin into a crash inside a row, so the harvester's
    // plugin is checked up front.
    ASSERT_NE(harvester, nullptr);
    // The expected stocks in the start row follow from here: 1000 - 150 = 850 minerals and 1000 -
    // 20 = 980 oil.
    player(0)->setMinerals(1000);
    player(0)->setOil(1000);
    // 106 stays out here as in the table above: a repair order is handled
    // without any effect on the world yet.
    const RoundTripRow rows[] = {
        {100, false, [&] { mInput->moveWithoutAttack({tank}, 300, 100); },
         [&] {
             // 300 / 48 gives cell 6 and 100 / 48 gives cell 2, so the tank heads for 312, 120 and
             // not for the clicked point.
             return tank->work() == UnitBase::WorkMove && tank->moveDestX() == 6 * 48 + 24
                    && tank->moveDestY() == 2 * 48 + 24;
         }},
        {101, false, [&] { mInput->attack({gunner}, enemy); }, [&] { return gunner->target() == enemy; }},
        // A tank costs 150 minerals and 20 oil.
        {103, false, [&] { mInput->produceAction(action(ActionStartUnitProduction, f, Tank)); },
         [&] {
             return production(f)->contains(ProductionPlugin::ProduceUnit, Tank) && player(0)->minerals() == 850
                    && player(0)->oil() == 980;
         }},
        {104, false, [&] { mInput->produceAction(action(ActionCancelUnitProduction, f, Tank)); },
         [&] { return f->currentPluginType() == 0 && production(f)->contains(ProductionPlugin::ProduceUnit, Tank); }},
        {102, false,
         [&] {
             // As in the first table, the entry was paused and not removed, and is completed by
             // advancing the plugin directly. Player 0 starts with four mobile units, so the
             // placed tank makes five.
             finish(production(f));
             mInput->build(1, f, 8, 2);
         },
         [&] { return !production(f)->hasProduction() && player(0)->mobilesCount() == 5; }},
        {105, false, [&] { mInput->harvest(worker, 240, 48); },
         [&] {
             return harvester->harvestingType() == HarvesterPlugin::HarvestMining && harvester->resourcesX() == 240
                    && harvester->resourcesY() == 48;
         }},
        {107, false, [&] { mInput->refine({worker}, f); }, [&] { return harvester->refinery() == f; }},
        {108, false, [&] { mInput->stopUnits({tank, gunner}); },
         [&] { return tank->work() == UnitBase::WorkIdle && gunner->target() == nullptr; }},
        {109, false, [&] { mInput->follow({tank}, enemy); },
         [&] { return tank->target() == enemy && tank->work() == UnitBase::WorkFollow; }},
        {120, false,
         [&] {
             // The weapon is given as properties, while the check below compares it with the
             // unit's own weapon 2.
             VnSpecificAction a = action(ActionLayMine, gunner, 0);
             a.setWeapon(gunner->unitProperties()->weaponProperties(2));
             mInput->slotAction(a);
         },
         [&] {
             auto* mining = static_cast<MiningPlugin*>(gunner->plugin(UnitPlugin::Mining));
             // Testing the plugin first turns a missing one into a failed row instead of a null
             // access.
             return mining && mining->weapon() == gunner->weapon(2)
                    && gunner->currentPluginType() == UnitPlugin::Mining;
         }},
        {121, false, [&] { mInput->dropBomb(bomber, 1, 144, 96); },
         [&] {
             auto* bombing = static_cast<BombingPlugin*>(bomber->plugin(UnitPlugin::Bombing));
             return bombing && bombing->weapon() == bomber->weapon(1) && bombing->bombingPosX() == 144
                    && bombing->bombingPosY() == 96;
         }},
        {201, true, [&] { mInput->placeUnit(player(1), Tank, 9, 9); },
         [&] { return player(1)->allUnits()->count() == 2; }},
        {203, true, [&] { mInput->changeHeight(4, 4, 7.0f); }, [&] { return mCanvas->heightAtCorner(4, 4) == 7.0f; }},
    };
    // The rows build on each other as in the first table, so the queue rows must keep the order
    // start, pause, place.
    runRoundTrips(rows);
}

// Entry checks

TEST_F(Input, OutOfGamePlayerIsRefused)
{
    Unit* tank = unitAt(0, 2, 48, 48);
    // Player 1 owns nothing in this test, so the check finds it out of the game.
    player(1)->checkOutOfGame();
    const QByteArray move = message([&](QDataStream& s) {
        s << qint32(MoveMove) << qint8(0) << qint32(480) << qint32(480) << quint32(1) << quint32(tank->id());
    });
    DebugCapture capture;
    // True means that the message was dealt with. The refusal shows in the log and in the
    // unchanged tank, not in the return value.
    EXPECT_TRUE(handle(move, 1));
    EXPECT_EQ(capture.linesWith(QStringLiteral(
                                    "[virtual bool Vorna::playerInput(QDataStream&, KPlayer*)] Player must not send "
                                    "input anymore!!"))
                  .count(),
              1);
    EXPECT_EQ(tank->work(), int(UnitBase::WorkIdle));
}

TEST_F(Input, EditorPrefixRules)
{
    Unit* tank = unitAt(0, 2, 48, 48);
    const QByteArray move = message([&](QDataStream& s) {
        s << qint32(MoveMove) << qint8(0) << qint32(480) << qint32(240) << quint32(1) << quint32(tank->id());
    });
    // The prefix is simply four bytes in front of an otherwise unchanged message, so the two
    // arrays can be joined.
    const QByteArray prefixed = message([&](QDataStream& s) { s << qint32(MoveEditor); }) + move;
    {
        // Game mode: the prefix is an unknown id.
        DebugCapture capture;
        // In game mode the handler takes 200 for the id itself and stops there. The move order
        // behind it is not read.
        handle(prefixed);
        EXPECT_EQ(capture.linesWith(QStringLiteral("unexpected playerInput 200")).count(), 1);
        EXPECT_EQ(tank->work(), int(UnitBase::WorkIdle));
    }
    // Game mode off is editor mode.
    mGame->setGameMode(false);
    {
        DebugCapture capture;
        handle(move);
        EXPECT_EQ(capture.linesWith(QStringLiteral("Not an editor message, elthough we're in editor mode!")).count(), 1);
        EXPECT_EQ(tank->work(), int(UnitBase::WorkIdle));
    }
    // The prefix opens the way for ordinary orders too, not just for the editor's own ids: the
    // same move that was refused without it now runs.
    handle(prefixed);
    EXPECT_EQ(tank->work(), int(UnitBase::WorkMove));
    // The centre of the cell (10, 5).
    EXPECT_EQ(tank->moveDestX(), 10 * 48 + 24);
    EXPECT_EQ(tank->moveDestY(), 5 * 48 + 24);
}

// Unit orders

TEST_F(Input, MoveTakesOnlyOwnLivingMobileUnits)
{
    Unit* foreign = unitAt(1, 2, 48, 48);
    Unit* dead = unitAt(0, 2, 96, 48);
    // At health 0 the unit still exists and has an id, so it can be named in an order and has to
    // be rejected by the handler.
    dead->setHealth(0);
    Unit* facility = unitAt(0, 1, 192, 192);
    Unit* mobile = unitAt(0, 2, 48, 144);
    // These two need not be idle to begin with, so their state is recorded and compared
    // afterwards.
    const int deadWork = dead->work();
    const int facilityWork = facility->work();

    // None of the three qualifies, and the whole order gives a single warning rather than one per
    // unit.
    mInput->moveWithAttack({foreign, dead, facility}, 300, 300);
    DebugCapture capture;
    roundTrip();
    EXPECT_EQ(capture.linesWith(QStringLiteral("no unit to move")).count(), 1);

    // With one fitting unit in the list the others are dropped silently, so the log has to stay
    // empty.
    mInput->moveWithAttack({foreign, dead, facility, mobile}, 300, 300);
    DebugCapture quiet;
    roundTrip();
    EXPECT_TRUE(quiet.lines().isEmpty()) << quiet.lines().join('\n').toStdString();
    EXPECT_EQ(mobile->work(), int(UnitBase::WorkMove));
    // The attack flag of the message arrives at the unit along with the destination.
    EXPECT_TRUE(mobile->moveAttacking());
    EXPECT_EQ(foreign->work(), int(UnitBase::WorkIdle));
    EXPECT_EQ(dead->work(), deadWork);
    EXPECT_EQ(facility->work(), facilityWork);
}

TEST_F(Input, AttackWarnsOnceForItsOwnTarget)
{
    Unit* target = unitAt(1, 2, 300, 300);
    Unit* gunner1 = unitAt(0, 7, 48, 48);
    Unit* gunner2 = unitAt(0, 7, 96, 48);
    Unit* unarmed = unitAt(0, 2, 144, 48);
    // The target stands first in its own list of attackers, so the test also shows that this entry
    // is skipped and the gunners after it still get the order.
    mInput->attack({target, gunner1, gunner2, unarmed}, target);
    DebugCapture capture;
    roundTrip();
    EXPECT_EQ(capture.linesWith(QStringLiteral("Can not (yet) attack myself")).count(), 1);
    for (Unit* g : {gunner1, gunner2}) {
        EXPECT_EQ(g->target(), target);
        EXPECT_EQ(g->work(), int(UnitBase::WorkAttack));
    }
    // The plain tank has no weapon that could hit the target, and it is left without a target and
    // without an extra check of the log.
    EXPECT_EQ(unarmed->target(), nullptr);

    // An unknown target reads no further.
    gunner1->stopAttacking();
    handle(message([&](QDataStream& s) { s << qint32(MoveAttack) << quint32(999) << quint32(1) << quint32(gunner1->id()); }));
    EXPECT_EQ(gunner1->target(), nullptr);
}

TEST_F(Input, FollowAndStop)
{
    Unit* leader = unitAt(1, 2, 300, 300);
    Unit* a = unitAt(0, 2, 48, 48);
    Unit* b = unitAt(0, 2, 96, 48);
    // The leader sits between the two followers. One warning and a following b show that the loop
    // goes on behind it. The leader belongs to player 1, so following a foreign unit is allowed.
    mInput->follow({a, leader, b}, leader);
    DebugCapture capture;
    roundTrip();
    EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot follow myself")).count(), 1);
    EXPECT_EQ(a->work(), int(UnitBase::WorkFollow));
    EXPECT_EQ(b->target(), leader);

    // Stopping ends the follow order and also drops the target.
    mInput->stopUnits({b, a});
    roundTrip();
    EXPECT_EQ(a->work(), int(UnitBase::WorkIdle));
    EXPECT_EQ(b->target(), nullptr);

    // The message itself is valid, but it is handled as player 0, who does not own the leader, so
    // no unit is left to stop.
    mInput->stopUnits({leader});
    DebugCapture none;
    roundTrip();
    EXPECT_EQ(none.linesWith(QStringLiteral("no unit to stop")).count(), 1);
}

TEST_F(Input, LayMineStopsAtTheFirstUnitWithoutPlugin)
{
    Unit* miners[3];
    // The middle unit is a plain tank without a mining plugin, placed between two workers that
    // have one.
    for (int i = 0; i < 3; i++)
        miners[i] = i == 1 ? unitAt(0, 2, 48 + 48 * i, 48) : worker(0, 48 + 48 * i, 48);
    const QByteArray bytes = message([&](QDataStream& s) {
        // The count is followed by pairs of unit id and weapon id, so a single message can give
        // each unit its own weapon.
        s << qint32(MoveLayMine) << quint32(3);
        for (int i = 0; i < 3; i++)
            s << quint32(miners[i]->id()) << qint32(1);
    });
    DebugCapture capture;
    handle(bytes);
    EXPECT_EQ(capture.linesWith(QStringLiteral("This unit has no mining plugin")).count(), 1);
    // Without this check a missing weapon would let the next line compare null with null and pass.
    ASSERT_NE(miners[0]->weapon(1), nullptr);
    EXPECT_EQ(static_cast<MiningPlugin*>(miners[0]->plugin(UnitPlugin::Mining))->weapon(), miners[0]->weapon(1));
    // The third unit could lay mines but never gets its order: a unit without the plugin ends the
    // whole message. The refine order behaves differently and skips an unfit unit.
    EXPECT_EQ(static_cast<MiningPlugin*>(miners[2]->plugin(UnitPlugin::Mining))->weapon(), nullptr);
}

TEST_F(Input, DropBombAndHarvest)
{
    Unit* bomber = worker(0, 48, 48);
    // 400 / 48 gives cell 8 and 450 / 48 gives cell 9, so the centre lies at 408, 456. Half the
    // unit's size is taken off, since the stored position is its corner.
    mInput->dropBomb(bomber, 2, 400, 450);
    roundTrip();
    auto* bombing = static_cast<BombingPlugin*>(bomber->plugin(UnitPlugin::Bombing));
    ASSERT_NE(bomber->weapon(2), nullptr);
    EXPECT_EQ(bombing->weapon(), bomber->weapon(2));
    // The centre of the drop point's cell, where the unit's centre goes.
    EXPECT_EQ(bombing->bombingPosX(), 8 * 48 + 24 - bomber->width() / 2);
    EXPECT_EQ(bombing->bombingPosY(), 9 * 48 + 24 - bomber->height() / 2);

    Unit* harvester = worker(0, 96, 96);
    Unit* plain = unitAt(0, 2, 144, 96);
    // Unlike the bomb position, 200, 250 must come back unchanged and not moved to a cell.
    mInput->harvest(harvester, 200, 250);
    roundTrip();
    auto* mining = static_cast<HarvesterPlugin*>(harvester->plugin(UnitPlugin::Harvester));
    EXPECT_EQ(mining->harvestingType(), int(HarvesterPlugin::HarvestMining));
    EXPECT_EQ(QPoint(mining->resourcesX(), mining->resourcesY()), QPoint(200, 250));
    DebugCapture capture;
    mInput->harvest(plain, 1, 1);
    roundTrip();
    mInput->harvest(harvester, 1, 1);
    // The message names a worker of player 0 but is handled as player 1. Units are looked up among
    // those of the sender, so the worker is not found.
    roundTrip(1);
    EXPECT_EQ(capture.linesWith(QStringLiteral("only harvester can mine")).count(), 1);
    EXPECT_EQ(capture.linesWith(QStringLiteral("cannot find unit %1 for player 0x").arg(harvester->id())).count(), 1);
}

TEST_F(Input, RefineOnlyAtOwnFacilities)
{
    Unit* ownRefinery = factory(0, 192, 192);
    Unit* enemyRefinery = factory(1, 400, 300);
    Unit* harvester = worker(0, 48, 48);
    auto* plugin = static_cast<HarvesterPlugin*>(harvester->plugin(UnitPlugin::Harvester));
    {
        DebugCapture capture;
        mInput->refine({harvester}, enemyRefinery);
        roundTrip();
        EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot go to enemy refinery")).count(), 1);
        // The refusal comes before the harvester is touched, so it has no refinery at all
        // afterwards.
        EXPECT_EQ(plugin->refinery(), nullptr);
    }
    Unit* tank = unitAt(0, 2, 96, 48);
    DebugCapture capture;
    // The tank stands first and causes one warning. The harvester behind it must still get its
    // refinery.
    mInput->refine({tank, harvester}, ownRefinery);
    roundTrip();
    EXPECT_EQ(capture.linesWith(QStringLiteral("must be a harvester")).count(), 1);
    EXPECT_EQ(plugin->refinery(), ownRefinery);
}

TEST_F(Input, TeleportAndRotateNeedTheSendersOwnUnit)
{
    Unit* own = unitAt(0, 2, 48, 48);
    Unit* foreign = unitAt(1, 2, 96, 96);
    // The owner is a separate argument, so the message can claim an owner that does not match the
    // sender or the unit.
    const auto teleport = [&](Unit* u, quint32 owner) {
        return message([&](QDataStream& s) {
            s << qint32(MoveTeleport) << owner << quint32(u->id()) << qint32(240) << qint32(288);
        });
    };
    handle(teleport(own, player(0)->id()));
    // The unit lands exactly on the ordered position; nothing is rounded to cells.
    EXPECT_EQ(own->x(), 240.0f);
    EXPECT_EQ(own->y(), 288.0f);

    DebugCapture capture;
    // Two different refusals: first the named owner is not the sender, so the player lookup fails.
    // Then the sender names himself but not his own unit, so the unit lookup fails.
    handle(teleport(foreign, player(1)->id()));
    handle(teleport(foreign, player(0)->id()));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot find player %1").arg(player(1)->id())).count(), 1);
    EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot find unit %1").arg(foreign->id())).count(), 1);
    EXPECT_EQ(foreign->x(), 96.0f);

    handle(message([&](QDataStream& s) {
        s << qint32(MoveRotate) << quint32(player(0)->id()) << quint32(own->id()) << 135.5f;
    }));
    EXPECT_EQ(own->rotation(), 135.5f);
}

// Positions, rotations, heights and unit types no client can use are
// refused before they reach the world.
TEST_F(Input, UnusableValuesAreRefused)
{
    Unit* own = unitAt(0, 2, 48, 48);
    const quint32 me = player(0)->id();
    const quint32 id = quint32(own->id());
    // NaN compares unequal to everything, itself included, so an ordinary range test written as
    // two rejections would let it through. The rotation and height rows cover this.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool editor;
        QByteArray bytes;
        const char* text;
    };
    // 0x7fffffff is 2147483647, the largest 32-bit signed value, and appears in that form in the
    // expected text. The editor rows carry the prefix because they run in editor mode.
    const Case cases[] = {
        {"teleport off the map", false,
         message([&](QDataStream& s) { s << qint32(MoveTeleport) << me << id << qint32(0x7fffffff) << qint32(48); }),
         "invalid position 2147483647,48"},
        {"teleport negative", false,
         message([&](QDataStream& s) { s << qint32(MoveTeleport) << me << id << qint32(-1) << qint32(48); }),
         "invalid position -1,48"},
        {"rotation not a number", false,
         message([&](QDataStream& s) { s << qint32(MoveRotate) << me << id << nan; }), "invalid rotation"},
        {"height not a number", true,
         message([&](QDataStream& s) {
             s << qint32(MoveEditor) << qint32(MoveChangeHeight) << quint32(1) << qint32(2) << qint32(2) << nan;
         }),
         "invalid height at 2,2"},
        {"unknown unit type", true,
         message([&](QDataStream& s) {
             s << qint32(MoveEditor) << qint32(MovePlaceUnit) << quint32(0) << quint32(0x7fffffff) << qint32(1)
               << qint32(1);
         }),
         "invalid unit type 2147483647"},
    };
    // A new unit faces a random way; a refused order leaves it so.
    const float rotation = own->rotation();
    for (const Case& c : cases) {
        mGame->setGameMode(!c.editor);
        // Counted anew for each row, so the comparison below shows that this very order added no
        // unit.
        const int units = player(0)->allUnits()->count();
        DebugCapture capture;
        handle(c.bytes);
        EXPECT_EQ(capture.linesWith(QString::fromLatin1(c.text)).count(), 1) << c.what;
        // All four values are checked after each row, whichever one the message aimed at. The
        // height is read at corner (2, 2), the one the height row names. A stored NaN would fail
        // the comparison with 0.
        EXPECT_EQ(own->x(), 48.0f) << c.what;
        EXPECT_EQ(own->rotation(), rotation) << c.what;
        EXPECT_EQ(mCanvas->heightAtCorner(2, 2), 0.0f) << c.what;
        EXPECT_EQ(player(0)->allUnits()->count(), units) << c.what;
    }
}

TEST_F(Input, RepairIsOnlyAWarning)
{
    Unit* f = unitAt(0, 1, 192, 192);
    Unit* tank = unitAt(0, 2, 48, 48);
    mInput->repair({tank}, f);
    DebugCapture capture;
    roundTrip();
    // The complete log is compared and not just searched, so any further line would fail the test.
    EXPECT_EQ(bare(capture.lines()), QStringList{"WARNING: MoveRepair is a TODO"});
}

// Every message cut at every byte is read to its end without a crash.
TEST_F(Input, TruncatedMessagesEndCleanly)
{
    // The tank serves as target and as ordered unit in many of these messages, so the cuts also
    // run through the paths for a unit that is ordered to attack or follow itself.
    Unit* tank = unitAt(0, 2, 48, 48);
    Unit* f = factory(0, 192, 192);
    const quint32 t = quint32(tank->id());
    const quint32 fid = quint32(f->id());
    const quint32 me = player(0)->id();
    // Each list claims exactly as much as it holds. The cut alone makes the data fall short, at
    // field borders as well as in the middle of a number.
    const QList<QByteArray> full = {
        message([&](QDataStream& s) { s << qint32(100) << qint8(1) << qint32(1) << qint32(2) << quint32(2) << t << t; }),
        message([&](QDataStream& s) { s << qint32(101) << t << quint32(1) << t; }),
        message([&](QDataStream& s) { s << qint32(102) << qint32(1) << fid << me << qint32(3) << qint32(4); }),
        message([&](QDataStream& s) { s << qint32(103) << qint32(1) << me << fid << quint32(2); }),
        message([&](QDataStream& s) { s << qint32(104) << qint32(1) << me << fid << quint32(2); }),
        message([&](QDataStream& s) { s << qint32(105) << t << qint32(7) << qint32(8); }),
        message([&](QDataStream& s) { s << qint32(106) << me << fid << quint32(1) << t; }),
        message([&](QDataStream& s) { s << qint32(107) << me << fid << quint32(1) << t; }),
        message([&](QDataStream& s) { s << qint32(108) << quint32(2) << t << t; }),
        message([&](QDataStream& s) { s << qint32(109) << t << quint32(1) << t; }),
        message([&](QDataStream& s) { s << qint32(120) << quint32(2) << t << qint32(1) << t << qint32(1); }),
        message([&](QDataStream& s) { s << qint32(121) << qint32(1) << qint32(2) << quint32(1) << t << qint32(1); }),
        message([&](QDataStream& s) { s << qint32(150) << me << t << qint32(1) << qint32(2); }),
        message([&](QDataStream& s) { s << qint32(151) << me << t << 3.0f; }),
        message([&](QDataStream& s) { s << qint32(201) << quint32(0) << quint32(2) << qint32(3) << qint32(3); }),
    };
    const QList<QByteArray> editor = {
        message([&](QDataStream& s) {
            // Two corners: (1, 1) with the textures 0 and 1 and their alpha bytes 5 and 6, then
            // (2, 2) with none. The cuts thus also fall inside the nested texture list.
            s << qint32(200) << qint32(202) << quint32(2) << qint32(1) << qint32(1) << quint32(2) << quint32(0)
              << qint8(5) << quint32(1) << qint8(6) << qint32(2) << qint32(2) << quint32(0);
        }),
        message([&](QDataStream& s) {
            s << qint32(200) << qint32(203) << quint32(2) << qint32(1) << qint32(1) << 2.0f << qint32(2) << qint32(2)
              << 3.0f;
        }),
    };
    DebugCapture capture;
    for (const QByteArray& m : full) {
        // The loop covers the empty message and the complete one. The first message has 4 + 1 + 4
        // + 4 + 4 + 4 + 4 = 25 bytes and is therefore handled 26 times.
        for (int n = 0; n <= m.size(); n++)
            EXPECT_TRUE(handle(m.left(n)));
    }
    // The messages from here on begin with 200, which game mode would reject at once without
    // reading the rest.
    mGame->setGameMode(false);
    for (const QByteArray& m : editor) {
        for (int n = 0; n <= m.size(); n++)
            EXPECT_TRUE(handle(m.left(n)));
    }
    // A count far beyond the data ends with the data.
    EXPECT_TRUE(handle(message([&](QDataStream& s) { s << qint32(200) << qint32(108) << quint32(0xFFFFFFFF) << t; })));
    EXPECT_EQ(tank->work(), int(UnitBase::WorkIdle));
}

// A move order cut anywhere in its list of ids (which promises one id more
// than it holds) moves the units whose ids arrived whole, and only those.
TEST_F(Input, CutIdListsMoveTheUnitsWhoseIdsArrivedWhole)
{
    const QList<Unit*> tanks = {unitAt(0, 2, 48, 48), unitAt(0, 2, 144, 48), unitAt(0, 2, 240, 48)};
    const QByteArray full = message([&](QDataStream& s) {
        // The count says four for three tanks, so even the uncut message ends before its list is
        // complete.
        s << qint32(MoveMove) << qint8(0) << qint32(5 * 48) << qint32(5 * 48) << quint32(tanks.count() + 1);
        for (Unit* t : tanks)
            s << quint32(t->id());
    });
    // Id, attack flag, x, y and count make 17 bytes, and the three ids bring the message to 29.
    // Cuts before byte 17 would lose part of the count and are not tried here.
    const int head = 4 + 1 + 4 + 4 + 4;
    DebugCapture capture;
    for (int n = head; n <= full.size(); n++) {
        // Puts the tanks back to idle, so that a move left from the previous cut can't pass for
        // one of this cut.
        for (Unit* t : tanks)
            t->stopMoving();
        EXPECT_TRUE(handle(full.left(n)));
        // Integer division drops an id that arrived in part: 20 bytes give 3 / 4 = 0 whole ids, 21
        // give 1 and 29 give 3.
        const int whole = (n - head) / 4;
        for (int i = 0; i < tanks.count(); i++)
            EXPECT_EQ(tanks[i]->work(), i < whole ? int(UnitBase::WorkMove) : int(UnitBase::WorkIdle))
                << "cut at " << n << ", unit " << i;
    }
}

// Production

TEST_F(Input, ProduceNeedsBothStocksAndTellsOnlyTheLocalOwner)
{
    Unit* f = factory(0, 192, 192);
    Player* owner = player(0);
    // Argument 1 of the signal is the text, which is what the checks below read.
    QSignalSpy chat(mGame.get(), &Vorna::signalAddChatSystemMessage);
    QList<Unit*> updated;
    QObject::connect(mGame.get(), &Vorna::signalUpdateProduction, [&](Unit* u) { updated.append(u); });
    VnSpecificAction action;
    action.setType(ActionStartUnitProduction);
    action.setUnit(f);
    action.setProductionId(7);

    // The gunner costs 100 minerals and 50 oil, so the minerals just suffice and the oil falls
    // short by 10.
    owner->setMinerals(100);
    owner->setOil(40);
    // The order is refused in the same way, but the owner is not the local player, so no chat
    // message may appear.
    mGame->setLocalPlayer(player(1));
    mInput->produceAction(action);
    roundTrip();
    EXPECT_EQ(chat.count(), 0);
    mGame->setLocalPlayer(owner);
    mInput->produceAction(action);
    roundTrip();
    ASSERT_EQ(chat.count(), 1);
    EXPECT_EQ(chat.at(0).at(1).toString(), QStringLiteral("You have not enough oil!"));
    // A refusal takes nothing, not even the minerals that would have been enough, and it sends no
    // production update.
    EXPECT_EQ(owner->minerals(), 100ul);
    EXPECT_EQ(owner->oil(), 40ul);
    EXPECT_FALSE(production(f)->hasProduction());
    EXPECT_EQ(updated.count(), 0);

    // Now the minerals are one short while the oil is exactly enough, which brings the other text.
    owner->setMinerals(99);
    owner->setOil(50);
    mInput->produceAction(action);
    roundTrip();
    EXPECT_EQ(chat.last().at(1).toString(), QStringLiteral("You have not enough minerals!"));

    // Stocks equal to the price are sufficient and drop to 0.
    owner->setMinerals(100);
    mInput->produceAction(action);
    roundTrip();
    EXPECT_EQ(owner->minerals(), 0ul);
    EXPECT_EQ(owner->oil(), 0ul);
    EXPECT_EQ(production(f)->productionList(), (QList<ProductionPlugin::Entry>{{ProductionPlugin::ProduceUnit, 7}}));
    // The signal comes once for the accepted order, with the factory as its argument. The refused
    // ones before it left the list empty.
    EXPECT_EQ(updated, QList<Unit*>{f});
    EXPECT_EQ(f->currentPluginType(), int(UnitPlugin::Production));
}

TEST_F(Input, StopPausesThenCancelsWithRefund)
{
    Unit* f = factory(0, 192, 192);
    Player* owner = player(0);
    owner->setMinerals(1000);
    owner->setOil(1000);
    // Start and stop share one layout: message id, production type (1 for a unit), owner, factory
    // and the id of the product.
    const auto order = [&](int msgid, unsigned long id) {
        handle(message([&](QDataStream& s) {
            s << qint32(msgid) << qint32(1) << quint32(owner->id()) << quint32(f->id()) << quint32(id);
        }));
    };
    order(MoveProduce, 7);
    order(MoveProduce, 2);
    // Both orders are paid when they are queued, not when their production begins: 1000 - 100 -
    // 100 = 800 minerals and 1000 - 50 = 950 oil, since the tank takes no oil.
    EXPECT_EQ(owner->minerals(), 800ul);
    EXPECT_EQ(owner->oil(), 950ul);

    // The first stop on the running entry switches the factory's plugin off but keeps the entry
    // and the money.
    order(MoveStopProduce, 7); // pauses
    EXPECT_EQ(f->currentPluginType(), 0);
    EXPECT_EQ(owner->minerals(), 800ul);
    order(MoveProduce, 7); // resumes free
    EXPECT_EQ(f->currentPluginType(), int(UnitPlugin::Production));
    EXPECT_EQ(owner->minerals(), 800ul);
    EXPECT_EQ(production(f)->productionList().count(), 2);

    order(MoveStopProduce, 7);
    // The entry is paused already, so this second stop removes it and pays back 100 minerals and
    // 50 oil. The tank moves up to the head of the queue.
    order(MoveStopProduce, 7); // cancels
    EXPECT_EQ(owner->minerals(), 900ul);
    EXPECT_EQ(owner->oil(), 1000ul);
    EXPECT_EQ(production(f)->productionList(), (QList<ProductionPlugin::Entry>{{ProductionPlugin::ProduceUnit, 2}}));

    int updated = 0;
    QObject::connect(mGame.get(), &Vorna::signalUpdateProduction, [&](Unit*) { updated++; });
    DebugCapture capture;
    // Nothing with id 3 is queued, so the order is ignored without a log line, a signal or a
    // refund.
    order(MoveStopProduce, 3);
    EXPECT_TRUE(capture.lines().isEmpty());
    EXPECT_EQ(updated, 0);
    EXPECT_EQ(owner->minerals(), 900ul);
}

TEST_F(Input, ProductionRefusals)
{
    Unit* f = factory(0, 192, 192);
    Unit* foreign = factory(1, 400, 300);
    Player* owner = player(0);
    owner->setMinerals(1000);
    owner->setOil(1000);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* text;
    };
    const quint32 me = owner->id();
    const quint32 fid = quint32(f->id());
    // Each row spoils one field of an otherwise plausible message. The foreign factory fails on
    // its owner, because the named player is not the sender, before the factory itself is looked
    // up.
    const Case cases[] = {
        {"build type 2", message([&](QDataStream& s) { s << qint32(102) << qint32(2) << quint32(0) << quint32(0) << qint32(1) << qint32(1); }),
         "[virtual bool Vorna::playerInput(QDataStream&, KPlayer*)] Invalid productionType: 2"},
        {"produce type 0", message([&](QDataStream& s) { s << qint32(103) << qint32(0) << me << fid << quint32(7); }),
         "[virtual bool Vorna::playerInput(QDataStream&, KPlayer*)] Invalid productionType: 0"},
        {"foreign factory", message([&](QDataStream& s) { s << qint32(103) << qint32(1) << quint32(player(1)->id()) << quint32(foreign->id()) << quint32(7); }),
         "Cannot find player "},
        {"id 0", message([&](QDataStream& s) { s << qint32(103) << qint32(1) << me << fid << quint32(0); }), "Invalid id 0"},
        {"unknown type", message([&](QDataStream& s) { s << qint32(103) << qint32(1) << me << fid << quint32(77); }),
         "NULL unit properties (EVIL BUG)"},
        {"unknown technology", message([&](QDataStream& s) { s << qint32(103) << qint32(2) << me << fid << quint32(77); }),
         "NULL technology properties (EVIL BUG)"},
        {"missing factory", message([&](QDataStream& s) { s << qint32(103) << qint32(1) << me << quint32(4444) << quint32(7); }),
         "ERROR: Cannot find unit 4444"},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        handle(c.bytes);
        EXPECT_EQ(capture.linesWith(QString::fromLatin1(c.text)).count(), 1) << c.what << "\n"
                                                                             << capture.lines().join('\n').toStdString();
        // The rows share one factory and one stock, so an order that slipped through would also
        // show in the rows after it.
        EXPECT_FALSE(production(f)->hasProduction()) << c.what;
        EXPECT_EQ(owner->minerals(), 1000ul) << c.what;
    }

    // The first entry is a technology: nothing to place.
    handle(message([&](QDataStream& s) { s << qint32(103) << qint32(2) << me << fid << quint32(1); }));
    // The technology costs 30 minerals, so it was accepted and is now at the head of the queue. A
    // build order names a cell for a unit and finds none to place.
    EXPECT_EQ(owner->minerals(), 970ul);
    DebugCapture capture;
    mInput->build(1, f, 5, 5);
    roundTrip();
    EXPECT_EQ(capture.linesWith(QStringLiteral("not producing unit!")).count(), 1);
}

TEST_F(Input, BuildPlacesTheFinishedUnit)
{
    Unit* f = factory(0, 192, 192);
    // Queued on the plugin directly, so no message is involved and nothing is paid.
    production(f)->addProduction(ProductionPlugin::ProduceUnit, 2);
    {
        DebugCapture capture;
        // An entry that is still in work is refused with a warning and stays in the queue, which
        // lets the same order succeed after finish().
        mInput->build(1, f, 8, 8);
        roundTrip();
        EXPECT_EQ(capture.linesWith(QStringLiteral("not yet completed")).count(), 1);
    }
    finish(production(f));
    const int before = player(0)->allUnits()->count();
    mInput->build(1, f, 8, 8);
    roundTrip();
    ASSERT_EQ(player(0)->allUnits()->count(), before + 1);
    // The message names the cell 8, and the unit's corner is put at 8 * 48 = 384.
    EXPECT_EQ(player(0)->allUnits()->last()->x(), 8 * 48.0f);
    // Placing the unit takes the entry out of the queue, so a repeated order could not place it
    // twice.
    EXPECT_FALSE(production(f)->hasProduction());
    EXPECT_EQ(player(0)->statistics()->producedMobileUnits(), 1u);
}

// Editor messages

TEST_F(Input, PlaceUnitOwnerIsAnIndexOrAnId)
{
    auto* third = new Player;
    auto* theme = new SpeciesTheme(mSpeciesDir, QColor(Qt::green));
    theme->readUnitConfigs(false);
    third->setSpeciesTheme(theme);
    third->initMap(mMap.get());
    // The third player can be reached in two ways: as 2, its position in the list, and as 1025,
    // its id. Both forms are tried below.
    third->setId(1025);
    mGame->systemAddPlayer(third);
    mGame->setGameMode(false);
    const auto place = [&](quint32 owner, int x) {
        return message([&](QDataStream& s) {
            s << qint32(MoveEditor) << qint32(MovePlaceUnit) << owner << quint32(2) << qint32(x) << qint32(1);
        });
    };
    // The cells 1 and 3 become the positions 48 and 144, which tells the two units apart.
    handle(place(2, 1));
    handle(place(1025, 3));
    ASSERT_EQ(third->allUnits()->count(), 2);
    EXPECT_EQ(third->allUnits()->at(0)->x(), 48.0f);
    EXPECT_EQ(third->allUnits()->at(1)->x(), 144.0f);
    DebugCapture capture;
    // 1026 is in the range of ids but belongs to no player, so the order is refused instead of
    // being taken for a position.
    handle(place(1026, 5));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot find player 1026")).count(), 1);

    // The local input names the owner, while the message is the sender's.
    mInput->placeUnit(player(1), 2, 6, 6);
    // Sent by player 0 for player 1, which editor mode allows. In game mode the same combination
    // is refused.
    roundTrip(0);
    EXPECT_EQ(player(1)->allUnits()->count(), 1);
}

TEST_F(Input, HeightCornersAreCheckedOneByOne)
{
    mGame->setGameMode(false);
    const int w = int(mCanvas->mapWidth());
    const int h = int(mCanvas->mapHeight());
    DebugCapture capture;
    // Four corners in one message. Heights belong to corners and not to cells, so x = w and y = h
    // are still valid, while x = w + 1 is the first value outside.
    handle(message([&](QDataStream& s) {
        s << qint32(MoveEditor) << qint32(MoveChangeHeight) << quint32(4) << qint32(0) << qint32(0) << 2.5f
          << qint32(w) << qint32(h) << 3.5f << qint32(w + 1) << qint32(0) << 1.0f << qint32(1) << qint32(1) << 4.5f;
    }));
    EXPECT_EQ(capture.linesWith(QStringLiteral("invalid x coordinate %1").arg(w + 1)).count(), 1);
    EXPECT_EQ(mCanvas->heightAtCorner(0, 0), 2.5f);
    EXPECT_EQ(mCanvas->heightAtCorner(w, h), 3.5f);
    // The corner after the invalid one is set as well, so a bad corner is skipped together with
    // its height and the reading stays in step.
    EXPECT_EQ(mCanvas->heightAtCorner(1, 1), 4.5f);
}

TEST_F(Input, TexMapCornersAndTheTextureLimit)
{
    mGame->setGameMode(false);
    QList<QList<int>> emitted;
    QObject::connect(mGame.get(), &Vorna::signalChangeTexMap,
                     [&](int x, int y, unsigned int count, unsigned int* textures, unsigned char* alpha) {
                         // The arrays are copied into the list while the signal runs, as x, y,
                         // count and then pairs of texture and alpha. The pointers are not kept
                         // beyond the call.
                         QList<int> e{x, y, int(count)};
                         for (unsigned int i = 0; i < count; i++)
                             e << int(textures[i]) << int(alpha[i]);
                         emitted.append(e);
                     });
    const QByteArray corners = message([&](QDataStream& s) {
        // The three corners carry 0, 201 and 0 textures. The middle one is just above the limit of
        // 200 and has no texture data behind it.
        s << qint32(MoveEditor) << qint32(MoveChangeTexMap) << quint32(3) << qint32(1) << qint32(2) << quint32(0);
        s << qint32(3) << qint32(4) << quint32(201);
        s << qint32(5) << qint32(6) << quint32(0);
    });
    // The first corner with no textures is 12 bytes.
    EXPECT_EQ(corners.size(), 4 + 4 + 4 + 12 + 12 + 12);
    DebugCapture capture;
    handle(corners);
    // The corner (5, 6) is missing from the result: too many textures end the message, whereas an
    // invalid height corner is merely skipped.
    EXPECT_EQ(emitted, (QList<QList<int>>{{1, 2, 0}}));
    EXPECT_EQ(capture.linesWith(QStringLiteral("more than 200 textures? invalid!")).count(), 1);

    emitted.clear();
    handle(message([&](QDataStream& s) {
        s << qint32(MoveEditor) << qint32(MoveChangeTexMap) << quint32(1) << qint32(1) << qint32(1) << quint32(2)
          << quint32(3) << qint8(-1) << quint32(4) << qint8(10);
    }));
    // The alpha byte is written as a signed -1 and arrives as the unsigned value 255.
    EXPECT_EQ(emitted, (QList<QList<int>>{{1, 1, 2, 3, 255, 4, 10}}));
}

TEST_F(Input, GameModeRefusesForeignEditorMessages)
{
    int texmap = 0;
    QObject::connect(mGame.get(), &Vorna::signalChangeTexMap,
                     [&](int, int, unsigned int, unsigned int*, unsigned char*) { texmap++; });
    DebugCapture capture;
    // Sent without the prefix, since game mode would otherwise stop at the 200 and never get to
    // the refusal of these two ids.
    handle(message([&](QDataStream& s) { s << qint32(MoveChangeHeight) << quint32(1) << qint32(0) << qint32(0) << 5.0f; }));
    handle(message([&](QDataStream& s) { s << qint32(MoveChangeTexMap) << quint32(1) << qint32(0) << qint32(0) << quint32(0); }));
    EXPECT_EQ(mCanvas->heightAtCorner(0, 0), 0.0f);
    EXPECT_EQ(texmap, 0);
    // One capture spans both messages, so the count of 2 means one refusal for each.
    EXPECT_EQ(capture.linesWith(QStringLiteral("refused in game mode")).count(), 2);

    // Spawning for the sender's own side keeps working; for another player not.
    const auto place = [&](quint32 owner) {
        return message([&](QDataStream& s) { s << qint32(MovePlaceUnit) << owner << quint32(2) << qint32(2) << qint32(2); });
    };
    // The same bytes are sent twice and only the sender differs. What counts in game mode is that
    // the named owner is the sender.
    handle(place(player(1)->id()), 0);
    EXPECT_TRUE(player(1)->allUnits()->isEmpty());
    handle(place(player(1)->id()), 1);
    EXPECT_EQ(player(1)->allUnits()->count(), 1);
}

// Local input

TEST_F(Input, ActionRouting)
{
    VornaCommandFrameBase frame;
    VornaCommandFrameBase second;
    mInput->setCommandFrame(&frame);
    {
        DebugCapture capture;
        // A second frame is reported and ignored. The first stays in place and remains the one
        // whose signals are heard, as the later emit on second confirms.
        mInput->setCommandFrame(&second);
        EXPECT_EQ(capture.linesWith(QStringLiteral(
                                        "[virtual void VornaLocalPlayerInput::setCommandFrame(VornaCommandFrameBase*)] "
                                        "CMDFRAME ALREADY SET!!!"))
                      .count(),
                  1);
    }
    EXPECT_EQ(mInput->commandFrame(), &frame);

    Unit* a = unitAt(0, 2, 48, 48);
    Unit* b = unitAt(0, 2, 96, 48);
    Unit* c = unitAt(0, 2, 144, 48);
    Unit* f = factory(0, 192, 192);
    // The selection is out of creation order on purpose: the message has to list the units as the
    // selection does, without sorting them.
    frame.mSelection.mUnits = {c, a, b};
    VnSpecificAction stop;
    stop.setType(ActionStop);
    // The stop action carries no unit; the units come from the frame's selection.
    Q_EMIT frame.signalAction(stop);
    ASSERT_EQ(mRecorder.sent.count(), 1);
    EXPECT_EQ(lastSent(), message([&](QDataStream& s) {
                  s << qint32(MoveStop) << quint32(3) << quint32(c->id()) << quint32(a->id()) << quint32(b->id());
              }));
    Q_EMIT second.signalAction(stop);
    EXPECT_EQ(mRecorder.sent.count(), 1);

    const struct {
        int action;
        int msgid;
        int type;
    } productions[] = {{51, 103, 1}, {52, 103, 2}, {53, 104, 1}, {54, 104, 2}};
    for (const auto& p : productions) {
        VnSpecificAction action;
        action.setType(p.action);
        action.setUnit(f);
        // The local input passes the product id on without looking it up. Whether it exists is
        // decided when the game handles the message.
        action.setProductionId(9);
        Q_EMIT frame.signalAction(action);
        EXPECT_EQ(lastSent(), message([&](QDataStream& s) {
                      s << qint32(p.msgid) << qint32(p.type) << quint32(player(0)->id()) << quint32(f->id())
                        << quint32(9);
                  })) << p.action;
    }

    QList<int> passedOn;
    QObject::connect(mInput, &VornaLocalPlayerInput::signalAction,
                     [&](const VnSpecificAction& a) { passedOn.append(a.type()); });
    const int sent = mRecorder.sent.count();
    VnSpecificAction move;
    move.setType(ActionMove);
    // A move needs a target that is still to be chosen, so the input sends nothing and hands the
    // action on through its own signal.
    Q_EMIT frame.signalAction(move);
    EXPECT_EQ(passedOn, QList<int>{ActionMove});
    EXPECT_EQ(mRecorder.sent.count(), sent);
}

TEST_F(Input, LocalInputRefusals)
{
    Unit* a = unitAt(0, 2, 48, 48);
    DebugCapture capture;
    mInput->stopUnits({});
    // Has a type but neither a unit nor a weapon, so both calls below have to stop at the missing
    // unit.
    VnSpecificAction empty;
    empty.setType(ActionStartUnitProduction);
    mInput->produceAction(empty);
    mInput->layMine(empty);
    VnSpecificAction noWeapon;
    noWeapon.setType(ActionLayMine);
    noWeapon.setUnit(a);
    // This action has a unit but no weapon. slotAction() routes it to layMine(), which therefore
    // gets past the unit check and stops at the weapon.
    mInput->slotAction(noWeapon);
    EXPECT_TRUE(mRecorder.sent.isEmpty());
    // The whole log is compared, so the order of the calls above fixes the order of the lines, and
    // each refusal may report once.
    EXPECT_EQ(bare(capture.lines()), (QStringList{
                         "ERROR: [void VornaLocalPlayerInput::stopUnits(QPtrList<Unit>)] No units!",
                         "ERROR: [virtual void VornaLocalPlayerInput::produceAction(const VnSpecificAction&)] NULL unit",
                         "ERROR: [void VornaLocalPlayerInput::layMine(const VnSpecificAction&)] NULL unit",
                         "ERROR: [void VornaLocalPlayerInput::layMine(const VnSpecificAction&)] NULL weapon",
                     }));
    EXPECT_EQ(mInput->rtti(), 125);
}

} // namespace

#include "test_playerinput.moc"
