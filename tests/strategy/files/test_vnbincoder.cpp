/*
 * Checks the text form of bit arrays and byte arrays in both directions. A bit array becomes six
 * symbols holding its bit count, lowest byte first, then one whole byte per bit, six bits to a
 * symbol and 64 symbols to a line. Fixed examples pin the exact symbols, generated arrays go there
 * and back, and hand-built or cut texts exercise the decoder alone. DebugCapture shows whether the
 * decoder reported a refusal or stayed silent.
 */
#include "vnbincoder.h"

#include "harness/debugcapture.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QBitArray bitsOf(const char* pattern)
{
    QBitArray bits(int(qstrlen(pattern)));
    for (int i = 0; pattern[i]; i++)
        bits.setBit(i, pattern[i] == '1');
    return bits;
}

TEST(VnBinCoderTest, Examples)
{
    // The first six symbols are the bit count: D stands for 3 in the last row. "BAQA" then gives 1
    // + 16 * 4096 = 0x010001, the bytes 1, 0, 1, one for each bit.
    const struct {
        const char* bits;
        const char* text;
    } cases[] = {
        {"", "AAAAAA"},
        {"1", "BAAAAABA"},
        {"0", "BAAAAAAA"},
        {"101", "DAAAAABAQA"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VnBinCoder::bitArrayToString(bitsOf(c.bits)), QString::fromLatin1(c.text)) << c.bits;
        EXPECT_EQ(VnBinCoder::toBinary(QString::fromLatin1(c.text)), bitsOf(c.bits)) << c.text;
    }
    // The three bytes form 0x030201 with the first byte lowest. Taken six bits at a time from the
    // low end they give 1, 8, 48 and 0, the symbols B, I, w and A.
    EXPECT_EQ(VnBinCoder::encodeBytes(QByteArray("\x01\x02\x03", 3)), QStringLiteral("BIwA"));
    EXPECT_EQ(VnBinCoder::encodeBytes(QByteArray("\xff\xff\xff", 3)), QStringLiteral("::::"));
    EXPECT_EQ(VnBinCoder::encodeBytes(QByteArray()), QString());
    EXPECT_EQ(VnBinCoder::decodeBytes(QStringLiteral("BIwA"), 0, 3), QByteArray("\x01\x02\x03", 3));
}

TEST(VnBinCoderTest, LineBreaks)
{
    // n bits give 6 + ceil(8n / 6) symbols: 43 bits give 64, 44 bits 65.
    const struct {
        int bits;
        int length;
        int breaks;
    } cases[] = {{43, 64, 0}, {44, 65 + 1, 1}, {4096, 5468 + 85, 85}};
    for (const auto& c : cases) {
        QBitArray bits(c.bits);
        const QString text = VnBinCoder::bitArrayToString(bits);
        EXPECT_EQ(text.length(), c.length) << c.bits;
        EXPECT_EQ(text.count('\n'), c.breaks) << c.bits;
        // A break separates lines and does not end them, so the 43-bit text of exactly 64 symbols
        // has none.
        EXPECT_FALSE(text.endsWith('\n'));
        const QStringList lines = text.split('\n');
        for (int i = 0; i + 1 < lines.count(); i++)
            EXPECT_EQ(lines.at(i).length(), 64);
    }
}

TEST(VnBinCoderTest, BlanksAndBreaksAreIgnoredButCarriageReturnsAreNot)
{
    QBitArray bits(300);
    for (int i = 0; i < bits.size(); i += 3)
        bits.setBit(i);
    const QString text = VnBinCoder::bitArrayToString(bits);
    QString spaced = text;
    spaced.replace('\n', "\n \n");
    // This falls inside the six count symbols, so blanks must be skipped there too.
    spaced.insert(3, "  ");
    EXPECT_EQ(VnBinCoder::toBinary(spaced), bits);
    QString crlf = text;
    crlf.replace('\n', "\r\n");
    EXPECT_NE(VnBinCoder::toBinary(crlf), bits);
}

TEST(VnBinCoderTest, RandomRoundTrips)
{
    QRandomGenerator random(4711);
    // Lengths 0 to 7 are all tried, then the steps grow with the length, which covers the short
    // tails and still reaches several thousand bits.
    for (int length = 0; length <= 5000; length += 1 + length / 7) {
        QBitArray bits(length);
        for (int i = 0; i < length; i++)
            bits.setBit(i, random.bounded(2) == 1);
        EXPECT_EQ(VnBinCoder::toBinary(VnBinCoder::bitArrayToString(bits)), bits) << length;
    }
}

// A text cut short still has its prefix: the bits it announces, clear where
// the data ran out.
TEST(VnBinCoderTest, ShortDataGivesClearBitsAtTheEnd)
{
    const QString full = VnBinCoder::bitArrayToString(QBitArray(100, true));
    ASSERT_EQ(full.length(), 6 + 134 + 2);
    // Cutting stays within the last line of 12 symbols. Without two symbols 132 are left, 792 bits
    // or 99 whole bytes; without ten, 124 are left, 744 bits or 93 bytes.
    const struct {
        int cut;
        int setBits;
    } cases[] = {
        // The last character carries only bits past the hundredth byte.
        {1, 100},
        {2, 99},
        {10, 93},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        DebugCapture capture;
        const QBitArray bits = VnBinCoder::toBinary(full.left(full.length() - c.cut));
        EXPECT_TRUE(capture.lines().isEmpty());
        ASSERT_EQ(bits.size(), 100);
        EXPECT_EQ(bits.count(true), c.setBits);
        for (int i = 0; i < 100; i++)
            EXPECT_EQ(bits.testBit(i), i < c.setBits) << i;
    }
}

// The prefix is bounded by the cells of the largest map, 500 x 500: up to
// that it is read whatever data follows, beyond it the text is refused.
TEST(VnBinCoderTest, PrefixBeyondTheLargestMapIsRefused)
{
    auto prefixed = [](quint32 n, const char* data) {
        QByteArray size(4, '\0');
        // Lowest byte first, as the decoder expects: 250000 is 0x03D090 and goes in as 90 D0 03
        // 00.
        for (int i = 0; i < 4; i++)
            size[i] = char((n >> (8 * i)) & 0xff);
        return VnBinCoder::encodeBytes(size) + QLatin1String(data);
    };
    const struct {
        quint32 prefix;
        const char* data;
        int size;
        const char* message;
    } cases[] = {
        {3, "BAAA", 3, nullptr},
        {250000, "BAAA", 250000, nullptr},
        {250001, "BAAA", 0, "size prefix 250001 exceeds the 250000 cells of the largest map"},
        {4294967295u, "BAAA", 0, "size prefix 4294967295 exceeds the 250000 cells of the largest map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        DebugCapture capture;
        const QBitArray bits = VnBinCoder::toBinary(prefixed(c.prefix, c.data));
        EXPECT_EQ(bits.size(), c.size);
        EXPECT_EQ(capture.linesWith(QLatin1String(c.message ? c.message : "size prefix")).count(),
                  c.message ? 1 : 0);
        // "BAAA" holds the first bit set.
        if (c.size > 0) {
            EXPECT_TRUE(bits.testBit(0));
            EXPECT_EQ(bits.count(true), 1);
        }
    }
}

} // namespace
