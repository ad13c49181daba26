#include "gamefixture.h"
#include "harness/debugcapture.h"
#include "vnadvance.h"

#include <QSignalSpy>
#include <libkdegamesprivate/kgame/kgame.h>

using namespace gametest;

namespace {

const int kAdvance = 306;
const int kSilent = 326;

// Drives the scheduler by hand: a clock the test sets and the delays the
// scheduler asked for, instead of timers.
class AdvanceLoop : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        mAdvance = mGame->advanceScheduler();
        mAdvance->setClock([this] { return mNow; });
        mAdvance->setScheduler([this](int delay) { mDelays.append(delay); });
        QObject::connect(mGame.get(), &KGame::signalMessageUpdate,
                         [this](int msgid, quint32, quint32) { mHandled.append(msgid); });
    }

    // The advance message as it arrives at the given game speed.
    void arrive(int speed)
    {
        ASSERT_TRUE(setSpeed(speed));
        mHandled.clear();
        deliver(mGame.get(), kAdvance, ints({0}), adminClient());
    }

    VnAdvance* mAdvance = nullptr;
    qint64 mNow = 1000;
    QList<int> mDelays;
    QList<int> mHandled;
};

TEST_F(AdvanceLoop, SpeedFourSpreadsItsCalls)
{
    QSignalSpy advance(mGame.get(), &Vorna::signalAdvance);
    arrive(4);
    EXPECT_EQ(advance.count(), 1);
    EXPECT_TRUE(mGame->isDelayerLocked());
    // On time, then 23 ms late: the late call's successor comes sooner.
    const struct {
        qint64 elapsed;
        int delay;
    } calls[] = {{57, 57}, {148, 34}};
    ASSERT_EQ(mDelays, QList<int>({57}));
    for (const auto& c : calls) {
        mNow = 1000 + c.elapsed;
        mGame->slotReceiveAdvance();
        EXPECT_EQ(mDelays.last(), c.delay) << c.elapsed;
    }
    EXPECT_TRUE(mGame->isDelayerLocked());
    mGame->slotReceiveAdvance();
    EXPECT_EQ(advance.count(), 4);
    EXPECT_EQ(mDelays.count(), 3);
    EXPECT_FALSE(mGame->isDelayerLocked());
}

TEST_F(AdvanceLoop, NoDelayWhileMessagesWait)
{
    arrive(4);
    // An advance message queued behind this one: run back to back.
    deliver(mGame.get(), kAdvance, ints({0}), adminClient());
    EXPECT_EQ(mGame->delayedAdvanceMessageCount(), 1);
    mGame->slotReceiveAdvance();
    EXPECT_EQ(mDelays.last(), 0);
    mGame->slotReceiveAdvance();
    mGame->slotReceiveAdvance();
    // The last call replays the queued advance message, which starts its own
    // calls at once and locks again.
    EXPECT_EQ(mGame->delayedAdvanceMessageCount(), 0);
    EXPECT_TRUE(mGame->isDelayerLocked());

    // More than 20 waiting messages also take the delay away.
    mDelays.clear();
    for (int i = 0; i < 21; i++)
        deliver(mGame.get(), kSilent, QByteArray(), adminClient());
    DebugCapture capture;
    mGame->slotReceiveAdvance();
    EXPECT_EQ(mDelays, QList<int>({0}));
    EXPECT_EQ(capture.linesWith("more than 20 messages delayed!!").count(), 1);
}

TEST_F(AdvanceLoop, SpeedOneUnlocksAtOnce)
{
    // Speed 1 is refused as a setting, so only the scheduler sees it.
    QSignalSpy advance(mGame.get(), &Vorna::signalAdvance);
    mAdvance->receiveAdvanceMessage(1);
    EXPECT_EQ(advance.count(), 1);
    EXPECT_FALSE(mGame->isDelayerLocked());
    EXPECT_TRUE(mDelays.isEmpty());
}

TEST_F(AdvanceLoop, SpeedZeroLeavesNoLockedDelayer)
{
    QSignalSpy advance(mGame.get(), &Vorna::signalAdvance);
    arrive(0);
    EXPECT_EQ(advance.count(), 1);
    EXPECT_FALSE(mGame->isDelayerLocked());
    EXPECT_TRUE(mDelays.isEmpty());
    // Later messages pass straight through.
    mHandled.clear();
    deliver(mGame.get(), kSilent, QByteArray(), adminClient());
    EXPECT_EQ(mHandled, QList<int>({kSilent}));
}

TEST_F(AdvanceLoop, CountWrapsAndFlagFlips)
{
    QSignalSpy advance(mGame.get(), &Vorna::signalAdvance);
    for (int i = 0; i < 41; i++)
        mGame->advance();
    ASSERT_EQ(advance.count(), 41);
    for (int i = 0; i < 41; i++) {
        EXPECT_EQ(advance.at(i).at(0).toUInt(), unsigned(i % 20)) << i;
        EXPECT_EQ(advance.at(i).at(1).toBool(), i % 2 == 1) << i;
    }
    EXPECT_EQ(mGame->advanceCallsCount(), 41u);
}

TEST_F(AdvanceLoop, InputBetweenCallsWaitsForTheLastCall)
{
    arrive(3);
    QSignalSpy advance(mGame.get(), &Vorna::signalAdvance);
    QList<int> order;
    QObject::connect(mGame.get(), &Vorna::signalAdvance, [&] { order.append(-1); });
    QObject::connect(mGame.get(), &KGame::signalMessageUpdate, [&](int msgid, quint32, quint32) { order.append(msgid); });
    deliver(mGame.get(), kSilent, QByteArray("a"), adminClient());
    deliver(mGame.get(), kSilent + 1, QByteArray("b"), adminClient());
    EXPECT_EQ(mGame->delayedMessageCount(), 2u);
    mGame->slotReceiveAdvance();
    EXPECT_EQ(order, QList<int>({-1}));
    mGame->slotReceiveAdvance();
    EXPECT_EQ(order, QList<int>({-1, -1, kSilent, kSilent + 1}));
    EXPECT_EQ(mGame->delayedMessageCount(), 0u);
}

TEST_F(AdvanceLoop, UnlockReplaysUntilAnAdvanceMessageLocksAgain)
{
    ASSERT_TRUE(setSpeed(2));
    mHandled.clear();
    mGame->lock();
    deliver(mGame.get(), kSilent, QByteArray("1"), adminClient());
    deliver(mGame.get(), kAdvance, ints({0}), adminClient());
    deliver(mGame.get(), kSilent + 1, QByteArray("3"), adminClient());
    EXPECT_TRUE(mHandled.isEmpty());
    EXPECT_EQ(mGame->delayedAdvanceMessageCount(), 1);
    QSignalSpy advance(mGame.get(), &Vorna::signalAdvance);
    mGame->unlock();
    EXPECT_EQ(mHandled, QList<int>({kSilent, kAdvance}));
    EXPECT_EQ(advance.count(), 1);
    EXPECT_TRUE(mGame->isDelayerLocked());
    EXPECT_EQ(mGame->delayedMessageCount(), 1u);
    EXPECT_EQ(mGame->delayedAdvanceMessageCount(), 0);
    mGame->slotReceiveAdvance();
    EXPECT_EQ(mHandled, QList<int>({kSilent, kAdvance, kSilent + 1}));
    EXPECT_FALSE(mGame->isDelayerLocked());
}

TEST_F(AdvanceLoop, WithoutNetworkATickWaitsForTheOutstandingMessage)
{
    ASSERT_TRUE(setSpeed(2));
    mGame->slotReceiveAdvance(); // nothing pending: plain call, count 0
    QSignalSpy advance(mGame.get(), &Vorna::signalAdvance);
    mAdvance->sendAdvance();
    EXPECT_TRUE(mAdvance->advanceMessageWaiting());
    mAdvance->sendAdvance(); // skipped: the first is still on its way
    ASSERT_TRUE(waitFor([&] { return !mAdvance->advanceMessageWaiting(); }));
    EXPECT_EQ(advance.count(), 1);
    EXPECT_TRUE(mGame->isDelayerLocked());
    mAdvance->sendAdvance(); // skipped: its calls still run
    EXPECT_FALSE(mAdvance->advanceMessageWaiting());
    mGame->slotReceiveAdvance();
    EXPECT_FALSE(mGame->isDelayerLocked());
    EXPECT_EQ(advance.count(), 2);
    // Exactly one advance message went out.
    EXPECT_FALSE(waitFor([&] { return advance.count() > 2; }, 200));
}

} // namespace
