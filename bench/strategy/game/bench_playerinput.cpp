// Handling of 10,000 move messages of 50 units each, queued in the game
// object's message delayer while it is locked and handled when it unlocks,
// beside a raw parse of the same bytes with a plain QDataStream into a
// vector of ids. The cost above the parse is the queue, the framework's
// routing to the player, the unit lookups and the orders.
#include "cell.h"
#include "player.h"
#include "playerinputid.h"
#include "speciestheme.h"
#include "testspecies.h"
#include "unit.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstream.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornamap.h"

#include <libkdegamesprivate/kgame/kgamemessage.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMessages = 10000;
constexpr int kUnitsPerMessage = 50;

double usSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}


} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            map->cell(x, y)->makeCell(255, 0);
    canvas->setMap(map.get());
    auto* player = new Player();
    auto* theme = new SpeciesTheme(dir.path() + QStringLiteral("/species/"), QColor(Qt::red));
    theme->readUnitConfigs(false);
    player->setSpeciesTheme(theme);
    player->initMap(map.get());
    player->setId(1025);
    game->systemAddPlayer(player);
    // Input reaches players only while the game runs.
    game->setGameStatus(KGame::Run);
    while (game->gameStatus() != KGame::Run)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    std::vector<quint32> ids;
    for (int i = 0; i < kUnitsPerMessage; i++) {
        VornaItem* u = canvas->createNewItem(202, player, ItemType(2),
                                             VnVector3((i % 10) * 96.0f + 48, (i / 10) * 96.0f + 48, 0.0f));
        ids.push_back(quint32(u->id()));
    }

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
    const auto handleStart = Clock::now();
    game->lock();
    for (const QByteArray& bytes : queue) {
        QDataStream stream(bytes);
        game->networkTransmission(stream, KGameMessage::IdPlayerInput, player->id(), player->id(), game->gameId());
    }
    const unsigned int queued = game->delayedMessageCount();
    game->unlock();
    const double handleUs = usSince(handleStart) / kMessages;
    if (queued != unsigned(kMessages) || game->delayedMessageCount() != 0) {
        fprintf(stderr, "the delayer held %u of %d messages and kept %u\n", queued, kMessages,
                game->delayedMessageCount());
        return 1;
    }
    // Every unit took the last message's order.
    Unit* first = player->findUnit(ids.front());
    if (!first || first->moveDestX() != (480 + (kMessages - 1) % 100) / 48 * 48 + 24) {
        fprintf(stderr, "the orders did not reach the units\n");
        return 1;
    }

    long sum = 0;
    const auto parseStart = Clock::now();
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
        sum += long(read.size()) + x;
    }
    const double parseUs = usSince(parseStart) / kMessages;

    printf("%d MoveMove messages of %d units (parse check %ld)\n", kMessages, kUnitsPerMessage, sum);
    printf("handled %.3f us per message; raw QDataStream parse %.3f us (ratio %.2f)\n", handleUs, parseUs,
           handleUs / parseUs);
    printf("ratio handle_vs_parse %.2f goal <= 10\n", handleUs / parseUs);

    canvas->deleteItems();
    while (!canvas->allItems()->isEmpty())
        delete canvas->allItems()->first();
    game.reset();
    return 0;
}
