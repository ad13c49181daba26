/*
 * Collects chat lines from a game's network messages or direct calls, ages them by timer and draws
 * them with a bitmap font. A network message is matched by id, decoded, given its sender's name
 * and appended by the addMessage overload that takes plain text, where the cap applies. Both the
 * cap and the lifetime are read from the configuration at each use, so a change takes effect
 * without a restart.
 */
#include "vornaglchat.h"

#include "vndebug.h"
#include "vornaconfig.h"
#include "vornaglfont.h"

#include <KLocalizedString>
#include <QDataStream>
#include <QTimer>
#include <libkdegamesprivate/kgame/kgame.h>
#include <libkdegamesprivate/kgame/kgamechat.h>
#include <libkdegamesprivate/kgame/kplayer.h>

#include <GL/gl.h>

class VornaGLChatPrivate
{
public:
    // Parallel lists, oldest line first: ages[i] belongs to messages[i], so each insertion or
    // removal must touch both.
    QStringList messages;
    QList<unsigned int> ages;
    QTimer timer;
};

namespace {
int maxItems()
{
    return vnConfig() ? vnConfig()->chatScreenMaxItems() : 5;
}

unsigned int removeTime()
{
    return vnConfig() ? vnConfig()->chatScreenRemoveTime() : 10;
}
} // namespace

VornaGLChat::VornaGLChat(QObject* parent)
    : QObject(parent), d(new VornaGLChatPrivate), mGame(nullptr), mChat(nullptr)
{
    connect(&d->timer, &QTimer::timeout, this, &VornaGLChat::slotTimeout);
    d->timer.start(1000);
}

VornaGLChat::~VornaGLChat()
{
    clear();
    delete d;
}

const QStringList& VornaGLChat::messages() const
{
    return d->messages;
}

void VornaGLChat::setChat(KGameChat* chat)
{
    mChat = chat;
    if (!chat)
        return;
    if (!chat->game()) {
        VN_ERROR() << "oops! the chat widget has no KGame!" << endl;
        return;
    }
    setKGame(chat->game());
}

void VornaGLChat::setKGame(KGame* game)
{
    // Connecting the same game twice would deliver, and so show, each chat line twice.
    if (game == mGame)
        return;
    if (mGame)
        QObject::disconnect(mGame, nullptr, this, nullptr);
    mGame = game;
    if (!mGame)
        return;
    connect(mGame, &QObject::destroyed, this, &VornaGLChat::slotUnsetKGame);
    connect(mGame, &KGame::signalNetworkData, this, &VornaGLChat::slotReceiveMessage);
}

void VornaGLChat::slotUnsetKGame()
{
    // The game is being destroyed: only its QObject part is left to disconnect.
    if (mGame)
        QObject::disconnect(static_cast<QObject*>(mGame), nullptr, this, nullptr);
    mGame = nullptr;
}

int VornaGLChat::messageId() const
{
    return mChat ? mChat->messageId() : -1;
}

void VornaGLChat::slotReceiveMessage(int msgid, const QByteArray& buffer, quint32, quint32 sender)
{
    if (!mGame) {
        VN_LINE_IN(vnError(), "void VornaGLChat::slotReceiveMessage(int, const QByteArray&, unsigned int, unsigned int)")
            << "Set a KGame first" << endl;
        return;
    }
    // The signal carries the game's other network messages too; only those with the chat's id hold
    // a single QString to decode.
    if (msgid != messageId())
        return;
    QDataStream stream(buffer);
    QString text;
    stream >> text;
    addMessage(sender, text);
}

void VornaGLChat::addMessage(unsigned int playerId, const QString& text)
{
    if (!mGame) {
        VN_ERROR() << "Set a KGame first" << endl;
        return;
    }
    addMessage(mGame->findPlayer(playerId), text);
}

void VornaGLChat::addMessage(KPlayer* player, const QString& text)
{
    if (!player) {
        VN_ERROR() << "NULL player" << endl;
        return;
    }
    // A missing chat is only logged; the line is still added.
    if (!mChat)
        VN_ERROR() << "NULL chat" << endl;
    addMessage(i18n("%1: %2", player->name(), text));
}

void VornaGLChat::addMessage(const QString& text)
{
    const int max = maxItems();
    if (max == 0)
        return;
    // A negative maximum means no cap. With a cap of 5 and 5 lines present, the oldest goes first
    // and the count stays 5.
    if (max > 0 && d->messages.count() >= max) {
        d->messages.removeFirst();
        d->ages.removeFirst();
    }
    d->messages.append(text);
    d->ages.append(0);
}

void VornaGLChat::clear()
{
    d->messages.clear();
    d->ages.clear();
    d->timer.stop();
}

void VornaGLChat::slotTimeout()
{
    const unsigned int remove = removeTime();
    // A lifetime of 0 keeps lines until the cap or clear() removes them; their ages stand still
    // meanwhile.
    if (remove == 0)
        return;
    for (unsigned int& age : d->ages)
        age++;
    // New lines join at the end with age 0, so the first is never younger than the rest and the
    // loop can stop at the first survivor. With a lifetime of 10, a line goes on its 11th tick.
    while (!d->messages.isEmpty() && d->ages.first() > remove) {
        d->messages.removeFirst();
        d->ages.removeFirst();
    }
}

void VornaGLChat::renderMessages(int x, int y, int w, int, VornaGLFont* font)
{
    if (!font) {
        VN_ERROR() << "NULL font" << endl;
        return;
    }
    if (d->messages.isEmpty())
        return;
    glListBase(font->displayList());
    for (int i = d->messages.count() - 1; i >= 0; i--) {
        const QString& line = d->messages.at(i);
        const int h = font->height(line, w);
        // renderText takes the top edge and draws downwards, hence y + h. With 13-pixel lines and
        // y = 10, the newest fills 10 to 23 and the next older one starts at 23.
        y += font->renderText(x, y + h, line, w, true);
    }
}
