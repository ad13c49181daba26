#include "vnrenderglobals.h"

#include "vnglobal.h"
#include "vninfo.h"
#include "vnitemlist.h"
#include "vornaaudiointerface.h"
#include "vornaconfig.h"
#include "vornadata.h"
#include "vornaprofiling.h"

void vnRegisterGlobalObjects()
{
    // The order of static initialisation across files is not fixed, so the
    // objects register here, in one place. Appended objects keep their
    // sequence; "first" objects go to the front, the last one ending first.
    // The list must read: item-list handler, configuration store, system
    // information, audio interface, data registry, profiling, because the
    // audio interface reads the configuration's sound switch when it is made.
    static VnGlobalObject<VnInfo> info(GlobalInfo, false);
    static VnGlobalObject<VornaAudioInterface> audio(GlobalAudioInterface, false);
    static VnGlobalObject<VornaData> data(GlobalData, false);
    static VnGlobalObject<VornaProfiling> profiling(GlobalProfiling, false);
    static VnGlobalConfigObject config;
    static VnGlobalObject<VnItemListHandler> itemListHandler(GlobalItemListHandler, true);
}
