#include "vornasaveload.h"

#include "filesfixture.h"
#include "harness/debugcapture.h"
#include "saveloaderror.h"
#include "strategy/map/mapfixture.h"
#include "vornaplayfield.h"
#include "vpffile.h"

#include "harness/childprocess.h"
#include "harness/testrun.h"
#include "shootemup/players.h"

#include <QDomNodeList>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <csignal>
#include <algorithm>
#include <functional>
#include <thread>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace filestest;

namespace {

class Probe : public VornaSaveLoad
{
public:
    using VornaSaveLoad::addLoadError;
    using VornaSaveLoad::addSaveError;
    using VornaSaveLoad::saveCanvasAsXML;
    using VornaSaveLoad::saveExternalAsXML;
    using VornaSaveLoad::savePlayersAsXML;
};

QDomElement root(const QByteArray& member)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(VnXmlMember::text(member)));
    return doc.documentElement();
}

TEST(SaveLoadErrorTest, Messages)
{
    const struct {
        int type;
        const char* text;
        const char* message;
    } cases[] = {
        {0, "", "Unknown error"},
        {1, "", "General error"},
        {2, "empty file: players.xml", ".vsg file error\n\nAdditional information:\nempty file: players.xml"},
        {3, "", "Invalid XML"},
        {3, "x", "Invalid XML\n\nAdditional information:\nx"},
        {4, "No local player found", "Unknown error type (4)\n\nAdditional information:\nNo local player found"},
        {-1, "", "Unknown error type (-1)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadingError(c.type, c.text).message(), QString::fromUtf8(c.message)) << c.type;
        EXPECT_EQ(SavingError(c.type, c.text).message(), QString::fromUtf8(c.message)) << c.type;
    }
    EXPECT_EQ(LoadingError(1).caption(), QStringLiteral("Loading error"));
    EXPECT_EQ(SavingError(1).caption(), QStringLiteral("Saving error"));
    EXPECT_EQ(LoadingError(1, "t", "Mine").caption(), QStringLiteral("Mine"));
    EXPECT_EQ(LoadingError(7).type(), 7);
}

// Messages of area 260 need the debug areas file that RegistryTest installs.
class VornaSaveLoadTest : public RegistryTest
{
};

TEST_F(VornaSaveLoadTest, LoadNewGameChecksTheMembers)
{
    const struct {
        const char* name;
        QByteArray players;
        QByteArray canvas;
        int status;
        int type;
        const char* text;
        const char* debug;
    } cases[] = {
        {"empty players", QByteArray(), xml("<Canvas/>"), 4, 2, "empty file: players.xml", "Empty playersXML"},
        {"empty canvas", xml("<Players/>"), QByteArray(), 4, 2, "empty file: canvas.xml", "Empty canvasXML"},
        {"unparsable", xml("<Players"), xml("<Canvas/>"), 5, 3, "Parsing error in players.xml", "Parse error in line "},
        {"no local id", xml("<Players><Player Id=\"0\"/></Players>"), xml("<Canvas/>"), 5, 3,
         "Missing attribute LocalPlayerId in players.xml", "missing attribute: LocalPlayerId"},
        {"bad local id", xml("<Players LocalPlayerId=\"me\"><Player Id=\"0\"/></Players>"), xml("<Canvas/>"), 5, 3,
         "Invalid value for LocalPlayerId in players.xml", "invalid LocalPlayerId: me"},
        {"no players", xml("<Players LocalPlayerId=\"1\"/>"), xml("<Canvas/>"), 5, 3, "No Player Tag in players.xml",
         "no Player tags in file"},
    };
    for (const auto& c : cases) {
        VornaSaveLoad saveLoad;
        EXPECT_EQ(saveLoad.loadingStatus(), 1);
        EXPECT_EQ(saveLoad.objectName(), QStringLiteral("vornasaveload"));
        DebugCapture capture;
        EXPECT_FALSE(saveLoad.loadNewGame(c.players, c.canvas)) << c.name;
        EXPECT_EQ(saveLoad.loadingStatus(), c.status) << c.name;
        ASSERT_EQ(saveLoad.errors().count(), 1) << c.name;
        EXPECT_EQ(saveLoad.errors().first()->type(), c.type) << c.name;
        EXPECT_EQ(saveLoad.errors().first()->text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(saveLoad.errors().first()->caption(), QStringLiteral("Loading error"));
        EXPECT_EQ(capture.linesWith(c.debug).count(), 1) << c.name;
    }
    VornaSaveLoad saveLoad;
    saveLoad.loadNewGame(QByteArray(), QByteArray());
    EXPECT_EQ(saveLoad.errors().first()->message(),
              QStringLiteral(".vsg file error\n\nAdditional information:\nempty file: players.xml"));
}

TEST_F(VornaSaveLoadTest, ErrorQueueKeepsOrder)
{
    Probe probe;
    probe.addLoadError(1, "first");
    probe.addSaveError(3, "second");
    ASSERT_EQ(probe.errors().count(), 2);
    EXPECT_EQ(probe.errors().at(0)->text(), QStringLiteral("first"));
    EXPECT_EQ(probe.errors().at(1)->caption(), QStringLiteral("Saving error"));
}

TEST_F(VornaSaveLoadTest, KGameVersion)
{
    VornaSaveLoad saveLoad;
    const struct {
        const char* xml;
        unsigned int version;
    } cases[] = {{"", 0}, {"<Vorna Version=\"513\"/>", 513}, {"<Vorna Version=\"x\"/>", 0}, {"<Vorna", 0},
                 {"<Vorna/>", 0}};
    for (const auto& c : cases) {
        DebugCapture capture;
        EXPECT_EQ(saveLoad.kgameXMLVersion(c.xml), c.version) << c.xml;
    }
}

TEST_F(VornaSaveLoadTest, MembersThatStandWithoutAGame)
{
    Probe probe;
    {
        DebugCapture capture;
        QMap<QString, QByteArray> files;
        files.insert("x", "y");
        EXPECT_FALSE(probe.saveToFiles(files, nullptr));
        EXPECT_EQ(capture.linesWith("files list must be empty").count(), 1);
        EXPECT_EQ(files.count(), 1);
    }
    const QDomElement canvas = root(probe.saveCanvasAsXML());
    EXPECT_EQ(canvas.tagName(), QStringLiteral("Canvas"));
    EXPECT_EQ(canvas.childNodes().count(), 1);
    EXPECT_EQ(canvas.firstChildElement().tagName(), QStringLiteral("DataHandler"));

    QObject::connect(&probe, &VornaSaveLoad::signalSaveExternalStuffAsXML, [](QDomElement& r) {
        r.appendChild(r.ownerDocument().createElement("Listener"));
    });
    const QByteArray external = probe.saveExternalAsXML();
    EXPECT_EQ(external.back(), '\0');
    EXPECT_EQ(root(external).firstChildElement().tagName(), QStringLiteral("Listener"));

    DebugCapture capture;
    const QDomElement players = root(probe.savePlayersAsXML(nullptr));
    EXPECT_EQ(players.tagName(), QStringLiteral("Players"));
    EXPECT_FALSE(players.hasChildNodes());
    EXPECT_EQ(capture.linesWith("NULL pointer: d->mVorna").count(), 1);
}

// A saved game's members as the savers write them.
QMap<QString, QByteArray> saveGameMembers(const char* itemsIds = "0,1", const char* playerIds = "0,1")
{
    const QStringList items = QString(itemsIds).split(',', Qt::SkipEmptyParts);
    const QStringList players = QString(playerIds).split(',', Qt::SkipEmptyParts);
    QString p = "<!DOCTYPE Players><Players LocalPlayerId=\"1025\">";
    for (const QString& id : players)
        p += QStringLiteral("<Player Id=\"%1\" NetworkPriority=\"10\" UnitPropId=\"3\" TeamColor=\"4278190335\" "
                            "SpeciesTheme=\"human\" Keep=\"yes\"><DataHandler>"
                            "<KGameProperty Id=\"1\">a</KGameProperty><KGameProperty Id=\"3\">b</KGameProperty>"
                            "<KGameProperty Id=\"5\">c</KGameProperty><KGameProperty Id=\"6\">d</KGameProperty>"
                            "<KGameProperty Id=\"258\">1000</KGameProperty></DataHandler>"
                            "<Statistics Shots=\"4\"/><Fogged>BAAAAABA</Fogged><Upgrades/></Player>")
                 .arg(id);
    QString c = "<!DOCTYPE Canvas><Canvas>";
    for (const QString& id : items)
        c += QStringLiteral("<Items Id=\"%1\" OutOfGame=\"1\">"
                            "<Item Id=\"17\" Rtti=\"201\"/><Item Id=\"18\" Rtti=\"202\"/>"
                            "<DataHandler><KGameProperty Id=\"10000\">5</KGameProperty>"
                            "<KGameProperty Id=\"3\">x</KGameProperty></DataHandler></Items>")
                 .arg(id);
    c += "<DataHandler><KGameProperty Id=\"10000\">9</KGameProperty></DataHandler></Canvas>";
    QMap<QString, QByteArray> files;
    files.insert("kgame.xml", xml("<!DOCTYPE Vorna><Vorna Version=\"513\"><DataHandler>"
                                  "<KGameProperty Id=\"7\">1</KGameProperty></DataHandler></Vorna>"));
    files.insert("players.xml", xml(p + "</Players>"));
    files.insert("canvas.xml", xml(c));
    files.insert("external.xml", xml("<External/>"));
    files.insert("map/map.xml", xml("<VornaMap/>"));
    files.insert("map/texmap", "t");
    files.insert("map/heightmap.png", "h");
    files.insert("C/description.xml", xml("<VornaMapDescription/>"));
    return files;
}

TEST(SaveGameToPlayFieldTest, StripTable)
{
    QMap<QString, QByteArray> files = saveGameMembers();
    const QMap<QString, QByteArray> before = files;
    VornaSaveLoad saveLoad;
    ASSERT_TRUE(saveLoad.convertSaveGameToPlayField(files));

    EXPECT_FALSE(files.contains("external.xml"));
    for (const char* unchanged : {"map/map.xml", "map/texmap", "map/heightmap.png", "C/description.xml"})
        EXPECT_EQ(files.value(unchanged), before.value(unchanged)) << unchanged;

    const QDomElement kgame = root(files.value("kgame.xml"));
    EXPECT_EQ(kgame.attribute("Version"), QStringLiteral("513"));
    EXPECT_FALSE(kgame.hasChildNodes());

    const QDomElement players = root(files.value("players.xml"));
    EXPECT_FALSE(players.hasAttribute("LocalPlayerId"));
    const QDomNodeList playerList = players.elementsByTagName("Player");
    ASSERT_EQ(playerList.count(), 2);
    for (int i = 0; i < 2; i++) {
        const QDomElement p = playerList.item(i).toElement();
        EXPECT_EQ(p.attribute("Id"), QString::number(i));
        EXPECT_EQ(p.attribute("Keep"), QStringLiteral("yes"));
        for (const char* gone : {"NetworkPriority", "UnitPropId", "TeamColor", "SpeciesTheme"})
            EXPECT_FALSE(p.hasAttribute(gone)) << gone;
        EXPECT_TRUE(p.firstChildElement("Statistics").isNull());
        EXPECT_TRUE(p.firstChildElement("Fogged").isNull());
        EXPECT_FALSE(p.firstChildElement("Upgrades").isNull());
        QStringList ids;
        const QDomNodeList props = p.firstChildElement("DataHandler").elementsByTagName("KGameProperty");
        for (int k = 0; k < props.count(); k++)
            ids.append(props.item(k).toElement().attribute("Id"));
        EXPECT_EQ(ids, QStringList({"6", "258"}));
    }

    const QDomElement canvas = root(files.value("canvas.xml"));
    const QDomNodeList itemList = canvas.elementsByTagName("Item");
    ASSERT_EQ(itemList.count(), 4);
    for (int i = 0; i < itemList.count(); i++)
        EXPECT_EQ(itemList.item(i).toElement().attribute("Id"), QStringLiteral("0"));
    const QDomNodeList itemsList = canvas.elementsByTagName("Items");
    for (int j = 0; j < itemsList.count(); j++) {
        EXPECT_FALSE(itemsList.item(j).toElement().hasAttribute("OutOfGame"));
        const QDomNodeList props = itemsList.item(j).toElement().firstChildElement("DataHandler").childNodes();
        ASSERT_EQ(props.count(), 1);
        EXPECT_EQ(props.item(0).toElement().attribute("Id"), QStringLiteral("3"));
    }
    // The canvas's own handler stands directly below the root and keeps its entry.
    EXPECT_EQ(canvas.lastChildElement("DataHandler").firstChildElement().attribute("Id"), QStringLiteral("10000"));
    EXPECT_EQ(files.value("canvas.xml").back(), '\0');
}

TEST(SaveGameToPlayFieldTest, IdOrderAndFailures)
{
    {
        QMap<QString, QByteArray> files = saveGameMembers("0,1", "1,0");
        VornaSaveLoad saveLoad;
        DebugCapture capture;
        EXPECT_TRUE(saveLoad.convertSaveGameToPlayField(files));
        EXPECT_EQ(capture.linesWith("unexpected Id 1 for Player tag - expected 0").count(), 1);
        EXPECT_EQ(capture.linesWith("unexpected Id 0 for Player tag - expected 1").count(), 1);
    }
    const struct {
        const char* name;
        QMap<QString, QByteArray> files;
        const char* message;
    } cases[] = {
        {"swapped items", saveGameMembers("1,0"), "unexpected Id 1 for Items tag - expected 0"},
        {"items id too big", saveGameMembers("0,2"), "invalid Id for Items tag: 2"},
        {"items id text", saveGameMembers("0,x"), "invalid value for Id attribute of Items tag"},
        {"player id too big", saveGameMembers("0,1", "0,2"), "invalid Id for Player tag!"},
        {"player id text", saveGameMembers("0,1", "0,y"), "invalid value for Id attribute of Player tag"},
        {"no players", saveGameMembers("0,1", ""), "no players in game"},
    };
    for (const auto& c : cases) {
        QMap<QString, QByteArray> files = c.files;
        VornaSaveLoad saveLoad;
        DebugCapture capture;
        EXPECT_FALSE(saveLoad.convertSaveGameToPlayField(files)) << c.name;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.name;
        EXPECT_EQ(files, c.files) << c.name;
    }
    for (const char* member : {"kgame.xml", "players.xml", "canvas.xml"}) {
        QMap<QString, QByteArray> files = saveGameMembers();
        files.insert(member, xml("<broken"));
        const QMap<QString, QByteArray> before = files;
        VornaSaveLoad saveLoad;
        DebugCapture capture;
        EXPECT_FALSE(saveLoad.convertSaveGameToPlayField(files)) << member;
        EXPECT_EQ(capture.linesWith(QString("invalid %1 file saved").arg(member)).count(), 1) << member;
        EXPECT_EQ(files, before);
    }
}

class SaveToFileTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        const QString index = QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/themes/grounds/earth/index.ground";
        ASSERT_TRUE(mData->insertGroundTheme(new VornaGroundData(index, new VornaGroundTheme())));
        VornaPlayField sample;
        ASSERT_TRUE(sample.preLoadPlayField(QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/maps/basic2.vpf"));
        ASSERT_TRUE(sample.loadFromDiskToFiles(mFiles));
        // As the savers write it: the same layout at version 513.
        mFiles.insert("kgame.xml", xml("<!DOCTYPE Vorna><Vorna Version=\"513\"/>"));
        mFiles.insert("external.xml", xml("<!DOCTYPE External><External/>"));
    }

    QString file(const char* name) const { return QString::fromStdString(mDir.file(name)); }
    QStringList folder() const
    {
        return QDir(QString::fromStdString(mDir.path())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // What the test's folder holds, as find lists it: name, kind, mode and
    // link target of each entry, sorted.
    QStringList snapshot() const
    {
        QStringList lines;
        for (const std::string& line : vntest::findListing(mDir.path(), "%P %y %m %l"))
            lines.append(QString::fromStdString(line));
        return lines;
    }

    // Every entry below a folder with its kind, file number, link count,
    // owners, mode and link target: a file saved in place is the same file.
    QStringList identities(const std::string& folder) const
    {
        QStringList lines;
        for (const std::string& line : vntest::findListing(folder, "%P %y %i %n %U:%G %m %l"))
            lines.append(QString::fromStdString(line));
        return lines;
    }

    // The members with a texture map of `bytes` bytes that do not compress:
    // a save about that large.
    QMap<QString, QByteArray> withNoise(int bytes, quint32 seed) const
    {
        QMap<QString, QByteArray> files = mFiles;
        QByteArray noise(bytes, '\0');
        QRandomGenerator random(seed);
        for (int i = 0; i + 4 <= noise.size(); i += 4)
            *reinterpret_cast<quint32*>(noise.data() + i) = random.generate();
        files.insert("map/texmap", noise);
        return files;
    }

    // The texture map a package holds.
    static QByteArray texMapOf(const QString& package)
    {
        VPFFile file(package, true);
        return file.fileData("texmap", "map");
    }

    // The texture map of a savegame as the game loads it: empty when it
    // does not load.
    static QByteArray loadedTexMap(const std::string& package)
    {
        VornaPlayField playField;
        QMap<QString, QByteArray> files;
        if (!playField.preLoadPlayField(QString::fromStdString(package)) || !playField.loadFromDiskToFiles(files))
            return QByteArray();
        return files.value("map/texmap");
    }

    // The members as files below a folder, for the writer program.
    static void writeMembers(const QMap<QString, QByteArray>& files, const std::string& folder)
    {
        for (auto it = files.constBegin(); it != files.constEnd(); ++it)
            writeBytes(QString::fromStdString(folder + "/" + it.key().toStdString()), it.value());
    }

    QMap<QString, QByteArray> mFiles;
    vntest::TempDir mDir;
};

// A save goes to the file the name leads to, through a link the player
// made, and keeps that file's mode; a new save gets what a plain open gives,
// 0666 less the umask.
TEST_F(SaveToFileTest, LinksStayLinksAndModesStay)
{
    struct Case {
        const char* name;
        mode_t umask;
        std::function<void(const vntest::TempDir&)> prepare;
        const char* saveTo;
        const char* written;
        QStringList added;
    };
    const auto linked = [](const vntest::TempDir& dir) {
        dir.write("shared/game.vsg", "the old save");
        chmod(dir.file("shared/game.vsg").c_str(), 0640);
        QDir().mkpath(QString::fromStdString(dir.file("saves")));
        symlink("../shared/game.vsg", dir.file("saves/current.vsg").c_str());
    };
    const Case cases[] = {
        {"linked", 022, linked, "saves/current.vsg", "shared/game.vsg", {}},
        {"link to a save not made yet", 022,
         [](const vntest::TempDir& dir) {
             QDir().mkpath(QString::fromStdString(dir.file("shared")));
             QDir().mkpath(QString::fromStdString(dir.file("saves")));
             symlink("../shared/next.vsg", dir.file("saves/next.vsg").c_str());
         },
         "saves/next.vsg", "shared/next.vsg", {"shared/next.vsg f 644 "}},
        {"fresh", 022, [](const vntest::TempDir&) {}, "fresh.vsg", "fresh.vsg", {"fresh.vsg f 644 "}},
        {"fresh, umask 027", 027, [](const vntest::TempDir&) {}, "fresh.vsg", "fresh.vsg", {"fresh.vsg f 640 "}},
        {"a save of its own mode", 022,
         [](const vntest::TempDir& dir) {
             dir.write("game.vsg", "the old save");
             chmod(dir.file("game.vsg").c_str(), 0604);
         },
         "game.vsg", "game.vsg", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QString::fromStdString(mDir.path())).removeRecursively();
        QDir().mkpath(QString::fromStdString(mDir.path()));
        c.prepare(mDir);
        QStringList expected = snapshot() + c.added;
        expected.sort();
        const mode_t saved = umask(c.umask);
        const bool written = VornaSaveLoad::saveToFile(mFiles, file(c.saveTo));
        umask(saved);
        EXPECT_TRUE(written);
        EXPECT_EQ(snapshot(), expected);
        // The package's folder is named after the name saved to.
        const QString top = QFileInfo(QString::fromLatin1(c.saveTo)).completeBaseName();
        EXPECT_EQ(tarList(file(c.written)).value(0), top + QStringLiteral("/kgame.xml"));
    }
}

// A folder the player may not write, with a save the player may: the save
// is written in place, as an open for writing does. A save that is not
// there yet cannot be made.
TEST_F(SaveToFileTest, ReadOnlyFolderIsWrittenInPlace)
{
    mDir.write("ro/game.vsg", "the old save");
    chmod(mDir.file("ro/game.vsg").c_str(), 0644);
    // Modes count for a plain user only: the super-user hands the tree to
    // "nobody" and becomes it.
    const uid_t nobody = 65534;
    if (geteuid() == 0)
        ASSERT_EQ(vntest::runProgram({"chown", "-R", "65534:65534", mDir.path()}).exitCode, 0);
    chmod(mDir.file("ro").c_str(), 0555);
    struct stat before {};
    ASSERT_EQ(stat(mDir.file("ro/game.vsg").c_str(), &before), 0);
    const QStringList snapshotBefore = snapshot();
    const vntest::ChildResult r = vntest::runInChild([&] {
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(9);
        const bool inPlace = VornaSaveLoad::saveToFile(mFiles, file("ro/game.vsg"));
        const bool fresh = VornaSaveLoad::saveToFile(mFiles, file("ro/new.vsg"));
        _exit((inPlace ? 1 : 0) + (fresh ? 2 : 0));
    });
    chmod(mDir.file("ro").c_str(), 0755);
    if (r.exited && r.exitCode == 9)
        GTEST_SKIP() << "cannot become the user nobody";
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Could not open " + mDir.file("ro/new.vsg") + ": Permission denied"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Could not write kgame.xml to " + mDir.file("ro/new.vsg")), std::string::npos) << r.err;
    QStringList expected = snapshotBefore;
    expected.replaceInStrings(QStringLiteral("ro d 555 "), QStringLiteral("ro d 755 "));
    EXPECT_EQ(snapshot(), expected);
    struct stat after {};
    ASSERT_EQ(stat(mDir.file("ro/game.vsg").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written in place";
    EXPECT_EQ(tarList(file("ro/game.vsg")).value(0), QStringLiteral("game/kgame.xml"));
}

TEST_F(SaveToFileTest, PackageLayoutAndReadingBack)
{
    const QString package = file("save1.vsg");
    ASSERT_TRUE(VornaSaveLoad::saveToFile(mFiles, package));
    EXPECT_EQ(tarList(package), QStringList({"save1/kgame.xml", "save1/players.xml", "save1/canvas.xml",
                                              "save1/external.xml", "save1/map/map.xml", "save1/map/heightmap.png",
                                              "save1/map/texmap", "save1/C/description.xml"}));
    EXPECT_EQ(folder(), QStringList({"save1.vsg"}));

    VornaPlayField playField;
    ASSERT_TRUE(playField.preLoadPlayField(package));
    QMap<QString, QByteArray> files;
    ASSERT_TRUE(playField.loadFromDiskToFiles(files));
    EXPECT_EQ(root(files.value("kgame.xml")).attribute("Version"), QStringLiteral("514"));
    EXPECT_EQ(files.value("map/texmap"), mFiles.value("map/texmap"));
    EXPECT_EQ(files.value("map/heightmap.png"), mFiles.value("map/heightmap.png"));

    // Without external.xml the package still gets an empty member.
    QMap<QString, QByteArray> noExternal = mFiles;
    noExternal.remove("external.xml");
    const QString second = file("second.vsg");
    ASSERT_TRUE(VornaSaveLoad::saveToFile(noExternal, second));
    VPFFile reread(second, true);
    EXPECT_TRUE(reread.hasEntry("external.xml", QString(), true));
    EXPECT_TRUE(reread.fileData("external.xml").isEmpty());
}

TEST_F(SaveToFileTest, MissingMembersAreNamedInOrder)
{
    const struct {
        QStringList missing;
        const char* message;
    } cases[] = {
        {{"kgame.xml", "canvas.xml"}, "no kgameXML found"}, {{"canvas.xml", "players.xml"}, "no canvasXML found"},
        {{"players.xml"}, "no playersXML found"},           {{"map/map.xml"}, "no mapXML found"},
        {{"map/heightmap.png"}, "no heightMap found"},      {{"map/texmap"}, "no texMap found"},
        {{"C/description.xml"}, "no descriptionXML found"},
    };
    for (const auto& c : cases) {
        QMap<QString, QByteArray> files = mFiles;
        for (const QString& m : c.missing)
            files.remove(m);
        DebugCapture capture;
        EXPECT_FALSE(VornaSaveLoad::saveToFile(files, file("missing.vsg"))) << c.message;
        EXPECT_EQ(capture.lines().filter("ERROR").count(), 1) << c.message;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.message;
    }
    EXPECT_TRUE(folder().isEmpty());
}

TEST_F(SaveToFileTest, FailedWriteKeepsThePreviousSave)
{
    const QString package = file("keep.vsg");
    ASSERT_TRUE(VornaSaveLoad::saveToFile(mFiles, package));
    const QByteArray previous = readBytes(package);

    // A member that does not compress, larger than the files this process
    // may now write: the archive cannot be completed.
    QMap<QString, QByteArray> big = mFiles;
    QByteArray noise(256 * 1024, '\0');
    QRandomGenerator random(11);
    for (int i = 0; i < noise.size(); i += 4)
        *reinterpret_cast<quint32*>(noise.data() + i) = random.generate();
    big.insert("map/texmap", noise);

    auto saveLimited = [&big](const QString& name) {
        rlimit saved{};
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = 64 * 1024;
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool written = VornaSaveLoad::saveToFile(big, name);
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        return written;
    };
    EXPECT_FALSE(saveLimited(package));
    EXPECT_EQ(readBytes(package), previous);
    EXPECT_EQ(folder(), QStringList({"keep.vsg"}));

    // The same through a link: the save it names stays, and so does the link.
    ASSERT_EQ(symlink("keep.vsg", file("link.vsg").toLocal8Bit().constData()), 0);
    const QStringList linked = snapshot();
    EXPECT_FALSE(saveLimited(file("link.vsg")));
    EXPECT_EQ(readBytes(package), previous);
    EXPECT_EQ(snapshot(), linked);
    QFile::remove(file("link.vsg"));

    // A target that cannot be replaced: the completed package is thrown away.
    QDir().mkpath(file("adir.vsg"));
    DebugCapture capture;
    EXPECT_FALSE(VornaSaveLoad::saveToFile(mFiles, file("adir.vsg")));
    EXPECT_EQ(capture.linesWith("Could not replace ").count(), 1);
    EXPECT_EQ(folder(), QStringList({"adir.vsg", "keep.vsg"}));
}

// Who saves in the shared-save cases: a second player where the tests run
// as the super-user (who then hands the first player's files to another),
// else the user running them, whose own files they are.
struct Saver {
    uid_t uid;
    gid_t gid;
};

Saver theSaver()
{
    if (geteuid() == 0)
        return {players::second, players::secondGroup};
    return {geteuid(), getegid()};
}

void own(const std::string& path, uid_t uid, gid_t gid, mode_t mode)
{
    ASSERT_EQ(chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// How many bytes follow a package's gzip stream (what an in-place save pads
// it with); -1 when it holds no whole stream.
qint64 bytesAfterThePackage(const QByteArray& file)
{
    z_stream z = {};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return -1;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.constData()));
    z.avail_in = uInt(file.size());
    char out[65536];
    int result;
    do {
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        result = inflate(&z, Z_NO_FLUSH);
    } while (result == Z_OK);
    const qint64 rest = result == Z_STREAM_END ? qint64(z.avail_in) : -1;
    inflateEnd(&z);
    return rest;
}

// A listing as its lines, for a message.
std::string lines(const QStringList& listing)
{
    return listing.join('\n').toStdString();
}

// Runs the writer program on the members below a folder as the saver (the
// super-user's runs become that player first, in the players' group),
// perhaps under strace (its arguments first); inChild runs before the
// writer starts.
vntest::ChildResult writeAs(const Saver& saver, const std::vector<std::string>& wrapper, const std::string& writer,
                            const std::string& members, const std::string& game,
                            const std::function<void()>& inChild = nullptr)
{
    return vntest::runInChild([&] {
        if (geteuid() == 0 && saver.uid != 0 && !players::become(saver.uid, saver.gid, true))
            _exit(98);
        if (inChild)
            inChild();
        std::vector<std::string> args = wrapper;
        args.insert(args.end(), {writer, members, game});
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(97);
    });
}

// A file's access list and extended attributes, as getfacl and getfattr
// show them.
std::string attributesOf(const std::string& path)
{
    const vntest::ChildResult list = vntest::runProgram({"getfacl", "-n", "--omit-header", "--", path});
    const vntest::ChildResult all =
        vntest::runProgram({"getfattr", "--absolute-names", "-d", "-m", "-", "-e", "hex", "--", path});
    EXPECT_TRUE(list.exitCode == 0 && all.exitCode == 0) << list.err << all.err;
    const std::string named = "# file: " + path + "\n";
    std::string attributes = all.out;
    if (attributes.compare(0, named.size(), named) == 0)
        attributes.erase(0, named.size());
    return list.out + attributes;
}

// A file's owner, group and mode: "uid:gid mode", the mode in octal.
std::string filestateOf(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return "missing";
    return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
        QString::number(st.st_mode & 07777, 8).toStdString();
}

// "saves/game.vsg", the old save, laid out for the saver: the first
// player's writable file in a sticky folder of the super-user's, as in /tmp
// (only the super-user can make it)...
void anotherPlayersFileInAStickyFolder(const vntest::TempDir& dir, const Saver&, const std::string& old)
{
    dir.write("saves/game.vsg", old);
    own(dir.file("saves"), 0, 0, 01777);
    own(dir.file("saves/game.vsg"), players::first, players::firstGroup, 0666);
}

// ...or the saver's own, with a second name "saves/backup.vsg".
void aSaveWithASecondName(const vntest::TempDir& dir, const Saver& saver, const std::string& old)
{
    dir.write("saves/game.vsg", old);
    ASSERT_EQ(link(dir.file("saves/game.vsg").c_str(), dir.file("saves/backup.vsg").c_str()), 0);
    own(dir.file("saves"), saver.uid, saver.gid, 0755);
    own(dir.file("saves/game.vsg"), saver.uid, saver.gid, 0640);
}

struct SharedSaveCase {
    const char* what;
    // The first player's file, which only the super-user can make.
    bool needsAnotherPlayer;
    // Makes "saves/game.vsg" and what stands around it, for the saver.
    void (*prepare)(const vntest::TempDir& dir, const Saver& saver, const std::string& old);
    bool saved;
    // A line of the failure, with %1 for the savegame's full name.
    const char* message;
};

// A save keeps the file what it was: its place, owner, group, mode and
// other names stay, whether the save goes beside it and is renamed over it
// or, where that would change any of them, is written in place; a save that
// fails leaves it whole. Nothing is left beside it.
TEST_F(SaveToFileTest, ASharedSaveKeepsItsFile)
{
    const SharedSaveCase cases[] = {
        {"two players in a sticky folder of their group", true,
         [](const vntest::TempDir& dir, const Saver&, const std::string& old) {
             dir.write("saves/game.vsg", old);
             own(dir.file("saves"), 0, players::shared, 03775);
             own(dir.file("saves/game.vsg"), players::first, players::shared, 0664);
         },
         true, nullptr},
        {"the other player's file in a folder both may change", true,
         [](const vntest::TempDir& dir, const Saver&, const std::string& old) {
             dir.write("saves/game.vsg", old);
             own(dir.file("saves"), 0, players::shared, 0775);
             own(dir.file("saves/game.vsg"), players::first, players::firstGroup, 0666);
         },
         true, nullptr},
        {"the other player's writable file in a sticky folder, as in /tmp", true, anotherPlayersFileInAStickyFolder,
         true, nullptr},
        {"the other player's file that the saver may not write", true,
         [](const vntest::TempDir& dir, const Saver&, const std::string& old) {
             dir.write("saves/game.vsg", old);
             own(dir.file("saves"), 0, players::shared, 0775);
             own(dir.file("saves/game.vsg"), players::first, players::shared, 0644);
         },
         false, "Could not open %1: Permission denied"},
        {"a save with a second name", false, aSaveWithASecondName, true, nullptr},
        {"one's own read-only save", false,
         [](const vntest::TempDir& dir, const Saver& saver, const std::string& old) {
             dir.write("saves/game.vsg", old);
             own(dir.file("saves"), saver.uid, saver.gid, 0755);
             own(dir.file("saves/game.vsg"), saver.uid, saver.gid, 0444);
         },
         false, "Could not open %1: Permission denied"},
    };
    const Saver saver = theSaver();
    const QMap<QString, QByteArray> first = withNoise(20000, 1);
    const QMap<QString, QByteArray> second = withNoise(30000, 2);
    for (const SharedSaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (geteuid() == 0 && players::caseSkipped(c.what))
            continue;
        if (c.needsAnotherPlayer && geteuid() != 0) {
            std::cout << "skipped: " << c.what << ": only the super-user can make another user's file" << std::endl;
            continue;
        }
        vntest::TempDir dir;
        chmod(dir.path().c_str(), 0755);
        const QString game = QString::fromStdString(dir.file("saves/game.vsg"));
        // The first player's save, made apart, stands there; the saver's
        // goes over it.
        const QString made = QString::fromStdString(dir.file("first.vsg"));
        ASSERT_TRUE(VornaSaveLoad::saveToFile(first, made));
        c.prepare(dir, saver, readBytes(made).toStdString());
        QFile::remove(made);
        const QStringList before = identities(dir.path());
        const vntest::ChildResult r = vntest::runInChild([&] {
            if (geteuid() == 0 && !players::become(saver.uid, saver.gid, true))
                _exit(98);
            _exit(VornaSaveLoad::saveToFile(second, game) ? 0 : 1);
        });
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.exitCode, c.saved ? 0 : 1) << r.err;
        EXPECT_EQ(identities(dir.path()), before);
        const QByteArray expected = (c.saved ? second : first).value("map/texmap");
        EXPECT_TRUE(texMapOf(game) == expected) << (c.saved ? "the new save" : "the earlier save");
        if (QFile::exists(QString::fromStdString(dir.file("saves/backup.vsg"))))
            EXPECT_TRUE(texMapOf(QString::fromStdString(dir.file("saves/backup.vsg"))) == expected);
        if (c.message)
            EXPECT_NE(r.err.find(QString::fromLatin1(c.message).arg(game).toStdString()), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(".tmp-"), std::string::npos) << "no message names another file: " << r.err;
    }
}

// A disk of its own that is full: a small file system in a mount namespace
// of the child's, which only the super-user may make. Whether no new file
// can be made there, no block is left for one, or the save is written in
// place, a save that finds no room fails and leaves the earlier one whole.
TEST_F(SaveToFileTest, AFullDiskLeavesTheEarlierSaveWhole)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a full disk needs a file system of its own, which only the super-user may mount";
    const struct {
        const char* what;
        bool fillInodes;
        bool folderFixed; // the saver, another user, may not change the folder
        const char* message;
    } cases[] = {
        {"no file can be made", true, false, "Could not write %1: No space left on device"},
        {"no block is left", false, false, "Could not write %1: No space left on device"},
        {"written in place", false, true, "Could not write %1: No space left on device"},
        {"written in place, no file can be made", true, true, "Could not write %1: No space left on device"},
    };
    const QMap<QString, QByteArray> big = withNoise(100 * 1024, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir dir;
        chmod(dir.path().c_str(), 0755);
        const std::string disk = dir.file("disk");
        QDir().mkpath(QString::fromStdString(disk));
        const QString game = QString::fromStdString(dir.file("disk/saves/game.vsg"));
        const vntest::ChildResult r = vntest::runInChild([&] {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,nr_inodes=16,mode=0755") != 0)
                _exit(97);
            QDir().mkpath(QString::fromStdString(dir.file("disk/saves")));
            if (!VornaSaveLoad::saveToFile(mFiles, game))
                _exit(96);
            const QByteArray earlier = readBytes(game);
            if (c.fillInodes) {
                for (int i = 0;; i++) {
                    const int fd = open(dir.file("disk/f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
                    if (fd < 0)
                        break;
                    close(fd);
                }
            }
            const int fd = open(dir.file("disk/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string block(4096, 'f');
            while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
            }
            if (fd >= 0)
                close(fd);
            if (c.folderFixed) {
                own(dir.file("disk/saves"), players::first, players::firstGroup, 0555);
                own(game.toStdString(), players::first, players::firstGroup, 0644);
            }
            const QStringList before = identities(disk);
            if (c.folderFixed && !players::become(players::first, players::firstGroup, false))
                _exit(98);
            const bool saved = VornaSaveLoad::saveToFile(big, game);
            const bool whole = readBytes(game) == earlier;
            const bool same = identities(disk) == before;
            if (!same)
                fprintf(stderr, "before:\n%s\nafter:\n%s\n", qPrintable(before.join('\n')),
                        qPrintable(identities(disk).join('\n')));
            _exit((saved ? 1 : 0) + (whole ? 2 : 0) + (same ? 4 : 0));
        });
        ASSERT_TRUE(r.exited) << r.err;
        ASSERT_NE(r.exitCode, 97) << "cannot mount a file system here";
        EXPECT_EQ(r.exitCode, 2 + 4) << r.err;
        EXPECT_NE(r.err.find(QString::fromLatin1(c.message).arg(game).toStdString()), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(".tmp-"), std::string::npos) << r.err;
    }
}

// A save stopped dead at a chosen call (strace kills the saving program
// there) leaves the earlier save whole; what it made beside it goes with the
// next save of the same file.
TEST_F(SaveToFileTest, ASaveKilledOnTheWayLeavesTheEarlierOneWhole)
{
    if (vntest::runProgram({"strace", "-V"}).exitCode != 0)
        VN_SKIP_MISSING_TOOL("strace");
    const std::string writer = qEnvironmentVariable("VN_SAVEWRITER").toStdString();
    ASSERT_FALSE(writer.empty());
    // The members as files, for the writer.
    vntest::TempDir members;
    const QMap<QString, QByteArray> bigger = withNoise(60000, 4);
    writeMembers(bigger, members.path());
    const struct {
        const char* what;
        const char* call;
        bool secondName; // saved in place
        bool leavesItsFile;
        bool linkedAfter; // given a second name after the kill: the next save is made in place
    } cases[] = {
        {"writing beside the save", "pwrite64", false, true, false},
        {"putting it on the disk", "fsync", false, true, false},
        {"just before the rename", "rename", false, true, false},
        {"just before the rename, then given a second name", "rename", false, true, true},
        {"reserving the room in place", "fallocate", true, false, false},
        {"writing in place, the room reserved", "pwrite64", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QString::fromStdString(mDir.path())).removeRecursively();
        QDir().mkpath(QString::fromStdString(mDir.path()));
        const QString game = file("game.vsg");
        ASSERT_TRUE(VornaSaveLoad::saveToFile(mFiles, game));
        if (c.secondName)
            ASSERT_EQ(link(game.toLocal8Bit().constData(), file("backup.vsg").toLocal8Bit().constData()), 0);
        const QByteArray earlier = readBytes(game);
        QStringList before = identities(mDir.path());

        const vntest::ChildResult killed = vntest::runProgram(
            {"strace", "-f", "-qq", "-o", "/dev/null", "-e", std::string("inject=") + c.call + ":signal=SIGKILL", writer,
             members.path(), game.toStdString()});
        EXPECT_TRUE(killed.exitCode != 0) << killed.err;
        EXPECT_EQ(readBytes(game), earlier);
        const QStringList left = folder().filter(QRegularExpression("^game\\.vsg\\.tmp-[0-9]+$"));
        EXPECT_EQ(left.count(), c.leavesItsFile ? 1 : 0) << folder().join(' ').toStdString();
        if (!c.leavesItsFile)
            EXPECT_EQ(identities(mDir.path()), before);
        if (c.linkedAfter) {
            ASSERT_EQ(link(game.toLocal8Bit().constData(), file("backup.vsg").toLocal8Bit().constData()), 0);
            before = identities(mDir.path()).filter(QRegularExpression("^(|game\\.vsg|backup\\.vsg) "));
        }

        const vntest::ChildResult next = vntest::runProgram({writer, members.path(), game.toStdString()});
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(identities(mDir.path()).count(), before.count()) << identities(mDir.path()).join('\n').toStdString();
        EXPECT_TRUE(texMapOf(game) == bigger.value("map/texmap"));
        if (c.secondName || c.linkedAfter) {
            EXPECT_EQ(identities(mDir.path()), before) << "the same file, both names";
        }
    }
}

// A save written in place, killed at each of its calls in turn (strace
// kills the writer as it makes the call): every time the savegame loads in
// the game as the earlier save or as the new one, gzip and tar read it
// whole, it is the same file, and the next save works and leaves nothing
// beside it. A package shorter than the earlier one is first padded to the
// earlier one's length with what both readers pass over, then cut; where
// the file system keeps no room past a file's end (fallocate refused), a
// longer one's room is taken by that padding after the earlier save first.
// A kill between leaves the padded state, which loads.
TEST_F(SaveToFileTest, ASaveInPlaceKilledAtAnyCallLoadsAsTheEarlierOrTheNew)
{
    if (vntest::runProgram({"strace", "-V"}).exitCode != 0)
        VN_SKIP_MISSING_TOOL("strace");
    const struct {
        const char* what;
        bool needsAnotherPlayer;
        void (*lay)(const vntest::TempDir& dir, const Saver& saver, const std::string& old);
        bool shorter;
        bool noRoomKept;
    } cases[] = {
        {"another player's file in a sticky folder, the new save shorter", true, anotherPlayersFileInAStickyFolder,
         true, false},
        {"a save with a second name, the new save shorter", false, aSaveWithASecondName, true, false},
        {"a save with a second name, the new save longer", false, aSaveWithASecondName, false, false},
        {"a save with a second name, the new save longer, no room kept past the end", false, aSaveWithASecondName,
         false, true},
    };
    const Saver saver = theSaver();
    // The writer, the saves' members and the traces, where the saver may
    // read them and write its traces.
    vntest::TempDir tools;
    chmod(tools.path().c_str(), 0755);
    const std::string writer = vntest::copyProgram(qEnvironmentVariable("VN_SAVEWRITER").toStdString(), tools.path());
    const QMap<QString, QByteArray> large = withNoise(100 * 1024, 5);
    writeMembers(mFiles, tools.file("small"));
    writeMembers(large, tools.file("large"));
    const std::string traces = tools.file("traces");
    QDir().mkpath(QString::fromStdString(traces));
    chmod(traces.c_str(), 01777);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAnotherPlayer && (geteuid() != 0 || players::caseSkipped(c.what))) {
            if (geteuid() != 0)
                std::cout << "skipped: " << c.what << ": only the super-user can make another user's file" << std::endl;
            continue;
        }
        const QMap<QString, QByteArray>& earlierMembers = c.shorter ? large : mFiles;
        const std::string members = tools.file(c.shorter ? "small" : "large");
        const QByteArray earlierMap = earlierMembers.value("map/texmap");
        const QByteArray newMap = (c.shorter ? mFiles : large).value("map/texmap");
        const QString made = QString::fromStdString(tools.file("earlier.vsg"));
        ASSERT_TRUE(VornaSaveLoad::saveToFile(earlierMembers, made));
        const std::string earlier = readBytes(made).toStdString();
        // Where no room is kept past the end, every save is told so.
        const std::vector<std::string> noRoom = {"-e", "inject=fallocate:error=EOPNOTSUPP"};

        vntest::TempDir dir;
        chmod(dir.path().c_str(), 0755);
        const std::string game = dir.file("saves/game.vsg");
        const auto lay = [&] {
            chmod(dir.file("saves").c_str(), 0755);
            QDir(QString::fromStdString(dir.file("saves"))).removeRecursively();
            c.lay(dir, saver, earlier);
            return identities(dir.path());
        };
        QStringList laid = lay();
        // A whole save, traced: the calls to kill it at, from its first look
        // at the savegame on (before it, the package is made in memory).
        const std::string trace = traces + "/whole.txt";
        std::vector<std::string> traced = {"strace", "-o", trace};
        if (c.noRoomKept)
            traced.insert(traced.end(), noRoom.begin(), noRoom.end());
        const vntest::ChildResult whole = writeAs(saver, traced, writer, members, game);
        ASSERT_TRUE(whole.exited && whole.exitCode == 0) << whole.err;
        ASSERT_EQ(QFileInfo(QString::fromStdString(game)).size() < qint64(earlier.size()), c.shorter);
        EXPECT_EQ(bytesAfterThePackage(readBytes(QString::fromStdString(game))), 0);
        EXPECT_EQ(lines(identities(dir.path())), lines(laid)) << "written in place";
        const std::vector<vntest::TracedCall> calls =
            vntest::callsAfter(vntest::readFile(trace), "newfstatat(AT_FDCWD, \"" + game + "\"");
        ASSERT_TRUE(std::any_of(calls.begin(), calls.end(), [](const vntest::TracedCall& call) {
            return call.name == "pwrite64";
        })) << vntest::readFile(trace);

        // States in which the file holds one of the saves and what the
        // readers pass over.
        int padded = 0;
        for (const vntest::TracedCall& call : calls) {
            SCOPED_TRACE("killed at " + call.name + " " + std::to_string(call.nth));
            laid = lay();
            const std::string killTrace = traces + "/kill.txt";
            // (strace tampers only with the calls it traces.)
            std::vector<std::string> killing = {
                "strace", "-o", killTrace, "-e", "trace=" + call.name + (c.noRoomKept ? ",fallocate" : ""), "-e",
                "inject=" + call.name + ":signal=SIGKILL:when=" + std::to_string(call.nth)};
            if (c.noRoomKept && call.name != "fallocate")
                killing.insert(killing.end(), noRoom.begin(), noRoom.end());
            writeAs(saver, killing, writer, members, game);
            EXPECT_NE(vntest::readFile(killTrace).find("killed by SIGKILL"), std::string::npos);
            const QByteArray loaded = loadedTexMap(game);
            EXPECT_TRUE(loaded == earlierMap || loaded == newMap) << "loads as neither save";
            EXPECT_EQ(tarList(QString::fromStdString(game)).count(), 8);
            padded += bytesAfterThePackage(readBytes(QString::fromStdString(game))) > 0 ? 1 : 0;
            // The same file; beside it at most the killed save's temporary
            // file (made where the folder lets it be, before the save found
            // it could not give it the file's owner).
            const QStringList left = identities(dir.path());
            const QStringList others = left.filter(QRegularExpression("^saves/game\\.vsg\\.tmp-[0-9]+ f "));
            EXPECT_LE(others.count(), 1) << lines(left);
            QStringList kept = left;
            for (const QString& temporary : others)
                kept.removeAll(temporary);
            EXPECT_EQ(lines(kept), lines(laid));

            const vntest::ChildResult next = writeAs(saver, {}, writer, members, game);
            EXPECT_TRUE(next.exited && next.exitCode == 0) << next.err;
            EXPECT_TRUE(loadedTexMap(game) == newMap);
            EXPECT_EQ(lines(identities(dir.path())), lines(laid)) << "the next save removes what the killed one left";
        }
        EXPECT_EQ(padded > 0, c.shorter || c.noRoomKept) << "a kill between the padding and the cut leaves it padded";
    }
}

// Under a file-size limit (ulimit -f) a save that would pass it is refused
// before anything is written, whichever way it would go: the saving program
// goes on (each signal as it comes: none is ignored), says why, and the
// folder is as it was, with no temporary file. A save within the limit is
// made.
TEST_F(SaveToFileTest, AFileSizeLimitRefusesALargerSaveBeforeItIsWritten)
{
    const QMap<QString, QByteArray> big = withNoise(100 * 1024, 6);
    vntest::TempDir tools;
    const std::string writer = qEnvironmentVariable("VN_SAVEWRITER").toStdString();
    writeMembers(big, tools.file("big"));
    writeMembers(mFiles, tools.file("small"));
    const QString sized = QString::fromStdString(tools.file("sized.vsg"));
    ASSERT_TRUE(VornaSaveLoad::saveToFile(big, sized));
    const rlim_t bigSize = rlim_t(QFileInfo(sized).size());
    const rlim_t limit = 64 * 1024;
    ASSERT_GT(bigSize, limit);
    const struct {
        const char* what;
        const QMap<QString, QByteArray>* earlier; // none: a new savegame
        bool secondName;
        const char* members;
        rlim_t limit;
        bool saved;
    } cases[] = {
        {"a new savegame", nullptr, false, "big", limit, false},
        {"one's own save, replaced from beside", &mFiles, false, "big", limit, false},
        {"a save with a second name, written in place", &mFiles, true, "big", limit, false},
        {"a second name, the earlier save past the limit, the new one within it", &big, true, "small", limit, false},
        {"a limit the save just fits", &mFiles, false, "big", bigSize, true},
    };
    const Saver self{geteuid(), getegid()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QString::fromStdString(mDir.path())).removeRecursively();
        QDir().mkpath(QString::fromStdString(mDir.path()));
        const std::string game = mDir.file("game.vsg");
        if (c.earlier) {
            ASSERT_TRUE(VornaSaveLoad::saveToFile(*c.earlier, QString::fromStdString(game)));
        }
        if (c.secondName) {
            ASSERT_EQ(link(game.c_str(), mDir.file("backup.vsg").c_str()), 0);
        }
        const std::vector<std::string> before = vntest::findListing(mDir.path(), "%P %y %s %i %n %m %l");
        const vntest::ChildResult r = writeAs(self, {}, writer, tools.file(c.members), game, [&] {
            signal(SIGXFSZ, SIG_DFL);
            const rlimit limited{c.limit, c.limit};
            if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
                _exit(96);
        });
        ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.exitCode, c.saved ? 0 : 1) << r.err;
        if (c.saved) {
            EXPECT_TRUE(loadedTexMap(game) == big.value("map/texmap"));
            EXPECT_EQ(folder(), QStringList({"game.vsg"}));
            continue;
        }
        EXPECT_NE(r.err.find("Could not write " + game + ": File too large"), std::string::npos) << r.err;
        EXPECT_EQ(vntest::findListing(mDir.path(), "%P %y %s %i %n %m %l"), before);
        if (c.earlier) {
            EXPECT_TRUE(loadedTexMap(game) == c.earlier->value("map/texmap"));
        }
    }
}

// Two players save one savegame at once, the first player's file in their
// group's folder: the owner's save replaces it from beside, the other's is
// written in place. One is held in the middle (strace stops it as it makes
// a call) while the other saves. A save in place that the other's
// replacement overtook, so that it wrote into a file the name no longer
// leads to, fails and says so; a save is never reported made while the file
// holds the other one, unless that one ended after it. The overtaken player
// saves again.
TEST_F(SaveToFileTest, TwoPlayersSavingAtOnceAreNeverBothToldTheySavedWhenOneIsLost)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "two players need the super-user to become them";
    if (vntest::runProgram({"strace", "-V"}).exitCode != 0)
        VN_SKIP_MISSING_TOOL("strace");
    if (players::caseSkipped("two players saving at once"))
        GTEST_SKIP();
    const Saver owner{players::first, players::firstGroup};
    const Saver other{players::second, players::secondGroup};
    const QMap<QString, QByteArray> ownerSave = withNoise(20000, 7);
    const QMap<QString, QByteArray> otherSave = withNoise(30000, 8);
    vntest::TempDir tools;
    chmod(tools.path().c_str(), 0755);
    const std::string writer = vntest::copyProgram(qEnvironmentVariable("VN_SAVEWRITER").toStdString(), tools.path());
    writeMembers(ownerSave, tools.file("owner"));
    writeMembers(otherSave, tools.file("other"));
    const std::string traces = tools.file("traces");
    QDir().mkpath(QString::fromStdString(traces));
    chmod(traces.c_str(), 01777);
    const QString first = QString::fromStdString(tools.file("first.vsg"));
    ASSERT_TRUE(VornaSaveLoad::saveToFile(mFiles, first));
    const struct {
        const char* what;
        bool ownerHeld;
        const char* call; // the held save stops as it makes its first such call
        bool heldSaved;
    } cases[] = {
        {"the other player held as it writes in place while the owner replaces the file", false, "pwrite64", false},
        {"the owner held before its rename while the other player writes in place", true, "fsync", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir dir;
        chmod(dir.path().c_str(), 0755);
        const std::string game = dir.file("saves/game.vsg");
        dir.write("saves/game.vsg", readBytes(first).toStdString());
        own(dir.file("saves"), 0, players::shared, 03775);
        own(game, players::first, players::shared, 0664);
        const Saver& held = c.ownerHeld ? owner : other;
        const Saver& free = c.ownerHeld ? other : owner;
        const QMap<QString, QByteArray>& heldSave = c.ownerHeld ? ownerSave : otherSave;
        const QMap<QString, QByteArray>& freeSave = c.ownerHeld ? otherSave : ownerSave;
        const std::string heldMembers = tools.file(c.ownerHeld ? "owner" : "other");
        const std::string freeMembers = tools.file(c.ownerHeld ? "other" : "owner");
        const std::string trace = traces + "/held-" + std::to_string(&c - cases) + ".txt";

        vntest::ChildResult heldRun;
        std::thread holding([&] {
            heldRun = writeAs(held,
                              {"strace", "-f", "-o", trace, "-e", std::string("trace=") + c.call, "-e",
                               std::string("inject=") + c.call + ":signal=SIGSTOP:when=1"},
                              writer, heldMembers, game);
        });
        // Its trace tells when it stands still, and which process it is.
        pid_t pid = 0;
        for (int wait = 0; wait < 12000 && pid == 0; ++wait) {
            const std::string text = vntest::readFile(trace);
            const std::string::size_type at = text.find(" --- stopped by SIGSTOP");
            if (at != std::string::npos)
                pid = pid_t(std::stol(text.substr(text.rfind('\n', at) + 1)));
            else
                usleep(10000);
        }
        if (pid == 0) {
            holding.join();
            FAIL() << "the held save did not stop: " << heldRun.err << vntest::readFile(trace);
        }
        const vntest::ChildResult freeRun = writeAs(free, {}, writer, freeMembers, game);
        kill(pid, SIGCONT);
        holding.join();

        ASSERT_TRUE(heldRun.exited && freeRun.exited) << heldRun.err << freeRun.err;
        EXPECT_EQ(freeRun.exitCode, 0) << freeRun.err;
        EXPECT_EQ(heldRun.exitCode, c.heldSaved ? 0 : 1) << heldRun.err;
        // Where both were told they saved, the held one ended last.
        EXPECT_TRUE(loadedTexMap(game) == (c.heldSaved ? heldSave : freeSave).value("map/texmap"))
            << "the file holds the save reported made last";
        if (!c.heldSaved) {
            const std::string said = "Could not save " + game + ": another save replaced it while this one was written";
            EXPECT_NE(heldRun.err.find(said), std::string::npos) << heldRun.err;
        }
        const QDir saves(QString::fromStdString(dir.file("saves")));
        EXPECT_EQ(saves.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"game.vsg"}));
        EXPECT_EQ(filestateOf(game), "65534:65532 664");

        if (!c.heldSaved) {
            const vntest::ChildResult again = writeAs(held, {}, writer, heldMembers, game);
            EXPECT_EQ(again.exitCode, 0) << again.err;
            EXPECT_TRUE(loadedTexMap(game) == heldSave.value("map/texmap"));
        }
    }
}

// A savegame's access list and extended attributes stay with it whichever
// way it is saved: replaced from beside (the new file is given them) or
// written in place. A folder's default list, which a file made there is
// given, does not come to a save that had no list. The other player whom the
// list lets write the file saves in turn with the owner, each save by its
// own way.
TEST_F(SaveToFileTest, ASaveKeepsItsAccessListAndExtendedAttributes)
{
    for (const char* tool : {"setfacl", "getfacl", "setfattr", "getfattr"})
        if (vntest::runProgram({tool, "--version"}).exitCode != 0)
            VN_SKIP_MISSING_TOOL(tool);
    const bool twoPlayers = geteuid() == 0 && players::unavailable().empty();
    const Saver owner = geteuid() == 0 ? Saver{players::first, players::firstGroup} : Saver{geteuid(), getegid()};
    const Saver other{players::second, players::secondGroup};
    const std::string entry = "u:" + std::to_string(other.uid) + ":rw";
    const struct {
        const char* what;
        bool secondName;
        bool defaultList; // the folder's, and the file has none
        bool byTheOtherToo;
        bool replaced; // the owner's save goes from beside
    } cases[] = {
        {"one's own save", false, false, false, true},
        {"a save with a second name", true, false, false, false},
        {"a save without a list in a folder with a default one", false, true, false, true},
        {"a save the list lets the other player write", false, false, true, true},
    };
    const QMap<QString, QByteArray> saves[] = {withNoise(20000, 9), withNoise(30000, 10)};
    vntest::TempDir tools;
    chmod(tools.path().c_str(), 0755);
    const std::string writer = vntest::copyProgram(qEnvironmentVariable("VN_SAVEWRITER").toStdString(), tools.path());
    writeMembers(saves[0], tools.file("one"));
    writeMembers(saves[1], tools.file("two"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.byTheOtherToo && !twoPlayers) {
            std::cout << "skipped: " << c.what << ": " << players::unavailable() << std::endl;
            continue;
        }
        vntest::TempDir dir;
        chmod(dir.path().c_str(), 0755);
        const std::string saves_ = dir.file("saves");
        const std::string game = dir.file("saves/game.vsg");
        QDir().mkpath(QString::fromStdString(saves_));
        ASSERT_TRUE(VornaSaveLoad::saveToFile(mFiles, QString::fromStdString(game)));
        if (c.secondName) {
            ASSERT_EQ(link(game.c_str(), dir.file("saves/backup.vsg").c_str()), 0);
        }
        own(saves_, owner.uid, owner.gid, 0755);
        own(game, owner.uid, owner.gid, 0644);
        const vntest::ChildResult listed = vntest::runProgram(
            {"setfacl", "-m", c.defaultList ? "d:" + entry : entry, c.defaultList ? saves_ : game});
        const vntest::ChildResult marked =
            vntest::runProgram({"setfattr", "-n", "user.campaign", "-v", "third map", game});
        if (listed.err.find("not supported") != std::string::npos ||
            marked.err.find("not supported") != std::string::npos)
            GTEST_SKIP() << "the file system of " << dir.path() << " holds no access lists or extended attributes: "
                         << listed.err << marked.err;
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        ASSERT_EQ(marked.exitCode, 0) << marked.err;
        const std::string attributes = attributesOf(game);
        EXPECT_NE(attributes.find("user.campaign"), std::string::npos) << attributes;
        EXPECT_EQ(attributes.find("user:" + std::to_string(other.uid)) != std::string::npos, !c.defaultList)
            << attributes;
        const std::string mode = filestateOf(game);

        std::vector<const Saver*> turns = {&owner};
        if (c.byTheOtherToo)
            turns = {&owner, &other, &owner, &other};
        for (size_t turn = 0; turn < turns.size(); ++turn) {
            const Saver& saver = *turns[turn];
            const bool byOwner = &saver == &owner;
            SCOPED_TRACE(byOwner ? "the owner's save" : "the other player's save");
            struct stat before {};
            ASSERT_EQ(stat(game.c_str(), &before), 0);
            const vntest::ChildResult r = writeAs(saver, {}, writer, tools.file(turn % 2 ? "two" : "one"), game);
            EXPECT_TRUE(r.exited && r.exitCode == 0) << r.err;
            EXPECT_TRUE(loadedTexMap(game) == saves[turn % 2].value("map/texmap"));
            EXPECT_EQ(attributesOf(game), attributes);
            EXPECT_EQ(filestateOf(game), mode);
            struct stat after {};
            ASSERT_EQ(stat(game.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino != before.st_ino, byOwner && c.replaced) << "replaced from beside";
        }
        EXPECT_EQ(QDir(QString::fromStdString(saves_)).entryList(QDir::Files | QDir::Hidden).count(),
                  c.secondName ? 2 : 1);
    }
}

} // namespace
