/*
 * Runs Python expressions through a script parser and compares the text that comes back, so the
 * module's function table, argument checks and fallback values are tested from the script's side.
 * Each test gets a fresh fixture whose parser has already imported VnScript, and eval passes the
 * expression on to the evaluate helper with that parser and a temporary directory. A table pairs
 * calls with their result text and expected error lines, and one loop checks both.
 */
#include "scriptfixture.h"

#include "harness/debugcapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ModuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mEngine.reset(VornaScript::newScriptParser(VornaScript::Python, nullptr));
        // The import runs once here, so the expressions in the tests can name VnScript directly.
        mEngine->execLine(QStringLiteral("import VnScript"));
    }
    std::string eval(const std::string& expression) { return evaluate(mEngine.get(), mDir, expression); }

    vntest::TempDir mDir;
    std::unique_ptr<VornaScript> mEngine;
};

TEST_F(ModuleTest, FiftyNineFunctionsInTableOrder)
{
    // This is the repr of a Python list, compared character by character, so quotes, commas and
    // spaces count. vars() gives names in the order they entered the module's dictionary, so a
    // function added, moved or renamed there must change at the same place here.
    const std::string names =
        "['areEnemies', 'allPlayers', 'minerals', 'addMinerals', 'oil', 'addOil', 'nearestMineralLocations', "
        "'nearestOilLocations', 'moveUnit', 'moveUnitWithAttacking', 'attack', 'stopUnit', 'mineUnit', "
        "'setUnitRotation', 'dropBomb', 'produceUnit', 'spawnUnit', 'teleportUnit', 'unitsOnCell', 'unitsInRect', "
        "'cellOccupied', 'unitPosition', 'unitOwner', 'unitType', 'isUnitMobile', 'canUnitShoot', "
        "'canUnitProduce', 'productionTypes', 'isUnitAlive', 'allPlayerUnits', 'moveCamera', 'moveCameraBy', "
        "'setCameraRotation', 'setCameraRadius', 'setCameraZ', 'setCameraMoveMode', 'commitCameraChanges', "
        "'cameraPos', 'cameraRotation', 'cameraRadius', 'cameraZ', 'lightPos', 'lightAmbient', 'lightDiffuse', "
        "'lightSpecular', 'lightAttenuation', 'lightEnabled', 'setLightPos', 'setLightAmbient', "
        "'setLightDiffuse', 'setLightSpecular', 'setLightAttenuation', 'setLightEnabled', 'addLight', "
        "'removeLight', 'aiDelay', 'startBenchmark', 'endBenchmark', 'setRandomSeed']";
    // Names starting with two underscores, such as __name__, are dropped because Python sets them
    // itself; any other attribute of the module would show up here, function or not.
    EXPECT_EQ(eval("[n for n in vars(VnScript) if not n.startswith('__')]"), names);
    EXPECT_EQ(eval("len([n for n in vars(VnScript) if not n.startswith('__')])"), "59");
}

struct CallCase {
    const char* call;
    const char* result;      // repr of the value, or "raise TypeError"
    // Slots left out are null, so {} means that no error line may appear. Three texts would fill
    // the array and leave no null at the end.
    const char* lines[3];    // error lines the call writes (texts after the signature), null-ended
};

// Every call runs without a game, canvas or view.
const CallCase kCalls[] = {
    {"VnScript.moveUnit(1, 2, 3, 4)", "None", {"[static void VornaScript::sendInput(int, QDataStream&)] NULL game"}},
    {"VnScript.moveUnit(1, 2)", "raise TypeError", {}},
    {"VnScript.moveUnit(1, 2, 3, 'x')", "raise TypeError", {}},
    {"VnScript.stopUnit(1, 2)", "None", {"[static void VornaScript::sendInput(int, QDataStream&)] NULL game"}},
    {"VnScript.spawnUnit(1, 2, 3, 4)", "None", {"[static void VornaScript::spawnUnit(int, int, int, int)] NULL game"}},
    {"VnScript.setUnitRotation(1, 2, 0.5)", "None",
     {"[static void VornaScript::sendInput(int, QDataStream&)] NULL game"}},
    {"VnScript.areEnemies(1, 2)", "0", {"[static bool VornaScript::areEnemies(int, int)] NULL game"}},
    {"VnScript.allPlayers()", "[]", {"NULL game"}},
    {"VnScript.allPlayers(1, 'ignored')", "[]", {"NULL game"}},
    {"VnScript.minerals(1)", "0", {"[static long unsigned int VornaScript::minerals(int)] NULL game"}},
    {"VnScript.addOil(1, -5)", "None", {"[static void VornaScript::addOil(int, int)] NULL game"}},
    {"VnScript.nearestOilLocations(1, 2, 3, 4, 5)", "[]", {"NULL game"}},
    {"VnScript.unitsInRect(0, 0, 9, 9)", "[]", {"NULL canvas"}},
    {"VnScript.cellOccupied(-1, 0)", "0", {"[static bool VornaScript::cellOccupied(int, int)] NULL canvas"}},
    {"VnScript.unitPosition(7)", "(-1, -1)", {"[static QPoint VornaScript::unitPosition(int)] NULL game"}},
    {"VnScript.unitOwner(7)", "-1", {"NULL game"}},
    {"VnScript.unitType(7)", "-1", {"NULL game"}},
    {"VnScript.isUnitAlive(7)", "0", {"NULL game"}},
    {"VnScript.productionTypes(7)", "[]", {"NULL game"}},
    {"VnScript.allPlayerUnits(1)", "[]", {"NULL game"}},
    {"VnScript.cameraPos()", "[0.0, 0.0, 0.0]", {"[VnGameCamera* VornaScript::camera()] NULL display"}},
    {"VnScript.cameraZ()", "0.0", {"NULL display"}},
    {"VnScript.moveCamera(1, 2, 3)", "None", {"[VnAutoGameCamera* VornaScript::autoCamera()] NULL display"}},
    {"VnScript.commitCameraChanges(0)", "None", {"NULL display"}},
    {"VnScript.lightPos(3)", "(0.0, 0.0, 0.0, 0.0)",
     {"[VnLight* VornaScript::light(int)] NULL display", "[VnVector4 VornaScript::lightPos(int)] No light with id 3"}},
    {"VnScript.lightAttenuation(3)", "(0.0, 0.0, 0.0)", {"NULL display", "No light with id 3"}},
    {"VnScript.lightEnabled(3)", "0", {"NULL display", "No light with id 3"}},
    {"VnScript.setLightPos(3, (1, 2, 3, 4))", "None", {"NULL display", "No light with id 3"}},
    {"VnScript.setLightPos(3, 1, 2, 3, 4)", "raise TypeError", {}},
    {"VnScript.setLightAttenuation(3, [1, 0.5, 0])", "None", {"NULL display", "No light with id 3"}},
    {"VnScript.setLightEnabled(3, 5)", "None",
     {"NULL display", "[void VornaScript::setLightEnabled(int, bool)] No light with id 3"}},
    {"VnScript.addLight()", "-1", {"[int VornaScript::addLight()] NULL display"}},
    {"VnScript.removeLight(3)", "None", {"[void VornaScript::removeLight(int)] NULL display"}},
    {"VnScript.setRandomSeed(42)", "None", {"[static void VornaScript::setRandomSeed(int)] NULL game"}},
    {"VnScript.setRandomSeed()", "raise TypeError", {}},
};

TEST_F(ModuleTest, CallsWithoutAGame)
{
    for (const CallCase& c : kCalls) {
        // Made anew for each case, so the lines counted below belong to this call alone.
        DebugCapture capture;
        EXPECT_EQ(eval(c.call), c.result) << c.call;
        const QStringList lines = capture.lines().filter(QStringLiteral("ERROR: ["));
        int expected = 0;
        // The bound is tested before the slot is read, so a full array is not overrun. For
        // VnScript.lightPos(3) two texts are followed by a null, and expected ends at 2.
        while (expected < 3 && c.lines[expected])
            expected++;
        // A fatal check, because lines.at(i) below needs that many entries; a mismatch ends the
        // test and the later cases do not run.
        ASSERT_EQ(lines.count(), expected) << c.call << "\n" << lines.join('\n').toStdString();
        // Lines are matched by position and by their ending: "NULL game" accepts any signature
        // before it, while the longer texts pin the signature too.
        for (int i = 0; i < expected; i++)
            EXPECT_TRUE(lines.at(i).endsWith(QLatin1String(c.lines[i]))) << c.call << ": " << lines.at(i).toStdString();
    }
}

TEST_F(ModuleTest, ResultKinds)
{
    // The repr of a string carries its own quotes, hence the inner pair in the expected text.
    EXPECT_EQ(eval("type(VnScript.cameraPos()).__name__"), "'list'");
    EXPECT_EQ(eval("type(VnScript.unitPosition(1)).__name__"), "'tuple'");
    EXPECT_EQ(eval("type(VnScript.lightAttenuation(1)).__name__"), "'tuple'");
    EXPECT_EQ(eval("type(VnScript.aiDelay()).__name__"), "'float'");
}

TEST_F(ModuleTest, BenchmarkNameIsOptional)
{
    EXPECT_EQ(eval("VnScript.startBenchmark()"), "None");
    EXPECT_EQ(eval("VnScript.endBenchmark()"), "None");
    EXPECT_EQ(eval("VnScript.endBenchmark('named')"), "None");
    // A name that is given must be a string: 5 is refused, not converted to text.
    EXPECT_EQ(eval("VnScript.endBenchmark(5)"), "raise TypeError");
}

} // namespace
