#pragma once
// The record syntax shared by every data file of the game: lines read in
// pieces of at most 79 characters, "kind = {" opens a record, tab-indented
// "key = value" lines set values, "}" closes it.
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

enum nsf_kind { NSF_TEXT, NSF_INT, NSF_REAL };

struct nsf_field {
    const char* key;      // without the leading tab and the " = "
    nsf_kind kind;
    void* target;         // char[size], int or double
    size_t size;          // text capacity, the terminating zero included
    bool carried;         // not reset by the opening line
    const char* text_default;
    double number_default;
    // The numbers an int field takes; any other does not fit it. A field
    // the game scales (seconds kept as milliseconds) takes fewer than int.
    long int_min = INT_MIN;
    long int_max = INT_MAX;
};

// Reads path and calls on_record(context) at every "}" with the values
// in the fields' targets. Returns 0, or -1 when the file cannot be opened
// (nothing is printed then: the callers' messages differ). With
// stop_at_ignore, reading ends at the first line that begins "/ignore".
int nsf_read(const char* path, const char* kind, const nsf_field* fields, size_t count,
             void (*on_record)(void* context), void* context, bool stop_at_ignore);

// Copies text into a field of the given capacity, always terminated.
void nsf_copy(char* dst, size_t size, const char* src);

// The text of a piece after a prefix, without the piece's last character
// (the newline of a whole line; a final line without one loses its last
// character, as every reader of the game's files does).
std::string nsf_rest(const char* piece, size_t prefix_length);

// Whether a piece begins with prefix (a tab-indented key with its " = ",
// or a block's opening line).
inline bool nsf_starts(const char* piece, const char* prefix)
{
    return std::strncmp(piece, prefix, std::strlen(prefix)) == 0;
}

// The lines of a data file in pieces of at most 79 characters (or another
// width some readers use, at most 499): the way every reader of the game's
// text files sees them. A piece ends with the line's newline when the line
// ends within it.
class nsf_line_source {
public:
    static const int max_width = 499;
    explicit nsf_line_source(const char* path, int width = 79);
    ~nsf_line_source();
    nsf_line_source(const nsf_line_source&) = delete;
    nsf_line_source& operator=(const nsf_line_source&) = delete;

    bool is_open() const { return file_ != nullptr; }
    // The next piece, or null at the end of the file.
    const char* next();
    // The number of the line the last piece came from, from 1.
    int line() const { return line_; }

private:
    FILE* file_;
    int width_;
    char piece_[max_width + 1];
    int line_ = 0;
    bool line_start_ = true;
};
