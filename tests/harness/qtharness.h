#pragma once
// Qt helpers for tests: answering modal dialogs, waiting for conditions.
#include <QWidget>
#include <functional>

namespace vntest {

// Once the next modal widget (dialog or message box) is shown, calls fn with
// it; fn typically clicks a button or calls reject(). Polls for up to timeoutMs.
void answerNextModal(std::function<void(QWidget*)> fn, int timeoutMs = 10000);

// Rejects (closes) the next modal dialog or message box.
void closeNextModal(int timeoutMs = 10000);

} // namespace vntest
