// Tables of pictures in a 10 x 10 grid of equal cells, as the shops show
// their goods.
#include "toolkit.h"

#include <cstdlib>
#include <cstring>

namespace {

// Walks row by row and returns the first match, so of two cells with the same value only the
// earlier is found. Free cells hold -1, which makes -1 unfit as the value of a real element.
gui_table_cell* find_value(gui_table* table, int value)
{
    if (!table)
        return nullptr;
    for (int i = 0; i < TABLE_ROWS; ++i)
        for (int j = 0; j < TABLE_COLS; ++j)
            if (table->cells[i][j].value == value)
                return &table->cells[i][j];
    return nullptr;
}

} // namespace

extern "C" {

// Returns null when memory or the registry runs out; a table that found no slot is freed here, so
// the caller has nothing to clean up.
gui_table* nx_create_table(int x, int y, int w, int h, gui_session* session)
{
    gui_table* t = static_cast<gui_table*>(std::calloc(1, sizeof(gui_table)));
    if (!t)
        return nullptr;
    t->x = x;
    t->y = y;
    t->w = w;
    t->h = h;
    t->session = session;
    for (int i = 0; i < TABLE_ROWS; ++i)
        for (int j = 0; j < TABLE_COLS; ++j)
            t->cells[i][j].value = -1;
    if (keep_track_of_table(t) != 0) {
        std::free(t);
        return nullptr;
    }
    return t;
}

int add_element_to_table(gui_table* table, SDL_Surface* image, int value, const char* text, int price,
                         const char* name, SDL_Surface* description_image)
{
    if (!table || !image || !text)
        return -1;
    // The first free cell of a row takes the image if the filled cells before it leave room;
    // otherwise the next row is tried. With w 300 and images 70 wide, cell_w becomes 75, the
    // fourth image still fits (225 + 70 = 295) and the fifth (300 + 70) starts row 1.
    for (int i = 0; i < TABLE_ROWS; ++i) {
        int running = 0;
        for (int j = 0; j < TABLE_COLS; ++j) {
            gui_table_cell& c = table->cells[i][j];
            if (c.image) {
                running += table->cell_w;
                continue;
            }
            if (running + image->w > table->w)
                break;
            c.image = image;
            // One size serves all cells and only grows: an image 72 wide leaves a cell_w of 75
            // alone, one of 80 raises it to 85, which also moves the columns already filled when
            // next drawn.
            if (image->w > table->cell_w)
                table->cell_w = image->w + 5;
            if (image->h > table->cell_h)
                table->cell_h = image->h + 5;
            c.value = value;
            c.price = price;
            // strncpy adds no terminator to a name that fills its limit; the zeroed last byte
            // supplies it, cutting names at 79 characters.
            std::memset(c.name, 0, sizeof c.name);
            std::strncpy(c.name, name ? name : "", sizeof c.name - 1);
            c.description_image = description_image;
            c.text = strdup(text);
            return 0;
        }
    }
    return -1;
}

void nx_show_table(gui_table* table)
{
    if (!table)
        return;
    int cw = table->cell_w, ch = table->cell_h;
    for (int i = 0; i < TABLE_ROWS; ++i) {
        for (int j = 0; j < TABLE_COLS; ++j) {
            gui_table_cell& c = table->cells[i][j];
            if (!c.image)
                continue;
            int x = table->x + j * cw, y = table->y + i * ch;
            draw_rect(x, y, cw, ch, c.selected ? map_rgb(0, 0, 255) : map_rgb(0, 133, 11));
            draw_rect(x + 1, y + 1, cw - 2, ch - 2, black);
            blit_image(c.image, x + cw / 2 - c.image->w / 2, y + ch / 2 - c.image->h / 2);
            draw_text(gui_font_small, x + cw / 2, y + ch - 9, c.name, nullptr, 1, -1, -1);
            dirty_rectangle(x, y, cw, ch);
        }
    }
}

gui_table* check_tables(int x, int y, gui_session* session)
{
    for (gui_table* t : in_tables)
        if (t && t->session == session && x >= t->x && x <= t->x + t->w && y >= t->y && y <= t->y + t->h)
            return t;
    return nullptr;
}

int get_table_element_clicked_on(gui_table* table, int x, int y)
{
    if (!table)
        return -1;
    // A click 160 right of and 80 below the table's corner gives column 2, row 1.
    int col = (x - table->x) / TABLE_LOOKUP_GRID, row = (y - table->y) / TABLE_LOOKUP_GRID;
    if (col < 0 || row < 0 || col >= TABLE_COLS || row >= TABLE_ROWS)
        return -1;
    const gui_table_cell& c = table->cells[row][col];
    return c.image ? c.value : -1;
}

void table_set_selected(gui_table* table, int value)
{
    if (!table)
        return;
    // Passing -1, as a click on an empty cell does, clears the choice: filled cells lose their
    // mark, and the free cells that gain one are not drawn and report -1 in get_selected_element.
    for (int i = 0; i < TABLE_ROWS; ++i)
        for (int j = 0; j < TABLE_COLS; ++j)
            table->cells[i][j].selected = table->cells[i][j].value == value;
}

int get_selected_element(gui_table* table)
{
    if (!table)
        return -1;
    for (int i = 0; i < TABLE_ROWS; ++i)
        for (int j = 0; j < TABLE_COLS; ++j)
            if (table->cells[i][j].selected)
                return table->cells[i][j].value;
    return -1;
}

const char* get_table_element_text(gui_table* table, int value)
{
    gui_table_cell* c = find_value(table, value);
    return c ? c->text : nullptr;
}

int get_table_element_price(gui_table* table, int value)
{
    gui_table_cell* c = find_value(table, value);
    return c ? c->price : 0;
}

SDL_Surface* get_table_element_desc_surface(gui_table* table, int value)
{
    gui_table_cell* c = find_value(table, value);
    return c ? c->description_image : nullptr;
}

const char* get_table_element_name(gui_table* table, int value)
{
    gui_table_cell* c = find_value(table, value);
    return c ? c->name : nullptr;
}

void associate_table_event(gui_table* table, gui_callback callback)
{
    if (table)
        table->callback = callback;
}

int nx_destroy_table(gui_table* table)
{
    if (!table)
        return -1;
    // Out of the registry first, so no search can meet a freed table. The images are left alone:
    // they stay with whoever passed them in.
    lose_track_of_table(table);
    for (int i = 0; i < TABLE_ROWS; ++i)
        for (int j = 0; j < TABLE_COLS; ++j)
            std::free(table->cells[i][j].text);
    std::free(table);
    return 0;
}

}
