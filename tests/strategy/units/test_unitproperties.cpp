// Unit types read from "index.unit": defaults and checks of every group,
// plugin sets, weapon groups and the weapon summary, actions, saving,
// resetting and emptying the plugin list.
#include "exactrealtext.h"
#include "harvesterproperties.h"
#include "pluginproperties.h"
#include "productionproperties.h"
#include "refineryproperties.h"
#include "repairproperties.h"
#include "speciesfake.h"
#include "unitaction.h"
#include "unitproperties.h"
#include "unitsoundevent.h"
#include "vnconfigfile.h"
#include "vornaweaponproperties.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <random>
#include <memory>

namespace {

// Tests that feed small "index.unit" texts to UnitProperties and compare its getters, its plugin
// objects and the captured debug lines with expected values. A test writes its text into the
// fixture's temporary directory, constructs the type from that path and then reads the result,
// often once per row of a case table, with SCOPED_TRACE naming the row that failed. Where messages
// matter, a DebugCapture has to exist before the call that prints them. Later tests also save a
// type, construct a second one from the saved file and compare the two. googletest builds a new
// fixture for each test, so tests share no files.
class UnitFiles : public testing::Test
{
protected:
    // Writes the text as a unit's "index.unit" and returns its path.
    QString write(const std::string& text, const std::string& dir = "unit")
    {
        // With the default directory every call replaces the same file, so a test holds one
        // current text at a time. A test that needs a separate file passes another directory name,
        // as the saving test does with "keep".
        mDir.write(dir + "/index.unit", text);
        return QString::fromStdString(mDir.file(dir + "/index.unit"));
    }
    // The file is written while the constructor's arguments are evaluated, so it is complete
    // before the type reads it. The defaults stand for reduced mode without a species; tests of
    // actions and models pass true and a SpeciesFake.
    std::unique_ptr<UnitProperties> load(const std::string& text, bool full = false, VnSpeciesAccess* species = nullptr)
    {
        return std::make_unique<UnitProperties>(species, write(text), full);
    }
    vntest::TempDir mDir;
};

TEST_F(UnitFiles, OnlyAnIdGivesAMobileLandTypeWithDefaults)
{
    // Id is given because an id of 0 is reported as an error; everything else checked here comes
    // from defaults.
    auto u = load("[Vorna Unit]\nId=7\n");
    EXPECT_EQ(u->typeId(), 7u);
    EXPECT_TRUE(u->isMobile());
    EXPECT_FALSE(u->isFacility());
    // Sizes are given in cells and kept in canvas units, 48 to a cell, so the default of one cell
    // reads as 48.
    EXPECT_EQ(u->unitWidth(), 48u);
    EXPECT_EQ(u->unitHeight(), 48u);
    EXPECT_FLOAT_EQ(u->unitDepth(), 1.0f);
    EXPECT_EQ(u->health(), 100u);
    EXPECT_EQ(u->mineralCost(), 100u);
    EXPECT_EQ(u->oilCost(), 0u);
    EXPECT_EQ(u->sightRange(), 5u);
    EXPECT_EQ(u->productionTime(), 100u);
    // Without a Producer key a mobile type takes its terrain type as producer, here 0 for land. A
    // facility gets 10 instead.
    EXPECT_EQ(u->producer(), 0u);
    EXPECT_FLOAT_EQ(u->speed(), 0.0f);
    // These are the defaults of loading. reset() uses another pair, 0.5 and 1.0, which the reset
    // test checks, so the two sets must not be merged carelessly.
    EXPECT_FLOAT_EQ(u->accelerationSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(u->decelerationSpeed(), 0.2f);
    EXPECT_EQ(u->rotationSpeed(), 0);
    EXPECT_TRUE(u->canGoOnLand());
    EXPECT_FALSE(u->canGoOnWater());
    EXPECT_TRUE(u->plugins()->isEmpty());
    EXPECT_EQ(u->name(), QStringLiteral("Unknown"));
    EXPECT_EQ(u->explodingFragmentDamage(), 10);
    EXPECT_FLOAT_EQ(u->explodingFragmentDamageRange(), 0.5f);
    EXPECT_TRUE(u->textureNames().isEmpty());
    // The sound map is filled with an entry per event even though the file has no [Sounds] group.
    const QMap<int, QString> sounds = u->sounds();
    EXPECT_EQ(sounds.value(OrderMove), QStringLiteral("order_move"));
    EXPECT_EQ(sounds.value(OrderAttack), QStringLiteral("order_attack"));
    EXPECT_EQ(sounds.value(OrderSelect), QStringLiteral("order_select"));
    EXPECT_EQ(sounds.value(ReportProduced), QStringLiteral("report_produced"));
    EXPECT_EQ(sounds.value(ReportDestroyed), QStringLiteral("report_destroyed"));
    EXPECT_EQ(sounds.value(ReportUnderAttack), QStringLiteral("report_underattack"));
    // unitPath() is the directory of the file, with the slash at its end, not the path of
    // "index.unit" itself.
    EXPECT_EQ(u->unitPath(), QString::fromStdString(mDir.file("unit/")));
}

TEST_F(UnitFiles, VornaUnitKeysAndTheirChecks)
{
    struct Case {
        // Lines added below an Id of 3, so each row changes only the keys it names and the
        // warnings can quote the unit id.
        const char* keys;
        const char* message; // one line with this text, or none
        // The product with 48 is cut, not rounded: 1.5 gives 72, and 0.99 gives 47.52 and so 47. A
        // negative, NaN or far too large size falls back to one cell, which is 48.
        unsigned int width, height;
        // 0 is land only, 1 is water only and 2 is both. Values on either side of that range, such
        // as 7 and -1, become 0.
        int terrain;
        // Derived from the terrain after its check: TerrainType=2 gives producer 2, while the
        // refused 7 gives 0. An explicit Producer=5 wins over the terrain.
        unsigned int producer;
        bool land, water;
    } cases[] = {
        {"TerrainType=2\n", nullptr, 48, 48, 2, 2, true, true},
        {"TerrainType=1\n", nullptr, 48, 48, 1, 1, false, true},
        {"TerrainType=7\n", "Invalid TerrainType value: 7 for unit 3, defaulting to 0", 48, 48, 0, 0, true, false},
        {"TerrainType=-1\n", "Invalid TerrainType value: -1 for unit 3, defaulting to 0", 48, 48, 0, 0, true, false},
        {"UnitWidth=1.5\nUnitHeight=0.99\n", nullptr, 72, 47, 0, 0, true, false},
        {"UnitWidth=-1\n", "Invalid UnitWidth value: -1 for unit 3, defaulting to 1", 48, 48, 0, 0, true, false},
        {"UnitHeight=nan\n", "Invalid UnitHeight value: nan for unit 3, defaulting to 1", 48, 48, 0, 0, true, false},
        {"UnitWidth=1e30\n", "Invalid UnitWidth value: 1e30 for unit 3, defaulting to 1", 48, 48, 0, 0, true, false},
        {"Producer=5\n", nullptr, 48, 48, 0, 5, true, false},
    };
    for (const Case& c : cases) {
        // Created before the load because the warnings are printed inside the constructor.
        DebugCapture capture;
        auto u = load(std::string("[Vorna Unit]\nId=3\n") + c.keys);
        const QStringList lines = capture.lines();
        SCOPED_TRACE(c.keys);
        // A row with a message needs exactly one matching line but tolerates others; a row without
        // one demands that the load prints nothing at all.
        if (c.message)
            EXPECT_EQ(lines.filter(QString::fromLatin1(c.message)).count(), 1) << lines.join('\n').toStdString();
        else
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        EXPECT_EQ(u->unitWidth(), c.width);
        EXPECT_EQ(u->unitHeight(), c.height);
        EXPECT_EQ((int)u->terrainType(), c.terrain);
        EXPECT_EQ(u->producer(), c.producer);
        EXPECT_EQ(u->canGoOnLand(), c.land);
        EXPECT_EQ(u->canGoOnWater(), c.water);
    }
}

TEST_F(UnitFiles, MissingFileAndIdZeroAreReported)
{
    DebugCapture capture;
    // The path is made by hand because load() would create the file. Nothing is ever written to
    // "none".
    const QString missing = QString::fromStdString(mDir.file("none/index.unit"));
    // A file that does not exist is not fatal: the type gets id 0, one error line with the path,
    // and is still a usable mobile type with defaults.
    UnitProperties u(nullptr, missing, false);
    const QStringList lines = capture.lines();
    EXPECT_EQ(u.typeId(), 0u);
    EXPECT_EQ(lines.filter(QStringLiteral("ERROR: Invalid TypeId: 0 in unit file ") + missing).count(), 1);
    EXPECT_TRUE(u.isMobile());
}

TEST_F(UnitFiles, SpeedAndRotationSpeed)
{
    // A speed is refused where twice it, the default rotation speed, does
    // not fit an int; 1073741760 is the largest float below 2^30.
    struct Case {
        const char* keys;
        float speed;
        // Without a RotationSpeed key this is twice the speed, cut to an int: 1.75 gives 3.5 and
        // so 3, and 0.4 gives 0.8 and so 0. The largest accepted speed gives 2147483520, just
        // under the int limit of 2147483647, while 2^30 would give 2^31. A given RotationSpeed=45
        // is kept even when the speed itself is refused.
        int rotation;
        // The warning prints six significant digits, so 1073741824 appears as 1.07374e+09. A null
        // pointer means the speed is accepted and no warning may mention it.
        const char* refused; // the value as the warning gives it
    } cases[] = {
        {"Speed=1.75\n", 1.75f, 3, nullptr},
        {"Speed=-2\n", 0.0f, 0, "-2"},
        {"Speed=0.4\n", 0.4f, 0, nullptr},
        {"Speed=3\nRotationSpeed=45\n", 3.0f, 45, nullptr},
        {"Speed=1073741760\n", 1073741760.0f, 2147483520, nullptr},
        {"Speed=1073741824\n", 0.0f, 0, "1.07374e+09"},
        {"Speed=4444444444\n", 0.0f, 0, "4.44444e+09"},
        {"Speed=4444444444\nRotationSpeed=45\n", 0.0f, 45, "4.44444e+09"},
        {"Speed=inf\n", 0.0f, 0, "inf"},
        {"Speed=-inf\n", 0.0f, 0, "-inf"},
        {"Speed=nan\n", 0.0f, 0, "nan"},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        auto u = load(std::string("[Vorna Unit]\nId=4\n[Vorna Mobile Unit]\n") + c.keys);
        SCOPED_TRACE(c.keys);
        EXPECT_FLOAT_EQ(u->speed(), c.speed);
        EXPECT_EQ(u->rotationSpeed(), c.rotation);
        // Only warnings that name a speed are counted, so an unrelated message does not fail a
        // row.
        const QStringList warnings = capture.linesWith(QStringLiteral("WARNING: ")).filter(QStringLiteral("Speed"));
        if (c.refused) {
            // This has to be an ASSERT, since the next statement reads the first element of the
            // list.
            ASSERT_EQ(warnings.count(), 1) << warnings.join('\n').toStdString();
            EXPECT_TRUE(warnings[0].endsWith(QStringLiteral("Invalid Speed value: %1 for unit 4, defaulting to 0").arg(c.refused)))
                << warnings[0].toStdString();
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        }
    }
}

TEST_F(UnitFiles, FacilityPart)
{
    auto u = load("[Vorna Unit]\nId=9\nIsFacility=true\n");
    EXPECT_TRUE(u->isFacility());
    EXPECT_FALSE(u->isMobile());
    // The construction steps belong to the facility part and default to 20. The mobile part is
    // absent, which is why the speed below reads as 0.
    EXPECT_EQ(u->constructionSteps(), 20u);
    // A facility does not take its producer from the terrain: the terrain here is land, which
    // would give 0, yet the default is 10.
    EXPECT_EQ(u->producer(), 10u);
    EXPECT_TRUE(u->canGoOnLand());
    EXPECT_FALSE(u->canGoOnWater());
    EXPECT_FLOAT_EQ(u->speed(), 0.0f);
}

TEST_F(UnitFiles, HitPointNeedsThreeValues)
{
    auto three = load("[Vorna Unit]\nId=1\nHitPoint=1,2,0.5\n");
    // The first two values are cells and are scaled by 48, the third is taken as it stands:
    // 1,2,0.5 becomes 48,96,0.5.
    EXPECT_TRUE(three->hitPoint().isEqual(VnVector3(48, 96, 0.5f)));
    DebugCapture capture;
    // A list that is too short is dropped as a whole. The two given values are not used to make a
    // partial point such as 48,96,0.
    auto two = load("[Vorna Unit]\nId=1\nHitPoint=1,2\n");
    EXPECT_TRUE(two->hitPoint().isEqual(VnVector3(0, 0, 0)));
}

TEST_F(UnitFiles, WeaponSummaryCountsAutoUseWeaponsOnly)
{
    // A template with two %s marks, one per weapon. The first weapon hits land at range 9 and the
    // second hits air at range 12, so the land and air sides of the summary can be told apart.
    const std::string weapons = "[Vorna Unit]\nId=2\nWeapons=2\n"
                                "[Weapon_0]\nType=0\nRange=9\nCanShootAtLandUnits=true\nAutoUse=%s\n"
                                "[Weapon_1]\nType=0\nRange=12\nCanShootAtAirUnits=true\nAutoUse=%s\n";
    struct Case {
        const char* autoUse;
        bool air, land;
        // Each is the largest range among the weapons with AutoUse=true that can hit that kind of
        // target. With both in auto use they are 9 for land, 12 for air and 12 overall; with
        // neither they all stay 0.
        unsigned long landRange, airRange, maxRange;
    } cases[] = {{"true", true, true, 9, 12, 12}, {"false", false, false, 0, 0, 0}};
    for (const Case& c : cases) {
        std::string text = weapons;
        // The first replacement removes the first mark, so the same search in the next line finds
        // the mark of the second weapon.
        text.replace(text.find("%s"), 2, c.autoUse);
        text.replace(text.find("%s"), 2, c.autoUse);
        auto u = load(text);
        SCOPED_TRACE(c.autoUse);
        EXPECT_EQ(u->canShootAtAirUnits(), c.air);
        EXPECT_EQ(u->canShootAtLandUnits(), c.land);
        EXPECT_EQ(u->maxLandWeaponRange(), c.landRange);
        EXPECT_EQ(u->maxAirWeaponRange(), c.airRange);
        EXPECT_EQ(u->maxWeaponRange(), c.maxRange);
        // Weapon ids start at 1 while the groups start at 0: [Weapon_0] is id 1 and [Weapon_1] is
        // id 2. An id past the last weapon gives null. The weapons keep their own ranges even when
        // AutoUse=false leaves them out of the summary.
        ASSERT_NE(u->weaponProperties(1), nullptr);
        ASSERT_NE(u->weaponProperties(2), nullptr);
        EXPECT_EQ(u->weaponProperties(1)->range(), 9u);
        EXPECT_EQ(u->weaponProperties(2)->range(), 12u);
        EXPECT_EQ(u->weaponProperties(3), nullptr);
    }
}

TEST_F(UnitFiles, WeaponCountsOutOfRange)
{
    struct Case {
        const char* count;
        // The count is held between 0 and 100: 101 and the largest int both load 100 weapons, and
        // -3 loads none. Exactly 100 is still allowed without the message.
        int weapons;
        const char* message;
    } cases[] = {
        {"2147483647", 100, "Too many weapons: 2147483647 for unit 2, loading only 100"},
        {"101", 100, "Too many weapons: 101 for unit 2, loading only 100"},
        {"100", 100, nullptr},
        {"-3", 0, nullptr},
        {"0", 0, nullptr},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        auto u = load(std::string("[Vorna Unit]\nId=2\nWeapons=") + c.count + "\n");
        const QStringList lines = capture.lines();
        SCOPED_TRACE(c.count);
        // The file has no [Weapon_n] groups here, so the number of plugins shows that the count
        // alone decides how many weapons are made.
        EXPECT_EQ(u->plugins()->count(), c.weapons);
        // Rows without a message do not require silence, because each weapon without a group
        // prints a line about its own speed, as the next test shows.
        if (c.message)
            EXPECT_EQ(lines.filter(QString::fromLatin1(c.message)).count(), 1) << lines.join('\n').toStdString();
    }
}

TEST_F(UnitFiles, CountedButMissingWeaponGroupStillGivesAWeapon)
{
    DebugCapture capture;
    auto u = load("[Vorna Unit]\nId=2\nWeapons=1\n");
    VornaWeaponProperties* w = u->weaponProperties(1);
    ASSERT_NE(w, nullptr);
    // The type defaults to missile and the speed to 0. That pair is not allowed, so the loader
    // turns the weapon into a bullet, type 0, and reports it. The model keeps its default name
    // "missile".
    EXPECT_EQ(w->shotType(), 0); // missile without speed
    EXPECT_TRUE(w->autoUse());
    EXPECT_FLOAT_EQ(w->damageRange(), 1.0f);
    // FullDamageRange defaults to a quarter of DamageRange, so a range of 1 gives 0.25.
    EXPECT_FLOAT_EQ(w->fullDamageRange(), 0.25f);
    EXPECT_EQ(w->modelFileName(), QStringLiteral("missile"));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Type is missile, but speed is 0, setting type to bullet")).count(), 1);
}

TEST_F(UnitFiles, WeaponKeys)
{
    struct Case {
        const char* keys;
        // 0 is a bullet, 1 a missile, 3 a mine and 4 a bomb. A missile needs a speed: Type=1 alone
        // becomes 0, while Type=1 with Speed=4 stays 1.
        int type;
        // The second value follows the first when it is not given: DamageRange=2 yields 0.5. It
        // may not exceed the first, so FullDamageRange=3 beside DamageRange=2 is cut to 2 and
        // reported.
        float damageRange, fullDamageRange;
        // Scaled like the hit point: the first two values are multiplied by 48, the third is not.
        VnVector3 offset;
        // A mine with AutoUse left at its default of true is only warned about; the flag itself is
        // not changed.
        bool autoUse;
        const char* warning;
    } cases[] = {
        {"Type=1\n", 0, 1.0f, 0.25f, VnVector3(), true, "Type is missile, but speed is 0, setting type to bullet"},
        {"Type=1\nSpeed=4\n", 1, 1.0f, 0.25f, VnVector3(), true, nullptr},
        {"Type=0\nDamageRange=2\n", 0, 2.0f, 0.5f, VnVector3(), true, nullptr},
        {"Type=0\nDamageRange=2\nFullDamageRange=3\n", 0, 2.0f, 2.0f, VnVector3(), true,
         "FullDamageRange must not be bigger than DamageRange!"},
        {"Type=0\nOffset=1,2,0.5\n", 0, 1.0f, 0.25f, VnVector3(48, 96, 0.5f), true, nullptr},
        {"Type=3\n", 3, 1.0f, 0.25f, VnVector3(), true, "AutoUse=true doesn't make sense for mines and bombs"},
        {"Type=4\nSpeed=1\nAutoUse=false\n", 4, 1.0f, 0.25f, VnVector3(), false, nullptr},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        auto u = load(std::string("[Vorna Unit]\nId=2\nWeapons=1\n[Weapon_0]\n") + c.keys);
        const QStringList lines = capture.lines();
        SCOPED_TRACE(c.keys);
        VornaWeaponProperties* w = u->weaponProperties(1);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->shotType(), c.type);
        EXPECT_FLOAT_EQ(w->damageRange(), c.damageRange);
        EXPECT_FLOAT_EQ(w->fullDamageRange(), c.fullDamageRange);
        EXPECT_TRUE(w->offset().isEqual(c.offset));
        EXPECT_EQ(w->autoUse(), c.autoUse);
        // The total is checked, not just the match below, so a row fails if the loader prints
        // anything beyond its one expected warning.
        EXPECT_EQ(lines.count(), c.warning ? 1 : 0) << lines.join('\n').toStdString();
        if (c.warning)
            EXPECT_EQ(lines.filter(QString::fromLatin1(c.warning)).count(), 1);
        EXPECT_EQ(w->pluginType(), 4);
        EXPECT_EQ(w->sound(VornaWeaponProperties::SoundShoot), QStringLiteral("shoot"));
        EXPECT_EQ(w->sound(VornaWeaponProperties::SoundFly), QStringLiteral("missile_fly"));
        EXPECT_EQ(w->sound(VornaWeaponProperties::SoundHit), QStringLiteral("hit"));
    }
}

TEST_F(UnitFiles, MineAndBombActionsComeFromTheSpecies)
{
    // The types get a plain pointer to the species. Being declared first, it is destroyed last and
    // outlives the type that uses it.
    SpeciesFake species;
    species.addAction(QStringLiteral("ActionLayMine"));
    species.addAction(QStringLiteral("SpecialBomb"));
    DebugCapture capture;
    auto u = load("[Vorna Unit]\nId=2\nWeapons=3\n[Weapon_0]\nType=3\nAutoUse=false\n"
                  "[Weapon_1]\nType=4\nSpeed=1\nAutoUse=false\nActionDropBomb=SpecialBomb\n"
                  "[Weapon_2]\nType=4\nSpeed=1\nAutoUse=false\nActionDropBomb=Unknown\n",
                  true, &species);
    // The mine names no action, so it looks up the default name "ActionLayMine". The second weapon
    // looks up "SpecialBomb", the name in its file. In both cases the map key is the action
    // constant and the value is the action the species has under that name.
    ASSERT_EQ(u->weaponProperties(1)->actions()->count(), 1);
    EXPECT_EQ(u->weaponProperties(1)->actions()->value(ActionLayMine)->id(), QStringLiteral("ActionLayMine"));
    EXPECT_EQ(u->weaponProperties(2)->actions()->value(ActionDropBomb)->id(), QStringLiteral("SpecialBomb"));
    // An unknown name gives no entry: the buttons never get an empty one.
    EXPECT_TRUE(u->weaponProperties(3)->actions()->isEmpty());
    // Full mode asks the species for the shot models.
    EXPECT_EQ(species.objectsAsked, QStringList({"missile", "missile", "missile"}));
}

TEST_F(UnitFiles, PluginGroups)
{
    struct Case {
        const char* groups;
        // The number that pluginType() returns and properties() searches for: 0 production, 1
        // repair, 2 harvester, 3 refinery. Weapons are 4.
        int type;
        const char* warning;
    } cases[] = {
        {"[HarvesterPlugin]\n", 2, nullptr},
        {"[HarvesterPlugin]\nCanMineMinerals=true\nCanMineOil=true\n", 2, "units can't mine minerals *and* oil"},
        {"[RefineryPlugin]\nCanRefineMinerals=true\nCanRefineOil=true\n", 3, "unit can't refine minerals *and* oil"},
        {"[RepairPlugin]\nDummy=x\n", 1, nullptr},
        {"[ProductionPlugin]\n", 0, nullptr},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        auto u = load(std::string("[Vorna Unit]\nId=2\n") + c.groups);
        const QStringList lines = capture.lines();
        SCOPED_TRACE(c.groups);
        // One group must make one set. A count above 1 would mean that a set was created without
        // its group.
        ASSERT_EQ(u->plugins()->count(), 1);
        PluginProperties* p = u->properties(c.type);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pluginType(), c.type);
        // The set points back to the type that owns it.
        EXPECT_EQ(p->unitProperties(), u.get());
        EXPECT_EQ(lines.count(), c.warning ? 1 : 0) << lines.join('\n').toStdString();
        if (c.warning)
            EXPECT_EQ(lines.filter(QString::fromLatin1(c.warning)).count(), 1);
    }
    // When both resources are set, minerals win and oil is switched off. The warning was checked
    // in the loop; here the resulting flags and the default amounts are.
    auto h = load("[Vorna Unit]\nId=2\n[HarvesterPlugin]\nCanMineMinerals=true\nCanMineOil=true\n");
    // properties() returns the base type, so the cast is right only while the number matches the
    // class: 2 for the harvester, 3 for the refinery, 0 for production.
    auto* harvester = static_cast<HarvesterProperties*>(h->properties(2));
    EXPECT_TRUE(harvester->canMineMinerals());
    EXPECT_FALSE(harvester->canMineOil());
    EXPECT_EQ(harvester->maxResources(), 100u);
    EXPECT_EQ(harvester->miningSpeed(), 10u);
    EXPECT_EQ(harvester->unloadingSpeed(), 10u);
    // A type without the set gives null, which callers have to check before they cast and use it.
    EXPECT_EQ(h->properties(0), nullptr);
    auto r = load("[Vorna Unit]\nId=2\n[RefineryPlugin]\nCanRefineMinerals=true\nCanRefineOil=true\n");
    EXPECT_TRUE(static_cast<RefineryProperties*>(r->properties(3))->canRefineMinerals());
    EXPECT_FALSE(static_cast<RefineryProperties*>(r->properties(3))->canRefineOil());
    auto f = load("[Vorna Unit]\nId=2\n[ProductionPlugin]\nProducerList=0,2\n");
    EXPECT_EQ(static_cast<ProductionProperties*>(f->properties(0))->producerList(), QList<unsigned long>({0, 2}));

    // The four sets in their fixed order, then the weapons.
    auto all = load("[Vorna Unit]\nId=2\nWeapons=1\n[RefineryPlugin]\n[HarvesterPlugin]\n[RepairPlugin]\n"
                    "[ProductionPlugin]\n");
    QList<int> types;
    QStringList names;
    // The groups stand in the file as refinery, harvester, repair, production, and the weapon
    // comes from the count. The list must still come out as 0, 1, 2, 3, 4, so its order does not
    // depend on the file.
    for (PluginProperties* p : *all->plugins()) {
        types.append(p->pluginType());
        names.append(p->name());
    }
    EXPECT_EQ(types, QList<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(names, QStringList({"Production Plugin", "Repair Plugin", "Harvester Plugin", "Refinery Plugin", "Weapon"}));
}

TEST_F(UnitFiles, AMissingPluginGroupIsReportedByTheSet)
{
    struct Case {
        // Makes a set for the given type. The caller owns the result; the loop below puts it into
        // a unique_ptr, so it is deleted at the end of each round, before the type it refers to.
        std::function<PluginProperties*(UnitProperties*)> make;
        const char* message;
    } cases[] = {
        {[](UnitProperties* u) { return new ProductionProperties(u); }, "unit has no production plugin"},
        {[](UnitProperties* u) { return new RepairProperties(u); }, "unit has no repair plugin"},
        {[](UnitProperties* u) { return new HarvesterProperties(u); }, "unit has no harvester plugin"},
        {[](UnitProperties* u) { return new RefineryProperties(u); }, "unit has no refinery plugin"},
    };
    // This file has only the main group, so each set's loadPlugin() finds its own group missing.
    VnConfigFile config(write("[Vorna Unit]\nId=1\n"), KConfig::SimpleConfig);
    // Constructed without a path, so no unit file is read and its plugin list stays empty. It
    // serves only as the owner handed to the sets.
    UnitProperties owner(false);
    for (const Case& c : cases) {
        std::unique_ptr<PluginProperties> p(c.make(&owner));
        // Started after the set is constructed, so only what loadPlugin() prints is counted.
        DebugCapture capture;
        p->loadPlugin(&config);
        EXPECT_EQ(capture.linesWith(QString::fromLatin1(c.message)).count(), 1) << c.message;
    }
    DebugCapture capture;
    // A null set is tolerated: the call prints one line and adds nothing to the list.
    owner.loadPluginProperties(nullptr, &config);
    EXPECT_EQ(capture.linesWith(QStringLiteral("oops")).count(), 1);
    EXPECT_TRUE(owner.plugins()->isEmpty());
}

TEST_F(UnitFiles, ActionsDependOnTheTypeAndTheSpecies)
{
    // Holds the actions that can be looked up by name. "Go" is an extra one for the row that
    // renames ActionMove.
    SpeciesFake species;
    for (const char* name : {"ActionAttack", "ActionMove", "ActionFollow", "ActionHarvest", "ActionRepair", "ActionStop",
                             "Go"})
        species.addAction(QString::fromLatin1(name));
    struct Case {
        const char* text;
        // The expected keys, in ascending order. The first row has an auto-use weapon, a harvester
        // and a repair set and gets six actions. The third has only a weapon with AutoUse=false
        // and gets three. A facility gets none. In the last row the species does not know
        // "Unknown", so that name leaves no entry.
        QList<int> actions;
    } cases[] = {
        {"[Vorna Unit]\nId=5\nWeapons=1\n[Weapon_0]\nType=0\nCanShootAtLandUnits=true\n[HarvesterPlugin]\n"
         "[RepairPlugin]\nDummy=x\n",
         {2, 3, 4, 5, 6, 7}},
        {"[Vorna Unit]\nId=5\nIsFacility=true\n", {}},
        {"[Vorna Unit]\nId=5\nWeapons=1\n[Weapon_0]\nType=0\nAutoUse=false\nCanShootAtLandUnits=true\n", {2, 3, 4}},
        {"[Vorna Unit]\nId=5\n[Actions]\nActionMove=Go\nActionFollow=Unknown\n", {2, 3}},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        auto u = load(c.text, true, &species);
        // Called explicitly after loading. The weapon actions in the mine and bomb test are
        // present without this call.
        u->loadActions();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(u->actions()->keys(), c.actions);
        ASSERT_NE(u->produceAction(), nullptr);
        // The id is made from the type id, 5 here. The produce action is kept apart from the map
        // and exists even for the facility, whose map is empty.
        EXPECT_EQ(u->produceAction()->id(), QStringLiteral("ProduceAction-5"));
        EXPECT_EQ(u->produceAction()->text(), QStringLiteral("Produce"));
    }
    // The loop compares only the keys, which would not reveal a wrong action behind one. This load
    // checks that ActionMove really leads to "Go".
    auto renamed = load(cases[3].text, true, &species);
    renamed->loadActions();
    EXPECT_EQ(renamed->action(ActionMove)->id(), QStringLiteral("Go"));
}

TEST_F(UnitFiles, ReducedModeKeepsParticleIdsOnly)
{
    auto u = load("[Vorna Unit]\nId=2\nDestroyedParticles=1,2\nConstructedParticles=3\n"
                  "ExplodingFragmentFlyParticles=4\nExplodingFragmentHitParticles=5\n");
    // The ids are kept as read, so that they can be written back on saving, although no particle
    // systems can be made from them in this mode.
    EXPECT_EQ(u->destroyedParticleSystemIds(), QList<unsigned long>({1, 2}));
    EXPECT_EQ(u->constructedParticleSystemIds(), QList<unsigned long>({3}));
    // The lists come back empty rather than with a null for each id.
    EXPECT_TRUE(u->newDestroyedParticleSystems(0, 0, 0).isEmpty());
    EXPECT_TRUE(u->newConstructedParticleSystems(0, 0, 0).isEmpty());
    EXPECT_TRUE(u->newExplodingFragmentFlyParticleSystems(VnVector3()).isEmpty());
    EXPECT_TRUE(u->newExplodingFragmentHitParticleSystems(VnVector3()).isEmpty());
}

TEST_F(UnitFiles, TexturesGroupReplacesTheMapAndSkipsEmptyEntries)
{
    // Three textures are listed: a.png has a replacement, b.png has an empty one and c.png has no
    // entry at all. Only the first reaches the map.
    auto u = load("[Vorna Unit]\nId=2\n[Textures]\nTextures=a.png,b.png,c.png\na.png=one.png\nb.png=\n");
    QMap<QString, QString> expected;
    expected.insert(QStringLiteral("a.png"), QStringLiteral("one.png"));
    EXPECT_EQ(u->textureNames(), expected);
}

// A type with every key of every group set to a value other than its default.
const char* const everyKey =
    "[Vorna Unit]\nId=42\nTerrainType=1\nUnitWidth=1.0208333333333333\nUnitHeight=2.5\nUnitDepth=0.75\n"
    "Name=Every Key\nHealth=321\nMineralCost=222\nOilCost=33\nSightRange=7\nProductionTime=55\nShield=44\nArmor=6\n"
    "SupportMiniMap=true\nRequirements=3,4\nExplodingDamage=-12\nExplodingDamageRange=1.25\n"
    "ExplodingFragmentCount=4\nExplodingFragmentDamage=17\nExplodingFragmentDamageRange=0.375\n"
    "RemoveWreckageImmediately=true\nExplodingFragmentFlyParticles=5\nExplodingFragmentHitParticles=6,7\n"
    "HitPoint=0.5,0.25,0.125\nDestroyedParticles=8\nConstructedParticles=9,10\nProducer=3\nWeapons=2\n"
    "[Vorna Mobile Unit]\nSpeed=1.5\nAccelerationSpeed=0.3\nDecelerationSpeed=0.6\nRotationSpeed=12\n"
    "CanGoOnLand=true\nCanGoOnWater=true\n"
    "[ProductionPlugin]\nProducerList=1,2\n[RepairPlugin]\nDummy=x\n"
    "[HarvesterPlugin]\nCanMineOil=true\nMaxResources=70\nMiningSpeed=7\nUnloadingSpeed=8\n"
    "[RefineryPlugin]\nCanRefineOil=true\n"
    "[Weapon_0]\nName=Bomb\nType=4\nRange=3\nReload=20\nSpeed=1.5\nAccelerationSpeed=0.7\nDamage=90\n"
    "DamageRange=2.5\nFullDamageRange=1.5\nCanShootAtAirUnits=false\nCanShootAtLandUnits=true\nHeight=0.4\n"
    "Offset=0.5,-0.25,0.1\nAutoUse=false\nShootParticles=1\nFlyParticles=2,3\nHitParticles=4\nModel=bomb\n"
    "SoundShoot=drop\nSoundFly=whistle\nSoundHit=boom\nActionDropBomb=Bombs\n"
    "[Weapon_1]\nName=Mine\nType=3\nAutoUse=false\nActionLayMine=Mines\n"
    "[Textures]\nTextures=hull.png,turret.png\nhull.png=steel.png\nturret.png=green.png\n"
    "[Sounds]\nOrderMove=m\nOrderAttack=a\nOrderSelect=s\nReportProduced=p\nReportDestroyed=d\n"
    "ReportUnderAttack=u\n"
    "[Actions]\nActionAttack=Shoot\nActionMove=Walk\n";

// Gives an empty array when the file cannot be opened, so a caller must tell that apart from real
// content, as the golden file test does with its ASSERT.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares two types getter by getter, floats with exact equality, so a number that loses digits
// in the saved text fails. It suits types like the every-key one: both need the production,
// harvester and refinery sets and two weapons. An ASSERT in here ends only this function, not the
// calling test.
void expectSameType(const UnitProperties& a, const UnitProperties& b)
{
    EXPECT_EQ(a.typeId(), b.typeId());
    EXPECT_EQ(a.terrainType(), b.terrainType());
    EXPECT_EQ(a.unitWidth(), b.unitWidth());
    EXPECT_EQ(a.unitHeight(), b.unitHeight());
    EXPECT_EQ(a.unitDepth(), b.unitDepth());
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.health(), b.health());
    EXPECT_EQ(a.mineralCost(), b.mineralCost());
    EXPECT_EQ(a.oilCost(), b.oilCost());
    EXPECT_EQ(a.sightRange(), b.sightRange());
    EXPECT_EQ(a.productionTime(), b.productionTime());
    EXPECT_EQ(a.shields(), b.shields());
    EXPECT_EQ(a.armor(), b.armor());
    EXPECT_EQ(a.supportMiniMap(), b.supportMiniMap());
    EXPECT_EQ(a.isFacility(), b.isFacility());
    EXPECT_EQ(a.requirements(), b.requirements());
    EXPECT_EQ(a.explodingDamage(), b.explodingDamage());
    EXPECT_EQ(a.explodingDamageRange(), b.explodingDamageRange());
    EXPECT_EQ(a.explodingFragmentCount(), b.explodingFragmentCount());
    EXPECT_EQ(a.explodingFragmentDamage(), b.explodingFragmentDamage());
    EXPECT_EQ(a.explodingFragmentDamageRange(), b.explodingFragmentDamageRange());
    EXPECT_EQ(a.removeWreckageImmediately(), b.removeWreckageImmediately());
    EXPECT_EQ(a.explodingFragmentFlyParticleSystemIds(), b.explodingFragmentFlyParticleSystemIds());
    EXPECT_EQ(a.explodingFragmentHitParticleSystemIds(), b.explodingFragmentHitParticleSystemIds());
    EXPECT_EQ(a.hitPoint().x(), b.hitPoint().x());
    EXPECT_EQ(a.hitPoint().y(), b.hitPoint().y());
    EXPECT_EQ(a.hitPoint().z(), b.hitPoint().z());
    EXPECT_EQ(a.destroyedParticleSystemIds(), b.destroyedParticleSystemIds());
    EXPECT_EQ(a.constructedParticleSystemIds(), b.constructedParticleSystemIds());
    EXPECT_EQ(a.producer(), b.producer());
    EXPECT_EQ(a.speed(), b.speed());
    EXPECT_EQ(a.accelerationSpeed(), b.accelerationSpeed());
    EXPECT_EQ(a.decelerationSpeed(), b.decelerationSpeed());
    EXPECT_EQ(a.rotationSpeed(), b.rotationSpeed());
    EXPECT_EQ(a.canGoOnLand(), b.canGoOnLand());
    EXPECT_EQ(a.canGoOnWater(), b.canGoOnWater());
    EXPECT_EQ(a.textureNames(), b.textureNames());
    EXPECT_EQ(a.sounds(), b.sounds());
    EXPECT_EQ(a.actionNames(), b.actionNames());
    // Stops here if the numbers of plugins differ, before the sets are cast and read.
    ASSERT_EQ(a.plugins()->count(), b.plugins()->count());
    auto* pa = static_cast<ProductionProperties*>(a.properties(0));
    auto* pb = static_cast<ProductionProperties*>(b.properties(0));
    EXPECT_EQ(pa->producerList(), pb->producerList());
    auto* ha = static_cast<HarvesterProperties*>(a.properties(2));
    auto* hb = static_cast<HarvesterProperties*>(b.properties(2));
    EXPECT_EQ(ha->canMineMinerals(), hb->canMineMinerals());
    EXPECT_EQ(ha->canMineOil(), hb->canMineOil());
    EXPECT_EQ(ha->maxResources(), hb->maxResources());
    EXPECT_EQ(ha->miningSpeed(), hb->miningSpeed());
    EXPECT_EQ(ha->unloadingSpeed(), hb->unloadingSpeed());
    EXPECT_EQ(static_cast<RefineryProperties*>(a.properties(3))->canRefineOil(),
              static_cast<RefineryProperties*>(b.properties(3))->canRefineOil());
    // Weapon ids start at 1, so 1 and 2 cover both weapons of the every-key type.
    for (unsigned long id = 1; id <= 2; id++) {
        const VornaWeaponProperties* wa = a.weaponProperties(id);
        const VornaWeaponProperties* wb = b.weaponProperties(id);
        ASSERT_NE(wa, nullptr);
        ASSERT_NE(wb, nullptr);
        EXPECT_EQ(wa->weaponName(), wb->weaponName());
        EXPECT_EQ(wa->shotType(), wb->shotType());
        EXPECT_EQ(wa->range(), wb->range());
        EXPECT_EQ(wa->reloadingTime(), wb->reloadingTime());
        EXPECT_EQ(wa->speed(), wb->speed());
        EXPECT_EQ(wa->accelerationSpeed(), wb->accelerationSpeed());
        EXPECT_EQ(wa->damage(), wb->damage());
        EXPECT_EQ(wa->damageRange(), wb->damageRange());
        EXPECT_EQ(wa->fullDamageRange(), wb->fullDamageRange());
        EXPECT_EQ(wa->canShootAtAirUnits(), wb->canShootAtAirUnits());
        EXPECT_EQ(wa->canShootAtLandUnits(), wb->canShootAtLandUnits());
        EXPECT_EQ(wa->height(), wb->height());
        EXPECT_EQ(wa->offset().x(), wb->offset().x());
        EXPECT_EQ(wa->offset().y(), wb->offset().y());
        EXPECT_EQ(wa->offset().z(), wb->offset().z());
        EXPECT_EQ(wa->autoUse(), wb->autoUse());
        EXPECT_EQ(wa->shootParticleSystemIds(), wb->shootParticleSystemIds());
        EXPECT_EQ(wa->flyParticleSystemIds(), wb->flyParticleSystemIds());
        EXPECT_EQ(wa->hitParticleSystemIds(), wb->hitParticleSystemIds());
        EXPECT_EQ(wa->modelFileName(), wb->modelFileName());
        EXPECT_EQ(wa->sounds(), wb->sounds());
    }
}

TEST_F(UnitFiles, EveryKeySavedEqualsTheGoldenFileAndReadsBack)
{
    DebugCapture capture;
    auto loaded = load(everyKey);
    // The width in the text is 49/48 written in decimal. As the product is cut, a result even
    // slightly below 49 would show up here as 48.
    EXPECT_EQ(loaded->unitWidth(), 49u);
    const QString saved = QString::fromStdString(mDir.file("saved/index.unit"));
    QDir().mkpath(QString::fromStdString(mDir.file("saved")));
    loaded->saveUnitType(saved);
    // Saving also moves the type to its new place: unitPath() now names the directory of the saved
    // file.
    EXPECT_EQ(loaded->unitPath(), QString::fromStdString(mDir.file("saved/")));
    // The source directory comes from the environment. Without VN_SOURCE_DIR the path starts at
    // "/tests" and the file is not found.
    const QByteArray golden = readAll(qEnvironmentVariable("VN_SOURCE_DIR") +
                                      QStringLiteral("/tests/strategy/units/golden/everykey.unit"));
    // Fails clearly when the golden file is missing, instead of reporting a long difference
    // against empty text.
    ASSERT_FALSE(golden.isEmpty());
    // The comparison is byte for byte, so a change of key order, number format or default that
    // reaches the file needs a matching change in the golden file.
    EXPECT_EQ(readAll(saved).toStdString(), golden.toStdString());
    // Constructed directly from the saved path, since load() would write a new text. This shows
    // that the saved form can be read, which the golden comparison alone does not.
    UnitProperties again(nullptr, saved, false);
    expectSameType(*loaded, again);
}

TEST_F(UnitFiles, WidthsSurviveSaving)
{
    // Every size the text gives reads back as the same canvas units ...
    for (unsigned int w = 1; w <= 5000; w++) {
        const QString text = exactreal::cellsText(w);
        // The cast cuts like the loader does, so the text needs enough digits. For 49, a short
        // "1.02083" times 48 is 48.99984 and would read back as 48.
        ASSERT_EQ((unsigned int)(text.toDouble() * 48.0), w) << text.toStdString();
    }
    // ... and the whole way through a file, for a spread of sizes.
    const QString file = QString::fromStdString(mDir.file("w/index.unit"));
    QDir().mkpath(QString::fromStdString(mDir.file("w")));
    // The sizes sit at both ends of the range and around multiples of 48, where a small error in
    // the text would change the whole number of cells or units.
    for (unsigned int w : {1u, 47u, 48u, 49u, 95u, 97u, 1001u, 2999u, 4999u, 5000u}) {
        {
            // The inner block ends the life of this config before the type opens the same file;
            // sync() has written the entries by then.
            VnConfigFile config(file, KConfig::SimpleConfig);
            config.setGroup(QStringLiteral("Vorna Unit"));
            config.writeEntry(QStringLiteral("UnitWidth"), exactreal::cellsText(w));
            config.writeEntry(QStringLiteral("UnitHeight"), exactreal::cellsText(w));
            config.sync();
        }
        // The first type reads entries written by hand and saves them over the same file; the
        // second reads what saveUnitType() wrote. Both must agree, so the size does not shrink
        // from one save to the next.
        UnitProperties first(nullptr, file, false);
        EXPECT_EQ(first.unitWidth(), w);
        first.saveUnitType(file);
        UnitProperties second(nullptr, file, false);
        EXPECT_EQ(second.unitWidth(), w);
        EXPECT_EQ(second.unitHeight(), w);
    }
}

TEST_F(UnitFiles, SavingDoesNotTouchWhatItDoesNotOwn)
{
    // An empty texture map writes no group and leaves the file's group as is.
    const QString file = write("[Vorna Unit]\nId=1\n[Textures]\nTextures=x.png\nx.png=y.png\n[OpenGL]\nFrameRangeIdle=4\n",
                               "keep");
    // This type has never read the file it is about to save to. reset() makes it a new default
    // type with an empty texture map, so what survives in the file is there because saving left it
    // alone.
    UnitProperties u(false);
    u.reset();
    u.saveUnitType(file);
    const QByteArray text = readAll(file);
    // Header and entries are matched as one run of text, so an entry added, dropped or reordered
    // inside the group would fail.
    EXPECT_TRUE(text.contains("[Textures]\nTextures=x.png\nx.png=y.png\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("[OpenGL]\nFrameRangeIdle=4\n")) << text.toStdString();
    // The weapon count is written even when it is 0.
    EXPECT_TRUE(text.contains("Weapons=0\n")) << text.toStdString();
}

TEST_F(UnitFiles, ResetGivesANewTypeAndKeepsWhatItDoesNotCover)
{
    DebugCapture capture;
    auto u = load("[Vorna Unit]\nId=8\nIsFacility=true\nUnitWidth=2\nHealth=900\nExplodingFragmentCount=3\n"
                  "Weapons=2\n[Weapon_0]\nType=0\nRange=4\nCanShootAtLandUnits=true\n[Weapon_1]\nType=0\n"
                  "[HarvesterPlugin]\n[Textures]\nTextures=a\na=b\n[Sounds]\nOrderMove=x\n",
                  true);
    u->reset();
    // Resetting a type in full mode is reported but still carried out, as the checks below show.
    EXPECT_EQ(capture.linesWith(QStringLiteral("Resetting UnitProperties in full mode!!!")).count(), 1);
    EXPECT_TRUE(u->isMobile());
    EXPECT_FALSE(u->isFacility());
    EXPECT_FLOAT_EQ(u->speed(), 0.0f);
    // A reset type gets 0.5 and 1.0, unlike a loaded one without these keys, which gets 0.1 and
    // 0.2.
    EXPECT_FLOAT_EQ(u->accelerationSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(u->decelerationSpeed(), 1.0f);
    EXPECT_TRUE(u->plugins()->isEmpty());
    EXPECT_EQ(u->health(), 100u);
    EXPECT_EQ(u->unitWidth(), 48u);
    EXPECT_EQ(u->unitHeight(), 48u);
    // The id is cleared as well, so the caller has to set a new one for the type to count as valid
    // when it is loaded again.
    EXPECT_EQ(u->typeId(), 0u);
    EXPECT_EQ(u->sound(OrderMove), QStringLiteral("order_move"));
    EXPECT_TRUE(u->textureNames().isEmpty());
    // The fragment count and the weapon summary are outside what reset() covers. The summary is
    // stored apart from the plugin list, so land shooting and range 4 remain although the list is
    // already empty.
    EXPECT_EQ(u->explodingFragmentCount(), 3u);
    EXPECT_TRUE(u->canShootAtLandUnits());
    EXPECT_EQ(u->maxWeaponRange(), 4u);
}

TEST_F(UnitFiles, ClearPluginsDeletesOrHandsOverTheWeapons)
{
    struct Case {
        // With true the weapons are deleted and the result is empty; with false they are returned
        // for further use.
        bool deleteWeapons;
        size_t handedOver;
    } cases[] = {{true, 0}, {false, 1}};
    for (const Case& c : cases) {
        auto u = load("[Vorna Unit]\nId=8\nWeapons=1\n[Weapon_0]\nType=0\nRange=7\n[RefineryPlugin]\n");
        // One weapon and one refinery set. Only the weapon can be handed over, so keeping the
        // weapons returns 1 and not 2.
        ASSERT_EQ(u->plugins()->count(), 2);
        auto weapons = u->clearPlugins(c.deleteWeapons);
        EXPECT_TRUE(u->plugins()->isEmpty());
        // The mobile part goes too, so afterwards the type is neither mobile nor a facility until
        // it is given a part again.
        EXPECT_FALSE(u->isMobile());
        EXPECT_FALSE(u->isFacility());
        // An ASSERT, because the range check below reads the first element.
        ASSERT_EQ(weapons.size(), c.handedOver);
        if (c.handedOver)
            EXPECT_EQ(weapons[0]->range(), 7u);
    }
}

TEST_F(UnitFiles, SettersOfAMissingPartDoNothing)
{
    auto facility = load("[Vorna Unit]\nId=1\nIsFacility=true\n");
    // Speed and rotation speed live in the mobile part, which a facility lacks, so both calls are
    // ignored and the getters stay at 0. The construction steps belong to the facility part and do
    // change.
    facility->setSpeed(3);
    facility->setRotationSpeed(4);
    facility->setConstructionSteps(7);
    EXPECT_FLOAT_EQ(facility->speed(), 0.0f);
    EXPECT_EQ(facility->rotationSpeed(), 0);
    EXPECT_EQ(facility->constructionSteps(), 7u);
    auto mobile = load("[Vorna Unit]\nId=1\n");
    // The reverse case: a mobile type ignores the steps and reports 0, but takes the speed.
    mobile->setConstructionSteps(7);
    mobile->setSpeed(2.5f);
    EXPECT_EQ(mobile->constructionSteps(), 0u);
    EXPECT_FLOAT_EQ(mobile->speed(), 2.5f);
}

TEST_F(UnitFiles, DamagedFilesLoadAndSaveWithoutHarm)
{
    // Bytes of the every-key file changed, dropped or doubled at fixed
    // pseudo-random places: every variant loads, saves and loads again.
    std::mt19937 random(1234);
    const std::string source = everyKey;
    // Each round starts again from the undamaged text, so damage does not add up. The generator's
    // sequence is fixed by the C++ standard, so a round number in a failure names the same choices
    // on each run.
    for (int round = 0; round < 150; round++) {
        std::string text = source;
        // Between 1 and 12 changes per round.
        const int changes = 1 + (int)(random() % 12);
        // Earlier changes may have removed the whole text; the check keeps the remainder by the
        // size below from dividing by zero.
        for (int i = 0; i < changes && !text.empty(); i++) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                // Any byte may come in, including a zero, a line break or invalid UTF-8.
                text[at] = (char)(random() % 256);
                break;
            case 1:
                // Drops 1 to 8 bytes. erase() stops at the end of the text, so a position near the
                // end needs no extra check.
                text.erase(at, 1 + random() % 8);
                break;
            default:
                // Doubles 1 to 16 bytes in place: with position 0 and length 3, "Id=42" becomes
                // "Id=Id=42". substr() also stops at the end of the text.
                text.insert(at, text.substr(at, 1 + random() % 16));
                break;
            }
        }
        DebugCapture capture;
        auto u = load(text, false);
        // At most the allowed number of weapons plus the four sets, whatever the damaged count
        // says.
        EXPECT_LE(u->plugins()->count(), UnitProperties::maxWeapons + 4);
        // A width above 500 cells, 24000 canvas units, must not get through the loader's check.
        EXPECT_LE(u->unitWidth(), 500u * 48u);
        const QString saved = QString::fromStdString(mDir.file("damaged/index.unit"));
        // Saving keeps groups it does not own, so a file left from the previous round could mix
        // into this one.
        QFile::remove(saved);
        QDir().mkpath(QString::fromStdString(mDir.file("damaged")));
        u->saveUnitType(saved);
        UnitProperties again(nullptr, saved, false);
        // Id, width and plugin count have to survive saving even for damaged input. The full
        // comparison is not used, since the sets it reads may be gone.
        EXPECT_EQ(again.typeId(), u->typeId()) << round;
        EXPECT_EQ(again.unitWidth(), u->unitWidth()) << round;
        EXPECT_EQ(again.plugins()->count(), u->plugins()->count()) << round;
    }
}

} // namespace
