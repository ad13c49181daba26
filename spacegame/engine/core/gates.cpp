// Jump gates: the gates file, the patrols made with each gate, the pairing
// with their destinations and the jump record for a paid jump.
#include "nyxal.h"
#include "nsf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

// Holds the jump gates in a fixed table, filled from the gates file and emptied at the end of a
// game. init_gates has nsf_read fill one gate_values over and over, and each closed record goes
// through add_read_gate to add_gate, which copies the texts and adds the patrol ships. Only then
// are destination names turned into pointers into the same table, which create_jump relies on for
// a gate's angle.
gate_record gates[MAX_GATES];
int num_gates = 0;

}

namespace {

struct gate_values {
    char name[NAME_SIZE];
    int x, y, defenders;
    char top_image[NAME_SIZE];
    char bottom_image[NAME_SIZE];
    char destination[NAME_SIZE];
};

void add_read_gate(void* context)
{
    const gate_values* v = static_cast<const gate_values*>(context);
    add_gate(v->name, v->x, v->y, v->defenders, v->top_image, v->bottom_image, v->destination);
}

// Null becomes an empty heap string, so the texts of a gate can be handed to free without a check.
char* copy_text(const char* text) { return strdup(text ? text : ""); }

} // namespace

extern "C" {

int init_gates(const char* path)
{
    gate_values v;
    // No key is carried: every "gate = {" starts from the defaults.
    const nsf_field fields[] = {
        {"name", NSF_TEXT, v.name, sizeof v.name, false, " ", 0},
        {"x", NSF_INT, &v.x, 0, false, nullptr, -1},
        {"y", NSF_INT, &v.y, 0, false, nullptr, -1},
        {"defenders", NSF_INT, &v.defenders, 0, false, nullptr, -1},
        {"top_image", NSF_TEXT, v.top_image, sizeof v.top_image, false, " ", 0},
        {"bottom_image", NSF_TEXT, v.bottom_image, sizeof v.bottom_image, false, " ", 0},
        {"destination", NSF_TEXT, v.destination, sizeof v.destination, false, " ", 0},
    };
    if (nsf_read(path, "gate", fields, sizeof fields / sizeof fields[0], add_read_gate, &v, false) != 0) {
        // nsf_read fails only before its first record, so no callback has yet replaced the buffer
        // path may point to.
        std::printf("Could not load nav gate data. Could not open %s.\n", path);
        return -1;
    }
    // A second pass, because a gate may name one that stands later in the file. It covers the
    // whole table and uses up the names: unload_gates must run before another init_gates, or older
    // gates lose their destinations.
    for (int i = 0; i < num_gates; ++i) {
        gate_record& g = gates[i];
        g.destination = get_gate_pointer(g.destination_name);
        std::free(g.destination_name);
        g.destination_name = nullptr;
        // A gate naming no gate of the file keeps no destination: it
        // carries no jump, and its angle stays 0.
        if (g.destination)
            g.angle = get_angle_to(g.x, g.y, g.destination->x, g.destination->y);
    }
    return 0;
}

void add_gate(const char* name, int x, int y, int defenders, const char* top_image, const char* bottom_image,
              const char* destination_name)
{
    // Gates beyond the table's size are dropped without a message, and their patrols with them.
    if (num_gates >= MAX_GATES)
        return;
    gate_record& g = gates[num_gates];
    std::memset(&g, 0, sizeof g);
    g.name = copy_text(name);
    g.top_image = copy_text(top_image);
    g.bottom_image = copy_text(bottom_image);
    g.destination_name = copy_text(destination_name);
    g.x = x;
    g.y = y;
    g.screen_x = -1000;
    g.screen_y = -1000;
    g.defenders = defenders;
    // The default of -1 defenders adds none. Each ship lands 0 to 499 units right of and below the
    // gate: with x = 1000, r2 = 1730 gives 1230. If add_ship fails, the gate stays with a smaller
    // patrol.
    for (int i = 0; i < defenders; ++i) {
        // r1 is drawn first but offsets y.
        int r1 = nx_rand();
        int r2 = nx_rand();
        if (!add_ship("Gate Patrol", "Neutral", "Gate Defender", x + r2 % 500, y + r1 % 500))
            break;
    }
    ++num_gates;
}

gate_record* get_gate_pointer(const char* name)
{
    if (!name)
        return nullptr;
    // Of gates that share a name, the first in the file is found.
    for (int i = 0; i < num_gates; ++i)
        if (gates[i].name && std::strcmp(gates[i].name, name) == 0)
            return &gates[i];
    return nullptr;
}

int unload_gates(void)
{
    for (int i = 0; i < num_gates; ++i) {
        gate_record& g = gates[i];
        std::free(g.name);
        std::free(g.top_image);
        std::free(g.bottom_image);
        std::free(g.destination_name);
        if (g.turned_top)
            SDL_FreeSurface(g.turned_top);
        if (g.turned_bottom)
            SDL_FreeSurface(g.turned_bottom);
        std::memset(&g, 0, sizeof g);
    }
    num_gates = 0;
    return 0;
}

jump_record* create_jump(gate_record* gate)
{
    // The caller owns the record, and uninit_player releases the player's with free. A null gate
    // gives a zeroed record, failed memory gives null.
    jump_record* j = static_cast<jump_record*>(std::calloc(1, sizeof(jump_record)));
    if (!j || !gate)
        return j;
    j->gate = gate;
    j->angle = static_cast<int>(gate->angle);
    // The approach starts 350 units from the gate: at angle 0 a gate at (1000, 500) gives (650,
    // 500).
    j->approach_x = gate->x - get_cos(j->angle) * 350;
    j->approach_y = gate->y + get_sin(j->angle) * 350;
    j->gate_x = gate->x;
    j->gate_y = gate->y;
    j->state = 0;
    return j;
}

}
