// Mission scripts and the tutorial.
#include "mission.h"
#include "hud.h"
#include "audio.h"
#include "input.h"
#include "nsf.h"
#include "toolkit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {

// Turns a mission script into a doubly linked list of typed steps and plays them in script order.
// load_mission builds the list through add_objective, then update_mission tries the current step
// once per call and moves on when it reports done. The shared pointer mission is the head while
// loading and the current step while playing, so finished nodes stay linked behind it until
// unload_mission frees the whole list. do_tutorial sets up a small universe, runs one such script
// inside the game loop and cleans up afterwards.
mission_node* mission = nullptr;
const char tutorial_question[] = "Fly the training run? It explains turning and thrust.";

}

namespace {

// The last node of the list that mission points into while loading.
mission_node* last_node()
{
    mission_node* n = mission;
    while (n && n->next)
        n = n->next;
    return n;
}

int lock_controls()
{
    // Returning 1 makes the step count as done on the first try.
    lock_keys();
    return 1;
}

// A fresh copy of text up to the first of stops (or its end), never
// beyond the field.
char* copy_until(const char* text, const char* stops, size_t field)
{
    // With field 80, a 100-character text gives n = 79 and an 80-byte block, terminator included.
    // The caller owns the block.
    size_t n = std::strcspn(text, stops);
    if (n >= field)
        n = field - 1;
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

// The quoted argument: the rest of the line after the opening quote, never
// beyond the field. Quotes inside the text belong to it; only a quote that
// ends the line closes it. The piece's last character is its line end, as
// for every reader of the game's files (a final line without a newline
// loses its last character).
char* quoted_text(const char* line, size_t prefix_length, size_t field)
{
    std::string text = nsf_rest(line, prefix_length);
    // Only one quote is dropped, so a text ending in two quotes keeps the first.
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    return copy_until(text.c_str(), "", field);
}

char* rest_of_line(const char* text, size_t field) { return copy_until(text, "\n", field); }

void free_objective(objective_record* o)
{
    if (!o)
        return;
    // The objective owns its data, which must therefore be null or come from malloc or calloc,
    // never a literal.
    std::free(o->data);
    std::free(o);
}

// One step of the current objective: true when it is done.
bool run_step(objective_record* o)
{
    switch (o->type) {
    case -1: return o->callback && o->callback() != 0;
    case 0: hud_message(static_cast<const char*>(o->data), 3500); return true;
    case 1: play_wave(static_cast<const char*>(o->data)); return true;
    case 2: {
        wait_data* w = static_cast<wait_data*>(o->data);
        // A zero start means the wait has not begun, so time counts from the first try, not from
        // loading. A 5 second wait begun at 12000 ends once current_time exceeds 17000.
        if (w->start == 0)
            w->start = current_time;
        return current_time > w->start + w->duration;
    }
    case 3: unlock_key(static_cast<const char*>(o->data)); return true;
    case 4: return player.ship && player.ship->angle > 180;
    case 5: return player.ship && (player.ship->momentum_y > 4 || player.ship->momentum_y < -4);
    case 6: lock_key(static_cast<const char*>(o->data)); return true;
    case 7: {
        if (!player.ship)
            return false;
        int target = *static_cast<int*>(o->data);
        if (player.ship->angle == target)
            return true;
        // The heading only ever grows, one degree per call. From 90 to a target of 45 it climbs to
        // 360, becomes 0 instead of 361, then climbs to 45: 316 calls, and the next one reports
        // done.
        player.ship->angle += 1;
        if (player.ship->angle > 360)
            player.ship->angle = 0;
        return false;
    }
    default: return false;
    }
}

} // namespace

extern "C" {

void add_objective(int type, void* data, int (*callback)(void))
{
    // From here on data belongs to this function, which frees it on each path where no node takes
    // it.
    objective_record* o = static_cast<objective_record*>(std::calloc(1, sizeof(objective_record)));
    if (!o) {
        std::free(data);
        return;
    }
    o->type = static_cast<Sint16>(type);
    o->data = data;
    o->callback = callback;
    mission_node* last = last_node();
    if (!last)
        return free_objective(o);
    // load_mission starts with one empty node; the first objective fills it and later ones get
    // nodes of their own.
    if (!last->objective) {
        last->objective = o;
        return;
    }
    mission_node* n = static_cast<mission_node*>(std::calloc(1, sizeof(mission_node)));
    if (!n)
        return free_objective(o);
    n->previous = last;
    n->objective = o;
    last->next = n;
}

int load_mission(const char* path)
{
    unload_mission();
    // The empty head exists before the file is opened, so after a failed open mission is not null
    // but holds no objective, and update_mission just keeps returning 1.
    mission = static_cast<mission_node*>(std::calloc(1, sizeof(mission_node)));
    nsf_line_source lines(path, MISSION_TEXT_SIZE - 1);
    if (!lines.is_open()) {
        std::printf("Could not open \"%s\" for parsing.\n", path);
        return -1;
    }
    while (const char* line = lines.next()) {
        if (nsf_starts(line, "lock_controls"))
            add_objective(-1, nullptr, lock_controls);
        if (nsf_starts(line, "hud_message \""))
            add_objective(0, quoted_text(line, 13, MISSION_TEXT_SIZE), nullptr);
        if (nsf_starts(line, "play_wave \""))
            add_objective(1, quoted_text(line, 11, MISSION_FILE_SIZE), nullptr);
        if (nsf_starts(line, "nothing \"")) {
            wait_data* w = static_cast<wait_data*>(std::calloc(1, sizeof(wait_data)));
            // The script gives seconds, the clock runs in milliseconds. atoi stops at the closing
            // quote.
            if (w)
                w->duration = static_cast<Uint32>(std::atoi(line + 9)) * 1000u;
            add_objective(2, w, nullptr);
        }
        if (nsf_starts(line, "unlock "))
            add_objective(3, rest_of_line(line + 7, MISSION_FILE_SIZE), nullptr);
        if (nsf_starts(line, "tutorial_rotate_ship"))
            add_objective(4, nullptr, nullptr);
        if (nsf_starts(line, "tutorial_acceleration"))
            add_objective(5, nullptr, nullptr);
        // The space in the prefix keeps lock_controls lines from matching here.
        if (nsf_starts(line, "lock "))
            add_objective(6, rest_of_line(line + 5, MISSION_FILE_SIZE), nullptr);
        if (nsf_starts(line, "turn_player \"")) {
            int* angle = static_cast<int*>(std::malloc(sizeof(int)));
            if (angle)
                *angle = std::atoi(line + 13);
            add_objective(7, angle, nullptr);
        }
    }
    return 0;
}

int next_objective(void)
{
    if (!mission)
        return 0;
    // Returns 1 while a step remains; after the last one the list is freed and 0 tells the caller
    // the mission is over.
    if (mission->next) {
        mission = mission->next;
        return 1;
    }
    unload_mission();
    return 0;
}

void unload_mission(void)
{
    if (!mission)
        return;
    // Playing moves mission forward, so rewind to the head first or the finished nodes would leak.
    mission_node* n = mission;
    while (n->previous)
        n = n->previous;
    while (n) {
        // Read next before the node is freed.
        mission_node* next = n->next;
        free_objective(n->objective);
        std::free(n);
        n = next;
    }
    mission = nullptr;
}

int update_mission(void)
{
    if (!mission || !mission->objective)
        return 1;
    objective_record* o = mission->objective;
    // A type run_step does not know leaves the mission waiting on that step.
    if (o->type < -1 || o->type > 7)
        return 1;
    if (!run_step(o))
        return 1;
    return next_objective();
}

int do_tutorial(void)
{
    if (!question(tutorial_question))
        return 0;
    SDL_ShowCursor(SDL_DISABLE);
    load_ships(apply_game_path("data/tutorial/ships.nsf"));
    load_planets(apply_game_path("data/tutorial/planets.nsf"));
    init_gates(apply_game_path("data/tutorial/gates.nsf"));
    init_player();
    if (player.ship) {
        player.ship->x = 130;
        player.ship->y = 3500;
        // Heading 90 leaves the rotate step, which waits for an angle above 180, still to be done.
        player.ship->angle = 90;
    }
    init_subsystems();
    game_start_time = get_ticks();
    load_mission(apply_game_path("data/tutorial.nmf"));
    game_loop();
    // Needed when the game loop ends mid-mission; after a completed one mission is already null
    // and this does nothing.
    unload_mission();
    return 1;
}

}
