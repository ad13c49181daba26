// The display manager's advance fan-out: nanoseconds per slotAdvance with
// 2 and 4 views beside the same with one view, in the same process and run.
// Each advance gives every view its particle flag and one camera step; the
// drawing itself belongs to the views' own benchmark. The two managers take
// turns at going first over the rounds and the medians count.
#include "benchutil.h"
#include "vndisplaymanager.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vornabigdisplaybase.h"
#include "vornaconfig.h"

#include "harness/xvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const int kAdvances = 20000;
const int kRounds = 7;

// A manager with that many views. Not shown: a shown view draws on its
// timer, and drawing is not what is measured here.
std::unique_ptr<VnDisplayManager> manager(int views)
{
    auto m = std::make_unique<VnDisplayManager>(nullptr);
    m->resize(320, 240);
    m->addInitialDisplay()->makeActive();
    for (int i = 1; i < views; i++)
        m->splitActiveDisplayHorizontal();
    return m;
}

void advances(VnDisplayManager* m)
{
    for (unsigned int i = 0; i < unsigned(kAdvances); i++)
        m->slotAdvance(i, false);
}

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("DISPLAY") && vntest::ensureXvfb().empty()) {
        fprintf(stderr, "bench_displaymanager: no X display and no Xvfb\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_CONFIG_DIRS", VN_BENCH_DATA_DIR "/config", 1);
    QApplication app(argc, argv);
    static VnGlobalConfigObject config;
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();

    const auto one = manager(1);
    for (int views : {2, 4}) {
        const auto many = manager(views);
        const bench::Medians m =
            bench::compare([&] { advances(many.get()); }, [&] { advances(one.get()); }, kRounds);
        printf("slotAdvance, %d advances, median of %d: %d views %.1f ns, 1 view %.1f ns\n", kAdvances, kRounds, views,
               m.ours * 1e9 / kAdvances, m.reference * 1e9 / kAdvances);
        // Linear in the views at worst: nothing beyond the per-view calls.
        bench::ratio("advance_" + std::to_string(views) + "_views_vs_1", m.ratio(), "<=", views + 1);
    }
    return bench::status();
}
