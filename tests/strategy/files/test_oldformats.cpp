#include "maptotexmap_from_0_8_to_0_9.h"
#include "vornafileconverter.h"

#include "filesfixture.h"
#include "harness/debugcapture.h"

#include <QDomDocument>
#include <QDomNodeList>

using namespace filestest;

namespace {

QDomDocument parse(const QByteArray& member)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(VnXmlMember::text(member)));
    EXPECT_EQ(member.at(member.size() - 1), '\0');
    return doc;
}

TEST(OldMapTest, SizesGroundTypesAndVersionBytes)
{
    auto plain = [](int, int) { return 2; };
    const struct {
        const char* name;
        QByteArray map;
        bool ok;
        const char* message;
    } cases[] = {
        {"10 x 500", oldMap08(10, 500, plain), true, nullptr},
        {"500 x 10", oldMap08(500, 10, plain), true, nullptr},
        {"width 9", oldMap08(9, 10, plain), false, "broken map file - invalid width: 9"},
        {"width 501", oldMap08(501, 10, plain), false, "broken map file - invalid width: 501"},
        {"height 9", oldMap08(10, 9, plain), false, "broken map file - invalid height: 9"},
        {"height 501", oldMap08(10, 501, plain), false, "broken map file - invalid height: 501"},
        {"ground 311", oldMap08(10, 10, [](int x, int y) { return x == 4 && y == 6 ? 311 : 2; }), true,
         "invalid groundtype at 4 6"},
        {"ground 312", oldMap08(10, 10, [](int x, int y) { return x == 4 && y == 6 ? 312 : 2; }), false,
         "not a valid ground"},
        {"ground -1", oldMap08(10, 10, [](int, int) { return -1; }), false, "not a valid ground"},
        {"version -1", oldMap08(10, 10, plain, -1), true, nullptr},
        {"version 4", oldMap08(10, 10, plain, 4), true, nullptr},
        {"version 5", oldMap08(10, 10, plain, 5), false, "invalid version for ground"},
        {"truncated", oldMap08(10, 10, plain).left(200), false, "broken map file - stream ends"},
    };
    for (const auto& c : cases) {
        QByteArray mapXML("untouched");
        QByteArray texMap("untouched");
        DebugCapture capture;
        VornaFileConverter converter;
        EXPECT_EQ(converter.convertMapFile_From_0_8_To_0_9(c.map, &mapXML, &texMap), c.ok) << c.name;
        if (c.message)
            EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.name;
        if (!c.ok) {
            EXPECT_EQ(mapXML, QByteArray("untouched")) << c.name;
            EXPECT_EQ(texMap, QByteArray("untouched")) << c.name;
        }
    }
}

TEST(OldMapTest, ConvertedMapXMLAndTexMap)
{
    QByteArray mapXML, texMap;
    VornaFileConverter converter;
    ASSERT_TRUE(converter.convertMapFile_From_0_8_To_0_9(oldMap08(20, 10, [](int, int) { return 0; }), &mapXML,
                                                         &texMap));
    const QDomDocument doc = parse(mapXML);
    EXPECT_EQ(doc.doctype().name(), QStringLiteral("VornaMap"));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("VornaMap"));
    EXPECT_EQ(root.attribute("Version"), QStringLiteral("1"));
    EXPECT_EQ(root.attribute("GroundTheme"), QStringLiteral("earth"));
    EXPECT_EQ(root.firstChildElement("Geometry").attribute("Width"), QStringLiteral("20"));
    EXPECT_EQ(root.firstChildElement("Geometry").attribute("Height"), QStringLiteral("10"));

    // "VnTexMap", version, count, then 3 x 21 x 11 alphas; ground 0 is plain
    // ground 2, texture 2 everywhere.
    VnDataStream s(texMap);
    QString cookie;
    qint32 version = 0;
    quint32 count = 0;
    s >> cookie >> version >> count;
    EXPECT_EQ(cookie, QStringLiteral("VnTexMap"));
    EXPECT_EQ(version, 1);
    EXPECT_EQ(count, 3u);
    const int plane = 21 * 11;
    ASSERT_EQ(texMap.size(), 20 + 4 + 4 + 3 * plane);
    const QByteArray alphas = texMap.mid(28);
    for (int i = 0; i < plane; i++) {
        ASSERT_EQ(quint8(alphas.at(i)), 0);
        ASSERT_EQ(quint8(alphas.at(plane + i)), 0);
        ASSERT_EQ(quint8(alphas.at(2 * plane + i)), 255);
    }
}

TEST(OldMapTest, Map08128Header)
{
    const struct {
        const char* name;
        QByteArray map;
        bool ok;
        const char* message;
    } cases[] = {
        {"good", oldMap08128(30, 40), true, nullptr},
        {"version 2", oldMap08128(30, 40, 2), false, "version must be 1- is: 2"},
        {"cookie", oldMap08128(30, 40, 1, "VornaMab"), false, "invalid magic cookie for map file: VornaMab"},
        {"geometry", oldMap08128(30, 501), false, "invalid map geometry: 30x501"},
        {"empty", QByteArray(), false, "invalid magic cookie for map file: "},
    };
    for (const auto& c : cases) {
        QByteArray mapXML;
        int w = -1, h = -1;
        DebugCapture capture;
        VornaFileConverter converter;
        EXPECT_EQ(converter.convertMapFile_From_0_8_128_To_0_9(c.map, &mapXML, &w, &h), c.ok) << c.name;
        if (c.message)
            EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.name;
        EXPECT_EQ(w, c.ok ? 30 : -1);
        EXPECT_EQ(h, c.ok ? 40 : -1);
    }
    // Outputs stay untouched when only one of the two is given.
    QByteArray mapXML;
    int w = -1;
    VornaFileConverter converter;
    EXPECT_TRUE(converter.convertMapFile_From_0_8_128_To_0_9(oldMap08128(30, 40), &mapXML, &w, nullptr));
    EXPECT_EQ(w, -1);
}

class CornerTest : public testing::Test
{
protected:
    // Alpha of texture k at corner (x, y) of a w x h map.
    static int alpha(const std::vector<unsigned char>& a, int w, int h, int k, int x, int y)
    {
        return a[k * (w + 1) * (h + 1) + y * (w + 1) + x];
    }
};

TEST_F(CornerTest, WorkedExampleAndPlainMaps)
{
    // Around corner (1, 1): above-left 3, above-right 3, below-left 2, below-right 4.
    std::vector<int> g(10 * 10, 2);
    g[0 * 10 + 0] = 3;
    g[0 * 10 + 1] = 3;
    g[1 * 10 + 0] = 2;
    g[1 * 10 + 1] = 4;
    MapToTexMap_From_0_8_To_0_9 convert(10, 10);
    std::vector<unsigned char> a(convert.alphaSize());
    ASSERT_TRUE(convert.convertToTexMap_From_0_8_To_0_9(g.data(), a.data()));
    EXPECT_EQ(alpha(a, 10, 10, 0, 1, 1), 127);
    EXPECT_EQ(alpha(a, 10, 10, 1, 1, 1), 63);
    EXPECT_EQ(alpha(a, 10, 10, 2, 1, 1), 63);

    for (int plain : {2, 0, 1}) {
        std::vector<int> p(10 * 10, plain);
        ASSERT_TRUE(convert.convertToTexMap_From_0_8_To_0_9(p.data(), a.data()));
        for (int x = 0; x <= 10; x++)
            for (int y = 0; y <= 10; y++) {
                ASSERT_EQ(alpha(a, 10, 10, 2, x, y), 255) << plain;
                ASSERT_EQ(alpha(a, 10, 10, 0, x, y), 0) << plain;
                ASSERT_EQ(alpha(a, 10, 10, 1, x, y), 0) << plain;
            }
    }
    std::vector<int> six(10 * 10, 6);
    ASSERT_TRUE(convert.convertToTexMap_From_0_8_To_0_9(six.data(), a.data()));
    EXPECT_EQ(alpha(a, 10, 10, 0, 5, 5), 255);
    EXPECT_FALSE(convert.convertToTexMap_From_0_8_To_0_9(nullptr, a.data()));
    MapToTexMap_From_0_8_To_0_9 empty(0, 10);
    EXPECT_FALSE(empty.convertToTexMap_From_0_8_To_0_9(six.data(), a.data()));
}

TEST_F(CornerTest, SmallAndBigTransitionTiles)
{
    MapToTexMap_From_0_8_To_0_9 convert(10, 10);
    // Small tile t = 0 of transition 0 (from 3, to 2) at cell (0, 0): its
    // bottom-right corner shows the from-ground, the others the to-ground.
    std::vector<int> g(100, 2);
    g[0] = 7 + 0;
    std::vector<unsigned char> a(convert.alphaSize());
    ASSERT_TRUE(convert.convertToTexMap_From_0_8_To_0_9(g.data(), a.data()));
    EXPECT_EQ(alpha(a, 10, 10, 2, 0, 0), 255);
    EXPECT_EQ(alpha(a, 10, 10, 0, 1, 1), 255 / 4);
    EXPECT_EQ(alpha(a, 10, 10, 2, 1, 1), 3 * 255 / 4);

    const struct {
        int transition;
        int n;
        int p;
        int plain;
    } big[] = {
        {2, 12, 3, 2}, // F, which in transition 2 is the to-ground
        {1, 12, 3, 3}, // F: from-ground
        {1, 12, 0, 4}, // T: to-ground
        {0, 20, 0, 2}, {0, 22, 0, 3}, {2, 27, 0, 4}, {3, 12, 0, 2},
    };
    for (const auto& b : big) {
        std::vector<int> one(100, 2);
        one[0] = 7 + 76 * b.transition + 12 + (b.n - 12) * 4 + b.p;
        convert.fixGroundTypes(one.data());
        EXPECT_EQ(one[0], b.plain) << b.transition << " " << b.n << " " << b.p;
    }
    EXPECT_EQ(convert.from(7 + 76), 3);
    EXPECT_EQ(convert.to(7 + 76), 4);
    EXPECT_EQ(convert.from(6), 0);
    EXPECT_EQ(convert.to(311), 0);
}

TEST_F(CornerTest, WideMapBottomRow)
{
    MapToTexMap_From_0_8_To_0_9 convert(20, 10);
    std::vector<int> g(200, 4);
    for (int x = 0; x < 20; x++)
        g[9 * 20 + x] = 3;
    std::vector<unsigned char> a(convert.alphaSize());
    ASSERT_TRUE(convert.convertToTexMap_From_0_8_To_0_9(g.data(), a.data()));
    for (int x = 0; x <= 20; x++)
        EXPECT_EQ(alpha(a, 20, 10, 0, x, 10), 255) << x;
}

TEST(ScenarioTest, PlayersUnitsAndDocuments)
{
    QByteArray players, canvas, kgame;
    VornaFileConverter converter;
    ASSERT_TRUE(converter.convertScenario_From_0_8_To_0_9(scenario08(), &players, &canvas, &kgame));

    const QDomDocument p = parse(players);
    EXPECT_EQ(p.doctype().name(), QStringLiteral("Players"));
    const QDomNodeList playerList = p.documentElement().elementsByTagName("Player");
    ASSERT_EQ(playerList.count(), 2);
    EXPECT_EQ(playerList.item(0).toElement().attribute("Id"), QStringLiteral("4"));
    EXPECT_EQ(playerList.item(1).toElement().attribute("Id"), QStringLiteral("9"));
    const QDomNodeList props = playerList.item(0).toElement().firstChildElement("DataHandler").childNodes();
    ASSERT_EQ(props.count(), 2);
    EXPECT_EQ(props.item(0).toElement().attribute("Id"), QStringLiteral("258"));
    EXPECT_EQ(props.item(0).toElement().text(), QStringLiteral("1200"));
    EXPECT_EQ(props.item(1).toElement().attribute("Id"), QStringLiteral("259"));
    EXPECT_EQ(props.item(1).toElement().text(), QStringLiteral("300"));

    const QDomDocument c = parse(canvas);
    const QDomElement root = c.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("Canvas"));
    EXPECT_EQ(root.elementsByTagName("DataHandler").count() - root.elementsByTagName("Item").count(), 2);
    const QDomElement items = root.firstChildElement("Items");
    EXPECT_EQ(items.attribute("OwnerId"), QStringLiteral("4"));
    const QDomElement unit = items.firstChildElement("Item");
    EXPECT_EQ(unit.attribute("Rtti"), QStringLiteral("210"));
    EXPECT_EQ(unit.attribute("Type"), QStringLiteral("10"));
    EXPECT_EQ(unit.attribute("x").toDouble(), 144.0);
    EXPECT_EQ(unit.attribute("y").toDouble(), 336.0);
    EXPECT_EQ(unit.attribute("Id"), QStringLiteral("0"));
    EXPECT_EQ(unit.attribute("DataHandlerId"), QStringLiteral("-1"));
    EXPECT_EQ(unit.nextSiblingElement("Item").attribute("Type"), QStringLiteral("2"));

    const QDomDocument k = parse(kgame);
    EXPECT_EQ(k.documentElement().tagName(), QStringLiteral("Vorna"));
    EXPECT_EQ(k.documentElement().attribute("Version"), QStringLiteral("513"));
}

TEST(ScenarioTest, FailuresAndWarnings)
{
    const struct {
        const char* name;
        const char* xml;
        bool ok;
        const char* message;
    } cases[] = {
        {"settings only", "<S><ScenarioSettings MinPlayers=\"1\" MaxPlayers=\"2\"/></S>", false,
         "no scenario found in file"},
        {"no settings", "<S><A/><ScenarioPlayers/></S>", false, "ScenarioSettings not found"},
        {"min", "<S><ScenarioSettings MinPlayers=\"-1\" MaxPlayers=\"2\"/><ScenarioPlayers/></S>", false,
         "MinPlayers is not a valid number"},
        {"max", "<S><ScenarioSettings MinPlayers=\"1\" MaxPlayers=\"x\"/><ScenarioPlayers/></S>", false,
         "MaxPlayers is not a valid number"},
        {"no players", "<S><ScenarioSettings MinPlayers=\"1\" MaxPlayers=\"2\"/><A/></S>", false,
         "ScenarioPlayers not found"},
        {"parse", "<S>", false, "Parse errror in line="},
        {"bad number", "<S><ScenarioSettings MinPlayers=\"1\" MaxPlayers=\"2\"/><ScenarioPlayers>"
                       "<Player PlayerNumber=\"x\"/><Player PlayerNumber=\"2\"><Minerals>lots</Minerals>"
                       "<Unit Type=\"3\" x=\"q\" y=\"5\"/></Player></ScenarioPlayers></S>",
         true, "invalid PlayerNumber attribute"},
    };
    for (const auto& c : cases) {
        QByteArray players("u"), canvas("u"), kgame("u");
        DebugCapture capture;
        VornaFileConverter converter;
        EXPECT_EQ(converter.convertScenario_From_0_8_To_0_9(xml(c.xml), &players, &canvas, &kgame), c.ok) << c.name;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.name;
        if (!c.ok)
            EXPECT_EQ(players + canvas + kgame, QByteArray("uuu")) << c.name;
    }
    QByteArray players, canvas, kgame;
    VornaFileConverter converter;
    DebugCapture capture;
    ASSERT_TRUE(converter.convertScenario_From_0_8_To_0_9(
        xml("<S><ScenarioSettings MinPlayers=\"1\" MaxPlayers=\"2\"/><ScenarioPlayers>"
            "<Player PlayerNumber=\"2\"><Minerals>lots</Minerals><Unit Type=\"3\" x=\"q\" y=\"5\"/></Player>"
            "</ScenarioPlayers></S>"),
        &players, &canvas, &kgame));
    EXPECT_EQ(capture.linesWith("invalid Minerals").count(), 1);
    EXPECT_EQ(capture.linesWith("invalid x value").count(), 1);
    const QDomElement item = parse(canvas).documentElement().firstChildElement("Items").firstChildElement("Item");
    EXPECT_EQ(item.attribute("Type"), QStringLiteral("3"));
    EXPECT_EQ(item.attribute("x").toDouble(), 0.0);
    EXPECT_EQ(item.attribute("y").toDouble(), 0.0);

    ASSERT_TRUE(converter.convertScenario_From_0_8_To_0_9(
        xml("<S><ScenarioSettings MinPlayers=\"1\" MaxPlayers=\"2\"/><ScenarioPlayers/></S>"), &players, &canvas,
        &kgame));
    EXPECT_FALSE(parse(players).documentElement().hasChildNodes());
    EXPECT_FALSE(parse(canvas).documentElement().hasChildNodes());
}

} // namespace
