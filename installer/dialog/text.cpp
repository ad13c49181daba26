// Text in the user's locale: a character may take several bytes and zero,
// one or two columns of the screen.
#include "dialog.h"

#include <cwchar>
#include <cstring>

int dlg_char_size(const char* s, int len, int* columns)
{
    unsigned char byte = (unsigned char)s[0];
    if (len <= 0 || byte == '\0') {
        *columns = 0;
        return len > 0 ? 1 : 0;
    }
    if (byte < 0x80) {
        // A control character shows as a blank.
        *columns = 1;
        return 1;
    }
    std::mbstate_t state{};
    wchar_t wc = 0;
    size_t n = std::mbrtowc(&wc, s, size_t(len), &state);
    if (n == size_t(-1) || n == size_t(-2) || n == 0) {
        // No character of the locale: shown as "?".
        *columns = 1;
        return 1;
    }
    int width = wcwidth(wc);
    *columns = width < 0 ? 1 : width;
    return int(n);
}

int dlg_columns_n(const char* s, int len)
{
    int total = 0;
    while (len > 0 && *s) {
        int columns;
        int n = dlg_char_size(s, len, &columns);
        total += columns;
        s += n;
        len -= n;
    }
    return total;
}

int dlg_columns(const char* s) { return s ? dlg_columns_n(s, int(std::strlen(s))) : 0; }

void dlg_put_char(WINDOW* win, const char* s, int bytes)
{
    unsigned char byte = (unsigned char)s[0];
    if (bytes <= 0)
        return;
    if (byte < 0x80) {
        waddch(win, byte < ' ' || byte == 127 ? ' ' : byte);
        return;
    }
    std::mbstate_t state{};
    wchar_t wc = 0;
    size_t n = std::mbrtowc(&wc, s, size_t(bytes), &state);
    // Bytes that make no character, and control characters, never reach
    // the terminal as they are.
    if (n != size_t(bytes) || wcwidth(wc) < 0)
        waddch(win, '?');
    else
        waddnstr(win, s, bytes);
}

int dlg_put_text(WINDOW* win, const char* s, int columns)
{
    int used = 0;
    int len = int(std::strlen(s));
    while (len > 0) {
        int width;
        int n = dlg_char_size(s, len, &width);
        if (used + width > columns)
            break;
        dlg_put_char(win, s, n);
        used += width;
        s += n;
        len -= n;
    }
    return used;
}
