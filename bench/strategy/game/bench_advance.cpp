// The advance loop of one game object without a network: advance calls per
// second and their jitter at game speeds 2, 10 and 25 beside a bare
// repeating timer of the same period (the timer's own resolution), in
// rounds that take turns at going first; the ideal schedule (4 x speed
// calls per second) is a budget line. Then the cost of one game-log
// snapshot of 8 players with 500 units each beside zlib's compress of the
// same text, which must uncompress to the snapshot's text.
//
// VN_BENCH_SECONDS sets the seconds per round (default 2). The units are of
// the world tests' species, which has no models: each writes its "NULL model"
// lines to standard error.
#include "benchutil.h"
#include "benchworld.h"
#include "vornaconfig.h"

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

// Calls per second over the whole advance periods (250 ms) from the first
// call on: the first call comes only after a period, and the game's calls
// come in bunches within each period, so a round's ends would otherwise
// count calls as lost or gained.
Figures figures(const std::vector<qint64>& stampsNs)
{
    const qint64 periodNs = 250000000;
    Figures f;
    if (stampsNs.size() < 3 || stampsNs.back() - stampsNs.front() < periodNs)
        return f;
    const qint64 periods = (stampsNs.back() - stampsNs.front()) / periodNs;
    const qint64 end = stampsNs.front() + periods * periodNs;
    const auto inPeriods = std::count_if(stampsNs.begin(), stampsNs.end(), [end](qint64 t) { return t < end; });
    f.callsPerSecond = double(inPeriods) / (double(periods) * 0.25);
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
    return figures(stamps);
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
    return figures(stamps);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    static VnGlobalConfigObject config;
    benchworld::initGlobals();
    vnConfig()->setGameLogInterval(0);
    const double seconds = qEnvironmentVariableIsSet("VN_BENCH_SECONDS")
                               ? qEnvironmentVariable("VN_BENCH_SECONDS").toDouble()
                               : 2.0;

    const int rounds = 3;
    printf("advance loop, %d rounds of %.1f s per speed, order alternated\n", rounds, seconds);
    for (int speed : {2, 10, 25}) {
        std::vector<Figures> ours, timer;
        // Seconds per call, so that the medians are of periods.
        bench::compare(
            [&] {
                ours.push_back(advanceLoop(speed, seconds));
                return 1.0 / std::max(ours.back().callsPerSecond, 1e-9);
            },
            [&] {
                timer.push_back(bareTimer(speed, seconds));
                return 1.0 / std::max(timer.back().callsPerSecond, 1e-9);
            },
            rounds, 0);
        auto medianOf = [](const std::vector<Figures>& v, double Figures::*field) {
            std::vector<double> values;
            for (const Figures& f : v)
                values.push_back(f.*field);
            return bench::median(values);
        };
        const double rate = medianOf(ours, &Figures::callsPerSecond);
        const double timerRate = medianOf(timer, &Figures::callsPerSecond);
        const double ideal = 4.0 * speed;
        bench::check(rate > 0 && timerRate > 0, "no advance calls or no timer calls at speed %d", speed);
        printf("speed %2d: %.1f calls/s (ideal %.0f), jitter %.2f ms; bare %d ms timer: %.1f/s, jitter %.2f ms\n",
               speed, rate, ideal, medianOf(ours, &Figures::jitterMs), 250 / speed, timerRate,
               medianOf(timer, &Figures::jitterMs));
        bench::ratio("advance_rate_" + std::to_string(speed) + "_vs_timer", rate / timerRate, ">=", 0.9);
        bench::budget("advance_rate_" + std::to_string(speed) + "_of_ideal", rate / ideal, ">=", 0.9);
    }

    // Snapshots: 8 players with 500 tanks each, one tank per cell, against
    // compressing the text.
    const int players = 8;
    const int unitsPerPlayer = 500;
    const int side = 64;
    benchworld::World world(side, side);
    Vorna& game = *world.game;
    int cell = 0;
    for (quint32 i = 1; i <= quint32(players); i++) {
        Player* p = world.addPlayer(1024 + i, SpeciesTheme::defaultColors().value(int(i) - 1));
        p->setMinerals(1000 * i);
        for (int u = 0; u < unitsPerPlayer; u++, cell++)
            world.unitAt(p, 2, (cell % side) * 48.0f + 24, (cell / side) * 48.0f + 24);
        bench::check_equal("units of a player", int(p->allUnits()->count()), unitsPerPlayer);
    }
    QByteArray text;
    {
        QTextStream s(&text, QIODevice::WriteOnly);
        game.writeGameLog(s);
    }
    const int runs = 20;
    std::vector<unsigned char> out(compressBound(uLong(text.size())));
    uLongf size = 0;
    const bench::Medians m = bench::compare(
        [&] {
            for (int i = 0; i < runs; i++)
                game.makeGameLog();
        },
        [&] {
            for (int i = 0; i < runs; i++) {
                size = uLongf(out.size());
                compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size()));
            }
        },
        7);
    QByteArray back(text.size(), Qt::Uninitialized);
    uLongf backSize = uLongf(back.size());
    bench::check(uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize, out.data(), size) == Z_OK &&
                     back == text,
                 "the compressed text does not uncompress to the snapshot's text");
    printf("snapshot of %d players x %d units, %d bytes: %.2f us, zlib compress %.2f us\n", players, unitsPerPlayer,
           int(text.size()), m.ours * 1e6 / runs, m.reference * 1e6 / runs);
    bench::ratio("snapshot_vs_compress", m.ratio(), "<=", 3);
    // The units leave the canvas while it and its map still exist.
    game.quitGame();
    return bench::status();
}
