#include "vnaudioprocesscontroller.h"

#include "vnaudiocommand.h"
#include "vndebug.h"

#include <QQueue>
#include <QTimer>
#include <cstdio>

namespace {
const int audioArea = 200;
// A refused line is offered again after this many milliseconds.
const int retryInterval = 50;

// Found through the search path.
const char* const programName = "vornaaudioprocess";

void relay(FILE* out, const QByteArray& bytes)
{
    const QStringList pieces = QString::fromLatin1(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const QByteArray line = "Process: " + piece.toLatin1() + '\n';
        fwrite(line.constData(), 1, line.size(), out);
    }
    fflush(out);
}
} // namespace

class VnAudioProcessController::VnAudioProcessControllerPrivate
{
public:
    QProcess* mProcess = nullptr;
    QQueue<VnAudioCommand*> mQueue;
    // Bytes of the line being written that the child has not taken yet; a
    // write is pending while this is above 0.
    qint64 mPendingBytes = 0;
    QTimer* mRetryTimer = nullptr;
};

VnAudioProcessController::VnAudioProcessController()
{
    d = new VnAudioProcessControllerPrivate;
    d->mRetryTimer = new QTimer(this);
    d->mRetryTimer->setSingleShot(true);
    d->mRetryTimer->setInterval(retryInterval);
    connect(d->mRetryTimer, &QTimer::timeout, this, &VnAudioProcessController::slotRetryQueue);
}

VnAudioProcessController::~VnAudioProcessController()
{
    if (d->mProcess) {
        d->mProcess->disconnect(this);
        if (d->mProcess->state() != QProcess::NotRunning) {
            // The audio process ends at the end of its input; a child that
            // does not is killed, so none outlives the game.
            d->mProcess->closeWriteChannel();
            if (!d->mProcess->waitForFinished(1000)) {
                d->mProcess->kill();
                d->mProcess->waitForFinished(3000);
            }
        }
        // The child's last words are not lost with it.
        relay(stdout, d->mProcess->readAllStandardOutput());
        relay(stderr, d->mProcess->readAllStandardError());
        delete d->mProcess;
    }
    qDeleteAll(d->mQueue);
    delete d;
}

bool VnAudioProcessController::start()
{
    if (isRunning()) {
        VN_WARNING(audioArea) << "process already running" << endl;
        return true;
    }
    delete d->mProcess;
    d->mPendingBytes = 0;
    d->mProcess = new QProcess(this);
    connect(d->mProcess, &QProcess::readyReadStandardOutput, this, &VnAudioProcessController::slotShowStdout);
    connect(d->mProcess, &QProcess::readyReadStandardError, this, &VnAudioProcessController::slotShowStderr);
    connect(d->mProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &VnAudioProcessController::slotProcessExited);
    connect(d->mProcess, &QProcess::bytesWritten, this, &VnAudioProcessController::slotWroteStdin);
    d->mProcess->setProgram(QLatin1String(programName));
    d->mProcess->setArguments(QStringList());
    d->mProcess->start(QIODevice::ReadWrite);
    return d->mProcess->waitForStarted();
}

bool VnAudioProcessController::isRunning() const
{
    return d->mProcess && d->mProcess->state() == QProcess::Running;
}

qint64 VnAudioProcessController::processId() const
{
    return isRunning() ? d->mProcess->processId() : 0;
}

void VnAudioProcessController::sendCommand(VnAudioCommand* command)
{
    if (!command)
        return;
    if (!isRunning()) {
        VN_WARNING(audioArea) << "not running" << endl;
        delete command;
        return;
    }
    if (d->mPendingBytes > 0 || d->mRetryTimer->isActive()) {
        d->mQueue.enqueue(command);
        return;
    }
    QByteArray line = command->toLine();
    if (command->type == AddGeneralSound)
        VN_ERROR() << "will send: " << QString::fromLatin1(line) << endl;
    line += '\n';
    const qint64 written = d->mProcess->write(line);
    if (written == line.size()) {
        d->mPendingBytes = written;
        delete command;
        return;
    }
    VN_WARNING(audioArea)
                         << "Unable to send the command to the process! (will retry later)" << endl;
    // The refused line goes to the head of the queue, ahead of commands that
    // were sent after it, and a timer offers it again: nothing else would,
    // since no write is pending to finish.
    d->mQueue.prepend(command);
    d->mRetryTimer->start();
}

void VnAudioProcessController::writeNext()
{
    if (d->mQueue.isEmpty())
        return;
    sendCommand(d->mQueue.dequeue());
}

void VnAudioProcessController::slotRetryQueue()
{
    if (d->mPendingBytes > 0)
        return;
    writeNext();
}

void VnAudioProcessController::slotWroteStdin(qint64 bytes)
{
    d->mPendingBytes -= bytes;
    if (d->mPendingBytes > 0)
        return;
    d->mPendingBytes = 0;
    writeNext();
}

void VnAudioProcessController::slotProcessExited()
{
    qDeleteAll(d->mQueue);
    d->mQueue.clear();
    d->mPendingBytes = 0;
    d->mRetryTimer->stop();
}

void VnAudioProcessController::slotShowStdout()
{
    if (d->mProcess)
        relay(stdout, d->mProcess->readAllStandardOutput());
}

void VnAudioProcessController::slotShowStderr()
{
    if (d->mProcess)
        relay(stderr, d->mProcess->readAllStandardError());
}
