/*
 * Starts games from play field streams and saved player lists, checks what is refused and with
 * which debug line, and then lets computer players run their scripts. A start-up test stores a
 * stream with setNewGameData and calls either a single step, such as startScenario, or the whole
 * of start or startNewGame. All of them work on the fixture's mGame, mStarting and mPlayField, so
 * a player added to the game beforehand decides how the stream is read. The computer player tests
 * also change the AI delay in the shared configuration and put it back to 3.0 when they are done.
 */
#include "startupfixture.h"
#include "harness/debugcapture.h"
#include "unit.h"
#include "vornacanvas.h"
#include "vornacomputerio.h"
#include "vornascript.h"
#include "vornastarting.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <libkdegamesprivate/kgame/kgamemessage.h>

using namespace gametest;

namespace {

// The play field has places for four players but only three have joined. The places take the ids
// 3, 7 and 9 in the order of joining, and the one left over gets 3 again. Players and canvas items
// must get the same ids, or units would end up with the wrong owner.
TEST_F(StartUp, ScenarioTakesThePlayersIds)
{
    addPlayer(3);
    Player* local = addPlayer(7);
    addPlayer(9);
    mStarting.setLocalPlayer(local);
    mStarting.setNewGameData(VornaPlayField::streamFiles(playFieldMembers(4)));
    mStarting.startScenario();
    EXPECT_EQ(ids(mStarting.lastPlayersXML(), QStringLiteral("Player")), QStringList({"3", "7", "9", "3"}));
    EXPECT_EQ(ids(mStarting.lastCanvasXML(), QStringLiteral("Items")), QStringList({"3", "7", "9", "3"}));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(VnXmlMember::text(mStarting.lastPlayersXML())));
    EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("LocalPlayerId")), QStringLiteral("7"));
}

TEST_F(StartUp, ScenarioRefusals)
{
    Player* local = addPlayer(3);
    addPlayer(4);
    mStarting.setLocalPlayer(local);
    const QByteArray twoPlayers = VornaPlayField::streamFiles(playFieldMembers(2));
    // Each damaged stream starts from a complete set for two players and changes one member, so
    // the reported line can be traced to that change.
    QMap<QString, QByteArray> oneItems = playFieldMembers(2);
    oneItems.insert(QStringLiteral("canvas.xml"), filestest::xml("<Canvas><Items Id=\"0\"/></Canvas>"));
    // Ids in a play field count up from 0 without a gap: after 0 the next has to be 1, and 2 is
    // refused.
    QMap<QString, QByteArray> badIds = playFieldMembers(2);
    badIds.insert(QStringLiteral("players.xml"),
                  filestest::xml("<Players><Player Id=\"0\"/><Player Id=\"2\"/></Players>"));
    QMap<QString, QByteArray> noCanvas = playFieldMembers(2);
    noCanvas.remove(QStringLiteral("canvas.xml"));
    const struct {
        QByteArray stream;
        const char* line;
    } cases[] = {
        {VornaPlayField::streamFiles(playFieldMembers(1)), "invalid Player tag 1"},
        {VornaPlayField::streamFiles(oneItems), "invalid Items tag 1"},
        {VornaPlayField::streamFiles(badIds), "unexpected Id 2 for Player tag. expected 1"},
        {VornaPlayField::streamFiles(noCanvas), "no canvas.xml found"},
        {QByteArray("garbage"), "invalid stream??"},
    };
    Q_UNUSED(twoPlayers);
    for (const auto& c : cases) {
        // The tag numbers in the expected lines count from 0. With two players in the game, a play
        // field for one lacks the second Player tag, reported as number 1.
        mStarting.setNewGameData(c.stream);
        DebugCapture capture;
        EXPECT_FALSE(mStarting.startScenario()) << c.line;
        EXPECT_EQ(capture.linesWith(QString::fromLatin1(c.line)).count(), 1) << c.line;
    }
}

TEST_F(StartUp, SavedPlayersWithADuplicateId)
{
    const QString xml = QStringLiteral("<Players LocalPlayerId=\"5\">"
                                       "<Player Id=\"5\" SpeciesTheme=\"Empty\" TeamColor=\"16711680\"/>"
                                       "<Player Id=\"5\" SpeciesTheme=\"Empty\" TeamColor=\"255\"/>"
                                       "</Players>");
    DebugCapture capture;
    // The call fails at the second entry but does not take back the first, so one player remains
    // in the game.
    EXPECT_FALSE(mStarting.addLoadGamePlayers(xml));
    EXPECT_EQ(capture.linesWith("id 5 already in the game").count(), 1);
    ASSERT_EQ(mGame->playerCount(), 1u);
    Player* p = mGame->findPlayer(5);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->speciesTheme(), nullptr);
    // The colour is stored as a decimal RGB number: 16711680 is 0xFF0000, red. Blue, 255, would
    // mean that the refused duplicate had overwritten the first player.
    EXPECT_EQ(*p->teamColor(), QColor(255, 0, 0));
}

// One broken list per case, from XML that does not parse to single attributes that are missing or
// not a number. The colour "red" fails because a number is expected, not a name.
TEST_F(StartUp, SavedPlayersRefused)
{
    const struct {
        const char* xml;
        const char* line;
    } cases[] = {
        {"<Players", "error loading players.xml"},
        {"<Players LocalPlayerId=\"1\"/>", "no players in savegame"},
        {"<Players><Player Id=\"1\"/></Players>", "no LocalPlayerId"},
        {"<Players LocalPlayerId=\"1\"><Player Id=\"x\"/></Players>", "invalid Id"},
        {"<Players LocalPlayerId=\"1\"><Player Id=\"1\" SpeciesTheme=\"Empty\" TeamColor=\"red\"/></Players>",
         "invalid teamcolor"},
        {"<Players LocalPlayerId=\"1\"><Player Id=\"1\" TeamColor=\"1\"/></Players>", "invalid SpeciesTheme"},
    };
    for (const auto& c : cases) {
        DebugCapture capture;
        EXPECT_FALSE(mStarting.addLoadGamePlayers(QString::fromLatin1(c.xml))) << c.line;
        EXPECT_EQ(capture.linesWith(QString::fromLatin1(c.line)).count(), 1) << c.line;
        // These refusals leave no player behind. The next case depends on that, because loading is
        // also refused when the game already has players, as the last part shows.
        EXPECT_EQ(mGame->playerCount(), 0u);
    }
    addPlayer(1);
    DebugCapture capture;
    EXPECT_FALSE(mStarting.addLoadGamePlayers(
        QStringLiteral("<Players LocalPlayerId=\"1\"><Player Id=\"2\" SpeciesTheme=\"Empty\" TeamColor=\"1\"/>"
                       "</Players>")));
    EXPECT_EQ(capture.linesWith("no player are allowed at this point").count(), 1);
}

TEST_F(StartUp, RefusedOutsideTheInitStatus)
{
    addPlayer(1);
    mGame->setGameStatus(KGame::Run);
    ASSERT_TRUE(waitFor([&] { return mGame->isRunning(); }));
    DebugCapture capture;
    EXPECT_FALSE(mStarting.start());
    const QStringList lines = capture.lines();
    // A pattern given to indexOf has to match the whole line, so the leading .* takes in whatever
    // the debug output puts before the text.
    const int at = lines.indexOf(QRegularExpression(".*Vorna must be in init status to receive map!"));
    ASSERT_GE(at, 0);
    // The status is expected on the line right after, so there must be one before it is read.
    ASSERT_LT(at + 1, lines.count());
    // 1 is the value of KGame::Run, the status set above.
    EXPECT_TRUE(lines.at(at + 1).endsWith(QLatin1String("Current status: 1")));
}

TEST_F(StartUp, InvalidStreamTakesNoLock)
{
    mStarting.setNewGameData(QByteArray("not a playfield"));
    QSignalSpy failed(&mStarting, &VornaStarting::signalStartingFailed);
    DebugCapture capture;
    mStarting.startNewGame();
    // startNewGame() returns before the failure is signalled; wait() counts only signals that
    // arrive after it was called.
    ASSERT_TRUE(failed.wait());
    EXPECT_EQ(capture.linesWith("invalid newgame stream").count(), 1);
    EXPECT_EQ(capture.linesWith("game starting failed").count(), 1);
    // A lock left behind by a failed start would hold back all later messages.
    EXPECT_FALSE(mGame->isDelayerLocked());
}

TEST_F(StartUp, LoadingSteps)
{
    Player* local = addSpeciesPlayer(1);
    addSpeciesPlayer(2);
    mStarting.setLocalPlayer(local);
    mStarting.setNewGameData(VornaPlayField::streamFiles(playFieldMembers(2)));
    QList<int> steps;
    QObject::connect(&mStarting, &VornaStarting::signalLoadingType, [&](int step) { steps.append(step); });
    QSignalSpy unitsCount(&mStarting, &VornaStarting::signalLoadingUnitsCount);
    QSignalSpy unit(&mStarting, &VornaStarting::signalLoadingUnit);
    QSignalSpy assigned(&mStarting, &VornaStarting::signalAssignMap);
    // Called directly, so the whole start-up has run when it returns and the steps can be compared
    // without waiting.
    mStarting.start();
    // The run 10, 9, 5, 6, 7, 8 appears twice, once for each of the two players; the steps around
    // it happen once per game.
    EXPECT_EQ(steps, QList<int>({2, 4, 10, 9, 5, 6, 7, 8, 10, 9, 5, 6, 7, 8, 11, 15, 16}));
    EXPECT_EQ(assigned.count(), 1);
    EXPECT_EQ(mGame->playField(), &mPlayField);
    // The loaded map asks this game.
    ASSERT_NE(mPlayField.map(), nullptr);
    ASSERT_TRUE(mPlayField.map()->gameHooks().gameMode);
    EXPECT_TRUE(mPlayField.map()->gameHooks().gameMode());
    // The unit count is announced once per player. It is 0 for this play field, so no single unit
    // is reported.
    ASSERT_EQ(unitsCount.count(), 2);
    EXPECT_EQ(unitsCount.at(0).at(0).toInt(), 0);
    EXPECT_EQ(unit.count(), 0);
    EXPECT_FALSE(mGame->isDelayerLocked());
}

TEST_F(StartUp, MessagesAfterANewGameWaitForTheStartUp)
{
    Player* p = addPlayer(1025, 300);
    // The new-game message holds what follows it, such as the
    // administrator's Run status, until this client's start-up has run.
    deliver(mGame.get(), int(KGameMessage::IdUser) + Vorna::IdNewGame, QByteArray("not a playfield"), adminClient());
    // The delayer is locked while the message is being handled, before anything has answered the
    // start request. The stock change that follows is therefore queued and the minerals stay at
    // 300.
    EXPECT_TRUE(mGame->isDelayerLocked());
    deliver(mGame.get(), int(KGameMessage::IdUser) + Vorna::IdModifyMinerals, ints({1025, 500}), adminClient());
    EXPECT_EQ(mGame->delayedMessageCount(), 1u);
    EXPECT_EQ(p->minerals(), 300u);
    // The game program answers the start request; a failed start-up
    // releases what waited.
    QSignalSpy failed(&mStarting, &VornaStarting::signalStartingFailed);
    // Connecting this late still works, because the start signal comes from the event loop and not
    // from within deliver.
    QObject::connect(mGame.get(), &Vorna::signalStartNewGame, &mStarting, &VornaStarting::startNewGame);
    ASSERT_TRUE(failed.wait());
    EXPECT_FALSE(mGame->isDelayerLocked());
    EXPECT_EQ(mGame->delayedMessageCount(), 0u);
    // The queued change was applied on release: 300 + 500.
    EXPECT_EQ(p->minerals(), 800u);
}

using ComputerPlayer = StartUp;

// The period is the delay times 20, cut to a whole number: 3.0 gives 60, and 0.49 gives 9.8 and so
// 9. A delay of 0 leaves the framework's own period in place, which is read from a plain
// KGameComputerIO and not written down here.
TEST_F(ComputerPlayer, ReactionPeriodFollowsTheAiDelay)
{
    const int frameworkDefault = KGameComputerIO().reactionPeriod();
    const struct {
        float delay;
        int period;
    } cases[] = {{3.0f, 60}, {0.49f, 9}, {0.0f, frameworkDefault}};
    for (const auto& c : cases) {
        vnConfig()->setAiDelay(c.delay);
        VornaComputerIO io;
        EXPECT_EQ(io.reactionPeriod(), c.period) << c.delay;
        EXPECT_EQ(io.rtti(), 16);
    }
    vnConfig()->setAiDelay(3.0f);
}

TEST_F(ComputerPlayer, ScriptWithoutPlayer)
{
    VornaComputerIO io;
    DebugCapture capture;
    io.initScript();
    EXPECT_EQ(capture.linesWith("No player set!!!").count(), 1);
    // Without a player there is nobody to run a script for, so none is created and script() stays
    // null.
    EXPECT_EQ(io.script(), nullptr);
}

TEST_F(ComputerPlayer, ScriptRunsEveryPeriodUnlessTheDelayIsZero)
{
    vntest::TempDir out;
    const std::string log = out.file("calls");
    // The script leaves its trace in a file: "i" with the player number when it is started and "a"
    // for each reaction. It opens the file for appending each time, so entries add up in the order
    // of the calls.
    filestest::writeBytes(QString::fromStdString(mXdg.dataDir(1) + "/vorna/scripts/vorna-script.py"),
                          QByteArray("def init(player):\n"
                                     "    open('" + QByteArray::fromStdString(log) + "', 'a').write('i%d ' % player)\n"
                                     "def advance():\n"
                                     "    open('" + QByteArray::fromStdString(log) + "', 'a').write('a ')\n"));
    vnConfig()->setAiDelay(0.1f); // a reaction every 2 advance calls
    // The input object comes before the player joins, as when the game
    // adds a computer player.
    auto* p = new Player();
    p->setId(4);
    auto* io = new VornaComputerIO();
    p->addGameIO(io);
    ASSERT_TRUE(mGame->systemAddPlayer(p));
    io->initScript();
    ASSERT_NE(io->script(), nullptr);
    for (int i = 0; i < 6; i++)
        mGame->advance();
    // Changed while the input object is in use: the delay has to be looked up as the game
    // advances, not just when the object is made.
    vnConfig()->setAiDelay(0.0f);
    for (int i = 0; i < 6; i++)
        mGame->advance();
    vnConfig()->setAiDelay(3.0f);
    // The script was started once and reacted every second call while the
    // delay was not 0.
    const QByteArray calls = filestest::readBytes(QString::fromStdString(log));
    EXPECT_TRUE(calls.startsWith("i")) << calls.constData();
    EXPECT_TRUE(calls.endsWith(" a a a ")) << calls.constData();
    // Six calls with a reaction every second one give three, and the six calls at delay 0 add
    // none. Together with the ending checked above, this rules out a further reaction anywhere in
    // the file.
    EXPECT_EQ(calls.count('a'), 3);
}

TEST_F(ComputerPlayer, SamplePlayFieldWithAComputerPlayerRuns)
{
    // The sample species and the sample AI script are found through the
    // data folders, as a game program finds them.
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(mXdg.dataDir(1)) + ':' + qgetenv("VN_DATA_DIR"));
    // The folders have to be looked up again after the environment has changed, or the sample data
    // might not be found.
    VnStandardDirs::resetGlobal();
    const QString human = SpeciesTheme::speciesDirectory(QStringLiteral("Human"));
    ASSERT_FALSE(human.isEmpty());
    // Serves only to read the sample's members from disk. The start-up gets them as a stream and
    // loads them into mPlayField.
    VornaPlayField sample(nullptr);
    ASSERT_TRUE(sample.preLoadPlayField(qEnvironmentVariable("VN_DATA_DIR") + "/vorna/maps/basic2.vpf"));
    QMap<QString, QByteArray> members;
    ASSERT_TRUE(sample.loadFromDiskToFiles(members));

    // A person with the factory and a computer player with the tank; the
    // computer player's input object comes before it joins, as when the
    // game adds a computer player. It reacts on every advance call.
    vnConfig()->setAiDelay(0.05f);
    mGame->createCanvas();
    Player* person = addPlayer(1025);
    person->setSpeciesTheme(new SpeciesTheme(human, SpeciesTheme::defaultColors().value(0)));
    auto* computer = new Player();
    computer->setId(1026);
    auto* io = new VornaComputerIO();
    computer->addGameIO(io);
    computer->setSpeciesTheme(new SpeciesTheme(human, SpeciesTheme::defaultColors().value(1)));
    ASSERT_TRUE(mGame->systemAddPlayer(computer));
    mStarting.setLocalPlayer(person);
    mStarting.setNewGameData(VornaPlayField::streamFiles(members));
    // The canvas needs the loaded map during the start-up, so it is handed over at the moment the
    // map is announced and not after start() has returned.
    QObject::connect(&mStarting, &VornaStarting::signalAssignMap,
                     [&] { mGame->canvasNonConst()->setMap(mPlayField.map()); });
    ASSERT_TRUE(mStarting.start());
    ASSERT_TRUE(waitFor([&] { return mGame->isRunning(); }));
    // Asserted and not just expected, since first() below must not be called on an empty list.
    ASSERT_EQ(person->allUnits()->count(), 1);
    ASSERT_EQ(computer->allUnits()->count(), 1);
    Unit* factory = person->allUnits()->first();
    Unit* tank = computer->allUnits()->first();
    // No target yet, so the one found at the end can only have come from the running game.
    ASSERT_EQ(tank->target(), nullptr);

    // The game program hands the scripts the game, then starts them.
    struct ScriptGame {
        // The script interface reaches the game and canvas through static pointers, which must be
        // set before initScript() runs.
        ScriptGame(Vorna* game)
        {
            VornaScript::mGame = game;
            VornaScript::mCanvas = game->canvasNonConst();
        }
        // Runs also when an assertion leaves the test early, so the static pointers do not outlive
        // the game they point to and the AI delay is restored in any case.
        ~ScriptGame()
        {
            VornaScript::mGame = nullptr;
            VornaScript::mCanvas = nullptr;
            vnConfig()->setAiDelay(3.0f);
        }
    } scriptGame(mGame.get());
    DebugCapture capture;
    io->initScript();
    ASSERT_NE(io->script(), nullptr);
    ASSERT_TRUE(setSpeed(10));
    // Counted from here, as the start-up may already have advanced the game. 40 calls mean 40
    // reactions, enough for the script to think about four times.
    const unsigned int before = mGame->advanceCallsCount();
    ASSERT_TRUE(waitFor([&] { return mGame->advanceCallsCount() >= before + 40; }, 20000));
    mGame->slotTogglePause();
    // A pause alone is not enough: calls of an advance message already begun may still be due, and
    // they would go on changing units during the checks.
    ASSERT_TRUE(waitFor([&] { return mGame->gamePaused() && !mGame->isDelayerLocked(); }));

    // The script thinks every tenth reaction: its tank was sent against
    // the only enemy unit, through the same input messages a person sends.
    EXPECT_EQ(tank->target(), factory);
    EXPECT_EQ(capture.linesWith(QStringLiteral("ERROR")).count(), 0) << capture.lines().join('\n').toStdString();
    EXPECT_GT(mGame->netLogCount(), 0);

    // The game is ended while scriptGame is still alive, so the scripts' pointers remain valid
    // until the players are gone.
    mGame->quitGame();
}

} // namespace
