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
#include <functional>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
        {"the other player's writable file in a sticky folder, as in /tmp", true,
         [](const vntest::TempDir& dir, const Saver&, const std::string& old) {
             dir.write("saves/game.vsg", old);
             own(dir.file("saves"), 0, 0, 01777);
             own(dir.file("saves/game.vsg"), players::first, players::firstGroup, 0666);
         },
         true, nullptr},
        {"the other player's file that the saver may not write", true,
         [](const vntest::TempDir& dir, const Saver&, const std::string& old) {
             dir.write("saves/game.vsg", old);
             own(dir.file("saves"), 0, players::shared, 0775);
             own(dir.file("saves/game.vsg"), players::first, players::shared, 0644);
         },
         false, "Could not open %1: Permission denied"},
        {"a save with a second name", false,
         [](const vntest::TempDir& dir, const Saver& saver, const std::string& old) {
             dir.write("saves/game.vsg", old);
             ASSERT_EQ(link(dir.file("saves/game.vsg").c_str(), dir.file("saves/backup.vsg").c_str()), 0);
             own(dir.file("saves"), saver.uid, saver.gid, 0755);
             own(dir.file("saves/game.vsg"), saver.uid, saver.gid, 0640);
         },
         true, nullptr},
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
    for (auto it = bigger.constBegin(); it != bigger.constEnd(); ++it)
        writeBytes(QString::fromStdString(members.file(it.key().toStdString())), it.value());
    const struct {
        const char* what;
        const char* call;
        bool secondName; // saved in place
        bool leavesItsFile;
    } cases[] = {
        {"writing beside the save", "pwrite64", false, true},
        {"putting it on the disk", "fsync", false, true},
        {"just before the rename", "rename", false, true},
        {"reserving the room in place", "fallocate", true, false},
        {"writing in place, the room reserved", "pwrite64", true, false},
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
        const QStringList before = identities(mDir.path());

        const vntest::ChildResult killed = vntest::runProgram(
            {"strace", "-f", "-qq", "-o", "/dev/null", "-e", std::string("inject=") + c.call + ":signal=SIGKILL", writer,
             members.path(), game.toStdString()});
        EXPECT_TRUE(killed.exitCode != 0) << killed.err;
        EXPECT_EQ(readBytes(game), earlier);
        const QStringList left = folder().filter(QRegularExpression("^game\\.vsg\\.tmp-[0-9]+$"));
        EXPECT_EQ(left.count(), c.leavesItsFile ? 1 : 0) << folder().join(' ').toStdString();
        if (!c.leavesItsFile)
            EXPECT_EQ(identities(mDir.path()), before);

        const vntest::ChildResult next = vntest::runProgram({writer, members.path(), game.toStdString()});
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(identities(mDir.path()).count(), before.count()) << identities(mDir.path()).join('\n').toStdString();
        EXPECT_TRUE(texMapOf(game) == bigger.value("map/texmap"));
        if (c.secondName)
            EXPECT_EQ(identities(mDir.path()), before) << "the same file, both names";
    }
}

} // namespace
