/*
 * Follows a ground theme from its config file to its records, then to the list of registered
 * themes and the button pictures. The tests write theme files into temporary folders, load them
 * through VornaGroundTheme or VornaGroundData, and compare both the answers and the debug lines
 * the load produced. Reading the config and loading the images are separate steps: the first gives
 * the records, the second needs them. Themes are loaded directly by path, except in the tests of
 * createGroundThemeList(), which have to place them where the registry searches.
 */
#include "vornagroundtheme.h"

#include "harness/debugcapture.h"
#include "mapfixture.h"
#include "vornadata.h"
#include "vornagrounddata.h"
#include "vornatexturearray.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Keeps two places for themes apart: mThemes for files a test loads by path, and dataRoot() for
// files that createGroundThemeList() is meant to find. A theme written to the wrong one changes
// what the registry tests see.
class GroundThemeTest : public RegistryTest
{
protected:
    // Returns the path of the config file, ready for loadGroundThemeConfig(). The extra text lets
    // a test contradict the texture list, as "Textures=2" does for a theme with one texture.
    QString themeFile(const QString& folder, const QString& id, const QList<TextureSpec>& textures,
                      const QString& extra = QString())
    {
        return writeGroundTheme(mThemes.path(), folder, id, textures, extra);
    }

    // A folder below the first XDG data directory, where the registry looks.
    std::string dataRoot() const { return mSandbox.dataDir(1) + "/vorna/themes/grounds"; }

    // Returns void because ASSERT_TRUE can only be used in such a function. QImage::save() chooses
    // the format from the file's ending, so a name in .jpg gives a real JPEG.
    static void writeImage(const std::string& path, int w, int h, QRgb colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(path)));
    }
};

TEST_F(GroundThemeTest, ReadsTheRecords)
{
    // The colour of "mud" has no valid bytes as written. Each component loses its fraction and
    // keeps its low byte: 1.9 gives 1, -1 gives 255 and 256.7 gives 0, so the result is
    // 0xff01ff00.
    const QString file = themeFile("t", "earth",
                                   {{"grass", 255, 0, "MiniMapColor=255,128,0\nPixmap=button.png"},
                                    {"water", 0, 255, "AnimationDelay=4"},
                                    {"mud", 128, 127, "MiniMapColor=1.9,-1,256.7"}});
    VornaGroundTheme theme;
    DebugCapture capture;
    ASSERT_TRUE(theme.loadGroundThemeConfig(file));
    // The optional keys may be left out without a warning: "grass" has no delay, "water" no colour
    // and no pixmap.
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join("\n").toStdString();
    EXPECT_EQ(theme.identifier(), "earth");
    ASSERT_EQ(theme.textureCount(), 3u);
    EXPECT_EQ(theme.textureFileName(1), "water");
    EXPECT_EQ(theme.amountOfLand(2), 128);
    EXPECT_EQ(theme.amountOfWater(2), 127);
    EXPECT_EQ(theme.textureMiniMapColor(0), 0xffff8000u);
    // A texture without MiniMapColor is opaque black, which differs from the 0 returned for a
    // texture that does not exist.
    EXPECT_EQ(theme.textureMiniMapColor(1), 0xff000000u);
    EXPECT_EQ(theme.textureMiniMapColor(2), 0xff01ff00u);
    EXPECT_EQ(theme.textureAnimationDelay(0), 1u);
    EXPECT_EQ(theme.textureAnimationDelay(1), 4u);
    EXPECT_EQ(theme.texturePixmapFileName(0), "button.png");
    EXPECT_TRUE(theme.texturePixmapFileName(1).isNull());
    // Accessors past the last texture.
    EXPECT_EQ(theme.amountOfLand(3), 0);
    EXPECT_EQ(theme.amountOfWater(3), 0);
    EXPECT_EQ(theme.textureMiniMapColor(3), 0u);
    // The delay is the exception among the numbers here: past the end it is 1, not 0.
    EXPECT_EQ(theme.textureAnimationDelay(3), 1u);
    EXPECT_TRUE(theme.textureFileName(3).isNull());
    EXPECT_TRUE(theme.texturePixmapFileName(3).isNull());
    // Texture 0 has a record, but its array is missing too, because reading the config loads no
    // images.
    EXPECT_FALSE(theme.textures(0));
    EXPECT_FALSE(theme.textures(3));
    EXPECT_TRUE(theme.pixmap(3).isNull());
}

TEST_F(GroundThemeTest, AmountsAreBytesAndAddUpTo255)
{
    // Texture 0 adds up to 300, so its water is set to 255 - 200 = 55. For texture 1 the 300 is
    // first cut to a byte, 300 - 256 = 44, and 44 + 211 is 255, so it passes without a warning.
    // Texture 2 has neither and becomes all water.
    const QString file = themeFile("t", "x", {{"a", 200, 100, ""}, {"b", 300, 211, ""}, {"c", 0, 0, "AnimationDelay=0"}});
    VornaGroundTheme theme;
    DebugCapture capture;
    ASSERT_TRUE(theme.loadGroundThemeConfig(file));
    const QStringList warnings = capture.linesWith("WARNING: ");
    EXPECT_EQ(warnings.filter("AmountOfLand + AmountOfWater must be 255 for texture 0").count(), 1);
    EXPECT_EQ(warnings.filter("AmountOfLand + AmountOfWater must be 255 for texture 1").count(), 0);
    EXPECT_EQ(warnings.filter("AmountOfLand + AmountOfWater must be 255 for texture 2").count(), 1);
    EXPECT_EQ(theme.amountOfWater(0), 55);
    EXPECT_EQ(theme.amountOfLand(1), 44);
    EXPECT_EQ(theme.amountOfWater(1), 211);
    EXPECT_EQ(theme.amountOfWater(2), 255);
    // A delay of 0 would stop the animation with a division by zero.
    EXPECT_EQ(theme.textureAnimationDelay(2), 1u);
}

// A load either replaces all the records or none. A theme already in use must survive a failed
// reload.
TEST_F(GroundThemeTest, BrokenFilesAreRefusedAndKeepThePreviousRecords)
{
    QList<TextureSpec> many;
    for (int i = 0; i < 200; i++)
        many.append({QStringLiteral("t%1").arg(i), 255, 0, ""});
    // One more than the limit, while the 200 in "many" are still accepted at the end of this test.
    QList<TextureSpec> tooMany = many;
    tooMany.append({"last", 255, 0, ""});
    struct Case {
        QString file;
        const char* message;
    };
    // The entry without a file name stands in the middle, so the load fails after a valid texture
    // has been read. That texture must not show up in the theme.
    const QString noFile = themeFile("nofile", "broken", {{"a", 255, 0, ""}, {"", 255, 0, ""}, {"c", 255, 0, ""}});
    // Texture groups are numbered from 0. With "Textures=2" and one texture written, Texture_1 is
    // the group that is missing.
    const Case cases[] = {
        {themeFile("zero", "broken", {}), "need at least one texture!"},
        {themeFile("201", "broken", tooMany), "more than 200 textures - this must be config file error!"},
        {themeFile("noid", "", {{"a", 255, 0, ""}}), "No Identifier in "},
        {noFile, "Group=Texture_1 has no or invalid File key"},
        {themeFile("nogroup", "broken", {{"a", 255, 0, ""}}, "Textures=2"), "has no group Texture_1"},
    };
    for (const Case& c : cases) {
        VornaGroundTheme theme;
        // Each case first loads a good theme, so there are earlier records to lose.
        ASSERT_TRUE(theme.loadGroundThemeConfig(themeFile("good", "good", {{"g", 255, 0, ""}})));
        // Created after the good load, so that the count covers the refused file alone.
        DebugCapture capture;
        EXPECT_FALSE(theme.loadGroundThemeConfig(c.file)) << c.message;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.message << "\n"
                                                            << capture.lines().join("\n").toStdString();
        EXPECT_EQ(theme.identifier(), "good");
        EXPECT_EQ(theme.textureCount(), 1u);
    }
    VornaGroundTheme theme;
    EXPECT_TRUE(theme.loadGroundThemeConfig(themeFile("200", "full", many)));
    EXPECT_EQ(theme.textureCount(), 200u);
    // Besides the particular reason, a refusal names the file it is about.
    DebugCapture capture;
    EXPECT_FALSE(theme.loadGroundThemeConfig(noFile));
    EXPECT_EQ(capture.linesWith("Could not load ground theme config file " + noFile).count(), 1);
}

TEST_F(GroundThemeTest, ThemeListRegistersTheFirstOfEachIdentifier)
{
    {
        DebugCapture capture;
        // Nothing has been written below dataRoot() yet, so the search comes back empty and the
        // call fails.
        EXPECT_FALSE(VornaGroundTheme::createGroundThemeList());
        EXPECT_EQ(capture.linesWith("Cannot find any ground themes!").count(), 1);
    }
    // Two folders claim the identifier "earth". They have one and two textures, so the texture
    // count further down tells which was kept. The broken theme between the good ones must not end
    // the search.
    writeGroundTheme(dataRoot(), "a-earth", "earth", {{"grass", 255, 0, ""}});
    const QString second = writeGroundTheme(dataRoot(), "b-earth", "earth", {{"mud", 128, 127, ""}, {"x", 0, 255, ""}});
    const QString broken = writeGroundTheme(dataRoot(), "c-broken", "broken", {});
    writeGroundTheme(dataRoot(), "d-frost", "frost", {{"snow", 255, 0, ""}});
    DebugCapture capture;
    ASSERT_TRUE(VornaGroundTheme::createGroundThemeList());
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("WARNING: ").filter("unable to insert theme " + second).count(), 1);
    EXPECT_EQ(lines.filter(broken + " could not be loaded").count(), 1);
    QStringList ids = mData->availableGroundThemes();
    // Sorted so that the comparison does not depend on the order in which the registry lists its
    // themes.
    ids.sort();
    EXPECT_EQ(ids, QStringList({"earth", "frost"}));
    auto* earth = static_cast<VornaGroundTheme*>(mData->groundTheme("earth"));
    ASSERT_TRUE(earth);
    EXPECT_EQ(earth->textureCount(), 1u);
    // Identifiers are case sensitive, and an unknown one gives a null pointer.
    EXPECT_FALSE(mData->groundTheme("Earth"));

    // A second call succeeds without reading the folders again, and says so.
    DebugCapture again;
    EXPECT_TRUE(VornaGroundTheme::createGroundThemeList());
    EXPECT_EQ(again.linesWith("groundthemes already loaded").count(), 1);
}

// Finding files of which none can be used is reported differently from finding no files at all.
TEST_F(GroundThemeTest, OnlyBrokenThemesFound)
{
    writeGroundTheme(dataRoot(), "broken", "broken", {});
    DebugCapture capture;
    EXPECT_FALSE(VornaGroundTheme::createGroundThemeList());
    EXPECT_EQ(capture.linesWith("no valid groundTheme found").count(), 1);
}

TEST_F(GroundThemeTest, ButtonPicturesAreCutTo50Pixels)
{
    // Must name the folder that writeGroundTheme() fills next, since the images are looked up
    // beside the config file.
    const std::string dir = mThemes.file("pix");
    const QString file = writeGroundTheme(mThemes.path(), "pix", "pix",
                                          {{"wide", 255, 0, ""}, {"small", 255, 0, ""}, {"given", 255, 0, "Pixmap=missing.png"},
                                           {"none", 255, 0, ""}});
    // Wider than a button: the picture is cut to 50 x 32, keeping its height, and not scaled.
    writeImage(dir + "/wide.png", 64, 32, qRgb(1, 2, 3));
    writeImage(dir + "/small.jpg", 20, 20, qRgb(200, 200, 200));
    // This image serves the texture, while the button is to come from missing.png. The theme does
    // not fall back on it: the button becomes a plain green square of 50 x 50.
    writeImage(dir + "/given.png", 8, 8, qRgb(200, 200, 200));
    VornaGroundData data(file, new VornaGroundTheme());
    VornaGroundTheme* theme = data.groundTheme();
    DebugCapture capture;
    // No GL context here: the texture arrays stay empty, the pictures load.
    ASSERT_TRUE(data.load());
    const QStringList lines = capture.lines();
    EXPECT_EQ(theme->pixmap(0).size(), QSize(50, 32));
    EXPECT_EQ(theme->pixmap(1).size(), QSize(20, 20));
    EXPECT_EQ(theme->pixmap(2).size(), QSize(50, 50));
    EXPECT_EQ(theme->pixmap(2).toImage().pixel(10, 10), QColor(Qt::green).rgb());
    EXPECT_EQ(lines.filter("unable to load pixmap for texture 2 from ").count(), 1);
    EXPECT_EQ(lines.filter("No files found from ").filter("for texture 3 (none)").count(), 1);
    // A texture without any image has neither picture nor array, yet load() still succeeds for the
    // theme as a whole.
    EXPECT_TRUE(theme->pixmap(3).isNull());
    EXPECT_FALSE(theme->textures(3));
    // The array object exists for a texture whose image was found, even though it holds no
    // textures.
    ASSERT_TRUE(theme->textures(0));
    EXPECT_EQ(theme->textures(0)->count(), 0u);
}

TEST_F(GroundThemeTest, DataObject)
{
    const QString file = themeFile("obj", "obj", {{"a", 255, 0, ""}});
    VornaGroundData good(file, new VornaGroundTheme());
    EXPECT_EQ(good.idString(), "obj");
    EXPECT_EQ(good.file(), file);
    EXPECT_EQ(good.pointer(), good.groundTheme());

    DebugCapture capture;
    // A config that cannot be read does not stop the object from being made. It shows as a null
    // idString().
    VornaGroundData broken(themeFile("bad", "bad", {}), new VornaGroundTheme());
    EXPECT_TRUE(broken.idString().isNull());
    // The constructor accepts a null theme, and it is load() that refuses. The config error is
    // therefore counted once, for the broken theme alone.
    VornaGroundData none(file, nullptr);
    EXPECT_FALSE(none.load());
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("unable to load ground theme config file ").count(), 1);
    EXPECT_EQ(lines.filter("NULL pointer: groundTheme()").count(), 1);

    VornaGroundTheme empty;
    DebugCapture capture2;
    // The theme has read no config, so it fails for want of textures. The complaint is not about
    // the path.
    EXPECT_FALSE(empty.loadGroundTheme("/nowhere"));
    EXPECT_EQ(capture2.linesWith("no textures available to be loaded in this groundTheme").count(), 1);
}

} // namespace
