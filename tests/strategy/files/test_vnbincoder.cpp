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
    spaced.insert(3, "  ");
    EXPECT_EQ(VnBinCoder::toBinary(spaced), bits);
    QString crlf = text;
    crlf.replace('\n', "\r\n");
    EXPECT_NE(VnBinCoder::toBinary(crlf), bits);
}

TEST(VnBinCoderTest, RandomRoundTrips)
{
    QRandomGenerator random(4711);
    for (int length = 0; length <= 5000; length += 1 + length / 7) {
        QBitArray bits(length);
        for (int i = 0; i < length; i++)
            bits.setBit(i, random.bounded(2) == 1);
        EXPECT_EQ(VnBinCoder::toBinary(VnBinCoder::bitArrayToString(bits)), bits) << length;
    }
}

TEST(VnBinCoderTest, PrefixLargerThanTheTextIsRefused)
{
    // 4294967295 bits announced, 4 data characters: at most 3 bits fit.
    const QString huge = VnBinCoder::encodeBytes(QByteArray("\xff\xff\xff\xff", 4)) + "BAAA";
    DebugCapture capture;
    EXPECT_TRUE(VnBinCoder::toBinary(huge).isEmpty());
    EXPECT_EQ(capture.linesWith("size prefix 4294967295 exceeds").count(), 1);

    // A prefix the data can just hold is read, with the missing bits clear.
    const QString three = VnBinCoder::encodeBytes(QByteArray("\x03\0\0\0", 4)) + "BAAA";
    EXPECT_EQ(VnBinCoder::toBinary(three), bitsOf("100"));
}

} // namespace
