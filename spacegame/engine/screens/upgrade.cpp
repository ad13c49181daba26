// The upgrade shop of a landed planet and the weapon slot question that
// weapon outfits ask while they equip.
#include "screens.h"
#include "hud.h"
#include "nsf.h"
#include "plugin.h"
#include "toolkit.h"

#include <cstdio>
#include <cstring>
#include <string>

extern "C" {

// Runs a planet's upgrade shop and the weapon slot question as modal loops. upgrade_ship_dialog
// fills a table from the planet data file, shows the widgets, saves the empty details area and
// blocks in nx_main. Selecting a row restores that area and draws the outfit over it; Buy equips
// the outfit, charges for it and redraws the details. The callbacks take no arguments, so they
// reach the sessions and the table through these globals, which are set only while their dialog
// runs. which_slot has its own session and passes its answer through the shared response.
gui_session* upgrade_session = nullptr;
gui_table* upgrade_tbl = nullptr;
gui_session* dlg_session = nullptr;

}

namespace {

// Owned copy of the empty details area, kept from save_drawing_area until the shop closes. While
// it is null, reset_drawing_area does nothing.
SDL_Surface* drawing_area = nullptr;
const char kFontFile[] = "data/themes/kestrel/bluehigh.ttf";
// The outfit's details, cleared before each drawing. The credits line at
// y 441 in the 16-point font reaches y 459: an area ending above it left
// the bottom row of a longer old number under a shorter new one.
const SDL_Rect kDetails = {400, 110, 315, 350};

void okay_btn_handle() { nx_main_quit(upgrade_session); }

// Whole numbers as %.12g writes them: no decimal point.
std::string number_text(double v)
{
    // Room enough: the longest finite result has a sign, twelve digits, a point and a
    // five-character exponent, 19 characters in all.
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", v);
    return text;
}

void primary_btn_handle()
{
    // Set before the loop is told to quit, as which_slot returns response once nx_main ends.
    response = 1;
    nx_main_quit(dlg_session);
}

void secondary_btn_handle()
{
    response = 2;
    nx_main_quit(dlg_session);
}

void cancel_btn_handle()
{
    response = 0;
    nx_main_quit(dlg_session);
}

void refresh_hud()
{
    erase_hud(1);
    draw_hud(1);
}

} // namespace

extern "C" {

// Reads the file as a small state machine: first the name line that equals parsed_planet, then the
// upgrade block, then its lines indented by two tabs, up to the closing brace at one tab.
void parse_planet_commodities(gui_table* table)
{
    nsf_line_source lines(apply_game_path("data/planets.nsf"));
    if (!lines.is_open()) {
        std::printf("Could not open 'data/planets.nsf' for parsing.\n");
        return;
    }
    bool planet_found = false, in_block = false;
    int count = 0;
    while (const char* line = lines.next()) {
        if (nsf_starts(line, "\tname = ") && nsf_rest(line, 8) == parsed_planet)
            planet_found = true;
        if (planet_found && nsf_starts(line, "\tupgrade = {"))
            in_block = true;
        if (planet_found && in_block && nsf_starts(line, "\t\t")) {
            std::string name = nsf_rest(line, 2);
            // Names that no plugin offers are skipped without raising count, so the table
            // positions stay free of gaps.
            if (commodity_info* c = plugin_find_upgrade_commodity(name.c_str())) {
                add_element_to_table(table, c->image, count, c->description, c->price, name.c_str(),
                                     c->description_image);
                ++count;
            }
        }
        if (planet_found && in_block && nsf_starts(line, "\t}"))
            break;
    }
}

// Call it once the window and widgets are shown but before any outfit is drawn, or the copy would
// hold the wrong background. An earlier copy is freed first.
void save_drawing_area(void)
{
    if (drawing_area)
        SDL_FreeSurface(drawing_area);
    drawing_area = create_backbuffer_surface(kDetails.w, kDetails.h);
    if (!drawing_area)
        return;
    SDL_Rect src = kDetails;
    SDL_BlitSurface(backbuffer, &src, drawing_area, nullptr);
}

void reset_drawing_area(void)
{
    if (!drawing_area)
        return;
    SDL_Rect src = {0, 0, kDetails.w, kDetails.h};
    SDL_Rect dst = kDetails;
    blit_surface(drawing_area, &src, &dst, 1);
}

// Erases nothing itself, so callers run reset_drawing_area first, or the new text would mix with
// the old.
void draw_item_description(gui_table* table, int value)
{
    if (!table)
        return;
    if (SDL_Surface* d = get_table_element_desc_surface(table, value)) {
        SDL_Rect src = {0, 0, static_cast<Uint16>(d->w), static_cast<Uint16>(d->h)};
        // Centres the picture on 565, 185: one of 120 by 90 starts at 505, 140.
        SDL_Rect dst = {static_cast<Sint16>(565 - d->w / 2), static_cast<Sint16>(185 - d->h / 2),
                        static_cast<Uint16>(d->w), static_cast<Uint16>(d->h)};
        blit_surface(d, &src, &dst, 1);
    }
    TTF_Font* font = TTF_OpenFont(apply_game_path(kFontFile), 24);
    if (!font) {
        std::printf("Could not load 'data/themes/kestrel/bluehigh.ttf'.\n");
        return;
    }
    const char* name = get_table_element_name(table, value);
    draw_text(font, 565 - get_rendered_width(font, name) / 2, 275, name, nullptr, 0, -1, -1);
    TTF_CloseFont(font);
    font = TTF_OpenFont(apply_game_path(kFontFile), 16);
    if (!font) {
        std::printf("Could not load 'data/themes/kestrel/bluehigh.ttf'.\n");
        return;
    }
    draw_wrapped_text(font, get_table_element_text(table, value), 415, 295, 300, 0);
    draw_text(font, 415, 423, "Price:", nullptr, 0, -1, -1);
    draw_text(font, 415, 441, "Credits:", nullptr, 0, -1, -1);
    // Both amounts start five pixels past the width of this label, which begins at 415: a width of
    // 60 puts them at x 480.
    int w = get_rendered_width(font, "Credits:");
    draw_text(font, w + 420, 423, number_text(get_table_element_price(table, value)).c_str(), nullptr, 0, -1, -1);
    draw_text(font, w + 420, 441, number_text(player.credits).c_str(), nullptr, 0, -1, -1);
    TTF_CloseFont(font);
    dirty_rectangle(kDetails.x, kDetails.y, kDetails.w, kDetails.h);
}

void handle_upgrade_table(void)
{
    int value = get_selected_element(upgrade_tbl);
    // Done even when nothing is selected, so a lost selection also clears the old details.
    reset_drawing_area();
    if (value != -1)
        draw_item_description(upgrade_tbl, value);
}

void buy_btn_handle(void)
{
    int value = get_selected_element(upgrade_tbl);
    if (value == -1)
        return;
    int price = get_table_element_price(upgrade_tbl, value);
    const char* name = get_table_element_name(upgrade_tbl, value);
    // A price equal to the balance passes: 500 credits buy a 500 credit outfit and leave 0.
    if (price > player.credits) {
        error_dlg("Not enough credits");
        return;
    }
    // Credits drop only when the equip reports success.
    if (plugin_do_equip(name))
        player.credits -= price;
    reset_drawing_area();
    // Redrawn after the charge so that the credits line shows the new balance.
    draw_item_description(upgrade_tbl, value);
    // The target box and the HUD panel partly lie under the landing and
    // shop windows: the refresh must not paint over them.
    nx_keep_windows_on_top(refresh_hud);
}

void upgrade_ship_dialog(void)
{
    upgrade_session = create_session();
    gui_window* window = nx_create_window(75, 100, 650, 400);
    gui_button* close = nx_create_button(690, 105, 30, 22, "X", upgrade_session);
    associate_button_event(close, okay_btn_handle);
    gui_button* buy = nx_create_button(460, 470, 125, 22, "Buy", upgrade_session);
    associate_button_event(buy, buy_btn_handle);
    upgrade_tbl = nx_create_table(85, 110, 375, 325, upgrade_session);
    parse_planet_commodities(upgrade_tbl);
    associate_table_event(upgrade_tbl, handle_upgrade_table);
    nx_show_window(window);
    nx_show_button(close);
    nx_show_button(buy);
    nx_show_table(upgrade_tbl);
    save_drawing_area();
    nx_main(upgrade_session);
    SDL_ShowCursor(SDL_ENABLE);
    // Widgets go before the session they were created with, and the globals are cleared so that
    // they do not keep pointing at freed objects.
    nx_hide_window(window);
    nx_destroy_window(window);
    nx_destroy_button(close);
    nx_destroy_button(buy);
    nx_destroy_table(upgrade_tbl);
    upgrade_tbl = nullptr;
    destroy_session(upgrade_session);
    upgrade_session = nullptr;
    if (drawing_area)
        SDL_FreeSurface(drawing_area);
    drawing_area = nullptr;
}

// Returns 1 for primary, 2 for secondary and 0 for neither.
int which_slot(void)
{
    // Preset so that a loop ending without a button press counts as a cancel, not as the answer to
    // an earlier dialog.
    response = 0;
    dlg_session = create_session();
    gui_window* window = nx_create_window(250, 265, 300, 115);
    struct {
        int x, y, w;
        const char* label;
        gui_callback callback;
        gui_button* button;
    } buttons[] = {
        {305, 320, 85, "Primary", primary_btn_handle, nullptr},
        {405, 320, 85, "Secondary", secondary_btn_handle, nullptr},
        {305, 347, 185, "Never mind", cancel_btn_handle, nullptr},
    };
    for (auto& b : buttons) {
        b.button = nx_create_button(b.x, b.y, b.w, 22, b.label, dlg_session);
        associate_button_event(b.button, b.callback);
    }
    nx_show_window(window);
    for (auto& b : buttons)
        nx_show_button(b.button);
    draw_text(gui_font, 400, 275, "Equip weapon to which slot?", nullptr, 1, -1, -1);
    draw_text(gui_font, 397, 292, "Currently equipped:", nullptr, 1, -1, -1);
    // 347 and 447 are the middles of the two slot buttons, 305 and 405 plus half of 85, so each
    // weapon's name sits above its button.
    if (player.weapon1)
        draw_text(gui_font, 347, 310, player.weapon1->name, nullptr, 1, -1, -1);
    if (player.weapon2)
        draw_text(gui_font, 447, 310, player.weapon2->name, nullptr, 1, -1, -1);
    dirty_rectangle(250, 265, 300, 115);
    nx_main(dlg_session);
    SDL_ShowCursor(SDL_ENABLE);
    nx_hide_window(window);
    nx_destroy_window(window);
    for (auto& b : buttons)
        nx_destroy_button(b.button);
    destroy_session(dlg_session);
    dlg_session = nullptr;
    return response;
}

}
