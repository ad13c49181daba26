/*
 * Turns values into text that a shell reads back as plain data, and puts such text into command
 * templates. Two functions quote a single value. The three template functions share one scanner,
 * which replaces the leading "%s" places and, for shell text, tracks the quote it stands in to
 * choose among the texts it was given. It inserts these texts unchanged, so a caller quotes the
 * value before the call.
 */
#include "shellquote.h"

#include <cctype>
#include <cstring>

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
        // Nothing can be escaped inside single quotes, so the quoted part is closed, an escaped
        // quote added and a new part opened.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

namespace {

// strchr also finds the terminating null of the set, so a null character has to be ruled out
// first.
bool in_set(char c, const char* set) { return c && std::strchr(set, c); }

// The length of the printf conversion that begins with the "%" at text[at]:
// argument number, flags, width, precision, length and the conversion
// character.
size_t conversion_length(const std::string& text, size_t at)
{
    auto digits = [&](size_t i) {
        while (i < text.size() && (std::isdigit((unsigned char)text[i]) || text[i] == '*'))
            ++i;
        return i;
    };
    size_t i = at + 1;
    // Digits are an argument number only when "$" follows. Otherwise i stays put and they are read
    // again as flags and width: "%2$s" and "%05d" both give 4.
    size_t number = digits(i);
    if (number > i && number < text.size() && text[number] == '$')
        i = number + 1;
    while (i < text.size() && in_set(text[i], "-+ #0'I"))
        ++i;
    i = digits(i);
    if (i < text.size() && text[i] == '.')
        i = digits(i + 1);
    while (i < text.size() && in_set(text[i], "hlLqjzZt"))
        ++i;
    // A text that ends inside a conversion has no conversion character to count.
    return (i < text.size() ? i + 1 : i) - at;
}

// Fills the first count "%s" of text; as_format: as printf scans a format.
std::string fill(const std::string& text, int count, bool shell, bool as_format, const std::string& bare,
                 const std::string& in_double, const std::string& in_single)
{
    std::string out;
    char quote = 0;
    int filled = 0;
    // The characters of a conversion left as written, which still count
    // for the quoting.
    size_t literal_end = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i >= literal_end) {
            size_t len = as_format ? conversion_length(text, i) : 2;
            std::string conversion = text.substr(i, len);
            if (conversion == "%s" && filled < count) {
                // The inserted text is not scanned, so a quote or "%s" in it neither changes the
                // state nor gets filled.
                out += quote == '"' ? in_double : quote == '\'' ? in_single : bare;
                ++filled;
                ++i;
                continue;
            }
            if (as_format && conversion == "%%") {
                out += '%';
                ++i;
                continue;
            }
            if (as_format)
                literal_end = i + len;
        }
        out += c;
        if (!shell)
            continue;
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
        } else if (c == '\\' && i + 1 < text.size()) {
            out += text[++i];
        } else if (c == '"' || c == '\'') {
            // The other kind of quote is plain text inside an open one: the apostrophe in "it's"
            // leaves the double quotes open.
            quote = quote == c ? 0 : (quote ? quote : c);
        }
    }
    return out;
}

} // namespace

std::string shell_fill_template(const std::string& text, int count, const std::string& bare,
                                const std::string& in_double, const std::string& in_single)
{
    return fill(text, count, true, false, bare, in_double, in_single);
}

std::string shell_fill_format(const std::string& text, int count, const std::string& bare,
                              const std::string& in_double, const std::string& in_single)
{
    return fill(text, count, true, true, bare, in_double, in_single);
}

std::string fill_format(const std::string& text, int count, const std::string& value)
{
    return fill(text, count, false, true, value, value, value);
}
