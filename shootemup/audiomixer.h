#pragma once
#include <SDL/SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

// The game's only way to sound. When the device does not open, every call
// does nothing and reports success, so the game runs silently.
class AudioMixer {
public:
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int loadSample(const std::string& fileName, int volume = 10);
    bool playSample(int sampleId, int loops, bool withPriority = false);
    bool stopSample(int sampleId);
    void fadeOutSamples(int msecs);
    int loadMusic(const std::string& fileName);
    void playMusic(int musicNumber, int loops, int fadeInTime);
    void fadeOutMusic(int msecs);
    int getCurrentMusic() const { return currentMusic; }
    void reset();

    bool isAudioOpen() const { return audioOpen; }
    // Channel of the sample's last start, -1 when it failed or never ran.
    int lastChannelOf(int sampleId) const;
    // Files read from disk, for tests of the once-only rule.
    int musicFilesRead() const { return int(musics.size()); }

private:
    void openAudio();
    void freeAll();

    std::vector<Mix_Chunk*> samples;
    std::vector<Mix_Music*> musics;
    std::map<std::string, int> musicIndexByName;
    std::map<std::string, int> sampleIndexByName;
    std::map<int, int> channelOfSample;
    bool audioOpen;
    int reservedChannels;
    int nextReservedChannel;
    int currentMusic;
};

extern AudioMixer mixer;
