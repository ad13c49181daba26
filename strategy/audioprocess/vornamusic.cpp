/*
 * Plays one music file at a time through the mixer and picks the next from the list when a piece
 * has ended. playMusic() starts or resumes the loaded piece and arms the ticker; checkTicker(),
 * called regularly by the audio thread, notices the end and calls startMusicLoop(), which loads a
 * random entry. Stopping only pauses, so the piece stays loaded.
 */
#include "vornamusic.h"

#include "vndebug.h"
#include "vornaaudio.h"

#include <SDL_mixer.h>

#include <QFile>

namespace {

const qint64 kTickMs = 500;

} // namespace

class VornaMusic::VornaMusicPrivate
{
public:
    VornaAudio* mParent = nullptr;
    Mix_Music* mMusic = nullptr;
    QString mFile;
    // A loaded piece is started with Mix_PlayMusic once, later resumed.
    bool mStarted = false;
    bool mTickerActive = false;
    QDeadlineTimer mTicker;
    QStringList mList;
    bool mLoop = false;
};

VornaMusic::VornaMusic(VornaAudio* parent) : QObject(nullptr)
{
    d = new VornaMusicPrivate;
    d->mParent = parent;
    setObjectName(QStringLiteral("vornamusic"));
    if (!parent)
        VN_ERROR(200) << "NULL parent" << endl;
}

VornaMusic::~VornaMusic()
{
    d->mTickerActive = false;
    if (d->mMusic) {
        Mix_HaltMusic();
        Mix_FreeMusic(d->mMusic);
    }
    delete d;
}

void VornaMusic::setMusic(bool on)
{
    if (d->mParent)
        d->mParent->setMusic(on);
}

bool VornaMusic::music() const
{
    return d->mParent && d->mParent->music();
}

bool VornaMusic::musicLoop() const
{
    return d->mLoop;
}

QString VornaMusic::currentFile() const
{
    return d->mMusic ? d->mFile : QString();
}

QStringList VornaMusic::musicList() const
{
    return d->mList;
}

void VornaMusic::startTicker()
{
    d->mTickerActive = true;
    d->mTicker.setRemainingTime(kTickMs, Qt::PreciseTimer);
}

void VornaMusic::playMusic()
{
    if (!d->mMusic)
        return;
    // After stopMusic() the piece goes on from where it was paused; loadMusic() clears mStarted so
    // that a new piece starts at its beginning.
    if (d->mStarted) {
        Mix_ResumeMusic();
    } else {
        Mix_PlayMusic(d->mMusic, 0);
        d->mStarted = true;
    }
    if (d->mParent)
        d->mParent->notePlayed();
    startTicker();
}

void VornaMusic::stopMusic()
{
    if (d->mMusic)
        Mix_PauseMusic();
    // With the ticker off, no new piece can start by itself until playMusic() runs again.
    d->mTickerActive = false;
}

bool VornaMusic::loadMusic(const QString& file)
{
    // The old piece is gone even if the new file fails to load; mFile then keeps the old name,
    // which currentFile() hides by testing mMusic.
    if (d->mMusic) {
        Mix_HaltMusic();
        Mix_FreeMusic(d->mMusic);
        d->mMusic = nullptr;
    }
    d->mStarted = false;
    d->mMusic = Mix_LoadMUS(QFile::encodeName(file).constData());
    if (!d->mMusic)
        return false;
    d->mFile = file;
    playMusic();
    return true;
}

void VornaMusic::startMusicLoop()
{
    d->mLoop = true;
    // A file that cannot be played leaves the list, with one message, and
    // another entry takes its turn: one bad file must not silence the rest.
    while (!d->mList.isEmpty()) {
        // bounded() excludes its limit: three entries give 0, 1 or 2. The piece that just ended
        // may be picked again.
        const int index = int(d->mParent ? d->mParent->random().bounded(quint32(d->mList.count())) : 0);
        const QString file = d->mList.at(index);
        if (loadMusic(file))
            return;
        VN_WARNING(200) << "cannot play music file " << file << " (" << Mix_GetError()
                       << ") - removed from the music list" << endl;
        // Removes duplicates of the bad file too, and shrinks the list each round, so the loop
        // ends.
        d->mList.removeAll(file);
    }
}

void VornaMusic::addToMusicList(const QString& file)
{
    d->mList.append(file);
}

void VornaMusic::clearMusicList()
{
    // The loaded piece plays on; once it ends, the tick finds an empty list and starts nothing.
    d->mList.clear();
}

qint64 VornaMusic::tickerRemaining() const
{
    if (!d->mTickerActive)
        return -1;
    return qMax<qint64>(0, d->mTicker.remainingTime());
}

void VornaMusic::checkTicker()
{
    // The ticker repeats from playMusic() until stopMusic().
    if (d->mTickerActive && d->mTicker.hasExpired()) {
        // Rearmed before the tick runs, so the ticker continues even when the tick returns early
        // or finds nothing to play.
        startTicker();
        slotUpdateTicker();
    }
}

void VornaMusic::slotUpdateTicker()
{
    if (!d->mMusic)
        return;
    // A paused piece still counts as playing.
    if (Mix_PlayingMusic()) {
        startTicker();
        return;
    }
    startMusicLoop();
}
