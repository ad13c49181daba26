// Player-input messages as every client handles them: the first byte picks
// the mode (bit 0: editor) and the sender (bit 1: the second player), the
// rest is the message. A fresh small world per input (smallworld.h).
#include "bombingplugin.h"
#include "cell.h"
#include "facility.h"
#include "harvesterplugin.h"
#include "miningplugin.h"
#include "player.h"
#include "playerinputid.h"
#include "productionplugin.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "unit.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstream.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornamap.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"
#include "smallworld.h"

#include <functional>
#include <memory>

namespace {

using vnfuzz::World;

// The handler is the game object's protected KGame hook.
struct InputAccess : Vorna {
    // Reaches the protected playerInput without an InputAccess object ever being made. Naming the
    // member through the derived struct satisfies the access check, and the resulting pointer
    // still has the type of a Vorna member, so it can be applied to the plain game pointer.
    static void handle(Vorna* game, const QByteArray& bytes, Player* player)
    {
        QDataStream stream(bytes);
        (game->*&InputAccess::playerInput)(stream, player);
    }
};

// Builds one input in the layout LLVMFuzzerTestOneInput takes apart: the mode byte, then what fill
// streams. Mode 2, for example, has bit 0 clear and bit 1 set, so it means game mode with the
// second player as sender.
QByteArray seed(char mode, const std::function<void(QDataStream&)>& fill)
{
    QByteArray bytes(1, mode);
    // Streamed into an array of its own, because a write-only stream opened on bytes would start
    // at position 0 and overwrite the mode byte.
    QByteArray message;
    VnDataStream s(&message, QIODevice::WriteOnly);
    fill(s);
    return bytes + message;
}

// The ids come from a live world, so a seed hits its units only as long as every fresh World gives
// the same units the same ids. A change to the order in which World creates things calls for new
// seeds.
void writeSeeds()
{
    {
        World w;
        const quint32 t = quint32(w.tank[0]->id());
        const quint32 enemy = quint32(w.tank[1]->id());
        const quint32 f = quint32(w.factory->id());
        const quint32 h = quint32(w.worker->id());
        // Messages name a player by id, whereas the mode byte picks the sender by position in
        // players().
        const quint32 me = w.game->players().at(0)->id();
        // The casts fix how many bytes each value takes in the message, so they are part of the
        // format. The stop seed uses mode 2 because enemy belongs to the second player, and the
        // MoveEditor seeds use mode 1 to turn editor mode on.
        const struct {
            const char* name;
            QByteArray bytes;
        } seeds[] = {
            {"move", seed(0, [&](QDataStream& s) { s << qint32(MoveMove) << qint8(1) << qint32(300) << qint32(300) << quint32(2) << t << h; })},
            {"attack", seed(0, [&](QDataStream& s) { s << qint32(MoveAttack) << enemy << quint32(1) << t; })},
            {"produce", seed(0, [&](QDataStream& s) { s << qint32(MoveProduce) << qint32(1) << me << f << quint32(2); })},
            {"stopproduce", seed(0, [&](QDataStream& s) { s << qint32(MoveStopProduce) << qint32(1) << me << f << quint32(2); })},
            {"build", seed(0, [&](QDataStream& s) { s << qint32(MoveBuild) << qint32(1) << f << me << qint32(8) << qint32(8); })},
            {"mine", seed(0, [&](QDataStream& s) { s << qint32(MoveMine) << h << qint32(200) << qint32(200); })},
            {"refine", seed(0, [&](QDataStream& s) { s << qint32(MoveRefine) << me << f << quint32(1) << h; })},
            {"stop", seed(2, [&](QDataStream& s) { s << qint32(MoveStop) << quint32(1) << enemy; })},
            {"follow", seed(0, [&](QDataStream& s) { s << qint32(MoveFollow) << enemy << quint32(1) << t; })},
            {"laymine", seed(0, [&](QDataStream& s) { s << qint32(MoveLayMine) << quint32(2) << h << qint32(1) << t << qint32(1); })},
            {"dropbomb", seed(0, [&](QDataStream& s) { s << qint32(MoveDropBomb) << qint32(5) << qint32(6) << quint32(1) << h << qint32(2); })},
            {"teleport", seed(0, [&](QDataStream& s) { s << qint32(MoveTeleport) << me << t << qint32(400) << qint32(100); })},
            {"rotate", seed(0, [&](QDataStream& s) { s << qint32(MoveRotate) << me << t << 90.0f; })},
            {"placeunit", seed(1, [&](QDataStream& s) { s << qint32(MoveEditor) << qint32(MovePlaceUnit) << quint32(1) << quint32(2) << qint32(4) << qint32(4); })},
            {"texmap", seed(1, [&](QDataStream& s) { s << qint32(MoveEditor) << qint32(MoveChangeTexMap) << quint32(1) << qint32(1) << qint32(1) << quint32(1) << quint32(0) << qint8(100); })},
            {"height", seed(1, [&](QDataStream& s) { s << qint32(MoveEditor) << qint32(MoveChangeHeight) << quint32(2) << qint32(0) << qint32(0) << 2.0f << qint32(16) << qint32(16) << -3.0f; })},
        };
        for (const auto& s : seeds)
            vnfuzz::writeSeed(s.name, s.bytes.toStdString());
    }
    std::exit(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Has to run before any World is made, in writeSeeds too: it sets the species folder that
    // World reads.
    vnfuzz::startSmallWorlds();
    if (!vnfuzz::seedFolder().empty())
        writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a first byte there is no mode to read, and size - 1 would wrap round to a huge
    // length.
    if (size < 1)
        return 0;
    World w;
    w.game->setGameMode(!(data[0] & 1));
    // The mask leaves 0 or 1, which matches the two players World adds. A first byte of 3 gives
    // editor mode and player 1; the bits above the lowest two are ignored.
    Player* sender = w.game->players().at((data[0] >> 1) & 1);
    InputAccess::handle(w.game.get(), vnfuzz::bytes(data + 1, size - 1), sender);
    return 0;
}
