// Three costs of the command frame and its selection, each beside a
// reference from the same run:
// - VnSelection::selectUnits over 100, 1,000 and 5,000 units beside a
//   std::unordered_set dedupe that keeps the list order;
// - the production wipe (VornaOrderButton::advanceProduction) on 10 and 30
//   buttons beside a plain loop drawing the same pie wipes with QPainter;
// - importing a 501 x 501 four-channel picture into a texture map and
//   applying it (four channel copies and a reset) beside memcpy of the bytes.
#include "cell.h"
#include "player.h"
#include "speciestheme.h"
#include "testspecies.h"
#include "unit.h"
#include "unitaction.h"
#include "vnaction.h"
#include "vnglobal.h"
#include "vnimageeffects.h"
#include "vnitemlist.h"
#include "vnselection.h"
#include "vntexmap.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornamap.h"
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

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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
        const int rounds = n <= 1000 ? 20 : 3;
        VnSelection selection;
        const auto start = Clock::now();
        for (int r = 0; r < rounds; r++)
            selection.selectUnits(list, true);
        const double ours = msSince(start) / rounds;
        selection.clear(false);

        long kept = 0;
        const auto refStart = Clock::now();
        for (int r = 0; r < rounds; r++) {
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
            kept += ordered.count();
        }
        const double reference = msSince(refStart) / rounds;
        printf("selectUnits %d units: %.3f ms; unordered_set dedupe %.3f ms (kept %ld)\n", n, ours, reference,
               kept / rounds);
        // The list dedupe is quadratic; up to 5,000 units it stays within a
        // small factor of the hashed one.
        printf("ratio selection_%d %.2f goal <= 10\n", n, ours / reference);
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
        const int ticks = 50;
        double percent = 0.0;
        const auto start = Clock::now();
        for (int t = 0; t < ticks; t++) {
            percent = (t * 2) % 100 + 0.5;
            for (auto& b : buttons)
                b->advanceProduction(percent);
        }
        const double ours = msSince(start) / ticks;

        const auto refStart = Clock::now();
        for (int t = 0; t < ticks; t++) {
            percent = (t * 2) % 100 + 0.5;
            for (int i = 0; i < count; i++) {
                QImage plain = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QPainter p(&plain);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 100));
                p.drawPie(QRect(-25, -25, 100, 100), 90 * 16, int(-5760.0 * (100.0 - percent) / 100.0));
                p.end();
                QPixmap shown = QPixmap::fromImage(plain);
                (void)shown;
            }
        }
        const double reference = msSince(refStart) / ticks;
        printf("advanceProduction on %d buttons per tick: %.3f ms; plain QPainter pie loop %.3f ms (%.2f times)\n",
               count, ours, reference, ours / reference);
        // The refresh runs every 200 ms; the wipes may take 5 % of it.
        printf("ratio wipe_%d_of_tick_period %.4f goal <= 0.05\n", count, ours / 200.0);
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
    const int rounds = 10;
    const auto start = Clock::now();
    for (int r = 0; r < rounds; r++) {
        VnTexMap imported(side, side, 4);
        imported.importTexMap(&image);
        target.fillTexture(0, 0);
        for (unsigned int t = 0; t < 4; t++)
            target.copyTexture(t, &imported, t);
    }
    const double ours = msSince(start) / rounds;

    std::vector<unsigned char> from(size_t(side) * side * 4, 7);
    std::vector<unsigned char> to(from.size());
    long sum = 0;
    const auto refStart = Clock::now();
    for (int r = 0; r < rounds; r++) {
        memcpy(to.data(), from.data(), from.size());
        sum += to[size_t(r)];
    }
    const double reference = msSince(refStart) / rounds;
    printf("texmap import and apply %dx%d: %.3f ms; memcpy %.3f ms (%ld)\n", side, side, ours, reference, sum);
    printf("ratio texmap_apply_of_memcpy %.1f goal <= 200\n", ours / reference);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();
    QTemporaryDir dir;
    writeTestSpecies(dir.path().toStdString() + "/species/");

    auto game = std::make_unique<Vorna>();
    game->createCanvas();
    VornaCanvas* canvas = game->canvasNonConst();
    auto map = std::make_unique<VornaMap>();
    map->loadMapGeo(64, 64);
    map->createCells();
    map->loadHeightMapImage(QByteArray());
    for (int x = 0; x < 64; x++) {
        for (int y = 0; y < 64; y++)
            map->cell(x, y)->makeCell(255, 0);
    }
    canvas->setMap(map.get());
    auto* owner = new Player();
    auto* theme = new SpeciesTheme(dir.path() + "/species/", QColor(Qt::red));
    theme->readUnitConfigs(false);
    owner->setSpeciesTheme(theme);
    owner->initMap(map.get());
    game->addPlayer(owner);

    benchSelection(canvas, owner);
    benchWipe(canvas, owner);
    benchTexMap();
    return 0;
}
