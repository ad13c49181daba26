/*
 * Queues a message when processMessage finds the lock held or older messages still waiting, and
 * feeds the queue back through Vorna::networkTransmission, which asks processMessage again. The
 * mDelaying flag keeps new arrivals behind the queued ones. unlock drains the queue until it is
 * empty or a replayed message takes the lock again.
 */
#include "vnmessagedelayer.h"

#include "vnadvance.h"
#include "vndebug.h"
#include "vorna.h"

#include <QBuffer>
#include <QIODevice>

VnMessageDelayer::VnMessageDelayer(Vorna* game) : mGame(game) {}

VnMessageDelayer::~VnMessageDelayer() = default;

void VnMessageDelayer::lock()
{
    mIsLocked = true;
}

void VnMessageDelayer::unlock()
{
    mIsLocked = false;
    // A replayed advance message locks again; the rest waits for its last call.
    while (!mMessages.empty() && !mIsLocked)
        processDelayed();
}

bool VnMessageDelayer::processMessage(QDataStream& stream, int msgid, quint32 receiver, quint32 sender,
                                      quint32 clientId)
{
    if (!mIsLocked && !mDelaying)
        return true;
    auto message = std::make_unique<VnMessage>();
    if (QIODevice* device = stream.device()) {
        // The rest of the message; a buffer read from its start is shared
        // rather than copied.
        auto* buffer = qobject_cast<QBuffer*>(device);
        if (buffer && buffer->pos() == 0 && buffer->isReadable()) {
            message->byteArray = buffer->data();
            // Moves to the end, so the stream is left consumed just as readAll leaves it.
            buffer->seek(buffer->size());
        } else {
            message->byteArray = device->readAll();
        }
    }
    message->msgid = msgid;
    message->receiver = receiver;
    message->sender = sender;
    message->clientId = clientId;
    mMessages.push_back(std::move(message));
    mDelaying = true;
    if (msgid == VnAdvance::AdvanceMessageId) {
        mDelayedAdvanceMessageCount++;
        VN_WARNING(300) << "advance message got delayed @" << mGame->advanceCallsCount()
                       << endl;
    }
    return false;
}

void VnMessageDelayer::processDelayed()
{
    if (mMessages.empty()) {
        VN_WARNING() << "no message here" << endl;
        return;
    }
    std::unique_ptr<VnMessage> message = std::move(mMessages.front());
    mMessages.pop_front();
    QDataStream stream(message->byteArray);
    // Cleared for the one message being replayed, or processMessage would queue it again at the
    // back.
    mDelaying = false;
    if (message->msgid == VnAdvance::AdvanceMessageId) {
        VN_WARNING(300) << "delayed advance msg will be sent!" << endl;
        // Lowered before the replay, so the advance call it triggers counts only the advance
        // messages still behind it.
        mDelayedAdvanceMessageCount--;
    }
    mGame->networkTransmission(stream, message->msgid, message->receiver, message->sender, message->clientId);
    mDelaying = !mMessages.empty();
}
