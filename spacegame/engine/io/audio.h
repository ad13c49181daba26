#pragma once
// Positional sound on OpenAL: engine and shot sounds of the nearest
// objects around a listener on the player's ship, interface sounds,
// one-shot waves, and the music entry points that do nothing.
#include "nyxal.h"

#include <AL/alc.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NUM_SHIP_SOURCES 10
#define NUM_FIRE_SOURCES 7
#define NUM_EXPLOSION_SOURCES 3
#define NUM_EFFECT_SOURCES 2
#define MAX_SONGS 250
#define SONG_NAME_SIZE 360
#define MAX_WAVES 16

extern ALCdevice* audio_device;
extern ALCcontext* audio_context;
extern Uint8 audio_enabled;
extern Uint8 muted;
extern ALuint ship_source[NUM_SHIP_SOURCES];
extern ALuint fire_source[NUM_FIRE_SOURCES];
extern ALuint explosion_source[NUM_EXPLOSION_SOURCES];
extern ALuint effects_source[NUM_EFFECT_SOURCES];
extern char playlist[MAX_SONGS][SONG_NAME_SIZE];
extern int num_songs, cur_song;

/* One-shot sounds of play_wave that are still playing. */
typedef struct wave_record {
    ALuint source;
    ALuint buffer;
} wave_record;
extern wave_record waves[MAX_WAVES];

/* Reads a wave file below the game directory into buffer: 1, or 0 when
   it cannot be read. */
int load_wave_file(const char* file, ALuint buffer);
int init_audio(void);
void cleanup_audio(void);
void update_audio(void);
void toggle_mute(void);
void stop_audio(void);
void resume_audio(void);
void play_sound(int effect);
void play_wave(const char* file);
int reap_waves(void);
int init_music(void);
void cleanup_music(void);
void load_music(const char* file);
void start_music(void);
void stop_music(void);
void update_music(void);
void update_music_thread(void);
int init_playlist(void);
void get_next_track(void);
int cleanup_playst(void);

#ifdef __cplusplus
}
#endif
