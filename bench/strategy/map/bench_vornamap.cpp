// Map costs measured in the same run: creating a 500 x 500 map (built,
// streamed and read back) against its budget of a second, with a memcpy of
// the same bytes for scale; and local height and texture edits on a 10 x 10
// and a 500 x 500 map, which must cost the same whatever the map's size.
// Medians of rounds in which the sides take turns at going first; both
// sizes' edits must leave the same heights and weights round the edits.
#include "benchutil.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstream.h"
#include "vntexmap.h"
#include "vornadata.h"
#include "vornagrounddata.h"
#include "vornagroundtheme.h"
#include "vornamap.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double memcpySeconds(size_t bytes, int repeat)
{
    std::vector<char> a(bytes, 1), b(bytes);
    const double t = bench::seconds_of([&] {
        for (int i = 0; i < repeat; i++) {
            a[i % bytes] = (char)i;
            memcpy(b.data(), a.data(), bytes);
        }
    });
    volatile char sink = b[bytes / 2];
    (void)sink;
    return t / repeat;
}

bool editorMode() { return false; }
unsigned int noCalls() { return 0; }

struct EditTimes {
    double height;
    double texture;
};

// Edits over the whole map, each touching its own few cells.
void heightEdits(VornaMap& map, unsigned int span, int edits)
{
    for (int i = 0; i < edits; i++)
        map.setHeightAtCorner(1 + i % span, 1 + (i / 7) % span, (float)(i % 50) / 10.0f);
}

void textureEdits(VornaMap& map, unsigned int span, int edits)
{
    unsigned int textures[2] = {0, 1};
    unsigned char alpha[2] = {100, 155};
    for (int i = 0; i < edits; i++) {
        alpha[0] = (unsigned char)i;
        alpha[1] = (unsigned char)(255 - i);
        map.slotChangeTexMap(1 + i % span, 1 + (i / 7) % span, 2, textures, alpha);
    }
}

VornaMap::GameHooks editorHooks()
{
    VornaMap::GameHooks hooks;
    hooks.gameMode = editorMode;
    hooks.advanceCallsCount = noCalls;
    return hooks;
}

// Heights and weights of the first 11 x 11 corners after the same edits
// there on a map of that size: a map's size must not change them.
double editedCorners(VornaGroundTheme* theme, unsigned int size)
{
    VornaMap map;
    map.setGameHooks(editorHooks());
    map.createNewMap(size, size, theme);
    heightEdits(map, 9, 1000);
    textureEdits(map, 9, 1000);
    double sum = 0;
    for (int y = 0; y <= 10; y++)
        for (int x = 0; x <= 10; x++)
            sum += map.heightAtCorner(x, y) + map.texMap()->texValue(0, x, y) + 3 * map.texMap()->texValue(1, x, y);
    return sum;
}

EditTimes timeEdits(VornaGroundTheme* theme, unsigned int size, int edits)
{
    VornaMap map;
    map.setGameHooks(editorHooks());
    map.createNewMap(size, size, theme);
    const double height = bench::seconds_of([&] { heightEdits(map, size - 1, edits); });
    const double texture = bench::seconds_of([&] { textureEdits(map, size - 1, edits); });
    return {height / edits, texture / edits};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QFile file(dir.filePath("index.ground"));
    file.open(QIODevice::WriteOnly);
    file.write("[Vorna Ground]\nIdentifier=bench\nTextures=4\n"
               "[Texture_0]\nFile=a\nAmountOfLand=255\nAmountOfWater=0\n"
               "[Texture_1]\nFile=b\nAmountOfLand=0\nAmountOfWater=255\n"
               "[Texture_2]\nFile=c\nAmountOfLand=128\nAmountOfWater=127\n"
               "[Texture_3]\nFile=d\nAmountOfLand=255\nAmountOfWater=0\n");
    file.close();

    VnGlobal::initStatic();
    VnItemListHandler handler;
    VornaData data;
    VnGlobal::mVnGlobal->setPointer(&handler, GlobalItemListHandler);
    VnGlobal::mVnGlobal->setPointer(&data, GlobalData);
    auto* groundData = new VornaGroundData(file.fileName(), new VornaGroundTheme());
    data.insertGroundTheme(groundData);
    VornaGroundTheme* theme = groundData->groundTheme();
    // createNewMap(500, 500): the complete-map stream it writes and reads.
    size_t streamBytes = 0;
    {
        VornaMap map;
        map.createNewMap(500, 500, theme);
        QByteArray bytes;
        VnDataStream s(&bytes, QIODevice::WriteOnly);
        map.saveCompleteMap(s);
        streamBytes = bytes.size();
    }
    const int rounds = 5;
    const bench::Medians create = bench::compare(
        [&] {
            VornaMap map;
            map.createNewMap(500, 500, theme);
        },
        [&] { return memcpySeconds(streamBytes, 50); }, rounds);
    printf("createNewMap(500, 500): %.2f ms for a %zu-byte map stream; memcpy of the same bytes %.3f ms\n",
           create.ours * 1e3, streamBytes, create.reference * 1e3);
    // Aim well under a second for the whole map.
    bench::budget("map_create_500_seconds", create.ours, "<=", 1.0);
    const int edits = 10000;
    std::vector<EditTimes> small, large;
    bench::compare(
        [&] {
            small.push_back(timeEdits(theme, 10, edits));
            return small.back().height + small.back().texture;
        },
        [&] {
            large.push_back(timeEdits(theme, 500, edits));
            return large.back().height + large.back().texture;
        },
        rounds);
    bench::check_equal("heights and weights after the same edits", editedCorners(theme, 10),
                       editedCorners(theme, 500));
    auto medianOf = [](const std::vector<EditTimes>& v, double EditTimes::*field) {
        std::vector<double> values;
        for (const EditTimes& t : v)
            values.push_back(t.*field);
        return bench::median(values);
    };
    // One height edit reads 5 x 5 cells' corners and writes 3 x 3 normals;
    // one texture edit writes its alphas and reads 4 cells' corner weights.
    const double editCopy = memcpySeconds(25 * 4 * 4 + 9 * 12, 100000);
    const double sh = medianOf(small, &EditTimes::height), lh = medianOf(large, &EditTimes::height);
    const double st = medianOf(small, &EditTimes::texture), lt = medianOf(large, &EditTimes::texture);
    printf("%d height edits: %.3f us each on 10x10, %.3f us each on 500x500; memcpy of the touched bytes %.3f us\n",
           edits, sh * 1e6, lh * 1e6, editCopy * 1e6);
    // A local edit costs the same whatever the map's size.
    bench::ratio("map_height_edit_500_vs_10", lh / sh, "<=", 2.0);
    bench::scaling("map_height_edit_500_vs_10", sh, lh, 100, 250000);
    printf("%d texture edits: %.3f us each on 10x10, %.3f us each on 500x500\n", edits, st * 1e6, lt * 1e6);
    bench::ratio("map_texture_edit_500_vs_10", lt / st, "<=", 2.0);
    bench::scaling("map_texture_edit_500_vs_10", st, lt, 100, 250000);
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalData);
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalItemListHandler);
    return bench::status();
}
