// A height-map image (a package's "map/heightmap.png", which may hold any
// format the map reads) loaded onto a 10 x 10 map. Seeds: small grey and
// colour images in the formats the map reads, at the map's size and larger.
// An image the map takes must give every height from the file: decoded into
// an image filled with zeros and into one filled with ones, it comes out the
// same.
#include "vornamap.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdio>

namespace {

VornaMap* map = nullptr;

void writeSeeds()
{
    QImage grey(11, 11, QImage::Format_Grayscale8);
    for (int y = 0; y < 11; y++)
        for (int x = 0; x < 11; x++)
            grey.setPixel(x, y, qRgb(x * 20, x * 20, x * 20));
    QImage colour(14, 12, QImage::Format_RGB32);
    colour.fill(qRgb(10, 200, 30));
    QImage palette = grey.convertToFormat(QImage::Format_Indexed8);
    const struct {
        const char* name;
        const QImage* image;
        const char* format;
    } seeds[] = {
        {"grey.png", &grey, "PNG"},          {"colour.png", &colour, "PNG"}, {"grey.jpg", &grey, "JPEG"},
        {"colour.jpg", &colour, "JPEG"},     {"palette.bmp", &palette, "BMP"}, {"colour.bmp", &colour, "BMP"},
        {"colour.ppm", &colour, "PPM"},      {"grey.pgm", &grey, "PGM"},
    };
    for (const auto& s : seeds) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        s.image->save(&buffer, s.format);
        vnfuzz::writeSeed(s.name, bytes.toStdString());
        // Headers that claim far more pixels than the file holds.
        if (QByteArray(s.format) == "BMP" && s.image == &colour) {
            for (int i = 0; i < 4; i++) {
                bytes[18 + i] = char((3000 >> (8 * i)) & 0xff);
                bytes[22 + i] = char((2500 >> (8 * i)) & 0xff);
            }
            vnfuzz::writeSeed("claims-3000x2500.bmp", bytes.toStdString());
        }
        if (QByteArray(s.format) == "PPM")
            vnfuzz::writeSeed("claims-3000x2500.ppm", "P6\n3000 2500\n255\n" + bytes.mid(bytes.indexOf("255\n") + 4).toStdString());
    }
    // Qt writes no GIF: a palette of four entries, the third red, and an
    // image whose first two pixels take it, at the map's size and claiming
    // far more.
    for (const int w : {11, 3000}) {
        QByteArray gif("GIF89a");
        for (const int v : {w, w})
            gif += QByteArray(1, char(v & 0xff)) + QByteArray(1, char(v >> 8));
        gif += QByteArray("\x81\0\0\0\0\0\x50\x50\x50\xc8\x0a\x0a\xff\xff\xff,\0\0\0\0", 20);
        for (const int v : {w, w})
            gif += QByteArray(1, char(v & 0xff)) + QByteArray(1, char(v >> 8));
        gif += QByteArray("\0\x02\x02\x94\x0a\0;", 7);
        vnfuzz::writeSeed(w == 11 ? "colour.gif" : "claims-3000x3000.gif", gif.toStdString());
    }
    std::exit(0);
}

// Whether the decoder wrote every pixel of the image it gives for the bytes,
// judged where it decodes into the image it is handed, as Qt's do for most
// formats (a decoder that makes its own image is not judged).
bool decoderWritesEveryPixel(const QByteArray& data)
{
    QImage images[2];
    const uint fills[2] = {0u, 0xffffffffu};
    for (int i = 0; i < 2; i++) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        images[i] = QImage(size.width(), qAbs(size.height()), reader.imageFormat());
        if (images[i].isNull() || images[i].width() > 11 || images[i].height() > 11)
            return true;
        const QImage::Format format = images[i].format();
        if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB)
            images[i].setColorCount(1 << images[i].depth());
        images[i].fill(fills[i]);
        const uchar* bits = images[i].constBits();
        if (!reader.read(&images[i]) || images[i].constBits() != bits)
            return true;
    }
    return images[0] == images[1];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    map = new VornaMap();
    map->loadMapGeo(10, 10);
    if (!vnfuzz::seedFolder().empty())
        writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = vnfuzz::bytes(data, size);
    if (map->loadHeightMapImage(bytes) && !decoderWritesEveryPixel(bytes)) {
        fprintf(stderr, "The map took heights from pixels the file does not hold\n");
        abort();
    }
    return 0;
}
