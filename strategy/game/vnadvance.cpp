#include "vnadvance.h"

#include "vndebug.h"
#include "vorna.h"
#include "vornaconfig.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

qint64 steadyMilliseconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

VnAdvance::VnAdvance(Vorna* game) : mGame(game), mClock(steadyMilliseconds)
{
    mScheduler = [game](int delay) { QTimer::singleShot(delay, game, &Vorna::slotReceiveAdvance); };
    // Every client counts its own calls: these never travel.
    const struct {
        KGamePropertyBase* property;
        int id;
        const char* name;
    } properties[] = {
        {&mAdvanceCount, 10010, "AdvanceCount"},
        {&mAdvanceFlag, 10011, "AdvanceFlag"},
        {&mAdvanceCallsCount, 10020, "AdvanceCallsCount"},
    };
    for (const auto& p : properties) {
        p.property->registerData(p.id, game->dataHandler(), KGamePropertyBase::PolicyLocal,
                                 QString::fromLatin1(p.name));
        p.property->setEmittingSignal(false);
    }
    mAdvanceCount.setLocal(0);
    mAdvanceFlag.setLocal(0);
    mAdvanceCallsCount.setLocal(0);
}

VnAdvance::~VnAdvance() = default;

void VnAdvance::setClock(std::function<qint64()> clock)
{
    mClock = std::move(clock);
}

void VnAdvance::setScheduler(std::function<void(int)> scheduler)
{
    mScheduler = std::move(scheduler);
}

void VnAdvance::sendAdvance()
{
    // Without a network nothing can fall behind, so a tick that finds the
    // previous message outstanding is dropped rather than queued.
    if (!mGame->isNetwork() && (mAdvanceMessageWaiting || mGame->isDelayerLocked()))
        return;
    mGame->sendMessage(0, AdvanceMessageId - 256, 0, 0);
    mAdvanceMessageWaiting = true;
}

void VnAdvance::receiveAdvanceMessage(int gameSpeed)
{
    // A speed change to 0 may cross an advance message already on its way.
    // The message still makes one call, so its lock is released like any
    // other and the messages behind it are not held forever.
    mAdvanceDivider = gameSpeed > 0 ? gameSpeed : 1;
    mAdvanceMessageWaiting = false;
    mAdvanceDividerCount = 0;
    mGame->lock();
    mTime = mClock();
    mGame->slotReceiveAdvance();
}

void VnAdvance::receiveAdvanceCall()
{
    const bool flag = mAdvanceFlag.value() != 0;
    mAdvanceFlag = flag ? 0 : 1;
    Q_EMIT mGame->signalAdvance(mAdvanceCount.value(), flag);

    const int interval = vnConfig() ? vnConfig()->gameLogInterval() : 10;
    // An interval of 0 has no multiples and switches the snapshots off; a
    // negative one has the multiples of its size.
    if (interval != 0 && qint64(mAdvanceCallsCount.value()) % qint64(interval) == 0)
        mGame->makeGameLog();

    mAdvanceCallsCount = mAdvanceCallsCount.value() + 1;
    unsigned int count = mAdvanceCount.value() + 1;
    if (count > 19)
        count = 0;
    mAdvanceCount = count;

    if (mAdvanceDividerCount + 1 == mAdvanceDivider) {
        mGame->unlock();
        return;
    }
    if (mAdvanceDividerCount + 1 > mAdvanceDivider) {
        VN_ERROR() << "count > divider --> This must never happen!!" << endl;
        return;
    }
    int delay = 0;
    if (mGame->delayedAdvanceMessageCount() <= 0) {
        const qint64 expected = qint64(mAdvanceDividerCount) * AdvancePeriod / mAdvanceDivider;
        const qint64 late = (mClock() - mTime) - expected;
        const qint64 margin = late < 0 ? SpreadMargin : late + SpreadMargin;
        delay = int(qMax<qint64>(0, AdvancePeriod / mAdvanceDivider - margin));
    }
    if (mGame->delayedMessageCount() > 20) {
        VN_WARNING() << "more than 20 messages delayed!!" << endl;
        delay = 0;
    }
    mScheduler(delay);
    mAdvanceDividerCount++;
}
