// A network game started as game programs start one: one process offers
// connections, a second process joins, each adds its own player of the
// sample species, the administrator sends the sample playfield, both
// run the start-up and the same advance calls, and both write the same game
// log.
#include "startupfixture.h"
#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "vornacanvas.h"

#include <QSignalSpy>
#include <QTimer>
#include <future>
#include <libkdegamesprivate/kgame/kmessageclient.h>

using namespace gametest;

namespace {

const int kDone = 70;
const char* const kPortVariable = "VN_NETSTART_PORT";
const char* const kLogVariable = "VN_NETSTART_LOG";

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The game's player that this process added.
Player* ownPlayer(Vorna* game)
{
    for (KPlayer* p : *game->playerList())
        if (!p->isVirtual())
            return static_cast<Player*>(p);
    return nullptr;
}

class NetworkStart : public StartUp
{
protected:
    void SetUp() override
    {
        StartUp::SetUp();
        // The sample species is found through the data folders.
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(mXdg.dataDir(1)) + ':' + qgetenv("VN_DATA_DIR"));
        VnStandardDirs::resetGlobal();
        mGame->createCanvas();
        // What a game program does with the start-up's requests.
        QObject::connect(&mStarting, &VornaStarting::signalAssignMap,
                         [this] { mGame->canvasNonConst()->setMap(mPlayField.map()); });
        QObject::connect(mGame.get(), &KGame::signalNetworkData, [this](int msgid, const QByteArray&, quint32, quint32) {
            if (msgid == kDone)
                mDone = true;
        });
    }

    void TearDown() override
    {
        // The units leave the canvas while its map still exists.
        mGame->quitGame();
        StartUp::TearDown();
    }

    // A player of the sample species; the game sends the species and colour
    // to every process when the player joins.
    Player* newPlayer(int colour)
    {
        auto* p = new Player();
        p->setSpeciesTheme(new SpeciesTheme(SpeciesTheme::speciesDirectory(QStringLiteral("Human")),
                                            SpeciesTheme::defaultColors().value(colour)));
        return p;
    }

    // Both processes run the same start-up once they hold the stream.
    bool started() { return waitFor([&] { return mGame->isRunning() && !mGame->isDelayerLocked(); }, 20000); }

    bool mDone = false;
};

// The joining side: started by the test below in a process of its own, so
// disabled in the normal run.
TEST_F(NetworkStart, DISABLED_JoiningSide)
{
    if (!qEnvironmentVariableIsSet(kPortVariable))
        GTEST_SKIP() << "runs as the child of NetworkStart.TwoProcesses";
    ASSERT_TRUE(mGame->connectToServer(QStringLiteral("127.0.0.1"), quint16(qEnvironmentVariable(kPortVariable).toUInt())));
    ASSERT_TRUE(waitFor([&] { return mGame->isNetwork(); }, 20000));
    ASSERT_FALSE(mGame->isAdmin());
    // A slow game program: it answers the start request only well after
    // the administrator's start-up has sent the Run status.
    QObject::connect(mGame.get(), &Vorna::signalStartNewGame,
                     [this] { QTimer::singleShot(300, &mStarting, &VornaStarting::startNewGame); });
    // The administrator's player comes first in every process.
    ASSERT_TRUE(waitFor([&] { return mGame->playerCount() == 1; }, 20000));
    ASSERT_TRUE(mGame->addPlayer(newPlayer(1)));
    ASSERT_TRUE(waitFor([&] { return mGame->playerCount() == 2; }, 20000));
    Player* own = ownPlayer(mGame.get());
    ASSERT_NE(own, nullptr);
    mGame->setLocalPlayer(own);
    mStarting.setLocalPlayer(own);
    ASSERT_TRUE(started());
    ASSERT_TRUE(waitFor([&] { return mDone; }, 30000));
    EXPECT_EQ(own->allUnits()->count(), 1);
    mGame->saveGameLogs(qEnvironmentVariable(kLogVariable));
}

TEST_F(NetworkStart, TwoProcesses)
{
    QObject::connect(mGame.get(), &Vorna::signalStartNewGame, &mStarting, &VornaStarting::startNewGame);
    ASSERT_TRUE(mGame->offerConnections(0));
    QSignalSpy joined(mGame.get(), &KGame::signalClientJoinedGame);
    vntest::TempDir dir;
    const QString clientLog = QString::fromStdString(dir.file("client"));
    const std::string port = std::to_string(mGame->port());
    // The harness waits for the child while this thread serves the network.
    std::future<vntest::ChildResult> child = std::async(std::launch::async, [&] {
        return vntest::runProgram({QCoreApplication::applicationFilePath().toStdString(),
                                   "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=NetworkStart.DISABLED_JoiningSide"},
                                  {std::string(kPortVariable) + "=" + port,
                                   std::string(kLogVariable) + "=" + clientLog.toStdString()});
    });
    const auto childEnded = [&] { return child.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    ASSERT_TRUE(waitFor([&] { return joined.count() == 1 || childEnded(); }, 20000));
    ASSERT_EQ(joined.count(), 1);

    ASSERT_TRUE(mGame->addPlayer(newPlayer(0)));
    ASSERT_TRUE(waitFor([&] { return mGame->playerCount() == 2 || childEnded(); }, 20000));
    ASSERT_EQ(mGame->playerCount(), 2u);
    Player* own = ownPlayer(mGame.get());
    ASSERT_NE(own, nullptr);
    mStarting.setLocalPlayer(own);
    EXPECT_EQ(mGame->localPlayer(), own);

    // Each process gave its own player the species; the administrator sends
    // the playfield.
    const QList<KPlayer*> players = *mGame->playerList();
    for (KPlayer* p : players) {
        ASSERT_NE(static_cast<Player*>(p)->speciesTheme(), nullptr);
        EXPECT_EQ(static_cast<Player*>(p)->speciesTheme()->identifier(), QStringLiteral("Human"));
    }
    VornaPlayField sample(nullptr);
    ASSERT_TRUE(sample.preLoadPlayField(qEnvironmentVariable("VN_DATA_DIR") + "/vorna/maps/basic2.vpf"));
    QMap<QString, QByteArray> members;
    ASSERT_TRUE(sample.loadFromDiskToFiles(members));
    QSignalSpy gameStarted(mGame.get(), &Vorna::signalGameStarted);
    mGame->sendMessage(VornaPlayField::streamFiles(members), Vorna::IdNewGame, 0, 0);
    ASSERT_TRUE(started());
    ASSERT_TRUE(waitFor([&] { return gameStarted.count() == 1; }));
    EXPECT_EQ(own->minerals(), 1000u);
    EXPECT_EQ(static_cast<Player*>(players.at(1))->minerals(), 1500u);
    EXPECT_EQ(own->allUnits()->count(), 1);

    ASSERT_TRUE(setSpeed(10));
    const unsigned int before = mGame->advanceCallsCount();
    ASSERT_TRUE(waitFor([&] { return mGame->advanceCallsCount() >= before + 40 || childEnded(); }, 20000));
    mGame->slotTogglePause();
    ASSERT_TRUE(waitFor([&] { return mGame->gamePaused(); }));
    // Behind every advance message that went out: both sides see it after
    // their last advance call.
    mGame->sendMessage(0, kDone, 0, 0);
    ASSERT_TRUE(waitFor([&] { return mDone; }));
    const QString adminLog = QString::fromStdString(dir.file("admin"));
    mGame->saveGameLogs(adminLog);

    ASSERT_TRUE(waitFor(childEnded, 30000));
    const vntest::ChildResult result = child.get();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.out << result.err;
    const QByteArray log = fileBytes(adminLog + QStringLiteral(".gamelog"));
    EXPECT_GE(log.count("Advance calls count: "), 4);
    EXPECT_GE(log.count("Unit: "), 8);
    EXPECT_EQ(log, fileBytes(clientLog + QStringLiteral(".gamelog")));
}

} // namespace
