/*
 * Puts a Vorna game object through its slots and through messages handed straight to it, then
 * checks the signals, player stocks, loading status, debug lines and log files that result. The
 * fixture names are aliases of one fixture, so they only group the tests and share the same mGame
 * set-up. A change asked for through a slot travels as a message and has to be awaited with
 * waitFor, while the effect of deliver is checked as soon as it returns. The savegame tests write
 * bytes with save and feed whole, altered or shortened ones to load; the log tests advance the
 * game and read back what saveGameLogs wrote.
 */
#include "gamefixture.h"
#include "harness/debugcapture.h"
#include "harness/tempdir.h"
#include "vornacanvas.h"
#include "vornamap.h"
#include "vornastarting.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <libkdegamesprivate/kgame/kgamemessage.h>
#include <libkdegamesprivate/kgame/kgameproperty.h>
#include <libkdegamesprivate/kgame/kgamepropertyhandler.h>

using namespace gametest;

namespace {

// Offset between the game's own message ids and the ids the framework sees: id 70 travels as 326,
// the number that appears in the network log.
const int kUser = 256;

using GameObject = GameFixture;
using GameMessages = GameFixture;
using SavegameHeader = GameFixture;
using GameLogs = GameFixture;

// Uses TEST and not TEST_F, so no fixture object is involved and the static init and delete calls
// alone decide what vorna() returns.
TEST(GameObjectLife, OneGameObjectPerProcess)
{
    // Precondition: whatever ran earlier in this process must have left no global game object
    // behind.
    ASSERT_EQ(Vorna::vorna(), nullptr);
    Vorna::initVorna();
    Vorna* game = Vorna::vorna();
    ASSERT_NE(game, nullptr);
    // A second init has to keep the existing object; a replacement would leave the pointer held in
    // game dangling.
    Vorna::initVorna();
    EXPECT_EQ(Vorna::vorna(), game);
    EXPECT_EQ(game->gameSpeed(), 0);
    EXPECT_FALSE(game->gamePaused());
    EXPECT_TRUE(game->gameMode());
    EXPECT_EQ(game->loadingStatus(), Vorna::StatusNotLoaded);
    EXPECT_EQ(game->cookie(), 992);
    EXPECT_EQ(game->policy(), KGame::PolicyClean);
    Vorna::deleteVorna();
    EXPECT_EQ(Vorna::vorna(), nullptr);
}

// Asks for a speed from a known starting speed of 7. The values 2 and 25 are taken as they are, 1
// and 26 end at 0, and -1 leaves the 7 alone. Since 7 is none of the asked values, "unchanged",
// "reset" and "accepted" can be told apart.
TEST_F(GameObject, SpeedTable)
{
    const struct {
        int asked;
        int before;
        int after;
    } cases[] = {{-1, 7, 7}, {1, 7, 0}, {26, 7, 0}, {25, 7, 25}, {2, 7, 2}, {0, 7, 0}};
    for (const auto& c : cases) {
        // Back to the starting speed in each round, because the case before may have left the game
        // at 0.
        ASSERT_TRUE(setSpeed(c.before));
        mGame->slotSetGameSpeed(c.asked);
        // A marker behind it: the framework delivers messages in order.
        mGame->slotTogglePause();
        // Once the pause has arrived, a speed message sent ahead of it has been handled too.
        // Waiting for the speed itself would not work for -1, where nothing changes.
        ASSERT_TRUE(waitFor([&] { return mGame->gamePaused(); }));
        EXPECT_EQ(mGame->gameSpeed(), c.after) << c.asked;
        // The pause is taken back, or the next round's toggle would resume the game and its wait
        // for gamePaused() would prove nothing.
        mGame->slotTogglePause();
        ASSERT_TRUE(waitFor([&] { return !mGame->gamePaused(); }));
    }
}

TEST_F(GameObject, PauseAndResumePostChatLines)
{
    QSignalSpy chat(mGame.get(), &Vorna::signalAddChatSystemMessage);
    mGame->startGame();
    ASSERT_TRUE(setSpeed(4));
    EXPECT_TRUE(mGame->isAdvanceTimerActive());
    // The timer follows both the speed and the pause: pausing stops it at speed 4, and resuming
    // starts it again without the speed being set anew.
    mGame->slotTogglePause();
    ASSERT_TRUE(waitFor([&] { return mGame->gamePaused(); }));
    EXPECT_FALSE(mGame->isAdvanceTimerActive());
    mGame->slotTogglePause();
    ASSERT_TRUE(waitFor([&] { return !mGame->gamePaused(); }));
    EXPECT_TRUE(mGame->isAdvanceTimerActive());
    ASSERT_EQ(chat.count(), 2);
    EXPECT_EQ(chat.at(0).at(0).toString(), QStringLiteral("Vorna"));
    EXPECT_EQ(chat.at(0).at(1).toString(), QStringLiteral("The game is paused now!"));
    EXPECT_EQ(chat.at(1).at(1).toString(), QStringLiteral("The game is not paused anymore"));

    // Resuming at speed 0 posts nothing and starts nothing.
    ASSERT_TRUE(setSpeed(0));
    EXPECT_FALSE(mGame->isAdvanceTimerActive());
    mGame->slotTogglePause();
    ASSERT_TRUE(waitFor([&] { return mGame->gamePaused(); }));
    mGame->slotTogglePause();
    ASSERT_TRUE(waitFor([&] { return !mGame->gamePaused(); }));
    // Two lines from the first pause and resume, plus one for this pause. The pause is announced
    // at speed 0 as well; only the resume stays quiet.
    EXPECT_EQ(chat.count(), 3);
    EXPECT_FALSE(mGame->isAdvanceTimerActive());
}

TEST_F(GameObject, KillingAPlayerWithoutUnits)
{
    // The signal's argument must be known to the meta type system, so that the spy can store it
    // and value<Player*>() can read it back.
    qRegisterMetaType<Player*>();
    Player* p = addPlayer(1, 300, 200);
    QSignalSpy killed(mGame.get(), &Vorna::signalPlayerKilled);
    // A direct call and not a message, so stocks and signal can be checked without waiting. With
    // no units to remove, emptying both stocks and one signal are what remains to see.
    mGame->killPlayer(p);
    EXPECT_EQ(p->minerals(), 0u);
    EXPECT_EQ(p->oil(), 0u);
    ASSERT_EQ(killed.count(), 1);
    EXPECT_EQ(killed.at(0).at(0).value<Player*>(), p);
}

TEST_F(GameObject, FirstJoinedPlayerIsTheLocalOne)
{
    DebugCapture capture;
    Player* first = addPlayer(1);
    addPlayer(2);
    EXPECT_EQ(mGame->localPlayer(), first);
    // One line for two joins: the second player finds a local player already set and does not
    // replace it.
    EXPECT_EQ(capture.linesWith("first player entered the game and no localplayer is set").count(), 1);
    EXPECT_EQ(mGame->players().count(), 2);
    EXPECT_EQ(mGame->findPlayer(2), mGame->players().at(1));
}

TEST_F(GameObject, QuitGameLeavesNoLocalPlayer)
{
    addPlayer(1);
    mGame->quitGame();
    EXPECT_EQ(mGame->localPlayer(), nullptr);
    // The players are gone as soon as quitGame() returns, although the status change is still on
    // its way.
    EXPECT_EQ(mGame->playerCount(), 0u);
    // The status change and the removal notices travel like any message;
    // the notices find no player any more.
    EXPECT_TRUE(waitFor([&] { return mGame->gameStatus() == KGame::End; }));
    // The condition stays false, so this call runs to its limit of 100 and lets the late removal
    // notices arrive before the next player joins.
    waitFor([] { return false; }, 100);
    // The next game adopts its own first player.
    Player* next = addPlayer(2);
    EXPECT_EQ(mGame->localPlayer(), next);
}

TEST_F(GameObject, SecondCanvasIsRefused)
{
    // The first canvas stays in use when a second is asked for, so pointers to it, such as first
    // here, remain valid.
    mGame->createCanvas();
    VornaCanvas* first = mGame->canvas();
    DebugCapture capture;
    mGame->createCanvas();
    EXPECT_EQ(mGame->canvas(), first);
    EXPECT_EQ(capture.linesWith("there is already a canvas created!").count(), 1);
}

TEST_F(GameObject, MapAsksTheGame)
{
    VornaMap map;
    VornaMap other;
    // Without a call, gameMode tells whether a hook is installed; with parentheses, as further
    // down, it runs the hook and gives the game's answer.
    EXPECT_FALSE(map.gameHooks().gameMode);
    mGame->installMapHooks(&map);
    ASSERT_TRUE(map.gameHooks().gameMode);
    // Changed after the hooks were installed: the map must see the present mode, not a value taken
    // at installation.
    mGame->setGameMode(false);
    EXPECT_FALSE(map.gameHooks().gameMode());
    mGame->advance();
    mGame->advance();
    EXPECT_EQ(map.gameHooks().advanceCallsCount(), 2u);
    EXPECT_FALSE(other.gameHooks().gameMode);
    // A second game object hooks its own map only.
    Vorna second;
    second.installMapHooks(&other);
    EXPECT_TRUE(other.gameHooks().gameMode());
    // Still the 2 calls of the first game, so installing the second game's hooks did not redirect
    // this map.
    EXPECT_EQ(map.gameHooks().advanceCallsCount(), 2u);
    // The game goes, its map is left without a game.
    mGame.reset();
    EXPECT_FALSE(map.gameHooks().gameMode);
    EXPECT_TRUE(other.gameHooks().gameMode);
}

// The payload is the player id followed by a signed amount. 300 + 500 gives 800, while 300 - 1000
// and 100 - 101 both stop at 0; stocks are unsigned, and a plain subtraction would wrap to a huge
// number.
TEST_F(GameMessages, StockChanges)
{
    const struct {
        int msgid;
        unsigned long stock;
        int amount;
        unsigned long result;
    } cases[] = {
        {Vorna::IdModifyMinerals, 300, 500, 800},
        {Vorna::IdModifyMinerals, 300, -1000, 0},
        {Vorna::IdModifyOil, 100, -101, 0},
        {Vorna::IdModifyOil, 100, 50, 150},
    };
    Player* p = addPlayer(1);
    for (const auto& c : cases) {
        // Both stocks are set for each case, so no result depends on the case before it.
        p->setMinerals(c.stock);
        p->setOil(c.stock);
        deliver(mGame.get(), kUser + c.msgid, ints({1, c.amount}), adminClient());
        EXPECT_EQ(c.msgid == Vorna::IdModifyMinerals ? p->minerals() : p->oil(), c.result) << c.amount;
    }
}

TEST_F(GameMessages, DebugMessagesComeFromTheAdministratorOrTheOwner)
{
    // A client id that differs from the administrator's, used below as the owner of one player and
    // a stranger to the other.
    const quint32 foreign = adminClient() + 7;
    // This player's id is built from the foreign client's id, which is what makes that client its
    // owner. The plain id 2 of the other player does not belong to that client.
    Player* own = addPlayer(KGameMessage::createPlayerId(1, foreign), 100, 100);
    Player* other = addPlayer(2, 100, 100);
    // Killing a player by message needs a canvas; without one the message ends in a debug line and
    // the accepted kill below could not happen.
    mGame->createCanvas();
    const struct {
        int msgid;
        Player* player;
        quint32 client;
        bool accepted;
    } cases[] = {
        {Vorna::IdModifyMinerals, own, foreign, true},
        {Vorna::IdModifyOil, own, foreign, true},
        {Vorna::IdModifyMinerals, other, foreign, false},
        {Vorna::IdModifyOil, other, foreign, false},
        {Vorna::IdModifyMinerals, other, adminClient(), true},
        {Vorna::IdKillPlayer, own, foreign, false},
        {Vorna::IdKillPlayer, other, adminClient(), true},
    };
    for (const auto& c : cases) {
        // Starting again from 100 makes the outcome readable: 105 means accepted, 100 means
        // refused. Earlier cases have added to the stocks, so they cannot be carried over.
        c.player->setMinerals(100);
        c.player->setOil(100);
        // A new spy for each case, so a count of 1 can only come from this message.
        QSignalSpy killed(mGame.get(), &Vorna::signalPlayerKilled);
        // A kill carries the player id alone, a stock change the id and the amount 5. The owner
        // may change its own stocks but may not kill, not even its own player.
        const QByteArray payload = c.msgid == Vorna::IdKillPlayer ? ints({qint32(c.player->id())})
                                                                  : ints({qint32(c.player->id()), 5});
        deliver(mGame.get(), kUser + c.msgid, payload, c.client);
        const bool changed = c.msgid == Vorna::IdKillPlayer ? killed.count() == 1
                             : c.msgid == Vorna::IdModifyOil ? c.player->oil() == 105
                                                             : c.player->minerals() == 105;
        EXPECT_EQ(changed, c.accepted) << c.msgid << " from " << c.client;
    }
}

// Gives the player a name without sending a message, by writing the local value of the name
// property. The cast relies on IdName being a string property. A failed assertion leaves this
// helper only; the calling test goes on.
void setNameLocally(Player* p, const QString& name)
{
    auto* property = static_cast<KGamePropertyQString*>(p->dataHandler()->find(KGamePropertyBase::IdName));
    ASSERT_NE(property, nullptr);
    property->setLocal(name);
}

TEST_F(GameMessages, KillPlayerPostsFromDebug)
{
    Player* p = addPlayer(1, 300, 300);
    // The name is a clean-policy property; set here as if its message had
    // come back.
    setNameLocally(p, QStringLiteral("Ann"));
    mGame->createCanvas();
    QSignalSpy chat(mGame.get(), &Vorna::signalAddChatSystemMessage);
    QSignalSpy killed(mGame.get(), &Vorna::signalPlayerKilled);
    deliver(mGame.get(), kUser + Vorna::IdKillPlayer, ints({1}), adminClient());
    EXPECT_EQ(killed.count(), 1);
    EXPECT_EQ(p->minerals(), 0u);
    ASSERT_EQ(chat.count(), 1);
    // The sender is "Debug" here, whereas the pause and resume lines come from "Vorna".
    EXPECT_EQ(chat.at(0).at(0).toString(), QStringLiteral("Debug"));
    EXPECT_EQ(chat.at(0).at(1).toString(), QStringLiteral("Killed player 1 - Ann"));
}

// Each message meets something it cannot work with and must end in exactly one debug line. Player
// 9 does not exist. Player 1 does, but has no species theme, and there is no canvas for killing
// it.
TEST_F(GameMessages, UnknownPlayerAndMissingCanvas)
{
    addPlayer(1);
    const struct {
        int msgid;
        QByteArray payload;
        const char* line;
    } cases[] = {
        {Vorna::IdModifyMinerals, ints({9, 1}), "NULL pointer: p"},
        {Vorna::IdKillPlayer, ints({1}), "NULL pointer: d->mCanvas"},
        {Vorna::IdChangeTeamColor, ints({9, 0}), "Cannot find player 9"},
        {Vorna::IdChangeTeamColor, ints({1, 0}), "NULL speciesTheme for 1"},
        {Vorna::IdGameIsStarted, ints({0}), "Received IdGameIsStarted but it isn't"},
        {Vorna::IdNewGame, QByteArray("x"), "received IdNewGame, but starting a game is not allowed!"},
        {Vorna::IdNewEditor, QByteArray("x"), "received IdNewEditor, but starting a editor/game is not allowed!"},
    };
    for (const auto& c : cases) {
        // Made inside the loop, so each count covers the lines of one message.
        DebugCapture capture;
        deliver(mGame.get(), kUser + c.msgid, c.payload, adminClient());
        EXPECT_EQ(capture.linesWith(QString::fromLatin1(c.line)).count(), 1) << c.line;
    }
}

TEST_F(GameMessages, SilentAndUnhandledIds)
{
    {
        // The inner block ends this capture before the next one starts. Id 70 is accepted without
        // a single line, unlike id 3 below.
        DebugCapture capture;
        deliver(mGame.get(), kUser + 70, QByteArray("anything"), adminClient());
        EXPECT_TRUE(capture.lines().isEmpty());
    }
    DebugCapture capture;
    deliver(mGame.get(), kUser + 3, QByteArray(), adminClient());
    // The line reports the id without the offset: 259 arrives and 3 is named.
    EXPECT_EQ(capture.linesWith("unhandled msgid 3").count(), 1);
}

TEST_F(GameMessages, NewEditorSetsEditorModeBeforeTheSignal)
{
    VornaStarting starting;
    mGame->setStartingObject(&starting);
    // Starts with the wrong answer, so the test can pass only if the handler ran and found editor
    // mode already set.
    bool modeAtSignal = true;
    // The mode is read inside the handler, since a check after the signal could not show which of
    // the two came first.
    QObject::connect(mGame.get(), &Vorna::signalStartNewGame, [&] { modeAtSignal = mGame->gameMode(); });
    QSignalSpy started(mGame.get(), &Vorna::signalStartNewGame);
    deliver(mGame.get(), kUser + Vorna::IdNewEditor, QByteArray("stream"), adminClient());
    EXPECT_EQ(starting.newGameData(), QByteArray("stream"));
    // The stream is stored when deliver returns, but the signal comes later from the event loop,
    // which is why it is awaited here.
    ASSERT_TRUE(started.wait());
    EXPECT_FALSE(modeAtSignal);
}

TEST_F(GameMessages, NewGameWhileRunningChangesNothing)
{
    VornaStarting starting;
    // Known old values for data and mode, so that a new-game message taken by mistake would show.
    starting.setNewGameData("old");
    mGame->setStartingObject(&starting);
    mGame->setGameMode(false);
    addPlayer(1);
    mGame->startGame();
    // startGame() takes effect through a message; without the wait the new-game message could
    // arrive before the game is running.
    ASSERT_TRUE(waitFor([&] { return mGame->isRunning(); }));
    DebugCapture capture;
    deliver(mGame.get(), kUser + Vorna::IdNewGame, QByteArray("new"), adminClient());
    EXPECT_EQ(capture.linesWith("received IdNewGame, but game is already running").count(), 1);
    EXPECT_EQ(starting.newGameData(), QByteArray("old"));
    EXPECT_FALSE(mGame->gameMode());
}

TEST_F(GameMessages, AdvanceAtSpeedThreeGivesThreeCalls)
{
    ASSERT_TRUE(setSpeed(3));
    QSignalSpy advance(mGame.get(), &Vorna::signalAdvance);
    deliver(mGame.get(), kUser + Vorna::IdAdvance, ints({0}), adminClient());
    // The first of the three calls runs while the message is handled. The other two follow on the
    // game's own delays, and the delayer stays locked until the last of them is done.
    EXPECT_EQ(advance.count(), 1);
    EXPECT_TRUE(mGame->isDelayerLocked());
    ASSERT_TRUE(waitFor([&] { return !mGame->isDelayerLocked(); }));
    EXPECT_EQ(advance.count(), 3);
}

// Builds the 12 header bytes: four magic bytes, then two 32-bit numbers in QDataStream's default
// big-endian order. Cookie 992 becomes 00 00 03 E0 and version 513 becomes 00 00 02 01. Converting
// 0x80 to qint8 makes the number negative but writes the same byte.
QByteArray header(quint8 m0, char m1, char m2, char m3, qint32 cookie, qint32 version)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s << qint8(m0) << qint8(m1) << qint8(m2) << qint8(m3) << cookie << version;
    return bytes;
}

TEST_F(SavegameHeader, RoundTripLoadsInInitStatus)
{
    addPlayer(1);
    // Saved while running, so that the Init status found after loading is a change and not the
    // status the game had all along.
    mGame->setGameStatus(KGame::Run);
    ASSERT_TRUE(waitFor([&] { return mGame->gameStatus() == KGame::Run; }));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(mGame->save(out, false));
    }
    EXPECT_TRUE(bytes.startsWith(header(0x80, 'V', 'S', 'G', 992, 513)));
    // The last four bytes of a complete save are the end marker, read here as one 32-bit number.
    QDataStream end(bytes.right(4));
    qint32 marker = 0;
    end >> marker;
    EXPECT_EQ(marker, 1718);

    QSignalSpy type(mGame.get(), &Vorna::signalLoadingType);
    QDataStream in(bytes);
    EXPECT_TRUE(mGame->load(in, false));
    EXPECT_EQ(mGame->loadingStatus(), Vorna::StatusLoaded);
    EXPECT_EQ(mGame->gameStatus(), int(KGame::Init));
    ASSERT_EQ(type.count(), 1);
    EXPECT_EQ(type.at(0).at(0).toInt(), 12);
}

// Each damaged header differs from a valid one in one field, which ties the status to that field.
// Version 512 is refused although it is lower than the latest. Two bytes are too short for the
// magic and count as bad magic. The last case has a valid header with nothing behind it, so it
// gets past the header checks and fails in the framework's data.
TEST_F(SavegameHeader, BadHeaders)
{
    const struct {
        QByteArray bytes;
        int status;
        const char* line;
    } cases[] = {
        {header(0x80, 'V', 'S', 'X', 992, 513), Vorna::StatusBadMagic, "invalid magic cookie"},
        {header(0x80, 'V', 'S', 'G', 42, 513), Vorna::StatusBadCookie,
         "Invalid cookie in header (found: 42; should be: 992)"},
        {header(0x80, 'V', 'S', 'G', 992, 512), Vorna::StatusBadVersion,
         "Unsupported format version (found: 512; latest: 513)"},
        {QByteArray("\x80V"), Vorna::StatusBadMagic, "invalid magic cookie"},
        {header(0x80, 'V', 'S', 'G', 992, 513), Vorna::StatusGameDataError, "KGame loading error"},
    };
    for (const auto& c : cases) {
        DebugCapture capture;
        QDataStream in(c.bytes);
        EXPECT_FALSE(mGame->load(in, false)) << c.line;
        EXPECT_EQ(mGame->loadingStatus(), c.status) << c.line;
        EXPECT_EQ(capture.linesWith(QString::fromLatin1(c.line)).count(), 1) << c.line;
    }
}

// A game whose framework fails after writing part of its data.
class FailingFrameworkSave : public Vorna
{
protected:
    bool saveFrameworkGame(QDataStream& stream, bool, bool) override
    {
        // Leaves four bytes in the stream before failing, so the expected output is 12 header
        // bytes plus these 4, 16 in all.
        stream << qint32(992);
        return false;
    }
};

TEST_F(SavegameHeader, FailingFrameworkSaveWritesNoEndMarker)
{
    FailingFrameworkSave game;
    QByteArray bytes;
    DebugCapture capture;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        EXPECT_FALSE(game.save(out, true));
    }
    // The header and what the framework wrote, and nothing after them.
    EXPECT_EQ(bytes, header(0x80, 'V', 'S', 'G', 992, 513) + ints({992}));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Can't save KGame!")).count(), 1);
}

TEST_F(SavegameHeader, TruncatedGameDataIsRefused)
{
    addPlayer(1);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(mGame->save(out, true));
    }
    // The cuts fall inside the end marker, just before it, halfway through the bytes, and one byte
    // after the 12-byte header.
    for (int size : {bytes.size() - 1, bytes.size() - 4, bytes.size() / 2, 13}) {
        // A load that resets the game first, as loading a saved game does.
        QDataStream in(bytes.left(size));
        EXPECT_FALSE(mGame->load(in, true)) << size;
        // Which error is reported may depend on where the cut falls; what counts is that no
        // shortened save ends as loaded.
        EXPECT_NE(mGame->loadingStatus(), Vorna::StatusLoaded) << size;
    }
}

TEST_F(GameLogs, SnapshotsEveryInterval)
{
    vntest::TempDir dir;
    for (int i = 0; i < 25; i++)
        mGame->advance();
    // The 25 calls are counted from 0 and a snapshot is taken at 0, 10 and 20, hence 3.
    EXPECT_EQ(mGame->gameLogCount(), 3);
    const QString prefix = QString::fromStdString(dir.file("vorna"));
    mGame->saveGameLogs(prefix);
    QFile file(prefix + QStringLiteral(".gamelog"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("Advance calls count: 0\n")) << text.constData();
    EXPECT_EQ(text.count("Advance calls count: "), 3);
    EXPECT_TRUE(text.contains("\n\n\nAdvance calls count: 10\n"));
    EXPECT_TRUE(text.contains("Advance calls count: 20\n"));
    EXPECT_TRUE(QFile::exists(prefix + QStringLiteral(".netlog")));
}

// A snapshot wherever the calls counted so far are a multiple of the
// interval, whatever its sign; an interval of 0 takes none at all.
TEST_F(GameLogs, SnapshotsAtTheMultiplesOfTheInterval)
{
    // The calls see the counts 0 to 24. Interval 3 or -3 meets 0, 3, 6 and so on up to 24, which
    // is 9 snapshots; -1 meets all 25 counts.
    const struct {
        int interval;
        int snapshots;
        const char* last;
    } cases[] = {
        {-3, 9, "Advance calls count: 24\n"},
        {3, 9, "Advance calls count: 24\n"},
        {0, 0, nullptr},
        {-1, 25, "Advance calls count: 24\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        vntest::TempDir dir;
        // A fresh game, its calls counted from 0.
        mGame.reset();
        mGame = std::make_unique<Vorna>();
        vnConfig()->setGameLogInterval(c.interval);
        for (int i = 0; i < 25; i++)
            mGame->advance();
        EXPECT_EQ(mGame->gameLogCount(), c.snapshots);
        // A null last line marks the case without snapshots, where there is no text to look for.
        if (!c.last)
            continue;
        const QString prefix = QString::fromStdString(dir.file("vorna"));
        mGame->saveGameLogs(prefix);
        QFile file(prefix + QStringLiteral(".gamelog"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.startsWith("Advance calls count: 0\n"));
        EXPECT_TRUE(text.contains(c.last));
    }
}

TEST_F(GameLogs, NetlogKeepsRawBytes)
{
    vntest::TempDir dir;
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end. The bytes are not valid UTF-8 either, so passing them through text would alter them.
    const QByteArray payload("\x80\xff\x41\x00\xe9", 5);
    deliver(mGame.get(), kUser + 70, payload, 5);
    const QString prefix = QString::fromStdString(dir.file("net"));
    mGame->saveGameLogs(prefix);
    QFile file(prefix + QStringLiteral(".netlog"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 326 is the offset 256 plus id 70, and the 5 is the client passed to deliver. The payload
    // follows byte for byte.
    EXPECT_EQ(file.readAll(), QByteArray("Msg: 0  326  0 0 5  ") + payload + '\n');
}

TEST_F(GameLogs, UnwritableGamelogWritesNeitherFile)
{
    vntest::TempDir dir;
    const QString prefix = QString::fromStdString(dir.file("x"));
    // A folder where the game log should go.
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral(".gamelog")));
    mGame->advance();
    DebugCapture capture;
    mGame->saveGameLogs(prefix);
    EXPECT_EQ(capture.linesWith("Can't open output file '" + prefix + ".gamelog' for writing gamelog!").count(), 1);
    EXPECT_FALSE(QFile::exists(prefix + QStringLiteral(".netlog")));
}

} // namespace
