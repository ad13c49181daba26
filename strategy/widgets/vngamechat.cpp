#include "vngamechat.h"

#include <KLocalizedString>

namespace {
// The message id the game's chat lines travel with.
const int defaultChatMessageId = 70;
}

VnGameChat::VnGameChat(QWidget* parent) : KGameChat(nullptr, defaultChatMessageId, parent)
{
    addScriptEntry();
}

VnGameChat::VnGameChat(KGame* game, int msgid, QWidget* parent, const char* name) : KGameChat(game, msgid, parent)
{
    Q_UNUSED(name);
    addScriptEntry();
}

VnGameChat::~VnGameChat() = default;

void VnGameChat::addScriptEntry()
{
    // The chat base's input line reports Return only while some completion
    // mode is set, and it starts with none: without this no typed line would
    // ever be sent. Manual completion adds no pop-ups.
    setCompletionMode(KCompletion::CompletionMan);
    mScriptEntryId = nextId();
    addSendingEntry(i18n("Send to script engine"), mScriptEntryId);
}

void VnGameChat::returnPressed(const QString& text)
{
    if (sendingEntry() == mScriptEntryId) {
        Q_EMIT signalScriptCommand(text);
        return;
    }
    KGameChat::returnPressed(text);
}
