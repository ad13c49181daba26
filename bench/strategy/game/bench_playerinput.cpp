// Handling of 10,000 move messages of 50 units each, queued in the game
// object's message delayer while it is locked and handled when it unlocks,
// beside a raw parse of the same bytes with a plain QDataStream into a
// vector of ids. The cost above the parse is the queue, the framework's
// routing to the player, the unit lookups and the orders. The two take
// turns at going first over the rounds and the medians count; the units
// must take the order of the last message the parse reads.
#include "benchutil.h"
#include "benchworld.h"
#include "playerinputid.h"
#include "vnstream.h"

#include <libkdegamesprivate/kgame/kgamemessage.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kMessages = 10000;
constexpr int kUnitsPerMessage = 50;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchworld::World world(64, 64);
    Player* player = world.addPlayer(1025);
    world.run();
    Vorna* game = world.game.get();

    std::vector<quint32> ids;
    for (int i = 0; i < kUnitsPerMessage; i++)
        ids.push_back(quint32(world.unitAt(player, 2, (i % 10) * 96.0f + 48, (i / 10) * 96.0f + 48)->id()));

    QList<QByteArray> queue;
    for (int m = 0; m < kMessages; m++) {
        QByteArray bytes;
        VnDataStream s(&bytes, QIODevice::WriteOnly);
        s << qint32(MoveMove) << qint8(m % 2) << qint32(480 + m % 100) << qint32(480) << quint32(ids.size());
        for (quint32 id : ids)
            s << id;
        queue.append(bytes);
    }

    // The delayer holds every message before any is handled, as it holds
    // input that arrives during an advance call.
    unsigned int queued = 0, left = 0;
    auto handle = [&] {
        game->lock();
        for (const QByteArray& bytes : queue) {
            QDataStream stream(bytes);
            game->networkTransmission(stream, KGameMessage::IdPlayerInput, player->id(), player->id(), game->gameId());
        }
        queued = game->delayedMessageCount();
        game->unlock();
        left = game->delayedMessageCount();
    };
    long idsRead = 0;
    qint32 lastX = 0;
    auto parse = [&] {
        idsRead = 0;
        for (const QByteArray& bytes : queue) {
            QDataStream s(bytes);
            qint32 msgid = 0;
            qint8 attack = 0;
            qint32 x = 0;
            qint32 y = 0;
            quint32 count = 0;
            s >> msgid >> attack >> x >> y >> count;
            std::vector<quint32> read;
            for (quint32 i = 0; i < count && !s.atEnd(); i++) {
                quint32 id = 0;
                s >> id;
                read.push_back(id);
            }
            idsRead += long(read.size());
            lastX = x;
        }
    };
    const bench::Medians m = bench::compare(handle, parse);
    bench::check_equal("messages the delayer held", queued, unsigned(kMessages));
    bench::check_equal("messages the delayer kept", left, 0u);
    bench::check_equal("unit ids parsed", idsRead, long(kMessages) * kUnitsPerMessage);
    Unit* first = player->findUnit(ids.front());
    bench::check(first && first->moveDestX() == lastX / 48 * 48 + 24, "the orders did not reach the units");

    const double handleUs = m.ours * 1e6 / kMessages, parseUs = m.reference * 1e6 / kMessages;
    printf("%d MoveMove messages of %d units\n", kMessages, kUnitsPerMessage);
    printf("handled %.3f us per message; raw QDataStream parse %.3f us\n", handleUs, parseUs);
    bench::ratio("handle_vs_parse", m.ratio(), "<=", 10);
    return bench::status();
}
