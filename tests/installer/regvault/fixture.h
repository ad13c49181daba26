#pragma once
// A temporary home and install root for database tests.
#include "detect.h"
#include "regvault.h"

#include "harness/tempdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class RegvaultFixture {
public:
    RegvaultFixture()
    {
        unsetenv("REGVAULT_XML_BASE");
        home = tmp.file("home");
        root = tmp.file("root");
        mkdir(home.c_str(), 0755);
        mkdir(root.c_str(), 0755);
        detect_set_home(home.c_str());
    }
    ~RegvaultFixture() { detect_set_home(nullptr); }

    // Writes a file below the root and gives its full path.
    std::string put(const std::string& rel, const std::string& contents)
    {
        tmp.write("root/" + rel, contents);
        return root + "/" + rel;
    }

    vntest::TempDir tmp;
    std::string home;
    std::string root;
};
