#include "vornamap.h"

#include "harness/childprocess.h"
#include "harness/debugcapture.h"
#include "mapfixture.h"
#include "vnheightmap.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage grey32(int w, int h, int (*grey)(int x, int y))
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int g = grey(x, y);
            image.setPixel(x, y, qRgb(g, g, g));
        }
    return image;
}

QImage grey8(int w, int h, int (*grey)(int x, int y))
{
    QImage image(w, h, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < 256; i++)
        table.append(qRgb(i, i, i));
    image.setColorTable(table);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.setPixel(x, y, grey(x, y));
    return image;
}

int pattern(int x, int y)
{
    return (x * 37 + y * 11) % 256;
}

class MapImagesTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        mEarth = registerEarth();
    }
    VornaGroundTheme* mEarth = nullptr;
};

TEST_F(MapImagesTest, GreyScaleTables)
{
    struct Grey {
        int grey;
        float height;
    };
    for (const Grey& g : {Grey{0, -10.5f}, Grey{105, 0.0f}, Grey{255, 15.0f}, Grey{115, 1.0f}})
        EXPECT_EQ(VornaMap::greyToHeight(g.grey), g.height) << g.grey;
    struct Height {
        float height;
        int grey;
    };
    for (const Height& h : {Height{-10.5f, 0}, Height{0.0f, 105}, Height{15.0f, 255}, Height{0.37f, 108},
                            Height{-0.37f, 101}})
        EXPECT_EQ(VornaMap::heightToGrey(h.height), h.grey) << h.height;
    // Stored floats lie slightly below 0.7 and -0.1: those greys drop a step.
    for (const Height& h : {Height{VornaMap::greyToHeight(112), 111}, Height{VornaMap::greyToHeight(104), 103},
                            Height{VornaMap::greyToHeight(106), 106}, Height{VornaMap::greyToHeight(105), 105}})
        EXPECT_EQ(VornaMap::heightToGrey(h.height), h.grey) << h.height;
}

TEST_F(MapImagesTest, EightAndThirtyTwoBitImagesGiveTheSameHeights)
{
    for (unsigned int size : {10u, 13u, 14u}) { // 11, 14, 15 pixels: padded scan lines
        VornaMap a;
        VornaMap b;
        ASSERT_TRUE(a.createNewMap(size, 10, mEarth));
        ASSERT_TRUE(b.createNewMap(size, 10, mEarth));
        ASSERT_TRUE(a.loadHeightMapImage(png(grey8(size + 1, 11, pattern))));
        ASSERT_TRUE(b.loadHeightMapImage(png(grey32(size + 1, 11, pattern))));
        for (unsigned int y = 0; y <= 10; y++)
            for (unsigned int x = 0; x <= size; x++) {
                const float expected = VnHeightMap::clampHeight(VornaMap::greyToHeight(pattern(x, y)));
                EXPECT_EQ(a.heightAtCorner(x, y), expected);
                EXPECT_EQ(b.heightAtCorner(x, y), expected);
            }
        // Direct imports take the same road.
        VornaMap c;
        ASSERT_TRUE(c.createNewMap(size, 10, mEarth));
        ASSERT_TRUE(c.importHeightMapImage(grey8(size + 1, 11, pattern)));
        EXPECT_EQ(c.heightAtCorner(size, 10), a.heightAtCorner(size, 10));
    }
}

TEST_F(MapImagesTest, PaletteImagesUseTheTableEntryGrey)
{
    // An 8-bit grey image whose table is reversed: index i shows grey 255 - i.
    QImage image(11, 11, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < 256; i++)
        table.append(qRgb(255 - i, 255 - i, 255 - i));
    image.setColorTable(table);
    image.fill(150); // grey 105
    image.setPixel(3, 4, 0); // grey 255
    // 4-bit grey files load like this too: a grey table that is not the identity.
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    ASSERT_TRUE(map.importHeightMapImage(image));
    EXPECT_EQ(map.heightAtCorner(0, 0), 0.0f);
    EXPECT_EQ(map.heightAtCorner(3, 4), 15.0f);
}

TEST_F(MapImagesTest, SaveWritesGreyLevelsAndRoundTrips)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 12, mEarth));
    map.setHeightAtCorner(0, 0, -10.5f);
    map.setHeightAtCorner(1, 0, 15.0f);
    map.setHeightAtCorner(2, 0, 0.37f);
    map.setHeightAtCorner(10, 12, -0.37f);
    const QByteArray bytes = map.saveHeightMapImage();
    ASSERT_FALSE(bytes.isEmpty());
    const QImage image = QImage::fromData(bytes, "PNG");
    ASSERT_EQ(image.width(), 11);
    ASSERT_EQ(image.height(), 13);
    EXPECT_EQ(qBlue(image.pixel(0, 0)), 0);
    EXPECT_EQ(qBlue(image.pixel(1, 0)), 255);
    EXPECT_EQ(qBlue(image.pixel(2, 0)), 108);
    EXPECT_EQ(qBlue(image.pixel(10, 12)), 101);
    EXPECT_EQ(qBlue(image.pixel(5, 5)), 105);
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 255);

    VornaMap other;
    ASSERT_TRUE(other.createNewMap(10, 12, mEarth));
    ASSERT_TRUE(other.loadHeightMapImage(bytes));
    EXPECT_EQ(other.heightAtCorner(2, 0), VornaMap::greyToHeight(108));
    EXPECT_EQ(other.heightAtCorner(1, 0), 15.0f);
    EXPECT_EQ(other.heightAtCorner(10, 12), VornaMap::greyToHeight(101));
    EXPECT_EQ(other.heightAtCorner(0, 0), -10.5f);
}

TEST_F(MapImagesTest, BadImagesLeaveAFlatMap)
{
    struct Case {
        QByteArray data;
        const char* message;
    };
    QImage colour(11, 11, QImage::Format_RGB32);
    colour.fill(qRgb(10, 20, 30));
    QImage bigColour(4000, 3000, QImage::Format_RGB32);
    bigColour.fill(qRgb(10, 20, 30));
    // Grey is tested before the size, also for an image too large to decode.
    const Case cases[] = {
        {png(grey32(11, 12, pattern)), "invalid height of heightmap: 12 must be: 11"},
        {png(grey32(12, 11, pattern)), "invalid widthof heightmap: 12 must be: 11"},
        {png(colour), "not a grayscale image"},
        {QByteArray("not an image at all"), "not a grayscale image"},
        {png(grey32(4000, 3000, pattern)), "invalid height of heightmap: 3000 must be: 11"},
        {png(bigColour), "not a grayscale image"},
        {png(grey32(11, 3000, pattern)), "invalid height of heightmap: 3000 must be: 11"},
        {png(grey32(4000, 11, pattern)), "invalid widthof heightmap: 4000 must be: 11"},
    };
    for (const Case& c : cases) {
        VornaMap map;
        ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
        map.setHeightAtCorner(4, 4, 5.0f);
        DebugCapture capture;
        EXPECT_FALSE(map.loadHeightMapImage(c.data)) << c.message;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.message;
        EXPECT_EQ(map.heightAtCorner(4, 4), 0.0f) << c.message;
        ASSERT_TRUE(map.normalMap());
    }
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    map.setHeightAtCorner(4, 4, 5.0f);
    EXPECT_TRUE(map.loadHeightMapImage(QByteArray()));
    EXPECT_EQ(map.heightAtCorner(4, 4), 0.0f);
}

struct ImageCase {
    std::string name;
    QByteArray bytes;
    const char* message; // the one error line, or nullptr where the image loads
};

// Loads each image onto a 10 x 10 map in a child whose memory is capped far
// below what decoding a huge claimed size takes (hundreds of megabytes): an
// image that loads gives every corner the grey Qt decodes for its pixel; a
// refused one says so in one error line and leaves the map flat.
void expectLoadsInLittleMemory(VornaGroundTheme* earth, const std::vector<ImageCase>& cases)
{
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const vntest::ChildResult r = vntest::runWithMemoryLimit(24 * 1024 * 1024, [&] {
            VornaMap map;
            if (!map.createNewMap(10, 10, earth))
                _exit(90);
            map.setHeightAtCorner(4, 4, 5.0f);
            DebugCapture capture;
            const bool loaded = map.loadHeightMapImage(c.bytes);
            const QStringList lines = capture.lines();
            fprintf(stderr, "%s\n", qPrintable(lines.join('\n')));
            const QStringList errors = lines.filter("ERROR");
            bool right = false;
            if (c.message) {
                right = errors.count() == 1 && errors[0].contains(c.message) && map.heightAtCorner(4, 4) == 0.0f;
            } else {
                const QImage image = QImage::fromData(c.bytes);
                right = errors.isEmpty() && image.width() == 11 && image.height() == 11;
                for (int y = 0; right && y <= 10; y++)
                    for (int x = 0; right && x <= 10; x++)
                        right = map.heightAtCorner(x, y) ==
                                VnHeightMap::clampHeight(VornaMap::greyToHeight(qBlue(image.pixel(x, y))));
            }
            _exit((loaded ? 1 : 0) + (right ? 2 : 0));
        });
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.exitCode, c.message ? 2 : 1 + 2) << (c.message ? c.message : "loads") << "\n" << r.err;
    }
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

int flat(int, int)
{
    return 90;
}

// Whatever format the map reads an image in, a colour one is refused as not
// grey before its size is looked at, and a grey one of the wrong size for
// its size; an image too large to decode at its size in little memory gets
// the same answers without being decoded at that size.
TEST_F(MapImagesTest, EveryFormatIsTestedForGreyBeforeItsSize)
{
    struct Shape {
        const char* name;
        int w;
        int h;
    };
    const Shape shapes[] = {{"400 x 300", 400, 300}, {"3000 x 2500", 3000, 2500}};
    struct Kind {
        const char* format;
        bool grey;
        // The image as the format stores it: a palette image for BMP's grey,
        // the 8-bit grey one JPEG and PNG write as grey.
        QImage (*make)(int w, int h);
    };
    const Kind kinds[] = {
        {"PNG", false, [](int w, int h) { QImage i(w, h, QImage::Format_RGB32); i.fill(qRgb(10, 200, 30)); return i; }},
        {"PNG", true, [](int w, int h) { return grey8(w, h, pattern); }},
        {"PNG", true, [](int w, int h) { return grey32(w, h, pattern); }},
        {"JPEG", false, [](int w, int h) { QImage i(w, h, QImage::Format_RGB32); i.fill(qRgb(10, 200, 30)); return i; }},
        {"JPEG", true, [](int w, int h) { return grey8(w, h, flat).convertToFormat(QImage::Format_Grayscale8); }},
        {"BMP", false, [](int w, int h) { QImage i(w, h, QImage::Format_RGB32); i.fill(qRgb(10, 200, 30)); return i; }},
        {"BMP", true, [](int w, int h) { return grey8(w, h, pattern); }},
        {"BMP", true, [](int w, int h) { return grey32(w, h, pattern); }},
        {"PPM", false, [](int w, int h) { QImage i(w, h, QImage::Format_RGB32); i.fill(qRgb(10, 200, 30)); return i; }},
        {"PPM", true, [](int w, int h) { return grey32(w, h, pattern); }},
        {"PGM", true, [](int w, int h) { return grey8(w, h, pattern); }},
        {"XBM", true, [](int w, int h) { return grey8(w, h, pattern).convertToFormat(QImage::Format_MonoLSB); }},
    };
    struct Case {
        std::string name;
        QByteArray data;
        bool grey;
        int h;
    };
    std::vector<Case> cases;
    for (const Shape& shape : shapes) {
        for (const Kind& kind : kinds) {
            const QImage image = kind.make(shape.w, shape.h);
            cases.push_back({std::string(kind.format) + (kind.grey ? " grey " : " colour ") + shape.name +
                                 " of format " + std::to_string(int(image.format())),
                             encoded(image, kind.format), kind.grey, shape.h});
        }
        // Qt writes no GIF: one made by hand, a palette of four entries (the
        // third grey or red) and an image whose first two pixels take the
        // third entry (codes clear, 2, 2, end of 3 bits each). Its decoder
        // makes the image as large as the file's screen, whatever size the
        // image has.
        const auto gif = [](int screenW, int screenH, int imageW, int imageH, bool grey) {
            const auto two = [](int v) { return QByteArray(1, char(v & 0xff)) + QByteArray(1, char(v >> 8)); };
            QByteArray bytes = QByteArray("GIF89a") + two(screenW) + two(screenH);
            bytes += QByteArray("\x81\0\0\0\0\0\x50\x50\x50", 9);
            bytes += grey ? QByteArray("\xa0\xa0\xa0", 3) : QByteArray("\xc8\x0a\x0a", 3);
            bytes += QByteArray("\xff\xff\xff,", 4) + two(0) + two(0) + two(imageW) + two(imageH);
            return bytes + QByteArray("\0\x02\x02\x94\x0a\0;", 7);
        };
        for (const bool grey : {true, false}) {
            const std::string kind = std::string("GIF") + (grey ? " grey " : " colour ");
            cases.push_back({kind + shape.name, gif(shape.w, shape.h, shape.w, shape.h, grey), grey, shape.h});
            // The reader gives the size of the first image, here none wide;
            // one byte a pixel on this screen is 30 MB.
            if (shape.w > 1000)
                cases.push_back({kind + "0 x 11 on a screen of 6000 x 5000", gif(6000, 5000, 0, 11, grey), grey, 5000});
        }
    }
    // Decoded at its size the larger image takes 30 MB.
    std::vector<std::string> messages;
    for (const Case& c : cases)
        messages.push_back(c.grey ? "invalid height of heightmap: " + std::to_string(c.h) + " must be: 11"
                                  : std::string("not a grayscale image"));
    std::vector<ImageCase> refusals;
    for (size_t i = 0; i < cases.size(); i++)
        refusals.push_back({cases[i].name, cases[i].data, messages[i].c_str()});
    expectLoadsInLittleMemory(mEarth, refusals);
}

QByteArray keptFuzzInput(const char* name)
{
    QFile file(qEnvironmentVariable("VN_SOURCE_DIR") + QStringLiteral("/fuzz/regressions/heightmap_image/") +
               QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A BMP as Qt writes it (rows from the bottom up), turned to store its rows
// from the top down, as the format allows: the rows reversed and the height
// negated.
QByteArray topDown(const QByteArray& bmp)
{
    const int dataAt = qFromLittleEndian<qint32>(bmp.constData() + 10);
    const int width = qFromLittleEndian<qint32>(bmp.constData() + 18);
    const int height = qFromLittleEndian<qint32>(bmp.constData() + 22);
    const int bits = qFromLittleEndian<quint16>(bmp.constData() + 28);
    const int row = (width * bits + 31) / 32 * 4;
    QByteArray out = bmp.left(dataAt);
    const qint32 negated = qToLittleEndian<qint32>(-height);
    out.replace(22, 4, QByteArray(reinterpret_cast<const char*>(&negated), 4));
    for (int y = height - 1; y >= 0; y--)
        out += bmp.mid(dataAt + y * row, row);
    EXPECT_EQ(out.size(), bmp.size());
    return out;
}

// A BMP of 8 or 4 bits a pixel with a grey table, stored run-length coded:
// the runs given, escapes and all, bottom row first.
QByteArray runLengthBmp(int bits, int w, int h, const QByteArray& runs)
{
    const int entries = 1 << bits;
    const auto put = [](QByteArray& b, int bytes, qint64 v) {
        for (int i = 0; i < bytes; i++)
            b += char((v >> (8 * i)) & 0xff);
    };
    QByteArray out("BM");
    const int dataAt = 14 + 40 + 4 * entries;
    put(out, 4, dataAt + runs.size());
    put(out, 4, 0);
    put(out, 4, dataAt);
    for (const qint64 v : {40, w, h})
        put(out, 4, v);
    put(out, 2, 1);
    put(out, 2, bits);
    for (const qint64 v : {bits == 8 ? 1 : 2, int(runs.size()), 2835, 2835, entries, 0})
        put(out, 4, v);
    for (int i = 0; i < entries; i++) {
        const int g = i * 255 / (entries - 1);
        out += char(g) + QByteArray(1, char(g)) + char(g) + QByteArray(1, '\0');
    }
    return out + runs;
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

// A GIF of a 256-entry grey table whose one image holds its first `given`
// pixels as 9-bit codes that need no table entry: a clear code, one code a
// pixel, the end code. Small images only (the codes stay 9 bits wide).
QByteArray gif(int w, int h, int (*grey)(int x, int y), int given)
{
    const auto two = [](int v) { return QByteArray(1, char(v & 0xff)) + QByteArray(1, char(v >> 8)); };
    QByteArray out = QByteArray("GIF89a") + two(w) + two(h) + bytesOf({0xf7, 0, 0});
    for (int i = 0; i < 256; i++)
        out += QByteArray(3, char(i));
    out += QByteArray(",") + two(0) + two(0) + two(w) + two(h) + bytesOf({0, 8});
    std::vector<int> codes{256};
    for (int i = 0; i < given; i++)
        codes.push_back(grey(i % w, i / w));
    codes.push_back(257);
    EXPECT_LT(codes.size(), 254u);
    QByteArray data;
    quint32 bits = 0;
    int held = 0;
    for (int code : codes) {
        bits |= quint32(code) << held;
        for (held += 9; held >= 8; held -= 8, bits >>= 8)
            data += char(bits & 0xff);
    }
    if (held > 0)
        data += char(bits & 0xff);
    for (int at = 0; at < data.size(); at += 255)
        out += char(qMin(255, int(data.size()) - at)) + data.mid(at, 255);
    return out + bytesOf({0, ';'});
}

// A BMP stored from the top down reports its height negated: it is measured
// by its rows, so one that claims far more rows than the map has is refused
// from its header, not decoded at that size (the fuzzer's two took 512 MB and
// 1 GB), and one of the map's size loads like the same image stored from the
// bottom up.
TEST_F(MapImagesTest, ATopDownBmpIsMeasuredByItsRows)
{
    QImage colour(11, 11, QImage::Format_RGB32);
    colour.fill(qRgb(10, 200, 30));
    const std::vector<ImageCase> cases = {
        {"the fuzzer's 2 x 134217728, 16 bits with masks", keptFuzzInput("top-down-bmp-claiming-134217728-rows.bmp"),
         "invalid height of heightmap: 134217728 must be: 11"},
        {"the fuzzer's 1 x 134217728, 16 bits",
         keptFuzzInput("top-down-bmp-one-pixel-wide-claiming-134217728-rows.bmp"),
         "invalid height of heightmap: 134217728 must be: 11"},
        {"Qt's grey palette BMP", topDown(encoded(grey8(11, 11, pattern), "BMP")), nullptr},
        {"Qt's grey 24-bit BMP", topDown(encoded(grey32(11, 11, pattern), "BMP")), nullptr},
        {"Qt's colour BMP", topDown(encoded(colour, "BMP")), "not a grayscale image"},
        {"Qt's grey BMP of 12 rows", topDown(encoded(grey8(11, 12, pattern), "BMP")),
         "invalid height of heightmap: 12 must be: 11"},
        {"Qt's grey BMP of 3000 rows", topDown(encoded(grey8(11, 3000, pattern), "BMP")),
         "invalid height of heightmap: 3000 must be: 11"},
        {"Qt's grey BMP of 12 columns", topDown(encoded(grey8(12, 11, pattern), "BMP")),
         "invalid widthof heightmap: 12 must be: 11"},
    };
    expectLoadsInLittleMemory(mEarth, cases);
    // The same heights as the image stored from the bottom up.
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    ASSERT_TRUE(map.loadHeightMapImage(topDown(encoded(grey8(11, 11, pattern), "BMP"))));
    for (unsigned int y = 0; y <= 10; y++)
        for (unsigned int x = 0; x <= 10; x++)
            EXPECT_EQ(map.heightAtCorner(x, y), VnHeightMap::clampHeight(VornaMap::greyToHeight(pattern(x, y))));
}

// Every height comes from the file: an image whose data ends before its last
// pixel, or that leaves pixels out, is refused, in every format whose decoder
// gives such an image without an error (BMP leaves those pixels as the
// memory it had, JPEG, GIF and XBM make them up); PNG and PNM files cut
// short give no image at all.
TEST_F(MapImagesTest, AnImageThatDoesNotHoldAllItsPixelsIsRefused)
{
    const char* incomplete = "incomplete heightmap: the image does not hold all its pixels";
    const QByteArray palette = encoded(grey8(11, 11, pattern), "BMP");
    const QByteArray deep = encoded(grey32(11, 11, pattern), "BMP");
    const QByteArray jpeg = encoded(grey8(11, 11, pattern).convertToFormat(QImage::Format_Grayscale8), "JPEG");
    // Its scan's coded data starts after the scan header's length.
    const int scan = jpeg.indexOf("\xff\xda");
    const int scanData = scan + 2 + (uchar(jpeg[scan + 2]) << 8 | uchar(jpeg[scan + 3]));
    const QByteArray xbm = encoded(grey8(11, 11, pattern).convertToFormat(QImage::Format_MonoLSB), "XBM");
    const QByteArray png = encoded(grey8(11, 11, pattern), "PNG");
    const QByteArray pgm = encoded(grey8(11, 11, pattern), "PGM");
    // Eleven rows of one grey each (file row r is 100 + r), each ended; the
    // 4-bit ones take two alternating greys a run.
    QByteArray rows8;
    QByteArray rows4;
    for (int r = 0; r < 11; r++) {
        rows8 += bytesOf({11, 100 + r, 0, 0});
        rows4 += bytesOf({11, r * 17 + 1, 0, 0});
    }
    // Pixels given as they are: 5 of them, padded to two bytes, then 6 in a run.
    QByteArray literal8;
    QByteArray literal4;
    for (int r = 0; r < 11; r++) {
        literal8 += bytesOf({0, 5, 10, 20, 30, 40, 50, 0, 6, 60, 0, 0});
        literal4 += bytesOf({0, 5, 0x12, 0x34, 0x50, 0, 6, 0x67, 0, 0});
    }
    const QByteArray end = bytesOf({0, 1});
    QByteArray jump = bytesOf({11, 100, 0, 0, 0, 2, 3, 1}); // 3 right and a row down
    for (int r = 2; r < 11; r++)
        jump += bytesOf({11, 100 + r, 0, 0});
    const std::vector<ImageCase> cases = {
        {"the fuzzer's palette BMP, cut in its pixels", keptFuzzInput("palette-bmp-cut-in-its-pixels.bmp"), incomplete},
        {"Qt's palette BMP", palette, nullptr},
        {"Qt's palette BMP less its last byte", palette.left(palette.size() - 1), incomplete},
        {"Qt's palette BMP less its last row", palette.left(palette.size() - 12), incomplete},
        {"Qt's palette BMP stored top down, cut", topDown(palette).left(palette.size() - 30), incomplete},
        {"Qt's 24-bit BMP", deep, nullptr},
        {"Qt's 24-bit BMP less its last byte", deep.left(deep.size() - 1), incomplete},
        {"Qt's 24-bit BMP cut after its header", deep.left(60), incomplete},
        {"runs of 8 bits, each row ended", runLengthBmp(8, 11, 11, rows8 + end), nullptr},
        {"runs of 8 bits, no end mark", runLengthBmp(8, 11, 11, rows8), nullptr},
        {"runs of 8 bits, pixels as they are", runLengthBmp(8, 11, 11, literal8 + end), nullptr},
        {"runs of 8 bits, ended after two rows", runLengthBmp(8, 11, 11, rows8.left(8) + end), incomplete},
        {"runs of 8 bits, a jump over pixels", runLengthBmp(8, 11, 11, jump + end), incomplete},
        {"runs of 8 bits, cut in a row", runLengthBmp(8, 11, 11, rows8.left(21)), incomplete},
        {"runs of 8 bits, a row ended short", runLengthBmp(8, 11, 11, bytesOf({10, 7, 0, 0}) + rows8.mid(4) + end),
         incomplete},
        {"runs of 8 bits, cut in pixels as they are", runLengthBmp(8, 11, 11, literal8.left(16)), incomplete},
        {"runs of 4 bits", runLengthBmp(4, 11, 11, rows4 + end), nullptr},
        {"runs of 4 bits, pixels as they are", runLengthBmp(4, 11, 11, literal4 + end), nullptr},
        {"runs of 4 bits, cut in a row", runLengthBmp(4, 11, 11, rows4.left(41)), incomplete},
        {"Qt's JPEG", jpeg, nullptr},
        {"Qt's JPEG less its end marker", jpeg.left(jpeg.size() - 2), incomplete},
        {"Qt's JPEG cut in its scan", jpeg.left((scanData + jpeg.size()) / 2), incomplete},
        {"a GIF", gif(11, 11, pattern, 121), nullptr},
        {"a GIF cut in its image", gif(11, 11, pattern, 121).left(300 + 13 + 768 - 200), incomplete},
        {"a GIF whose codes end after 100 pixels", gif(11, 11, pattern, 100), incomplete},
        {"Qt's XBM", xbm, nullptr},
        {"Qt's XBM cut after 10 bytes of its pixels", xbm.left(xbm.indexOf("0x") + 6 * 10), incomplete},
        {"Qt's PNG", png, nullptr},
        {"Qt's PNG cut in its pixels", png.left(png.size() - 20), "not a grayscale image"},
        {"Qt's PGM", pgm, nullptr},
        {"Qt's PGM less its last byte", pgm.left(pgm.size() - 1), "not a grayscale image"},
    };
    expectLoadsInLittleMemory(mEarth, cases);
}

TEST_F(MapImagesTest, RefusedImportsChangeNothing)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    map.setHeightAtCorner(4, 4, 5.0f);
    QImage colour(11, 11, QImage::Format_RGB32);
    colour.fill(qRgb(10, 20, 30));
    {
        DebugCapture capture;
        EXPECT_FALSE(map.importHeightMapImage(colour));
        EXPECT_EQ(capture.linesWith("not a grayscale image").count(), 1);
    }
    {
        DebugCapture capture;
        EXPECT_FALSE(map.importHeightMapImage(grey32(11, 12, pattern)));
        EXPECT_EQ(capture.linesWith("WARNING: ").filter("image is of size 11*12 we need: 11*11").count(), 1);
    }
    EXPECT_FALSE(map.importHeightMapImage(QImage()));
    EXPECT_EQ(map.heightAtCorner(4, 4), 5.0f);

    VornaMap empty;
    DebugCapture capture;
    EXPECT_FALSE(empty.loadHeightMapImage(QByteArray()));
    EXPECT_EQ(capture.linesWith("invalid map geo").count(), 1);
}

TEST_F(MapImagesTest, SaveWithoutArrays)
{
    VornaMap empty;
    {
        DebugCapture capture;
        EXPECT_TRUE(empty.saveHeightMapImage().isEmpty());
        EXPECT_TRUE(empty.saveTexMapImage(0).isEmpty());
        EXPECT_EQ(capture.linesWith("Cannot save empty map").count(), 2);
    }
    VornaMap sized;
    sized.resize(10, 10);
    const QImage heights = QImage::fromData(sized.saveHeightMapImage(), "PNG");
    ASSERT_EQ(heights.width(), 11);
    for (int y = 0; y < 11; y++)
        for (int x = 0; x < 11; x++)
            EXPECT_EQ(heights.pixel(x, y), qRgb(105, 105, 105));
    const QImage tex = QImage::fromData(sized.saveTexMapImage(2), "PNG");
    EXPECT_EQ(tex.pixel(10, 10), qRgb(0, 0, 0));
}

TEST_F(MapImagesTest, TextureImagesOfANewMap)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 11, mEarth));
    for (unsigned int t = 0; t < 3; t++) {
        const QImage image = QImage::fromData(map.saveTexMapImage(t), "PNG");
        ASSERT_EQ(image.width(), 11);
        ASSERT_EQ(image.height(), 12);
        const QRgb expected = t == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 11; x++)
                ASSERT_EQ(image.pixel(x, y), expected);
    }
    DebugCapture capture;
    EXPECT_TRUE(map.saveTexMapImage(3).isEmpty());
    EXPECT_EQ(capture.linesWith("invalid texture 3").count(), 1);
}

} // namespace
