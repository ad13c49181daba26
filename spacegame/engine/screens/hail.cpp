// Hailing: the list of gates and ships near the player, the gate dialog
// with its fee, and the picture of a hailed ship's crew.
#include "screens.h"
#include "input.h"
#include "toolkit.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>

extern "C" {

hail_item hail_items[MAX_HAIL_ITEMS];
gui_session* hail_session = nullptr;
gui_listbox* hail_listbox = nullptr;
gui_session* gate_session = nullptr;
gate_record* selected_gate = nullptr;

}

namespace {

gui_session* channel_session = nullptr;

void close_channel_handle() { nx_main_quit(channel_session); }

int hail_count = 0;

void add_hail_item(gate_record* gate, ship_record* ship, const char* left, const char* right)
{
    // The list holds 25 entries; what lies beyond them is left out.
    if (hail_count >= MAX_HAIL_ITEMS)
        return;
    hail_items[hail_count].gate = gate;
    hail_items[hail_count].ship = ship;
    add_item_to_listbox(hail_listbox, left, right, hail_count);
    ++hail_count;
}

} // namespace

extern "C" {

void clear_hail_items(void)
{
    std::memset(hail_items, 0, sizeof hail_items);
    hail_count = 0;
}

void setup_hail_listbox(void)
{
    clear_hail_items();
    if (!player.ship)
        return;
    double px = player.ship->x, py = player.ship->y;
    for (int i = 0; i < num_gates; ++i)
        if (get_distance_sqrd(px, py, gates[i].x, gates[i].y) < 9000000.0)
            add_hail_item(&gates[i], nullptr, gates[i].name, " ");
    for (int i = 0; i < num_ships; ++i) {
        // The list shows the squared distance, as the HUD does.
        long d = static_cast<long>(get_distance_sqrd(px, py, ships[i].x, ships[i].y));
        if (d >= 6250000)
            continue;
        char right[64];
        std::snprintf(right, sizeof right, "%lf", static_cast<double>(d));
        add_hail_item(nullptr, &ships[i], ships[i].type ? ships[i].type->name : " ", right);
    }
}

void hail_nm_btn_handle(void) { nx_main_quit(hail_session); }

void hail_hail_btn_handle(void)
{
    int value = get_listbox_selected_item(hail_listbox);
    if (value < 0 || value >= MAX_HAIL_ITEMS)
        return;
    if (hail_items[value].gate) {
        if (hail_gate(hail_items[value].gate) == 1)
            nx_main_quit(hail_session);
    } else if (hail_items[value].ship) {
        hail_ship(hail_items[value].ship);
    }
}

void nm_btn_handle(void) { nx_main_quit(gate_session); }

void jump_btn_handle(void)
{
    if (!selected_gate)
        return;
    // A gate that names no gate of the file carries no jump: no fee.
    if (!selected_gate->destination) {
        error_dlg("This gate leads nowhere");
        return;
    }
    if (player.credits < 75) {
        error_dlg("Not enough credits");
        return;
    }
    player.credits -= 75;
    if (!player.jump) {
        player.jump = create_jump(selected_gate);
        lock_keys();
    }
    nx_main_quit(gate_session);
}

int hail_gate(gate_record* gate)
{
    selected_gate = gate;
    SDL_Surface* picture = nullptr;
    if (SDL_Surface* loaded = IMG_Load(apply_game_path("data/images/misc/jump_gate.png"))) {
        picture = SDL_DisplayFormat(loaded);
        SDL_FreeSurface(loaded);
    }
    if (!picture) {
        std::printf("Could not load 'data/imges/misc/jump_gate.png'.\n");
        selected_gate = nullptr;
        return 0;
    }
    gate_session = create_session();
    gui_window* window = nx_create_window(253, 125, 295, 350);
    gui_button* never_mind = nx_create_button(323, 445, 155, 22, "Never mind", gate_session);
    associate_button_event(never_mind, nm_btn_handle);
    gui_button* jump = nx_create_button(323, 415, 155, 22, "Jump", gate_session);
    associate_button_event(jump, jump_btn_handle);
    nx_show_window(window);
    nx_show_button(never_mind);
    nx_show_button(jump);
    blit_image(picture, 263, 135);
    char line[160];
    std::snprintf(line, sizeof line, "%s receieves you\n", gate->name ? gate->name : "");
    draw_text(gui_font, 400 - get_rendered_width(gui_font, line) / 2, 345, line, nullptr, 0, -1, -1);
    const char fee[] = "Usage fee is 75 credits\n";
    draw_text(gui_font, 400 - get_rendered_width(gui_font, fee) / 2, 365, fee, nullptr, 0, -1, -1);
    dirty_rectangle(253, 125, 295, 350);
    nx_main(gate_session);
    SDL_ShowCursor(SDL_ENABLE);
    nx_hide_window(window);
    nx_destroy_window(window);
    nx_destroy_button(never_mind);
    nx_destroy_button(jump);
    destroy_session(gate_session);
    gate_session = nullptr;
    selected_gate = nullptr;
    SDL_FreeSurface(picture);
    if (player.jump) {
        SDL_ShowCursor(SDL_DISABLE);
        return 1;
    }
    return 0;
}

void hail(void)
{
    hail_session = create_session();
    gui_window* window = nx_create_window(200, 187, 400, 225);
    gui_button* never_mind = nx_create_button(210, 380, 180, 22, "Never mind", hail_session);
    associate_button_event(never_mind, hail_nm_btn_handle);
    gui_button* hail_btn = nx_create_button(410, 380, 180, 22, "Hail", hail_session);
    associate_button_event(hail_btn, hail_hail_btn_handle);
    hail_listbox = nx_create_listbox(210, 197, 380, 165, hail_session);
    setup_hail_listbox();
    nx_show_window(window);
    nx_show_button(never_mind);
    nx_show_button(hail_btn);
    nx_show_listbox(hail_listbox);
    nx_main(hail_session);
    SDL_ShowCursor(SDL_DISABLE);
    nx_hide_window(window);
    nx_destroy_window(window);
    nx_destroy_button(never_mind);
    nx_destroy_button(hail_btn);
    nx_destroy_listbox(hail_listbox);
    hail_listbox = nullptr;
    destroy_session(hail_session);
    hail_session = nullptr;
    clear_hail_items();
}

void hail_ship(ship_record* ship)
{
    if (!ship || !ship->type)
        return;
    const char* file = ship->type->comm_front ? ship->type->comm_front : "";
    SDL_Surface* picture = load_keyed_image(file, 0, 0, 0);
    if (!picture) {
        std::printf("Could not load image \"%s\".\n", file);
        return;
    }
    int left = 400 - picture->w / 2, top = 300 - picture->h / 2;
    channel_session = create_session();
    gui_window* window = nx_create_window(left, top, picture->w + 10, picture->h + 135);
    gui_button* close = nx_create_button(left + picture->w - 90, top + picture->h - 28, 85, 22, "Close channel",
                                         channel_session);
    associate_button_event(close, close_channel_handle);
    nx_show_window(window);
    nx_show_button(close);
    blit_image(picture, left + 5, top + 5);
    nx_main(channel_session);
    SDL_ShowCursor(SDL_ENABLE);
    nx_hide_window(window);
    nx_destroy_window(window);
    nx_destroy_button(close);
    destroy_session(channel_session);
    channel_session = nullptr;
    SDL_FreeSurface(picture);
}

}
