// Reader of the record syntax.
#include "nsf.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

void nsf_copy(char* dst, size_t size, const char* src)
{
    if (!size)
        return;
    std::snprintf(dst, size, "%s", src ? src : "");
}

namespace {

void set_default(const nsf_field& f)
{
    switch (f.kind) {
    case NSF_TEXT: nsf_copy(static_cast<char*>(f.target), f.size, f.text_default); break;
    case NSF_INT: *static_cast<int*>(f.target) = static_cast<int>(f.number_default); break;
    case NSF_REAL: *static_cast<double*>(f.target) = f.number_default; break;
    }
}

std::string shown_value(const char* value)
{
    std::string shown = value;
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.pop_back();
    return shown;
}

// A number is read from the start of the value as atoi/atof read it, and
// a value with no digits at all reads as 0 like theirs: a line names it,
// so that a typing error is still seen. A number that does not fit its
// field is refused instead: the field keeps what it held.
void parse_number(const nsf_field& f, const char* value, const char* path, int line)
{
    errno = 0;
    char* end = nullptr;
    bool digits, fits;
    if (f.kind == NSF_INT) {
        long v = std::strtol(value, &end, 10);
        digits = end != value;
        fits = errno == 0 && v >= f.int_min && v <= f.int_max;
        if (digits && fits)
            *static_cast<int*>(f.target) = static_cast<int>(v);
        else if (!digits)
            *static_cast<int*>(f.target) = 0;
    } else {
        double v = std::strtod(value, &end);
        // "inf" and "nan" hold no digits either: a decimal reading stops at
        // their first letter. Only an overflow does not fit; a number too
        // small to tell from 0 reads as what it is.
        digits = end != value && (std::isfinite(v) || errno == ERANGE);
        fits = std::isfinite(v);
        if (digits && fits)
            *static_cast<double*>(f.target) = v;
        else if (!digits)
            *static_cast<double*>(f.target) = 0;
    }
    if (!digits)
        std::printf("%s:%d: \"%s\" holds no number for %s; read as 0.\n", path, line, shown_value(value).c_str(),
                    f.key);
    else if (!fits)
        std::printf("%s:%d: \"%s\" is no valid number for %s; value ignored.\n", path, line,
                    shown_value(value).c_str(), f.key);
}

} // namespace

std::string nsf_rest(const char* piece, size_t prefix_length)
{
    size_t len = std::strlen(piece);
    if (len <= prefix_length)
        return std::string();
    return std::string(piece + prefix_length, len - prefix_length - 1);
}

nsf_line_source::nsf_line_source(const char* path, int width)
    : file_(path ? std::fopen(path, "r") : nullptr)
    , width_(width < 1 ? 1 : width > max_width ? max_width : width)
{
}

nsf_line_source::~nsf_line_source()
{
    if (file_)
        std::fclose(file_);
}

const char* nsf_line_source::next()
{
    if (!file_ || !std::fgets(piece_, width_ + 1, file_))
        return nullptr;
    if (line_start_)
        ++line_;
    size_t len = std::strlen(piece_);
    line_start_ = len > 0 && piece_[len - 1] == '\n';
    return piece_;
}

int nsf_read(const char* path, const char* kind, const nsf_field* fields, size_t count,
             void (*on_record)(void* context), void* context, bool stop_at_ignore)
{
    nsf_line_source lines(path);
    if (!lines.is_open())
        return -1;
    // Callers pass the rotating buffer of apply_game_path, which the record
    // callbacks replace when they load images: messages use our own copy.
    const std::string name = path;
    std::string opening = std::string(kind) + " = {";
    // Carried keys keep the previous record's value; the first record of a
    // file starts them from the same defaults as the others.
    for (size_t i = 0; i < count; ++i)
        set_default(fields[i]);
    while (const char* piece = lines.next()) {
        if (stop_at_ignore && std::strncmp(piece, "/ignore", 7) == 0)
            break;
        if (std::strncmp(piece, opening.c_str(), opening.size()) == 0) {
            for (size_t i = 0; i < count; ++i)
                if (!fields[i].carried)
                    set_default(fields[i]);
            continue;
        }
        if (piece[0] == '}') {
            on_record(context);
            continue;
        }
        if (piece[0] != '\t')
            continue;
        for (size_t i = 0; i < count; ++i) {
            const nsf_field& f = fields[i];
            size_t klen = std::strlen(f.key);
            if (std::strncmp(piece + 1, f.key, klen) != 0 || std::strncmp(piece + 1 + klen, " = ", 3) != 0)
                continue;
            const char* value = piece + 1 + klen + 3;
            if (f.kind == NSF_TEXT) {
                // The value ends one character before the piece: that
                // character is the newline of a whole line.
                size_t vlen = std::strlen(value);
                std::string text(value, vlen ? vlen - 1 : 0);
                nsf_copy(static_cast<char*>(f.target), f.size, text.c_str());
            } else {
                parse_number(f, value, name.c_str(), lines.line());
            }
            break;
        }
    }
    return 0;
}
