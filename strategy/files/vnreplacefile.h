#pragma once
// Gives a file new contents so that a failure at any point (a full disk, a
// size limit, a crash) leaves it as it was. The contents are written into a
// file beside it and renamed over it where that keeps the file what it is:
// its owner, its group, its mode and its other hard links. Where it would
// not (another user's file, a file the player cannot give its group, a
// hard-linked file, a folder that takes no new file or refuses the rename,
// as a sticky one does), the file is rewritten where it stands, the room for
// the new contents reserved before a byte of the old ones is overwritten,
// shorter contents padded to the old length with what the file's reader
// passes over, then cut: killed at any moment, it holds the old contents or
// the new ones. Plain POSIX and standard strings, so any program of the
// suite can use it.
#include <cstddef>
#include <functional>
#include <string>

namespace vnreplace {

enum class Step {
    Open,    // the file could not be opened for writing, nor made
    Write,   // the contents could not be written (no room, a size limit)
    Replace, // the finished file could not be renamed over the old one
    Taken,   // rewritten in place, but meanwhile another replacement gave
             // the name a file of its own: what was written is lost
};

struct Outcome {
    bool ok = true;
    Step step = Step::Open; // where it failed
    int error = 0;          // the errno of that failure
    bool inPlace = false;   // rewritten where it stands
};

// What the file's reader passes over after the contents: bytes(n) gives n
// bytes of it, for any n of at least `least`. An in-place rewrite covers the
// rest of longer old contents with it, and takes with it the room that a
// file system cannot keep aside past the end.
struct Padding {
    size_t least = 0;
    std::function<std::string(size_t n)> bytes;
};

// target: the file itself, links already followed (a link stays a link
// only when the file it names is written). A new file gets what a plain
// open gives it, 0666 less the umask. A file the caller may not write is
// refused, as an open for writing refuses it, even where the folder would
// let another take its name. A replacement from beside gives the new file
// the old one's owner, group, mode, access list and other extended
// attributes, or is made in place. Contents that the file-size limit would
// stop halfway are refused before a byte is written.
Outcome replaceContents(const std::string& target, const std::string& bytes, const Padding& padding);

// The temporary file a replacement of target by this process writes
// first: target + ".tmp-" + the process number (and "-n" for a second
// try). Those of processes that no longer run are left by replacements
// that were killed; the next replacement of the same file removes them,
// also one made in place.
std::string temporaryPrefix(const std::string& target);

} // namespace vnreplace
