// The world simulation end to end: two players on a 32 x 32 map with a
// water strip; units cross cells and collide, an explosion destroys some,
// wrecks and shots go on schedule, and two runs give the same dump.
#include "testspecies.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <vector>
#include <gtest/gtest.h>

namespace {

std::string scenario(const std::string& species, const std::string& doc)
{
    return "species " + species + "\n"
           "map 32 32\n"
           "water 16\n"
           "players 2\n"
           // Two tanks ordered past each other in row 3; a flyer crosses
           // the water.
           "unit 0 2 2 3\n"
           "unit 1 2 12 3\n"
           "unit 0 3 14 8\n"
           // Carts and a tank in a group for the explosion.
           "unit 1 4 20 20\n"
           "unit 1 4 21 20\n"
           "unit 1 2 22 20\n"
           "unit 0 1 2 25\n"
           "move 1 8 3\n"
           "move 2 6 3\n"
           "move 3 20 8\n"
           "advance 31\n"
           "dump\n"
           // The wrecks' explosions (delay 10) go off in their tenth step,
           // at count 0, and stay spent on the canvas until count 19.
           "explosion 1000 984 200 2 0\n"
           "advance 20\n"
           "dump\n"
           "advance 200\n"
           "dump\n"
           "save " + doc + "\n";
}

vntest::ChildResult run(const vntest::TempDir& dir, const std::string& name)
{
    dir.write(name + ".txt", scenario(dir.file("species/"), dir.file(name + ".xml")));
    return vntest::runProgram({std::getenv("VN_WORLDSIM"), dir.file(name + ".txt")});
}

TEST(WorldSimulation, TwoRunsGiveTheSameDump)
{
    vntest::TempDir dir;
    writeTestSpecies(dir.file("species/"));
    const vntest::ChildResult a = run(dir, "a");
    ASSERT_TRUE(a.exited && a.exitCode == 0) << a.err;
    const vntest::ChildResult b = run(dir, "b");
    ASSERT_TRUE(b.exited && b.exitCode == 0) << b.err;
    EXPECT_EQ(a.out, b.out);

    // Each dump: one line per item ("id kind x y z rotation ...") and a
    // closing "items <n> destroyed <n> particles <n>".
    QList<QMap<int, QStringList>> dumps;
    QStringList summaries;
    QMap<int, QStringList> current;
    for (const QString& line : QString::fromStdString(a.out).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("items "))) {
            summaries.append(line);
            dumps.append(current);
            current.clear();
        } else {
            const QStringList w = line.split(' ');
            current.insert(w[0].toInt(), w);
        }
    }
    ASSERT_EQ(dumps.count(), 3) << a.out;

    // The explosion killed both carts (their wrecks stay for now) and hurt
    // the tank beside them; each cart left a delayed explosion that went off.
    EXPECT_EQ(summaries[1], QStringLiteral("items 9 destroyed 2 particles 0"));
    EXPECT_EQ(dumps[1][4].mid(6, 6), QStringList({"health", "0", "work", "6", "advancework", "6"}));
    EXPECT_EQ(dumps[1][5][7], QStringLiteral("0"));
    EXPECT_LT(dumps[1][6][7].toInt(), 100);
    EXPECT_EQ(dumps[1][8][1], QStringLiteral("150"));
    EXPECT_EQ(dumps[1][8][7], QStringLiteral("0"));   // spent

    // Early on the tanks are on their way, each with waypoints.
    EXPECT_EQ(dumps[0][1][9], QStringLiteral("2"));
    EXPECT_GT(dumps[0][1][13].toInt(), 0);
    // Later the tanks have passed each other and stand idle on the cells
    // they were sent to, with no way left; the flyer has crossed the water
    // to its cell; wrecks and spent shots are gone.
    const QMap<int, QStringList>& last = dumps[2];
    EXPECT_EQ(summaries[2], QStringLiteral("items 5 destroyed 0 particles 0"));
    struct Arrival {
        int id;
        const char* x;
        const char* y;
    } arrivals[] = {{1, "384.000", "144.000"}, {2, "288.000", "144.000"}, {3, "960.000", "384.000"}};
    for (const Arrival& a : arrivals) {
        EXPECT_EQ(last[a.id][2], QLatin1String(a.x)) << a.id;
        EXPECT_EQ(last[a.id][3], QLatin1String(a.y)) << a.id;
        EXPECT_EQ(last[a.id][9], QStringLiteral("0")) << a.id;
        EXPECT_EQ(last[a.id][13], QStringLiteral("0")) << a.id;
    }
    EXPECT_FALSE(last.contains(4));
    EXPECT_FALSE(last.contains(8));

    // The saved canvas names the five items left.
    QFile doc(QString::fromStdString(dir.file("a.xml")));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(doc.readAll()).count(QStringLiteral("<Item ")), 5);
}

} // namespace

namespace {

// Long moves that are still under way at the save, an attack that moves
// into range, a follower, and a flyer crossing the water.
const char* continuationUnits = "unit 0 2 1 3\n"
                                "unit 1 2 30 5\n"
                                "unit 0 3 1 10\n"
                                "unit 0 4 1 20\n"
                                "unit 1 2 30 28\n"
                                "unit 0 2 3 28\n";
const char* continuationOrders = "move 1 30 3\n"
                                 "move 2 1 5\n"
                                 "move 3 30 12\n"
                                 "follow 4 1\n"
                                 "attack 6 5\n";

// A game runs up to a save; a fresh process loads the saved players and
// canvas and runs on. Its output must equal that of the game run without
// the break. The saves fall on multiples of 20 calls, so that the loading
// game's advance counts, which start at 0, run in step.
struct Continuation {
    const char* name;
    std::string setup;     // map, players, units and orders
    std::string before;    // up to the save
    std::string after;     // from the save on, with the dumps compared
    std::vector<const char*> atSave;   // texts the dump at the save holds
};

TEST(WorldSimulation, SavingAndLoadingContinuesTheGame)
{
    const std::string map = "map 32 32\nwater 16\n";
    const Continuation cases[] = {
        {"moving and attacking", map + "players 2\n" + continuationUnits + continuationOrders, "advance 400\n",
         "advance 200\ndump\n", {"work 2 advancework 2", "work 8 advancework"}},
        // Carts blown up: player 3's only cart so long before the save that
        // its wreck is gone; player 2's only cart and one of player 1's
        // carts 90 calls before it. Their wrecks sink on after the load and
        // go on the tenth count-19 pass after their destruction, the 100th
        // call after the load.
        {"wrecks and eliminated players",
         map + "players 4\n" + continuationUnits +
             "unit 1 4 20 20\n"
             "unit 1 4 20 24\n"
             "unit 2 4 26 14\n"
             "unit 3 4 8 14\n" +
             continuationOrders,
         "advance 100\n"
         "explosion 408 696 100 1 -1\n"
         "advance 190\n"
         "explosion 984 984 100 1 -1\n"
         "explosion 1272 696 100 1 -1\n"
         "advance 90\n",
         "standing\nadvance 1\ndump\nadvance 49\ndump\nadvance 49\ndump\nadvance 1\ndump\nstanding\n",
         {"items 9 destroyed 2", "7 204 960.000 960.000 -0.568", "health 0 work 6 advancework 6"}},
    };
    for (const Continuation& c : cases) {
        SCOPED_TRACE(c.name);
        vntest::TempDir dir;
        writeTestSpecies(dir.file("species/"));
        const std::string species = "species " + dir.file("species/") + "\n";
        dir.write("whole.txt", species + c.setup + c.before + c.after);
        dir.write("first.txt", species + c.setup + c.before + "dump\nsave " + dir.file("mid.xml") + "\n");
        // The loading game has the same map and players, but no units.
        const std::string players = c.setup.substr(0, c.setup.find("unit "));
        dir.write("second.txt", species + players + "load " + dir.file("mid.xml") + "\n" + c.after);
        const vntest::ChildResult whole = vntest::runProgram({std::getenv("VN_WORLDSIM"), dir.file("whole.txt")});
        const vntest::ChildResult first = vntest::runProgram({std::getenv("VN_WORLDSIM"), dir.file("first.txt")});
        const vntest::ChildResult second = vntest::runProgram({std::getenv("VN_WORLDSIM"), dir.file("second.txt")});
        ASSERT_TRUE(whole.exited && whole.exitCode == 0) << whole.err;
        ASSERT_TRUE(first.exited && first.exitCode == 0) << first.err;
        ASSERT_TRUE(second.exited && second.exitCode == 0) << second.err;
        // Every item's id, kind, position, rotation, health, work, advance
        // work and waypoints agree, and so do the destroyed units and the
        // players' units and standing. Not kept by the save, and so chosen
        // not to matter here: the game's random sequence (an idle unit's
        // turn at the end of a move draws from it, and so does debris),
        // unit velocities (recomputed on every move call) and the
        // "waypoint reached" mark inside one move call.
        EXPECT_EQ(second.out, whole.out);
        for (const char* text : c.atSave)
            EXPECT_NE(first.out.find(text), std::string::npos) << text << "\n" << first.out;
    }
}

} // namespace

namespace {

// The sample species' factory, tanks, bomber and harvester take the orders
// that act through weapons and plugins.
std::string sampleSpecies()
{
    return std::string(std::getenv("VN_DATA_DIR")) + "/vorna/themes/species/human/";
}

const char* sampleUnits = "map 16 16\n"
                          "players 2\n"
                          "unit 0 1 2 2\n"      // 1 factory
                          "unit 0 2 6 6\n"      // 2 tank
                          "unit 1 2 14 1\n"     // 3 the enemy's tank, out of everyone's reach
                          "unit 0 3 3 10\n"     // 4 bomber
                          "unit 0 4 10 10\n";   // 5 harvester

QMap<int, QStringList> parseDump(const QString& text)
{
    QMap<int, QStringList> items;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("items ")))
            items.insert(line.section(' ', 0, 0).toInt(), line.split(' '));
    }
    return items;
}

TEST(WorldSimulation, OrdersThroughWeaponsAndPlugins)
{
    vntest::TempDir dir;
    const std::string orders = "species " + sampleSpecies() + "\n" + sampleUnits +
                               "fire 2 3\n"
                               "dump\n"
                               // The factory is built meanwhile.
                               "harvest 5 12 12\n"
                               "bomb 4 1 5 12\n"
                               "attack 2 3\n"
                               "stop 2\n"
                               "advance 100\n"
                               "dump\n"
                               "produce 1 2\n"
                               "mine 2 2\n"
                               "advance 11\n"
                               "dump\n"
                               "advance 200\n"
                               "dump\n";
    dir.write("orders.txt", orders);
    const vntest::ChildResult a = vntest::runProgram({std::getenv("VN_WORLDSIM"), dir.file("orders.txt")});
    ASSERT_TRUE(a.exited && a.exitCode == 0) << a.err;
    const vntest::ChildResult b = vntest::runProgram({std::getenv("VN_WORLDSIM"), dir.file("orders.txt")});
    EXPECT_EQ(a.out, b.out);
    QStringList parts = QString::fromStdString(a.out).split(QRegularExpression(QStringLiteral("items [^\n]*\n")),
                                                            Qt::SkipEmptyParts);
    ASSERT_EQ(parts.count(), 4) << a.out;
    QList<QMap<int, QStringList>> dumps;
    for (const QString& part : parts)
        dumps.append(parseDump(part));

    // The tank's cannon hit at once, whatever the distance: shields and
    // armour took some of it.
    EXPECT_EQ(dumps[0][3][6], QStringLiteral("health"));
    const int hurt = dumps[0][3][7].toInt();
    EXPECT_LT(hurt, 200);
    EXPECT_GT(hurt, 170);
    // Stopped at once: the tank did not go after its target.
    EXPECT_EQ(dumps[1][2].mid(2, 2), QStringList({"288.000", "288.000"}));
    EXPECT_EQ(dumps[1][2][9], QStringLiteral("0"));
    EXPECT_EQ(dumps[1][3][7].toInt(), hurt);
    // The harvester reached its field (where nothing can be mined) and
    // went idle; the bomber flew to its cell and dropped its bomb.
    EXPECT_EQ(dumps[1][5].mid(2, 2), QStringList({"576.000", "576.000"}));
    EXPECT_EQ(dumps[1][5][9], QStringLiteral("0"));
    EXPECT_NE(dumps[1][4].mid(2, 2), QStringList({"144.000", "480.000"}));

    // The tank lays its mine on the eleventh call, a shot beneath it.
    bool mine = false;
    for (const QString& line : parts[2].split('\n', Qt::SkipEmptyParts))
        mine = mine || (line.section(' ', 1, 1) == QLatin1String("150") && line.endsWith(QLatin1String(" active 1")));
    EXPECT_TRUE(mine) << parts[2].toStdString();

    // The factory made a tank: a third one now stands on the map.
    int tanks = 0;
    for (const QStringList& item : dumps[3])
        tanks += item[1] == QLatin1String("202") ? 1 : 0;
    EXPECT_EQ(tanks, 3) << parts[3].toStdString();
}

TEST(WorldSimulation, OrdersAUnitCannotCarryOutAreRefused)
{
    struct Case {
        const char* order;
        const char* message;
    } cases[] = {
        {"produce 2 2", "line 9: unit 2 cannot produce"},
        {"produce 1 3", "line 9: unit 1 cannot produce"},   // still under construction
        {"harvest 2 1 1", "line 9: unit 2 cannot harvest"},
        {"fire 5 3", "line 9: unit 5 cannot fire"},
        {"bomb 2 1 4 4", "line 9: unit 2 cannot bomb"},
        {"mine 4 1", "line 9: unit 4 cannot mine"},
        {"fire 2 99", "line 9: bad fire"},
        {"bomb 4 1 x 4", "line 9: bad bomb"},
        {"mine 99 1", "line 9: bad mine"},
    };
    vntest::TempDir dir;
    for (const Case& c : cases) {
        dir.write("bad.txt", "species " + sampleSpecies() + "\n" + sampleUnits + c.order + "\n");
        const vntest::ChildResult r = vntest::runProgram({std::getenv("VN_WORLDSIM"), dir.file("bad.txt")});
        ASSERT_TRUE(r.exited) << c.order;
        EXPECT_EQ(r.exitCode, 1) << c.order;
        EXPECT_NE(r.err.find(std::string("vnworldsim: ") + c.message), std::string::npos) << c.order << "\n" << r.err;
    }
}

} // namespace
