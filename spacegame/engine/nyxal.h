#pragma once
// The engine of the space game: records, fixed tables, globals and the
// functions every module and outfit plug-in shares. Everything here has C
// linkage and plain-data storage, because each plug-in carries its own copy
// of the engine and binds to the host's symbols by name.
#include <SDL.h>
#include <SDL_ttf.h>
#include <AL/al.h>
#include <signal.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- start-up, command line and game directory ---- */

extern int screen_width, screen_height;
extern Uint8 fullscreen;
extern int desired_bpp;
extern int desired_fps;
extern int audio_update_delay;
extern const char* theme_filename;
extern const char* playlist_filename;
extern Uint8 view_mode;
extern int ship_to_follow;
extern Uint8 skip_intro;
extern const char nyxal_version[];
extern const char nyxal_homepage[];
extern const char nyxal_bug_address[];
extern char* game_path;

int parse_commandline(int argc, char** argv);
int get_absolute_path(const char* program_path);
char* strip_path_of_binary(const char* path);
char* add_extraneous_dirs(const char* path);
char* apply_game_path(const char* relative);
int init(int bpp);
void de_init(void);
int init_subsystems(void);
int uninit_subsystems(void);
void init_rander(void);
double rander(int low, int high);

/* Seams: every tick count, sleep and random draw of the engine goes
   through these, so tests can run the simulation on a scripted clock. */
extern Uint32 (*nx_ticks)(void);
extern void (*nx_delay)(Uint32 ms);
extern int (*nx_rand)(void);
/* Called by the game loop after each frame is drawn and flipped, before
   the screens that keys asked for open (null: nothing). */
extern void (*nx_frame_drawn)(void);
Uint32 get_ticks(void);

/* SIGINT and SIGTERM end the game as leaving it from the menu does:
   catch_quit_signals (before the video starts, whose own handlers then stay
   out of the way) takes them, unless they are ignored, and notes the signal
   in quit_signal; every loop that waits asks quit_signalled and closes its
   screen, down to the menu, which leaves. */
extern volatile sig_atomic_t quit_signal;
void catch_quit_signals(void);
int quit_signalled(void);

/* Prints a message and ends the program: the one road for fatal data
   and start-up errors. */
void fatal_exit(const char* message);

/* ---- universe data ---- */

#define MAX_ENGINES 20
#define MAX_SHIELDS 20
#define MAX_WEAPONS 20
#define MAX_TYPES 35
#define MAX_SHIPS 250
#define MAX_PLANETS 50
#define MAX_FIRES 50
#define MAX_GATES 25
#define NAME_SIZE 80

typedef struct engine_record {
    char name[NAME_SIZE];
    int acceleration;
    int top_speed;
    Uint8 jump;
    ALuint sound;
} engine_record;

typedef struct shield_record {
    char name[NAME_SIZE];
    int strength;
} shield_record;

typedef struct weapon_record {
    char name[NAME_SIZE];
    SDL_Surface* image;
    Uint8 turret;
    Uint8 missle;
    int sps;
    int expire;
    double velocity;
    ALuint sound;
    int strength;
    Uint8 homing;
    int swarm;
} weapon_record;

typedef struct ship_type_record {
    char name[NAME_SIZE];
    SDL_Surface* image;
    char* wireframe;
    char* comm_front;
    engine_record* engine;
    shield_record* shield;
    weapon_record* weapon1;
    weapon_record* weapon2;
    int w1_quantity, w2_quantity;
    int w1_mount_x, w1_mount_y, w2_mount_x, w2_mount_y;
    int engine_mount_x, engine_mount_y;
    int mass, cargo, hull_life, str;
    int radius;
    int flare1_x, flare1_y, flare2_x, flare2_y;
    int price;
} ship_type_record;

struct target_record;
struct planet_record;

typedef struct waypoint_record {
    double x, y;
} waypoint_record;

typedef struct ship_record {
    ship_type_record* type;
    SDL_Surface* image;
    int image_angle;          /* heading that image was turned to */
    char alliance[NAME_SIZE];
    char class_name[NAME_SIZE];
    struct planet_record* dest_planet;
    struct target_record* target;
    struct ship_record* offenders[3];
    double x, y;
    int screen_x, screen_y;
    double thrust_rate;
    double thrust_rate_cap;
    double thrust;
    double momentum_x, momentum_y;
    int angle;
    int old_angle;
    double shield;
    int hull;
    int boost;
    Uint32 last_fire1, last_fire2;
    Uint8 engine_sound_on;
    Uint8 flare_state;
    int ammo1, ammo2;
    Uint8 disabled;
    waypoint_record waypoints[4];
    Sint16 waypoint;
} ship_record;

typedef struct planet_record {
    char name[NAME_SIZE];
    char surface[NAME_SIZE];
    SDL_Surface* image;
    double x, y;
    int screen_x, screen_y;
    char alliance[NAME_SIZE];
    ship_record* shooters[20];
} planet_record;

typedef struct target_record {
    ship_record* ship;
} target_record;

typedef struct gate_record {
    char* name;
    char* top_image;
    char* bottom_image;
    double x, y;
    int screen_x, screen_y;
    int defenders;
    double angle;
    struct gate_record* destination;
    char* destination_name;
    SDL_Surface* turned_bottom;
    SDL_Surface* turned_top;
} gate_record;

typedef struct jump_record {
    gate_record* gate;
    int angle;
    double approach_x, approach_y;
    double gate_x, gate_y;
    double last_distance;
    double saved_momentum_x, saved_momentum_y;
    int state;
    Uint32 state_start;
} jump_record;

typedef struct player_record {
    ship_record* ship;
    engine_record* engine;
    shield_record* shield;
    weapon_record* weapon1;
    weapon_record* weapon2;
    jump_record* jump;
    ship_record* target;
    int selected_planet;
    int credits;
} player_record;

extern engine_record engines[MAX_ENGINES];
extern int num_engines;
extern shield_record shields[MAX_SHIELDS];
extern int num_shields;
extern weapon_record weapons[MAX_WEAPONS];
extern int num_weapons;
extern ship_type_record types[MAX_TYPES];
extern int num_types;
extern ship_record ships[MAX_SHIPS];
extern int num_ships;
extern planet_record planets[MAX_PLANETS];
extern int num_planets;
extern gate_record gates[MAX_GATES];
extern int num_gates;
extern player_record player;

int load_engines(const char* path);
int load_shields(const char* path);
int load_weapons(const char* path);
int load_types(const char* path);
int load_ships(const char* path);
int load_planets(const char* path);

/* All keys of a type record: the texts as read, and the numbers already in
   the record's own fields. */
typedef struct type_values {
    char name[NAME_SIZE];
    char image[NAME_SIZE];
    char wireframe[NAME_SIZE];
    char comm_front[NAME_SIZE];
    char engine[NAME_SIZE];
    char shield[NAME_SIZE];
    char weapon1[NAME_SIZE];
    char weapon2[NAME_SIZE];
    ship_type_record numbers;
} type_values;

void add_engine(const char* name, int acceleration, int top_speed, const char* sound_file, int jump);
void add_shield(const char* name, int strength);
void add_weapon(const char* name, const char* image_file, int turret, int sps, int expire,
                int velocity, const char* sound_file, int strength, int missle, int homing, int swarm);
void add_type(const type_values* values);
void add_planet(const char* name, const char* image_file, const char* alliance, double x, double y,
                const char* surface, int defenders);
ship_record* add_ship(const char* type_name, const char* alliance, const char* class_name, double x, double y);
weapon_record* get_weapon(const char* name);
planet_record* get_planet_pointer(const char* name);
ship_type_record* get_type(const char* name);
int unload_engines(void);
int unload_shields(void);
int unload_weapons(void);
int unload_types(void);
int unload_ships(void);
int unload_planets(void);
int unload_gates(void);

/* ---- jump gates ---- */

int init_gates(const char* path);
void add_gate(const char* name, int x, int y, int defenders, const char* top_image, const char* bottom_image,
              const char* destination_name);
gate_record* get_gate_pointer(const char* name);
jump_record* create_jump(gate_record* gate);

/* Loads an image below the game directory with a transparent colour and
   converts it to the display format; null when it cannot be loaded. */
SDL_Surface* load_keyed_image(const char* file, Uint8 r, Uint8 g, Uint8 b);
ALuint load_sound_buffer(const char* file);

/* ---- player and targeting ---- */

void init_player(void);
void uninit_player(void);
void turn_ship(ship_record* ship, int clockwise);
void destroy_and_respawn(ship_record* ship, int near);
void ensure_not_targeted(ship_record* ship);
void set_target_nearest(void);
void cycle_targets(void);
int is_on_screen(ship_record* ship);
extern int which_selected;
extern Uint32 last_cycle;

/* ---- game loop ---- */

extern Uint8 loop;
extern unsigned int average_loop_time;
extern unsigned int desired_loop_time;
extern unsigned int old_time;
extern Uint32 game_start_time;
void init_new_game(void);
void game_loop(void);
Uint32 pause_loop(int mode);
void game_over(void);

/* ---- universe update ---- */

extern Uint32 current_time;
extern double camera_x, camera_y;
extern double time_scale;
extern Uint32 player_dead;
extern ship_record* ordered_ships[MAX_SHIPS];
struct fire_record;
extern struct fire_record* ordered_fires[MAX_FIRES];
extern Uint32 last_sort_time, last_time;
void update_universe(void);
void reset_update(void);
int get_screen_coords(double x, double y, int which);
int truncate_coord(double v);
double get_distance_from_player_sqrd(double x, double y);
double get_exact_distance(double x1, double y1, double x2, double y2);
double get_distance_sqrd(double x1, double y1, double x2, double y2);
double get_angle_to(double x1, double y1, double x2, double y2);
void sort_ships(void);
void sort_fires(void);

/* ---- shots ---- */

typedef struct fire_record {
    Uint8 active;
    weapon_record* weapon;
    ship_record* owner;
    ship_record* target;
    SDL_Surface* image;
    double x, y;
    int screen_x, screen_y;
    double momentum_x, momentum_y;
    int angle;
    int image_angle;
    Uint32 expire_time;
    Uint8 sound_on;
} fire_record;

extern fire_record fires[MAX_FIRES];
extern int num_fires;
void fire(ship_record* ship, int primary, ship_record* target, player_record* firing_player);
void destroy_fire(fire_record* shot, int reverse);
void init_fire(void);
void uninit_fire(void);
int opposite_angle(int a);
void update_planet_nearby_shots(ship_record* ship);

/* ---- computer pilots ---- */

void update_ai(void);
void update_defender(ship_record* ship);
void update_trader(ship_record* ship);
void update_explorer(ship_record* ship);
target_record* acquire_target(int nearest, ship_record* ship);
void loose_target(target_record* record);
void add_offender(ship_record* ship, ship_record* shooter);
int slow_down(ship_record* ship);
void cap_momentum(ship_record* ship, double cap);
int ai_turn_towards(ship_record* ship, double x, double y);
int near_point(ship_record* ship, double x, double y);
void goto_dest_point(ship_record* ship, double factor);
planet_record* get_friendly_planet(const char* alliance);
planet_record* get_random_planet(void);

/* ---- video, back buffer and dirty tiles ---- */

#define TILE_W 16
#define TILE_H 20
#define TILE_COLS 50
#define TILE_ROWS 30

extern SDL_Surface* screen;
extern SDL_Surface* backbuffer;
extern Uint8 screen_bpp;
extern int scr_left, scr_right, scr_top, scr_bottom;
extern Uint8 dirty_tiles[(TILE_COLS + 1) * (TILE_ROWS + 1)];
extern Uint8 hud_draw_first_time;
extern Uint32 black, white, grey, blue, dark_grey, green, dark_green, light_blue, yellow, red, orange;

int setup_video(int width, int height, int bpp, Uint8 fullscreen);
void cleanup_video(void);
void set_dimensions(int top, int bottom, int left, int right);
void init_colors(void);
Uint32 map_rgb(int r, int g, int b);
int fill_rect(SDL_Rect rect, Uint32 colour);
void draw_rect(int x, int y, int w, int h, Uint32 colour);
void black_fill(int x, int y, int w, int h, Uint8 no_clip);
int blit_surface(SDL_Surface* src, SDL_Rect* srcrect, SDL_Rect* dstrect, Uint8 no_clip);
void blit_image(SDL_Surface* src, int x, int y);
void draw_line(int x1, int y1, int x2, int y2, Uint32 colour);
void draw_circle(int cx, int cy, int r, Uint32 colour);
void putpixel(SDL_Surface* surface, int x, int y, Uint32 pixel);
Uint32 getpixel(SDL_Surface* surface, int x, int y);
int bounds_okay(int x, int y);
void dirty_rectangle(int x, int y, int w, int h);
void dirty_pixel(int x, int y);
void initialize_tiles(void);
void flip(void);
/* A software surface of the back buffer's pixel format (null without one). */
SDL_Surface* create_backbuffer_surface(int w, int h);
void erase_frame(void);
void draw_frame(void);
void init_video_new_game(void);
void debug_message(const char* text);

/* ---- rotation and trig tables ---- */

extern double fire_cos[361], fire_sin[361], fire_neg_sin[361];
void init_trig(void);
int normalize_angle(int degrees);
double get_cos(int degrees);
double get_sin(int degrees);
double get_neg_sin(int degrees);
double rotate_point(double x, double y, int degrees, Uint8 want_x);
double get_opposite_angle(double degrees);
SDL_Surface* rotate(SDL_Surface* source, float degrees);

/* ---- fonts and text ---- */

#define MAX_TEXT_ANIMS 25
typedef struct text_animation {
    int x, y;
    char* shown;
    char* full;
    unsigned int next;
    unsigned int char_delay;
    int hold;
    int length;
} text_animation;

extern text_animation anims[MAX_TEXT_ANIMS];
extern TTF_Font* gui_font;
/* Where text drawn onto the back buffer has to stay (w 0: anywhere): the
   toolkit sets it to the inside of the innermost window on show. A text
   that would stick out sideways is moved in; what still sticks out is cut. */
extern SDL_Rect text_frame;
int init_font(void);
TTF_Font* create_font_handle(const char* file, int ptsize);
void free_font_handle(TTF_Font* font);
SDL_Surface* render_text(TTF_Font* font, const char* text);
int draw_text(TTF_Font* font, int x, int y, const char* text, SDL_Surface* target, int centred, int box_w, int box_h);
int get_rendered_width(TTF_Font* font, const char* text);
/* draw_text onto the back buffer with box as the text frame, the box
   marked for the next flip. */
int draw_text_in_box(TTF_Font* font, int x, int y, const char* text, SDL_Rect box);
int draw_wrapped_text(TTF_Font* font, const char* text, int x, int y, int max_width, int max_height);
char* remove_words(const char* text, int n, int from_end);
void init_text_animation(void);
void animate_text(int x, int y, const char* text, unsigned int char_delay, int hold);
int update_fading_text(void);
void draw_fading_text(void);
void erase_fading_text(void);
void clean_text_animation(void);

/* ---- drawing the universe and its effects ---- */

void init_starfield(void);
void uninit_starfield(void);
void update_starfield(double cam_x, double cam_y);
/* One coordinate of a moved star wrapped into the drawing area [low, high):
   past high - 1 it goes back by whole widths until it no longer is;
   otherwise, short of low + 1, forward until it no longer is. */
float wrap_star(float v, int low, int high);
void draw_starfield(void);
void erase_starfield(void);
void draw_planets(void);
void erase_planets(void);
void draw_fires(void);
void erase_fires(void);
void draw_ships(void);
void erase_ships(void);
void draw_ship(ship_record* ship);
void erase_ship(ship_record* ship);
void draw_gates_bottom(void);
void draw_gates_top(void);
void erase_gates(void);
void draw_planet_selection(planet_record* planet);
void erase_planet_selection(planet_record* planet);

#define MAX_FLARES 10
#define MAX_PARTICLES 250
#define MAX_CHUNKS 12
typedef struct particle_record {
    double x, y;
    int screen_x, screen_y;
    int life;
    int total_life;
    double speed;
    int angle;
    Uint32 colour;
} particle_record;
extern particle_record particles[MAX_PARTICLES];

void init_flares(void);
void uninit_flares(void);
void new_flare(ship_record* ship);
void update_flares(void);
void draw_flares(void);
void erase_flares(void);
void init_particles(void);
void uninit_particles(void);
void new_particle(double x, double y, int life, int angle);
void chunk_blast(double x, double y, int count, int life, int angle, int spread);
void new_explosion(double x, double y, int count, int life);
void draw_particles(void);
void erase_particles(void);
void init_chunks(void);
void uninit_chunks(void);
void create_blast(SDL_Surface* picture, double x, double y);
void update_chunks(void);
void draw_chunks(void);
void erase_chunks(void);

/* ---- outfit plug-ins and missions ---- */

int init_plugins(void);
void uninit_plugins(void);
void reset_plugins(void);
void plugins_erase(void);
void plugins_update(void);
void plugins_draw(void);
int update_mission(void);

/* ---- planets: landing and the shop's slot question ---- */

int which_slot(void);

#ifdef __cplusplus
}
#endif
