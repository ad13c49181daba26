#pragma once
// A game object without a network, with the configuration store its advance
// calls read, and helpers that let the framework's own messages arrive.
#include "player.h"
#include "vnglobal.h"
#include "vorna.h"
#include "vornaconfig.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <libkdegamesprivate/kgame/kmessageclient.h>
#include <memory>

namespace gametest {

// Serves events until the condition holds; false after a generous limit (a
// sanitizer build on a loaded machine took over 5 s to join two games over
// loopback).
inline bool waitFor(const std::function<bool()>& condition, int limitMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}

// Hands a message to the game as the framework does once it has read the
// header: a stream on the payload bytes.
inline void deliver(Vorna* game, int msgid, const QByteArray& payload, quint32 clientId)
{
    QByteArray bytes = payload;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    game->networkTransmission(stream, msgid, 0, 0, clientId);
}

inline QByteArray ints(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    for (qint32 v : values)
        s << v;
    return bytes;
}

class GameFixture : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static VnGlobalConfigObject config;
        if (!vnConfig())
            VnGlobal::mVnGlobal->initGlobalObjects();
    }

    void SetUp() override
    {
        vnConfig()->setGameLogInterval(10);
        mGame = std::make_unique<Vorna>();
    }

    void TearDown() override { mGame.reset(); }

    // A player added on this client at once.
    Player* addPlayer(quint32 id, unsigned long minerals = 0, unsigned long oil = 0)
    {
        auto* p = new Player();
        p->setId(id);
        p->setMinerals(minerals);
        p->setOil(oil);
        EXPECT_TRUE(mGame->systemAddPlayer(p));
        return p;
    }

    quint32 adminClient() const { return mGame->messageClient()->adminId(); }

    bool setSpeed(int speed)
    {
        mGame->slotSetGameSpeed(speed);
        return waitFor([&] { return mGame->gameSpeed() == speed; });
    }

    std::unique_ptr<Vorna> mGame;
};

} // namespace gametest
