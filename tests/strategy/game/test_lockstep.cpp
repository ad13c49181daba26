// Two game objects joined over loopback TCP, one offering connections and one
// connecting: the administrator's timer drives both, and both apply the same
// messages between the same advance calls.
#include "gamefixture.h"
#include "harness/tempdir.h"
#include "vnadvance.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

using namespace gametest;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LockStep : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        mClient = std::make_unique<Vorna>();
        ASSERT_TRUE(mGame->offerConnections(0));
        ASSERT_NE(mGame->port(), 0);
        ASSERT_TRUE(mClient->connectToServer(QStringLiteral("127.0.0.1"), mGame->port()));
        ASSERT_TRUE(waitFor([&] { return mClient->isNetwork() && mGame->isNetwork(); }));
        ASSERT_TRUE(mGame->isAdmin());
        ASSERT_FALSE(mClient->isAdmin());
        // The client has taken the administrator's game once a property
        // change made after the connection reaches it.
        mGame->slotSetGameSpeed(5);
        ASSERT_TRUE(waitFor([&] { return mClient->gameSpeed() == 5 && mGame->gameSpeed() == 5; }));
    }

    void TearDown() override
    {
        mClient.reset();
        GameFixture::TearDown();
    }

    std::unique_ptr<Vorna> mClient;
};

TEST_F(LockStep, BothClientsApplyTheSameInputs)
{
    auto* player = new Player();
    ASSERT_TRUE(mGame->addPlayer(player));
    ASSERT_TRUE(waitFor([&] { return mGame->playerCount() == 1 && mClient->playerCount() == 1; }));
    const quint32 id = player->id();
    ASSERT_NE(mClient->findPlayer(id), nullptr);

    QSignalSpy chatAdmin(mGame.get(), &Vorna::signalAddChatSystemMessage);
    QSignalSpy chatClient(mClient.get(), &Vorna::signalAddChatSystemMessage);
    mGame->startGame();
    mClient->startGame();
    mGame->slotSetGameSpeed(10);
    ASSERT_TRUE(waitFor([&] { return mClient->gameSpeed() == 10; }));
    EXPECT_TRUE(mGame->isAdvanceTimerActive());

    // Inputs from both sides while the calls run: the administrator's stock
    // changes count everywhere, the other client's change of a player it
    // does not own counts nowhere.
    for (int round = 0; round < 4; round++) {
        const unsigned int at = mGame->advanceCallsCount() + 5;
        ASSERT_TRUE(waitFor([&] { return mGame->advanceCallsCount() >= at; }));
        mGame->sendMessage(ints({qint32(id), 100}), Vorna::IdModifyMinerals, 0, 0);
        mClient->sendMessage(ints({qint32(id), 7}), Vorna::IdModifyOil, 0, 0);
    }
    ASSERT_TRUE(waitFor([&] { return mClient->advanceCallsCount() >= 40; }, 20000));
    // Only the administrator's timer sends advance messages; whatever the
    // other client's timer does, it sends nothing.
    EXPECT_FALSE(mClient->advanceScheduler()->advanceMessageWaiting());

    mGame->slotTogglePause();
    ASSERT_TRUE(waitFor([&] { return mGame->gamePaused() && mClient->gamePaused(); }));
    // Let what is on its way arrive on both sides.
    ASSERT_TRUE(waitFor([&] {
        return !mGame->isDelayerLocked() && !mClient->isDelayerLocked() && mGame->delayedMessageCount() == 0 &&
               mClient->delayedMessageCount() == 0 && mGame->advanceCallsCount() == mClient->advanceCallsCount() &&
               mClient->findPlayer(id)->minerals() == 400;
    }));
    EXPECT_GE(mGame->advanceCallsCount(), 40u);
    EXPECT_EQ(player->minerals(), 400u);
    EXPECT_EQ(player->oil(), 0u);
    EXPECT_EQ(mClient->findPlayer(id)->oil(), 0u);

    ASSERT_GE(chatAdmin.count(), 1);
    ASSERT_GE(chatClient.count(), 1);
    EXPECT_EQ(chatAdmin.last().at(1).toString(), QStringLiteral("The game is paused now!"));
    EXPECT_EQ(chatClient.last().at(1).toString(), QStringLiteral("The game is paused now!"));

    vntest::TempDir dir;
    const QString a = QString::fromStdString(dir.file("admin"));
    const QString b = QString::fromStdString(dir.file("client"));
    mGame->saveGameLogs(a);
    mClient->saveGameLogs(b);
    const QByteArray logA = fileBytes(a + QStringLiteral(".gamelog"));
    EXPECT_FALSE(logA.isEmpty());
    EXPECT_EQ(logA, fileBytes(b + QStringLiteral(".gamelog")));
    EXPECT_GE(mGame->gameLogCount(), 4);
}

} // namespace

namespace {

const int kDone = 70;

// The connecting side of the two-process run: started by the test below in
// a process of its own, so disabled in the normal run.
TEST(LockStepProcess, DISABLED_ClientSide)
{
    if (!qEnvironmentVariableIsSet("VN_LOCKSTEP_PORT"))
        GTEST_SKIP() << "runs as the child of LockStepProcess.TwoProcesses";
    static VnGlobalConfigObject config;
    if (!vnConfig())
        VnGlobal::mVnGlobal->initGlobalObjects();
    vnConfig()->setGameLogInterval(10);
    Vorna game;
    bool done = false;
    QObject::connect(&game, &KGame::signalNetworkData, [&](int msgid, const QByteArray&, quint32, quint32) {
        if (msgid == kDone)
            done = true;
    });
    ASSERT_TRUE(game.connectToServer(QStringLiteral("127.0.0.1"),
                                     quint16(qEnvironmentVariable("VN_LOCKSTEP_PORT").toUInt())));
    ASSERT_TRUE(waitFor([&] { return game.playerCount() == 1 && game.gameSpeed() > 0; }, 20000));
    const quint32 id = game.players().first()->id();
    // Not this client's player: refused on both sides.
    for (int i = 0; i < 3; i++) {
        const unsigned int at = game.advanceCallsCount() + 4;
        ASSERT_TRUE(waitFor([&] { return game.advanceCallsCount() >= at; }, 20000));
        game.sendMessage(ints({qint32(id), 7}), Vorna::IdModifyOil, 0, 0);
    }
    ASSERT_TRUE(waitFor([&] { return done; }, 30000));
    game.saveGameLogs(qEnvironmentVariable("VN_LOCKSTEP_OUT"));
}

TEST(LockStepProcess, TwoProcesses)
{
    static VnGlobalConfigObject config;
    if (!vnConfig())
        VnGlobal::mVnGlobal->initGlobalObjects();
    vnConfig()->setGameLogInterval(10);
    vntest::TempDir dir;
    const QString clientLog = QString::fromStdString(dir.file("client"));
    Vorna game;
    ASSERT_TRUE(game.offerConnections(0));
    QSignalSpy joined(&game, &KGame::signalClientJoinedGame);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VN_LOCKSTEP_PORT"), QString::number(game.port()));
    env.insert(QStringLiteral("VN_LOCKSTEP_OUT"), clientLog);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=LockStepProcess.DISABLED_ClientSide")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return joined.count() == 1; }, 20000));

    bool done = false;
    QObject::connect(&game, &KGame::signalNetworkData, [&](int msgid, const QByteArray&, quint32, quint32) {
        if (msgid == kDone)
            done = true;
    });
    auto* player = new Player();
    ASSERT_TRUE(game.addPlayer(player));
    ASSERT_TRUE(waitFor([&] { return game.playerCount() == 1; }));
    game.startGame();
    game.slotSetGameSpeed(10);
    for (int round = 0; round < 4; round++) {
        const unsigned int at = game.advanceCallsCount() + 5;
        ASSERT_TRUE(waitFor([&] { return game.advanceCallsCount() >= at; }, 20000));
        game.sendMessage(ints({qint32(player->id()), 100}), Vorna::IdModifyMinerals, 0, 0);
    }
    ASSERT_TRUE(waitFor([&] { return game.advanceCallsCount() >= 40; }, 20000));
    game.slotTogglePause();
    ASSERT_TRUE(waitFor([&] { return game.gamePaused(); }));
    // Behind every advance message that went out: both sides see it after
    // their last advance call.
    game.sendMessage(0, kDone, 0, 0);
    ASSERT_TRUE(waitFor([&] { return done; }));
    const QString adminLog = QString::fromStdString(dir.file("admin"));
    game.saveGameLogs(adminLog);
    ASSERT_TRUE(waitFor([&] { return child.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(player->minerals(), 400u);
    EXPECT_EQ(player->oil(), 0u);
    const QByteArray log = fileBytes(adminLog + QStringLiteral(".gamelog"));
    EXPECT_GE(log.count("Advance calls count: "), 4);
    EXPECT_EQ(log, fileBytes(clientLog + QStringLiteral(".gamelog")));
}

} // namespace
