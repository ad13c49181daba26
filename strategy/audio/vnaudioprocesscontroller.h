#pragma once
// Runs the audio process for the audio interface: starts "vornaaudioprocess"
// through the search path, writes one command line at a time to its
// standard input with a send queue behind it, and relays what it prints.
#include <QObject>
#include <QProcess>

class VnAudioCommand;

class VnAudioProcessController : public QObject
{
    Q_OBJECT
public:
    VnAudioProcessController();
    ~VnAudioProcessController() override;

    bool start();
    bool isRunning() const;
    // Takes ownership of the command.
    void sendCommand(VnAudioCommand* command);

    // The child's process id while it runs, else 0.
    qint64 processId() const;

protected Q_SLOTS:
    void slotShowStdout();
    void slotShowStderr();
    void slotProcessExited();
    void slotWroteStdin(qint64 bytes);

private Q_SLOTS:
    void slotRetryQueue();

private:
    void writeNext();

    class VnAudioProcessControllerPrivate;
    VnAudioProcessControllerPrivate* d;
};
