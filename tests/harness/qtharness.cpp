/*
 * Answers modal dialogs from a polling timer, because a dialog's exec() blocks the test that opens
 * it. Call answerNextModal before opening the dialog: it returns at once, and the dialog's own
 * event loop then runs the timer.
 */
#include "harness/qtharness.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

namespace vntest {

void answerNextModal(std::function<void(QWidget*)> fn, int timeoutMs)
{
    auto timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, fn, timeoutMs]() {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            // Stopped before fn runs: fn may enter an event loop itself, where a live timer would
            // call it a second time.
            timer->stop();
            timer->deleteLater();
            fn(w);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void closeNextModal(int timeoutMs)
{
    answerNextModal(
        [](QWidget* w) {
            if (auto d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        },
        timeoutMs);
}

} // namespace vntest
