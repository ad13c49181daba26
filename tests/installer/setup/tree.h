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

} // namespace installertest
