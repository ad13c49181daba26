#include "vornafileconverter.h"
#include "vornaplayfield.h"

#include "filesfixture.h"
#include "harness/debugcapture.h"

#include <QDomDocument>
#include <QDomNodeList>

using namespace filestest;

namespace {

QMap<QString, QByteArray> fileMap(const QString& kgame, const QString& players, const QString& canvas)
{
    QMap<QString, QByteArray> files;
    files.insert("map/texmap", "t");
    files.insert("map/heightmap.png", "h");
    files.insert("map/map.xml", xml("<VornaMap/>"));
    files.insert("players.xml", xml(players));
    files.insert("canvas.xml", xml(canvas));
    files.insert("kgame.xml", xml(kgame));
    files.insert("C/description.xml", xml("<VornaMapDescription/>"));
    return files;
}

QDomElement root(const QMap<QString, QByteArray>& files, const char* member)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(VnXmlMember::text(files.value(member))));
    return doc.documentElement();
}

QStringList attributes(const QMap<QString, QByteArray>& files, const char* member, const char* tag,
                       const char* attribute)
{
    QStringList list;
    const QDomNodeList nodes = root(files, member).elementsByTagName(tag);
    for (int i = 0; i < nodes.count(); i++) {
        const QDomElement e = nodes.item(i).toElement();
        list.append(e.hasAttribute(attribute) ? e.attribute(attribute) : QStringLiteral("-"));
    }
    return list;
}

const char* const kgame513 = "<!DOCTYPE Vorna><Vorna Version=\"513\"/>";

TEST(Convert09Test, PlayerIdsBecomeIndices)
{
    const struct {
        const char* name;
        const char* players;
        const char* canvas;
        QStringList playerIds;
        QStringList itemIds;
    } cases[] = {
        {"ids 3 and 7", "<Players><Player Id=\"3\"/><Player Id=\"7\"/></Players>",
         "<Canvas><Items OwnerId=\"7\"/><Items Id=\"3\"/></Canvas>", {"0", "1"}, {"1", "0"}},
        {"Id wins over OwnerId", "<Players><Player Id=\"3\"/><Player Id=\"7\"/></Players>",
         "<Canvas><Items Id=\"3\" OwnerId=\"7\"/></Canvas>", {"0", "1"}, {"0"}},
        {"already indices", "<Players><Player Id=\"0\"/><Player Id=\"1\"/><Player Id=\"2\"/></Players>",
         "<Canvas><Items Id=\"0\"/><Items Id=\"1\"/><Items Id=\"2\"/></Canvas>", {"0", "1", "2"}, {"0", "1", "2"}},
        {"shared old id", "<Players><Player Id=\"5\"/><Player Id=\"5\"/></Players>",
         "<Canvas><Items OwnerId=\"5\"/></Canvas>", {"0", "1"}, {"1"}},
        {"nested", "<Players><Group><Player Id=\"9\"/></Group></Players>",
         "<Canvas><Side><Items OwnerId=\"9\"/></Side></Canvas>", {"0"}, {"0"}},
        {"no players, no items", "<Players/>", "<Canvas/>", {}, {}},
    };
    for (const auto& c : cases) {
        QMap<QString, QByteArray> files = fileMap(kgame513, c.players, c.canvas);
        VornaFileConverter converter;
        ASSERT_TRUE(converter.convertPlayField_From_0_9_To_0_9_1(files)) << c.name;
        EXPECT_EQ(root(files, "kgame.xml").attribute("Version"), QStringLiteral("514")) << c.name;
        EXPECT_EQ(attributes(files, "players.xml", "Player", "Id"), c.playerIds) << c.name;
        EXPECT_EQ(attributes(files, "canvas.xml", "Items", "Id"), c.itemIds) << c.name;
        for (const QString& owner : attributes(files, "canvas.xml", "Items", "OwnerId"))
            EXPECT_EQ(owner, QStringLiteral("-")) << c.name;
        EXPECT_EQ(files.value("kgame.xml").back(), '\0');
    }
}

TEST(Convert09Test, FailuresLeaveTheFileMapUnchanged)
{
    const struct {
        const char* name;
        const char* kgame;
        const char* players;
        const char* canvas;
        const char* message;
    } cases[] = {
        {"unknown owner", kgame513, "<Players><Player Id=\"3\"/></Players>",
         "<Canvas><Items OwnerId=\"3\"/><Items OwnerId=\"8\"/></Canvas>", "unknown OwnerId 8 for Items tag 1"},
        {"no owner", kgame513, "<Players><Player Id=\"3\"/></Players>", "<Canvas><Items/></Canvas>",
         "invalid number for OwnerId of Items tag 0"},
        {"items without players", kgame513, "<Players/>", "<Canvas><Items Id=\"0\"/></Canvas>",
         "unknown OwnerId 0 for Items tag 0"},
        {"player id", kgame513, "<Players><Player Id=\"0\"/><Player Id=\"x\"/></Players>", "<Canvas/>",
         "invalid number for Id of Player 1"},
        {"version 514", "<Vorna Version=\"514\"/>", "<Players/>", "<Canvas/>", "invalid version: 514"},
        {"kgame", "<Vorna", "<Players/>", "<Canvas/>", "could not load kgame.xml"},
        {"players", kgame513, "<Players", "<Canvas/>", "could not load players.xml"},
        {"canvas", kgame513, "<Players/>", "", "could not load canvas.xml"},
    };
    for (const auto& c : cases) {
        QMap<QString, QByteArray> files = fileMap(c.kgame, c.players, c.canvas);
        const QMap<QString, QByteArray> before = files;
        DebugCapture capture;
        VornaFileConverter converter;
        EXPECT_FALSE(converter.convertPlayField_From_0_9_To_0_9_1(files)) << c.name;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.name;
        EXPECT_EQ(files, before) << c.name;
    }
}

TEST(VersionDriverTest, CurrentVersionsPassUnchanged)
{
    for (const char* version : {"514", "600"}) {
        QMap<QString, QByteArray> files =
            fileMap(QStringLiteral("<Vorna Version=\"%1\"/>").arg(version), "<Players/>", "<Canvas/>");
        const QMap<QString, QByteArray> before = files;
        EXPECT_TRUE(VornaPlayField::convertFilesToCurrentFormat(files)) << version;
        EXPECT_EQ(files, before) << version;
    }
    QMap<QString, QByteArray> files = fileMap(kgame513, "<Players><Player Id=\"3\"/><Player Id=\"7\"/></Players>",
                                              "<Canvas><Items OwnerId=\"7\"/></Canvas>");
    files.remove("external.xml");
    EXPECT_TRUE(VornaPlayField::convertFilesToCurrentFormat(files));
    EXPECT_EQ(root(files, "kgame.xml").attribute("Version"), QStringLiteral("514"));
    EXPECT_EQ(attributes(files, "canvas.xml", "Items", "Id"), QStringList({"1"}));
}

TEST(VersionDriverTest, Refusals)
{
    const struct {
        const char* name;
        const char* kgame;
        const char* missing;
        const char* message;
    } cases[] = {
        {"512", "<Vorna Version=\"512\"/>", nullptr,
         "this function expects at least file format from 0.9 (513) - found: 512"},
        {"0", "<Vorna Version=\"0\"/>", nullptr, "this function expects at least file format from 0.9 (513) - found: 0"},
        {"1", "<Vorna Version=\"1\"/>", nullptr, "this function expects at least file format from 0.9 (513) - found: 1"},
        {"missing", "<Vorna/>", nullptr,
         "ERROR: [static bool VornaPlayField::convertFilesToCurrentFormat(QMap<QString, QByteArray>&)] Version attribute "
         "in kgame.xml is not a valid number"},
        {"empty", "<Vorna Version=\"\"/>", nullptr, "Version attribute in kgame.xml is not a valid number"},
        {"not a number", "<Vorna Version=\"x\"/>", nullptr, "Version attribute in kgame.xml is not a valid number"},
        {"unparsable", "<Vorna", nullptr, "unable to load kgame.xml"},
        {"no description", kgame513, "C/description.xml", "no C/description.xml there."},
        {"no texmap", kgame513, "map/texmap", "no map/texmap there."},
        {"no players", kgame513, "players.xml", "no players.xml there."},
        {"step fails", kgame513, nullptr, "could not convert from vorna 0.9 to vorna 0.9.1 file format"},
    };
    for (const auto& c : cases) {
        const bool stepFails = QByteArray(c.name) == "step fails";
        QMap<QString, QByteArray> files =
            fileMap(c.kgame, "<Players/>", stepFails ? "<Canvas><Items Id=\"4\"/></Canvas>" : "<Canvas/>");
        if (c.missing)
            files.remove(c.missing);
        DebugCapture capture;
        EXPECT_FALSE(VornaPlayField::convertFilesToCurrentFormat(files)) << c.name;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.name;
        if (stepFails)
            EXPECT_EQ(capture.linesWith("] conversion failed").count(), 1);
    }
    QMap<QString, QByteArray> empty;
    DebugCapture capture;
    EXPECT_FALSE(VornaPlayField::convertFilesToCurrentFormat(empty));
    EXPECT_EQ(capture.linesWith("no files availble").count(), 1);
    EXPECT_EQ(capture.linesWith(" there.").count(), 0);
}

} // namespace
