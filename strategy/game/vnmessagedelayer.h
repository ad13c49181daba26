#pragma once
// Holds back the network messages that arrive while advance calls run (or
// while the start-up builds a game) and replays them in arrival order, so
// every client applies them between the same two advance calls.
#include "vnmessage.h"

#include <QDataStream>
#include <deque>
#include <memory>

class Vorna;

class VnMessageDelayer
{
public:
    explicit VnMessageDelayer(Vorna* game);
    ~VnMessageDelayer();
    VnMessageDelayer(const VnMessageDelayer&) = delete;
    VnMessageDelayer& operator=(const VnMessageDelayer&) = delete;

    void lock();
    void unlock();
    bool isLocked() const { return mIsLocked; }
    bool isDelaying() const { return mDelaying; }

    // True when the message may pass now; false when it was queued.
    bool processMessage(QDataStream& stream, int msgid, quint32 receiver, quint32 sender, quint32 clientId);
    void processDelayed();

    unsigned int delayedMessageCount() const { return static_cast<unsigned int>(mMessages.size()); }
    int delayedAdvanceMessageCount() const { return mDelayedAdvanceMessageCount; }

private:
    Vorna* mGame;
    std::deque<std::unique_ptr<VnMessage>> mMessages;
    bool mIsLocked = false;
    bool mDelaying = false;
    int mDelayedAdvanceMessageCount = 0;
};
