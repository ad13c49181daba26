#pragma once
// A listing of a folder tree for comparisons: relative path -> kind, mode
// and contents (or link target, or device number).
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "harness/tempdir.h"

namespace installertest {

inline void list_tree(const std::string& root, const std::string& rel, std::map<std::string, std::string>* out)
{
    std::string dir = rel.empty() ? root : root + "/" + rel;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string child = rel.empty() ? name : rel + "/" + name;
        std::string full = root + "/" + child;
        struct stat st;
        lstat(full.c_str(), &st);
        char mode[16];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        if (S_ISDIR(st.st_mode)) {
            (*out)[child] = std::string("dir ") + mode;
            list_tree(root, child, out);
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096] = {};
            readlink(full.c_str(), target, sizeof target - 1);
            (*out)[child] = std::string("link ") + target;
        } else if (S_ISFIFO(st.st_mode)) {
            (*out)[child] = std::string("fifo ") + mode;
        } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
            (*out)[child] = std::string(S_ISCHR(st.st_mode) ? "char " : "block ") + mode + " " +
                            std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
        } else {
            (*out)[child] = std::string("file ") + mode + " " + vntest::readFile(full);
        }
    }
    closedir(d);
}

inline std::map<std::string, std::string> tree(const std::string& root)
{
    std::map<std::string, std::string> out;
    list_tree(root, "", &out);
    return out;
}

// The paths of a listing that name copies a run keeps aside.
inline std::vector<std::string> kept_names(const std::map<std::string, std::string>& tree)
{
    std::vector<std::string> out;
    for (const auto& [path, what] : tree)
        if (path.find("setup-kept") != std::string::npos)
            out.push_back(path);
    return out;
}

// A listing of a world without its home's product database.
inline std::map<std::string, std::string> without_database_home(std::map<std::string, std::string> tree)
{
    for (auto it = tree.begin(); it != tree.end();)
        it = it->first.rfind("home/.quor", 0) == 0 ? tree.erase(it) : std::next(it);
    return tree;
}

// The product's entries in its document, without its scripts (each
// installation over an earlier one adds the product's removal script
// once more).
inline std::string entries_of(const std::string& document)
{
    std::string out;
    size_t start = 0;
    while (start < document.size()) {
        size_t end = document.find('\n', start);
        std::string line = document.substr(start, end - start);
        if (line.find("<script") == std::string::npos)
            out += line + "\n";
        start = end == std::string::npos ? document.size() : end + 1;
    }
    return out;
}

} // namespace installertest
