#pragma once
// The last chat lines of a network game, drawn over the game view. Lines come
// from the game's chat messages and from addMessage; a one-second timer ages
// them and drops those older than "ChatScreenRemoveTime" seconds, and
// "ChatScreenMaxItems" caps how many are kept.
#include <QByteArray>
#include <QObject>
#include <QStringList>

class KGame;
class KGameChat;
class KPlayer;
class VornaGLFont;
class VornaGLChatPrivate;

class VornaGLChat : public QObject
{
    Q_OBJECT
public:
    explicit VornaGLChat(QObject* parent);
    ~VornaGLChat() override;

    void setChat(KGameChat* chat);
    void setKGame(KGame* game);
    KGame* game() const { return mGame; }
    // The chat widget's message id, or -1 without a chat.
    int messageId() const;

    void addMessage(unsigned int playerId, const QString& text);
    void addMessage(KPlayer* player, const QString& text);
    virtual void addMessage(const QString& text);
    virtual void clear();

    // The lines stack upwards from y, the newest at the bottom.
    void renderMessages(int x, int y, int w, int h, VornaGLFont* font);

    const QStringList& messages() const;

public Q_SLOTS:
    void slotUnsetKGame();
    void slotReceiveMessage(int msgid, const QByteArray& buffer, quint32 receiver, quint32 sender);
    void slotTimeout();

private:
    VornaGLChatPrivate* d;
    KGame* mGame;
    KGameChat* mChat;
};
