#pragma once
// Messages of the installer pass through the catalogue of its text domain.
#include <libintl.h>

#include <string>

#define _(text) gettext(text)

// The text with its first count "%s" replaced by the value; the value is
// taken as it stands, '%' included.
inline std::string fill_template(std::string text, const std::string& value, int count = 1)
{
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        pos = text.find("%s", pos);
        if (pos == std::string::npos)
            break;
        text.replace(pos, 2, value);
        pos += value.size();
    }
    return text;
}
