#pragma once
// A test's own copy of the generated game folder, as the build made it: what
// a game played there wrote (key bindings, the high-score table and its
// temporary, lock and damaged files) is the player's, not the test's.
#include <filesystem>
#include <string>
#include <vector>

inline void copyRunFolder(const std::string& to)
{
    namespace fs = std::filesystem;
    fs::copy(GORLAX_RUN_DIR, to, fs::copy_options::recursive);
    std::vector<fs::path> played;
    for (const fs::directory_entry& entry : fs::directory_iterator(to + "/cfg")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("gorlax.cfg", 0) == 0 || name.rfind("highscore.dat", 0) == 0)
            played.push_back(entry.path());
    }
    for (const fs::path& path : played)
        fs::remove(path);
}
