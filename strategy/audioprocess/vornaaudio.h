#pragma once
// The sound back end of the audio process: the mixer device, the on/off
// switches, one sound object for each species and the music object. Only the
// constructor runs on the main thread; everything else, the destructor
// included, runs on the audio thread.
#include <QRandomGenerator>
#include <QString>

class VornaMusic;
class VornaSound;

class VornaAudio
{
public:
    // A new back end when none exists yet, otherwise null.
    static VornaAudio* create();
    ~VornaAudio();

    // The back end is disabled: no audio device, or no Ogg Vorbis support.
    bool isNull() const;
    VornaMusic* vornaMusic() const;
    // The audio device is open: sounds can be loaded and played.
    bool server() const;

    // Some sound is still playing on the device's channels.
    bool soundsPlaying() const;
    // Something was started on the device: a sound or a music piece.
    void notePlayed();
    // Sleeps as long as the device may take to play what was mixed last,
    // when anything was ever started on it.
    void waitForDevice() const;

    void addSounds(const QString& species);
    VornaSound* sounds(const QString& species) const;

    void setMusic(bool on);
    void setSound(bool on);
    bool music() const;
    bool sound() const;

    // Random picks of sounds and music pieces; seeded by tests for
    // repeatable choices.
    QRandomGenerator& random();
    void setRandomSeed(quint32 seed);

    static bool mCreated;

private:
    VornaAudio();
    VornaAudio(const VornaAudio&) = delete;
    VornaAudio& operator=(const VornaAudio&) = delete;

    class VornaAudioPrivate;
    VornaAudioPrivate* d;
};
