/*
 * Loads sounds and music through SDL_mixer and plays them by number. Loading a file stores the
 * decoded object in a vector and its index in a map by name, so a second load of the same name
 * returns the first number without touching the disk. Sample numbers go back to playSample, which
 * notes the channel it got so that stopSample can halt it later. Everything hinges on audioOpen,
 * set by openAudio and tested first by the loading and playing calls.
 */
#include "audiomixer.h"

#include "imagecache.h"
#include "resourcenames.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>

AudioMixer mixer;

namespace {
const int NR_CHANNELS = 32;
const int NR_RESERVED_CHANNELS = 8;

// Tells a file that cannot be opened, which the loaders hand to fatalMissingFile, from one that
// opens but does not decode, which they only report.
bool fileReadable(const std::string& name)
{
    std::ifstream probe(name.c_str(), std::ios::binary);
    return probe.good();
}
} // namespace

AudioMixer::AudioMixer()
    : audioOpen(false)
    , reservedChannels(0)
    , nextReservedChannel(0)
    , currentMusic(3)
{
    // A failing subsystem ends the program, whereas a device that does not open in openAudio only
    // clears audioOpen.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        printf("Couldn't initialize SDL audio subsystem: %s\n", SDL_GetError());
        fflush(stdout);
        exit(1);
    }
    openAudio();
    currentMusic = 3;
}

AudioMixer::~AudioMixer()
{
    freeAll();
}

void AudioMixer::openAudio()
{
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 1, 1024) < 0) {
        audioOpen = false;
        return;
    }
    audioOpen = true;
    Mix_AllocateChannels(NR_CHANNELS);
    reservedChannels = Mix_ReserveChannels(NR_RESERVED_CHANNELS);
    if (reservedChannels != NR_RESERVED_CHANNELS)
        printf("reserve channels not successfull: reserved: %d\n", reservedChannels);
    nextReservedChannel = 0;
    // Numbers restart at 0 with the emptied vectors, so names and channels remembered from before
    // would point at the wrong sounds.
    sampleIndexByName.clear();
    musicIndexByName.clear();
    channelOfSample.clear();
}

void AudioMixer::freeAll()
{
    if (!audioOpen)
        return;
    for (Mix_Chunk* chunk : samples)
        if (chunk)
            Mix_FreeChunk(chunk);
    for (Mix_Music* music : musics)
        if (music)
            Mix_FreeMusic(music);
    samples.clear();
    musics.clear();
}

// Sample and music numbers handed out earlier are void after this; callers must load their files
// again to get new ones.
void AudioMixer::reset()
{
    freeAll();
    if (audioOpen) {
        samples.clear();
        musics.clear();
        openAudio();
    }
}

int AudioMixer::loadSample(const std::string& fileName, int volume)
{
    if (!audioOpen)
        return 0;
    auto it = sampleIndexByName.find(fileName);
    if (it != sampleIndexByName.end())
        return it->second;
    if (!fileReadable(fileName))
        fatalMissingFile(fileName);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(fileName.c_str(), "rb"), 1);
    // An undecodable file keeps its number but never plays.
    if (!chunk)
        printf("AudioMixer::loadSample: cannot decode %s: %s\n", fileName.c_str(), Mix_GetError());
    samples.push_back(chunk);
    const int id = int(samples.size()) - 1;
    sampleIndexByName[fileName] = id;
    // The volume takes effect only on the first load of a name, since a repeated load returns
    // above; a value outside 0 to 127 leaves the chunk's volume as it is.
    if (chunk && volume >= 0 && volume <= 127)
        Mix_VolumeChunk(chunk, volume);
    return id;
}

bool AudioMixer::playSample(int sampleId, int loops, bool withPriority)
{
    if (!audioOpen)
        return true;
    if (sampleId < 0 || sampleId >= int(samples.size()) || !samples[sampleId]) {
        channelOfSample[sampleId] = -1;
        return false;
    }
    int channel;
    if (withPriority && reservedChannels != 0) {
        // Priority samples take the reserved channels in turn, cutting off whatever still plays
        // there. With 8 reserved the order is 1, 2 and so on to 7, then 0.
        nextReservedChannel = (nextReservedChannel + 1) % reservedChannels;
        channel = Mix_PlayChannel(nextReservedChannel, samples[sampleId], loops);
    } else {
        // With -1 SDL_mixer looks for a free unreserved channel and returns -1 when there is none,
        // so an ordinary sample may be dropped.
        channel = Mix_PlayChannel(-1, samples[sampleId], loops);
    }
    channelOfSample[sampleId] = channel;
    return channel != -1;
}

bool AudioMixer::stopSample(int sampleId)
{
    if (audioOpen) {
        auto it = channelOfSample.find(sampleId);
        // Halting channel -1 would stop every channel; a sample that never
        // played has nothing to stop.
        if (it != channelOfSample.end() && it->second >= 0)
            Mix_HaltChannel(it->second);
    }
    return true;
}

void AudioMixer::fadeOutSamples(int msecs)
{
    if (audioOpen)
        Mix_FadeOutChannel(-1, msecs);
}

int AudioMixer::loadMusic(const std::string& fileName)
{
    if (!audioOpen)
        return 0;
    auto it = musicIndexByName.find(fileName);
    if (it != musicIndexByName.end())
        return it->second;
    if (!fileReadable(fileName))
        fatalMissingFile(fileName);
    Mix_Music* music = Mix_LoadMUS(fileName.c_str());
    if (!music)
        printf("AudioMixer::loadMusic: cannot decode %s: %s\n", fileName.c_str(), Mix_GetError());
    musics.push_back(music);
    const int id = int(musics.size()) - 1;
    musicIndexByName[fileName] = id;
    return id;
}

void AudioMixer::playMusic(int musicNumber, int loops, int fadeInTime)
{
    if (!audioOpen || musicNumber < 0 || musicNumber > 2)
        return;
    const int index = loadMusic(musicFiles[musicNumber]);
    if (musics[index])
        Mix_FadeInMusic(musics[index], loops, fadeInTime);
    // Remembered even when the file did not decode, but not when the device is closed or the
    // number is outside 0 to 2.
    currentMusic = musicNumber;
}

void AudioMixer::fadeOutMusic(int msecs)
{
    if (audioOpen)
        Mix_FadeOutMusic(msecs);
}

int AudioMixer::lastChannelOf(int sampleId) const
{
    auto it = channelOfSample.find(sampleId);
    return it == channelOfSample.end() ? -1 : it->second;
}
