#pragma once
// The holder of the game window's chat. The chat needs an application with
// widgets; without one the holder shows a placeholder and has no chat.
#include <QWidget>

class KGame;
class VnGameChat;
class VnGameChatWidgetPrivate;

class VnGameChatWidget : public QWidget
{
    Q_OBJECT
public:
    VnGameChatWidget(QWidget* parent, const char* name, KGame* game, int msgid);
    ~VnGameChatWidget() override;

    // Builds the chat once; a msgid of 0 means 70. Later calls change nothing.
    void init(KGame* game, int msgid);
    // Null before init.
    VnGameChat* chat() const { return mChat; }

private:
    VnGameChat* mChat = nullptr;
    VnGameChatWidgetPrivate* d;
};
