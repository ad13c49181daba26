// Program settings, the command line, the game directory and the order in
// which the engine's modules start and stop.
#include "nyxal.h"
#include "audio.h"
#include "hud.h"
#include "input.h"
#include "toolkit.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {

// Holds the program's settings and brings the engine up and down. parse_commandline overwrites the
// defaults below, get_absolute_path finds the game's folder, and init opens the display and loads
// the shared tables through apply_game_path, so both must have run before it for their results to
// count. init and de_init frame the whole program, while init_subsystems and uninit_subsystems
// frame a single game. Clock, delay and random numbers go through replaceable function pointers.
int screen_width = 800;
int screen_height = 600;
Uint8 fullscreen = 1;
int desired_bpp = 16;
int desired_fps = 20;
int audio_update_delay = 50;
const char* theme_filename = "data/themes/kestrel.ntf";
const char* playlist_filename = nullptr;
// When set, init_player and uninit_player return at once, so code that runs in this mode must cope
// with a null player.ship.
Uint8 view_mode = 0;
int ship_to_follow = 0;
Uint8 skip_intro = 0;
const char nyxal_version[] = "0.2.2";
const char nyxal_homepage[] = "http://nyxal.example.org/";
const char nyxal_bug_address[] = "bugs@nyxal.example.org";
// Heap string that is empty or ends in a slash, so a relative name can be appended as it is; null
// until get_absolute_path succeeds.
char* game_path = nullptr;

// The engine reads time, waits and draws random numbers through these three, so replacing them
// changes the pace and the draws of a whole game. A replacement for nx_rand must keep to 0 to
// 2147483647, the range rander divides by.
Uint32 (*nx_ticks)(void) = &SDL_GetTicks;
void (*nx_delay)(Uint32) = &SDL_Delay;
int (*nx_rand)(void) = &rand;

Uint32 get_ticks(void) { return nx_ticks(); }

void fatal_exit(const char* message)
{
    if (message)
        std::fprintf(stderr, "%s\n", message);
    std::fflush(stdout);
    // exit runs the atexit handlers, so nx_gui_quit is called too once init has registered it.
    std::exit(255);
}

}

namespace {

const char* const kHelpLines[] = {
    " General Options:",
    "    --help       - Display this message",
    "    --version    - Display version number",
    "",
    " Graphic Options:",
    "    --fullscreen - Play at fullscreen",
    "    --windowed   - Play in a window",
    "    --bpp num    - Attempt to use bpp bits per pixel",
    "",
    " Audio Options:",
    "    --pls <file> - Read <file> and use that as a soundtrack",
    "",
    " Customization Options:",
    "    --theme file - Set theme to file",
    "",
    " Editor Options:",
    "    --viewmode   - Play as camera",
    "    --follow num - Follow sprite #num (requires --viewmode)",
    " Debug Options:",
    "    --skip       - Skips introduction",
    "",
};

void print_help()
{
    std::printf("Nyxal %s\n%s\n\n", nyxal_version, nyxal_homepage);
    for (const char* line : kHelpLines)
        std::printf("%s\n", line);
}

// The settings keep their own heap copies so that a value of any length
// fits; the defaults are string literals and are never freed.
char* owned_theme = nullptr;
char* owned_playlist = nullptr;

void replace_owned(char*& owned, const char*& setting, const char* value)
{
    // The old copy goes first, so value must not point into it; the words of the command line
    // never do.
    std::free(owned);
    owned = strdup(value);
    setting = owned;
}

std::string directory_part(const std::string& path)
{
    // The slash is kept: "/opt/nyxal/nyxal" gives "/opt/nyxal/", and a bare "nyxal" gives an empty
    // string.
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readable(const std::string& file)
{
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

} // namespace

extern "C" {

int parse_commandline(int argc, char** argv)
{
    // Words that match no option are passed over, and a repeated option takes its last value.
    // "--pls --windowed" names a playlist "--windowed" and also switches to a window.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A value option reads the word after it without consuming it, so
        // that word is also looked at as an option of its own.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needs_value = [&](const char* option) {
            if (value)
                return true;
            std::fprintf(stderr, "Option %s needs a value; ignored.\n", option);
            return false;
        };
        if (!std::strcmp(arg, "--help")) {
            print_help();
            std::exit(0);
        } else if (!std::strcmp(arg, "--version")) {
            std::printf("%s\n", nyxal_version);
            std::exit(0);
        } else if (!std::strcmp(arg, "--fullscreen")) {
            fullscreen = 1;
        } else if (!std::strcmp(arg, "--windowed")) {
            fullscreen = 0;
        } else if (!std::strcmp(arg, "--viewmode")) {
            view_mode = 1;
        } else if (!std::strcmp(arg, "--follow")) {
            if (needs_value(arg))
                ship_to_follow = std::atoi(value);
        } else if (!std::strcmp(arg, "--theme")) {
            if (needs_value(arg))
                replace_owned(owned_theme, theme_filename, value);
        } else if (!std::strcmp(arg, "--pls")) {
            if (needs_value(arg))
                replace_owned(owned_playlist, playlist_filename, value);
        } else if (!std::strcmp(arg, "--bpp")) {
            if (needs_value(arg))
                desired_bpp = std::atoi(value);
        } else if (!std::strcmp(arg, "--skip")) {
            skip_intro = 1;
        }
    }
    return 0;
}

char* strip_path_of_binary(const char* path)
{
    // The caller frees the result.
    return strdup(directory_part(path ? path : "").c_str());
}

char* add_extraneous_dirs(const char* path)
{
    static char* result = nullptr;
    // The result lasts until the next call, which frees it before reading path: never pass the
    // last result back in.
    std::free(result);
    result = path ? strip_path_of_binary(path) : nullptr;
    return result;
}

int get_absolute_path(const char* program_path)
{
    std::string program = program_path ? program_path : "";
    // A bare name holds no folder, so the PATH folders are tried in order and the first with a
    // readable "nyxal" wins. If none has one, the name stays bare and game_path ends up empty,
    // which leaves data files relative to the working directory.
    if (program == "nyxal") {
        const char* env = std::getenv("PATH");
        std::string list = env ? env : "";
        std::string::size_type start = 0;
        while (true) {
            std::string::size_type colon = list.find(':', start);
            std::string dir = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            std::string candidate = dir + "/nyxal";
            if (readable(candidate)) {
                program = candidate;
                break;
            }
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
    }

    // The link's target tells where the game really lives.
    bool has_link = false;
    std::string link_dir;
    bool link_absolute = false;
    struct stat st;
    if (lstat(program.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Some file systems report a link's size as 0, hence the fallback to PATH_MAX. readlink
        // writes no terminating zero, so the string is cut to the n bytes it returned.
        std::string target(st.st_size > 0 ? st.st_size + 1 : PATH_MAX, '\0');
        ssize_t n = readlink(program.c_str(), target.data(), target.size());
        if (n > 0) {
            target.resize(n);
            has_link = true;
            link_absolute = target[0] == '/';
            link_dir = directory_part(target);
        }
    }

    std::string cwd;
    {
        // With a null buffer getcwd allocates one of the right size, which is freed below. On
        // failure game_path keeps its former value.
        char* buf = getcwd(nullptr, 0);
        if (!buf) {
            std::printf("getcwd() failed to find absolute path\n");
            return -1;
        }
        cwd = std::string(buf) + "/";
        std::free(buf);
    }

    std::string dir = directory_part(program);
    bool dir_absolute = !dir.empty() && dir[0] == '/';
    // Comparing from position 0 is valid even for an empty dir. From /opt/game, "./nyxal" gives
    // "/opt/game/./" and "../bin/nyxal" gives "/opt/game/../bin/".
    bool keep_cwd = dir == "./" || dir.compare(0, 3, "../") == 0;
    std::string result;
    if (has_link && link_absolute) {
        // An absolute target stands alone, wherever the link was reached from.
        result = link_dir;
    } else if (!has_link && dir_absolute) {
        result = dir;
    } else {
        // A relative target is relative to the folder holding the link.
        result = (keep_cwd ? cwd : std::string()) + dir + link_dir;
    }
    std::free(game_path);
    game_path = strdup(result.c_str());
    return 0;
}

char* apply_game_path(const char* relative)
{
    static char* result = nullptr;
    // One buffer serves all callers: a path is good only until the next call, so copy it to keep
    // it, and never pass the last result as relative.
    std::free(result);
    result = nullptr;
    if (!relative)
        return nullptr;
    std::string full = std::string(game_path ? game_path : "") + relative;
    result = strdup(full.c_str());
    return result;
}

void init_rander(void)
{
    // Seeds rand only; another generator put in nx_rand is not affected.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

double rander(int low, int high)
{
    // Every call takes one value of the generator, so that the draws after
    // it stay the same whatever the span. high = low - 1 spans nothing and
    // would divide by zero; a high further below low gives a negative span,
    // which the formula walks downwards from low.
    int r = nx_rand();
    double span = static_cast<double>(high) - low + 1;
    if (span == 0)
        return low;
    // The result is a fraction that callers truncate. rander(0, 1) has span 2: r = 1073741823
    // gives just under 1, so 0, and r = 1073741824 just over 1, so 1. The top value of r gives
    // high + 1 itself.
    return low + r / (2147483647.0 / span);
}

int init(int bpp)
{
    std::printf("Nyxal %s\n%s\n\n", nyxal_version, nyxal_homepage);
    std::printf("Please send problem reports to %s\n\n", nyxal_bug_address);
    // Nothing else has been started at this point, so a failure can leave the program directly.
    if (setup_video(screen_width, screen_height, bpp, fullscreen) != 0) {
        std::fprintf(stderr, "Could not open the display: %s\n", SDL_GetError());
        std::fflush(stdout);
        std::exit(255);
    }
    init_colors();
    init_audio();
    init_music();
    init_rander();
    debug_message("Hiding cursor ... ");
    SDL_ShowCursor(SDL_DISABLE);
    debug_message("done.\n");
    char caption[64];
    std::snprintf(caption, sizeof caption, "Nyxal [%s]", nyxal_version);
    SDL_WM_SetCaption(caption, caption);

    // A ship type holds pointers to its engine, shield and weapons, so those tables are filled
    // before the types.
    load_engines(apply_game_path("data/engines.nsf"));
    load_shields(apply_game_path("data/shields.nsf"));
    load_weapons(apply_game_path("data/weapons.nsf"));
    load_types(apply_game_path("data/types.nsf"));

    load_input_cfg();
    init_font();
    init_trig();
    init_playlist();
    nx_gui_init();
    // Registered only once the toolkit is up, so an earlier exit does not close what was never
    // opened.
    std::atexit(nx_gui_quit);
    init_plugins();
    init_text_animation();
    return 0;
}

void de_init(void)
{
    // Types go first, as they point into the three tables unloaded after them. The toolkit is not
    // closed here, since its exit handler does that.
    unload_types();
    unload_weapons();
    unload_shields();
    unload_engines();
    cleanup_video();
    cleanup_music();
    cleanup_audio();
    uninit_plugins();
    clean_text_animation();
}

int init_subsystems(void)
{
    // Runs for each new game, after the ships, planets, gates and player are made. The last three
    // calls only reset state and so have no counterpart in uninit_subsystems.
    init_hud(theme_filename);
    init_flares();
    init_starfield();
    init_fire();
    init_particles();
    init_chunks();
    init_video_new_game();
    reset_update();
    reset_plugins();
    return 0;
}

int uninit_subsystems(void)
{
    uninit_hud();
    uninit_flares();
    uninit_starfield();
    uninit_fire();
    uninit_particles();
    uninit_chunks();
    return 0;
}

}
