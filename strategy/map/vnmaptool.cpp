// Developer tool: creates a map on an installed ground theme, writes the
// pieces a playfield stores (map.xml, the texture-map stream, the height
// image) and reads them back.
//   vnmaptool themes
//   vnmaptool create <width> <height> <theme id> <folder>
//   vnmaptool check <folder>
#include "cell.h"
#include "vnglobal.h"
#include "vnheightmap.h"
#include "vnitemlist.h"
#include "vnstream.h"
#include "vntexmap.h"
#include "vornadata.h"
#include "vornagroundtheme.h"
#include "vornamap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <memory>

namespace {

// Truncates an existing file, and counts a short write as a failure just like a failed open. The
// message goes out here, so callers need only pass the false on.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        fprintf(stderr, "vnmaptool: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// On failure the caller's byte array is left as it was. An empty file still counts as read, and it
// is up to the map's loaders to reject its contents.
bool readFile(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "vnmaptool: cannot read %s\n", qPrintable(path));
        return false;
    }
    *bytes = file.readAll();
    return true;
}

// The playfield's way of reading a map: description, weights, heights, then cells from the weights.
bool loadMap(VornaMap& map, const QString& dir)
{
    QByteArray xml, tex, heights;
    // The three pieces are read before the map is touched, so a missing file stops the load while
    // the map is still unchanged.
    if (!readFile(dir + "/map.xml", &xml) || !readFile(dir + "/texmap", &tex) ||
        !readFile(dir + "/heightmap.png", &heights))
        return false;
    if (!map.loadMapFromFile(xml))
        return false;
    VnDataStream texStream(tex);
    if (!map.loadTexMap(texStream))
        return false;
    if (!map.loadHeightMapImage(heights))
        return false;
    return map.generateCellsFromTexMap();
}

// Needs a fully loaded map, because cells, heights, theme and texture map are all used without a
// null check.
void printSummary(VornaMap& map)
{
    int land = 0;
    float lowest = 1000.0f, highest = -1000.0f;
    for (unsigned int x = 0; x < map.width(); x++)
        for (unsigned int y = 0; y < map.height(); y++)
            land += map.cell(x, y)->isLand() ? 1 : 0;
    // Heights sit on corners, and a map has one more corner than cells along each axis, hence the
    // <= here and the < in the cell loop above. A 10x10 map has 100 cells but 121 corners.
    for (unsigned int x = 0; x <= map.width(); x++)
        for (unsigned int y = 0; y <= map.height(); y++) {
            lowest = qMin(lowest, map.heightAtCorner(x, y));
            highest = qMax(highest, map.heightAtCorner(x, y));
        }
    printf("map %ux%u, ground theme \"%s\" with %u textures\n", map.width(), map.height(),
           map.groundTheme()->identifier().toUtf8().constData(), map.texMap()->textureCount());
    printf("%d land cells, %u water cells, heights %.1f .. %.1f\n", land, map.width() * map.height() - land, lowest,
           highest);
}

// Compares what the files carry and what is derived from them. The size check must come first,
// because the loops run to a's limits and index b with the same coordinates.
bool sameMap(VornaMap& a, VornaMap& b)
{
    // Themes are compared by address: both maps take theirs from the same data registry, so the
    // same identifier gives the same object.
    if (a.width() != b.width() || a.height() != b.height() || a.groundTheme() != b.groundTheme())
        return false;
    for (unsigned int x = 0; x <= a.width(); x++)
        for (unsigned int y = 0; y <= a.height(); y++) {
            // Exact float comparison works when both height sets went through the same image. A
            // map whose heights never made that trip could differ by rounding.
            if (a.heightAtCorner(x, y) != b.heightAtCorner(x, y))
                return false;
            for (unsigned int t = 0; t < a.texMap()->textureCount(); t++)
                if (a.texMap()->texValue(t, x, y) != b.texMap()->texValue(t, x, y))
                    return false;
        }
    for (unsigned int x = 0; x < a.width(); x++)
        for (unsigned int y = 0; y < a.height(); y++)
            if (a.cell(x, y)->amountOfLand() != b.cell(x, y)->amountOfLand())
                return false;
    return true;
}

// Returns 2, the exit code for a wrong command line, so that callers can return the result
// directly. Failures of the work itself exit with 1.
int usage()
{
    fprintf(stderr, "usage: vnmaptool themes\n"
                    "       vnmaptool create <width> <height> <theme id> <folder>\n"
                    "       vnmaptool check <folder>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();

    // The global object has to exist before pointers are set on it, and the data object has to be
    // set before createGroundThemeList registers themes with it.
    VnGlobal::initStatic();
    auto handler = std::make_unique<VnItemListHandler>();
    auto data = std::make_unique<VornaData>();
    VnGlobal::mVnGlobal->setPointer(handler.get(), GlobalItemListHandler);
    VnGlobal::mVnGlobal->setPointer(data.get(), GlobalData);
    // Declared after data, so its destructor runs first on every return below and clears the
    // global pointer before the data object is freed.
    struct Reset {
        ~Reset()
        {
            VnGlobal::mVnGlobal->setPointer(nullptr, GlobalData);
        }
    } reset;
    if (!VornaGroundTheme::createGroundThemeList()) {
        fprintf(stderr, "vnmaptool: no ground themes installed\n");
        return 1;
    }

    const QString command = args.at(0);
    if (command == "themes" && args.count() == 1) {
        QStringList ids = data->availableGroundThemes();
        ids.sort();
        for (const QString& id : ids) {
            auto* theme = static_cast<VornaGroundTheme*>(data->groundTheme(id));
            printf("%s: %u textures\n", id.toUtf8().constData(), theme->textureCount());
        }
        return 0;
    }
    if (command == "check" && args.count() == 2) {
        VornaMap map;
        if (!loadMap(map, args.at(1))) {
            fprintf(stderr, "vnmaptool: %s does not hold a valid map\n", qPrintable(args.at(1)));
            return 1;
        }
        printSummary(map);
        return 0;
    }
    // A known command with the wrong number of arguments also ends up here, since the branches
    // above test the count as well as the name.
    if (command != "create" || args.count() != 5)
        return usage();

    // This only establishes that both arguments are numbers. Whether the size is acceptable is
    // decided by createNewMap, whose refusal exits with 1 instead of 2.
    bool okW = false, okH = false;
    const unsigned int width = args.at(1).toUInt(&okW);
    const unsigned int height = args.at(2).toUInt(&okH);
    if (!okW || !okH) {
        fprintf(stderr, "vnmaptool: width and height must be numbers\n");
        return 2;
    }
    auto* theme = static_cast<VornaGroundTheme*>(data->groundTheme(args.at(3)));
    if (!theme) {
        fprintf(stderr, "vnmaptool: no ground theme \"%s\"\n", args.at(3).toUtf8().constData());
        return 1;
    }
    VornaMap map;
    if (!map.createNewMap(width, height, theme)) {
        fprintf(stderr, "vnmaptool: could not create a %ux%u map\n", width, height);
        return 1;
    }
    // A little relief and a lake, so the files show something.
    for (unsigned int x = 0; x <= width; x++)
        for (unsigned int y = 0; y <= height; y++)
            map.setHeightAtCorner(x, y, (float)((x * 7 + y * 3) % 40) / 10.0f - 1.0f);
    // Moves the weight from texture 0 to texture 1 on the corners from 1 up to, but not including,
    // a third of the size: corners 1 and 2 per axis on a 10x10 map. A theme with a single texture
    // has no second plane to move it to.
    if (theme->textureCount() > 1) {
        for (unsigned int x = 1; x < width / 3; x++)
            for (unsigned int y = 1; y < height / 3; y++) {
                map.texMap()->setTexValue(0, x, y, 0);
                map.texMap()->setTexValue(1, x, y, 255);
            }
        // setTexValue changes weights and nothing else, so the cells have to be derived again
        // before they match the new textures.
        map.generateCellsFromTexMap();
    }

    const QString dir = args.at(4);
    if (!QDir().mkpath(dir)) {
        fprintf(stderr, "vnmaptool: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    // Texture stream and height image are both produced in memory before the first file is
    // written, so a map that cannot be saved leaves no partial set of files behind.
    QByteArray tex;
    {
        VnDataStream stream(&tex, QIODevice::WriteOnly);
        if (!map.saveTexMap(stream))
            return 1;
    }
    const QByteArray heights = map.saveHeightMapImage();
    if (heights.isEmpty() || !writeFile(dir + "/map.xml", map.saveMapToFile()) || !writeFile(dir + "/texmap", tex) ||
        !writeFile(dir + "/heightmap.png", heights))
        return 1;

    VornaMap reread;
    // Reads the files back through the same function that the check command uses.
    if (!loadMap(reread, dir)) {
        fprintf(stderr, "vnmaptool: the written map does not read back\n");
        return 1;
    }
    // Heights pass through grey levels; compare with the map after the same trip.
    if (!map.loadHeightMapImage(heights) || !sameMap(map, reread)) {
        fprintf(stderr, "vnmaptool: the map read back differs from the one written\n");
        return 1;
    }
    printSummary(reread);
    printf("written to %s and read back\n", qPrintable(dir));
    return 0;
}
