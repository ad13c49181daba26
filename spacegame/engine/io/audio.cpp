// Sound on OpenAL with ALUT's wave loader.
#include "audio.h"

#include <AL/alut.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

ALCdevice* audio_device = nullptr;
ALCcontext* audio_context = nullptr;
// Set only as the last step of a complete init_audio. Most calls below test it first, so the game
// can run on without sound.
Uint8 audio_enabled = 0;
Uint8 muted = 0;
ALuint ship_source[NUM_SHIP_SOURCES];
ALuint fire_source[NUM_FIRE_SOURCES];
ALuint explosion_source[NUM_EXPLOSION_SOURCES];
ALuint effects_source[NUM_EFFECT_SOURCES];
char playlist[MAX_SONGS][SONG_NAME_SIZE];
int num_songs = 0, cur_song = 0;
// A slot is free when its source is 0, which is also its state at program start.
wave_record waves[MAX_WAVES];

}

namespace {

// Entry 0 is the sound preloaded into the fire sources; entries 1 and 2 belong to the first two
// effect sources.
ALuint effect_buffers[3];
Uint32 last_audio_update = 0;
bool audio_updated_once = false;

bool load_wave(const char* file, ALuint buffer) { return load_wave_file(file, buffer) != 0; }

} // namespace

extern "C" {

// Fills an existing buffer and returns nonzero on success. A context must already be current,
// because ALUT is started without making one of its own.
int load_wave_file(const char* file, ALuint buffer)
{
    // ALUT is started once for every loader: a second start fails.
    static bool alut_ready = false;
    if (!alut_ready)
        alut_ready = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
    if (!alut_ready)
        return false;
    ALenum format;
    ALsizei size;
    ALfloat frequency;
    ALvoid* data = alutLoadMemoryFromFile(apply_game_path(file), &format, &size, &frequency);
    if (!data)
        return false;
    // alBufferData copies the samples, so the block ALUT allocated can be freed straight away.
    alBufferData(buffer, format, data, size, static_cast<ALsizei>(frequency));
    std::free(data);
    return true;
}

}

namespace {

// Sixty world units make one OpenAL unit, so x 120 is placed at 2.0. Velocity points along angle,
// so a ship drifting sideways is heard as if it moved the way it faces.
void place(ALuint source, double x, double y, int angle, double speed)
{
    alSource3f(source, AL_POSITION, static_cast<ALfloat>(x / 60), static_cast<ALfloat>(y / 60), 0.0f);
    alSource3f(source, AL_VELOCITY, static_cast<ALfloat>(get_cos(angle) * speed / 60),
               static_cast<ALfloat>(get_neg_sin(angle) * speed / 60), 0.0f);
}

void start_on(ALuint source, ALuint buffer)
{
    // The source must be stopped first, since OpenAL refuses a new buffer on one that is playing.
    // Buffer 0 detaches the sound and leaves the source silent.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(source);
}

void release_wave(wave_record& w)
{
    alSourceStop(w.source);
    // The source goes before its buffer, because a buffer still attached to a source cannot be
    // deleted. Zeroing both then marks the slot as free.
    alDeleteSources(1, &w.source);
    alDeleteBuffers(1, &w.buffer);
    w.source = w.buffer = 0;
}

} // namespace

extern "C" {

// Returns -1 if the device or context fails, 1 if an effect file cannot be loaded and 0 on
// success. The context has to be current before any source or buffer is generated.
int init_audio(void)
{
    debug_message("Initalizing audio ... ");
    audio_device = alcOpenDevice(nullptr);
    if (!audio_device)
        return -1;
    audio_context = alcCreateContext(audio_device, nullptr);
    if (alcGetError(audio_device) != ALC_NO_ERROR || !audio_context) {
        if (audio_context)
            alcDestroyContext(audio_context);
        alcCloseDevice(audio_device);
        audio_context = nullptr;
        audio_device = nullptr;
        return -1;
    }
    std::atexit(cleanup_audio);
    alcMakeContextCurrent(audio_context);
    if (alcGetError(audio_device) != ALC_NO_ERROR)
        return -1;
    alGenSources(NUM_SHIP_SOURCES, ship_source);
    alGenSources(NUM_FIRE_SOURCES, fire_source);
    alGenSources(NUM_EXPLOSION_SOURCES, explosion_source);
    alGenSources(NUM_EFFECT_SOURCES, effects_source);
    alDistanceModel(AL_INVERSE_DISTANCE);
    alDopplerVelocity(1132.0f);
    alDopplerFactor(1.2f);
    // Only the first ship source loops; the others play their sound once each time they are
    // started.
    alSourcei(ship_source[0], AL_LOOPING, AL_TRUE);
    alGenBuffers(3, effect_buffers);
    const char* const files[3] = {"audio/effects/weapon1.wav", "audio/effects/select1.wav",
                                  "audio/effects/select2.wav"};
    for (int i = 0; i < 3; ++i)
        if (!load_wave(files[i], effect_buffers[i]))
            return 1;
    for (ALuint s : fire_source)
        alSourcei(s, AL_BUFFER, static_cast<ALint>(effect_buffers[0]));
    alSourcei(effects_source[0], AL_BUFFER, static_cast<ALint>(effect_buffers[1]));
    alSourcei(effects_source[1], AL_BUFFER, static_cast<ALint>(effect_buffers[2]));
    // A relative source is placed from the listener, so these effects sound the same wherever the
    // player's ship is.
    alSourcei(effects_source[0], AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(effects_source[1], AL_SOURCE_RELATIVE, AL_TRUE);
    audio_enabled = 1;
    muted = 0;
    audio_updated_once = false;
    debug_message("done.\n");
    return 0;
}

void cleanup_audio(void)
{
    // Lets the function be called by hand and again at exit: the second call finds audio_enabled
    // at 0 and returns.
    if (!audio_enabled)
        return;
    // Waves are released while the context is still current, since AL calls need one. The context
    // is then detached before it is destroyed.
    for (wave_record& w : waves)
        if (w.source)
            release_wave(w);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(audio_context);
    alcCloseDevice(audio_device);
    audio_context = nullptr;
    audio_device = nullptr;
    audio_enabled = 0;
}

// Frees the slots of finished waves and returns how many are still sounding.
int reap_waves(void)
{
    int playing = 0;
    for (wave_record& w : waves) {
        if (!w.source)
            continue;
        // Starting from AL_STOPPED means a query that fails to fill in the state releases the slot
        // instead of blocking it.
        ALint state = AL_STOPPED;
        alGetSourcei(w.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED)
            release_wave(w);
        else
            ++playing;
    }
    return playing;
}

void update_audio(void)
{
    if (!audio_enabled)
        return;
    // Done before the mute test and the delay, so waves that end while muted still give up their
    // slots.
    reap_waves();
    if (muted)
        return;
    Uint32 now = get_ticks();
    // The first call only records the time, so that the delay is measured from a real tick count.
    if (!audio_updated_once) {
        audio_updated_once = true;
        last_audio_update = now;
        return;
    }
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    if (now - last_audio_update <= static_cast<Uint32>(audio_update_delay))
        return;
    // View mode has no ship to hear from: the listener stays where it is.
    ship_record* me = view_mode ? nullptr : player.ship;
    if (me) {
        alListener3f(AL_POSITION, static_cast<ALfloat>(me->x / 60), static_cast<ALfloat>(me->y / 60), 0.0f);
        // The first three values are the direction faced, straight along z; the last three are the
        // up vector, which follows the ship's heading. Left and right therefore turn with the
        // ship.
        ALfloat orientation[6] = {0.0f, 0.0f, 1.0f, static_cast<ALfloat>(get_cos(me->angle)),
                                  static_cast<ALfloat>(get_neg_sin(me->angle)), 0.0f};
        alListenerfv(AL_ORIENTATION, orientation);
    }
    // Sources are paired by index with the front of ordered_ships, so the order of that list
    // decides who is heard.
    int nearest = num_ships < NUM_SHIP_SOURCES ? num_ships : NUM_SHIP_SOURCES;
    for (int i = 0; i < nearest; ++i) {
        ship_record* s = ordered_ships[i];
        if (!s)
            break;
        double speed = std::sqrt(s->momentum_x * s->momentum_x + s->momentum_y * s->momentum_y);
        place(ship_source[i], s->x, s->y, s->angle, speed);
        // The flag keeps the sound from restarting at each update. A ship without a type or engine
        // gets buffer 0, which is silence.
        if (!s->engine_sound_on) {
            start_on(ship_source[i], s->type && s->type->engine ? s->type->engine->sound : 0);
            s->engine_sound_on = 1;
        }
    }
    // Ships past the last source lose the flag, so their sound is started anew if they move back
    // to the front of the list.
    for (int i = NUM_SHIP_SOURCES; i < num_ships && i < MAX_SHIPS; ++i)
        if (ordered_ships[i])
            ordered_ships[i]->engine_sound_on = 0;
    int shots = num_fires < NUM_FIRE_SOURCES ? num_fires : NUM_FIRE_SOURCES;
    // Shots are handled like ships, but with a fixed speed of 4.0. The loop ends at the first
    // empty entry or one without a weapon.
    for (int i = 0; i < shots; ++i) {
        fire_record* f = ordered_fires[i];
        if (!f || !f->weapon)
            break;
        place(fire_source[i], f->x, f->y, f->angle, 4.0);
        if (!f->sound_on) {
            start_on(fire_source[i], f->weapon->sound);
            f->sound_on = 1;
        }
    }
    for (int i = NUM_FIRE_SOURCES; i < num_fires && i < MAX_FIRES; ++i)
        if (ordered_fires[i])
            ordered_fires[i]->sound_on = 0;
    last_audio_update = now;
}

// Stops only ship and fire sources; effects and waves already playing run to their end.
void stop_audio(void)
{
    if (!audio_enabled)
        return;
    alSourceStopv(NUM_SHIP_SOURCES, ship_source);
    alSourceStopv(NUM_FIRE_SOURCES, fire_source);
}

void resume_audio(void)
{
    if (!audio_enabled || muted)
        return;
    // Only engines are restarted. Shots that were cut off stay silent.
    alSourcePlayv(NUM_SHIP_SOURCES, ship_source);
}

void toggle_mute(void)
{
    if (!audio_enabled)
        return;
    if (muted) {
        // Played directly because resume_audio would return while muted is still set.
        alSourcePlayv(NUM_SHIP_SOURCES, ship_source);
        muted = 0;
    } else {
        stop_audio();
        muted = 1;
    }
}

void play_sound(int effect)
{
    if (!audio_enabled || muted || effect < 0 || effect >= NUM_EFFECT_SOURCES)
        return;
    // Playing a source that is already sounding starts it again from the beginning, so one effect
    // never overlaps itself.
    alSourcePlay(effects_source[effect]);
}

void play_wave(const char* file)
{
    if (!audio_enabled || muted || !file)
        return;
    // The source and buffer live until the sound has played to its end;
    // update_audio and cleanup_audio release them.
    wave_record* slot = nullptr;
    // Finished waves are reaped first so their slots can be reused at once. If every slot is still
    // sounding, the new wave is dropped without a message.
    reap_waves();
    for (wave_record& w : waves) {
        if (!w.source) {
            slot = &w;
            break;
        }
    }
    if (!slot)
        return;
    ALuint source = 0, buffer = 0;
    alGenSources(1, &source);
    alGenBuffers(1, &buffer);
    // On failure both names are deleted and the slot, not yet written, stays free.
    if (!load_wave(file, buffer)) {
        std::printf("Could not load \"%s\"\n", file);
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        return;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcePlay(source);
    slot->source = source;
    slot->buffer = buffer;
}

int init_music(void) { return 0; }
void cleanup_music(void) {}
void load_music(const char*) {}
void start_music(void) {}
void stop_music(void) {}
void update_music(void) {}
void update_music_thread(void) {}

// Reads one song name per line, up to MAX_SONGS. The counters are reset first, so a failed call
// leaves an empty list that get_next_track ignores.
int init_playlist(void)
{
    num_songs = 0;
    cur_song = 0;
    if (!playlist_filename)
        return -1;
    FILE* f = std::fopen(playlist_filename, "r");
    if (!f) {
        std::printf("failed. Couldn't open playlist.\n");
        return -1;
    }
    char piece[SONG_NAME_SIZE];
    while (num_songs < MAX_SONGS && std::fgets(piece, sizeof piece, f)) {
        // fgets keeps the line's newline, and the last character is overwritten to drop it: the
        // six characters of "a.wav" and its newline become "a.wav".
        size_t len = std::strlen(piece);
        if (len)
            piece[len - 1] = '\0';
        std::memcpy(playlist[num_songs], piece, sizeof piece);
        ++num_songs;
    }
    std::fclose(f);
    return 0;
}

// Loads the current song and then moves on, so cur_song names the next one. With three songs the
// order is 0, 1, 2, 0.
void get_next_track(void)
{
    if (num_songs <= 0)
        return;
    if (cur_song >= num_songs)
        cur_song = 0;
    load_music(playlist[cur_song]);
    cur_song = (cur_song + 1) % num_songs;
}

int cleanup_playst(void) { return 0; }

}
