/*
 * Tests the configuration store, its entry classes and the static helpers that read and write
 * single keys. The usual path is to change a store, save it to a configuration file, then read the
 * result back through a fresh store or as raw text. All of them work on a file object with a
 * current group, so many checks set a foreign group first and look at which group is current
 * afterwards. Cases that compare error output exactly, or that need the global registry, run in a
 * child process and hand their results back as printed text.
 */
#include "unitsoundevent.h"
#include "vnconfigfile.h"
#include "vnglobal.h"
#include "vnvector3.h"
#include "vnvector4.h"
#include "vornaconfig.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Every test gets its own configuration directory and program name, so the
// program's configuration file is a fresh "vornatestrc" there.
class ConfigTest : public testing::Test
{
protected:
    // Dropping the shared file object makes the next applicationConfig() call open a file under
    // the new program name. The sandbox is a member and already exists here, so that file lies in
    // its folder.
    void SetUp() override
    {
        QCoreApplication::setApplicationName(QStringLiteral("vornatest"));
        VnConfigFile::resetApplicationConfig();
    }
    void TearDown() override { VnConfigFile::resetApplicationConfig(); }

    std::string rcPath() const { return mSandbox.configHome() + "/vornatestrc"; }
    // Call this before building the store, which takes its values from the file in its
    // constructor.
    void writeRc(const std::string& text) { mSandbox.root().write("config-home/vornatestrc", text); }

    // The keys and texts of one group of the written file.
    std::map<std::string, std::string> groupOfFile(const std::string& group)
    {
        // Saved entries may still be held in memory; without the sync the file on disk could lack
        // them.
        VnConfigFile::applicationConfig()->sync();
        std::map<std::string, std::string> keys;
        std::istringstream in(vntest::readFile(rcPath()));
        std::string line;
        bool inGroup = false;
        while (std::getline(in, line)) {
            // A header line switches the flag on only for an exact match, so "[Vorna]" does not
            // also take in a group whose name merely starts that way.
            if (!line.empty() && line[0] == '[') {
                inGroup = line == "[" + group + "]";
                continue;
            }
            // Splits at the first equals sign, so a value may itself contain one. Lines without
            // the sign are skipped, and a repeated key keeps its last text.
            const size_t eq = line.find('=');
            if (inGroup && eq != std::string::npos)
                keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return keys;
    }

    // Constructed before SetUp and destroyed after TearDown, so the shared file object is dropped
    // while its folder still exists.
    vntest::XdgSandbox mSandbox;
};

// The 35 keys a saved store writes, with the texts of their defaults.
const std::map<std::string, std::string> kSavedDefaults = {
    {"Sound", "false"},
    {"Music", "true"},
    {"MMBMove", "true"},
    {"RMBMove", "true"},
    {"ShowMenubarInGame", "true"},
    {"ShowMenubarOnStartup", "false"},
    {"ArrowKeyStep", "10"},
    {"CursorEdgeSensity", "20"},
    {"GLUpdateInterval", "20"},
    {"MiniMapScale", "2"},
    {"MiniMapZoom", "1"},
    {"ChatScreenRemoveTime", "10"},
    {"ChatScreenMaxItems", "5"},
    {"ModelTexturesMipmaps", "true"},
    {"DeactivateUnitSounds", ""},
    {"MagnificationFilter", "9729"},
    {"MinificationFilter", "9729"},
    {"MipmapMinificationFilter", "9985"},
    {"AlignSelectionBoxes", "true"},
    {"RMBMovesWithAttack", "true"},
    {"MouseWheelAction", "1"},
    {"MouseWheelShiftAction", "2"},
    {"DeactivateWeaponSounds", "false"},
    {"UseLight", "true"},
    {"UseMaterials", "false"},
    {"CursorMode", "0"},
    {"CursorDir", ""},
    {"ToolTipUpdatePeriod", "300"},
    {"ToolTipCreator", "1"},
    {"GameLogInterval", "10"},
    {"UseLOD", "true"},
    {"GroundRenderer", "0"},
    {"DefaultLOD", "0"},
    {"EnableATIDepthWorkaround", "false"},
    {"ATIDepthWorkaroundValue", "0.00390625"},
};

TEST_F(ConfigTest, FreshStoreHasTheDefaultsAndSwitches)
{
    VornaConfig c;
    EXPECT_FALSE(c.sound());
    EXPECT_TRUE(c.music());
    EXPECT_TRUE(c.mmbMove());
    EXPECT_TRUE(c.rmbMove());
    EXPECT_TRUE(c.showMenubarInGame());
    EXPECT_FALSE(c.showMenubarOnStartup());
    EXPECT_EQ(c.arrowKeyStep(), 10u);
    EXPECT_EQ(c.cursorEdgeSensity(), 20u);
    EXPECT_EQ(c.glUpdateInterval(), 20u);
    EXPECT_EQ(c.miniMapScale(), 2.0);
    EXPECT_EQ(c.miniMapZoom(), 1.0);
    EXPECT_EQ(c.chatScreenRemoveTime(), 10u);
    EXPECT_EQ(c.chatScreenMaxItems(), 5);
    EXPECT_TRUE(c.modelTexturesMipmaps());
    EXPECT_EQ(c.magnificationFilter(), 9729);
    EXPECT_EQ(c.minificationFilter(), 9729);
    EXPECT_EQ(c.mipmapMinificationFilter(), 9985);
    EXPECT_TRUE(c.alignSelectionBoxes());
    EXPECT_TRUE(c.rmbMovesWithAttack());
    EXPECT_EQ(c.mouseWheelAction(), 1);
    EXPECT_EQ(c.mouseWheelShiftAction(), 2);
    EXPECT_FALSE(c.deactivateWeaponSounds());
    EXPECT_TRUE(c.useLight());
    EXPECT_FALSE(c.useMaterials());
    EXPECT_EQ(c.cursorMode(), 0);
    // The default is a null string, not merely an empty one, although the saved file shows both as
    // empty text.
    EXPECT_TRUE(c.cursorDir().isNull());
    EXPECT_EQ(c.toolTipUpdatePeriod(), 300);
    EXPECT_EQ(c.toolTipCreator(), 1);
    EXPECT_EQ(c.gameLogInterval(), 10);
    EXPECT_TRUE(c.useLOD());
    // Walks the events by number and so relies on the enumerators from OrderMove to
    // ReportUnderAttack being consecutive.
    for (int event = OrderMove; event <= ReportUnderAttack; ++event)
        EXPECT_TRUE(c.unitSoundActivated(event));

    // The fallbacks here differ from the expected values: a missing entry would give 7 instead of
    // 0, so a pass proves that the entry exists. The same holds for the three checks below.
    EXPECT_EQ(c.uintValue("GroundRenderer", 7), 0u);
    EXPECT_EQ(c.uintValue("DefaultLOD", 7), 0u);
    EXPECT_FALSE(c.boolValue("EnableATIDepthWorkaround", true));
    EXPECT_EQ(c.doubleValue("ATIDepthWorkaroundValue", 1.0), 0.00390625);

    // From here on come the switches, which live only in memory and have no key in the file.
    EXPECT_TRUE(c.disableSound());
    EXPECT_EQ(c.debugMode(), 0);
    EXPECT_EQ(c.aiDelay(), 3.0f);
    EXPECT_TRUE(c.wantDirect());
    EXPECT_FALSE(c.debugWireFrames());
    EXPECT_FALSE(c.debugMatrices());
    EXPECT_FALSE(c.debugMapCoordinates());
    EXPECT_FALSE(c.debugShowCellGrid());
    EXPECT_FALSE(c.debugItemWorks());
    EXPECT_FALSE(c.debugCamera());
    EXPECT_FALSE(c.debugRenderCounts());
    EXPECT_FALSE(c.debugBoundingBoxes());
    EXPECT_FALSE(c.debugFPS());
    EXPECT_TRUE(c.showResources());
}

TEST_F(ConfigTest, SaveWritesEveryKeyWithItsDefaultAndNoSwitch)
{
    VornaConfig c;
    // Both switches are moved away from their defaults, so a save that wrote them would add keys
    // and break the comparison of the whole map below.
    c.setDebugFPS(true);
    c.setAiDelay(0.0f);
    VnConfigFile* conf = VnConfigFile::applicationConfig();
    conf->setGroup("Elsewhere");
    c.save();
    // The store writes to its own group and then puts back the group the caller had chosen.
    EXPECT_EQ(conf->group(), "Elsewhere");
    EXPECT_EQ(groupOfFile("Vorna"), kSavedDefaults);
}

TEST_F(ConfigTest, SavedKeysReadBackIntoAFreshStore)
{
    {
        VornaConfig c;
        c.setMusic(false);
        // Larger than 2147483647, the highest signed 32-bit value, so the number survives only if
        // it is written and parsed as unsigned.
        c.setArrowKeyStep(4000000000u);
        // Doubles are written with six significant digits: 1.23456789 becomes the text 1.23457,
        // and that is what the new store reads.
        c.setMiniMapScale(1.23456789);
        c.setChatScreenMaxItems(-3);
        c.setCursorDir("/tmp/cursors");
        c.setUnitSoundActivated(ReportDestroyed, false);
        c.setUnitSoundActivated(OrderMove, false);
        c.setDoubleValue("ATIDepthWorkaroundValue", 0.25);
        c.setUIntValue("DefaultLOD", 3);
        c.save();
    }
    // Makes the second store read from disk. With the old file object still in use, the values
    // could come from its memory and prove nothing about the file.
    VnConfigFile::resetApplicationConfig();
    VornaConfig c;
    EXPECT_FALSE(c.music());
    EXPECT_EQ(c.arrowKeyStep(), 4000000000u);
    EXPECT_DOUBLE_EQ(c.miniMapScale(), 1.23457);
    EXPECT_EQ(c.chatScreenMaxItems(), -3);
    EXPECT_EQ(c.cursorDir(), "/tmp/cursors");
    EXPECT_FALSE(c.unitSoundActivated(ReportDestroyed));
    EXPECT_FALSE(c.unitSoundActivated(OrderMove));
    EXPECT_TRUE(c.unitSoundActivated(OrderAttack));
    EXPECT_EQ(c.doubleValue("ATIDepthWorkaroundValue"), 0.25);
    EXPECT_EQ(c.uintValue("DefaultLOD"), 3u);
    // The list holds event numbers in the order in which they were switched off: ReportDestroyed
    // is 4 and came first, OrderMove is 0 and came second.
    EXPECT_EQ(groupOfFile("Vorna")["DeactivateUnitSounds"], "4,0");
}

TEST_F(ConfigTest, FileValuesAreReadWhenTheStoreIsBuilt)
{
    writeRc("[Vorna]\nSound=true\nGLUpdateInterval=40\nGroundRenderer=2\n");
    VornaConfig c;
    EXPECT_TRUE(c.sound());
    EXPECT_EQ(c.glUpdateInterval(), 40u);
    EXPECT_EQ(c.uintValue("GroundRenderer"), 2u);
    // This switch is independent of the Sound key: it stays on although the file has just turned
    // sound() on.
    EXPECT_TRUE(c.disableSound());
}

TEST_F(ConfigTest, LoadAndSaveRestoreTheGroupAndUseAnyFile)
{
    mSandbox.root().write("config-home/otherrc", "[Vorna]\nUseLOD=false\nMiniMapZoom=0.5\n");
    // A relative name is looked up in the sandbox's configuration folder, which is why this opens
    // the file written above.
    VnConfigFile other("otherrc");
    other.setGroup("Editor");
    // Given a file, the constructor loads from that one instead of the application's own, and it
    // also restores the "Editor" group.
    VornaConfig c(&other);
    EXPECT_FALSE(c.useLOD());
    EXPECT_EQ(c.miniMapZoom(), 0.5);
    EXPECT_EQ(other.group(), "Editor");
    c.setUseLOD(true);
    c.save(&other);
    EXPECT_EQ(other.group(), "Editor");
    other.setGroup("Vorna");
    // The fallback is the opposite of the expected value, so true can only come from the saved
    // key.
    EXPECT_TRUE(other.readBoolEntry("UseLOD", false));
    EXPECT_EQ(other.readEntry("MiniMapZoom"), "0.5");
}

// One row of the round-trip test. make builds an entry with key "K" and a default, change gives it
// another value, savedText is the text the file must then hold, and readBack checks a second entry
// that was loaded from that text. The entries belong to the store passed to make, so no caller
// deletes them.
struct EntryCase {
    const char* name;
    int type;
    std::function<VnConfigEntry*(VornaConfig*)> make;
    std::function<void(VnConfigEntry*)> change;
    const char* savedText;
    std::function<bool(VnConfigEntry*)> readBack;
};

TEST_F(ConfigTest, EachEntryTypeRoundTripsThroughItsOwnTextForm)
{
    // The changed values sit where a conversion could go wrong. The lowest int is spelled
    // -2147483647 - 1 because 2147483648 does not fit an int literal; the uint is the highest
    // 32-bit value; the double loses digits and returns as 1.23457; the string contains a comma
    // and must stay one string, while the integer list is joined by commas. Each value differs
    // from the default in its row, so an entry that failed to load would be noticed.
    const EntryCase cases[] = {
        {"bool", VnConfigEntry::Bool, [](VornaConfig* p) { return new VnConfigBoolEntry(p, "K", true); },
         [](VnConfigEntry* e) { static_cast<VnConfigBoolEntry*>(e)->setValue(false); }, "false",
         [](VnConfigEntry* e) { return static_cast<VnConfigBoolEntry*>(e)->value() == false; }},
        {"int", VnConfigEntry::Int, [](VornaConfig* p) { return new VnConfigIntEntry(p, "K", 1); },
         [](VnConfigEntry* e) { static_cast<VnConfigIntEntry*>(e)->setValue(-2147483647 - 1); }, "-2147483648",
         [](VnConfigEntry* e) { return static_cast<VnConfigIntEntry*>(e)->value() == -2147483647 - 1; }},
        {"uint", VnConfigEntry::UInt, [](VornaConfig* p) { return new VnConfigUIntEntry(p, "K", 1); },
         [](VnConfigEntry* e) { static_cast<VnConfigUIntEntry*>(e)->setValue(4294967295u); }, "4294967295",
         [](VnConfigEntry* e) { return static_cast<VnConfigUIntEntry*>(e)->value() == 4294967295u; }},
        {"double", VnConfigEntry::Double, [](VornaConfig* p) { return new VnConfigDoubleEntry(p, "K", 1.0); },
         [](VnConfigEntry* e) { static_cast<VnConfigDoubleEntry*>(e)->setValue(1.23456789); }, "1.23457",
         [](VnConfigEntry* e) { return static_cast<VnConfigDoubleEntry*>(e)->value() == 1.23457; }},
        {"string", VnConfigEntry::String, [](VornaConfig* p) { return new VnConfigStringEntry(p, "K", "a"); },
         [](VnConfigEntry* e) { static_cast<VnConfigStringEntry*>(e)->setValue("x, y"); }, "x, y",
         [](VnConfigEntry* e) { return static_cast<VnConfigStringEntry*>(e)->value() == "x, y"; }},
        {"intlist", VnConfigEntry::IntList, [](VornaConfig* p) { return new VnConfigIntListEntry(p, "K", {1}); },
         [](VnConfigEntry* e) { static_cast<VnConfigIntListEntry*>(e)->setValue({3, 7, 9}); }, "3,7,9",
         [](VnConfigEntry* e) { return static_cast<VnConfigIntListEntry*>(e)->value() == QList<int>{3, 7, 9}; }},
        {"color", VnConfigEntry::Color, [](VornaConfig* p) { return new VnConfigColorEntry(p, "K", Qt::blue); },
         [](VnConfigEntry* e) { static_cast<VnConfigColorEntry*>(e)->setValue(Qt::red); }, "255,0,0",
         [](VnConfigEntry* e) { return static_cast<VnConfigColorEntry*>(e)->value() == QColor(Qt::red); }},
    };
    VornaConfig store;
    for (const EntryCase& t : cases) {
        SCOPED_TRACE(t.name);
        // Each row gets a file of its own because all rows use the same key in the same group.
        VnConfigFile file(QString::fromStdString(mSandbox.configHome() + "/entry_" + t.name));
        VnConfigEntry* written = t.make(&store);
        EXPECT_EQ(written->type(), t.type);
        t.change(written);
        // A single entry selects the "Vorna" group itself and leaves it selected, unlike the
        // store's save and load, which restore the caller's group. Code that uses an entry
        // directly has to set its own group again.
        file.setGroup("Other");
        written->save(&file);
        EXPECT_EQ(file.group(), "Vorna");
        EXPECT_EQ(file.readEntry("K"), t.savedText);

        // A second entry starts from the default, so readBack passes only if load has parsed the
        // saved text.
        VnConfigEntry* read = t.make(&store);
        file.setGroup("Other");
        read->load(&file);
        EXPECT_EQ(file.group(), "Vorna");
        EXPECT_TRUE(t.readBack(read));
    }
}

TEST_F(ConfigTest, MissingKeysKeepTheValueExceptForTheIntegerList)
{
    VornaConfig store;
    // Nothing is ever written under this name, so every lookup in it misses.
    VnConfigFile empty(QString::fromStdString(mSandbox.configHome() + "/emptyrc"));
    // The store owns and deletes them.
    auto* number = new VnConfigIntEntry(&store, "Absent", 17);
    auto* color = new VnConfigColorEntry(&store, "Absent", QColor(1, 2, 3, 4));
    auto* text = new VnConfigStringEntry(&store, "Absent", QString());
    // A missing key loads as an empty list, so the default {1, 2} lasts only until the first load.
    // The other entry types keep the value they had.
    auto* list = new VnConfigIntListEntry(&store, "Absent", {1, 2});
    store.load(&empty);
    EXPECT_EQ(number->value(), 17);
    EXPECT_EQ(color->value(), QColor(1, 2, 3, 4));
    EXPECT_TRUE(text->value().isNull());
    EXPECT_TRUE(list->value().isEmpty());
}

TEST_F(ConfigTest, TypedAccessReportsMissingKeysAndMismatchesExactly)
{
    // The child's error output is captured apart from the rest, so the messages can be compared
    // completely and in order. The type numbers in them are 0 for bool, 2 for unsigned int and 3
    // for double.
    const vntest::ChildResult r = vntest::runInChild([] {
        VornaConfig c;
        c.boolValue("GroundRenderer", true);
        c.intValue("GroundRenderer");
        c.uintValue("EnableATIDepthWorkaround");
        c.doubleValue("DefaultLOD");
        c.stringValue("DefaultLOD");
        c.colorValue("DefaultLOD");
        c.setBoolValue("ATIDepthWorkaroundValue", true);
        c.setIntValue("DefaultLOD", 1);
        c.setUIntValue("ATIDepthWorkaroundValue", 1);
        c.setDoubleValue("DefaultLOD", 1);
        c.setStringValue("DefaultLOD", "x");
        c.setColorValue("DefaultLOD", Qt::red);
        // Sound is a fixed setting with its own accessor. Access by key finds only dynamic
        // entries, so the getter reports a missing key and the setter a null entry.
        c.boolValue("Sound");
        c.setBoolValue("Sound", true);
        // These two calls log errors, so they are made before the printf: the order in which
        // function arguments are evaluated is unspecified, and the messages could otherwise swap.
        const bool mismatch = c.boolValue("GroundRenderer", true);
        const bool fixed = c.boolValue("UseLOD", true);
        printf("%d %d %u %d %d", mismatch, c.hasKey("Sound"), c.uintValue("DefaultLOD"), fixed, c.sound());
    });
    const std::string expected =
        "ERROR: [bool VornaConfig::boolValue(const QString&, bool) const] GroundRendereris not a bool entry. type=2\n"
        "ERROR: [int VornaConfig::intValue(const QString&, int) const] GroundRendereris not an integer entry. type=2\n"
        "ERROR: [unsigned int VornaConfig::uintValue(const QString&, unsigned int) const] "
        "EnableATIDepthWorkaroundis not an unsigned integer entry. type=0\n"
        "ERROR: [double VornaConfig::doubleValue(const QString&, double) const] DefaultLODis not a double entry. type=2\n"
        "ERROR: [QString VornaConfig::stringValue(const QString&, const QString&) const] "
        "DefaultLODis not a string entry. type=2\n"
        "ERROR: [QColor VornaConfig::colorValue(const QString&, const QColor&) const] "
        "DefaultLODis not a color entry. type=2\n"
        "ERROR: [void VornaConfig::setBoolValue(const QString&, bool)] "
        "ATIDepthWorkaroundValueis not a boolean entry. type=3\n"
        "ERROR: [void VornaConfig::setIntValue(const QString&, int)] DefaultLODis not an integer entry. type=2\n"
        "ERROR: [void VornaConfig::setUIntValue(const QString&, unsigned int)] "
        "ATIDepthWorkaroundValueis not an unsigned integer entry. type=3\n"
        "ERROR: [void VornaConfig::setDoubleValue(const QString&, double)] DefaultLODis not a double entry. type=2\n"
        "ERROR: [void VornaConfig::setStringValue(const QString&, const QString&)] "
        "DefaultLODis not a string entry. type=2\n"
        "ERROR: [void VornaConfig::setColorValue(const QString&, const QColor&)] "
        "DefaultLODis not a color entry. type=2\n"
        "ERROR: [bool VornaConfig::boolValue(const QString&, bool) const] no key Sound\n"
        "ERROR: [void VornaConfig::setBoolValue(const QString&, bool)] NULL pointer: entry\n"
        "ERROR: [bool VornaConfig::boolValue(const QString&, bool) const] GroundRendereris not a bool entry. type=2\n"
        "ERROR: [bool VornaConfig::boolValue(const QString&, bool) const] no key UseLOD\n";
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.err, expected);
    // In order: the fallback true after a type mismatch, no dynamic key Sound, DefaultLOD still 0
    // after the refused setters, the fallback true for a key that is not dynamic, and sound()
    // untouched by setBoolValue.
    EXPECT_EQ(r.out, "1 0 0 1 0");
}

TEST_F(ConfigTest, TypedAccessChangesOnlyMatchingEntries)
{
    VornaConfig c;
    // The store takes ownership of the entries added here, so the test keeps no pointers to them.
    c.addDynamicEntry(new VnConfigStringEntry(&c, "Name", "a"));
    c.addDynamicEntry(new VnConfigColorEntry(&c, "Back", Qt::green));
    c.addDynamicEntry(new VnConfigIntEntry(&c, "Speed", 1));
    c.setStringValue("Name", "b");
    c.setColorValue("Back", Qt::blue);
    c.setIntValue("Speed", -4);
    // DefaultLOD is an unsigned entry, so this call is refused and the value stays 0, as checked
    // below.
    c.setBoolValue("DefaultLOD", true);
    EXPECT_EQ(c.stringValue("Name"), "b");
    EXPECT_EQ(c.colorValue("Back"), QColor(Qt::blue));
    // Without an explicit fallback an unknown colour key gives black.
    EXPECT_EQ(c.colorValue("Nothing"), QColor(Qt::black));
    EXPECT_EQ(c.intValue("Speed"), -4);
    EXPECT_EQ(c.uintValue("DefaultLOD", 9), 0u);
    // A default given as a temporary stays valid in the caller's hands.
    const QString fallback = c.stringValue("Nothing", QStringLiteral("fallback"));
    // The comparison runs one statement later, when the temporary is gone, so a result that still
    // referred to it would show up here.
    EXPECT_EQ(fallback, "fallback");
}

TEST_F(ConfigTest, DynamicEntriesAreRejectedAndDestroyedAsReported)
{
    const vntest::ChildResult r = vntest::runInChild([this] {
        QCoreApplication::setApplicationName(QStringLiteral("vornatest"));
        VornaConfig c;
        // The value 6 tells the entries apart: if the duplicate added next replaced the existing
        // entry, its default 9 would be printed and saved instead.
        c.setUIntValue("DefaultLOD", 6);
        c.addDynamicEntry(new VnConfigUIntEntry(&c, "DefaultLOD", 9));
        c.addDynamicEntry(new VnConfigBoolEntry(&c, "", true));
        c.addDynamicEntry(nullptr);
        // A dynamic entry may share its key with a fixed entry.
        c.addDynamicEntry(new VnConfigBoolEntry(&c, "Sound", true));
        VnConfigFile* conf = VnConfigFile::applicationConfig();
        conf->setGroup("Editor");
        c.save();
        printf("%s %u %d %d|", qPrintable(conf->group()), c.uintValue("DefaultLOD"), c.hasKey("Sound"),
               c.boolValue("Sound"));
        // Flushes the file before the child ends, because the parent reads it from disk
        // afterwards.
        conf->sync();
        // Without a file argument the new entry loads from the application's configuration at once
        // and leaves its group at "Vorna". It is added after the save, so "Late" never reaches the
        // file.
        c.addDynamicEntry(new VnConfigIntEntry(&c, "Late", 2));
        printf("%s", qPrintable(conf->group()));
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "Editor 6 1 1|Vorna");
    const std::string sig = "[void VornaConfig::addDynamicEntry(VnConfigEntry*, KConfig*)] ";
    EXPECT_EQ(r.err, "ERROR: " + sig + "entry DefaultLOD already there\n" + "ERROR: " + sig +
                         "Cannot add empty key\n" + "ERROR: " + sig + "NULL pointer: entry\n");
    auto saved = groupOfFile("Vorna");
    // The count equals that of the fixed and default keys: the dynamic Sound shares a line with
    // the fixed one, and the rejected entries add none.
    EXPECT_EQ(saved.size(), kSavedDefaults.size());
    EXPECT_EQ(saved["DefaultLOD"], "6");
    // The dynamic entry is written after the fixed setting and so wins; the other order would have
    // left false.
    EXPECT_EQ(saved["Sound"], "true");
}

TEST_F(ConfigTest, DynamicEntryLoadsAtOnceFromTheGivenFile)
{
    mSandbox.root().write("config-home/camerarc", "[Vorna]\nCameraMaxZ=80.5\n");
    VnConfigFile file("camerarc");
    VornaConfig c;
    // Adding an entry loads it immediately: 80.5 from the file replaces the default 40.0.
    // CameraMinZ is not in the file and keeps 2.0.
    c.addDynamicEntry(new VnConfigDoubleEntry(&c, "CameraMaxZ", 40.0), &file);
    c.addDynamicEntry(new VnConfigDoubleEntry(&c, "CameraMinZ", 2.0), &file);
    EXPECT_EQ(c.doubleValue("CameraMaxZ"), 80.5);
    EXPECT_EQ(c.doubleValue("CameraMinZ"), 2.0);
    EXPECT_EQ(file.group(), "Vorna");
}

TEST_F(ConfigTest, UnitSoundsAreListedOnceAndRemovedWhenActivated)
{
    VornaConfig c;
    c.setUnitSoundActivated(ReportDestroyed, false);
    // Switching the same event off twice must not list it twice: the saved text is "4,2", not
    // "4,4,2".
    c.setUnitSoundActivated(ReportDestroyed, false);
    c.setUnitSoundActivated(OrderSelect, false);
    c.save();
    EXPECT_EQ(groupOfFile("Vorna")["DeactivateUnitSounds"], "4,2");
    EXPECT_FALSE(c.unitSoundActivated(ReportDestroyed));
    // Activating takes the event off the list again and leaves the others on it, so OrderSelect
    // stays silent.
    c.setUnitSoundActivated(ReportDestroyed, true);
    EXPECT_TRUE(c.unitSoundActivated(ReportDestroyed));
    EXPECT_FALSE(c.unitSoundActivated(OrderSelect));
}

TEST_F(ConfigTest, VectorEntriesAndTheirErrors)
{
    mSandbox.root().write("config-home/vectorrc",
                          "[Unit]\nThree=1,2,3\nTwo=1,2\nFour=1,2,3,4.5\nBad=a,2,3\nEmpty=\n");
    const vntest::ChildResult r = vntest::runInChild([] {
        VnConfigFile file("vectorrc");
        file.setGroup("Unit");
        const VnVector3 def(9, 9, 9);
        auto show3 = [](const VnVector3& v) { printf("(%g,%g,%g)", v.x(), v.y(), v.z()); };
        // Three parses to (1,2,3). Two holds only two numbers, so an error is logged and the
        // default (9,9,9) returned. Missing and Empty give the default without a message. Bad has
        // the right count, and its "a" reads as 0, giving (0,2,3) silently. Four has one number
        // too many and no default was passed, so it logs an error and yields (0,0,0).
        show3(VornaConfig::readVnVector3Entry(&file, "Three", def));
        show3(VornaConfig::readVnVector3Entry(&file, "Two", def));
        show3(VornaConfig::readVnVector3Entry(&file, "Missing", def));
        show3(VornaConfig::readVnVector3Entry(&file, "Empty", def));
        show3(VornaConfig::readVnVector3Entry(&file, "Bad"));
        show3(VornaConfig::readVnVector3Entry(&file, "Four"));
        const VnVector4 v = VornaConfig::readVnVector4Entry(&file, "Four", VnVector4());
        printf("(%g,%g,%g,%g)", v.x(), v.y(), v.z(), v.w());
        // Called only for its error message, the third and last one expected; the returned vector
        // is ignored.
        VornaConfig::readVnVector4Entry(&file, "Three");
        printf(" %s", qPrintable(file.group()));
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "(1,2,3)(9,9,9)(9,9,9)(9,9,9)(0,2,3)(0,0,0)(1,2,3,4.5) Unit");
    EXPECT_EQ(r.err,
              "ERROR: [static VnVector3 VornaConfig::readVnVector3Entry(const KConfig*, const QString&, const "
              "VnVector3&)] VnVector3 entry must have 3 floats, not 2\n"
              "ERROR: [static VnVector3 VornaConfig::readVnVector3Entry(const KConfig*, const QString&, const "
              "VnVector3&)] VnVector3 entry must have 3 floats, not 4\n"
              "ERROR: [static VnVector4 VornaConfig::readVnVector4Entry(const KConfig*, const QString&, const "
              "VnVector4&)] VnVector4 entry must have 4 floats, not 3\n");
}

TEST_F(ConfigTest, NumberListsAndVectorsAreWrittenInTheCurrentGroup)
{
    VnConfigFile file(QString::fromStdString(mSandbox.configHome() + "/listsrc"));
    file.setGroup("Particles");
    // These helpers write to whatever group is current and do not select one. The list is the
    // first argument here, but the last one in writeUnsignedLongNumList.
    VornaConfig::writeFloatNumList({1.5f, 2.0f, 0.25f}, &file, "Floats");
    // The numbers are written as signed 32-bit values: 4294967295 - 4294967296 gives -1,
    // 2147483648 - 4294967296 gives -2147483648, and 7 stays as it is. The reader reverses this,
    // so all three come back unchanged.
    VornaConfig::writeUnsignedLongNumList(&file, "Longs", {4294967295ul, 7ul, 2147483648ul});
    // Floats are also written with six significant digits, in exponent form where that is shorter:
    // 1e7 becomes "1e+07".
    VornaConfig::writeVnVector3Entry(&file, "V3", VnVector3(0.1f, -2, 1e7f));
    VornaConfig::writeVnVector4Entry(&file, "V4", VnVector4(1, 2, 3, 1.23456789f));
    EXPECT_EQ(file.group(), "Particles");
    EXPECT_EQ(file.readEntry("Floats"), "1.5,2,0.25");
    EXPECT_EQ(file.readEntry("Longs"), "-1,7,-2147483648");
    EXPECT_EQ(file.readEntry("V3"), "0.1,-2,1e+07");
    EXPECT_EQ(file.readEntry("V4"), "1,2,3,1.23457");
    EXPECT_EQ(VornaConfig::readUnsignedLongNumList(&file, "Longs"),
              (QList<unsigned long>{4294967295ul, 7ul, 2147483648ul}));
    EXPECT_EQ(VornaConfig::readFloatNumList(&file, "Floats"), (QList<float>{1.5f, 2.0f, 0.25f}));
    EXPECT_TRUE(VornaConfig::readFloatNumList(&file, "Missing").isEmpty());
    const VnVector3 v = VornaConfig::readVnVector3Entry(&file, "V3");
    EXPECT_TRUE(v.isEqual(VnVector3(0.1f, -2, 1e7f)));
}

TEST_F(ConfigTest, SingleKeyReadersUseTheirGroupAndRestoreTheCallers)
{
    // With no saved name the player's name comes from LOGNAME. Fixing it here makes the result
    // independent of the account that runs the test.
    setenv("LOGNAME", "tester", 1);
    VnConfigFile* conf = VnConfigFile::applicationConfig();
    conf->setGroup("Mine");
    EXPECT_EQ(VornaConfig::readLocalPlayerName(), "tester");
    EXPECT_EQ(VornaConfig::readComputerPlayerName(), "Computer");
    EXPECT_EQ(VornaConfig::readLocalPlayerColor(), QColor(Qt::red));
    EXPECT_TRUE(VornaConfig::readLocalPlayerMap().isNull());
    EXPECT_TRUE(VornaConfig::readEditorMap().isNull());
    EXPECT_TRUE(VornaConfig::readEditorCreateNewMap());
    EXPECT_EQ(VornaConfig::readGameSpeed(), 5);
    EXPECT_EQ(conf->group(), "Mine");
    // With neither a saved name nor the variable, the reader returns a null string. LOGNAME stays
    // unset, so the "Ann" read further down can only come from the file.
    unsetenv("LOGNAME");
    EXPECT_TRUE(VornaConfig::readLocalPlayerName().isNull());

    VornaConfig::saveLocalPlayerName("Ann");
    VornaConfig::saveComputerPlayerName("Bot");
    VornaConfig::saveLocalPlayerColor(QColor(0, 128, 255));
    VornaConfig::saveLocalPlayerMap("island");
    VornaConfig::saveEditorMap("desert");
    VornaConfig::saveEditorCreateNewMap(false);
    VornaConfig::saveGameSpeed(9);
    EXPECT_EQ(conf->group(), "Mine");
    const std::map<std::string, std::string> vorna = {{"LocalPlayer", "Ann"},
                                                      {"ComputerPlayer", "Bot"},
                                                      {"LocalPlayerColor", "0,128,255"},
                                                      {"LocalPlayerMap", "island"},
                                                      {"Speed", "9"}};
    EXPECT_EQ(groupOfFile("Vorna"), vorna);
    // The editor's two keys live in a group of their own; the exact comparison of both groups also
    // shows that no key landed in the wrong one.
    const std::map<std::string, std::string> editor = {{"EditorMap", "desert"}, {"CreateNewMap", "false"}};
    EXPECT_EQ(groupOfFile("Editor"), editor);
    EXPECT_EQ(VornaConfig::readLocalPlayerName(), "Ann");
    EXPECT_EQ(VornaConfig::readLocalPlayerColor(), QColor(0, 128, 255));
    EXPECT_FALSE(VornaConfig::readEditorCreateNewMap());
    EXPECT_EQ(VornaConfig::readGameSpeed(), 9);
}

int gPostInitCalls = 0;
bool gStoreExistedAtPostInit = false;
// Relies on vnConfig() already returning the store when the function is called; the flag records
// this before the pointer is used.
void postInit()
{
    ++gPostInitCalls;
    gStoreExistedAtPostInit = vnConfig() != nullptr;
    vnConfig()->setDisableSound(true);
}
void otherPostInit() { gPostInitCalls += 100; }

TEST_F(ConfigTest, PostInitFunctionRunsOnceWhenTheRegistryMakesTheStore)
{
    const vntest::ChildResult r = vntest::runInChild([] {
        QCoreApplication::setApplicationName(QStringLiteral("vornatest"));
        VnGlobalConfigObject config;
        VornaConfig::setPostInitFunction(&postInit);
        // Passing null does not remove the function set just before: the count printed below is
        // still 1.
        VornaConfig::setPostInitFunction(nullptr);
        printf("%d ", vnConfig() != nullptr);
        VnGlobal::mVnGlobal->initGlobalObjects();
        // Expected as "1 1 1": one call, the store reachable during that call, and the accessor
        // returning the very object the wrapper holds.
        printf("%d %d %d ", gPostInitCalls, gStoreExistedAtPostInit, vnConfig() == config.object());
        VnGlobal::mVnGlobal->destroyGlobalObjects();
        printf("%d", vnConfig() != nullptr);
        (void)&otherPostInit;
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "0 1 1 1 0");
    EXPECT_EQ(r.err, "");
}

} // namespace
