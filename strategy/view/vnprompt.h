#pragma once
// The one way the game's widgets ask the user: message boxes and file
// dialogs. Boxes are the real ones (tests answer them as modal widgets); file
// names can be handed in ahead, because a native file dialog cannot be driven
// reliably without a screen.
#include <KMessageBox>

#include <QString>
#include <QStringList>

class QWidget;

namespace VnPrompt
{
KMessageBox::ButtonCode questionYesNo(QWidget* parent, const QString& text, const QString& caption = QString());
KMessageBox::ButtonCode questionYesNoCancel(QWidget* parent, const QString& text,
                                            const QString& caption = QString());
KMessageBox::ButtonCode warningYesNo(QWidget* parent, const QString& text, const QString& caption = QString());
KMessageBox::ButtonCode warningYesNoCancel(QWidget* parent, const QString& text,
                                           const QString& caption = QString());
KMessageBox::ButtonCode warningContinueCancel(QWidget* parent, const QString& text,
                                              const QString& caption = QString());
void information(QWidget* parent, const QString& text, const QString& caption = QString());
void sorry(QWidget* parent, const QString& text, const QString& caption = QString());
void error(QWidget* parent, const QString& text, const QString& caption = QString());

// An empty result means the user cancelled.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);

// While answers are queued, each file question takes the next one (an empty
// string answers "cancel") instead of showing a dialog.
void queueFileAnswers(const QStringList& answers);
int pendingFileAnswers();
void clearFileAnswers();
}
