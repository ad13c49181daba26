// Technologies: loading a group, the value syntax, and applying the changes
// to a species' unit types and weapons.
#include "speciesfake.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vnconfigfile.h"
#include "vornaweaponproperties.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Runs upgrade groups against unit types built from small text files and checks the numbers that
// result. Two tables first exercise applyValue alone, for whole numbers and for floats. The
// fixture then writes three unit files, loads a group through a config file, and lets apply change
// the types held in one shared species. A group has to be loaded and marked researched before
// apply changes anything, and debug output is captured to check what was reported. Changes stay in
// the types, so tests that loop rebuild them each round.
TEST(UpgradeValues, WholeNumbers)
{
    struct Case {
        const char* text;
        // Text without a sign replaces the current value, a plus adds and a percentage scales: 80%
        // of 100 gives 80. The table also expects a minus and a signed percentage to leave whole
        // numbers as they were, and unreadable or empty text to give 0. Results stop at
        // 4294967295, so 300% of 4000000000 ends there.
        unsigned long current, result;
    } cases[] = {
        {"150", 100, 150},        {"+25", 100, 125},   {"-25", 100, 100},  {"80%", 100, 80},
        {"150%", 100, 150},       {"+10%", 100, 100},  {"", 100, 0},       {"abc", 100, 0},
        {"+2", 5, 7},             {"-2", 5, 5},        {"200%", 5, 10},
        // Products beyond 32 bits no longer wrap, and results stay 32-bit.
        {"300%", 4000000000UL, 4294967295UL},
        {"+4000000000", 4000000000UL, 4294967295UL},
        {"99999999999", 1, 4294967295UL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpgradeProperties::applyValue(QString::fromLatin1(c.text), c.current), c.result) << c.text;
}

TEST(UpgradeValues, FloatingPoint)
{
    struct Case {
        const char* text;
        float current, result;
    } cases[] = {{"-0.5", 2.0f, 1.5f}, {"50%", 2.0f, 1.0f}, {"3", 2.0f, 3.0f}, {"+0.25", 2.0f, 2.25f},
                 {"x", 2.0f, 0.0f},    {"+x", 2.0f, 2.0f},  {"", 2.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UpgradeProperties::applyValue(QString::fromLatin1(c.text), c.current), c.result) << c.text;
}

class Technologies : public testing::Test
{
protected:
    // Some tests call this again to get fresh types: each call rewrites the unit files and
    // replaces the objects, so pointers obtained from type() earlier are no longer valid.
    void SetUp() override
    {
        addType(1, "[Vorna Unit]\nId=1\nIsFacility=true\nArmor=5\n");
        // The only type with weapons. Group keys count them from 0 but weaponProperties counts
        // from 1, so Weapon_0 is read back as weapon 1 and Weapon_1 as weapon 2.
        addType(2, "[Vorna Unit]\nId=2\nArmor=5\nHealth=100\nShield=100\nSpeed=2\nWeapons=2\n"
                   "[Vorna Mobile Unit]\nSpeed=2\n"
                   "[Weapon_0]\nType=0\nDamage=30\nRange=4\n[Weapon_1]\nType=1\nSpeed=4\nDamageRange=2\n");
        // Has neither IsFacility nor a mobile section, yet ApplyToMobiles reaches it: the +1 row
        // below expects its armor to become 6.
        addType(3, "[Vorna Unit]\nId=3\nArmor=5\n");
    }
    void addType(unsigned long id, const std::string& text)
    {
        const std::string dir = "u" + std::to_string(id);
        mDir.write(dir + "/index.unit", text);
        mSpecies.units[id] =
            std::make_unique<UnitProperties>(&mSpecies, QString::fromStdString(mDir.file(dir + "/index.unit")), false);
    }
    // The config lives only until this returns, so load must take all it needs from it. The caller
    // owns the result and still has to call setResearched before applying it.
    std::unique_ptr<UpgradeProperties> technology(const std::string& group)
    {
        mDir.write("index.technologies", "[T]\n" + group);
        VnConfigFile config(QString::fromStdString(mDir.file("index.technologies")), KConfig::SimpleConfig);
        auto t = std::make_unique<UpgradeProperties>(&mSpecies);
        t->load(&config, QStringLiteral("T"));
        return t;
    }
    UnitProperties* type(unsigned long id) { return mSpecies.units[id].get(); }

    vntest::TempDir mDir;
    SpeciesFake mSpecies;
};

TEST_F(Technologies, LoadReadsTheKeysAndKeepsTheRestAsChanges)
{
    auto t = technology("Id=4\nName=Plates\nMineralCost=10\nOilCost=2\nProducer=3\nProductionTime=50\n"
                        "RequireUnits=1,2\nRequireTechnologies=3\nApplyToTypes=2\nApplyToMobiles=true\n"
                        "Pixmap=p.png\nArmor=+2\nProduceAction=Research\n");
    EXPECT_EQ(t->id(), 4u);
    EXPECT_EQ(t->upgradeName(), QStringLiteral("Plates"));
    EXPECT_EQ(t->mineralCost(), 10u);
    EXPECT_EQ(t->oilCost(), 2u);
    EXPECT_EQ(t->producer(), 3u);
    EXPECT_EQ(t->productionTime(), 50u);
    EXPECT_EQ(t->requiredUnits(), QList<unsigned long>({1, 2}));
    EXPECT_EQ(t->requiredTechnologies(), QList<unsigned long>({3}));
    EXPECT_EQ(t->applyToTypes(), QList<unsigned long>({2}));
    EXPECT_TRUE(t->applyToMobiles());
    EXPECT_FALSE(t->applyToFacilities());
    // Keys that load understands are taken out; what remains is treated as changes. ProduceAction
    // stays too, and is only reported as unrecognised once the group is applied.
    EXPECT_EQ(t->values().keys(), QStringList({"Armor", "ProduceAction"}));
    EXPECT_FALSE(t->isResearched());
    t->setResearched(true);
    EXPECT_TRUE(t->isResearched());
}

// With no Id line the id is 0, which is reported, and Name is then left among the values instead
// of being consumed. The keys come back sorted, not in file order.
TEST_F(Technologies, IdZeroKeepsEveryEntry)
{
    DebugCapture capture;
    auto t = technology("Name=x\nArmor=+2\n");
    EXPECT_EQ(capture.linesWith(QStringLiteral("Invalid id: 0")).count(), 1);
    EXPECT_EQ(t->values().keys(), QStringList({"Armor", "Name"}));
}

TEST_F(Technologies, ApplyingChangesTypesAndWeapons)
{
    struct Case {
        const char* group;
        unsigned long armor1, armor2, armor3, damage, health;
        float speed, weapon2Speed;
        // Each text must occur in exactly one captured line, and the number of lines must match,
        // so an unexpected extra report fails the row as well.
        QStringList messages;
    } cases[] = {
        {"ApplyToTypes=2\nArmor=+2\n", 5, 7, 5, 30, 100, 2, 4, {}},
        {"ApplyToTypes=2\nArmor=-2\n", 5, 5, 5, 30, 100, 2, 4, {}},
        {"ApplyToTypes=2\nArmor=200%\n", 5, 10, 5, 30, 100, 2, 4, {}},
        {"ApplyToMobiles=true\nArmor=+1\n", 5, 6, 6, 30, 100, 2, 4, {}},
        // A facility listed and covered by ApplyToFacilities changes twice.
        {"ApplyToTypes=1\nApplyToFacilities=true\nArmor=+1\n", 7, 5, 5, 30, 100, 2, 4, {}},
        {"ApplyToTypes=2\nHealth=200%\nSpeed=50%\n", 5, 5, 5, 30, 200, 1, 4, {}},
        {"ApplyToTypes=2\nWeapon_0:Damage=+10\nWeapon_1:Speed=50%\n", 5, 5, 5, 40, 100, 2, 2, {}},
        // Type 3 has no weapon: reported, and the types after it are left alone.
        {"ApplyToTypes=3,2\nWeapon_0:Damage=+10\n", 5, 5, 5, 30, 100, 2, 4,
         {"ERROR: [UpgradeProperties::applyProperty(...)] NULL const weaponproperties (id: 0)"}},
        {"ApplyToTypes=2\nProduceAction=Research\n", 5, 5, 5, 30, 100, 2, 4,
         {"Unrecogniced key: \"ProduceAction\", skipping"}},
        {"ApplyToTypes=2\nWeapon_0:Colour=5\nWeapon_0Damage=5\nWeapon_:Damage=5\n", 5, 5, 5, 30, 100, 2, 4,
         {"Invalid weapon key: Weapon_0Damage", "Invalid weapon key: Weapon_:Damage",
          "Unrecogniced weapon key: \"Colour\", skipping"}},
        {"ApplyToTypes=2\nWeapon_-1:Damage=5\n", 5, 5, 5, 30, 100, 2, 4,
         {"ERROR: [UpgradeProperties::applyProperty(...)] Invalid UpgradeType: 8"}},
        // An id the species does not know is passed over.
        {"ApplyToTypes=99,2\nArmor=+1\n", 5, 6, 5, 30, 100, 2, 4,
         {"Unknown unit type 99, skipping"}},
    };
    for (const Case& c : cases) {
        // Without fresh types the rows would add up: armor 7 from the first row would be the
        // starting point of the second.
        SetUp();
        auto t = technology(std::string("Id=1\n") + c.group);
        t->setResearched(true);
        // Starts after loading, so that only what apply reports is counted.
        DebugCapture capture;
        t->apply(&mSpecies);
        const QStringList lines = capture.lines();
        SCOPED_TRACE(c.group);
        EXPECT_EQ(type(1)->armor(), c.armor1);
        EXPECT_EQ(type(2)->armor(), c.armor2);
        EXPECT_EQ(type(3)->armor(), c.armor3);
        EXPECT_EQ(type(2)->weaponProperties(1)->damage(), c.damage);
        EXPECT_EQ(type(2)->health(), c.health);
        EXPECT_FLOAT_EQ(type(2)->speed(), c.speed);
        EXPECT_FLOAT_EQ(type(2)->weaponProperties(2)->speed(), c.weapon2Speed);
        EXPECT_EQ(lines.count(), c.messages.count()) << lines.join('\n').toStdString();
        for (const QString& m : c.messages)
            EXPECT_EQ(lines.filter(m).count(), 1) << m.toStdString();
    }
}

// Apply reports the missing research and leaves armor at 5, where a researched group would give 7.
TEST_F(Technologies, NotResearchedChangesNothing)
{
    auto t = technology("Id=1\nApplyToTypes=2\nArmor=+2\n");
    DebugCapture capture;
    t->apply(&mSpecies);
    EXPECT_EQ(capture.linesWith(QStringLiteral("Trying to apply non-researched upgrade")).count(), 1);
    EXPECT_EQ(type(2)->armor(), 5u);
}

TEST_F(Technologies, DamagedGroupsApplyWithoutHarm)
{
    const std::string source = "Id=1\nApplyToTypes=1,2,3\nApplyToMobiles=true\nArmor=+2\nHealth=150%\n"
                               "Shields=-5\nSpeed=2.5\nWeapon_0:Damage=300%\nWeapon_1:Speed=+1\n"
                               "Weapon_1:Reload=7\nUnitProductionTime=50%\n";
    // The fixed seed repeats the same damaged texts on every run, so a failing round can be
    // reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 150; round++) {
        SetUp();
        std::string text = source;
        const int changes = 1 + (int)(random() % 10);
        // The empty check also protects the modulo below, since erasing may use up the whole text.
        for (int i = 0; i < changes && !text.empty(); i++) {
            const size_t at = random() % text.size();
            // Overwriting uses the printable characters 32 to 126, so it never adds a line break;
            // erasing up to six characters can remove one and join two entries.
            if (random() % 2)
                text[at] = (char)(32 + random() % 95);
            else
                text.erase(at, 1 + random() % 6);
        }
        DebugCapture capture;
        auto t = technology(text);
        t->setResearched(true);
        t->apply(&mSpecies);
        // The exact armor depends on the damage done, so only its 32-bit limit is checked; beyond
        // that, the round has to finish without crashing.
        EXPECT_LE(type(2)->armor(), 4294967295UL) << text;
    }
}

} // namespace
