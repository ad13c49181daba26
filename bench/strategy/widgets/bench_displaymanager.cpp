// The display manager's advance fan-out: nanoseconds per slotAdvance with
// 2 and 4 views beside the same with one view, in the same process and run.
// Each advance gives every view its particle flag and one camera step; the
// drawing itself belongs to the views' own benchmark.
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

namespace {

const int kAdvances = 20000;
const int kRepeats = 5;

// The best of a few runs: the fan-out is short, so the least disturbed run
// shows its cost.
double advanceNanos(int views)
{
    VnDisplayManager manager(nullptr);
    manager.resize(320, 240);
    manager.addInitialDisplay()->makeActive();
    for (int i = 1; i < views; i++)
        manager.splitActiveDisplayHorizontal();
    // Not shown: a shown view draws on its timer, and drawing is not what
    // is measured here.
    double best = 1e30;
    for (int r = 0; r < kRepeats; r++) {
        QElapsedTimer timer;
        timer.start();
        for (unsigned int i = 0; i < unsigned(kAdvances); i++)
            manager.slotAdvance(i, false);
        best = std::min(best, double(timer.nsecsElapsed()) / kAdvances);
    }
    return best;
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

    const double one = advanceNanos(1);
    printf("slotAdvance, %d advances, best of %d: 1 view %.1f ns\n", kAdvances, kRepeats, one);
    for (int views : {2, 4}) {
        const double ours = advanceNanos(views);
        printf("slotAdvance with %d views %.1f ns, reference 1 view %.1f ns\n", views, ours, one);
        // Linear in the views at worst: nothing beyond the per-view calls.
        printf("ratio advance_%d_views_vs_1 %.2f goal <= %d\n", views, ours / one, views + 1);
    }
    return 0;
}
