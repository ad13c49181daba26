// The minimap's whole-map redraw (initFogOfWar without fog: four corners of
// four textures blended per cell) on 100 x 100 and 500 x 500 maps at zoom 1
// and 3, beside a QImage scanline loop computing the same colours, in rounds
// that take turns at going first; the medians count and both pictures must
// be the same.
#include "benchutil.h"
#include "harness/tempdir.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vntexmap.h"
#include "vornaconfig.h"
#include "vornadata.h"
#include "vornagrounddata.h"
#include "vornagroundtheme.h"
#include "vornamap.h"
#include "vornaminimap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <cstdio>

namespace {

// Four textures with distinct minimap colours.
VornaGroundTheme* writeTheme(const vntest::TempDir& dir, VornaData* data)
{
    QString text = QStringLiteral("[Vorna Ground]\nIdentifier=bench\nTextures=4\n");
    const char* colors[4] = {"40,150,40", "20,60,180", "110,80,40", "120,120,120"};
    // The first arg call fills both %1 places and the second fills %2, so i = 1 gives section
    // Texture_1, file t1.png and colour 20,60,180. The number of sections must stay equal to the
    // Textures=4 written above.
    for (int i = 0; i < 4; i++)
        text += QStringLiteral("[Texture_%1]\nFile=t%1.png\nAmountOfLand=255\nAmountOfWater=0\nMiniMapColor=%2\n").arg(i).arg(QLatin1String(colors[i]));
    dir.write("bench/index.ground", text.toStdString());
    VornaGroundTheme* theme = new VornaGroundTheme();
    VornaGroundData* ground = new VornaGroundData(QString::fromStdString(dir.file("bench/index.ground")), theme);
    data->insertGroundTheme(ground);
    return theme;
}

void spreadTextures(VornaMap& map)
{
    VnTexMap* tex = map.texMap();
    // Both bounds are inclusive because weights sit on cell corners, one more than cells each way:
    // a 100 x 100 map has 101 x 101 of them, and the reference loop reads x + 1 and y + 1 at the
    // last cell.
    for (unsigned int y = 0; y <= map.height(); y++) {
        for (unsigned int x = 0; x <= map.width(); x++) {
            // The weights vary from corner to corner and between textures: x = 1, y = 2, t = 3
            // gives 272 % 256 = 16. The steps of 71 keep the four at a corner distinct, so they
            // are never all zero.
            for (unsigned int t = 0; t < 4; t++)
                tex->setTexValue(t, int(x), int(y), (unsigned char)((x * 37 + y * 11 + t * 71) % 256));
        }
    }
}

// The same blend, written straight into the scan lines of an image.
QImage scanlineReference(VornaMap& map, int cellSize)
{
    QImage image(int(map.width()) * cellSize, int(map.height()) * cellSize, QImage::Format_RGB32);
    VnTexMap* tex = map.texMap();
    QRgb colors[4];
    // Colours come from the map, not from the theme's text, so both sides blend the same values.
    for (unsigned int t = 0; t < 4; t++)
        colors[t] = map.miniMapColor(t);
    for (int y = 0; y < int(map.height()); y++) {
        // Room for eight pixel rows per cell, so cellSize must not exceed 8; main passes 2 and 6.
        QRgb* lines[8];
        for (int k = 0; k < cellSize; k++)
            lines[k] = reinterpret_cast<QRgb*>(image.scanLine(y * cellSize + k));
        for (int x = 0; x < int(map.width()); x++) {
            const int corners[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
            int tr = 0, tg = 0, tb = 0;
            for (const auto& c : corners) {
                int r = 0, g = 0, b = 0, sum = 0;
                for (unsigned int t = 0; t < 4; t++) {
                    const int a = tex->texValue(t, c[0], c[1]);
                    sum += a;
                    // The division truncates per texture, before the summing. Dividing the
                    // finished sum instead could shift a channel by a step or more, and the
                    // pictures are compared for equality.
                    r += qRed(colors[t]) * a / 255;
                    g += qGreen(colors[t]) * a / 255;
                    b += qBlue(colors[t]) * a / 255;
                }
                // A corner without any texture adds black, yet still counts in the division by 4
                // below.
                if (sum) {
                    // Scales by the real weight sum, which need not be 255. Weights 0, 71, 142,
                    // 213 with reds 40, 20, 110, 120 give r = 0 + 5 + 61 + 100 = 166 and sum =
                    // 426, so 166 * 255 / 426 = 99. As r never exceeds sum, the result stays
                    // within 255.
                    tr += r * 255 / sum;
                    tg += g * 255 / sum;
                    tb += b * 255 / sum;
                }
            }
            const QRgb color = qRgb(tr / 4, tg / 4, tb / 4);
            for (int k = 0; k < cellSize; k++)
                for (int j = 0; j < cellSize; j++)
                    lines[k][x * cellSize + j] = color;
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The generated theme pictures of the build.
    qputenv("XDG_DATA_DIRS", VN_BENCH_DATA_DIR);
    QApplication app(argc, argv);
    VnGlobal::initStatic();
    VnItemListHandler handler;
    VnGlobal::mVnGlobal->setPointer(&handler, GlobalItemListHandler);
    VornaData data;
    VnGlobal::mVnGlobal->setPointer(&data, GlobalData);
    VornaConfig config;
    VnGlobal::mVnGlobal->setPointer(&config, GlobalConfig);
    vntest::TempDir dir;
    VornaGroundTheme* theme = writeTheme(dir, &data);

    for (unsigned int size : {100u, 500u}) {
        VornaMap map;
        if (!map.createNewMap(size, size, theme)) {
            fprintf(stderr, "could not create a %u map\n", size);
            return 1;
        }
        spreadTextures(map);
        for (double zoom : {1.0, 3.0}) {
            // Scale times zoom is the cell size handed to the reference below, 2 and 6 pixels;
            // change the 2.0 in both places or the pictures differ in size.
            config.setMiniMapScale(2.0);
            config.setMiniMapZoom(zoom);
            VornaMiniMap minimap;
            minimap.setMap(&map);
            minimap.initMap();
            // Grabbing renders a widget that was never shown, and doing it here keeps that first
            // build out of the timing.
            minimap.mapArea()->grab(); // builds the picture at this zoom
            QImage reference;
            const bench::Medians m = bench::compare([&] { minimap.initFogOfWar(nullptr); },
                                                    [&] { reference = scanlineReference(map, int(2.0 * zoom)); });
            // QImage's comparison also looks at the format, so the picture is brought to the
            // reference's RGB32 first.
            const QImage ground = minimap.ground()->toImage().convertToFormat(QImage::Format_RGB32);
            bench::check(ground == reference, "the minimap's picture of %ux%u at zoom %.0f differs from the scanline "
                                              "loop's", size, size, zoom);
            printf("%ux%u zoom %.0f: initFogOfWar %.1f ms, scanline loop %.1f ms\n", size, size, zoom,
                   m.ours * 1e3, m.reference * 1e3);
            bench::ratio("minimap_fog_" + std::to_string(size) + "_zoom" + std::to_string(int(zoom)), m.ratio(), "<=",
                         10);
        }
    }
    // The registered objects are locals of main; their pointers are withdrawn while they still
    // exist, since the global object would otherwise be left pointing at destroyed ones.
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalConfig);
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalData);
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalItemListHandler);
    return bench::status();
}
