#include "shellquote.h"

std::string shell_dq_escape(const std::string& value)
{
    std::string out;
    out.reserve(value.size() + 8);
    for (char c : value) {
        if (c == '"' || c == '$' || c == '`' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string shell_sq_quote(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

std::string shell_fill_template(const std::string& text, int count, const std::string& bare,
                                const std::string& in_double, const std::string& in_single)
{
    std::string out;
    char quote = 0;
    int filled = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (filled < count && c == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            out += quote == '"' ? in_double : quote == '\'' ? in_single : bare;
            ++filled;
            ++i;
            continue;
        }
        out += c;
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
        } else if (c == '\\' && i + 1 < text.size()) {
            out += text[++i];
        } else if (c == '"' || c == '\'') {
            quote = quote == c ? 0 : (quote ? quote : c);
        }
    }
    return out;
}
