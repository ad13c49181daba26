/*
 * Checks the per-corner arrays of a map (heights, texture weights and normals) mostly through the
 * bytes they save and load. Small helpers build the expected big-endian bytes by hand, so an error
 * made equally by save() and load() can't hide in a round trip. Values are stored column by
 * column, x outside and y inside, and texture maps put a header before their data. The failure
 * tests share one pattern: set a recognizable value, feed bad input, then require one message and
 * an unchanged value.
 */
#include "vnheightmap.h"
#include "vnnormalmap.h"
#include "vnstream.h"
#include "vntexmap.h"

#include "harness/debugcapture.h"

#include <QImage>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Copies the bit pattern with memcpy, which avoids an aliasing cast, and then swaps it to
// big-endian where needed. 1.0f becomes 3f 80 00 00.
QByteArray floatBytes(float f)
{
    quint32 bits;
    memcpy(&bits, &f, 4);
    QByteArray b(4, 0);
    qToBigEndian(bits, b.data());
    return b;
}

QByteArray int32Bytes(qint32 v)
{
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

// Builds a header with the cookie as a serialized QString, then version and texture count. The
// arguments let the load tests spoil one field at a time.
QByteArray texMapHeader(qint32 version, qint32 count, const char* cookie = "VnTexMap")
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << QString::fromLatin1(cookie) << version << count;
    return b;
}

// Heights are set row by row but expected column by column. With 1.5, 2.5, 3.5 in row 0 and 4.5,
// 5.5, 6.5 in row 1, the stream starts 1.5, 4.5, 2.5, so swapped loops would show.
TEST(HeightMap, StreamIsColumnMajorBigEndianFloats)
{
    VnHeightMap map(3, 2);
    float v = 0.5f;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            map.setHeightAt(x, y, v += 1.0f);
    QByteArray bytes;
    VnDataStream s(&bytes, QIODevice::WriteOnly);
    ASSERT_TRUE(map.save(s));
    QByteArray expected;
    for (int x = 0; x < 3; x++)
        for (int y = 0; y < 2; y++)
            expected += floatBytes(map.heightAt(x, y));
    // Six corners of four bytes each, with no header in front.
    EXPECT_EQ(bytes.size(), 24);
    EXPECT_EQ(bytes, expected);
}

TEST(HeightMap, HeightsAreClampedAndOutsideReadsOne)
{
    VnHeightMap map(4, 4);
    EXPECT_EQ(map.heightAt(-1, 0), 1.0f);
    EXPECT_EQ(map.heightAt(4, 0), 1.0f);
    EXPECT_EQ(map.heightAt(0, 0), 0.0f);
    // NaN fails every ordered comparison, so it needs its own expectation: it ends up at the upper
    // limit, 15.
    map.setHeightAt(1, 1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(map.heightAt(1, 1), 15.0f);
    map.setHeightAt(9, 9, 3.0f); // ignored
    // The first two values lie outside the range -10.5 to 15 and are pulled to its ends. The other
    // two lie just inside and must come back unchanged.
    const float loaded[] = {20.0f, -11.0f, 14.9f, -10.4f};
    const float stored[] = {15.0f, -10.5f, 14.9f, -10.4f};
    QByteArray bytes;
    // The pattern repeats after four values, the length of one column, so each row of the map gets
    // one of the four test values.
    for (int i = 0; i < 16; i++)
        bytes += floatBytes(loaded[i % 4]);
    VnDataStream in(bytes);
    ASSERT_TRUE(map.load(in));
    int i = 0;
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < 4; y++, i++)
            EXPECT_EQ(map.heightAt(x, y), stored[i % 4]);
}

// Eight of nine heights are present. Not even the first may be stored: load() either replaces the
// whole map or leaves it alone.
TEST(HeightMap, ShortStreamFailsAndKeepsHeights)
{
    VnHeightMap map(3, 3);
    map.setHeightAt(1, 1, 2.5f);
    QByteArray bytes;
    for (int i = 0; i < 8; i++) // one float short
        bytes += floatBytes(7.0f);
    VnDataStream in(bytes);
    DebugCapture capture;
    EXPECT_FALSE(map.load(in));
    EXPECT_EQ(capture.linesWith("stream at end").count(), 1);
    EXPECT_EQ(map.heightAt(1, 1), 2.5f);
    EXPECT_EQ(map.heightAt(0, 0), 0.0f);
}

TEST(TexMap, NewMapHasTextureZeroEverywhere)
{
    VnTexMap map(4, 3, 3);
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < 3; y++) {
            EXPECT_EQ(map.texValue(0, x, y), 255);
            EXPECT_EQ(map.texValue(1, x, y), 0);
            EXPECT_EQ(map.texValue(2, x, y), 0);
        }
}

// Each texture is written completely before the next, column by column. Texture 0 holds 1, 2 at x
// = 0 and 3, 200 at x = 1, which gives 01 02 03 c8.
TEST(TexMap, StreamBytes)
{
    VnTexMap map(2, 2, 2);
    map.setTexValue(0, 0, 0, 1);
    map.setTexValue(0, 0, 1, 2);
    map.setTexValue(0, 1, 0, 3);
    map.setTexValue(0, 1, 1, 200);
    map.setTexValue(1, 0, 0, 5);
    map.setTexValue(1, 0, 1, 6);
    map.setTexValue(1, 1, 0, 7);
    map.setTexValue(1, 1, 1, 8);
    QByteArray bytes;
    VnDataStream s(&bytes, QIODevice::WriteOnly);
    ASSERT_TRUE(map.save(s));
    // A QString is streamed as its length in bytes, 16 for eight characters, followed by UTF-16
    // units. The array size is given explicitly because the text begins with a zero byte, where a
    // C string would end.
    const QByteArray expected = int32Bytes(16) + QByteArray("\0V\0n\0T\0e\0x\0M\0a\0p", 16) + int32Bytes(1) + int32Bytes(2) +
               QByteArray::fromHex("010203c8") + QByteArray::fromHex("05060708");
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    VnTexMap copy(2, 2, 2);
    VnDataStream in(bytes);
    ASSERT_TRUE(copy.load(in));
    for (int t = 0; t < 2; t++)
        EXPECT_EQ(memcmp(copy.textureData(t), map.textureData(t), 4), 0);
}

TEST(TexMap, SaveRefusalsWriteNothing)
{
    struct Case {
        unsigned int textures;
        const char* message;
    };
    // The writer's limit is the theme loader's (200), so 201 is the first refused count.
    const Case cases[] = {{201, "texture count > 100: 201 - won't save anything."}, {0, "need at least one texture!"}};
    for (const Case& c : cases) {
        VnTexMap map(2, 2, c.textures);
        QByteArray bytes;
        VnDataStream s(&bytes, QIODevice::WriteOnly);
        DebugCapture capture;
        EXPECT_FALSE(map.save(s));
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.message;
        EXPECT_TRUE(bytes.isEmpty());
    }
    // The largest accepted count, to pin the limit from the other side.
    VnTexMap big(2, 2, 200);
    QByteArray bytes;
    VnDataStream s(&bytes, QIODevice::WriteOnly);
    EXPECT_TRUE(big.save(s));
}

struct LoadCase {
    const char* name;
    QByteArray stream;
    const char* message;
};

// Each stream has one defect against a map of four textures with four values each. "more" carries
// its full 20 bytes, so only the count is wrong; "truncated" has 7 of the 8 bytes it announces. A
// count of -1 must be taken as a huge unsigned number, since as a signed one it would not exceed
// 4.
TEST(TexMap, LoadErrorTableLeavesContents)
{
    const LoadCase cases[] = {
        {"empty", QByteArray(), "empty stream"},
        {"cookie", texMapHeader(1, 2, "VnTexMaq") + QByteArray(8, 9), "invalid cookie"},
        {"version", texMapHeader(2, 2) + QByteArray(8, 9), "version 2 not supported"},
        {"zero", texMapHeader(1, 0) + QByteArray(8, 9), "0 textures is not possible"},
        {"more", texMapHeader(1, 5) + QByteArray(20, 9),
         "textureCount from map stream must not be greater than texture count from VnTexMap! textureCount=5 VnTexMap textureCount=4"},
        {"header only", texMapHeader(1, 2), "stream at end"},
        {"truncated", texMapHeader(1, 2) + QByteArray(7, 9), "stream at end"},
        {"huge count", texMapHeader(1, -1) + QByteArray(8, 9), "must not be greater"},
    };
    for (const LoadCase& c : cases) {
        VnTexMap map(2, 2, 4);
        map.setTexValue(3, 1, 1, 77);
        VnDataStream in(c.stream);
        DebugCapture capture;
        EXPECT_FALSE(map.load(in)) << c.name;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.name;
        // Texture 0 still has its starting value and texture 3 the value set above, so nothing was
        // reset or partly loaded.
        EXPECT_EQ(map.texValue(0, 0, 0), 255) << c.name;
        EXPECT_EQ(map.texValue(3, 1, 1), 77) << c.name;
    }
}

TEST(TexMap, FewerTexturesInStreamClearTheRest)
{
    VnTexMap map(2, 2, 4);
    map.fillTexture(3, 99);
    VnDataStream in(texMapHeader(1, 2) + QByteArray::fromHex("0102030405060708"));
    DebugCapture capture;
    EXPECT_TRUE(map.load(in));
    EXPECT_EQ(capture.linesWith("WARNING: [virtual bool VnTexMap::load(QDataStream&)] only 2 textures in stream - expected 4").count(), 1);
    EXPECT_EQ(map.texValue(0, 0, 1), 2);
    EXPECT_EQ(map.texValue(1, 1, 1), 8);
    // Textures the stream doesn't supply are zeroed. Texture 3 held 99 before, so this shows that
    // old weights don't survive a successful load.
    for (int t = 2; t < 4; t++)
        for (int x = 0; x < 2; x++)
            for (int y = 0; y < 2; y++)
                EXPECT_EQ(map.texValue(t, x, y), 0);
}

TEST(TexMap, FillAndCopy)
{
    VnTexMap map(3, 3, 3);
    // An index of -1 addresses every texture at once.
    map.fillTexture(-1, 0);
    for (int t = 0; t < 3; t++)
        EXPECT_EQ(map.texValue(t, 2, 2), 0);
    map.fillTexture(1, 40);
    EXPECT_EQ(map.texValue(1, 0, 2), 40);
    EXPECT_EQ(map.texValue(0, 0, 2), 0);

    VnTexMap other(3, 3, 2);
    other.setTexValue(1, 2, 1, 9);
    // The arguments are destination texture, source map and source texture. Maps may differ in
    // texture count, 3 and 2 here, but not in size.
    EXPECT_TRUE(map.copyTexture(2, &other, 1));
    EXPECT_EQ(map.texValue(2, 2, 1), 9);
    EXPECT_EQ(map.texValue(2, 0, 0), 0);

    VnTexMap small(2, 3, 2);
    DebugCapture capture;
    // Four refusals, each for its own reason: no source, a width of 2 against 3, source texture 2
    // of a map with 0 and 1, and destination texture 3 of a map with 0 to 2.
    EXPECT_FALSE(map.copyTexture(0, nullptr, 0));
    EXPECT_FALSE(map.copyTexture(0, &small, 0));
    EXPECT_FALSE(map.copyTexture(0, &other, 2));
    EXPECT_FALSE(map.copyTexture(3, &other, 0));
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("NULL pointer: src").count(), 1);
    EXPECT_EQ(lines.filter("src and dst must be of the same size!").count(), 1);
    EXPECT_EQ(lines.filter("src does not have a texture 2").count(), 1);
    EXPECT_EQ(lines.filter("we don't have a texture 3").count(), 1);
}

// Red, green, blue and alpha go to textures 0 to 3. The pixels differ in each channel, so a mix-up
// of channels or of x and y gives a wrong number.
TEST(TexMap, ImportTakesRedGreenBlueAndAlpha)
{
    QImage rgb(2, 2, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(10, 20, 30));
    rgb.setPixel(1, 0, qRgb(40, 50, 60));
    rgb.setPixel(0, 1, qRgb(70, 80, 90));
    rgb.setPixel(1, 1, qRgb(100, 110, 120));
    VnTexMap three(2, 2, 3);
    EXPECT_TRUE(three.importTexMap(&rgb));
    EXPECT_EQ(three.texValue(0, 1, 0), 40);
    EXPECT_EQ(three.texValue(1, 0, 1), 80);
    EXPECT_EQ(three.texValue(2, 1, 1), 120);

    QImage argb(2, 2, QImage::Format_ARGB32);
    argb.fill(qRgba(1, 2, 3, 4));
    VnTexMap four(2, 2, 5);
    four.fillTexture(4, 66);
    EXPECT_TRUE(four.importTexMap(&argb));
    EXPECT_EQ(four.texValue(3, 1, 1), 4);
    // Textures beyond the four channels keep their contents; an import doesn't clear them as a
    // short stream does.
    EXPECT_EQ(four.texValue(4, 1, 1), 66);

    DebugCapture capture;
    // With three textures there is no place for alpha. It is dropped with a warning, yet the
    // import succeeds and the colors are taken.
    EXPECT_TRUE(three.importTexMap(&argb));
    EXPECT_EQ(capture.linesWith("WARNING: ").filter("won't import alpha buffer").count(), 1);
    EXPECT_EQ(three.texValue(0, 0, 0), 1);
}

TEST(TexMap, ImportRefusals)
{
    QImage rgb888(2, 2, QImage::Format_RGB888);
    rgb888.fill(Qt::red);
    QImage wide(3, 2, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QImage tall(2, 3, QImage::Format_RGB32);
    tall.fill(Qt::red);
    QImage null;
    struct Case {
        const QImage* image;
        unsigned int textures;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, 3, "NULL pointer: img"},
        {&null, 3, "null image"},
        {&rgb888, 3, "only 32 bits per pixel are supported! image has: 24"},
        {&wide, 2, "cannot import an image into an array with less than 3 textures. textureCount() == 2"},
        {&wide, 3, "image width must be 2, is: 3"},
        {&tall, 3, "image height must be 2, is: 3"},
    };
    for (const Case& c : cases) {
        VnTexMap map(2, 2, c.textures);
        DebugCapture capture;
        EXPECT_FALSE(map.importTexMap(c.image)) << c.message;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.message;
        EXPECT_EQ(map.texValue(0, 0, 0), 255);
    }
}

// Normals are not stored: save() and load() both report success without writing or consuming a
// byte, so a caller can treat this map like the others.
TEST(NormalMap, HasNoStream)
{
    VnNormalMap map(3, 3);
    QByteArray bytes;
    VnDataStream s(&bytes, QIODevice::WriteOnly);
    EXPECT_TRUE(map.save(s));
    EXPECT_TRUE(bytes.isEmpty());
    VnDataStream in(QByteArray("abc"));
    EXPECT_TRUE(map.load(in));
    EXPECT_EQ(in.device()->pos(), 0);
}

} // namespace
