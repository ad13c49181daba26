// Species themes and species data without GL: the installed species, team
// colours, the overview colour rule, unit types and technologies of a theme,
// actions, pixmaps, particle-system types and the objects list.
#include "speciesdata.h"
#include "speciestheme.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vnstandarddirs.h"
#include "vornaparticlesystemproperties.h"
#include "vornaweaponproperties.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A data tree of small species for one test, found through the XDG dirs.
class Species : public testing::Test
{
protected:
    // Each test starts with fresh static state, otherwise species data, particle types and the
    // position in the default colours would carry over from the test before.
    // DefaultColoursWrapAfterTen, for one, needs its first theme to get the first default colour.
    void SetUp() override
    {
        // Debug areas above 100 need their names from the sandbox's config.
        QFile::copy(qEnvironmentVariable("VN_DATA_DIR") + QStringLiteral("/config/vndebug.areas"),
                    q(mXdg.configDir() + "/vndebug.areas"));
        // Directories found for an earlier sandbox must be forgotten before anything is looked up
        // in this one.
        VnStandardDirs::resetGlobal();
        SpeciesData::resetStatic();
        SpeciesTheme::resetDefaultColorCounter();
        VornaParticleSystemProperties::resetStatic();
    }
    void TearDown() override
    {
        // Runs before mXdg is destroyed, so the static data goes while the files it came from
        // still exist.
        SpeciesData::resetStatic();
        VornaParticleSystemProperties::resetStatic();
        VnStandardDirs::resetGlobal();
    }

    // <data dir i>/vorna/themes/species/<dir>/ with an index.species.
    std::string species(const std::string& dir, const std::string& identifier, int dataDir = 1)
    {
        const std::string path = mXdg.dataDir(dataDir) + "/vorna/themes/species/" + dir;
        QDir().mkpath(QString::fromStdString(path));
        write(path + "/index.species", "[Vorna Species]\nIdentifier=" + identifier + "\n");
        // The result ends in a slash. Callers append relative names such as "units/" directly, and
        // SpeciesTheme is given the same form.
        return path + "/";
    }
    // Returns void because ASSERT_TRUE needs it. A failure leaves only this helper, and the
    // calling test goes on. Missing parent directories are created, an existing file is
    // overwritten, and an empty text leaves an empty file.
    static void write(const std::string& file, const std::string& text)
    {
        QDir().mkpath(QFileInfo(QString::fromStdString(file)).path());
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), (qint64)text.size());
    }
    // A unit directory with its file and two 64 x 64 overviews.
    static void unit(const std::string& speciesDir, const std::string& dir, const std::string& text)
    {
        // Must come before the images are saved, as write() creates the directory and
        // QImage::save() does not.
        write(speciesDir + "units/" + dir + "/index.unit", text);
        QImage image(64, 64, QImage::Format_ARGB32);
        // This red satisfies the overview colour rule, so a loaded overview comes out entirely in
        // the team colour.
        image.fill(QColor(200, 50, 50));
        image.save(QString::fromStdString(speciesDir + "units/" + dir + "/overview-big.png"));
        image.save(QString::fromStdString(speciesDir + "units/" + dir + "/overview-small.png"));
    }
    static QString q(const std::string& s) { return QString::fromStdString(s); }

    // Built anew with the fixture for every test, so no test sees another's files.
    vntest::XdgSandbox mXdg;
};

TEST_F(Species, InstalledSpeciesKeepDuplicates)
{
    // One identifier in two data directories: both entries stay in the list, which makes three
    // with Orcs, but a lookup by identifier returns the one from the first directory.
    species("human", "Human", 1);
    species("human", "Human", 2);
    species("orcs", "Orcs", 2);
    const QStringList all = SpeciesTheme::availableSpecies();
    ASSERT_EQ(all.count(), 3);
    EXPECT_TRUE(all[0].startsWith(q(mXdg.dataDir(1))));
    EXPECT_EQ(SpeciesTheme::speciesDirectory(QStringLiteral("Orcs")),
              q(mXdg.dataDir(2) + "/vorna/themes/species/orcs/"));
    EXPECT_EQ(SpeciesTheme::speciesDirectory(QStringLiteral("Human")),
              q(mXdg.dataDir(1) + "/vorna/themes/species/human/"));
    // The lookup is case-sensitive and uses the identifier: "human" is only the directory's name,
    // so the result is a null string.
    EXPECT_TRUE(SpeciesTheme::speciesDirectory(QStringLiteral("human")).isNull());
    EXPECT_EQ(SpeciesTheme::defaultSpecies(), QStringLiteral("Human"));
    EXPECT_TRUE(SpeciesTheme::unitActionName(1).isNull());
    EXPECT_EQ(SpeciesTheme::unitActionName(7), QStringLiteral("Attack"));
    SpeciesTheme theme(SpeciesTheme::speciesDirectory(QStringLiteral("Orcs")), Qt::red);
    EXPECT_EQ(theme.identifier(), QStringLiteral("Orcs"));
}

TEST_F(Species, NoSpeciesIsReported)
{
    DebugCapture capture;
    EXPECT_TRUE(SpeciesTheme::availableSpecies().isEmpty());
    EXPECT_EQ(capture.linesWith(QStringLiteral("No species found!")).count(), 1);
}

TEST_F(Species, DefaultColoursWrapAfterTen)
{
    const std::string dir = species("human", "Human");
    const QList<QColor> defaults = SpeciesTheme::defaultColors();
    ASSERT_EQ(defaults.count(), 10);
    EXPECT_EQ(defaults[0], QColor(0, 0, 255));
    EXPECT_EQ(defaults[9], QColor(0, 127, 127));
    std::vector<std::unique_ptr<SpeciesTheme>> themes;
    // Black stands for "give me the next default colour". Themes 0 to 9 take the ten defaults in
    // order, and theme 10 starts again at the first.
    for (int i = 0; i < 11; i++)
        themes.push_back(std::make_unique<SpeciesTheme>(q(dir), QColor(0, 0, 0)));
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(*themes[i]->teamColor(), defaults[i]) << i;
    EXPECT_EQ(*themes[10]->teamColor(), defaults[0]);
    // An invalid colour is kept as it is and not replaced by a default; other valid colours, such
    // as the red below, are taken literally.
    SpeciesTheme invalid(q(dir), QColor());
    EXPECT_FALSE(invalid.teamColor()->isValid());
    SpeciesTheme red(q(dir), QColor(255, 0, 0));
    EXPECT_EQ(*red.teamColor(), QColor(255, 0, 0));
}

TEST_F(Species, TeamColourFreezesWithTheFirstLoad)
{
    const std::string dir = species("human", "Human");
    unit(dir, "a", "[Vorna Unit]\nId=1\n");
    SpeciesTheme theme(q(dir), Qt::red);
    EXPECT_TRUE(theme.setTeamColor(Qt::green));
    EXPECT_EQ(*theme.teamColor(), QColor(Qt::green));
    // Reading the unit configs registers the colour with the shared species data, which is why it
    // cannot change from here on. The refused call returns false and leaves green in place.
    theme.readUnitConfigs(false);
    DebugCapture capture;
    EXPECT_FALSE(theme.setTeamColor(Qt::blue));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot change team color anymore!")).count(), 1);
    EXPECT_EQ(*theme.teamColor(), QColor(Qt::green));
    EXPECT_NE(theme.speciesData()->teamColorData(Qt::green), nullptr);
}

TEST_F(Species, OverviewColourRule)
{
    // The cases sit on the edges of the rule. A pixel with red 145 and green and blue 95 is
    // replaced, while red 144, green 96 or blue 96 alone is enough to keep it. An invalid team
    // colour paints black.
    struct Case {
        QColor pixel;
        QColor team;
        QColor result;
    } cases[] = {
        {QColor(200, 50, 50), QColor(0, 0, 255), QColor(0, 0, 255)},
        {QColor(145, 95, 95), QColor(0, 0, 255), QColor(0, 0, 255)},
        {QColor(144, 50, 50), QColor(0, 0, 255), QColor(144, 50, 50)},
        {QColor(200, 96, 50), QColor(0, 0, 255), QColor(200, 96, 50)},
        {QColor(200, 50, 96), QColor(0, 0, 255), QColor(200, 50, 96)},
        {QColor(200, 50, 50), QColor(), QColor(0, 0, 0)},
    };
    // The directory need not exist, since loadUnitImage() is given the full path of the picture.
    SpeciesData* data = SpeciesData::speciesData(QStringLiteral("/nowhere/"));
    const QString file = q(mXdg.root().file("pixel.png"));
    for (const Case& c : cases) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(c.pixel);
        ASSERT_TRUE(image.save(file));
        QImage out;
        ASSERT_TRUE(data->loadUnitImage(c.team, file, out));
        EXPECT_EQ(out.depth(), 32);
        EXPECT_EQ(QColor(out.pixel(5, 5)), c.result) << c.pixel.name().toStdString();
    }
}

TEST_F(Species, OverviewImagesOfOtherKindsAndSizes)
{
    SpeciesData* data = SpeciesData::speciesData(QStringLiteral("/nowhere/"));
    const QString file = q(mXdg.root().file("image.png"));
    QImage palette(32, 32, QImage::Format_Indexed8);
    // Index 0 is a red that the colour rule replaces, index 1 a green that it keeps. The table is
    // set before setPixel(), which needs an index that is already in it.
    palette.setColorTable({qRgb(200, 50, 50), qRgb(10, 200, 10)});
    palette.fill(0);
    palette.setPixel(1, 1, 1);
    // A palette image is accepted, with a message about its depth. Size is a hard limit: 32 is the
    // smallest side allowed, so 31 in either direction makes the load fail.
    struct Case {
        QImage image;
        bool ok;
        QStringList messages;
    } cases[] = {
        {palette, true, {"depth != 32"}},
        {QImage(31, 40, QImage::Format_RGB32), false, {"w < 32"}},
        {QImage(40, 31, QImage::Format_RGB32), false, {"h < 32"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.image.save(file));
        QImage out;
        DebugCapture capture;
        EXPECT_EQ(data->loadUnitImage(QColor(0, 0, 255), file, out), c.ok);
        const QStringList lines = capture.lines();
        for (const QString& m : c.messages)
            EXPECT_EQ(lines.filter(m).count(), 1) << lines.join('\n').toStdString();
        // Pixels are read only after a successful load, as a refused image may leave the output
        // empty.
        if (c.ok) {
            EXPECT_EQ(QColor(out.pixel(0, 0)), QColor(0, 0, 255));
            EXPECT_EQ(QColor(out.pixel(1, 1)), QColor(10, 200, 10));
        }
    }
    DebugCapture capture;
    QImage out;
    EXPECT_FALSE(data->loadUnitImage(QColor(0, 0, 255), q(mXdg.root().file("missing.png")), out));
}

TEST_F(Species, OverviewsAreLoadedOnDemandAndSharedPerColour)
{
    const std::string dir = species("human", "Human");
    unit(dir, "tank", "[Vorna Unit]\nId=2\nWeapons=1\n[Weapon_0]\nType=0\nCanShootAtLandUnits=true\n");
    unit(dir, "small", "[Vorna Unit]\nId=3\n");
    // Replaces the picture that unit() has just saved with an empty file, which no image reader
    // can decode. The big overview remains intact.
    write(dir + "units/small/overview-small.png", "");
    // Held by pointer so that it can be destroyed in the middle of the test, while the second
    // theme of the same directory and colour lives on.
    auto first = std::make_unique<SpeciesTheme>(q(dir), QColor(Qt::red));
    SpeciesTheme second(q(dir), QColor(Qt::red));
    first->readUnitConfigs(false);
    {
        DebugCapture capture;
        second.readUnitConfigs(false);
        // 4294901760 is 0xFFFF0000, opaque red as an ARGB value. The second theme finds the colour
        // that the first one registered.
        EXPECT_EQ(capture.linesWith(QStringLiteral("teamcolor 4294901760 already present")).count(), 1);
    }
    DebugCapture capture;
    QPixmap* small = first->smallOverview(2);
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(small->hasAlphaChannel());
    EXPECT_EQ(small->toImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_NE(first->bigOverview(2), nullptr);
    // Loading the type also built its actions (no species actions here).
    EXPECT_NE(first->unitProperties(2)->produceAction(), nullptr);
    // The produce action shows the small overview itself, so both pointers are the same.
    EXPECT_EQ(first->unitProperties(2)->produceAction()->pixmap(), small);
    // A broken small overview: no pixmap, the big one stays.
    EXPECT_EQ(first->smallOverview(3), nullptr);
    EXPECT_NE(first->speciesData()->bigOverview(3, Qt::red), nullptr);
    EXPECT_GE(capture.linesWith(QStringLiteral("Cannot find unit type 3")).count(), 1);
    // The other theme of that colour keeps the overviews when the first goes.
    first.reset();
    // Each theme registered red, so the data stays until the second one goes too. The unchanged
    // pointer shows that the pixmap was not loaded again, and reading its width that it is still
    // alive.
    EXPECT_EQ(second.speciesData()->smallOverview(2, Qt::red), small);
    EXPECT_EQ(small->width(), 64);
}

TEST_F(Species, UnitTypesInDirectoryOrderFirstWins)
{
    const std::string dir = species("human", "Human");
    // Beta and alpha claim the same id. The order ignores case: alpha is read first and wins,
    // whereas by character code the capital B would come first.
    unit(dir, "Beta", "[Vorna Unit]\nId=5\nName=Beta\n");
    unit(dir, "alpha", "[Vorna Unit]\nId=5\nName=alpha\n");
    unit(dir, "gamma", "[Vorna Unit]\nId=6\nIsFacility=true\n");
    unit(dir, "delta", "[Vorna Unit]\nId=1\nProducer=6\n");
    // A directory without an index.unit adds no unit type, so the total stays at three.
    QDir().mkpath(q(dir + "units/empty"));
    SpeciesTheme theme(q(dir), Qt::red);
    {
        DebugCapture capture;
        theme.readUnitConfigs(false);
        EXPECT_EQ(capture.linesWith(QStringLiteral("UnitType 5 already there!")).count(), 1);
    }
    EXPECT_EQ(theme.unitProperties(5)->name(), QStringLiteral("alpha"));
    EXPECT_EQ(theme.allFacilities(), QList<unsigned long>({6}));
    // The ids come out ascending and not in directory order, which would put 5 before 1.
    EXPECT_EQ(theme.allMobiles(), QList<unsigned long>({1, 5}));
    EXPECT_EQ(theme.allUnits().count(), 3);
    EXPECT_EQ(theme.productions({6}), QList<unsigned long>({1}));
    // A type without a Producer key counts as produced by 0. The facility 6 has no such key either
    // but is not listed here.
    EXPECT_EQ(theme.productions({0}), QList<unsigned long>({5}));
    {
        DebugCapture capture;
        // A second read on the same theme is refused with a message and keeps the types it has.
        theme.readUnitConfigs(false);
        EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot read unit configs again. Returning untouched...")).count(),
                  1);
    }
    EXPECT_EQ(theme.allUnits().count(), 3);
    DebugCapture capture;
    // Both calls return null, but id 0 is reported as invalid and an unknown id as having no
    // properties.
    EXPECT_EQ(theme.unitProperties(0), nullptr);
    EXPECT_EQ(theme.unitProperties(77), nullptr);
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("invalid unit type 0")).count(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("oops - no unit properties for 77")).count(), 1);
}

TEST_F(Species, NoUnitsAndNoModelFile)
{
    const std::string dir = species("human", "Human");
    SpeciesTheme empty(q(dir), Qt::red);
    {
        DebugCapture capture;
        empty.readUnitConfigs(false);
        EXPECT_EQ(capture.linesWith(QStringLiteral("No Units found in this theme")).count(), 1);
    }
    unit(dir, "a", "[Vorna Unit]\nId=4\n");
    // A second theme on the same directory sees the unit added since, so the empty result of the
    // first was not kept in the shared data.
    SpeciesTheme theme(q(dir), Qt::blue);
    theme.readUnitConfigs(false);
    DebugCapture capture;
    theme.loadUnitModel(theme.unitProperties(4));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot find unit.3ds file for 4")).count(), 1);
    EXPECT_EQ(theme.unitModel(4), nullptr);
}

TEST_F(Species, TechnologiesDuplicatesAndMissingFile)
{
    const std::string dir = species("human", "Human");
    SpeciesTheme theme(q(dir), Qt::red);
    {
        DebugCapture capture;
        // A missing technologies file counts as success and only leaves a message. It does not
        // block a later load either, as the same theme reads the file below.
        EXPECT_TRUE(theme.loadTechnologies());
        EXPECT_EQ(capture.linesWith(QStringLiteral(") does not exists. No technologies loaded")).count(), 1);
    }
    // Zeta stands before Alpha under the same id, so that file order and alphabetical order would
    // pick different winners.
    write(dir + "index.technologies", "[Zeta]\nId=1\nName=Zeta\nProducer=2\n[Alpha]\nId=1\nName=Alpha\nProducer=2\n"
                                      "[Other]\nId=2\nProducer=9\n");
    DebugCapture capture;
    EXPECT_TRUE(theme.loadTechnologies());
    EXPECT_EQ(capture.linesWith(QStringLiteral("Technology with id 1 already there!")).count(), 1);
    // Groups come in file order: the first of a duplicate id wins.
    EXPECT_EQ(theme.technology(1)->upgradeName(), QStringLiteral("Zeta"));
    EXPECT_EQ(theme.technologyList().keys(), QList<unsigned long>({1, 2}));
    // Only technologies of the given producers are listed, so id 2 with producer 9 is left out.
    EXPECT_EQ(theme.technologyProductions({2}), QList<unsigned long>({1}));
    EXPECT_EQ(theme.technology(0), nullptr);
    EXPECT_EQ(theme.technology(5), nullptr);
}

TEST_F(Species, ParticleTypesActionsAndPixmaps)
{
    const std::string dir = species("human", "Human");
    // Groups b and a share id 1. The rate of 2 checked below belongs to b, so the first group in
    // the file wins over the alphabetically first.
    write(dir + "particles/particles.vorna", "[b]\nId=1\nRate=2\n[a]\nId=1\nRate=1\n[c]\nId=2\n");
    write(dir + "actions.vorna", "[Go]\nPixmap=go.png\nText=Go\n[Stop]\nPixmap=none.png\n");
    QImage go(16, 16, QImage::Format_RGB32);
    go.fill(Qt::green);
    QDir().mkpath(q(dir + "pixmaps"));
    go.save(q(dir + "pixmaps/go.png"));
    SpeciesTheme theme(q(dir), Qt::red);
    {
        DebugCapture capture;
        theme.loadParticleSystems();
        EXPECT_EQ(capture.linesWith(QStringLiteral("particle system with id 1 already there!")).count(), 1);
    }
    EXPECT_FLOAT_EQ(theme.particleSystemProperties(1)->rate(), 2.0f);
    // dir already ends in a slash, so the expected string has two in a row. The stored path is
    // compared as plain text and is not normalised.
    EXPECT_EQ(VornaParticleSystemProperties::textureDirectory(), q(dir + "/particles"));
    {
        DebugCapture capture;
        // Id 0 gives null without a message, whereas an unknown id such as 9 is reported.
        EXPECT_EQ(theme.particleSystemProperties(0), nullptr);
        EXPECT_TRUE(capture.lines().isEmpty());
    }
    {
        DebugCapture capture;
        EXPECT_EQ(theme.particleSystemProperties(9), nullptr);
        EXPECT_EQ(capture.linesWith(QStringLiteral("oops - no particle system properties for 9")).count(), 1);
    }
    {
        DebugCapture capture;
        // An action whose picture is missing is still created, with a null pixmap, so users of an
        // action have to allow for that.
        theme.loadActions();
        const QStringList lines = capture.lines();
        EXPECT_EQ(lines.filter(QStringLiteral("Cannot find pixmap with name none.png")).count(), 1);
        EXPECT_EQ(lines.filter(QStringLiteral("NULL pixmap")).count(), 1);
    }
    ASSERT_NE(theme.action(QStringLiteral("Go")), nullptr);
    EXPECT_NE(theme.action(QStringLiteral("Go"))->pixmap(), nullptr);
    EXPECT_EQ(theme.action(QStringLiteral("Go"))->text(), QStringLiteral("Go"));
    EXPECT_EQ(theme.action(QStringLiteral("Stop"))->pixmap(), nullptr);
    {
        DebugCapture capture;
        // The second call does nothing. If it read the file again, the missing none.png would be
        // reported once more.
        theme.loadActions();
        EXPECT_TRUE(capture.lines().isEmpty());
    }
    {
        DebugCapture capture;
        EXPECT_EQ(theme.action(QStringLiteral("Fly")), nullptr);
        EXPECT_EQ(capture.linesWith(QStringLiteral("No action with name Fly")).count(), 1);
    }
    // A missing picture is tried again at every request.
    for (int i = 0; i < 2; i++) {
        DebugCapture capture;
        EXPECT_EQ(theme.pixmap(QStringLiteral("none.png")), nullptr);
        EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot find pixmap with name none.png")).count(), 1);
    }
    // A picture that was found is kept, and later requests return the same pointer.
    EXPECT_EQ(theme.pixmap(QStringLiteral("go.png")), theme.pixmap(QStringLiteral("go.png")));
}

TEST_F(Species, ObjectsList)
{
    const std::string dir = species("human", "Human");
    SpeciesTheme theme(q(dir), Qt::red);
    // Filled beforehand to show that allObjects() clears the list it is given, even when there is
    // no objects file. That case is silent.
    QStringList files = {"stale"};
    {
        DebugCapture capture;
        EXPECT_TRUE(theme.allObjects(&files).isEmpty());
        EXPECT_TRUE(files.isEmpty());
        EXPECT_TRUE(capture.lines().isEmpty());
    }
    // A group without a File key is left out of this list and reported, although loadObjects()
    // falls back to missile.3ds for such a group.
    write(dir + "objects/objects.vorna", "[missile]\nFile=missile.3ds\n[shell]\nWidth=2\n[bomb]\nFile=bomb.3ds\n");
    DebugCapture capture;
    EXPECT_EQ(theme.allObjects(&files), QStringList({"missile", "bomb"}));
    // The file list runs parallel to the returned names, so an entry skipped in one is skipped in
    // the other.
    EXPECT_EQ(files, QStringList({"missile.3ds", "bomb.3ds"}));
    EXPECT_EQ(capture.linesWith(QStringLiteral("group shell has no File key")).count(), 1);
}

TEST_F(Species, SpeciesDataIsSharedByPath)
{
    EXPECT_EQ(SpeciesData::speciesData(QStringLiteral("/a/")), SpeciesData::speciesData(QStringLiteral("/a/")));
    // The path string itself is the key: "/a//" names the same directory but gets data of its own.
    EXPECT_NE(SpeciesData::speciesData(QStringLiteral("/a/")), SpeciesData::speciesData(QStringLiteral("/a//")));
    SpeciesData* data = SpeciesData::speciesData(QStringLiteral("/a/"));
    // Colours are counted. Two adds make two users, the first remove leaves one and the data
    // stays, the second leaves none and the data is gone. One remove more than there were adds
    // must do no harm.
    data->addTeamColor(Qt::red);
    data->addTeamColor(Qt::red);
    data->removeTeamColor(Qt::red);
    EXPECT_NE(data->teamColorData(Qt::red), nullptr);
    data->removeTeamColor(Qt::red);
    EXPECT_EQ(data->teamColorData(Qt::red), nullptr);
    data->removeTeamColor(Qt::red);
}

// The sample species as the rendering tester reads it: unit types without
// models, the objects by name.
TEST_F(Species, SampleSpeciesReducedLoad)
{
    // Points the lookup away from the sandbox to the installed sample data. The reset has to
    // follow, or the directories found before would still be used.
    qputenv("XDG_DATA_DIRS", qgetenv("VN_DATA_DIR"));
    VnStandardDirs::resetGlobal();
    const QString dir = SpeciesTheme::speciesDirectory(QStringLiteral("Human"));
    ASSERT_FALSE(dir.isEmpty());
    // An invalid colour is enough here, as this load reads no overviews or models.
    SpeciesTheme theme(dir, QColor());
    DebugCapture capture;
    theme.readUnitConfigs(false);
    EXPECT_TRUE(theme.loadTechnologies());
    // The weapons ask for their actions, which this load never reads.
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.count(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("No action with name ActionLayMine")).count(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("No action with name ActionDropBomb")).count(), 1);
    EXPECT_EQ(theme.allFacilities(), QList<unsigned long>({1}));
    EXPECT_EQ(theme.allMobiles(), QList<unsigned long>({2, 3, 4}));
    // Object names come in the order of the file, unlike the unit and technology ids, which are
    // ascending.
    EXPECT_EQ(theme.allObjects(), QStringList({"missile", "bomb", "mine", "fragment"}));
    EXPECT_EQ(theme.technologyList().keys(), QList<unsigned long>({1, 2}));
    // Without full mode the types have their numbers but no models, so unitModel() returns null
    // for each of them.
    for (const UnitProperties* u : theme.allUnits()) {
        EXPECT_FALSE(u->fullMode());
        EXPECT_GT(u->health(), 0u);
        if (u->isMobile())
            EXPECT_GT(u->rotationSpeed(), 0) << u->typeId();
        EXPECT_EQ(theme.unitModel(u->typeId()), nullptr);
    }
    const UnitProperties* factory = theme.unitProperties(1);
    EXPECT_EQ(factory->unitWidth(), 96u);
    EXPECT_EQ(factory->constructionSteps(), 4u);
    EXPECT_NE(factory->properties(0), nullptr);
    EXPECT_NE(factory->properties(3), nullptr);
    // Asks for two producers at once: the result joins what 0 and 2 can produce.
    EXPECT_EQ(theme.productions({0, 2}), QList<unsigned long>({2, 3, 4}));
    const UnitProperties* bomber = theme.unitProperties(3);
    EXPECT_EQ(bomber->terrainType(), TerrainAir);
    EXPECT_GE(bomber->weaponProperties(1)->speed(), 1.0f);
    EXPECT_FALSE(bomber->weaponProperties(1)->autoUse());
    EXPECT_EQ(bomber->weaponProperties(2)->shotType(), 1);
    EXPECT_TRUE(bomber->canShootAtAirUnits());
    const UnitProperties* tank = theme.unitProperties(2);
    EXPECT_TRUE(tank->weaponProperties(1)->autoUse());
    EXPECT_EQ(tank->weaponProperties(2)->shotType(), 3);
    EXPECT_FALSE(tank->weaponProperties(2)->autoUse());
    const UnitProperties* harvester = theme.unitProperties(4);
    EXPECT_NE(harvester->properties(1), nullptr);
    EXPECT_NE(harvester->properties(2), nullptr);
}

} // namespace
