// The GL chat: capped lines, ageing by the second and chat messages from a
// real offline game.
#include "vnglobal.h"
#include "vornaconfig.h"
#include "vornaglchat.h"

#include "harness/debugcapture.h"

#include <QCoreApplication>
#include <QDataStream>
#include <gtest/gtest.h>
#include <libkdegamesprivate/kgame/kgame.h>
#include <libkdegamesprivate/kgame/kgamechat.h>
#include <libkdegamesprivate/kgame/kplayer.h>

namespace {

// An offline game that takes no player input.
class ChatGame : public KGame
{
public:
    ChatGame() : KGame(4711) {}

protected:
    // KGame declares this pure virtual, so the class needs it to be created at all.
    bool playerInput(QDataStream&, KPlayer*) override { return false; }
};

class ChatTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static, so the configuration outlives the suite; it is built before the global objects
        // are set up and before SetUp() first calls vnConfig().
        static VnGlobalConfigObject config;
        VnGlobal::mVnGlobal->initGlobalObjects();
    }
    // The configuration is shared by all tests here and they change it, so both values are set
    // again before each one.
    void SetUp() override
    {
        vnConfig()->setChatScreenMaxItems(5);
        vnConfig()->setChatScreenRemoveTime(10);
    }
    // Packs the text the way QDataStream writes a QString, the form slotReceiveMessage() gets from
    // the game's signal.
    static QByteArray chatPayload(const QString& text)
    {
        QByteArray buffer;
        QDataStream stream(&buffer, QIODevice::WriteOnly);
        stream << text;
        return buffer;
    }
};

TEST_F(ChatTest, CapsTheLines)
{
    // With a cap of 5, a sixth line pushes out "1". A cap of 0 keeps nothing and -1 sets no limit.
    const struct {
        int max;
        int added;
        QStringList kept;
    } cases[] = {
        {5, 6, {"2", "3", "4", "5", "6"}},
        {0, 3, {}},
        {-1, 7, {"1", "2", "3", "4", "5", "6", "7"}},
        {1, 2, {"2"}},
    };
    for (const auto& c : cases) {
        vnConfig()->setChatScreenMaxItems(c.max);
        VornaGLChat chat(nullptr);
        for (int i = 1; i <= c.added; i++)
            chat.addMessage(QString::number(i));
        EXPECT_EQ(chat.messages(), c.kept) << c.max;
    }
    // Lowering the cap drops one line per new line only.
    vnConfig()->setChatScreenMaxItems(5);
    VornaGLChat chat(nullptr);
    for (int i = 1; i <= 5; i++)
        chat.addMessage(QString::number(i));
    vnConfig()->setChatScreenMaxItems(2);
    chat.addMessage(QStringLiteral("6"));
    // Six lines against a cap of 2 lose only the oldest, leaving five rather than two.
    EXPECT_EQ(chat.messages(), QStringList({"2", "3", "4", "5", "6"}));
}

TEST_F(ChatTest, LinesExpireOnTheTickAfterTheRemoveTime)
{
    VornaGLChat chat(nullptr);
    chat.addMessage(QStringLiteral("old"));
    // The slot is called directly, so each call ages the lines by one tick and no real time
    // passes.
    for (int tick = 1; tick <= 5; tick++)
        chat.slotTimeout();
    chat.addMessage(QStringLiteral("new"));
    for (int tick = 6; tick <= 10; tick++)
        chat.slotTimeout();
    EXPECT_EQ(chat.messages(), QStringList({"old", "new"})) << "10 ticks: still shown";
    // "old" now has 11 ticks, more than the 10 allowed, while "new" has only 6.
    chat.slotTimeout();
    EXPECT_EQ(chat.messages(), QStringList({"new"})) << "the eleventh tick drops it";
    vnConfig()->setChatScreenRemoveTime(0);
    for (int tick = 0; tick < 20; tick++)
        chat.slotTimeout();
    EXPECT_EQ(chat.messages(), QStringList({"new"})) << "0: lines never expire";
    chat.clear();
    EXPECT_TRUE(chat.messages().isEmpty());
}

TEST_F(ChatTest, ChatMessagesFromTheGame)
{
    VornaGLChat chat(nullptr);
    KGame* game = new ChatGame;
    KPlayer* player = new KPlayer;
    player->setName(QStringLiteral("Anna"));
    game->addPlayer(player);
    // addPlayer() takes effect through a game message, so the player is found only once events
    // have run. The limit of 20 rounds makes a failure end in the assertion below instead of a
    // hang.
    for (int i = 0; i < 20 && !game->findPlayer(player->id()); i++)
        QCoreApplication::processEvents();
    ASSERT_TRUE(game->findPlayer(player->id()));
    KGameChat widget(game, 3000, nullptr);
    chat.setChat(&widget);
    EXPECT_EQ(chat.game(), game);
    EXPECT_EQ(chat.messageId(), widget.messageId());

    // Emitting the signal by hand stands in for network traffic; only the id differs from the
    // accepted message below.
    Q_EMIT game->signalNetworkData(widget.messageId() + 1, chatPayload(QStringLiteral("ignored")), 0, player->id());
    EXPECT_TRUE(chat.messages().isEmpty()) << "another message id";
    Q_EMIT game->signalNetworkData(widget.messageId(), chatPayload(QStringLiteral("hello")), 0, player->id());
    EXPECT_EQ(chat.messages(), QStringList({"Anna: hello"}));
    {
        DebugCapture capture;
        chat.addMessage(99u, QStringLiteral("nobody"));
        EXPECT_EQ(capture.linesWith("NULL player").count(), 1);
    }

    // The game owns its players, so this deletes `player` too, and the chat must drop its pointer
    // to the game by itself.
    delete game;
    EXPECT_EQ(chat.game(), nullptr);
    DebugCapture capture;
    chat.slotReceiveMessage(widget.messageId(), chatPayload(QStringLiteral("late")), 0, 1);
    // Compares the whole captured output, so any further line would fail the test as well.
    EXPECT_EQ(capture.lines(),
              QStringList({report("ERROR",
                                  "void VornaGLChat::slotReceiveMessage(int, const QByteArray&, unsigned int, "
                                  "unsigned int)",
                                  "Set a KGame first")
                               .prepend("test_vornaglchat: ")}));
    // Still one line: neither the message from the unknown player 99 nor the one after the game's
    // end was added.
    EXPECT_EQ(chat.messages(), QStringList({"Anna: hello"}));
}

} // namespace
