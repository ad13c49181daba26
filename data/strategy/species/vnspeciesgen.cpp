// Writes the sample species ("human", and the small "desert") below a data
// directory: copies the species' text files and draws everything else, models (with vnmodelgen), overview and
// action pictures, particle textures, short sounds, and the model textures
// with the texture directory's marker.
//
//     vnspeciesgen <species source dir> <data dir>
#include "vnmodelgen.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

namespace {

// Always returns false, so a caller can report and give up in a single return statement.
bool fail(const QString& what)
{
    fprintf(stderr, "vnspeciesgen: %s\n", qPrintable(what));
    return false;
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The iterator's paths begin with from, so cutting off that length leaves the part below
        // it: "src/human/units/a.txt" with from "src/human" gives "/units/a.txt". This relies on
        // from having no trailing slash.
        const QString target = to + file.mid(from.length());
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy refuses to overwrite, so an earlier run's file has to go first. Files in the
        // target that have no counterpart in the source stay where they are.
        QFile::remove(target);
        if (!QFile::copy(file, target))
            return fail(QStringLiteral("cannot copy ") + file);
    }
    return true;
}

// Creates the folder first, so callers need not. QImage takes the format from the file's ending.
bool savePng(const QImage& image, const QString& file)
{
    QDir().mkpath(QFileInfo(file).path());
    if (!image.save(file))
        return fail(QStringLiteral("cannot write ") + file);
    return true;
}

// A 32-bit overview: a grey plate with a darker border, the unit's own mark
// and a clearly red patch that turns into the team colour.
QImage overview(int size, const QColor& mark, int shape)
{
    // All measures follow from size. At 64 the pen is 4 wide, the mark fills the 32 x 32 square at
    // (16, 16), and the red patch is 16 x 8 at (8, 48). Shape 0 is a square, 1 a circle and any
    // other value a triangle.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor(90, 96, 90));
    QPainter p(&image);
    p.setPen(QPen(QColor(40, 44, 40), size / 16));
    p.drawRect(0, 0, size - 1, size - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    const int m = size / 4;
    if (shape == 0)
        p.drawRect(m, m, size - 2 * m, size - 2 * m);
    else if (shape == 1)
        p.drawEllipse(m, m, size - 2 * m, size - 2 * m);
    else
        p.drawPolygon(QPolygon({QPoint(size / 2, m), QPoint(size - m, size - m), QPoint(m, size - m)}));
    p.setBrush(QColor(220, 30, 30));
    p.drawRect(size / 8, size - size / 4, size / 4, size / 8);
    p.end();
    return image;
}

// A checkerboard of 8-pixel squares with b in the top left corner: pixel (0, 0) gets b, (8, 0)
// gets a and (8, 8) gets b again. A 64 x 64 picture holds 8 x 8 squares.
QImage flat(int w, int h, const QColor& a, const QColor& b)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++)
            image.setPixel(x, y, ((x / 8 + y / 8) % 2 ? a : b).rgb());
    }
    return image;
}

// A soft round puff whose alpha falls off to the edge.
QImage puff(int size, const QColor& color, float spread)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // For an even size the centre lies between pixels: 7.5 for 16.
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            // Distance from the centre as a share of the puff's radius, c * spread. With size 16
            // and spread 1 the four middle pixels have d of about 0.094 and alpha 230, while the
            // corners lie beyond 1 and are fully transparent.
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (c * spread);
            const int a = d >= 1.0f ? 0 : (int)(255 * (1.0f - d));
            image.setPixel(x, y, qRgba(color.red(), color.green(), color.blue(), a));
        }
    }
    return image;
}

// 22050 Hz, mono, 16-bit PCM behind the plain 44-byte header.
bool writeWav(const QString& file, double seconds, double f0, double f1)
{
    const uint32_t rate = 22050;
    const int n = (int)(seconds * rate);
    std::vector<int16_t> data((size_t)n);
    double phase = 0;
    for (int i = 0; i < n; i++) {
        const double t = (double)i / n;
        // The pitch slides evenly from f0 towards f1. Summing the phase step by step keeps the
        // wave continuous while the frequency changes.
        phase += 2 * M_PI * (f0 + (f1 - f0) * t) / rate;
        // The volume falls in a straight line from 8000 to almost nothing, so the sound ends
        // without a click.
        data[(size_t)i] = (int16_t)(8000 * (1.0 - t) * std::sin(phase));
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + file);
    // Both helpers copy the value's bytes as they lie in memory, which is WAV's low-byte-first
    // order on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // A sound of 0.1 s has 2205 samples, hence 4410 data bytes and a RIFF size of 4446.
    const uint32_t bytes = (uint32_t)(data.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(data.data()), bytes);
    return true;
}

// Replaces an existing target, which is removed before the copy starts; if the copy then fails,
// the old file is gone.
bool copyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return fail(QStringLiteral("cannot copy ") + from);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The core application suffices because the pictures are painted into QImage without any text,
    // so no display is needed.
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: vnspeciesgen <species source dir> <data dir>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString data = QString::fromLocal8Bit(argv[2]);
    const QString human = data + QStringLiteral("/vorna/themes/species/human");
    const QString textures = data + QStringLiteral("/vorna/themes/textures");

    // From here on ok is threaded through the steps: once one fails, the && skips the guarded ones
    // after it, so usually just the first failure is reported and the exit code becomes 1.
    bool ok = copyTree(source + QStringLiteral("/human"), human);

    // Models: the tank serves the tank and the harvester.
    const QString models = human + QStringLiteral("/.models");
    // The models are first written to a scratch folder under the generators' own names, then
    // copied to the places and names the species uses.
    ok = ok && vnmodelgen::writeUnitModels(models.toStdString());
    ok = ok && vnmodelgen::writeSpeciesModels(models.toStdString());
    ok = ok && copyFile(models + QStringLiteral("/tank.3ds"), human + QStringLiteral("/units/tank/unit.3ds"));
    ok = ok && copyFile(models + QStringLiteral("/tank.3ds"), human + QStringLiteral("/units/harvester/unit.3ds"));
    ok = ok && copyFile(models + QStringLiteral("/factory.3ds"), human + QStringLiteral("/units/factory/unit.3ds"));
    ok = ok && copyFile(models + QStringLiteral("/aircraft.3ds"), human + QStringLiteral("/units/bomber/unit.3ds"));
    for (const char* object : {"missile", "bomb", "mine", "fragment"}) {
        const QString name = QString::fromLatin1(object) + QStringLiteral(".3ds");
        ok = ok && copyFile(models + QLatin1Char('/') + name, human + QStringLiteral("/objects/") + name);
    }
    // Runs whether or not the copies worked, so the scratch folder does not stay behind in the
    // species after a failure.
    QDir(models).removeRecursively();

    // Tank and harvester share a model and a shape here, so the mark's colour is what tells their
    // pictures apart.
    const struct {
        const char* dir;
        QColor mark;
        int shape;
    } units[] = {{"factory", QColor(200, 200, 120), 0},
                 {"tank", QColor(120, 160, 90), 1},
                 {"bomber", QColor(140, 170, 220), 2},
                 {"harvester", QColor(220, 180, 60), 1}};
    for (const auto& u : units) {
        const QString dir = human + QStringLiteral("/units/") + QString::fromLatin1(u.dir);
        // The big and the small overview are the same 64-pixel picture under two names.
        ok = ok && savePng(overview(64, u.mark, u.shape), dir + QStringLiteral("/overview-big.png"));
        ok = ok && savePng(overview(64, u.mark, u.shape), dir + QStringLiteral("/overview-small.png"));
    }

    // Every action picture is a 48-pixel plate with a circle, so each needs a colour of its own.
    const struct {
        const char* file;
        QColor color;
    } pixmaps[] = {{"attack.png", QColor(200, 40, 40)},   {"move.png", QColor(40, 160, 40)},
                   {"follow.png", QColor(40, 120, 200)},  {"harvest.png", QColor(200, 170, 40)},
                   {"repair.png", QColor(40, 200, 200)},  {"stop.png", QColor(120, 120, 120)},
                   {"laymine.png", QColor(120, 90, 40)},  {"dropbomb.png", QColor(90, 40, 120)},
                   {"research.png", QColor(200, 120, 200)}};
    for (const auto& p : pixmaps)
        ok = ok && savePng(overview(48, p.color, 1), human + QStringLiteral("/pixmaps/") + QString::fromLatin1(p.file));

    // Four explosion steps from bright to dark, and one smoke puff.
    const QColor steps[4] = {QColor(255, 240, 160), QColor(255, 170, 60), QColor(200, 80, 30), QColor(90, 60, 50)};
    // The puffs shrink as they darken: spread runs from 1.0 down to 0.7, a radius of 7.5 down to
    // 5.25 pixels, for explosion0.png to explosion3.png.
    for (int i = 0; i < 4; i++)
        ok = ok && savePng(puff(16, steps[i], 1.0f - 0.1f * i),
                           human + QStringLiteral("/particles/explosion%1.png").arg(i));
    ok = ok && savePng(puff(16, QColor(160, 160, 160), 0.9f), human + QStringLiteral("/particles/smoke.png"));

    // f0 is the starting and f1 the final pitch in Hz. Equal values, as for order_select, give a
    // steady tone.
    const struct {
        const char* name;
        double seconds, f0, f1;
    } sounds[] = {{"order_move", 0.15, 660, 880},        {"order_attack", 0.15, 880, 440},
                  {"order_select", 0.08, 990, 990},      {"report_produced", 0.25, 440, 880},
                  {"report_destroyed", 0.3, 300, 80},    {"report_underattack", 0.25, 700, 500},
                  {"shoot", 0.1, 200, 60},               {"hit", 0.12, 120, 40},
                  {"missile_fly", 0.3, 500, 300},        {"report_minimap_activated", 0.2, 500, 1000},
                  {"report_minimap_deactivated", 0.2, 1000, 500}};
    // writeWav does not create folders, unlike savePng and copyFile, so this must come before the
    // loop.
    QDir().mkpath(human + QStringLiteral("/sounds"));
    // Unit sounds are numbered variants; the general reports have one file.
    for (const auto& s : sounds) {
        const QString name = QString::fromLatin1(s.name);
        // "shoot" becomes shoot_1.wav, while report_minimap_activated keeps its plain name. The
        // test is on the longer prefix because other reports, such as report_destroyed, do take
        // the number.
        const QString file = name.startsWith(QLatin1String("report_minimap")) ? name : name + QStringLiteral("_1");
        ok = ok && writeWav(human + QStringLiteral("/sounds/%1.wav").arg(file), s.seconds, s.f0, s.f1);
    }

    // A second, small species: an outpost (construction steps) and a rover,
    // one object, three actions, one technology and no sounds.
    const QString desert = data + QStringLiteral("/vorna/themes/species/desert");
    // The second species depends on the first: with ok already false none of its files are copied
    // or drawn.
    ok = ok && copyTree(source + QStringLiteral("/desert"), desert);
    const QString desertModels = desert + QStringLiteral("/.models");
    // Both generators write their full sets although just three of the models are used; the rest
    // vanish with the scratch folder.
    ok = ok && vnmodelgen::writeUnitModels(desertModels.toStdString());
    ok = ok && vnmodelgen::writeSpeciesModels(desertModels.toStdString());
    ok = ok && copyFile(desertModels + QStringLiteral("/factory.3ds"), desert + QStringLiteral("/units/outpost/unit.3ds"));
    ok = ok && copyFile(desertModels + QStringLiteral("/aircraft.3ds"), desert + QStringLiteral("/units/rover/unit.3ds"));
    // The object gets its name from the copy: the mine's model serves as the rock.
    ok = ok && copyFile(desertModels + QStringLiteral("/mine.3ds"), desert + QStringLiteral("/objects/rock.3ds"));
    QDir(desertModels).removeRecursively();
    const struct {
        const char* dir;
        QColor mark;
        int shape;
    } desertUnits[] = {{"outpost", QColor(210, 170, 110), 0}, {"rover", QColor(230, 200, 140), 2}};
    for (const auto& u : desertUnits) {
        const QString dir = desert + QStringLiteral("/units/") + QString::fromLatin1(u.dir);
        ok = ok && savePng(overview(64, u.mark, u.shape), dir + QStringLiteral("/overview-big.png"));
        ok = ok && savePng(overview(64, u.mark, u.shape), dir + QStringLiteral("/overview-small.png"));
    }
    // These three differ in shape as well as colour: a triangle, a circle and a square.
    ok = ok && savePng(overview(48, QColor(200, 150, 60), 2), desert + QStringLiteral("/pixmaps/move.png"));
    ok = ok && savePng(overview(48, QColor(160, 110, 40), 1), desert + QStringLiteral("/pixmaps/follow.png"));
    ok = ok && savePng(overview(48, QColor(120, 120, 120), 0), desert + QStringLiteral("/pixmaps/stop.png"));

    // The model textures, and the marker the texture directory is found by.
    QDir().mkpath(textures);
    // Not guarded by ok, so this file is attempted even after an earlier failure. Only a failure
    // here changes ok; success cannot hide what went wrong before.
    if (!flat(64, 64, QColor(150, 150, 140), QColor(130, 130, 122)).save(textures + QStringLiteral("/concrt1.jpg")))
        ok = fail(QStringLiteral("cannot write concrt1.jpg"));
    // These lie in the folder beside the species rather than inside one, so a single set is
    // written for both. Most pairs are two close shades, which gives a faint check pattern.
    const struct {
        const char* file;
        QColor a, b;
    } modelTextures[] = {{"tank_armour.png", QColor(90, 110, 70), QColor(80, 96, 62)},
                         {"factory_wall.png", QColor(160, 150, 130), QColor(140, 130, 112)},
                         {"aircraft_skin.png", QColor(150, 160, 175), QColor(135, 145, 160)},
                         {"missile_paint.png", QColor(210, 210, 210), QColor(190, 190, 190)},
                         // The sample models of the model inspector.
                         {"crate_planks.png", QColor(150, 110, 60), QColor(130, 95, 50)},
                         {"mast_steel.png", QColor(170, 170, 180), QColor(150, 150, 160)},
                         {"flag.png", QColor(230, 40, 40), QColor(240, 240, 240)},
                         {"paint.png", QColor(120, 120, 120), QColor(100, 100, 100)}};
    for (const auto& t : modelTextures)
        ok = ok && savePng(flat(64, 64, t.a, t.b), textures + QLatin1Char('/') + QString::fromLatin1(t.file));
    // 1 means that some step failed, and the files made before it remain; 2 is kept for wrong
    // arguments.
    return ok ? 0 : 1;
}
