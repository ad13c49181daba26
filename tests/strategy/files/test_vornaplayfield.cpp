/*
 * Follows a playfield from package to map: preLoadPlayField reads identifier, sizes, players and
 * description, loadFromDiskToFiles gives the members in the current layout, converting old ones,
 * and loadPlayField builds the map from them. A stream form carries the same members to a second
 * playfield. Later tests check how packages below the data folders become campaigns and registered
 * playfields. The fixtures build on each other, and each SetUp runs its base first because the
 * sandbox and mData come from there. Refusals are checked by result and often by message, since
 * false can have several reasons.
 */
#include "vornaplayfield.h"

#include "filesfixture.h"
#include "harness/debugcapture.h"
#include "strategy/map/mapfixture.h"
#include "vnstandarddirs.h"
#include "vornacampaign.h"
#include "vornamap.h"
#include "vornaplayfieldinformation.h"
#include "vornaplayfieldsearch.h"
#include "vornasaveload.h"
#include "vpfdescription.h"
#include "vpffile.h"

#include <QBuffer>
#include <QDomNodeList>
#include <QImage>
#include <QSignalSpy>

using namespace filestest;

namespace {

// Makes a height map picture of one grey. Height maps are one pixel wider and higher than their
// map: 13 x 11 for 12 x 10 cells.
QByteArray greyPNG(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(qRgb(105, 105, 105));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The map a recorded signal carried, without touching the (possibly deleted) map.
VornaMap* mapArgument(const QSignalSpy& spy, int i)
{
    // The variant holds the pointer itself, so constData gives its address and one dereference
    // yields the map pointer without following it.
    return *static_cast<VornaMap* const*>(spy.at(i).at(0).constData());
}

QString sampleFile(const char* relative)
{
    return QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/maps/" + relative;
}

// Fixture for tests that load maps: it registers the ground theme first and gives each test its
// own folder for packages.
class PlayFieldTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        // QSignalSpy can record a VornaMap* argument only if the meta type system knows the type.
        qRegisterMetaType<VornaMap*>();
        // The sample playfields are painted on the sample theme "earth".
        const QString index = QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/themes/grounds/earth/index.ground";
        VornaGroundTheme* theme = new VornaGroundTheme();
        ASSERT_TRUE(mData->insertGroundTheme(new VornaGroundData(index, theme)));
    }

    // The members of an old-layout package below "top".
    static QMap<QString, QByteArray> oldMembers(const QString& top, bool with08128)
    {
        QMap<QString, QByteArray> m;
        // The two old layouts differ here: one keeps the textures in a texmap member of its own,
        // the other has map alone, filled by a callback cell by cell.
        if (with08128) {
            m.insert(top + "/map", oldMap08128(12, 10));
            m.insert(top + "/texmap", texMapStream(12, 10, 3));
        } else {
            m.insert(top + "/map", oldMap08(12, 10, [](int x, int y) { return (x + y) % 3 == 0 ? 7 + 5 : 4; }));
        }
        m.insert(top + "/heightmap.png", greyPNG(13, 11));
        m.insert(top + "/scenario.xml", scenario08());
        m.insert(top + "/C/description.xml", descriptionXML("Old times"));
        return m;
    }

    vntest::TempDir mDir;
};

TEST_F(PlayFieldTest, SamplePlayFieldRoad)
{
    VornaPlayField playField;
    ASSERT_TRUE(playField.preLoadPlayField(sampleFile("basic2.vpf")));
    EXPECT_EQ(playField.identifier(), QStringLiteral("basic2.vpf"));
    EXPECT_EQ(playField.information()->mapWidth(), 10u);
    EXPECT_EQ(playField.information()->mapHeight(), 10u);
    EXPECT_EQ(playField.information()->minPlayers(), 1);
    EXPECT_EQ(playField.information()->maxPlayers(), 2);
    EXPECT_EQ(playField.playFieldName(), QStringLiteral("Basic Lake"));
    // Preloading fills the information and the description but makes no map.
    EXPECT_EQ(playField.map(), nullptr);
    // A second preload returns true without taking over the other package; the first one stays.
    EXPECT_TRUE(playField.preLoadPlayField(sampleFile("tutorial/one.vpf")));
    EXPECT_EQ(playField.identifier(), QStringLiteral("basic2.vpf"));

    QMap<QString, QByteArray> files;
    {
        DebugCapture capture;
        ASSERT_TRUE(playField.loadFromDiskToFiles(files));
        // The package is no longer held after the preload, so loading opens it anew and says so.
        EXPECT_EQ(capture.linesWith("NULL file - recreating file pointer").count(), 1);
    }
    // Member names are relative to the top folder, and QMap returns its keys sorted, so this is
    // the complete list in order.
    EXPECT_EQ(files.keys(), QStringList({"C/description.xml", "canvas.xml", "kgame.xml", "map/heightmap.png",
                                         "map/map.xml", "map/texmap", "players.xml"}));
    QDomDocument kgame;
    ASSERT_TRUE(kgame.setContent(VnXmlMember::text(files.value("kgame.xml"))));
    EXPECT_EQ(kgame.documentElement().attribute("Version"), QStringLiteral("514"));

    QMap<QString, QByteArray> streamed;
    // One call fills the map and returns the same members as a single byte array; unstreamFiles
    // must undo it exactly.
    const QByteArray stream = playField.loadFromDiskToStream(&streamed);
    ASSERT_FALSE(stream.isEmpty());
    EXPECT_EQ(streamed, files);
    QMap<QString, QByteArray> received;
    ASSERT_TRUE(VornaPlayField::unstreamFiles(received, stream));
    EXPECT_EQ(received, files);

    // The client has never seen the package: the received members are enough for map, name and
    // comment.
    VornaPlayField client;
    QSignalSpy spy(&client, &VornaPlayField::signalNewMap);
    ASSERT_TRUE(client.loadPlayField(received));
    ASSERT_EQ(spy.count(), 1);
    ASSERT_NE(client.map(), nullptr);
    EXPECT_EQ(mapArgument(spy, 0), client.map());
    EXPECT_EQ(client.map()->width(), 10u);
    EXPECT_EQ(client.map()->height(), 10u);
    EXPECT_EQ(client.playFieldName(), QStringLiteral("Basic Lake"));
    EXPECT_EQ(client.playFieldComment(), QStringLiteral("Two players face each other across a small lake.\nA good first map."));
}

TEST_F(PlayFieldTest, NamesOutsideAsciiSurviveSaveAndLoadCycles)
{
    VornaPlayField playField;
    ASSERT_TRUE(playField.preLoadPlayField(sampleFile("basic2.vpf")));
    QMap<QString, QByteArray> files;
    ASSERT_TRUE(playField.loadFromDiskToFiles(files));
    // Loading gives the playfield a map, without which savePlayFieldToFiles fails.
    ASSERT_TRUE(playField.loadPlayField(files));
    // Two letters from Latin-1, an en dash and a Chinese character, so a detour through Latin-1
    // anywhere on the way would lose part of the name.
    const QString name = QStringLiteral("Gr\u00f6\u00dfe \u2013 \u6e56");
    for (int cycle = 0; cycle < 3; cycle++) {
        playField.description()->setTextForElement("Name", name);
        QMap<QString, QByteArray> out = files;
        ASSERT_TRUE(playField.savePlayFieldToFiles(out));
        // The description is stored with a closing null byte, which a save has to write as well.
        EXPECT_EQ(out.value("C/description.xml").back(), '\0');
        const QString package = QString::fromStdString(mDir.file(QString("cycle%1.vpf").arg(cycle).toStdString()));
        ASSERT_TRUE(VornaSaveLoad::saveToFile(out, package));
        VornaPlayField reread;
        ASSERT_TRUE(reread.preLoadPlayField(package));
        EXPECT_EQ(reread.playFieldName(), name) << cycle;
        // The next cycle starts from what came back from the disk, so each later save works on
        // members that have been through a package. Clearing first keeps a member of the previous
        // cycle from hiding a missing one.
        files.clear();
        ASSERT_TRUE(reread.loadFromDiskToFiles(files));
        ASSERT_TRUE(playField.loadPlayField(files));
        EXPECT_EQ(playField.playFieldName(), name);
    }
}

TEST_F(PlayFieldTest, SignalsOfTheMapsLife)
{
    VornaPlayField* playField = new VornaPlayField();
    QSignalSpy spy(playField, &VornaPlayField::signalNewMap);
    // There is no map yet, and the calls up to the first changeMap add a single null signal
    // between them.
    playField->deleteMap();
    playField->clearMap();
    VornaMap* map = new VornaMap();
    // changeMap makes the playfield the parent, so deleting the playfield deletes this map too.
    playField->changeMap(map);
    EXPECT_EQ(playField->map(), map);
    EXPECT_EQ(map->parent(), playField);
    // Handing the playfield its own map again keeps it alive.
    playField->changeMap(map);
    EXPECT_EQ(playField->map(), map);
    EXPECT_EQ(map->width(), 0u);
    // Deleted before the signals are counted, because the destructor sends the last one, with
    // null. The spy keeps what it has recorded, and from here on map is compared but not followed.
    delete playField;
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(mapArgument(spy, 0), nullptr);
    EXPECT_EQ(mapArgument(spy, 1), map);
    EXPECT_EQ(mapArgument(spy, 2), map);
    EXPECT_EQ(mapArgument(spy, 3), nullptr);
}

TEST_F(PlayFieldTest, MapAndDescriptionFailures)
{
    VornaPlayField playField;
    {
        DebugCapture capture;
        EXPECT_FALSE(playField.loadPlayField({}));
        EXPECT_EQ(capture.lines().filter("ERROR").count(), 1);
        EXPECT_EQ(capture.linesWith("no map.xml found").count(), 1);
    }
    {
        DebugCapture capture;
        EXPECT_FALSE(playField.loadMapFromFile(QByteArray(), QByteArray(), QByteArray()));
        // The missing XML ends the load at once, so the two other empty arrays add no messages.
        EXPECT_EQ(capture.lines().count(), 1);
        EXPECT_EQ(capture.linesWith("empty byte array for mapXML").count(), 1);
    }
    {
        const QMap<QString, QByteArray> m = currentMembers("t", 10, 10, 2);
        QSignalSpy spy(&playField, &VornaPlayField::signalNewMap);
        DebugCapture capture;
        // The XML and the height map fit, so the load gets as far as the textures. It then fails
        // with a map in place and no signal sent: a map that is not null is no proof of a finished
        // load.
        EXPECT_FALSE(playField.loadMapFromFile(m.value("t/map/map.xml"), greyPNG(11, 11), QByteArray("junk")));
        EXPECT_EQ(capture.linesWith("Could not load map (texmap failed)").count(), 1);
        EXPECT_EQ(spy.count(), 0);
        EXPECT_NE(playField.map(), nullptr);
    }
    // Takes away the map left by the failed load, so that the calls below meet a null map.
    playField.deleteMap();
    {
        DebugCapture capture;
        EXPECT_TRUE(playField.exportTexMap(3).isEmpty());
        EXPECT_TRUE(playField.exportHeightMap().isEmpty());
        EXPECT_EQ(capture.linesWith("NULL pointer: mMap").count(), 2);
    }
    {
        DebugCapture capture;
        QMap<QString, QByteArray> files;
        EXPECT_FALSE(playField.savePlayFieldToFiles(files));
        EXPECT_TRUE(files.isEmpty());
        EXPECT_TRUE(playField.saveMapToFile().isEmpty());
        EXPECT_EQ(capture.linesWith("NULL map").count(), 1);
    }
    {
        DebugCapture capture;
        EXPECT_FALSE(playField.loadDescriptionFromFile(QByteArray()));
        EXPECT_EQ(capture.linesWith("Oops - NULL description file").count(), 1);
        // Missing data fails, but data that is not well-formed XML still gives true, so the result
        // says nothing about the content.
        EXPECT_TRUE(playField.loadDescriptionFromFile(QByteArray("<broken")));
    }
    QMap<QString, QByteArray> files;
    DebugCapture capture;
    EXPECT_FALSE(playField.loadFromDiskToFiles(files));
    EXPECT_EQ(capture.linesWith("playfield not yet preloaded").count(), 1);
}

TEST_F(PlayFieldTest, PreloadRefusals)
{
    QMap<QString, QByteArray> noDescription = currentMembers("nodesc", 10, 10, 2);
    noDescription.remove("nodesc/C/description.xml");
    // An old layout without a description counts as a savegame, which is why removing that one
    // member leads to a message of its own.
    QMap<QString, QByteArray> oldSave = oldMembers("oldsave", false);
    oldSave.remove("oldsave/C/description.xml");
    QMap<QString, QByteArray> unknown;
    unknown.insert("unknown/readme", "x");

    // One refusal can be reported on several levels: in the first row the package, the description
    // and the playfield each add a line, and each is expected once.
    const struct {
        const char* name;
        QString package;
        QStringList messages;
    } cases[] = {
        {"no description", packWithTar(mDir, "nodesc.vpf", noDescription, {"nodesc"}),
         {"no description.xml for default language", "Oops - NULL description file",
          "Could not load description file"}},
        {"old savegame", packWithTar(mDir, "oldsave.vpf", oldSave, {"oldsave"}),
         {"old savegame format not supported."}},
        {"unknown layout", packWithTar(mDir, "unknown.vpf", unknown, {"unknown"}),
         {"file format not supported", "Could not load playfield information"}},
        {"broken", packWithTar(mDir, "broken.vpf", {}, {}), {"Oops - broken file "}},
    };
    for (const auto& c : cases) {
        VornaPlayField playField;
        DebugCapture capture;
        EXPECT_FALSE(playField.preLoadPlayField(c.package)) << c.name;
        for (const QString& m : c.messages)
            EXPECT_EQ(capture.linesWith(m).count(), 1) << c.name << ": " << qPrintable(m);
        // A refused preload leaves the playfield not preloaded and without an identifier.
        EXPECT_FALSE(playField.isPreLoaded());
        EXPECT_TRUE(playField.identifier().isNull());
    }
}

TEST_F(PlayFieldTest, InformationOfAGeneratedPackage)
{
    QMap<QString, QByteArray> m = currentMembers("big", 64, 48, 4);
    // Players count at every depth: two below the root and two inside Side make the maximum of 4.
    m.insert("big/players.xml", xml("<Players><Player/><Player/><Side><Player/><Player/></Side></Players>"));
    VPFFile file(packWithTar(mDir, "big.vpf", m, {"big"}), true);
    VornaPlayFieldInformation info;
    ASSERT_TRUE(info.loadInformation(&file));
    EXPECT_EQ(info.mapWidth(), 64u);
    EXPECT_EQ(info.mapHeight(), 48u);
    EXPECT_EQ(info.minPlayers(), 1);
    EXPECT_EQ(info.maxPlayers(), 4);

    // Width is read before Height, so a bad height leaves width 12 behind although the call fails.
    // Geometry has to be a direct child of the root, unlike Player, and trailing letters make a
    // number invalid.
    const struct {
        const char* name;
        const char* xml;
        bool ok;
        unsigned int width;
        const char* message;
    } maps[] = {
        {"-5", "<VornaMap><Geometry Width=\"-5\" Height=\"3\"/></VornaMap>", false, 0, "invalid number for Width"},
        {"12a", "<VornaMap><Geometry Width=\"12a\" Height=\"3\"/></VornaMap>", false, 0, "invalid number for Width"},
        {"nested", "<VornaMap><X><Geometry Width=\"12\" Height=\"3\"/></X></VornaMap>", false, 0,
         "no Geometry tag found"},
        {"bad height", "<VornaMap><Geometry Width=\"12\" Height=\"h\"/></VornaMap>", false, 12, nullptr},
        {"parse", "<VornaMap>", false, 0, "unable to set XML content - error in line="},
    };
    for (const auto& c : maps) {
        VornaPlayFieldInformation i;
        DebugCapture capture;
        EXPECT_EQ(i.loadMapInformation(xml(c.xml)), c.ok) << c.name;
        EXPECT_EQ(i.mapWidth(), c.width) << c.name;
        EXPECT_EQ(i.mapHeight(), 0u) << c.name;
        if (c.message)
            EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.name;
    }
    VornaPlayFieldInformation none;
    EXPECT_TRUE(none.loadPlayersInformation(xml("<Players/>")));
    EXPECT_EQ(none.maxPlayers(), 0);

    QMap<QString, QByteArray> noPlayers = currentMembers("np", 10, 10, 2);
    // The missing member arrives as empty data, so the XML step fails first and then
    // loadInformation reports the players.
    noPlayers.remove("np/players.xml");
    VPFFile npFile(packWithTar(mDir, "np.vpf", noPlayers, {"np"}), true);
    DebugCapture capture;
    EXPECT_FALSE(none.loadInformation(&npFile));
    EXPECT_EQ(capture.linesWith("unable to set XML content").count(), 1);
    EXPECT_EQ(capture.linesWith("unable to load players information").count(), 1);
}

TEST_F(PlayFieldTest, OldPackagesLoadToAMap)
{
    for (bool with08128 : {false, true}) {
        const QString top = with08128 ? "old08128" : "old08";
        const QString package = packWithTar(mDir, top + ".vpf", oldMembers(top, with08128), {top});
        VornaPlayField playField;
        {
            DebugCapture capture;
            // The preload notes the old format and takes sizes, players and description from it.
            // Converting the members waits until loadFromDiskToFiles, as the second message shows.
            ASSERT_TRUE(playField.preLoadPlayField(package)) << qPrintable(top);
            EXPECT_EQ(capture.linesWith("loading old file format in ").count(), 1);
        }
        EXPECT_EQ(playField.information()->mapWidth(), 12u);
        EXPECT_EQ(playField.information()->mapHeight(), 10u);
        EXPECT_EQ(playField.information()->maxPlayers(), 2);
        EXPECT_EQ(playField.playFieldName(), QStringLiteral("Old times"));

        QMap<QString, QByteArray> files;
        {
            DebugCapture capture;
            ASSERT_TRUE(playField.loadFromDiskToFiles(files)) << qPrintable(top);
            EXPECT_EQ(capture.linesWith("need to convert from an old file").count(), 1);
        }
        EXPECT_EQ(files.count(), 7);
        QDomDocument canvas;
        ASSERT_TRUE(canvas.setContent(VnXmlMember::text(files.value("canvas.xml"))));
        // The converted canvas has one Items element for each of the two players, numbered from 0.
        const QDomNodeList items = canvas.documentElement().elementsByTagName("Items");
        ASSERT_EQ(items.count(), 2);
        EXPECT_EQ(items.item(0).toElement().attribute("Id"), QStringLiteral("0"));
        EXPECT_EQ(items.item(1).toElement().attribute("Id"), QStringLiteral("1"));

        VornaPlayField client;
        ASSERT_TRUE(client.loadPlayField(files)) << qPrintable(top);
        EXPECT_EQ(client.map()->width(), 12u);
        EXPECT_EQ(client.map()->height(), 10u);
    }

    // Without a usable scenario and without kgame.xml nothing can be loaded.
    QMap<QString, QByteArray> broken = oldMembers("nokgame", false);
    broken.insert("nokgame/scenario.xml", xml("<S/>"));
    VornaPlayField playField;
    // The preload already needs the scenario's players.
    EXPECT_FALSE(playField.preLoadPlayField(packWithTar(mDir, "nokgame.vpf", broken, {"nokgame"})));
}

TEST_F(PlayFieldTest, Version09PackageWithOwnIds)
{
    QMap<QString, QByteArray> m = currentMembers("v09", 10, 10, 0);
    m.insert("v09/map/heightmap.png", greyPNG(11, 11));
    m.insert("v09/players.xml", xml("<!DOCTYPE Players><Players><Player Id=\"3\"/><Player Id=\"7\"/></Players>"));
    // Player ids become positions: 3 is first and turns into 0, 7 turns into 1. Each Items element
    // follows its owner, so OwnerId 7 ends as Id 1 and OwnerId 3 as Id 0, with the elements in
    // unchanged order.
    m.insert("v09/canvas.xml", xml("<!DOCTYPE Canvas><Canvas><Items OwnerId=\"7\"/><Items OwnerId=\"3\"/></Canvas>"));
    m.insert("v09/players.xml", xml("<!DOCTYPE Players><Players><Player Id=\"3\"/><Player Id=\"7\"/></Players>"));
    m.insert("v09/external.xml", xml("<External/>"));
    VornaPlayField playField;
    ASSERT_TRUE(playField.preLoadPlayField(packWithTar(mDir, "v09.vpf", m, {"v09"})));
    QMap<QString, QByteArray> files;
    ASSERT_TRUE(playField.loadFromDiskToFiles(files));
    // One more than the seven of the sample package, which has no external.xml.
    EXPECT_EQ(files.count(), 8);
    QDomDocument players, canvas, kgame;
    ASSERT_TRUE(players.setContent(VnXmlMember::text(files.value("players.xml"))));
    ASSERT_TRUE(canvas.setContent(VnXmlMember::text(files.value("canvas.xml"))));
    ASSERT_TRUE(kgame.setContent(VnXmlMember::text(files.value("kgame.xml"))));
    EXPECT_EQ(kgame.documentElement().attribute("Version"), QStringLiteral("514"));
    const QDomNodeList p = players.documentElement().elementsByTagName("Player");
    EXPECT_EQ(p.item(0).toElement().attribute("Id"), QStringLiteral("0"));
    EXPECT_EQ(p.item(1).toElement().attribute("Id"), QStringLiteral("1"));
    const QDomNodeList i = canvas.documentElement().elementsByTagName("Items");
    EXPECT_EQ(i.item(0).toElement().attribute("Id"), QStringLiteral("1"));
    EXPECT_FALSE(i.item(0).toElement().hasAttribute("OwnerId"));
    EXPECT_EQ(i.item(1).toElement().attribute("Id"), QStringLiteral("0"));
}

// Fixture for searching and registering packages below the sandbox's data folders. The global
// directory object outlives a test, so it is reset after the sandbox is set up and again once the
// base has torn down; otherwise paths of another test could be used.
class RegistryOfPlayFieldsTest : public PlayFieldTest
{
protected:
    void SetUp() override
    {
        PlayFieldTest::SetUp();
        VnStandardDirs::resetGlobal();
    }
    void TearDown() override
    {
        PlayFieldTest::TearDown();
        VnStandardDirs::resetGlobal();
    }
    // A package below <data1>/vorna/maps.
    void addPackage(const QString& relative)
    {
        // The folder inside the package follows the file name: "one/p.vpf" gets the top folder
        // "p".
        const QString top = VnFile::topLevelDirName(relative);
        vntest::TempDir src;
        const QString built = packWithTar(src, "p.vpf", currentMembers(top, 10, 10, 2), {top});
        const QString target = QString::fromStdString(mSandbox.dataDir(1)) + "/vorna/maps/" + relative;
        // QFile::copy makes no folders and refuses to overwrite, so the folder is made first and a
        // path can be added once per test.
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(built, target));
    }
};

TEST_F(RegistryOfPlayFieldsTest, NothingToFind)
{
    DebugCapture capture;
    EXPECT_FALSE(VornaPlayField::preLoadAllPlayFields());
    EXPECT_EQ(capture.linesWith("could not load any playfields for campaign default").count(), 1);
    EXPECT_EQ(capture.linesWith("no playFields could be loaded!").count(), 1);
    // The default campaign, with the empty identifier, is registered even though it has no
    // playfields.
    EXPECT_EQ(mData->availableCampaigns(), QStringList({""}));
    EXPECT_TRUE(VornaPlayField::defaultPlayField().isNull());
}

TEST_F(RegistryOfPlayFieldsTest, CampaignsAndTheFirstPackageWins)
{
    // Both packages are named x.vpf and so have the same identifier. The one in a is registered,
    // and campaign b stays in the list with no playfields.
    addPackage("a/x.vpf");
    addPackage("b/x.vpf");
    addPackage("one/p.vpf");
    addPackage("one/q.vpf");
    addPackage("top.vpf");
    {
        DebugCapture capture;
        ASSERT_TRUE(VornaPlayField::preLoadAllPlayFields());
        EXPECT_EQ(capture.linesWith("could not load any playfields for campaign b").count(), 1);
    }
    EXPECT_EQ(mData->availablePlayFields(), QStringList({"p.vpf", "q.vpf", "top.vpf", "x.vpf"}));
    EXPECT_EQ(mData->availableCampaigns(), QStringList({"", "a", "b", "one"}));
    auto* a = static_cast<VornaCampaign*>(mData->campaign("a"));
    auto* b = static_cast<VornaCampaign*>(mData->campaign("b"));
    auto* one = static_cast<VornaCampaign*>(mData->campaign("one"));
    auto* def = static_cast<VornaCampaign*>(mData->campaign(""));
    EXPECT_EQ(a->playFieldIdentifiers(), QStringList({"x.vpf"}));
    EXPECT_EQ(b->playFieldCount(), 0u);
    EXPECT_EQ(one->playFieldIdentifiers(), QStringList({"p.vpf", "q.vpf"}));
    EXPECT_EQ(def->playFieldIdentifiers(), QStringList({"top.vpf"}));
    EXPECT_EQ(static_cast<VornaPlayField*>(mData->playField("x.vpf"))->playFieldName(), QStringLiteral("Test map"));

    {
        DebugCapture capture;
        // Without basic2.vpf the first of the available playfields is taken, and the choice is
        // reported.
        EXPECT_EQ(VornaPlayField::defaultPlayField(), QStringLiteral("p.vpf"));
        EXPECT_EQ(capture.linesWith("cannot find basic2.vpf map - using p.vpf instead").count(), 1);
    }
    DebugCapture capture;
    // A second call succeeds without adding anything: the count stays at 4.
    EXPECT_TRUE(VornaPlayField::preLoadAllPlayFields());
    EXPECT_EQ(capture.linesWith("playFields already loaded").count(), 1);
    EXPECT_EQ(mData->availablePlayFields().count(), 4);
    EXPECT_TRUE(mData->loadPlayField("x.vpf"));
}

TEST_F(RegistryOfPlayFieldsTest, DefaultPlayFieldAndBrokenPackages)
{
    addPackage("basic2.vpf");
    addPackage("tutorial/one.vpf");
    const QString broken = QString::fromStdString(mSandbox.dataDir(1)) + "/vorna/maps/broken.vpf";
    writeBytes(broken, "not a package");
    {
        DebugCapture capture;
        // One package that cannot be read does not fail the whole preload; it is reported and left
        // out.
        ASSERT_TRUE(VornaPlayField::preLoadAllPlayFields());
        EXPECT_EQ(capture.linesWith("unable to load playField from " + broken).count(), 1);
        EXPECT_EQ(capture.linesWith(broken + " could not be loaded").count(), 1);
    }
    EXPECT_EQ(mData->availableCampaigns(), QStringList({"", "tutorial"}));
    DebugCapture capture;
    EXPECT_EQ(VornaPlayField::defaultPlayField(), QStringLiteral("basic2.vpf"));
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST_F(RegistryOfPlayFieldsTest, SearchFindsPackagesOneAndTwoFoldersDown)
{
    // Among the names below, one/deep/z.vpf lies too deep, notes.txt and p.vpf.old have the wrong
    // ending, and folder.vpf is a folder; the search has to skip these four. The other eight are
    // packages.
    const QString d1 = QString::fromStdString(mSandbox.dataDir(1)) + "/vorna/maps/";
    const QString d2 = QString::fromStdString(mSandbox.dataDir(2)) + "/vorna/maps/";
    // The search only looks at names: any bytes make a package here.
    for (const QString& file : {d1 + "top.vpf", d1 + "one/p.vpf", d1 + "two/q.vpf", d1 + "one/deep/z.vpf",
                                d1 + "notes.txt", d1 + "one/p.vpf.old", d2 + "second.vpf", d2 + "one/r.vpf",
                                d2 + "three/s.vpf", d2 + "top.vpf", d2 + "two/q.vpf"})
        writeBytes(file, "package");
    QDir().mkpath(d2 + "folder.vpf");

    using Set = QSet<QString>;
    // Compared as sets, because the order among the packages of one kind is not fixed.
    auto set = [](const QStringList& list) { return Set(list.begin(), list.end()); };
    const Set random = {d1 + "top.vpf", d2 + "second.vpf", d2 + "top.vpf"};
    const Set campaigns = {d1 + "one/p.vpf", d1 + "two/q.vpf", d2 + "one/r.vpf", d2 + "three/s.vpf", d2 + "two/q.vpf"};
    const QStringList all = VornaPlayFieldSearch::findAllPlayFieldFiles();
    ASSERT_EQ(all.count(), 8) << all.join(' ').toStdString();
    // Every folder's packages, also those named like one of an earlier folder
    // (the identifier inside decides which is registered); the random maps
    // come before every campaign's.
    EXPECT_EQ(set(all.mid(0, 3)), random);
    EXPECT_EQ(set(all.mid(3)), campaigns);

    const QStringList found = VornaPlayFieldSearch::findCampaigns();
    // Campaigns are merged over the data folders: one and two occur in both but are named once.
    EXPECT_EQ(found.count(), 4);
    EXPECT_EQ(found.first(), QString(""));
    EXPECT_EQ(set(found), Set({"", "one", "two", "three"}));
    EXPECT_EQ(set(VornaPlayFieldSearch::findPlayFieldsOfCampaign("one")), Set({d1 + "one/p.vpf", d2 + "one/r.vpf"}));
    // Both copies of q.vpf are listed, since the search goes by path and not by identifier.
    EXPECT_EQ(set(VornaPlayFieldSearch::findPlayFieldsOfCampaign("two")), Set({d1 + "two/q.vpf", d2 + "two/q.vpf"}));
    EXPECT_EQ(set(VornaPlayFieldSearch::findPlayFieldsOfCampaign("")), random);
}

TEST_F(RegistryOfPlayFieldsTest, SearchWithoutPackagesFindsNothing)
{
    EXPECT_TRUE(VornaPlayFieldSearch::findAllPlayFieldFiles().isEmpty());
    EXPECT_EQ(VornaPlayFieldSearch::findCampaigns(), QStringList({""}));
}

TEST(VornaCampaignTest, ListAndDataObject)
{
    VornaCampaign campaign(QString(), "Random maps");
    // A null identifier is turned into an empty one, the same key as the default campaign's.
    EXPECT_FALSE(campaign.identifier().isNull());
    EXPECT_TRUE(campaign.identifier().isEmpty());
    campaign.addPlayField(nullptr);
    EXPECT_EQ(campaign.playFieldCount(), 0u);
    VornaPlayField p;
    campaign.addPlayField(&p);
    EXPECT_EQ(campaign.playFieldCount(), 1u);
    // Taken out again while p still exists; the campaign was made first and so is destroyed after
    // it.
    campaign.removePlayField(&p);
    EXPECT_EQ(campaign.playFieldCount(), 0u);
    DebugCapture capture;
    // A null campaign gives null and a message instead of being followed.
    EXPECT_EQ(VornaCampaign::campaignDataObject(nullptr), nullptr);
    EXPECT_EQ(capture.linesWith("NULL pointer: campaign").count(), 1);
}

} // namespace
