// Boarding a disabled ship: rob it, steal it or leave it.
#include "screens.h"
#include "toolkit.h"

#include <cstdio>

extern "C" {

gui_window* board_win = nullptr;
gui_button* take_cash = nullptr;
gui_button* steal_ship = nullptr;
gui_button* abandon_btn = nullptr;
gui_session* board_session = nullptr;

}

namespace {

ship_record* candidate = nullptr;

void take_cash_handle()
{
    long amount = static_cast<long>(rander(0, candidate->type->mass) + 150);
    player.credits += static_cast<int>(amount);
    char text[64];
    std::snprintf(text, sizeof text, "You stole %ld credits", amount);
    error_dlg(text);
    error_dlg("The crew has activated the auto-destruct!");
    nx_hide_window(board_win);
    destroy_and_respawn(candidate, 0);
    nx_recache_window(board_win);
    nx_main_quit(board_session);
}

void steal_ship_handle()
{
    ship_record* mine = player.ship;
    ship_type_record* former = mine->type;
    ship_type_record* taken = candidate->type;
    if (mine->image) {
        SDL_FreeSurface(mine->image);
        mine->image = nullptr;
    }
    mine->type = taken;
    player.engine = taken->engine;
    player.shield = taken->shield;
    player.weapon1 = taken->weapon1;
    player.weapon2 = taken->weapon2;
    mine->ammo1 = candidate->ammo1;
    mine->ammo2 = candidate->ammo2;
    mine->hull = taken->hull_life;
    mine->shield = 0;
    error_dlg("You have abandoned your ship and taken theirs.");
    nx_main_quit(board_session);
    candidate->type = former;
    if (candidate->image) {
        SDL_FreeSurface(candidate->image);
        candidate->image = nullptr;
    }
    nx_hide_window(board_win);
    destroy_and_respawn(candidate, 0);
    nx_recache_window(board_win);
}

void abandon_handle() { nx_main_quit(board_session); }

} // namespace

extern "C" {

void board_ship(void)
{
    if (!player.ship)
        return;
    sort_ships();
    ship_record* nearest = ordered_ships[0];
    if (num_ships <= 0 || !nearest || !nearest->disabled || !nearest->type)
        return;
    if (get_distance_sqrd(player.ship->x, player.ship->y, nearest->x, nearest->y) > 1000)
        return;
    if (rander(0, 50) < 15) {
        error_dlg("Could not board ship!");
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    candidate = nearest;
    board_session = create_session();
    board_win = nx_create_window(250, 212, 300, 175);
    take_cash = nx_create_button(307, 287, 185, 22, "Take their money", board_session);
    steal_ship = nx_create_button(307, 318, 185, 22, "Steal their ship", board_session);
    abandon_btn = nx_create_button(307, 350, 185, 22, "Abandon them", board_session);
    associate_button_event(take_cash, take_cash_handle);
    associate_button_event(steal_ship, steal_ship_handle);
    associate_button_event(abandon_btn, abandon_handle);
    nx_show_window(board_win);
    nx_show_button(take_cash);
    nx_show_button(steal_ship);
    nx_show_button(abandon_btn);
    draw_text(gui_font, 400, 232, "The crew surrenders. What will you do?", nullptr, 1, -1, -1);
    dirty_rectangle(250, 212, 300, 175);
    nx_main(board_session);
    SDL_ShowCursor(SDL_DISABLE);
    nx_hide_window(board_win);
    nx_destroy_window(board_win);
    nx_destroy_button(take_cash);
    nx_destroy_button(steal_ship);
    nx_destroy_button(abandon_btn);
    destroy_session(board_session);
    board_win = nullptr;
    take_cash = steal_ship = abandon_btn = nullptr;
    board_session = nullptr;
    candidate = nullptr;
}

}
