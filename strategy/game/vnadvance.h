#pragma once
// The lock-step scheduler: the administrator's timer sends one advance
// message per period, and every client turns each such message into as many
// advance calls as the game speed, spread over the period, with the game's
// message delayer locked until the last of them.
#include <libkdegamesprivate/kgame/kgameproperty.h>

#include <functional>

class Vorna;

class VnAdvance
{
public:
    static const int AdvancePeriod = 250;
    static const int SpreadMargin = 5;
    static const int AdvanceMessageId = 306;

    explicit VnAdvance(Vorna* game);
    ~VnAdvance();
    VnAdvance(const VnAdvance&) = delete;
    VnAdvance& operator=(const VnAdvance&) = delete;

    void sendAdvance();
    void receiveAdvanceMessage(int gameSpeed);
    void receiveAdvanceCall();

    unsigned int advanceCount() const { return mAdvanceCount.value(); }
    bool advanceFlag() const { return mAdvanceFlag.value() != 0; }
    unsigned int advanceCallsCount() const { return mAdvanceCallsCount.value(); }
    bool advanceMessageWaiting() const { return mAdvanceMessageWaiting; }

    // Seams for tests: the millisecond clock the calls are spread by, and
    // what schedules the next call (a single-shot timer on the game object
    // by default).
    void setClock(std::function<qint64()> clock);
    void setScheduler(std::function<void(int delay)> scheduler);

private:
    Vorna* mGame;
    std::function<qint64()> mClock;
    std::function<void(int)> mScheduler;
    qint64 mTime = 0;
    int mAdvanceDivider = 1;
    int mAdvanceDividerCount = 0;
    bool mAdvanceMessageWaiting = false;
    KGameProperty<unsigned int> mAdvanceCount;
    KGameProperty<int> mAdvanceFlag;
    KGameProperty<unsigned int> mAdvanceCallsCount;
};
