// The map's binary streams as the game reads them: the first byte picks the
// height map, the texture map, the cells or the complete map, the rest is the
// stream. The pieces are read into a 10 x 10 map on a three-texture theme.
#include "vornamap.h"

#include "vntexmap.h"

#include "mapfixture.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstream.h"
#include "vornadata.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

namespace {

VornaGroundTheme* earth = nullptr;

// The seeds: each stream of a small map with some heights, weights and cells.
void writeSeeds()
{
    VornaMap map;
    map.createNewMap(10, 10, earth);
    map.setHeightAtCorner(3, 4, 2.5f);
    map.setHeightAtCorner(10, 10, -1.0f);
    map.texMap()->setTexValue(0, 2, 2, 0);
    map.texMap()->setTexValue(1, 2, 2, 255);
    map.recalculateCell(2, 2);
    const char* names[] = {"heightmap", "texmap", "cells", "complete"};
    for (int kind = 0; kind < 4; kind++) {
        QByteArray bytes(1, char(kind));
        QByteArray stream;
        VnDataStream out(&stream, QIODevice::WriteOnly);
        if (kind == 0)
            map.saveHeightMap(out);
        else if (kind == 1)
            map.saveTexMap(out);
        else if (kind == 2)
            map.saveCells(out);
        else
            map.saveCompleteMap(out);
        bytes += stream;
        vnfuzz::writeSeed(names[kind], bytes.toStdString());
    }
    map.saveMapToFile();
    std::exit(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    VnGlobal::initStatic();
    // Held here for the whole run: the process's registry and item lists.
    static VnItemListHandler* handler = new VnItemListHandler();
    static VornaData* registry = new VornaData();
    VnGlobal::mVnGlobal->setPointer(handler, GlobalItemListHandler);
    VnGlobal::mVnGlobal->setPointer(registry, GlobalData);
    const QString file = writeGroundTheme(vnfuzz::scratch(), QStringLiteral("earth"), QStringLiteral("earth"),
                                          {{"grass", 255, 0, ""}, {"water", 0, 255, "AnimationDelay=3"},
                                           {"mud", 128, 127, ""}});
    earth = new VornaGroundTheme();
    registry->insertGroundTheme(new VornaGroundData(file, earth));
    if (!vnfuzz::seedFolder().empty())
        writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    VornaMap map;
    if (!map.createNewMap(10, 10, earth))
        std::abort();
    VnDataStream stream(vnfuzz::bytes(data + 1, size - 1));
    switch (data[0] % 4) {
    case 0:
        map.loadHeightMap(stream);
        break;
    case 1:
        map.loadTexMap(stream);
        break;
    case 2:
        map.loadCells(stream);
        break;
    default:
        map.loadCompleteMap(stream);
        break;
    }
    return 0;
}
