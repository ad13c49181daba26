#include "vornaaudio.h"

#include "vndebug.h"
#include "vornamusic.h"
#include "vornasound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QHash>

bool VornaAudio::mCreated = false;

namespace {

// Enough channels that a burst of unit sounds rarely finds none free.
const int kChannels = 32;
// Frames the device takes at a time.
const int kBufferFrames = 1024;

} // namespace

class VornaAudio::VornaAudioPrivate
{
public:
    VornaMusic* mMusic = nullptr;
    QHash<QString, VornaSound*> mSounds;
    bool mNull = false;
    bool mDeviceOpen = false;
    bool mMusicOn = true;
    bool mSoundOn = true;
    bool mPlayed = false;
    QRandomGenerator mRandom{QRandomGenerator::global()->generate()};
};

VornaAudio* VornaAudio::create()
{
    if (mCreated)
        return nullptr;
    return new VornaAudio();
}

VornaAudio::VornaAudio()
{
    mCreated = true;
    d = new VornaAudioPrivate;
    // The device counts as the "server": present when SDL's audio and the
    // mixer both open.
    bool present = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (present) {
        present = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kBufferFrames) == 0;
        if (!present)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!present) {
        vnWarning(200) << "Cannot access KArtsServer - sound disabled" << endl;
        d->mNull = true;
        d->mMusicOn = false;
        d->mSoundOn = false;
        return;
    }
    d->mDeviceOpen = true;
    Mix_AllocateChannels(kChannels);
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        vnWarning(200) << "Your arts installation does not support .ogg files! Disabling sounds now..." << endl;
        d->mNull = true;
        return;
    }
    d->mMusic = new VornaMusic(this);
}

VornaAudio::~VornaAudio()
{
    qDeleteAll(d->mSounds);
    d->mSounds.clear();
    delete d->mMusic;
    if (d->mDeviceOpen) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        // No Mix_Quit: the mixer library keeps a pointer to the sound-font
        // path it frees there and reads it at the next Mix_OpenAudio.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    delete d;
    mCreated = false;
}

bool VornaAudio::server() const
{
    return d->mDeviceOpen;
}

bool VornaAudio::isNull() const
{
    return d->mNull;
}

VornaMusic* VornaAudio::vornaMusic() const
{
    return d->mMusic;
}

bool VornaAudio::soundsPlaying() const
{
    return d->mDeviceOpen && Mix_Playing(-1) > 0;
}

void VornaAudio::notePlayed()
{
    d->mPlayed = true;
}

void VornaAudio::waitForDevice() const
{
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    // A device that only ever played silence has nothing left to be heard.
    if (!d->mDeviceOpen || !d->mPlayed || !Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0)
        return;
    // Two buffers of kBufferFrames: the one being played and the one queued.
    SDL_Delay(Uint32(2 * kBufferFrames * 1000 / frequency + 1));
}

void VornaAudio::addSounds(const QString& species)
{
    if (d->mSounds.contains(species))
        return;
    d->mSounds.insert(species, new VornaSound(this));
}

VornaSound* VornaAudio::sounds(const QString& species) const
{
    return d->mSounds.value(species);
}

void VornaAudio::setMusic(bool on)
{
    d->mMusicOn = on;
}

void VornaAudio::setSound(bool on)
{
    d->mSoundOn = on;
}

bool VornaAudio::music() const
{
    return d->mNull ? false : d->mMusicOn;
}

bool VornaAudio::sound() const
{
    return d->mNull ? false : d->mSoundOn;
}

QRandomGenerator& VornaAudio::random()
{
    return d->mRandom;
}

void VornaAudio::setRandomSeed(quint32 seed)
{
    d->mRandom.seed(seed);
}
