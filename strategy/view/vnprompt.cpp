/*
 * Passes message boxes straight on to KMessageBox, while the three file questions first look into
 * a queue of prepared answers and open a QFileDialog when it is empty. The queue is one list for
 * the whole process, shared by open, save and directory questions and used up in the order it was
 * filled.
 */
#include "vnprompt.h"

#include <QFileDialog>

namespace
{
QStringList& queuedAnswers()
{
    // A local static is built on first use, so the queue does not depend on the order in which
    // other globals are set up.
    static QStringList answers;
    return answers;
}

// The return value tells whether there was an answer, since the string cannot: an empty one is a
// valid answer that means cancel. The emptiness check must come first, as takeFirst() needs a
// non-empty list.
bool takeQueued(QString* answer)
{
    if (queuedAnswers().isEmpty()) {
        return false;
    }
    *answer = queuedAnswers().takeFirst();
    return true;
}
}

namespace VnPrompt
{
KMessageBox::ButtonCode questionYesNo(QWidget* parent, const QString& text, const QString& caption)
{
    return KMessageBox::questionYesNo(parent, text, caption);
}

KMessageBox::ButtonCode questionYesNoCancel(QWidget* parent, const QString& text, const QString& caption)
{
    return KMessageBox::questionYesNoCancel(parent, text, caption);
}

KMessageBox::ButtonCode warningYesNo(QWidget* parent, const QString& text, const QString& caption)
{
    return KMessageBox::warningYesNo(parent, text, caption);
}

KMessageBox::ButtonCode warningYesNoCancel(QWidget* parent, const QString& text, const QString& caption)
{
    return KMessageBox::warningYesNoCancel(parent, text, caption);
}

KMessageBox::ButtonCode warningContinueCancel(QWidget* parent, const QString& text, const QString& caption)
{
    return KMessageBox::warningContinueCancel(parent, text, caption);
}

void information(QWidget* parent, const QString& text, const QString& caption)
{
    KMessageBox::information(parent, text, caption);
}

void sorry(QWidget* parent, const QString& text, const QString& caption)
{
    KMessageBox::sorry(parent, text, caption);
}

void error(QWidget* parent, const QString& text, const QString& caption)
{
    KMessageBox::error(parent, text, caption);
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString answer;
    if (takeQueued(&answer)) {
        return answer;
    }
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString answer;
    if (takeQueued(&answer)) {
        return answer;
    }
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    QString answer;
    if (takeQueued(&answer)) {
        return answer;
    }
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void queueFileAnswers(const QStringList& answers)
{
    // Appends, so answers still waiting are used first. After queueing "a" and "b", an open
    // question gets "a", a save question gets "b", and the third shows a dialog.
    queuedAnswers() += answers;
}

int pendingFileAnswers()
{
    return queuedAnswers().size();
}

void clearFileAnswers()
{
    // Drops leftovers that would otherwise answer a later, unrelated question.
    queuedAnswers().clear();
}
}
