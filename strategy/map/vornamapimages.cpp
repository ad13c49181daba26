// Heights and single texture weights as grey images, one pixel per corner.
#include "vornamap.h"

#include "vndebug.h"
#include "vnheightmap.h"
#include "vnstream.h"
#include "vntexmap.h"
#include "vornagroundtheme.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cctype>
#include <climits>
#include <cstring>
#include <vector>

namespace {

QByteArray encodePNG(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

// Grey means equal red, green and blue. A palette image is grey when every
// table entry is, whatever their order (Qt only accepts the identity table).
bool isGreyImage(const QImage& image)
{
    if (image.isNull())
        return false;
    if (image.colorCount() > 0) {
        for (QRgb c : image.colorTable()) {
            if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
                return false;
        }
        return true;
    }
    return image.isGrayscale();
}

// An image larger than the map is decoded whole only up to this many
// pixels (16 MB at 32 bits a pixel); a larger one is tested for grey from
// its header, a copy decoded small, or its pixels read where they lie.
const qint64 kLargestDecodedPixels = qint64(2048) * 2048;

quint32 little(const QByteArray& d, int at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | uchar(d[at + i]);
    return v;
}

// A channel read through a mask, spread to 0..255.
int channel(quint32 pixel, quint32 mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1u << shift))
        shift++;
    const quint32 max = mask >> shift;
    return int(qint64((pixel & mask) >> shift) * 255 / max);
}

// What a BMP's headers say of its pixels.
struct BmpLayout {
    qint64 width = 0;
    qint64 rows = 0; // the height, whichever way the rows are stored
    int bits = 0;
    quint32 compression = 0;
    qint64 tableAt = 0;
    qint64 tableEntries = 0; // palette images only
    int entryBytes = 4;
    // Where the decoder reads the pixels: the file's data offset, or straight
    // after the headers, masks and colour table when the offset points into
    // them.
    qint64 pixelsAt = 0;
};

bool readBmpLayout(const QByteArray& d, BmpLayout* b)
{
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M')
        return false;
    const quint32 dataAt = little(d, 10, 4);
    const quint32 header = little(d, 14, 4);
    const bool core = header == 12;
    if (!core && (header < 40 || d.size() < 54))
        return false;
    b->width = core ? qint64(little(d, 18, 2)) : qint64(qint32(little(d, 18, 4)));
    const qint64 height = core ? qint64(little(d, 20, 2)) : qint64(qint32(little(d, 22, 4)));
    b->rows = height < 0 ? -height : height;
    b->bits = int(little(d, core ? 24 : 28, 2));
    b->compression = core ? 0 : little(d, 30, 4);
    if (b->width <= 0 || b->bits > 32)
        return false;
    b->entryBytes = core ? 3 : 4;
    b->tableAt = 14 + qint64(header);
    qint64 headersEnd = b->tableAt;
    if (header == 40 && b->compression == 3)
        headersEnd += 12; // the three masks follow the short header
    if (b->bits <= 8) {
        const quint32 used = core ? 0 : little(d, 46, 4);
        b->tableEntries = used > 0 && used <= 256u ? used : qint64(1) << b->bits;
        headersEnd += b->tableEntries * b->entryBytes;
    }
    b->pixelsAt = qMax(qint64(dataAt), headersEnd);
    return true;
}

// Whether a BMP is grey without decoding it: its colour table for a palette
// image, every pixel the file holds otherwise. Unknown: true (the size test
// then says what is wrong).
bool bmpIsGrey(const QByteArray& d)
{
    BmpLayout b;
    if (!readBmpLayout(d, &b))
        return true;
    if (b.bits <= 8) {
        for (qint64 i = 0; i < b.tableEntries && b.tableAt + (i + 1) * b.entryBytes <= d.size(); i++) {
            const int at = int(b.tableAt + i * b.entryBytes);
            if (d[at] != d[at + 1] || d[at + 1] != d[at + 2])
                return false;
        }
        return true;
    }
    quint32 masks[3] = {0x00ff0000u, 0x0000ff00u, 0x000000ffu};
    if (b.bits == 16)
        masks[0] = 0x7c00u, masks[1] = 0x03e0u, masks[2] = 0x001fu;
    if (b.compression == 3 && d.size() >= 66) {
        // The masks follow a 40-byte header, or stand in a longer one.
        for (int i = 0; i < 3; i++)
            masks[i] = little(d, 54 + 4 * i, 4);
    } else if (b.compression != 0) {
        return true;
    }
    if (b.bits != 16 && b.bits != 24 && b.bits != 32)
        return true;
    const int bytes = b.bits / 8;
    const qint64 row = (b.width * b.bits + 31) / 32 * 4;
    for (qint64 start = b.pixelsAt; start < d.size(); start += row) {
        for (qint64 x = 0; x < b.width && start + (x + 1) * bytes <= d.size(); x++) {
            const quint32 pixel = little(d, int(start + x * bytes), bytes);
            const int r = channel(pixel, masks[0]);
            if (r != channel(pixel, masks[1]) || r != channel(pixel, masks[2]))
                return false;
        }
    }
    return true;
}

// Whether a portable any-map is grey: a bitmap or grey map is; a pixel map
// when every pixel the file holds is.
bool pnmIsGrey(const QByteArray& d)
{
    if (d.size() < 3 || d[0] != 'P' || d[1] < '1' || d[1] > '6')
        return true;
    const char kind = d[1];
    if (kind != '3' && kind != '6')
        return true;
    // Width, height and the largest sample, with comments between them.
    int at = 2;
    qint64 numbers[3] = {0, 0, 0};
    for (qint64& n : numbers) {
        for (;;) {
            while (at < d.size() && isspace(uchar(d[at])))
                at++;
            if (at < d.size() && d[at] == '#') {
                while (at < d.size() && d[at] != '\n')
                    at++;
                continue;
            }
            break;
        }
        if (at >= d.size() || !isdigit(uchar(d[at])))
            return true;
        while (at < d.size() && isdigit(uchar(d[at])) && n < (qint64(1) << 32))
            n = n * 10 + (d[at++] - '0');
    }
    if (kind == '6') {
        at++; // the one blank after the header
        const int bytes = numbers[2] > 255 ? 2 : 1;
        for (; at + 3 * bytes <= d.size(); at += 3 * bytes) {
            const char* p = d.constData() + at;
            if (memcmp(p, p + bytes, size_t(bytes)) != 0 || memcmp(p, p + 2 * bytes, size_t(bytes)) != 0)
                return false;
        }
        return true;
    }
    qint64 samples[3];
    int filled = 0;
    while (at < d.size()) {
        while (at < d.size() && !isdigit(uchar(d[at])))
            at++;
        if (at >= d.size())
            break;
        qint64 n = 0;
        while (at < d.size() && isdigit(uchar(d[at])) && n < (qint64(1) << 32))
            n = n * 10 + (d[at++] - '0');
        samples[filled++] = n;
        if (filled == 3) {
            if (samples[0] != samples[1] || samples[0] != samples[2])
                return false;
            filled = 0;
        }
    }
    return true;
}

// Whether a GIF is grey without decoding it: the colour table its first
// image is drawn with (its own, or the file's) holds only greys.
bool gifIsGrey(const QByteArray& d)
{
    if (d.size() < 13 || !d.startsWith("GIF"))
        return true;
    const auto greyTable = [&d](int at, int entries) {
        for (int i = 0; i < entries && at + 3 * (i + 1) <= d.size(); i++) {
            const int e = at + 3 * i;
            if (d[e] != d[e + 1] || d[e + 1] != d[e + 2])
                return false;
        }
        return true;
    };
    const uchar flags = uchar(d[10]);
    int at = 13;
    const bool global = flags & 0x80;
    const int globalEntries = 2 << (flags & 7);
    if (global)
        at += 3 * globalEntries;
    // Extensions come before the first image; their data is in sub-blocks.
    while (at < d.size() && uchar(d[at]) == 0x21) {
        at += 2;
        while (at < d.size() && d[at] != 0)
            at += 1 + uchar(d[at]);
        at++;
    }
    if (at + 10 <= d.size() && uchar(d[at]) == 0x2c && (uchar(d[at + 9]) & 0x80))
        return greyTable(at + 10, 2 << (uchar(d[at + 9]) & 7));
    return !global || greyTable(13, globalEntries);
}

uchar byteAt(const QByteArray& d, qint64 at)
{
    return uchar(d[int(at)]);
}

// Whether a run-length BMP writes every pixel: each row filled before its
// end-of-line, no jump over pixels, no end before the last row. The decoder
// leaves what the data skips as the memory it was given.
bool bmpRunsWriteEveryPixel(const QByteArray& d, const BmpLayout& b)
{
    const bool four = b.bits == 4;
    qint64 at = b.pixelsAt;
    qint64 x = 0;
    qint64 y = 0;
    while (y < b.rows && at + 2 <= d.size()) {
        const int count = byteAt(d, at);
        const int code = byteAt(d, at + 1);
        at += 2;
        if (count > 0) { // a run of one value, or for 4 bits two alternating
            x += count;
        } else if (code == 0) { // end of line
            if (x < b.width)
                return false;
            x = 0;
            y++;
        } else if (code == 1) { // end of the bitmap
            break;
        } else if (code == 2) { // a jump right and down
            if (at + 2 > d.size())
                return false;
            const int right = byteAt(d, at);
            const int down = byteAt(d, at + 1);
            at += 2;
            if (down > 0 || (right > 0 && x < b.width))
                return false;
            x += right;
        } else { // that many pixels as they are, padded to two bytes
            const qint64 bytes = four ? (code + 1) / 2 : code;
            if (at + bytes > d.size())
                return false;
            at += (bytes + 1) / 2 * 2;
            x += code;
        }
    }
    return y >= b.rows || (y == b.rows - 1 && x >= b.width);
}

// Whether the file holds every pixel of the BMP: all rows of an uncompressed
// one, each padded to four bytes as the decoder reads them, from where it
// starts reading (it gives no error for a file that ends before them).
bool bmpHoldsEveryPixel(const QByteArray& d)
{
    BmpLayout b;
    if (!readBmpLayout(d, &b))
        return true;
    if ((b.compression == 1 && b.bits == 8) || (b.compression == 2 && b.bits == 4))
        return bmpRunsWriteEveryPixel(d, b);
    if (b.compression != 0 && b.compression != 3)
        return true;
    const qint64 row = (b.width * b.bits + 31) / 32 * 4;
    return double(b.pixelsAt) + double(row) * double(b.rows) <= double(d.size());
}

// Whether a JPEG holds all its scans: its end-of-image marker follows them.
// Where the data ends first the decoder makes up the rest of the image.
bool jpegHoldsEveryPixel(const QByteArray& d)
{
    if (d.size() < 4 || byteAt(d, 0) != 0xff || byteAt(d, 1) != 0xd8)
        return true;
    qint64 at = 2;
    while (at < d.size()) {
        // Bytes between segments are passed over up to the next marker.
        while (at < d.size() && byteAt(d, at) != 0xff)
            at++;
        while (at < d.size() && byteAt(d, at) == 0xff)
            at++;
        if (at >= d.size())
            return false;
        const uchar marker = byteAt(d, at++);
        if (marker == 0xd9)
            return true;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;
        if (at + 2 > d.size())
            return false;
        at += (qint64(byteAt(d, at)) << 8) | byteAt(d, at + 1);
        if (at > d.size())
            return false;
        if (marker != 0xda)
            continue;
        // The coded data of a scan: 0xff is followed by 0 (a data byte) or a
        // restart marker inside it; any other marker ends it.
        for (; at + 1 < d.size(); at++) {
            const uchar next = byteAt(d, at + 1);
            if (byteAt(d, at) == 0xff && next != 0 && next != 0xff && !(next >= 0xd0 && next <= 0xd7))
                break;
        }
    }
    return false;
}

// Whether a GIF's first image holds all its pixels: the codes of its data
// (LZW, 2 to 12 bits a code) give as many pixels as the image has before
// they end. The decoder leaves the rest of the image as the background.
bool gifHoldsEveryPixel(const QByteArray& d)
{
    if (d.size() < 13 || !d.startsWith("GIF"))
        return true;
    const uchar flags = byteAt(d, 10);
    qint64 at = 13;
    if (flags & 0x80)
        at += 3 * (2 << (flags & 7));
    while (at < d.size() && byteAt(d, at) == 0x21) {
        at += 2;
        while (at < d.size() && byteAt(d, at) != 0)
            at += 1 + byteAt(d, at);
        at++;
    }
    if (at < d.size() && byteAt(d, at) != 0x2c)
        return true; // no image to look into: the decoder judges
    if (at + 11 > d.size())
        return false;
    const qint64 pixels = qint64(little(d, int(at + 5), 2)) * little(d, int(at + 7), 2);
    const uchar imageFlags = byteAt(d, at + 9);
    at += 10;
    if (imageFlags & 0x80)
        at += 3 * (2 << (imageFlags & 7));
    if (at >= d.size())
        return false;
    const int minimum = byteAt(d, at++);
    if (minimum < 2 || minimum > 11)
        return true;
    const int clear = 1 << minimum;
    const int end = clear + 1;
    std::vector<qint64> lengths(4096, 1);
    int width = minimum + 1;
    int next = clear + 2;
    int previous = -1;
    qint64 given = 0;
    quint32 bits = 0;
    int held = 0;
    qint64 blockLeft = 0;
    while (given < pixels) {
        while (held < width) {
            if (blockLeft == 0) {
                if (at >= d.size() || byteAt(d, at) == 0)
                    return false;
                blockLeft = byteAt(d, at++);
            }
            if (at >= d.size())
                return false;
            bits |= quint32(byteAt(d, at++)) << held;
            held += 8;
            blockLeft--;
        }
        const int code = int(bits & ((1u << width) - 1));
        bits >>= width;
        held -= width;
        if (code == clear) {
            width = minimum + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end || code > next || (code == next && previous < 0))
            return false;
        if (previous < 0) {
            given += lengths[code];
            previous = code;
            continue;
        }
        const qint64 length = code == next ? lengths[previous] + 1 : lengths[code];
        given += length;
        if (next < 4096) {
            lengths[next] = lengths[previous] + 1;
            next++;
            if (next == 1 << width && width < 12)
                width++;
        }
        previous = code;
    }
    return true;
}

// Whether an X bitmap holds a byte for every eight pixels of each row: the
// decoder reads "0x" and two hex digits for each, and leaves the rest of
// the image blank where they end.
bool xbmHoldsEveryPixel(const QByteArray& d, const QSize& size)
{
    const qint64 needed = qint64(size.width() + 7) / 8 * size.height();
    int at = d.lastIndexOf("#define");
    if (at < 0)
        return true;
    at = d.indexOf('\n', at);
    qint64 found = 0;
    while (at >= 0 && found < needed) {
        at = d.indexOf("0x", at);
        if (at < 0 || at + 4 > d.size())
            break;
        if (isxdigit(uchar(d[at + 2])) && isxdigit(uchar(d[at + 3])))
            found++;
        at += 2;
    }
    return found >= needed;
}

// Whether the file holds every pixel of an image the reader decoded, for
// the formats whose decoder hands back an image without an error when its
// data ends early or leaves pixels out.
bool holdsEveryPixel(const QByteArray& data, const QByteArray& format, const QSize& size)
{
    if (format == "bmp")
        return bmpHoldsEveryPixel(data);
    if (format == "jpeg")
        return jpegHoldsEveryPixel(data);
    if (format == "gif")
        return gifHoldsEveryPixel(data);
    if (format == "xbm")
        return xbmHoldsEveryPixel(data, size);
    return true;
}

// The size the decoder makes the image: what the reader reports, and for a
// GIF at least its logical screen, which its decoder allocates whatever size
// its first image has.
QSize decodedSize(const QByteArray& data, QImageReader& reader)
{
    QSize size = reader.size();
    // A BMP stored from the top down gives its height negated, and the
    // reader reports it so; the decoder makes the image that many rows high.
    if (reader.format() == "bmp" && size.width() >= 0 && size.height() < 0)
        size.setHeight(int(qMin(-qint64(size.height()), qint64(INT_MAX))));
    if (reader.format() == "gif" && data.size() >= 10) {
        const QSize screen(int(little(data, 6, 2)), int(little(data, 8, 2)));
        size = size.isValid() ? size.expandedTo(screen) : screen;
    }
    return size;
}

// Whether an image larger than the map is grey, without decoding it at its
// full size.
bool oversizedIsGrey(const QByteArray& data, QImageReader& reader, const QSize& size)
{
    const QImage::Format format = reader.imageFormat();
    if (format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16)
        return true;
    // A grey image stays grey when made small; the reader shrinks these
    // line by line as it decodes them.
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(QSize(qMin(size.width(), 64), qMin(size.height(), 64)));
        return isGreyImage(reader.read());
    }
    if (qint64(size.width()) * size.height() <= kLargestDecodedPixels)
        return isGreyImage(reader.read());
    const QByteArray kind = reader.format();
    if (kind == "bmp")
        return bmpIsGrey(data);
    if (kind == "ppm" || kind == "pgm" || kind == "pbm")
        return pnmIsGrey(data);
    if (kind == "gif")
        return gifIsGrey(data);
    // A bitmap (XBM) is black and white. Icons and XPM images are not looked
    // into at this size: the size test answers for them.
    return true;
}

} // namespace

float VornaMap::greyToHeight(int grey)
{
    return (float)((grey - 105) / 10.0);
}

int VornaMap::heightToGrey(float height)
{
    return ((int)((double)height * 10.0 + 105.0)) & 0xff;
}

bool VornaMap::importHeightMapImage(const QImage& image)
{
    if (image.isNull())
        return false;
    if ((unsigned int)image.width() != width() + 1 || (unsigned int)image.height() != height() + 1) {
        VN_WARNING() << "image is of size " << image.width() << "*" << image.height()
                    << " we need: " << width() + 1 << "*" << height() + 1 << endl;
        return false;
    }
    // Refused before it reaches the loader, whose fallback would replace the
    // user's heights with a flat map.
    if (!isGreyImage(image)) {
        VN_ERROR() << "not a grayscale image" << endl;
        return false;
    }
    return loadHeightMapImage(encodePNG(image));
}

bool VornaMap::loadHeightMapImage(const QByteArray& data)
{
    if (!isValidMapGeo(width(), height())) {
        VN_ERROR() << "invalid map geo" << endl;
        return false;
    }
    if (data.isEmpty())
        return loadFlatHeightMap();

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A header may claim any size. An image larger than the map is not
    // decoded at that size when it is huge, so a lying file cannot make us
    // allocate a huge image; it is still tested for grey first, as every
    // image is.
    const QSize headerSize = decodedSize(data, reader);
    const bool oversized = headerSize.isValid() &&
                           (headerSize.width() > (int)width() + 1 || headerSize.height() > (int)height() + 1);
    // Every height comes from the file: an image whose data ends before its
    // pixels, or skips some, would leave them to whatever the decoder had.
    if (!oversized && !holdsEveryPixel(data, reader.format(), headerSize)) {
        VN_ERROR() << "incomplete heightmap: the image does not hold all its pixels" << endl;
        loadFlatHeightMap();
        return false;
    }
    QImage image;
    bool grey = true;
    if (!oversized) {
        image = reader.read();
        grey = isGreyImage(image);
    } else {
        grey = oversizedIsGrey(data, reader, headerSize);
    }
    if (!grey) {
        VN_ERROR() << "not a grayscale image" << endl;
        loadFlatHeightMap();
        return false;
    }
    const int imageWidth = oversized ? headerSize.width() : image.width();
    const int imageHeight = oversized ? headerSize.height() : image.height();
    if ((unsigned int)imageHeight != height() + 1) {
        VN_ERROR() << "invalid height of heightmap: " << imageHeight
                  << " must be: " << height() + 1 << endl;
        loadFlatHeightMap();
        return false;
    }
    if ((unsigned int)imageWidth != width() + 1) {
        VN_ERROR() << "invalid widthof heightmap: " << imageWidth
                  << " must be: " << width() + 1 << endl;
        loadFlatHeightMap();
        return false;
    }
    VnHeightMap heightMap(width() + 1, height() + 1);
    for (unsigned int y = 0; y <= height(); y++) {
        for (unsigned int x = 0; x <= width(); x++) {
            // The grey level is the blue of the pixel's colour: for a palette
            // image that is the table entry's grey, not its index.
            heightMap.setHeightAt(x, y, greyToHeight(qBlue(image.pixel(x, y))));
        }
    }
    return loadHeightMapThroughStream(&heightMap);
}

bool VornaMap::loadFlatHeightMap()
{
    VnHeightMap heightMap(width() + 1, height() + 1);
    return loadHeightMapThroughStream(&heightMap);
}

// Heights enter the map only through their stream form, so the loader's
// clamp and the normal recalculation apply to images too.
bool VornaMap::loadHeightMapThroughStream(VnHeightMap* heightMap)
{
    QByteArray bytes;
    {
        VnDataStream stream(&bytes, QIODevice::WriteOnly);
        if (!heightMap->save(stream)) {
            VN_LINE_IN(vnError(), "bool VornaMap::loadHeightMapImage(const QByteArray&)")
                      << "unable to create heightMap stream" << endl;
            return false;
        }
    }
    VnDataStream stream(bytes);
    const bool result = loadHeightMap(stream);
    if (!result) {
        VN_LINE_IN(vnError(), "bool VornaMap::loadHeightMapImage(const QByteArray&)")
                  << "unable to load heightmap from stream" << endl;
    }
    return result;
}

QByteArray VornaMap::saveHeightMapImage()
{
    return saveGreyImage(Q_FUNC_INFO, "Unable to create height map!", [this](unsigned int x, unsigned int y) {
        return mHeightMap ? heightToGrey(mHeightMap->heightAt(x, y)) : 105;
    });
}

QByteArray VornaMap::saveTexMapImage(unsigned int texture)
{
    if (width() > 0 && height() > 0 && mTexMap && texture >= mTexMap->textureCount()) {
        VN_ERROR() << "invalid texture " << texture << endl;
        return QByteArray();
    }
    return saveGreyImage(Q_FUNC_INFO, "Unable to create texmap!", [this, texture](unsigned int x, unsigned int y) {
        return mTexMap ? (int)mTexMap->texValue(texture, x, y) : 0;
    });
}

// One opaque grey pixel per corner, as PNG bytes; empty on failure.
QByteArray VornaMap::saveGreyImage(const char* caller, const char* createError,
                                   const std::function<int(unsigned int, unsigned int)>& grey)
{
    if (width() == 0 || height() == 0) {
        VN_LINE_IN(vnError(), caller) << "Cannot save empty map" << endl;
        return QByteArray();
    }
    QImage image(width() + 1, height() + 1, QImage::Format_RGB32);
    if (image.isNull()) {
        VN_LINE_IN(vnError(), caller) << createError << endl;
        return QByteArray();
    }
    for (unsigned int y = 0; y <= height(); y++) {
        QRgb* line = (QRgb*)image.scanLine(y);
        for (unsigned int x = 0; x <= width(); x++) {
            const int g = grey(x, y);
            line[x] = qRgb(g, g, g);
        }
    }
    if (!image.isGrayscale()) {
        VN_LINE_IN(vnError(), caller) << "not a grayscale image!!" << endl;
        return QByteArray();
    }
    return encodePNG(image);
}

bool VornaMap::createNewMap(unsigned int width, unsigned int height, VornaGroundTheme* theme)
{
    if (!isValidMapGeo(width, height)) {
        VN_ERROR() << width << " * " << height << " is no valid map geo!" << endl;
        return false;
    }
    VN_CHECK_POINTER(theme, false);
    // The old pieces go first; a new map never keeps anything of them.
    deleteCells();
    deleteArrays();
    mMapWidth = width;
    mMapHeight = height;
    mGroundTheme = theme;
    mHeightMap = new VnHeightMap(width + 1, height + 1);
    mTexMap = new VnTexMap(width + 1, height + 1, theme->textureCount());
    const bool cellsOk = generateCellsFromTexMap();
    if (!cellsOk)
        VN_ERROR() << "unable to generate cells from texmap" << endl;

    // A new map passes through the same stream form and loader as a saved one.
    QByteArray bytes;
    bool written = false;
    if (cellsOk) {
        VnDataStream stream(&bytes, QIODevice::WriteOnly);
        written = saveCompleteMap(stream);
    }
    deleteCells();
    deleteArrays();
    if (written) {
        VnDataStream stream(bytes);
        if (loadCompleteMap(stream))
            return true;
        VN_ERROR()
                  << "unable to load previously saved map from stream! looks like an internal error" << endl;
        // As the reader leaves a map it could not finish: the new size, no
        // cells, no arrays, and no theme, as the one given was not found
        // again in the registry (it stays the caller's).
        mGroundTheme = nullptr;
        return false;
    }
    VN_ERROR() << "map could not be saved to stream" << endl;
    mMapWidth = 0;
    mMapHeight = 0;
    mGroundTheme = nullptr;
    return false;
}

void VornaMap::resize(unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0) {
        VN_ERROR() << "invalid map dimensions: " << width << "x" << height << endl;
        return;
    }
    if (mCells) {
        VN_ERROR() << "only resizing from NULL cells is implemented!" << endl;
        return;
    }
    loadMapGeo(width, height);
}
