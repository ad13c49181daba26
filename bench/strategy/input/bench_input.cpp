// Three costs of the command frame and its selection, each beside a
// reference from the same run, the two taking turns at going first over
// the rounds, the medians counting:
// - VnSelection::selectUnits over 100, 1,000 and 5,000 units beside a
//   std::unordered_set dedupe that keeps the list order;
// - the production wipe (VornaOrderButton::advanceProduction) on 10 and 30
//   buttons beside a plain loop drawing the same wipes with QPainter;
// - importing a 501 x 501 four-channel picture into a texture map and
//   applying it (four channel copies and a reset) beside memcpy of the bytes.
// The selection must keep the units the hashed dedupe keeps and the texture
// map must end as the imported one; the wipes' 200 ms refresh period is a
// budget line.
#include "benchutil.h"
#include "plainwipe.h"
#include "benchworld.h"
#include "unitaction.h"
#include "vnaction.h"
#include "vnbutton.h"
#include "vnglobal.h"
#include "vnimageeffects.h"
#include "vnselection.h"
#include "vntexmap.h"
#include "vornaorderbutton.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

void benchSelection(VornaCanvas* canvas, Player* owner)
{
    std::vector<std::unique_ptr<Unit>> units;
    for (int i = 0; i < 5000; i++) {
        auto u = std::make_unique<Unit>(owner->speciesTheme()->unitProperties(2), owner, canvas);
        u->setHealth(100);
        units.push_back(std::move(u));
    }
    for (int n : {100, 1000, 5000}) {
        QList<Unit*> list;
        for (int i = 0; i < n; i++)
            list.append(units[size_t(i)].get());
        const int repeats = n <= 1000 ? 4 : 1;
        int selected = 0, kept = 0;
        const bench::Medians m = bench::compare(
            [&] {
                for (int r = 0; r < repeats; r++) {
                    VnSelection selection;
                    selection.selectUnits(list, true);
                    selected = selection.count();
                    selection.clear(false);
                }
            },
            [&] {
                for (int r = 0; r < repeats; r++) {
                    std::unordered_set<Unit*> seen;
                    QList<Unit*> ordered;
                    for (Unit* u : list) {
                        if (u->health() > 0 && seen.insert(u).second) {
                            ordered.append(u);
                            u->select(false);
                        }
                    }
                    for (Unit* u : ordered)
                        u->unselect();
                    kept = ordered.count();
                }
            });
        bench::check_equal("units selected", selected, kept);
        printf("selectUnits %d units: %.3f ms; unordered_set dedupe %.3f ms (kept %d)\n", n,
               m.ours * 1e3 / repeats, m.reference * 1e3 / repeats, kept);
        // The list dedupe is quadratic; up to 5,000 units it stays within a
        // small factor of the hashed one.
        bench::ratio("selection_" + std::to_string(n), m.ratio(), "<=", 10);
    }
    for (auto& u : units)
        u->unselect();
}

void benchWipe(VornaCanvas* canvas, Player* owner)
{
    QPixmap picture(50, 50);
    picture.fill(QColor(90, 120, 60));
    VnAction produce(QStringLiteral("ActionProduce"), &picture, QStringLiteral("Produce"));
    Unit factory(owner->speciesTheme()->unitProperties(1), owner, canvas);
    VnSpecificAction action(&produce);
    action.setType(ActionStartUnitProduction);
    action.setProductionId(2);
    action.setUnit(&factory);
    for (int count : {10, 30}) {
        std::vector<std::unique_ptr<VornaOrderButton>> buttons;
        for (int i = 0; i < count; i++) {
            auto b = std::make_unique<VornaOrderButton>();
            b->setAction(action);
            buttons.push_back(std::move(b));
        }
        // The same pixels from both.
        buttons.front()->advanceProduction(37.5);
        const QImage shown = buttons.front()->pixmapButton()->shownPixmap().toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        const QImage plain = plainwipe::wipe(picture, 37.5).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        bench::check(shown == plain, "the button's wipe differs from the plain one");
        const int ticks = 10;
        const bench::Medians m = bench::compare(
            [&] {
                for (int t = 0; t < ticks; t++) {
                    const double percent = (t * 2) % 100 + 0.5;
                    for (auto& b : buttons)
                        b->advanceProduction(percent);
                }
            },
            [&] {
                for (int t = 0; t < ticks; t++) {
                    const double percent = (t * 2) % 100 + 0.5;
                    for (int i = 0; i < count; i++) {
                        const QPixmap shown = plainwipe::wipe(picture, percent);
                        (void)shown;
                    }
                }
            },
            7);
        const double ours = m.ours * 1e3 / ticks, reference = m.reference * 1e3 / ticks;
        printf("advanceProduction on %d buttons per tick: %.3f ms; plain QPainter wipes %.3f ms\n", count, ours,
               reference);
        bench::ratio("wipe_" + std::to_string(count) + "_vs_plain_wipes", m.ratio(), "<=", 2);
        // The refresh runs every 200 ms; the wipes may take 5 % of it.
        bench::budget("wipe_" + std::to_string(count) + "_of_tick_period", ours / 200.0, "<=", 0.05);
    }
}

void benchTexMap()
{
    const int side = 501;
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++)
            image.setPixel(x, y, qRgba(x & 255, y & 255, (x + y) & 255, (x * y) & 255));
    }
    VnTexMap target(side, side, 4);
    VnTexMap imported(side, side, 4);
    std::vector<unsigned char> from(size_t(side) * side * 4, 7);
    std::vector<unsigned char> to(from.size());
    long sum = 0;
    const bench::Medians m = bench::compare(
        [&] {
            VnTexMap fresh(side, side, 4);
            fresh.importTexMap(&image);
            target.fillTexture(0, 0);
            for (unsigned int t = 0; t < 4; t++)
                target.copyTexture(t, &fresh, t);
        },
        [&] {
            memcpy(to.data(), from.data(), from.size());
            sum += to[size_t(sum) % to.size()];
        },
        9);
    imported.importTexMap(&image);
    bool same = true;
    for (int y = 0; y < side && same; y++)
        for (int x = 0; x < side && same; x++)
            for (unsigned int t = 0; t < 4; t++)
                same = same && target.texValue(t, x, y) == imported.texValue(t, x, y);
    bench::check(same, "the applied texture map differs from the imported one");
    printf("texmap import and apply %dx%d: %.3f ms; memcpy %.3f ms (%ld)\n", side, side, m.ours * 1e3,
           m.reference * 1e3, sum);
    bench::ratio("texmap_apply_of_memcpy", m.ratio(), "<=", 200);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchworld::World world(64, 64);
    Player* owner = world.addPlayer(1, QColor(Qt::red), false);

    benchSelection(world.canvas, owner);
    benchWipe(world.canvas, owner);
    benchTexMap();
    return bench::status();
}
