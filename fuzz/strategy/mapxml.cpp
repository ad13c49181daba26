// map.xml read into a new map, and the map it describes created.
#include "vornamap.h"

#include "mapfixture.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vornadata.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    // Comes before the setPointer calls below, which go through VnGlobal::mVnGlobal.
    VnGlobal::initStatic();
    // Held here for the whole run: the process's registry and item lists.
    static VnItemListHandler* handler = new VnItemListHandler();
    static VornaData* registry = new VornaData();
    VnGlobal::mVnGlobal->setPointer(handler, GlobalItemListHandler);
    VnGlobal::mVnGlobal->setPointer(registry, GlobalData);
    const QString file = writeGroundTheme(vnfuzz::scratch(), QStringLiteral("earth"), QStringLiteral("earth"),
                                          {{"grass", 255, 0, ""}, {"water", 0, 255, ""}, {"mud", 128, 127, ""}});
    // Registered whether the run writes a seed or fuzzes. Nothing here deletes the theme, so it
    // outlasts each map made on it.
    VornaGroundTheme* earth = new VornaGroundTheme();
    registry->insertGroundTheme(new VornaGroundData(file, earth));
    if (!vnfuzz::seedFolder().empty()) {
        VornaMap map;
        map.createNewMap(10, 12, earth);
        vnfuzz::writeSeed("map.xml", map.saveMapToFile().toStdString());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VornaMap map;
    // The result is dropped: refusing a broken file is as good an outcome as loading it. The map
    // is new for each input, while the registry and its theme carry over from one input to the
    // next.
    map.loadMapFromFile(vnfuzz::bytes(data, size));
    return 0;
}
