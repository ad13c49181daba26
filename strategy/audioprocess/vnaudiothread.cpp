/*
 * Executes the commands that the reading thread queues and keeps the music going between them.
 * enqueueCommand() and finish() change only the locked queue and flag, then wake run(). On each
 * pass run() tests the music ticker, then takes one command, finds the sound object of its
 * species, hands both to executeCommand() and deletes the command. finish() has to come before
 * waiting for the thread, since run() leaves its loop only with the flag set and the queue empty.
 */
#include "vnaudiothread.h"

#include "vnaudiocommand.h"
#include "vndebug.h"
#include "vornaaudio.h"
#include "vornamusic.h"
#include "vornasound.h"

#include <QMutex>
#include <QQueue>
#include <QWaitCondition>

namespace {

// An idle thread looks at its queue at least this often.
const qint64 kIdleMs = 100;
// After the input ended: how often the thread looks whether the last
// sounds have played out.
const qint64 kDrainMs = 20;

} // namespace

// mMutex guards mQueue and mFinish, which both threads use; run() reads and clears mAudio without
// it.
class VnAudioThread::VnAudioThreadPrivate
{
public:
    VornaAudio* mAudio = nullptr;
    mutable QMutex mMutex;
    QWaitCondition mWake;
    QQueue<VnAudioCommand*> mQueue;
    bool mFinish = false;
};

VnAudioThread::VnAudioThread()
{
    d = new VnAudioThreadPrivate;
    // Null when a back end already exists; run() then deletes each command unexecuted.
    d->mAudio = VornaAudio::create();
}

VnAudioThread::~VnAudioThread()
{
    // run() has released the back end when it ran; otherwise no mixer call
    // has left this thread yet.
    delete d->mAudio;
    qDeleteAll(d->mQueue);
    delete d;
}

VornaAudio* VnAudioThread::audio() const
{
    return d->mAudio;
}

void VnAudioThread::enqueueCommand(VnAudioCommand* command)
{
    QMutexLocker lock(&d->mMutex);
    d->mQueue.enqueue(command);
    d->mWake.wakeAll();
}

VnAudioCommand* VnAudioThread::dequeueCommand()
{
    QMutexLocker lock(&d->mMutex);
    return d->mQueue.isEmpty() ? nullptr : d->mQueue.dequeue();
}

bool VnAudioThread::isQueueEmpty() const
{
    QMutexLocker lock(&d->mMutex);
    return d->mQueue.isEmpty();
}

void VnAudioThread::finish()
{
    QMutexLocker lock(&d->mMutex);
    // Set under the lock, so the change cannot fall between run()'s test of the flag and its wait,
    // where the wake-up would be lost.
    d->mFinish = true;
    d->mWake.wakeAll();
}

void VnAudioThread::run()
{
    VornaAudio* audio = d->mAudio;
    for (;;) {
        VornaMusic* music = audio ? audio->vornaMusic() : nullptr;
        if (music)
            music->checkTicker();
        {
            // The lock must end with this block: dequeueCommand() takes the same non-recursive
            // mutex and would deadlock.
            QMutexLocker lock(&d->mMutex);
            if (d->mQueue.isEmpty()) {
                if (d->mFinish) {
                    // Nobody sends more: the music stops, the sounds
                    // already started play to their end.
                    if (music)
                        music->stopMusic();
                    if (!audio || !audio->soundsPlaying())
                        break;
                    // The end of a sound wakes nobody, so the channels are polled.
                    d->mWake.wait(&d->mMutex, QDeadlineTimer(kDrainMs));
                    continue;
                }
                qint64 wait = kIdleMs;
                const qint64 tick = music ? music->tickerRemaining() : -1;
                // The sleep ends no later than the next tick: with 30 ms left the wait is 30, with
                // 400 left it stays 100, and an overdue tick gives 0 and leads straight back to
                // checkTicker().
                if (tick >= 0 && tick < wait)
                    wait = tick;
                d->mWake.wait(&d->mMutex, QDeadlineTimer(wait));
                continue;
            }
        }
        VnAudioCommand* command = dequeueCommand();
        if (!command) {
            VN_NULL_POINTER(command);
            continue;
        }
        if (!audio) {
            delete command;
            continue;
        }
        if (!command->species.isEmpty()) {
            // Creation skips the lookup, as the species may have no sound object yet. Other
            // commands for an unknown species are dropped.
            if (command->type == CreateSoundObject) {
                executeCommand(command, audio, music, nullptr);
            } else if (VornaSound* sound = audio->sounds(command->species)) {
                executeCommand(command, audio, music, sound);
            }
        } else if (command->type == CreateMusicObject) {
            // Without a music object the back end is disabled and its sound() is false whatever
            // the switch says, so dropping the remaining commands loses nothing.
            executeCommand(command, audio, music, nullptr);
        } else if (music) {
            executeCommand(command, audio, music, nullptr);
        }
        delete command;
    }
    // What the device still holds of the last sounds is heard before it closes.
    if (audio)
        audio->waitForDevice();
    // Mixer calls stay on this thread, the release included.
    delete d->mAudio;
    d->mAudio = nullptr;
}

void VnAudioThread::executeCommand(VnAudioCommand* command, VornaAudio* audio, VornaMusic* music, VornaSound* sound)
{
    if (!command)
        return;
    switch (command->type) {
    // Nothing to do: the back end's constructor makes the music object.
    case CreateMusicObject:
        break;
    case CreateSoundObject:
        if (command->species.isEmpty())
            vnError(200) << "Cannot add a VornaSound object for an empty species string" << endl;
        else if (audio)
            audio->addSounds(command->species);
        break;
    case EnableMusic:
        if (audio)
            audio->setMusic(command->dataInt != 0);
        break;
    case EnableSound:
        if (audio)
            audio->setSound(command->dataInt != 0);
        break;
    case StartMusic:
        if (music)
            music->playMusic();
        break;
    case StopMusic:
        if (music)
            music->stopMusic();
        break;
    case ClearMusicList:
        if (music)
            music->clearMusicList();
        break;
    case AddToMusicList:
        if (music)
            music->addToMusicList(command->dataString1);
        break;
    case StartMusicLoop:
        if (music)
            music->startMusicLoop();
        break;
    case PlaySound:
        if (sound) {
            // A name takes precedence and dataInt is then ignored; with an empty name dataInt is
            // the id, 0 included.
            if (!command->dataString1.isEmpty())
                sound->playSound(command->dataString1);
            else
                sound->playSound(command->dataInt);
        }
        break;
    case AddUnitSound:
        if (sound)
            sound->addEventSound(command->dataString1, command->dataString2);
        break;
    case AddGeneralSound:
        if (sound)
            sound->addEventSound(command->dataInt, command->dataString2);
        break;
    default:
        vnError() << "invalid type: " << command->type << endl;
        break;
    }
}
