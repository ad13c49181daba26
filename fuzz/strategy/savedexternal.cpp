// The outside part of a loaded game (external.xml), handed as the game
// hands it to its listener, the display manager of the game widgets, over
// a small world. Seeds: that manager's save with unit groups of the world.
#include "vndisplaymanager.h"
#include "vnselection.h"
#include "vornasaveload.h"
#include "vnxmlmember.h"

#include "smallworld.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define VN_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VN_LEAK_CHECKS 1
#endif
#endif

#ifdef VN_LEAK_CHECKS
extern "C" void __lsan_disable();
extern "C" void __lsan_enable();
struct VnLeaksIgnored {
    VnLeaksIgnored() { __lsan_disable(); }
    ~VnLeaksIgnored() { __lsan_enable(); }
};
#else
struct VnLeaksIgnored {
    VnLeaksIgnored() {}
};
#endif

struct ExternalAccess : VornaSaveLoad {
    using VornaSaveLoad::VornaSaveLoad;
    using VornaSaveLoad::loadExternalFromXML;
    using VornaSaveLoad::saveExternalAsXML;
};

// The manager listens to the game object, as the game widgets connect it.
void listen(vnfuzz::World& w, VnDisplayManager& manager)
{
    QObject::connect(w.game.get(), &Vorna::signalLoadExternalStuffFromXML, &manager,
                     [&manager](const QDomElement& root) { manager.loadFromXML(root); });
    QObject::connect(w.game.get(), &Vorna::signalSaveExternalStuffAsXML, &manager,
                     [&manager](QDomElement& root) { manager.saveAsXML(root); });
}

void writeSeeds()
{
    {
        // The world goes before the program ends: its species' models,
        // left to the end, would outlive the data folders they ask for.
        vnfuzz::World w;
        VnDisplayManager manager(nullptr);
        listen(w, manager);
        manager.group(1)->add(w.tank[0]);
        manager.group(1)->add(w.worker);
        manager.group(3)->add(w.factory);
        ExternalAccess saveLoad(w.game.get());
        vnfuzz::writeSeed("external.xml", saveLoad.saveExternalAsXML().toStdString());
    }
    std::exit(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The display manager is a widget.
    static int argc = 1;
    static char name[] = "vnfuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    {
        // The font library keeps what it allocates when the application
        // first resolves its fonts, and loses track of some of it: that is
        // once a process, not the reader's.
        VnLeaksIgnored ignored;
        new QApplication(argc, argv);
        QFontMetrics(QApplication::font()).height();
    }
    vnfuzz::startSmallWorlds();
    if (!vnfuzz::seedFolder().empty())
        writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnfuzz::World w;
    VnDisplayManager manager(nullptr);
    listen(w, manager);
    ExternalAccess saveLoad(w.game.get());
    saveLoad.loadExternalFromXML(VnXmlMember::text(vnfuzz::bytes(data, size)));
    saveLoad.saveExternalAsXML();
    return 0;
}
