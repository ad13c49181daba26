#pragma once
// One network message as the delayer holds it back and as the network log
// keeps it.
#include <QByteArray>
#include <QtGlobal>

struct VnMessage {
    QByteArray byteArray;
    int msgid = 0;
    quint32 receiver = 0;
    quint32 sender = 0;
    quint32 clientId = 0;
    // Only the network log sets it; the delayer leaves it 0.
    unsigned int advanceCallsCount = 0;
};
