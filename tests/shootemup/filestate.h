#pragma once
// What a folder or file is like, to compare before and after a game or a
// save: a file's place, owners and mode (the same after a rewrite in place,
// not after a replacement), a folder's names, and a folder as find lists it.
#include "harness/childprocess.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace filestate {

inline std::string identity(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return "missing";
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " "
        + std::to_string(st.st_mode & 07777);
}

inline std::string sortedLines(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Names in a folder, sorted, one a line.
inline std::string listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return sortedLines(names);
}

// Every name below a folder with its kind, size, owners, mode and link
// target, sorted.
inline std::string snapshot(const std::string& folder)
{
    return sortedLines(vntest::findListing(folder, "%P %y %s %U:%G %m %l"));
}

// A table as a read takes it: the text, then perhaps blank lines only
// (what an in-place save pads a shorter table with).
inline bool readsAs(const std::string& text, const std::string& table)
{
    return text.compare(0, table.size(), table) == 0 && text.find_first_not_of('\n', table.size()) == std::string::npos;
}

// Whether strace is there, to stop or kill a save at a chosen call.
inline bool haveStrace()
{
    return vntest::runProgram({"strace", "-V"}).exitCode == 0;
}

} // namespace filestate
