/*
 * Writes typed entries to a configuration file in a sandbox and reads them back through a second
 * VnConfigFile, so the values must have passed through the file. A second test checks the order in
 * which groups are listed.
 */
#include "vnconfigfile.h"

#include "harness/tempdir.h"

#include <gtest/gtest.h>

namespace {

TEST(VnConfigFile, TypedEntriesRoundTripThroughTheFile)
{
    vntest::XdgSandbox sandbox;
    {
        VnConfigFile cfg("vornatestrc");
        cfg.setGroup("Vorna");
        cfg.writeEntry("Text", QString("hello, world"));
        cfg.writeEntry("Int", -42);
        // Too large for a signed int, which is why it is read back with the unsigned call.
        cfg.writeEntry("UInt", 4000000000u);
        cfg.writeEntry("Double", 1.23456789);
        cfg.writeEntry("Bool", true);
        cfg.writeEntry("Color", QColor(1, 2, 3));
        cfg.writeEntry("List", QStringList{"a", "b c", "d"});
        cfg.writeEntry("Ints", QList<int>{3, -1, 7});
        cfg.setGroup("Editor");
        // The same key in another group must leave the -42 in "Vorna" alone.
        cfg.writeEntry("Int", 5);
        cfg.sync();
    }
    // Doubles are stored with six significant digits, so 1.23456789 comes back as 1.23457.
    EXPECT_NE(vntest::readFile(sandbox.configHome() + "/vornatestrc").find("Double=1.23457\n"), std::string::npos);

    VnConfigFile cfg("vornatestrc");
    cfg.setGroup("Vorna");
    EXPECT_EQ(cfg.group(), "Vorna");
    EXPECT_EQ(cfg.readEntry("Text"), "hello, world");
    EXPECT_EQ(cfg.readNumEntry("Int"), -42);
    EXPECT_EQ(cfg.readUnsignedNumEntry("UInt"), 4000000000u);
    EXPECT_DOUBLE_EQ(cfg.readDoubleNumEntry("Double"), 1.23457);
    EXPECT_TRUE(cfg.readBoolEntry("Bool"));
    EXPECT_EQ(cfg.readColorEntry("Color"), QColor(1, 2, 3));
    EXPECT_EQ(cfg.readListEntry("List"), (QStringList{"a", "b c", "d"}));
    EXPECT_EQ(cfg.readIntListEntry("Ints"), (QList<int>{3, -1, 7}));
    EXPECT_EQ(cfg.readNumEntry("Missing", 9), 9);
    EXPECT_FALSE(cfg.hasKey("Missing"));
    cfg.setGroup("Editor");
    EXPECT_EQ(cfg.readNumEntry("Int"), 5);
}

TEST(VnConfigFile, FileGroupListKeepsFileOrderAndEmptyGroups)
{
    vntest::XdgSandbox sandbox;
    vntest::TempDir dir;
    // Zeta occurs twice but is listed once, at its first place, and Empty is listed without having
    // entries.
    dir.write("groups.vorna", "[Zeta]\nA=1\n\n[Empty]\n[Alpha]\nB=2\n[Zeta]\nC=3\n");
    VnConfigFile relative("none-such-rc");
    EXPECT_TRUE(relative.fileGroupList().isEmpty());
    // SimpleConfig reads this one file without merging in global settings.
    VnConfigFile cfg(QString::fromStdString(dir.file("groups.vorna")), KConfig::SimpleConfig);
    EXPECT_EQ(cfg.fileGroupList(), (QStringList{"Zeta", "Empty", "Alpha"}));
    // KConfig itself does not know a group without entries.
    EXPECT_FALSE(cfg.hasGroup("Empty"));
    EXPECT_TRUE(cfg.hasGroup("Alpha"));
}

} // namespace
