#include "vornamap.h"

#include "harness/childprocess.h"
#include "harness/debugcapture.h"
#include "mapfixture.h"
#include "vnheightmap.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = c.grey ? "invalid height of heightmap: " + std::to_string(c.h) + " must be: 11"
                                           : std::string("not a grayscale image");
        // Decoded at its size the larger image takes 30 MB.
        const vntest::ChildResult r = vntest::runWithMemoryLimit(24 * 1024 * 1024, [&] {
            VornaMap map;
            if (!map.createNewMap(10, 10, mEarth))
                _exit(90);
            map.setHeightAtCorner(4, 4, 5.0f);
            DebugCapture capture;
            const bool loaded = map.loadHeightMapImage(c.data);
            const QStringList lines = capture.lines();
            fprintf(stderr, "%s\n", qPrintable(lines.join('\n')));
            const bool said =
                lines.filter(QString::fromStdString(message)).count() == 1 && lines.filter("ERROR").count() == 1;
            _exit((loaded ? 1 : 0) + (said ? 2 : 0) + (map.heightAtCorner(4, 4) == 0.0f ? 4 : 0));
        });
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.exitCode, 2 + 4) << message << "\n" << r.err;
    }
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
