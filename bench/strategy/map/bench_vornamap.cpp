// Map costs beside a memcpy of the same bytes, measured in the same run:
// creating a 500 x 500 map (built, streamed and read back) and local height
// and texture edits on a 10 x 10 and a 500 x 500 map. A local edit must cost
// the same whatever the map's size. Medians of alternated rounds.
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstream.h"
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

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double memcpySeconds(size_t bytes, int repeat)
{
    std::vector<char> a(bytes, 1), b(bytes);
    const auto start = Clock::now();
    for (int i = 0; i < repeat; i++) {
        a[i % bytes] = (char)i;
        memcpy(b.data(), a.data(), bytes);
    }
    volatile char sink = b[bytes / 2];
    (void)sink;
    return seconds(start) / repeat;
}

bool editorMode() { return false; }
unsigned int noCalls() { return 0; }

struct EditTimes {
    double height;
    double texture;
};

EditTimes timeEdits(VornaGroundTheme* theme, unsigned int size, int edits)
{
    VornaMap map;
    VornaMap::GameHooks hooks;
    hooks.gameMode = editorMode;
    hooks.advanceCallsCount = noCalls;
    map.setGameHooks(hooks);
    map.createNewMap(size, size, theme);
    unsigned int textures[2] = {0, 1};
    unsigned char alpha[2] = {100, 155};
    auto start = Clock::now();
    for (int i = 0; i < edits; i++)
        map.setHeightAtCorner(1 + i % (size - 1), 1 + (i / 7) % (size - 1), (float)(i % 50) / 10.0f);
    const double height = seconds(start) / edits;
    start = Clock::now();
    for (int i = 0; i < edits; i++) {
        alpha[0] = (unsigned char)i;
        alpha[1] = (unsigned char)(255 - i);
        map.slotChangeTexMap(1 + i % (size - 1), 1 + (i / 7) % (size - 1), 2, textures, alpha);
    }
    return {height, seconds(start) / edits};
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
    // Each figure is the median of several rounds; the map and the memcpy
    // reference alternate which goes first.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
    };
    const int rounds = 5;
    std::vector<double> creates, copies;
    for (int r = 0; r < rounds; r++) {
        auto create = [&] {
            const auto start = Clock::now();
            VornaMap map;
            map.createNewMap(500, 500, theme);
            creates.push_back(seconds(start));
        };
        auto copy = [&] { copies.push_back(memcpySeconds(streamBytes, 50)); };
        if (r % 2 == 0) {
            create();
            copy();
        } else {
            copy();
            create();
        }
    }
    const double create = median(creates), copy = median(copies);
    printf("createNewMap(500, 500): %.2f ms for a %zu-byte map stream; memcpy of the same bytes %.3f ms (ratio %.0f)\n",
           create * 1e3, streamBytes, copy * 1e3, create / copy);
    // Aim well under a second for the whole map.
    printf("ratio map_create_500_seconds %.2f goal <= 1.00\n", create);
    const int edits = 10000;
    std::vector<double> smallHeight, largeHeight, smallTexture, largeTexture;
    for (int r = 0; r < rounds; r++) {
        auto small = [&] {
            const EditTimes t = timeEdits(theme, 10, edits);
            smallHeight.push_back(t.height);
            smallTexture.push_back(t.texture);
        };
        auto large = [&] {
            const EditTimes t = timeEdits(theme, 500, edits);
            largeHeight.push_back(t.height);
            largeTexture.push_back(t.texture);
        };
        if (r % 2 == 0) {
            small();
            large();
        } else {
            large();
            small();
        }
    }
    // One height edit reads 5 x 5 cells' corners and writes 3 x 3 normals;
    // one texture edit writes its alphas and reads 4 cells' corner weights.
    const double editCopy = memcpySeconds(25 * 4 * 4 + 9 * 12, 100000);
    const double sh = median(smallHeight), lh = median(largeHeight);
    const double st = median(smallTexture), lt = median(largeTexture);
    printf("%d height edits: %.3f us each on 10x10, %.3f us each on 500x500; memcpy of the touched bytes %.3f us\n",
           edits, sh * 1e6, lh * 1e6, editCopy * 1e6);
    // A local edit costs the same whatever the map's size.
    printf("ratio map_height_edit_500_vs_10 %.2f goal <= 2.00\n", lh / sh);
    printf("%d texture edits: %.3f us each on 10x10, %.3f us each on 500x500\n", edits, st * 1e6, lt * 1e6);
    printf("ratio map_texture_edit_500_vs_10 %.2f goal <= 2.00\n", lt / st);
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalData);
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalItemListHandler);
    return 0;
}
