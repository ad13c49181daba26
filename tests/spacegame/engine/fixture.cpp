/*
 * Replaces the engine's clock, sleep, random source, event wait and input polling with scripted
 * functions, and fills engine records in memory. EngineTest::SetUp installs the hooks, prepares
 * the trig tables and the video, then empties the universe; TearDown empties it again. Tests steer
 * the fakes by writing the shared variables below, which install_seams puts back to their start
 * values before each test. Pictures made for types and weapons belong to their records until
 * reset_universe frees them. Separate helpers lay out a game directory and check the spacing of
 * drawn words.
 */
#include "fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace nxtest {

Uint32 now = 1000;
std::vector<Uint32> delays;
std::deque<int> scripted_rand;
std::function<void(Uint32)> on_delay;
std::deque<SDL_Event> scripted_events;
int dry_waits = 0;
std::function<void()> on_wait;
Uint8 key_state[SDLK_LAST];
int mouse_x_now = 0, mouse_y_now = 0;
Uint8 mouse_buttons_now = 0;

namespace {

Uint32 fake_ticks() { return now; }

// No real time passes: the sleep is logged in delays and added to the clock, so a loop that sleeps
// until a deadline still reaches it.
void fake_delay(Uint32 ms)
{
    delays.push_back(ms);
    now += ms;
    if (on_delay)
        on_delay(ms);
}

// install_seams puts this seed back, so each test sees the same sequence once its scripted values
// run out.
unsigned fallback_state = 12345;

int fake_rand()
{
    // Scripted values go out unchanged, so a test can hand the engine exact extremes such as 0 or
    // 2147483647.
    if (!scripted_rand.empty()) {
        int v = scripted_rand.front();
        scripted_rand.pop_front();
        return v;
    }
    // Unsigned arithmetic wraps modulo 2^32. From the seed 12345 the first step gives 3554416254,
    // returned below as 1777208127; the shift and mask keep every result between 0 and 2147483647.
    fallback_state = fallback_state * 1103515245u + 12345u;
    return static_cast<int>((fallback_state >> 1) & 0x7fffffff);
}

// Sources are tried in order: SDL's own queue, the script, then Escape. It always returns 1, so a
// caller never sees a failed wait and never blocks.
int fake_wait(SDL_Event* e)
{
    if (SDL_PollEvent(e))
        return 1;
    // Called before the script is looked at, so the hook can still queue an event for this same
    // wait. It is skipped when SDL's queue supplied the event.
    if (on_wait)
        on_wait();
    if (!scripted_events.empty()) {
        *e = scripted_events.front();
        scripted_events.pop_front();
        return 1;
    }
    *e = key_event(dry_waits % 2 ? SDL_KEYUP : SDL_KEYDOWN, SDLK_ESCAPE);
    // The parity of the count picked the event above, so it is raised afterwards: 0 gave the
    // press, 1 gives the release.
    ++dry_waits;
    return 1;
}

Uint8* fake_key_state(int* n)
{
    if (n)
        *n = SDLK_LAST;
    // The array itself is handed out, not a copy, so later writes to key_state show through a
    // pointer the caller kept.
    return key_state;
}

Uint8 fake_mouse_state(int* x, int* y)
{
    if (x)
        *x = mouse_x_now;
    if (y)
        *y = mouse_y_now;
    return mouse_buttons_now;
}

} // namespace

SDL_Event key_event(Uint8 type, int sym)
{
    SDL_Event e;
    // SDL_Event is a union, so clearing the whole of it makes the fields not set below read as
    // zero.
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    return e;
}

SDL_Event mouse_event(Uint8 type, int x, int y, Uint8 button)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    // Motion events carry the position only: button is ignored, and the relative movement and
    // button state stay zero.
    if (type == SDL_MOUSEMOTION) {
        e.motion.type = type;
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
    } else {
        e.button.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
    }
    return e;
}

void script_key(int sym)
{
    scripted_events.push_back(key_event(SDL_KEYDOWN, sym));
    scripted_events.push_back(key_event(SDL_KEYUP, sym));
}

void script_click(int x, int y)
{
    scripted_events.push_back(mouse_event(SDL_MOUSEBUTTONDOWN, x, y));
    scripted_events.push_back(mouse_event(SDL_MOUSEBUTTONUP, x, y));
}

// Without VN_DATA_DIR the result is relative to the working directory: "./spacegame/".
std::string sample_game_dir()
{
    const char* data = std::getenv("VN_DATA_DIR");
    return std::string(data ? data : ".") + "/spacegame/";
}

// The filesystem calls used here throw on failure. An old program copy is overwritten, but a link
// that already exists is an error, so dir must not have been prepared before.
std::string make_game_dir(const std::string& dir)
{
    namespace fs = std::filesystem;
    const std::string sample = sample_game_dir();
    fs::create_directories(dir + "/plugins");
    fs::copy_file(sample + "nyxal", dir + "/nyxal", fs::copy_options::overwrite_existing);
    for (const char* folder : {"data", "audio"})
        fs::create_directory_symlink(sample + folder, dir + "/" + folder);
    // Each outfit gets its own link inside a real plugins directory, so a test can replace one
    // without changing the sample tree.
    for (const char* outfit : {"scanpod.so", "arcbeam.so", "lowbeam.so"})
        fs::create_symlink(sample + "plugins/" + outfit, dir + "/plugins/" + outfit);
    return dir + "/nyxal";
}

namespace {

// Columns of a solid rendering that hold ink: first and last, or -1.
std::pair<int, int> ink_extent(SDL_Surface* s)
{
    // A solid rendering has one byte per pixel, with 0 as background. Rows are pitch bytes apart,
    // which may be more than the width.
    int first = -1, last = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (static_cast<const Uint8*>(s->pixels)[y * s->pitch + x]) {
                first = first < 0 || x < first ? x : first;
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

// Measures each word alone, reduces the drawn line to inked and empty columns, takes the widest
// empty runs as word gaps, and compares the pieces between them with the measured words.
std::string words_apart(const std::string& font_file, int points, const std::string& text,
                        const std::function<bool(int, int)>& ink, SDL_Rect area)
{
    std::ostringstream fault;
    fault << '"' << text << "\" at " << points << " points: ";
    TTF_Font* font = TTF_OpenFont(font_file.c_str(), points);
    // Hinting is a setting of the open font, so the designed space width needs a second handle;
    // the words are still measured with the default hinting.
    TTF_Font* unhinted = TTF_OpenFont(font_file.c_str(), points);
    if (!font || !unhinted) {
        fault << "the font does not open";
        return fault.str();
    }
    TTF_SetFontHinting(unhinted, TTF_HINTING_NONE);
    int space = 0;
    TTF_GlyphMetrics(unhinted, ' ', nullptr, nullptr, nullptr, nullptr, &space);
    std::vector<std::string> words;
    std::vector<int> widths;
    std::istringstream split(text);
    for (std::string word; split >> word;) {
        SDL_Color white = {255, 255, 255, 0};
        SDL_Surface* s = TTF_RenderUTF8_Solid(font, word.c_str(), white);
        auto extent = s ? ink_extent(s) : std::make_pair(-1, -1);
        if (s)
            SDL_FreeSurface(s);
        words.push_back(word);
        // Both ends are inclusive: ink from column 2 to column 9 is 8 wide.
        widths.push_back(extent.second - extent.first + 1);
    }
    TTF_CloseFont(font);
    TTF_CloseFont(unhinted);

    // A column counts as inked if one pixel in the height of the area is; the inner loop stops at
    // the first.
    std::vector<bool> inked(area.w, false);
    for (int x = 0; x < area.w; ++x)
        for (int y = 0; y < area.h && !inked[x]; ++y)
            inked[x] = ink(area.x + x, area.y + y);
    auto first = std::find(inked.begin(), inked.end(), true);
    if (first == inked.end()) {
        fault << "no ink";
        return fault.str();
    }
    const int left = static_cast<int>(first - inked.begin());
    // Counts back from the right edge: in an area 10 wide with its last ink in column 7, the
    // reverse search stops after 2, and 10 - 1 - 2 = 7.
    const int right = area.w - 1 - static_cast<int>(std::find(inked.rbegin(), inked.rend(), true) - inked.rbegin());
    struct run {
        int start, length;
    };
    std::vector<run> empty;
    for (int x = left; x <= right; ++x) {
        if (inked[x])
            continue;
        int start = x;
        // Needs no bound, since column right is inked and ends the run at the latest.
        while (!inked[x])
            ++x;
        empty.push_back({start, x - start});
    }
    const size_t gaps = words.size() - 1;
    if (empty.size() < gaps) {
        fault << empty.size() << " empty runs for " << words.size() << " words";
        return fault.str();
    }
    std::vector<run> by_width = empty;
    std::stable_sort(by_width.begin(), by_width.end(), [](const run& a, const run& b) { return a.length > b.length; });
    // The runs after the word gaps in width order lie between letters. With three words and runs
    // of 2, 7, 1 and 6 columns, the gaps are 7 and 6 and the widest letter gap is 2.
    const int widest_letter_gap = by_width.size() > gaps ? by_width[gaps].length : 0;
    std::vector<run> word_gaps(by_width.begin(), by_width.begin() + static_cast<long>(gaps));
    // Back to left-to-right order, so that gap i follows word i in the loop below.
    std::sort(word_gaps.begin(), word_gaps.end(), [](const run& a, const run& b) { return a.start < b.start; });
    bool ok = true;
    int piece_start = left;
    for (size_t i = 0; i <= gaps; ++i) {
        int piece_end = i < gaps ? word_gaps[i].start - 1 : right;
        // A gap found inside a word shifts the cuts, so the pieces stop matching the words even
        // when the number of gaps is right.
        if (piece_end - piece_start + 1 != widths[i]) {
            fault << "piece " << i + 1 << " of the line is " << piece_end - piece_start + 1 << " columns wide, \""
                  << words[i] << "\" " << widths[i] << "; ";
            ok = false;
        }
        if (i == gaps)
            break;
        const run& g = word_gaps[i];
        // A tie with a letter gap fails too, because the choice between the two runs would then be
        // arbitrary.
        if (g.length <= widest_letter_gap || g.length < space) {
            fault << "between \"" << words[i] << "\" and \"" << words[i + 1] << "\" " << g.length
                  << " empty columns, with up to " << widest_letter_gap << " between letters and a space of "
                  << space << "; ";
            ok = false;
        }
        piece_start = g.start + g.length;
    }
    // The stream already holds the quoted text and size, so ok decides whether there is anything
    // to report.
    return ok ? std::string() : fault.str();
}

void use_sample_theme()
{
    // Renewed on every call, even when the theme is already loaded, so a test that changed
    // game_path gets the sample path back.
    std::free(game_path);
    game_path = strdup(sample_game_dir().c_str());
    static bool loaded = false;
    if (loaded)
        return;
    // Set before loading, so the theme is loaded at most once per program.
    loaded = true;
    if (!TTF_WasInit())
        init_font();
    nx_gui_init();
}

void install_seams()
{
    nx_ticks = fake_ticks;
    nx_delay = fake_delay;
    nx_rand = fake_rand;
    nx_wait_event = fake_wait;
    nx_key_state = fake_key_state;
    nx_mouse_state = fake_mouse_state;
    scripted_events.clear();
    dry_waits = 0;
    on_wait = nullptr;
    on_delay = nullptr;
    std::memset(key_state, 0, sizeof key_state);
    mouse_x_now = mouse_y_now = 0;
    mouse_buttons_now = 0;
    now = 1000;
    delays.clear();
    scripted_rand.clear();
    fallback_state = 12345;
}

void open_video()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    screen = SDL_SetVideoMode(800, 600, 16, SDL_SWSURFACE);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    // The back buffer is kept from test to test and only cleared.
    if (!backbuffer)
        backbuffer = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 16, 0xf800, 0x07e0, 0x001f, 0);
    ASSERT_NE(backbuffer, nullptr);
    SDL_FillRect(backbuffer, nullptr, 0);
    screen_bpp = 16;
    // The limits are inclusive: 0 to 799 is 800 columns.
    scr_left = 0;
    scr_right = 799;
    scr_top = 0;
    scr_bottom = 599;
    init_colors();
    initialize_tiles();
}

void close_video()
{
    cleanup_video();
}

// Frees what the records own before zeroing them, since the memsets would lose the pointers. The
// counts are cleared after the loops that depend on them.
void reset_universe()
{
    unload_ships();
    unload_planets();
    unload_gates();
    uninit_fire();
    init_fire();
    init_particles();
    init_flares();
    uninit_chunks();
    if (player.ship) {
        // The target and picture are reached through the ship record, so both are dealt with
        // before it is freed.
        loose_target(player.ship->target);
        if (player.ship->image)
            SDL_FreeSurface(player.ship->image);
        std::free(player.ship);
    }
    std::free(player.jump);
    std::memset(&player, 0, sizeof player);
    // Must follow the memset, which would leave index 0 here.
    player.selected_planet = -1;
    for (int i = 0; i < num_weapons; ++i)
        if (weapons[i].image)
            SDL_FreeSurface(weapons[i].image);
    // The engine and shield are not freed: the test types point at entries of the static tables.
    for (int i = 0; i < num_types; ++i) {
        if (types[i].image)
            SDL_FreeSurface(types[i].image);
        std::free(types[i].wireframe);
        std::free(types[i].comm_front);
    }
    std::memset(engines, 0, sizeof engines);
    std::memset(shields, 0, sizeof shields);
    std::memset(weapons, 0, sizeof weapons);
    std::memset(types, 0, sizeof types);
    num_engines = num_shields = num_weapons = num_types = 0;
    std::memset(ordered_ships, 0, sizeof ordered_ships);
    std::memset(ordered_fires, 0, sizeof ordered_fires);
    camera_x = camera_y = 0;
    current_time = 0;
    player_dead = 0;
    last_sort_time = last_time = 0;
    average_loop_time = 50;
    desired_loop_time = 0;
    old_time = 0;
    view_mode = 0;
    ship_to_follow = 0;
    time_scale = 1.0;
    which_selected = 0;
    last_cycle = 0;
    loop = 1;
}

// The colour is a packed 565 value, not 24-bit RGB: 0xffff is white and 0xf800 full red. The
// caller owns the surface.
SDL_Surface* make_surface(int w, int h, Uint32 colour)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xf800, 0x07e0, 0x001f, 0);
    SDL_FillRect(s, nullptr, colour);
    return s;
}

ship_type_record* add_test_type(const char* name, int w, int h)
{
    // The first type after a reset also creates the engine and shield that all test types share.
    if (num_engines == 0) {
        std::strcpy(engines[0].name, "Test Engine");
        engines[0].acceleration = 50;
        engines[0].top_speed = 10;
        num_engines = 1;
    }
    if (num_shields == 0) {
        std::strcpy(shields[0].name, "Test Shield");
        shields[0].strength = 50;
        num_shields = 1;
    }
    ship_type_record& t = types[num_types++];
    std::memset(&t, 0, sizeof t);
    std::snprintf(t.name, sizeof t.name, "%s", name);
    t.image = make_surface(w, h, 0xffff);
    t.engine = &engines[0];
    t.shield = &shields[0];
    t.hull_life = 100;
    t.str = 2;
    t.radius = 15;
    t.mass = 10;
    t.w1_quantity = -1;
    t.w2_quantity = -1;
    return &t;
}

weapon_record* add_test_weapon(const char* name, int sps, int expire_ms, double velocity)
{
    weapon_record& w = weapons[num_weapons++];
    std::memset(&w, 0, sizeof w);
    std::snprintf(w.name, sizeof w.name, "%s", name);
    w.image = make_surface(4, 2, 0xf800);
    w.sps = sps;
    w.expire = expire_ms;
    w.velocity = velocity;
    w.strength = 10;
    w.swarm = 1;
    return &w;
}

void make_player()
{
    init_player();
}

int dirty_count()
{
    int n = 0;
    // Adds up the values, so it is a count as long as a set tile holds 1.
    for (Uint8 t : dirty_tiles)
        n += t;
    return n;
}

bool tile_dirty(int c, int r)
{
    // The grid is stored column by column, TILE_ROWS + 1 entries each, so column 2, row 3 is at 2
    // * (TILE_ROWS + 1) + 3.
    return dirty_tiles[c * (TILE_ROWS + 1) + r] != 0;
}

void EngineTest::SetUp()
{
    install_seams();
    init_trig();
    open_video();
    reset_universe();
}

void EngineTest::TearDown()
{
    // The video stays open for the next test.
    reset_universe();
}

} // namespace nxtest
