// The game window's chat: a line for the script engine never travels as a
// chat message, and the holder builds its chat once.
#include "vngamechat.h"
#include "vngamechatwidget.h"

#include <libkdegamesprivate/kchatbasemodel.h>
#include <libkdegamesprivate/kgame/kgame.h>
#include <libkdegamesprivate/kgame/kplayer.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The chat needs only the game's message transport.
class ChatGame : public KGame
{
public:
    bool playerInput(QDataStream&, KPlayer*) override { return false; }
};

// An offline game loops its messages back, so a sent chat line shows up
// in the sender's own message view.
class ChatTest : public testing::Test
{
protected:
    void SetUp() override
    {
        game = new ChatGame;
        player = new KPlayer;
        game->addPlayer(player);
        QTest::qWait(10);
    }
    void TearDown() override { delete game; }

    // Typed into the input line and ended with Return, as a player does.
    static void type(VnGameChat* chat, const QString& text)
    {
        QLineEdit* edit = chat->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::qWait(10);
        EXPECT_TRUE(edit->text().isEmpty());
    }

    KGame* game = nullptr;
    KPlayer* player = nullptr;
};

TEST_F(ChatTest, ScriptEntryTakesTheLineAndSendsNothing)
{
    VnGameChatWidget holder(nullptr, "chatwidget", game, 70);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    VnGameChat* chat = holder.chat();
    ASSERT_TRUE(chat);
    chat->setFromPlayer(player);
    QSignalSpy spy(chat, &VnGameChat::signalScriptCommand);

    const struct {
        bool toScript;
        const char* text;
        int scriptLines;
        int chatLines;
    } cases[] = {{true, "print(1 + 1)", 1, 0}, {false, "hello there", 1, 1}, {true, "game.end()", 2, 1}};
    for (const auto& c : cases) {
        chat->setSendingEntry(c.toScript ? chat->scriptEntryId() : int(KChatBase::SendToAll));
        type(chat, QString::fromLatin1(c.text));
        EXPECT_EQ(spy.count(), c.scriptLines) << c.text;
        if (c.toScript && spy.count() == c.scriptLines) {
            EXPECT_EQ(spy.last().at(0).toString(), QString::fromLatin1(c.text));
        }
        EXPECT_EQ(chat->model()->rowCount(), c.chatLines) << c.text;
    }
    EXPECT_NE(chat->findIndex(chat->scriptEntryId()), -1);
}

TEST_F(ChatTest, HolderBuildsTheChatOnce)
{
    VnGameChatWidget holder(nullptr, "chatwidget", game, 0);
    EXPECT_EQ(holder.objectName(), QStringLiteral("chatwidget"));
    VnGameChat* chat = holder.chat();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->messageId(), 70);
    EXPECT_EQ(chat->game(), game);
    EXPECT_EQ(chat->parentWidget(), &holder);

    ChatGame other;
    holder.init(&other, 12);
    EXPECT_EQ(holder.chat(), chat);
    EXPECT_EQ(chat->messageId(), 70);
    EXPECT_EQ(chat->game(), game);
    EXPECT_EQ(holder.findChildren<VnGameChat*>().count(), 1);

    VnGameChatWidget withId(nullptr, "chatwidget", game, 55);
    EXPECT_EQ(withId.chat()->messageId(), 55);

    // Without a game the chat still has its script entry.
    VnGameChat bare(nullptr);
    EXPECT_EQ(bare.messageId(), 70);
    EXPECT_NE(bare.findIndex(bare.scriptEntryId()), -1);
}

} // namespace
