/*
 * Turns bytes into six-bit symbols and back, and builds the text form of a bit array on that. Both
 * directions use an accumulator that takes in and gives out the lowest bits first. The size prefix
 * is coded apart from the data, so it fills a fixed number of symbols and the data starts on a
 * symbol of its own. Line breaks go in last and come out first, so they never count as symbols.
 */
#include "vnbincoder.h"

#include "vndebug.h"

namespace {

const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_:";
// Four prefix bytes are 32 bits, which need six symbols (36 bits, the top four zero).
constexpr int prefixSymbols = 6;
constexpr int lineLength = 64;
// The cells of the largest map, 500 x 500.
constexpr quint32 maxBits = 500 * 500;

// The inverse of alphabet, so the two must change together. A foreign character reads as 0, like
// 'A', but still takes up a place.
int symbolValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '_')
        return 62;
    if (u == ':')
        return 63;
    return 0;
}

} // namespace

QString VnBinCoder::encodeBytes(const QByteArray& bytes)
{
    QString text;
    if (bytes.isEmpty())
        return text;
    text.reserve((bytes.size() * 8 + 5) / 6);
    quint32 accumulator = 0;
    int count = 0;
    int next = 0;
    while (next < bytes.size()) {
        // A byte is taken in only when fewer than six bits wait. The single byte 1 gives "BA":
        // symbol 1, then the two leftover bits as symbol 0.
        if (count <= 5) {
            accumulator |= quint32(quint8(bytes.at(next++))) << count;
            count += 8;
        }
        text.append(QLatin1Char(alphabet[accumulator & 0x3f]));
        accumulator >>= 6;
        count -= 6;
    }
    if (count > 0)
        text.append(QLatin1Char(alphabet[accumulator & 0x3f]));
    return text;
}

QByteArray VnBinCoder::decodeBytes(const QString& text, int start, unsigned int count)
{
    QByteArray bytes(int(count), '\0');
    quint32 accumulator = 0;
    int valid = 0;
    int pos = start;
    for (unsigned int i = 0; i < count; i++) {
        while (valid <= 7 && pos < text.length()) {
            accumulator |= quint32(symbolValue(text.at(pos++))) << valid;
            valid += 6;
        }
        bytes[int(i)] = char(accumulator & 0xff);
        accumulator >>= 8;
        // At the end of the text fewer than eight bits may be left; the count then stops at 0 and
        // the remaining bytes come out as zero.
        valid = qMax(0, valid - 8);
    }
    return bytes;
}

QString VnBinCoder::bitArrayToString(const QBitArray& bits)
{
    const quint32 n = quint32(bits.size());
    QByteArray prefix(4, '\0');
    for (int i = 0; i < 4; i++)
        prefix[i] = char((n >> (8 * i)) & 0xff);
    QString text = encodeBytes(prefix);
    QByteArray data(int(n), '\0');
    for (quint32 i = 0; i < n; i++)
        data[int(i)] = bits.testBit(int(i)) ? 1 : 0;
    text += encodeBytes(data);
    // The extra 1 steps over the break just inserted: breaks go in at 64, 129, 194.
    for (int pos = lineLength; pos < text.length(); pos += lineLength + 1)
        text.insert(pos, QLatin1Char('\n'));
    return text;
}

QBitArray VnBinCoder::toBinary(const QString& input)
{
    QString text = input;
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char(' '));
    const QByteArray prefix = decodeBytes(text, 0, 4);
    quint32 n = 0;
    for (int i = 0; i < 4; i++)
        n |= quint32(quint8(prefix.at(i))) << (8 * i);
    // Only a fog of war is written this way, one bit per cell: a prefix
    // beyond the cells of the largest map cannot be true and would only
    // make us allocate it. Data shorter than a true prefix gives clear bits.
    if (n > maxBits) {
        VN_ERROR() << "size prefix " << n << " exceeds the " << maxBits
                  << " cells of the largest map" << endl;
        return QBitArray();
    }
    // n is at most 250000 here, so the casts to int cannot overflow.
    const QByteArray data = decodeBytes(text, prefixSymbols, n);
    QBitArray bits(static_cast<int>(n));
    for (quint32 i = 0; i < n; i++)
        if (data.at(int(i)) != 0)
            bits.setBit(int(i));
    return bits;
}
