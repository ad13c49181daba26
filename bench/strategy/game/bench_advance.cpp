// The advance loop of one game object without a network: advance calls per
// second and their jitter at game speeds 2, 10 and 25 beside the ideal
// schedule (4 x speed calls per second) and beside a bare repeating timer of
// the same period (the timer's own resolution). Then the cost of one game-log
// snapshot of 8 players with 500 units each beside zlib's compress of the
// same text.
//
// VN_BENCH_SECONDS sets the seconds per speed (default 5). The units are of
// the world tests' species, which has no models: each writes its "NULL model"
// lines to standard error.
#include "cell.h"
#include "player.h"
#include "speciestheme.h"
#include "testspecies.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornaconfig.h"
#include "vornamap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

struct Figures {
    double callsPerSecond = 0.0;
    double jitterMs = 0.0; // standard deviation of the gaps between calls
};

Figures figures(const std::vector<qint64>& stampsNs, double seconds)
{
    Figures f;
    f.callsPerSecond = double(stampsNs.size()) / seconds;
    if (stampsNs.size() < 3)
        return f;
    std::vector<double> gaps;
    for (size_t i = 1; i < stampsNs.size(); i++)
        gaps.push_back(double(stampsNs[i] - stampsNs[i - 1]) / 1e6);
    double mean = 0.0;
    for (double g : gaps)
        mean += g;
    mean /= double(gaps.size());
    double var = 0.0;
    for (double g : gaps)
        var += (g - mean) * (g - mean);
    f.jitterMs = std::sqrt(var / double(gaps.size()));
    return f;
}

void runFor(double seconds)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < qint64(seconds * 1000.0))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

Figures advanceLoop(int speed, double seconds)
{
    Vorna game;
    auto* p = new Player();
    p->setId(1);
    game.systemAddPlayer(p);
    game.startGame();
    std::vector<qint64> stamps;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&game, &Vorna::signalAdvance, [&] { stamps.push_back(clock.nsecsElapsed()); });
    game.slotSetGameSpeed(speed);
    runFor(seconds);
    game.slotSetGameSpeed(0);
    return figures(stamps, seconds);
}

Figures bareTimer(int speed, double seconds)
{
    std::vector<qint64> stamps;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { stamps.push_back(clock.nsecsElapsed()); });
    timer.start(250 / speed);
    runFor(seconds);
    return figures(stamps, seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    static VnGlobalConfigObject config;
    VnGlobal::mVnGlobal->initGlobalObjects();
    vnConfig()->setGameLogInterval(0);
    const double seconds = qEnvironmentVariableIsSet("VN_BENCH_SECONDS")
                               ? qEnvironmentVariable("VN_BENCH_SECONDS").toDouble()
                               : 5.0;

    printf("advance loop, %.0f s per speed\n", seconds);
    for (int speed : {2, 10, 25}) {
        const Figures ours = advanceLoop(speed, seconds);
        const Figures timer = bareTimer(speed, seconds);
        const double ideal = 4.0 * speed;
        printf("speed %2d: %.1f calls/s (ideal %.0f), jitter %.2f ms; bare %d ms timer: %.1f/s, jitter %.2f ms\n",
               speed, ours.callsPerSecond, ideal, ours.jitterMs, 250 / speed, timer.callsPerSecond, timer.jitterMs);
        printf("ratio advance_rate_%d %.3f goal >= 0.9\n", speed, ours.callsPerSecond / ideal);
    }

    // Snapshots: 8 players with 500 tanks each, one tank per cell, against
    // compressing the text.
    const int players = 8;
    const int unitsPerPlayer = 500;
    const int side = 64;
    QTemporaryDir speciesDir;
    writeTestSpecies(speciesDir.path().toStdString() + "/species/");
    // The map outlives the game whose canvas stands on it.
    auto map = std::make_unique<VornaMap>();
    Vorna game;
    game.createCanvas();
    VornaCanvas* canvas = game.canvasNonConst();
    map->loadMapGeo(side, side);
    map->createCells();
    map->loadHeightMapImage(QByteArray());
    for (int x = 0; x < side; x++)
        for (int y = 0; y < side; y++)
            map->cell(x, y)->makeCell(255, 0);
    canvas->setMap(map.get());
    int cell = 0;
    for (quint32 i = 1; i <= quint32(players); i++) {
        auto* p = new Player();
        auto* theme = new SpeciesTheme(speciesDir.path() + QStringLiteral("/species/"),
                                       SpeciesTheme::defaultColors().value(int(i) - 1));
        theme->readUnitConfigs(false);
        p->setSpeciesTheme(theme);
        p->initMap(map.get());
        p->setId(1024 + i);
        p->setMinerals(1000 * i);
        game.systemAddPlayer(p);
        for (int u = 0; u < unitsPerPlayer; u++, cell++)
            canvas->createNewItem(202, p, ItemType(2),
                                  VnVector3((cell % side) * 48.0f + 24, (cell / side) * 48.0f + 24, 0.0f));
        if (p->allUnits()->count() != unitsPerPlayer) {
            fprintf(stderr, "player %u has %d units, not %d\n", i, int(p->allUnits()->count()), unitsPerPlayer);
            return 1;
        }
    }
    QByteArray text;
    {
        QTextStream s(&text, QIODevice::WriteOnly);
        game.writeGameLog(s);
    }
    const int runs = 200;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; i++)
        game.makeGameLog();
    const qint64 snapshotNs = t.nsecsElapsed();
    std::vector<unsigned char> out(compressBound(uLong(text.size())));
    t.restart();
    for (int i = 0; i < runs; i++) {
        uLongf size = uLongf(out.size());
        compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size()));
    }
    const qint64 zlibNs = t.nsecsElapsed();
    printf("snapshot of %d players x %d units, %d bytes: %.2f us, zlib compress %.2f us\n", players, unitsPerPlayer,
           int(text.size()), double(snapshotNs) / runs / 1e3, double(zlibNs) / runs / 1e3);
    printf("ratio snapshot_vs_compress %.2f goal <= 3\n", double(snapshotNs) / double(std::max<qint64>(zlibNs, 1)));
    // The units leave the canvas while it and its map still exist.
    game.quitGame();
    return 0;
}
