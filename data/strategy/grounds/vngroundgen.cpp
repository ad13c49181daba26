// Writes the sample ground themes: copies each theme's index.ground and
// paints its texture images (small procedural patterns, our own).
//   vngroundgen <source folder with theme folders> <output folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

// Fills an output folder with sample themes in two passes. main first copies the index of each
// theme folder that has one, creating the output folders on the way, and then paints a fixed table
// of images. The order matters, because saving an image creates no folder. Each table row goes
// through paint, which scatters detail pixels over the base colour at places drawn from
// nextRandom, starting at the row's seed. The first failure ends the run with 1.
struct TextureImage {
    const char* theme;
    const char* file;
    int width;
    int height;
    QRgb base;
    QRgb detail;
    int seed;
};

// Frames of one animated texture differ only in their seed.
const TextureImage images[] = {
    {"earth", "grass.png", 64, 64, qRgb(40, 150, 40), qRgb(90, 200, 60), 1},
    {"earth", "water01.png", 64, 64, qRgb(20, 60, 180), qRgb(80, 140, 230), 2},
    {"earth", "water02.png", 64, 64, qRgb(20, 60, 180), qRgb(80, 140, 230), 3},
    {"earth", "mud.png", 64, 64, qRgb(110, 80, 40), qRgb(70, 50, 25), 4},
    {"earth", "rock.jpg", 64, 64, qRgb(120, 120, 120), qRgb(170, 170, 165), 5},
    {"earth", "button-rock.png", 64, 32, qRgb(100, 100, 100), qRgb(200, 200, 200), 6},
    {"frost", "snow.png", 32, 32, qRgb(235, 235, 245), qRgb(210, 215, 235), 7},
    {"frost", "ice01.png", 32, 32, qRgb(150, 200, 230), qRgb(200, 230, 250), 8},
    {"frost", "ice02.png", 32, 32, qRgb(150, 200, 230), qRgb(200, 230, 250), 9},
};

// A small linear congruential generator keeps the images the same on every build.
unsigned int nextRandom(unsigned int& state)
{
    // Unsigned arithmetic wraps instead of overflowing, so the sequence is well defined. Seed 1
    // gives 1103527590, and bits 16 to 30 of that are 16838.
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
}

QImage paint(const TextureImage& t)
{
    QImage image(t.width, t.height, QImage::Format_RGB32);
    image.fill(t.base);
    unsigned int state = t.seed;
    for (int i = 0; i < t.width * t.height / 6; i++) {
        // Two statements fix the order of the draws, which would be unspecified between the
        // arguments of one call. Seed 1 draws 16838 and 5758, so grass.png gets its first detail
        // pixel at (6, 62).
        const int x = nextRandom(state) % t.width;
        const int y = nextRandom(state) % t.height;
        image.setPixel(x, y, t.detail);
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: vngroundgen <source folder> <output folder>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    for (const QString& theme : QDir(source).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString from = source + "/" + theme + "/index.ground";
        if (!QFile::exists(from))
            continue;
        const QString dir = out + "/" + theme;
        if (!QDir().mkpath(dir)) {
            fprintf(stderr, "vngroundgen: cannot create %s\n", qPrintable(dir));
            return 1;
        }
        // QFile::copy refuses to replace an existing file, so the index from an earlier run has to
        // go first.
        QFile::remove(dir + "/index.ground");
        if (!QFile::copy(from, dir + "/index.ground")) {
            fprintf(stderr, "vngroundgen: cannot copy %s\n", qPrintable(from));
            return 1;
        }
    }
    for (const TextureImage& t : images) {
        const QString file = out + "/" + t.theme + "/" + t.file;
        if (!paint(t).save(file)) {
            fprintf(stderr, "vngroundgen: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
