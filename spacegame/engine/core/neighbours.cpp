// The least of the modules that the flight loop calls and later work
// builds out: outfit plug-ins, missions, gates and the flight screen's
// dialogs. Each keeps the interface its callers rely on and does nothing
// more than it needs.
#include "nyxal.h"
#include "screens.h"

extern "C" {

gate_record gates[MAX_GATES];
int num_gates = 0;

int init_plugins(void) { return 0; }
void uninit_plugins(void) {}
void reset_plugins(void) {}
void plugins_erase(void) {}
void plugins_update(void) {}
void plugins_draw(void) {}

int update_mission(void) { return 1; }

int load_gates(const char*) { return 0; }
int unload_gates(void)
{
    num_gates = 0;
    return 0;
}

void hail(void) {}
void toggle_land(void) {}
void nav_map(void) {}
void board_ship(void) {}
void ship_status(void) {}

}
