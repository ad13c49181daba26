// The shipyard of a landed planet: the ship types of its shipyard block,
// their details and the purchase.
#include "screens.h"
#include "nsf.h"
#include "toolkit.h"

#include <SDL_image.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {

ship_type_record* shipyard_ships[MAX_SHIPYARD_SHIPS] = {};
int sy_num_ships = 0;
gui_session* sy_session = nullptr;
gui_table* sy_table = nullptr;
gui_button* sy_buy = nullptr;

}

namespace {

// Stays at -1 while no ship is chosen. handle_sy_table sets it for sy_buy_handle, which gets no
// argument.
int selected_index = -1;
// Copy of the empty detail panel, owned here; erase_desc_info_area paints it back over old
// details.
SDL_Surface* info_area = nullptr;

// The attribute lets the compiler check the arguments against the format. It needs this separate
// declaration because GCC rejects it in that position on a definition.
void text_at(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void text_at(int x, int y, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // Text beyond 255 characters is cut off but still terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    draw_text(gui_font_small, x, y, text, nullptr, 0, -1, -1);
}

} // namespace

extern "C" {

void sy_leave_handle(void) { nx_main_quit(sy_session); }

void init_shipyard(void)
{
    std::memset(shipyard_ships, 0, sizeof shipyard_ships);
    sy_num_ships = 0;
}

// Finds the type by exact name and appends a pointer to it. An empty or unknown name is ignored,
// as is anything after the fifteenth ship; a name listed twice is added twice.
void add_ship_to_shipyard(const char* type_name)
{
    if (!type_name || !*type_name || sy_num_ships >= MAX_SHIPYARD_SHIPS)
        return;
    for (int i = 0; i < num_types; ++i)
        if (std::strcmp(types[i].name, type_name) == 0) {
            shipyard_ships[sy_num_ships++] = &types[i];
            return;
        }
}

// Walks the file line by line, with flags for being inside a planet, inside its shipyard block and
// under the wanted name. Entries are judged as they are read, so a planet's name line has to
// precede its shipyard block. If the file can't be opened, the list stays as it was.
void parse_shipyard(const char* planet_name)
{
    nsf_line_source lines(apply_game_path("data/planets.nsf"));
    if (!lines.is_open()) {
        std::printf("Error: could not open \"data/planets.nsf\" for parsing.\n");
        return;
    }
    bool in_planet = false, in_block = false, name_matches = false;
    size_t name_length = std::strlen(planet_name);
    while (const char* line = lines.next()) {
        if (nsf_starts(line, "planet = {"))
            in_planet = true;
        if (in_planet && nsf_starts(line, "\tshipyard = {"))
            in_block = true;
        if (nsf_starts(line, "\tname = "))
            // Only the planet name's own length is compared: "Alpha" also
            // takes the entries of a later "Alpha II".
            name_matches = in_planet && std::strncmp(line + 8, planet_name, name_length) == 0;
        // Ship entries have two leading tabs, the block's opening and closing lines one. The
        // temporary string lives until the call returns, which is enough because the name is not
        // kept.
        if (in_planet && in_block && name_matches && nsf_starts(line, "\t\t"))
            add_ship_to_shipyard(nsf_rest(line, 2).c_str());
        if (in_planet && in_block && nsf_starts(line, "\t}"))
            in_block = false;
        if (in_planet && line[0] == '}')
            in_planet = false;
    }
}

void add_ships_to_table(void)
{
    // The row value i comes back from get_selected_element and serves as the index into
    // shipyard_ships.
    for (int i = 0; i < sy_num_ships; ++i)
        add_element_to_table(sy_table, shipyard_ships[i]->image, i, ".", 0, shipyard_ships[i]->name, nullptr);
}

// Must run after the window is shown and before details are drawn, as it copies whatever the back
// buffer holds there.
void get_drawing_area(void)
{
    if (info_area)
        SDL_FreeSurface(info_area);
    info_area = create_backbuffer_surface(320, 455);
    if (!info_area)
        return;
    SDL_Rect src = {395, 55, 320, 455};
    SDL_BlitSurface(backbuffer, &src, info_area, nullptr);
}

void erase_desc_info_area(void)
{
    if (info_area) {
        SDL_Rect src = {0, 0, 320, 455};
        SDL_Rect dst = {395, 55, 320, 455};
        blit_surface(info_area, &src, &dst, 1);
    }
    // The button lies inside the panel, so it has to go with the details.
    if (sy_buy)
        nx_button_set_visible(sy_buy, 0);
}

void draw_desc_info_area(int index)
{
    if (index < 0 || index >= sy_num_ships)
        return;
    ship_type_record* t = shipyard_ships[index];
    const char* wireframe = t->wireframe ? t->wireframe : "";
    SDL_Surface* picture = IMG_Load(apply_game_path(wireframe));
    // Without a picture the panel stays empty and the Buy button hidden.
    if (!picture) {
        std::printf("Could not load \"%s\".\n", wireframe);
        return;
    }
    // Black pixels become transparent, so the panel shows through them.
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY, SDL_MapRGB(picture->format, 0, 0, 0));
    SDL_Rect src = {0, 0, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
    // Centres the picture on (550, 175): one of 200 by 100 starts at (450, 125).
    SDL_Rect dst = {static_cast<Sint16>(550 - picture->w / 2), static_cast<Sint16>(175 - picture->h / 2),
                    static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
    blit_surface(picture, &src, &dst, 1);
    SDL_FreeSurface(picture);
    draw_text(gui_font_large, 550, 70, t->name, nullptr, 1, -1, -1);
    text_at(400, 315, "Engine");
    if (t->engine) {
        text_at(415, 327, "Type: %s\n", t->engine->name);
        text_at(415, 339, "Acceleration: %d\n", t->engine->acceleration);
        text_at(415, 351, "Top Speed: %d\n", t->engine->top_speed);
        text_at(415, 363, "%s", t->engine->jump ? "Jump Capability: Yes\n" : "Jump Capability: No\n");
    }
    text_at(400, 387, "Shield");
    if (t->shield) {
        text_at(415, 399, "Type: %s\n", t->shield->name);
        text_at(415, 411, "Strength: %d\n", t->shield->strength);
    }
    std::string weapons_line = "Weapons: ";
    if (t->weapon1)
        weapons_line += t->weapon1->name;
    if (t->weapon2)
        weapons_line += std::string(", ") + t->weapon2->name;
    text_at(400, 435, "%s", weapons_line.c_str());
    text_at(400, 459, "Mass: %d\n", t->mass);
    text_at(400, 471, "Cargo Capacity: %d\n", t->cargo);
    text_at(400, 483, "Hull Strength: %d\n", t->hull_life);
    text_at(400, 495, "%s", rotational_ability(t->str));
    // The casts match %ld whatever integer type the records use.
    text_at(600, 387, "Available Credits: %ld\n", static_cast<long>(player.credits));
    text_at(600, 399, "Price: %ld\n", static_cast<long>(t->price));
    // text_at marks nothing as dirty itself, so the whole panel is marked here in one go.
    dirty_rectangle(395, 55, 320, 455);
    nx_button_set_visible(sy_buy, 1);
    nx_show_button(sy_buy);
}

const char* rotational_ability(int str)
{
    if (str <= 2)
        return "Rotational Ability: Fast\n";
    if (str <= 5)
        return "Rotational Ability: Average\n";
    return "Rotational Ability: Slow\n";
}

void handle_sy_table(void)
{
    selected_index = get_selected_element(sy_table);
    // Erasing first keeps the previous ship's text from showing between the new lines.
    erase_desc_info_area();
    if (selected_index != -1)
        draw_desc_info_area(selected_index);
}

void sy_buy_handle(void)
{
    if (selected_index < 0 || selected_index >= sy_num_ships || !player.ship)
        return;
    ship_type_record* t = shipyard_ships[selected_index];
    if (!question("Buying ship needs abandoning current one. Okay?"))
        return;
    // Credits equal to the price are enough and leave 0.
    if (player.credits < t->price) {
        error_dlg("Not enough credits!");
        return;
    }
    player.credits -= t->price;
    // The price is already paid here, so No does not cancel the purchase: it gives the player the
    // new type's own engine, shield and weapons. Yes leaves the current ones in place.
    if (!question("Move old ship upgrades to new ship?")) {
        player.engine = t->engine;
        player.shield = t->shield;
        player.weapon1 = t->weapon1;
        player.weapon2 = t->weapon2;
    }
    if (player.ship->image) {
        SDL_FreeSurface(player.ship->image);
        // Keeps the ship from pointing at a freed surface.
        player.ship->image = nullptr;
    }
    player.ship->type = t;
}

void shipyard_dialog(void)
{
    // Without this, ships from the last shipyard visited would still be listed ahead of the new
    // ones.
    init_shipyard();
    selected_index = -1;
    sy_session = create_session();
    gui_window* window = nx_create_window(75, 50, 650, 500);
    gui_button* leave = nx_create_button(635, 520, 85, 22, "Leave", sy_session);
    associate_button_event(leave, sy_leave_handle);
    sy_buy = nx_create_button(575, 430, 115, 22, "Buy", sy_session);
    associate_button_event(sy_buy, sy_buy_handle);
    // Hidden until draw_desc_info_area has a ship to offer.
    nx_button_set_visible(sy_buy, 0);
    sy_table = nx_create_table(80, 55, 300, 475, sy_session);
    parse_shipyard(parsed_planet);
    add_ships_to_table();
    associate_table_event(sy_table, handle_sy_table);
    nx_show_window(window);
    nx_show_button(leave);
    nx_show_table(sy_table);
    get_drawing_area();
    nx_main(sy_session);
    SDL_ShowCursor(SDL_ENABLE);
    nx_hide_window(window);
    nx_destroy_window(window);
    nx_destroy_button(leave);
    nx_destroy_button(sy_buy);
    sy_buy = nullptr;
    nx_destroy_table(sy_table);
    sy_table = nullptr;
    destroy_session(sy_session);
    sy_session = nullptr;
    if (info_area)
        SDL_FreeSurface(info_area);
    info_area = nullptr;
}

}
