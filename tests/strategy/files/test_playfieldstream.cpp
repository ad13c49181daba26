#include "vornaplayfield.h"

#include "harness/debugcapture.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray utf16be(const char* text)
{
    QByteArray bytes;
    for (int i = 0; text[i]; i++) {
        bytes.append('\0');
        bytes.append(text[i]);
    }
    return bytes;
}

TEST(PlayFieldStreamTest, ByteForByte)
{
    QMap<QString, QByteArray> files;
    files.insert("kgame.xml", "abc");
    const QByteArray expected = hex("0000000C") + "vnplayfield" + hex("00") + hex("00000000") + hex("00000001") +
                                hex("00000012") + utf16be("kgame.xml") + hex("00000003") + "abc" + hex("00000010") +
                                "vnplayfield_end" + hex("00");
    EXPECT_EQ(VornaPlayField::streamFiles(files).toHex(), expected.toHex());
}

TEST(PlayFieldStreamTest, MembersInAscendingPathOrderAndEmptyMembers)
{
    QMap<QString, QByteArray> files;
    files.insert("map/texmap", "t");
    files.insert("canvas.xml", "c");
    files.insert("C/description.xml", "d");
    files.insert("map/map.xml", "m");
    files.insert("players.xml", QByteArray());
    files.insert("external.xml", QByteArray(""));
    const QByteArray stream = VornaPlayField::streamFiles(files);
    const int description = stream.indexOf(utf16be("C/description.xml"));
    const int canvas = stream.indexOf(utf16be("canvas.xml"));
    const int mapXML = stream.indexOf(utf16be("map/map.xml"));
    const int texmap = stream.indexOf(utf16be("map/texmap"));
    EXPECT_LT(description, canvas);
    EXPECT_LT(mapXML, texmap);
    // The empty member is followed by the length 0, never 0xffffffff.
    const int players = stream.indexOf(utf16be("players.xml"));
    EXPECT_EQ(stream.mid(players + 22, 4), hex("00000000"));
    EXPECT_EQ(stream.indexOf(hex("ffffffff")), -1);

    QMap<QString, QByteArray> back;
    back.insert("stale", "removed by the reader");
    ASSERT_TRUE(VornaPlayField::unstreamFiles(back, stream));
    EXPECT_EQ(back, files);
    EXPECT_TRUE(back.value("players.xml").isEmpty());
}

TEST(PlayFieldStreamTest, BrokenStreamsAreRefused)
{
    QMap<QString, QByteArray> files;
    files.insert("kgame.xml", "abc");
    files.insert("map/map.xml", QByteArray(300, 'x'));
    const QByteArray good = VornaPlayField::streamFiles(files);

    QByteArray version1 = good;
    version1[19] = 1;
    QByteArray badEnd = good;
    badEnd[badEnd.size() - 3] = 'X';
    // The first member's length claims far more than follows.
    QByteArray lyingLength = good;
    const int firstData = 24 + 4 + 18;
    qToBigEndian<quint32>(0x7ffffff0, lyingLength.data() + firstData);
    QByteArray lyingCount = good;
    qToBigEndian<quint32>(0xfffffff0, lyingCount.data() + 20);

    const struct {
        const char* name;
        QByteArray stream;
        const char* message;
    } cases[] = {
        {"empty", QByteArray(), "magic cookie does not match"},
        {"garbage", QByteArray("no playfield"), "magic cookie does not match"},
        {"version 1", version1, "invalid version"},
        {"truncated", good.left(good.size() / 2), "magic end-cookie does not match"},
        {"cut after a member", good.left(good.size() - 20), "magic end-cookie does not match"},
        {"wrong end cookie", badEnd, "magic end-cookie does not match"},
        {"lying member length", lyingLength, "magic end-cookie does not match"},
        {"lying member count", lyingCount, "magic end-cookie does not match"},
    };
    for (const auto& c : cases) {
        QMap<QString, QByteArray> dest;
        dest.insert("keep", "me");
        DebugCapture capture;
        EXPECT_FALSE(VornaPlayField::unstreamFiles(dest, c.stream)) << c.name;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.name;
        if (QByteArray(c.message) != "magic end-cookie does not match")
            EXPECT_EQ(dest.value("keep"), QByteArray("me")) << c.name;
    }
}

TEST(PlayFieldStreamTest, NothingToStream)
{
    DebugCapture capture;
    EXPECT_TRUE(VornaPlayField::streamFiles({}).isEmpty());
    EXPECT_EQ(capture.linesWith("nothing to stream").count(), 1);
}

} // namespace
