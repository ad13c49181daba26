// The canvas part of a loaded game (canvas.xml) read into the canvas of a
// small world whose players are there but not yet their units, as a saved
// game is loaded. Seeds: the canvas of the small world saved by the game's
// own saver, with units at work.
#include "vornasaveload.h"
#include "vnxmlmember.h"

#include "smallworld.h"

namespace {

// The readers and writers of the members are the save code's own.
struct CanvasAccess : VornaSaveLoad {
    using VornaSaveLoad::VornaSaveLoad;
    using VornaSaveLoad::loadCanvasFromXML;
    using VornaSaveLoad::saveCanvasAsXML;
};

void writeSeeds()
{
    {
        vnfuzz::World w;
        CanvasAccess saveLoad(w.game.get());
        vnfuzz::writeSeed("canvas.xml", saveLoad.saveCanvasAsXML().toStdString());
    }
    {
        vnfuzz::World w;
        w.worker->moveTo(QPoint(400, 400), false);
        w.tank[0]->setHealth(40);
        CanvasAccess saveLoad(w.game.get());
        vnfuzz::writeSeed("canvas-moving.xml", saveLoad.saveCanvasAsXML().toStdString());
    }
    std::exit(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startSmallWorlds();
    if (!vnfuzz::seedFolder().empty())
        writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnfuzz::World w(false);
    CanvasAccess saveLoad(w.game.get());
    saveLoad.loadCanvasFromXML(VnXmlMember::text(vnfuzz::bytes(data, size)));
    // What was loaded must stand a save and one turn of the world.
    saveLoad.saveCanvasAsXML();
    w.canvas()->slotAdvance(1, false);
    return 0;
}
