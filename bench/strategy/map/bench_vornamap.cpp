// Map costs beside a memcpy of the same bytes, measured in the same run:
// creating a 500 x 500 map (built, streamed and read back) and local height
// and texture edits on a 10 x 10 and a 500 x 500 map. A local edit must cost
// the same whatever the map's size.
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
    VornaMap::GameHooks hooks;
    hooks.gameMode = editorMode;
    hooks.advanceCallsCount = noCalls;
    VornaMap::setGameHooks(hooks);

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
    const int createRuns = 5;
    auto start = Clock::now();
    for (int i = 0; i < createRuns; i++) {
        VornaMap map;
        map.createNewMap(500, 500, theme);
    }
    const double create = seconds(start) / createRuns;
    const double copy = memcpySeconds(streamBytes, 50);
    printf("createNewMap(500, 500): %.2f ms for a %zu-byte map stream; memcpy of the same bytes %.3f ms (ratio %.0f)\n",
           create * 1e3, streamBytes, copy * 1e3, create / copy);

    const int edits = 10000;
    const EditTimes small = timeEdits(theme, 10, edits);
    const EditTimes large = timeEdits(theme, 500, edits);
    // One height edit reads 5 x 5 cells' corners and writes 3 x 3 normals;
    // one texture edit writes its alphas and reads 4 cells' corner weights.
    const double editCopy = memcpySeconds(25 * 4 * 4 + 9 * 12, 100000);
    printf("%d height edits: %.3f us each on 10x10, %.3f us each on 500x500 (ratio %.2f); memcpy of the touched bytes %.3f us\n",
           edits, small.height * 1e6, large.height * 1e6, large.height / small.height, editCopy * 1e6);
    printf("%d texture edits: %.3f us each on 10x10, %.3f us each on 500x500 (ratio %.2f)\n", edits,
           small.texture * 1e6, large.texture * 1e6, large.texture / small.texture);
    VornaMap::setGameHooks(VornaMap::GameHooks());
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalData);
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalItemListHandler);
    return 0;
}
