#include "gamefolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Points link at target, unless something other than a link stands there:
// that is the user's own and stays.
bool linkTo(const fs::path& target, const fs::path& link)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(link, ec);
    if (fs::exists(status)) {
        if (!fs::is_symlink(status))
            return true;
        if (fs::read_symlink(link, ec) == target)
            return true;
        fs::remove(link, ec);
    }
    fs::create_symlink(target, link, ec);
    if (ec) {
        std::cerr << "gorlax: cannot link " << link.string() << " to " << target.string() << ": " << ec.message()
                  << std::endl;
        return false;
    }
    return true;
}

// The entries of a folder; false, with a message, when it cannot be read.
bool listFolder(const fs::path& folder, std::vector<fs::directory_entry>& entries)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(*it);
    if (ec) {
        std::cerr << "gorlax: cannot read " << folder.string() << ": " << ec.message() << std::endl;
        return false;
    }
    return true;
}

} // namespace

bool holdsGame(const std::string& folder)
{
    const fs::path base(folder);
    std::error_code ec;
    return fs::is_directory(base / "images", ec) && fs::is_directory(base / "sound", ec)
        && fs::is_directory(base / "cfg", ec);
}

bool prepareUserGameFolder(const std::string& dataFolder, const std::string& userFolder)
{
    const fs::path data(dataFolder);
    const fs::path user(userFolder);
    std::error_code ec;
    fs::create_directories(user / "cfg", ec);
    if (ec || !fs::is_directory(user / "cfg", ec)) {
        std::cerr << "gorlax: cannot make the game folder " << (user / "cfg").string() << ": "
                  << (ec ? ec.message() : "not a folder") << std::endl;
        return false;
    }
    std::vector<fs::directory_entry> top, cfg;
    if (!listFolder(data, top) || !listFolder(data / "cfg", cfg))
        return false;
    for (const fs::directory_entry& entry : top) {
        const fs::path name = entry.path().filename();
        if (name != "cfg" && !linkTo(entry.path(), user / name))
            return false;
    }
    for (const fs::directory_entry& entry : cfg) {
        if (entry.is_regular_file(ec) && !linkTo(entry.path(), user / "cfg" / entry.path().filename()))
            return false;
    }
    return true;
}

std::string installedGameFolder()
{
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::string();
    const fs::path folder = (program.parent_path() / GORLAX_DATA_FROM_BINDIR).lexically_normal();
    std::string text = folder.string();
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return holdsGame(text) ? text : std::string();
}

std::string userGameFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/gorlax";
    std::string home;
    if (const char* env = std::getenv("HOME"))
        home = env;
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    if (home.empty())
        return std::string();
    return home + "/.local/share/gorlax";
}

void enterGameFolder()
{
    if (holdsGame("."))
        return;
    const std::string data = installedGameFolder();
    if (data.empty())
        return;
    const std::string user = userGameFolder();
    if (!user.empty() && prepareUserGameFolder(data, user) && chdir(user.c_str()) == 0)
        return;
    std::cerr << "gorlax: playing in " << data << ", where key bindings and high scores may not be kept"
              << std::endl;
    if (chdir(data.c_str()) != 0)
        std::cerr << "gorlax: cannot change to " << data << ": " << std::strerror(errno) << std::endl;
}
