#pragma once
// The chat panel of the game window: the games library's chat with one more
// sending entry. A line typed while "Send to script engine" is chosen is not
// a chat message but one command line for the local player's script engine.
#include <libkdegamesprivate/kgame/kgamechat.h>

class KGame;

class VnGameChat : public KGameChat
{
    Q_OBJECT
public:
    explicit VnGameChat(QWidget* parent);
    VnGameChat(KGame* game, int msgid, QWidget* parent, const char* name = nullptr);
    ~VnGameChat() override;

    int scriptEntryId() const { return mScriptEntryId; }

Q_SIGNALS:
    void signalScriptCommand(const QString& text);

protected:
    void returnPressed(const QString& text) override;

private:
    void addScriptEntry();

    int mScriptEntryId = -1;
};
