/*
 * Covers the loading of difficulty files into the global game parameters and the weighted random
 * draw. A load test writes its cfg files into a temporary folder and starts a child there, which
 * loads them, compares the globals and answers through its exit code. The parent process then
 * checks that code and the captured output. Because the globals change only in the child, the
 * tests do not depend on their order.
 */
#include "gameparameters.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// Each test runs in a child inside a folder of its own, so the parameters
// start from their built-in values every time.
template <typename Fn>
vntest::ChildResult inFolder(const vntest::TempDir& dir, Fn fn)
{
    // The difficulty file names are relative to the working folder, so the child has to change
    // into the temporary folder before fn runs. Exit code 99 stands apart from the small codes the
    // tests use themselves.
    return vntest::runInChild([&] {
        if (chdir(dir.path().c_str()) != 0)
            _exit(99);
        fn();
    });
}

TEST(Difficulty, FileNameCarriesTheLevel)
{
    EXPECT_EQ(difficultyFileName(2), "./cfg/gorlaxDifficulty2.cfg");
    EXPECT_EQ(difficultyFileName(4), "./cfg/gorlaxDifficulty4.cfg");
}

TEST(Difficulty, TableHoldsOneHundredDistinctKeys)
{
    // A set drops duplicates, so 100 entries in both sets mean that no two rows share a key and no
    // two rows write to the same variable.
    std::set<std::string> keys;
    std::set<int*> targets;
    for (const ParameterKey& k : difficultyKeys()) {
        keys.insert(k.key);
        targets.insert(k.value);
    }
    EXPECT_EQ(difficultyKeys().size(), 100u);
    EXPECT_EQ(keys.size(), 100u);
    EXPECT_EQ(targets.size(), 100u);
}

TEST(Difficulty, EveryKeyReachesItsEntry)
{
    vntest::TempDir dir;
    std::string file;
    // Counts up by 3 per row, from 1000 to 1297 in the last of the 100 rows, far from the small
    // formation sizes. A row wired to the wrong variable therefore shows up as a wrong number.
    int v = 1000;
    std::map<std::string, int> wanted;
    int size = 2;
    for (const ParameterKey& k : difficultyKeys()) {
        // Formation sizes must stay small; every other value is distinct.
        const bool isSize = k.rule == RULE_FORMATION_SIZE;
        const int value = isSize ? size++ : v;
        wanted[k.key] = value;
        file += std::string(k.key) + "=" + std::to_string(value) + "\n";
        v += 3;
    }
    dir.write("cfg/gorlaxDifficulty3.cfg", file);
    // The exit code names the check that failed: 2 for the spot checks, 3 for the entries without
    // a key, 4 for the walk over the whole table.
    auto r = inFolder(dir, [&] {
        loadDifficulty(3);
        // Spot checks by table name, independent of the key table.
        if (GAME_LENGTH != wanted["GAME_LENGTH"] || ITEM_APPEAR_CHANCES[1] != wanted["ITEM_APPEAR_CHANCE_DUMBRIFE_DOUBLE"]
            || ENEMY_HITPOINTS[2] != wanted["TURRET_HITPOINTS"]
            || ENEMY_RAND_WAIT_SECONDARY[2] != wanted["ENEMY_RAND_WAIT_SECONDARY_TURRET"]
            || FORMATION_SP_PRIM_RAND_DELAY[10] != wanted["FORMATION_SP_PRIM_RAND_DELAY_RIGHT_LEFT_MEDIUM"]
            || GENERATE_FORMATION_RAND_DELAY != wanted["GENERATE_FORMATION_RAND_DELAY"])
            _exit(2);
        // Keyless entries keep their built-in values.
        if (ENEMY_HITPOINTS[7] != 3000 || SONIC_ACTIVATION_DIST != 200 || FORMATION_SP_PRIM_DELAY[0] != 0)
            _exit(3);
        // Runs after the whole file is loaded, so it also catches a row that overwrites the value
        // of an earlier one.
        for (const ParameterKey& k : difficultyKeys())
            if (*k.value != wanted[k.key])
                _exit(4);
        _exit(0);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // No output means that no value was refused and no file was missing.
    EXPECT_EQ(r.out, "");
}

// The table's key is spelled DUMBRIFE, as the test above uses it. Any other spelling matches no
// row, so the built-in 20 stays.
TEST(Difficulty, CorrectlySpelledDumbfireKeySetsNothing)
{
    vntest::TempDir dir;
    dir.write("cfg/gorlaxDifficulty0.cfg", "ITEM_APPEAR_CHANCE_DUMBFIRE_DOUBLE=99\n");
    auto r = inFolder(dir, [] {
        loadDifficulty(0);
        _exit(ITEM_APPEAR_CHANCES[1] == 20 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
}

TEST(Difficulty, ValuesPersistAcrossLoadsAndMissingFilesAreReported)
{
    vntest::TempDir dir;
    dir.write("cfg/gorlaxDifficulty2.cfg", "ITEM_NUKE_AMMO=5\nGAME_LENGTH=20000\n");
    dir.write("cfg/gorlaxDifficulty0.cfg", "GAME_LENGTH=1000\n");
    // A load does not go back to the built-in values first. Level 2 sets both values, level 0 then
    // replaces only GAME_LENGTH, and level 1 has no file and changes nothing, so the nuke value 5
    // from level 2 is still there at the end.
    auto r = inFolder(dir, [] {
        loadDifficulty(2);
        loadDifficulty(0);
        loadDifficulty(1);
        _exit(ITEM_NUKE_AMMO == 5 && GAME_LENGTH == 1000 && ITEM_LIFETIME == 20000 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Options: Error while opening ./cfg/gorlaxDifficulty1.cfg\n");
}

// kept is the built-in value that must survive the refused line. The target pointer stays usable
// in the child, which starts as a copy of this process.
struct BadValue {
    const char* line;
    const char* key;
    int* target;
    int kept;
};

TEST(Difficulty, ValuesThatWouldCrashTheGameAreRefused)
{
    const BadValue cases[] = {
        {"ITEM_APPEAR_RAND_DELAY=0", "ITEM_APPEAR_RAND_DELAY", &ITEM_APPEAR_RAND_DELAY, 20000},
        {"ENEMY_DIES_ITEM_APPEAR_CHANCE_FIGHTER=0", "ENEMY_DIES_ITEM_APPEAR_CHANCE_FIGHTER",
         &ENEMY_DIES_ITEM_APPEAR_CHANCE[0], 15},
        {"GENERATE_ENEMY_RAND_DELAY=-1", "GENERATE_ENEMY_RAND_DELAY", &GENERATE_ENEMY_RAND_DELAY, 2000},
        {"ENEMY_RAND_WAIT_TURRET=-1", "ENEMY_RAND_WAIT_TURRET", &ENEMY_RAND_WAIT_PRIMARY[2], 300},
        {"ENEMY_APPEAR_CHANCE_BOMBER=-5", "ENEMY_APPEAR_CHANCE_BOMBER", &ENEMY_APPEAR_CHANCES[1], 40},
        // A formation this large would hold the game at every re-form.
        {"FORMATION_MAX_NR_ENEMYS_V=10", "FORMATION_MAX_NR_ENEMYS_V", &FORMATION_MAX_NR_ENEMYS[0], 7},
        {"FORMATION_MAX_NR_ENEMYS_LINE=2147483647", "FORMATION_MAX_NR_ENEMYS_LINE", &FORMATION_MAX_NR_ENEMYS[3], 6},
        // Past the int range: atoi would have made this one 1215752191.
        {"ITEM_APPEAR_RAND_DELAY=99999999999", "ITEM_APPEAR_RAND_DELAY", &ITEM_APPEAR_RAND_DELAY, 20000},
        {"ENEMY_APPEAR_CHANCE_BOMBER=-99999999999", "ENEMY_APPEAR_CHANCE_BOMBER", &ENEMY_APPEAR_CHANCES[1], 40},
    };
    for (const BadValue& c : cases) {
        vntest::TempDir dir;
        // The valid GAME_LENGTH line follows the bad one to show that a refusal does not stop the
        // reading of the file.
        dir.write("cfg/gorlaxDifficulty1.cfg", std::string(c.line) + "\nGAME_LENGTH=777\n");
        auto r = inFolder(dir, [&] {
            loadDifficulty(1);
            _exit(*c.target == c.kept && GAME_LENGTH == 777 ? 0 : 1);
        });
        EXPECT_EQ(r.exitCode, 0) << c.line;
        EXPECT_NE(r.out.find(c.key), std::string::npos) << r.out;
        // One line of output per refused value, and none for the good line after it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST(Difficulty, LimitValuesAreAccepted)
{
    vntest::TempDir dir;
    // The counterpart of the refused values above: 1 is the lowest item delay, while the enemy
    // delay, the chance and the block size may be 0.
    dir.write("cfg/gorlaxDifficulty1.cfg",
              "ITEM_APPEAR_RAND_DELAY=1\nGENERATE_ENEMY_RAND_DELAY=0\nFORMATION_MAX_NR_ENEMYS_BLOCK=0\n"
              "FORMATION_MAX_NR_ENEMYS_LINE=6\nENEMY_APPEAR_CHANCE_TURRET=0\n");
    auto r = inFolder(dir, [] {
        loadDifficulty(1);
        _exit(ITEM_APPEAR_RAND_DELAY == 1 && GENERATE_ENEMY_RAND_DELAY == 0 && FORMATION_MAX_NR_ENEMYS[2] == 0
                      && FORMATION_MAX_NR_ENEMYS[3] == 6 && ENEMY_APPEAR_CHANCES[2] == 0
                  ? 0
                  : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
}

struct SizeCase {
    const char* line;
    int* target;
    int taken;
    bool told; // "out of range, keeping" the value before
};

// Above the formations' place tables (7, the line 6) a formation sits on
// its centre; a negative size gives formations without members. Only a size
// whose re-forming would hold the game is refused.
TEST(Difficulty, FormationSizesAreTakenUpToTheLargestThatReformsInTime)
{
    // Size 10 is refused and the built-in 7 stays. Sizes below zero, down to the lowest int, are
    // stored as 0 without a message.
    const SizeCase cases[] = {
        {"FORMATION_MAX_NR_ENEMYS_V=8", &FORMATION_MAX_NR_ENEMYS[0], 8, false},
        {"FORMATION_MAX_NR_ENEMYS_BLOCK=9", &FORMATION_MAX_NR_ENEMYS[2], 9, false},
        {"FORMATION_MAX_NR_ENEMYS_LINE=7", &FORMATION_MAX_NR_ENEMYS[3], 7, false},
        {"FORMATION_MAX_NR_ENEMYS_LINE=9", &FORMATION_MAX_NR_ENEMYS[3], 9, false},
        {"FORMATION_MAX_NR_ENEMYS_REVERSE_V=10", &FORMATION_MAX_NR_ENEMYS[1], 7, true},
        {"FORMATION_MAX_NR_ENEMYS_LINE=-1", &FORMATION_MAX_NR_ENEMYS[3], 0, false},
        {"FORMATION_MAX_NR_ENEMYS_V=-2147483648", &FORMATION_MAX_NR_ENEMYS[0], 0, false},
    };
    EXPECT_EQ(FORMATION_SIZE_LIMIT, 9);
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.line);
        vntest::TempDir dir;
        dir.write("cfg/gorlaxDifficulty2.cfg", std::string(c.line) + "\n");
        auto r = inFolder(dir, [&] {
            loadDifficulty(2);
            _exit(*c.target == c.taken ? 0 : 1);
        });
        EXPECT_EQ(r.exitCode, 0);
        // The part of the line before the equals sign. The message below can spell out 10 and 7
        // because only one case is told.
        const std::string key = std::string(c.line).substr(0, std::string(c.line).find('='));
        EXPECT_EQ(r.out, c.told ? "loadDifficulty: ./cfg/gorlaxDifficulty2.cfg: value 10 of " + key
                                      + " is out of range, keeping 7\n"
                                : "");
    }
}

TEST(Difficulty, ShotPatternWithoutAnyDelayKeepsItsOldPair)
{
    vntest::TempDir dir;
    // Delay and random delay are judged as a pair. Pattern 7 would get 0 and 0, so it keeps 150
    // and 0. Pattern 1 gets delay 0 but still has its random part of 80, so it is accepted.
    dir.write("cfg/gorlaxDifficulty1.cfg",
              "FORMATION_SP_PRIM_DELAY_LEFT_RIGHT_FAST=0\nFORMATION_SP_PRIM_RAND_DELAY_LEFT_RIGHT_FAST=0\n"
              "FORMATION_SP_PRIM_DELAY_RAND_FAST=0\n");
    auto r = inFolder(dir, [] {
        loadDifficulty(1);
        _exit(FORMATION_SP_PRIM_DELAY[7] == 150 && FORMATION_SP_PRIM_RAND_DELAY[7] == 0
                      && FORMATION_SP_PRIM_DELAY[1] == 0 && FORMATION_SP_PRIM_RAND_DELAY[1] == 80
                  ? 0
                  : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("FORMATION_SP_PRIM_DELAY_LEFT_RIGHT_FAST"), std::string::npos) << r.out;
}

TEST(Difficulty, LongShotPatternDelaysAreKept)
{
    vntest::TempDir dir;
    // The two delays add up to 4000000000, past the int limit of 2147483647, so a check of the
    // pair must not rest on an int sum.
    dir.write("cfg/gorlaxDifficulty1.cfg",
              "FORMATION_SP_PRIM_DELAY_RAND_FAST=2000000000\nFORMATION_SP_PRIM_RAND_DELAY_RAND_FAST=2000000000\n");
    auto r = inFolder(dir, [] {
        loadDifficulty(1);
        _exit(FORMATION_SP_PRIM_DELAY[1] == 2000000000 && FORMATION_SP_PRIM_RAND_DELAY[1] == 2000000000 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(Difficulty, RandValueFollowsTheWeights)
{
    const int onlyLast[3] = {0, 0, 5};
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(getRandValue(onlyLast, 3), 2);
    const int even[2] = {1, 1};
    int counts[2] = {0, 0};
    // A fixed seed makes the draws repeatable. Even weights give about 500 each, and the limit of
    // 400 leaves room for another rand().
    srand(1);
    for (int i = 0; i < 1000; ++i)
        ++counts[getRandValue(even, 2)];
    EXPECT_GT(counts[0], 400);
    EXPECT_GT(counts[1], 400);
}

// Weights come from hand-edited difficulty files: their sum may pass the
// range of an int without the draw going wrong.
TEST(Difficulty, RandValueOverHugeWeights)
{
    // The sum is 3000000000, which an int cannot hold. Equal weights give each index about 133 of
    // the 400 draws.
    const int huge[3] = {1000000000, 1000000000, 1000000000};
    int counts[3] = {0, 0, 0};
    srand(3);
    for (int i = 0; i < 400; ++i)
        ++counts[getRandValue(huge, 3)];
    EXPECT_GT(counts[0], 100);
    EXPECT_GT(counts[1], 100);
}

TEST(Difficulty, RandValueOverZeroWeightsEndsTheProgram)
{
    const int zeros[4] = {0, 0, 0, 0};
    EXPECT_EXIT(getRandValue(zeros, 4), ::testing::ExitedWithCode(1), "");
    // EXPECT_EXIT looks only at stderr, but the message goes to stdout, so a second child captures
    // it.
    auto r = vntest::runInChild([&] { getRandValue(zeros, 4); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Error in getRandValue: sum==0!\n");
    const int some[2] = {1, 1};
    // The third argument sets the draw to 1000, beyond the weight sum of 2, so no index matches
    // and the other error exit is reached.
    auto r2 = vntest::runInChild([&] { getRandValue(some, 2, 1000); });
    EXPECT_EQ(r2.exitCode, 1);
    EXPECT_EQ(r2.out.rfind("Error in getRandValue: val: ", 0), 0u) << r2.out;
}

} // namespace
