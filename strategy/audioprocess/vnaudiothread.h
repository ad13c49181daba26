#pragma once
// The worker of the audio process: owns the sound back end and a queue of
// parsed commands that the reader fills, and executes them one at a time.
// Between commands it runs the music ticker.
#include <QThread>

class VnAudioCommand;
class VornaAudio;
class VornaMusic;
class VornaSound;

class VnAudioThread : public QThread
{
    Q_OBJECT
public:
    VnAudioThread();
    ~VnAudioThread() override;

    // Takes ownership of the command. Called from the reading thread.
    void enqueueCommand(VnAudioCommand* command);
    VnAudioCommand* dequeueCommand();
    bool isQueueEmpty() const;

    // The input has ended: once the queue is empty the music stops, the
    // sounds still playing play to their end, and run() returns after
    // releasing the back end on this thread.
    void finish();

    static void executeCommand(VnAudioCommand* command, VornaAudio* audio, VornaMusic* music, VornaSound* sound);

    // The back end; for tests that seed its random picks before start().
    VornaAudio* audio() const;

protected:
    void run() override;

private:
    class VnAudioThreadPrivate;
    VnAudioThreadPrivate* d;
};
