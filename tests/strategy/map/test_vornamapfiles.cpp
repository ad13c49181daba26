/*
 * Checks how VornaMap is written and read back in three forms: a null-terminated XML text with
 * size and ground theme, separate binary streams for heights, texture weights and cells, and one
 * complete stream that joins them. A test builds a map in memory, saves it to a byte array and
 * loads that into another map, or damages the bytes first. For refused input the tests check the
 * return value, the logged message and the state the target is left in. The message texts are
 * therefore part of what is pinned here.
 */
#include "vornamap.h"

#include "cell.h"
#include "harness/debugcapture.h"
#include "mapfixture.h"
#include "vnheightmap.h"
#include "vnnormalmap.h"
#include "vnstream.h"
#include "vntexmap.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Registers the earth theme before each test, because map XML holds only a theme's identifier and
// loading must find the theme by it.
class MapFilesTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        mEarth = registerEarth();
    }

    // Adds the null byte that saved map XML also ends with. An empty body still gives an array of
    // one byte, so the loader sees an empty text, not an empty array.
    static QByteArray mapXML(const QString& body)
    {
        QByteArray b = body.toUtf8();
        b.append('\0');
        return b;
    }

    // A 10 x 10 map with some heights, weights and cells that differ from a new one.
    void makeVariedMap(VornaMap& map)
    {
        // An ASSERT in a helper leaves only the helper, so a failure here does not stop the
        // calling test.
        ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
        map.setHeightAtCorner(3, 4, 2.5f);
        // Corners run from 0 to the width and height inclusive, so (10, 10) is the last of the 11
        // x 11 corners.
        map.setHeightAtCorner(10, 10, -1.0f);
        map.texMap()->setTexValue(0, 2, 2, 0);
        map.texMap()->setTexValue(1, 2, 2, 255);
        map.recalculateCell(2, 2);
    }

    // Uses EXPECT, since the ASSERT macros return without a value and do not compile in a function
    // that returns one.
    static QByteArray completeMap(VornaMap& map)
    {
        QByteArray bytes;
        VnDataStream s(&bytes, QIODevice::WriteOnly);
        EXPECT_TRUE(map.saveCompleteMap(s));
        return bytes;
    }

    // The sizes must match before anything else is compared, because the loops take their bounds
    // from a and use them to index b.
    static void expectSameMap(VornaMap& a, VornaMap& b)
    {
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        EXPECT_EQ(a.groundTheme(), b.groundTheme());
        for (unsigned int x = 0; x <= a.width(); x++)
            for (unsigned int y = 0; y <= a.height(); y++) {
                EXPECT_EQ(a.heightAtCorner(x, y), b.heightAtCorner(x, y));
                for (unsigned int t = 0; t < a.texMap()->textureCount(); t++)
                    EXPECT_EQ(a.texMap()->texValue(t, x, y), b.texMap()->texValue(t, x, y));
            }
        // Cells lie between corners, so these bounds are exclusive: a 10 x 10 map has 121 corners
        // but 100 cells.
        for (unsigned int x = 0; x < a.width(); x++)
            for (unsigned int y = 0; y < a.height(); y++) {
                EXPECT_EQ(a.cell(x, y)->amountOfLand(), b.cell(x, y)->amountOfLand());
                EXPECT_EQ(a.cell(x, y)->amountOfWater(), b.cell(x, y)->amountOfWater());
            }
    }

    VornaGroundTheme* mEarth = nullptr;
};

TEST_F(MapFilesTest, MapXMLRoundTrip)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(30, 20, mEarth));
    const QByteArray xml = map.saveMapToFile();
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_EQ(xml.at(xml.size() - 1), '\0');
    QDomDocument doc;
    // The closing null byte is not part of the XML, so it is cut off before parsing.
    ASSERT_TRUE(doc.setContent(xml.left(xml.size() - 1)));
    EXPECT_EQ(doc.doctype().name(), "VornaMap");
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), "VornaMap");
    EXPECT_EQ(root.attribute("Version"), "1");
    EXPECT_EQ(root.attribute("GroundTheme"), "earth");
    const QDomElement geo = root.firstChildElement("Geometry");
    EXPECT_EQ(geo.attribute("Width"), "30");
    EXPECT_EQ(geo.attribute("Height"), "20");
    EXPECT_EQ(root.childNodes().count(), 1);

    VornaMap other;
    QSignalSpy spy(&other, &VornaMap::signalGroundThemeChanged);
    ASSERT_TRUE(other.loadMapFromFile(xml));
    EXPECT_EQ(other.width(), 30u);
    EXPECT_EQ(other.height(), 20u);
    EXPECT_EQ(other.groundTheme(), mEarth);
    EXPECT_EQ(spy.count(), 1);
    // The XML brings only size and theme. Heights need a stream of their own, so no height map
    // exists yet.
    EXPECT_FALSE(other.heightMap());
}

TEST_F(MapFilesTest, NonAsciiThemeIdentifierSurvivesSaveAndLoad)
{
    // The identifier has characters of two and three bytes in UTF-8, so a save or load that used a
    // one-byte encoding would change it and the theme would not be found.
    const QString id = QString::fromUtf8("Gl\u00e4tscher-\u6cb3");
    VornaGroundTheme* theme = registerTheme(id, {{"ice", 0, 255, ""}, {"rock", 255, 0, ""}});
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(12, 14, theme));
    EXPECT_EQ(map.groundTheme(), theme);
    VornaMap other;
    ASSERT_TRUE(other.loadMapFromFile(map.saveMapToFile()));
    EXPECT_EQ(other.groundTheme(), theme);
}

TEST_F(MapFilesTest, MapXMLErrorTable)
{
    struct Case {
        const char* xml;
        const char* message;
    };
    // Most rows break one thing in an otherwise loadable document. "abc" is reported as version 0,
    // the result of a failed number conversion. A Geometry nested in A does not count, as it must
    // be a direct child of the root. 4294967306 is 2^32 + 10, which would pass as width 10 if it
    // were cut to 32 bits. 5 is a proper number but fails the later size check.
    const Case cases[] = {
        {"<VornaMap Version=\"1\"", "unable to load from mapXML (error in line 1"},
        {"", "unable to load from mapXML"},
        {"<VornaMap GroundTheme=\"earth\"><Geometry Width=\"10\" Height=\"10\"/></VornaMap>", "missing attribute: Version"},
        {"<VornaMap Version=\"2\" GroundTheme=\"earth\"><Geometry Width=\"10\" Height=\"10\"/></VornaMap>", "invalid version 2 - need: 1"},
        {"<VornaMap Version=\"abc\" GroundTheme=\"earth\"><Geometry Width=\"10\" Height=\"10\"/></VornaMap>", "invalid version 0 - need: 1"},
        {"<VornaMap Version=\"1\"><Geometry Width=\"10\" Height=\"10\"/></VornaMap>", "no GroundTheme attribute in root element"},
        {"<VornaMap Version=\"1\" GroundTheme=\"earth\"/>", "no geometry element"},
        {"<VornaMap Version=\"1\" GroundTheme=\"earth\"><A><Geometry Width=\"10\" Height=\"10\"/></A></VornaMap>", "no geometry element"},
        {"<VornaMap Version=\"1\" GroundTheme=\"earth\"><Geometry Height=\"10\"/></VornaMap>", "no Width attribute in Geometry element"},
        {"<VornaMap Version=\"1\" GroundTheme=\"earth\"><Geometry Width=\"10\"/></VornaMap>", "no Height attribute in Geometry element"},
        {"<VornaMap Version=\"1\" GroundTheme=\"earth\"><Geometry Width=\"-5\" Height=\"10\"/></VornaMap>", "width is not a valid number"},
        {"<VornaMap Version=\"1\" GroundTheme=\"earth\"><Geometry Width=\"ten\" Height=\"10\"/></VornaMap>", "width is not a valid number"},
        {"<VornaMap Version=\"1\" GroundTheme=\"earth\"><Geometry Width=\"10\" Height=\"x\"/></VornaMap>", "height is not a valid number"},
        {"<VornaMap Version=\"1\" GroundTheme=\"earth\"><Geometry Width=\"5\" Height=\"50\"/></VornaMap>", "map geo is not valid: 5x50"},
        {"<VornaMap Version=\"1\" GroundTheme=\"earth\"><Geometry Width=\"4294967306\" Height=\"50\"/></VornaMap>", "width is not a valid number"},
        {"<VornaMap Version=\"1\" GroundTheme=\"earth\"><Geometry Width=\"100000\" Height=\"100000\"/></VornaMap>", "Could not load map geo"},
    };
    for (const Case& c : cases) {
        VornaMap map;
        // No row uses 11 or 12 as a size, so a geometry taken by mistake would show in the checks
        // below.
        ASSERT_TRUE(map.createNewMap(11, 12, mEarth));
        DebugCapture capture;
        EXPECT_FALSE(map.loadMapFromFile(mapXML(c.xml))) << c.xml;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.xml << "\n" << capture.lines().join("\n").toStdString();
        // Refused before the geometry is taken: the map is untouched.
        EXPECT_EQ(map.width(), 11u) << c.xml;
        EXPECT_TRUE(map.heightMap()) << c.xml;
        EXPECT_TRUE(map.cell(10, 11)) << c.xml;
    }
}

TEST_F(MapFilesTest, MapXMLEdgeCasesThatPass)
{
    VornaMap map;
    // Any root name is accepted.
    EXPECT_TRUE(map.loadMapFromFile(mapXML("<Other Version=\"1\" GroundTheme=\"earth\"><Geometry Width=\"10\" Height=\"500\"/></Other>")));
    EXPECT_EQ(map.height(), 500u);
    // An unknown theme fails after the geometry was taken.
    ASSERT_TRUE(map.createNewMap(11, 12, mEarth));
    DebugCapture capture;
    EXPECT_FALSE(map.loadMapFromFile(mapXML("<VornaMap Version=\"1\" GroundTheme=\"moon\"><Geometry Width=\"20\" Height=\"30\"/></VornaMap>")));
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("Cannot find groundTheme with id=moon").count(), 1);
    EXPECT_EQ(lines.filter("Could not load the ground theme").count(), 1);
    // This failure is not rolled back: the map has the new width but no theme, height map or
    // texture map, so it needs another load or createNewMap before it is used.
    EXPECT_EQ(map.width(), 20u);
    EXPECT_FALSE(map.heightMap());
    EXPECT_FALSE(map.texMap());
    EXPECT_FALSE(map.groundTheme());
}

TEST_F(MapFilesTest, SaveMapXMLRefusals)
{
    VornaMap map;
    DebugCapture capture;
    EXPECT_TRUE(map.saveMapToFile().isEmpty());
    EXPECT_EQ(capture.linesWith("Map geo is not valid").count(), 1);
    VornaMap sized;
    // resize gives the map a valid size but no theme, which gets past the first refusal and
    // reaches the second.
    sized.resize(10, 10);
    DebugCapture capture2;
    EXPECT_TRUE(sized.saveMapToFile().isEmpty());
    EXPECT_EQ(capture2.linesWith("NULL pointer: groundTheme()").count(), 1);
}

TEST_F(MapFilesTest, CellStreamIsColumnMajorPairs)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 12, mEarth));
    map.slotChangeCell(0, 1, 100, 155);
    map.slotChangeCell(1, 0, 0, 255);
    QByteArray bytes;
    VnDataStream s(&bytes, QIODevice::WriteOnly);
    ASSERT_TRUE(map.saveCells(s));
    // Each of the 120 cells takes two bytes, land then water. Cell (x, y) starts at (x * 12 + y) *
    // 2, so (0, 1) is at byte 2 and (1, 0) at byte 24. Unequal sides make a swap of rows and
    // columns visible.
    ASSERT_EQ(bytes.size(), 240);
    EXPECT_EQ((unsigned char)bytes[2], 100);
    EXPECT_EQ((unsigned char)bytes[3], 155);
    EXPECT_EQ((unsigned char)bytes[24], 0);
    EXPECT_EQ((unsigned char)bytes[25], 255);
    EXPECT_EQ((unsigned char)bytes[0], 255);

    // Bytes 4 and 5 belong to cell (0, 2). Their sum becomes 300 instead of 255, which the load
    // reports without failing: that cell becomes all water and its neighbours keep their streamed
    // values.
    bytes[4] = (char)200;
    bytes[5] = (char)100;
    VornaMap other;
    ASSERT_TRUE(other.createNewMap(10, 12, mEarth));
    VnDataStream in(bytes);
    DebugCapture capture;
    ASSERT_TRUE(other.loadCells(in));
    EXPECT_EQ(capture.linesWith("amountOfLand(==200) + amountOfWater(==100) != 255").count(), 1);
    EXPECT_EQ(other.cell(0, 1)->amountOfLand(), 100);
    EXPECT_EQ(other.cell(1, 0)->amountOfWater(), 255);
    EXPECT_EQ(other.cell(0, 2)->amountOfLand(), 0);
    EXPECT_EQ(other.cell(0, 2)->amountOfWater(), 255);

    // A short cell stream changes no cell.
    VnDataStream shortIn(bytes.left(100));
    DebugCapture capture2;
    EXPECT_FALSE(other.loadCells(shortIn));
    EXPECT_EQ(other.cell(0, 1)->amountOfLand(), 100);
}

TEST_F(MapFilesTest, CompleteMapLayout)
{
    VornaMap map;
    makeVariedMap(map);
    const QByteArray bytes = completeMap(map);
    const QByteArray xml = map.saveMapToFile();
    // The XML is stored as a byte array, which QDataStream precedes with a length of four bytes.
    const int xmlPart = 4 + xml.size();
    const int heights = 121 * 4;
    // The 4 + 16 bytes are the length and the eight UTF-16 characters of a tag string. After two
    // more fields of four bytes come 3 textures with one byte for each of 121 corners, 391 bytes
    // in all. The 200 added below is two bytes for each of 100 cells.
    const int texmap = 4 + 16 + 4 + 4 + 3 * 121;
    ASSERT_EQ(bytes.size(), xmlPart + heights + texmap + 200);
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData()), (quint32)xml.size());
    EXPECT_EQ(bytes.mid(4, xml.size()), xml);
    // Heights column by column: corner (3,4) is float number 3 * 11 + 4.
    float h;
    // Corner (3, 4) is float 37, so it starts 148 bytes into the heights. The bits are put in host
    // byte order as an integer and then copied into the float unchanged.
    quint32 bits = qFromBigEndian<quint32>(bytes.constData() + xmlPart + (3 * 11 + 4) * 4);
    memcpy(&h, &bits, 4);
    EXPECT_EQ(h, 2.5f);
    // The explicit length is needed because the literal contains null bytes, the high halves of
    // big-endian UTF-16 characters.
    EXPECT_EQ(bytes.mid(xmlPart + heights + 4, 16), QByteArray("\0V\0n\0T\0e\0x\0M\0a\0p", 16));

    VornaMap other;
    VnDataStream in(bytes);
    QSignalSpy spy(&other, &VornaMap::signalGroundThemeChanged);
    ASSERT_TRUE(other.loadCompleteMap(in));
    EXPECT_EQ(spy.count(), 1);
    expectSameMap(map, other);
    // The byte count above leaves no room for normals, so loading has to provide them itself.
    EXPECT_TRUE(other.normalMap());
}

TEST_F(MapFilesTest, BrokenCompleteStreamsLeaveTheMapAsItWas)
{
    VornaMap source;
    makeVariedMap(source);
    const QByteArray bytes = completeMap(source);
    const int xmlPart = 4 + source.saveMapToFile().size();
    {
        VornaMap map;
        ASSERT_TRUE(map.createNewMap(20, 20, mEarth));
        // The cut falls exactly after the last height, so the XML and heights are complete and the
        // texture map is the first part to be absent.
        VnDataStream in(bytes.left(xmlPart + 121 * 4));
        DebugCapture capture;
        EXPECT_FALSE(map.loadCompleteMap(in));
        EXPECT_EQ(capture.linesWith("stream has no texmap! must not happen here!").count(), 1);
        EXPECT_EQ(map.width(), 20u);
        EXPECT_TRUE(map.cell(19, 19));
    }
    // Every truncation, and a byte-array length that lies.
    VornaMap reference;
    ASSERT_TRUE(reference.createNewMap(20, 20, mEarth));
    // A raised corner lets the comparison notice heights that were reset, which a flat map would
    // hide.
    reference.setHeightAtCorner(1, 1, 3.0f);
    QList<QByteArray> broken;
    // Cuts at 0, 7, 14 and so on, and always below the full size, since the whole stream would
    // load.
    for (int cut = 0; cut < bytes.size(); cut += 7)
        broken.append(bytes.left(cut));
    QByteArray lying = bytes;
    // Overwrites the length in front of the XML, which then claims nearly 2 GiB.
    qToBigEndian<quint32>(0x7ffffff0, lying.data());
    broken.append(lying);
    for (const QByteArray& b : broken) {
        VornaMap map;
        ASSERT_TRUE(map.createNewMap(20, 20, mEarth));
        map.setHeightAtCorner(1, 1, 3.0f);
        VnDataStream in(b);
        DebugCapture capture;
        EXPECT_FALSE(map.loadCompleteMap(in)) << b.size();
        capture.lines();
        expectSameMap(map, reference);
    }
}

TEST_F(MapFilesTest, PieceStreams)
{
    VornaMap map;
    // Only the size is set, yet saving still writes a full block of 121 zero heights.
    map.resize(10, 10);
    QByteArray zeros;
    {
        VnDataStream s(&zeros, QIODevice::WriteOnly);
        EXPECT_TRUE(map.saveHeightMap(s));
    }
    EXPECT_EQ(zeros, QByteArray(121 * 4, 0));

    VornaMap full;
    ASSERT_TRUE(full.createNewMap(10, 10, mEarth));
    QByteArray tex;
    {
        VnDataStream s(&tex, QIODevice::WriteOnly);
        EXPECT_TRUE(full.saveTexMap(s));
    }
    // Loading twice warns once, on the second call.
    VornaMap reader;
    // Gives the reader a size and theme but no texture map, so the first pass below has nothing to
    // replace.
    ASSERT_TRUE(reader.loadMapFromFile(full.saveMapToFile()));
    DebugCapture capture;
    for (int i = 0; i < 2; i++) {
        VnDataStream in(tex);
        EXPECT_TRUE(reader.loadTexMap(in));
    }
    EXPECT_EQ(capture.linesWith("already a texmap present - deleting...").count(), 1);

    // A stream of 4 textures does not fit a theme of 3.
    VornaGroundTheme* four = registerTheme("four", {{"a", 255, 0, ""}, {"b", 255, 0, ""}, {"c", 255, 0, ""}, {"d", 0, 255, ""}});
    VornaMap wide;
    ASSERT_TRUE(wide.createNewMap(10, 10, four));
    QByteArray wideTex;
    {
        VnDataStream s(&wideTex, QIODevice::WriteOnly);
        ASSERT_TRUE(wide.saveTexMap(s));
    }
    VnDataStream in(wideTex);
    DebugCapture capture2;
    EXPECT_FALSE(reader.loadTexMap(in));
    EXPECT_EQ(capture2.linesWith("must not be greater than texture count").count(), 1);
    // The refused stream leaves the reader with a texture map of three textures.
    EXPECT_EQ(reader.texMap()->textureCount(), 3u);
}

TEST_F(MapFilesTest, SaveTexMapRefusesAMismatchedTheme)
{
    VornaGroundTheme* four = registerTheme("four", {{"a", 255, 0, ""}, {"b", 255, 0, ""}, {"c", 255, 0, ""}, {"d", 0, 255, ""}});
    VornaGroundTheme* five = registerTheme("five", {{"a", 255, 0, ""}, {"b", 255, 0, ""}, {"c", 255, 0, ""}, {"d", 0, 255, ""}, {"e", 0, 255, ""}});
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, four));
    // The map now names the five-texture theme while its texture map has four.
    const QString xml = QString::fromUtf8(map.saveMapToFile().constData()).replace("\"four\"", "\"five\"");
    QByteArray bytes = xml.toUtf8();
    bytes.append('\0');
    QByteArray tex;
    {
        VnDataStream s(&tex, QIODevice::WriteOnly);
        ASSERT_TRUE(map.saveTexMap(s));
    }
    ASSERT_TRUE(map.loadMapFromFile(bytes));
    EXPECT_EQ(map.groundTheme(), five);
    VnDataStream in(tex);
    ASSERT_TRUE(map.loadTexMap(in)); // fewer textures in the stream than the theme: fine
    VornaMap other;
    ASSERT_TRUE(other.createNewMap(10, 10, four));
    ASSERT_TRUE(other.loadMapFromFile(bytes));
    // The map now has a size and a theme but no texture map, which is the reason the save below
    // logs, and it writes no bytes.
    ASSERT_TRUE(other.loadMapGeo(10, 10));
    QByteArray out;
    VnDataStream s(&out, QIODevice::WriteOnly);
    DebugCapture capture;
    EXPECT_FALSE(other.saveTexMap(s));
    EXPECT_EQ(capture.linesWith("NULL pointer: mTexMap").count(), 1);
    EXPECT_TRUE(out.isEmpty());
}

} // namespace
