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

// Where a folder entry lies, without following it when it is a link: the
// real path of its folder and its name.
fs::path entryLocation(const fs::path& path)
{
    std::error_code ec;
    const fs::path normal = fs::absolute(path, ec).lexically_normal();
    const fs::path folder = fs::weakly_canonical(normal.parent_path(), ec);
    return (ec ? normal.parent_path() : folder) / normal.filename();
}

// Whether a path cannot be followed because its links lead round in a circle.
bool loops(const fs::path& path)
{
    std::error_code ec;
    (void)fs::status(path, ec);
    return ec == std::errc::too_many_symbolic_link_levels;
}

// Whether a link at `link` to `target` would lead back to itself: the target
// is that very entry, or reaches it through links.
bool leadsBack(const fs::path& target, const fs::path& link)
{
    const fs::path place = entryLocation(link);
    if (entryLocation(target) == place || loops(target))
        return true;
    std::error_code ec;
    const fs::path resolved = fs::canonical(target, ec);
    return !ec && resolved == place;
}

// Points link at target, unless something other than a link stands there:
// that is the user's own and stays. Never a link that leads back to itself,
// which would hide the game's files from the game and from an install.
bool linkTo(const fs::path& target, const fs::path& link)
{
    if (leadsBack(target, link))
        return true;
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

bool sameFolder(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

bool prepareUserGameFolder(const std::string& dataFolder, const std::string& userFolder)
{
    // Installed with the user's own prefix, the data are the game folder.
    if (sameFolder(dataFolder, userFolder))
        return true;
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

int mendGameFolder(const std::string& folder)
{
    int removed = 0;
    for (const fs::path& dir : {fs::path(folder), fs::path(folder) / "cfg"}) {
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(dir, ec)))
            continue;
        std::vector<fs::directory_entry> entries;
        if (!listFolder(dir, entries))
            continue;
        // Every link of a circle goes, whichever is found first.
        std::vector<fs::path> circle;
        for (const fs::directory_entry& entry : entries)
            if (entry.is_symlink(ec) && loops(entry.path()))
                circle.push_back(entry.path());
        for (const fs::path& link : circle)
            removed += fs::remove(link, ec);
    }
    if (removed)
        std::cerr << "gorlax: removed " << removed << (removed == 1 ? " link" : " links") << " in " << folder
                  << " that led back to " << (removed == 1 ? "itself" : "themselves") << std::endl;
    return removed;
}

std::string installedDataFolder(const std::string& programFolder)
{
    std::string text = (fs::path(programFolder) / GORLAX_DATA_FROM_BINDIR).lexically_normal().string();
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

namespace {

// The data folder of this program, whether or not it holds a game.
std::string ownDataFolder()
{
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : installedDataFolder(program.parent_path().string());
}

} // namespace

std::string installedGameFolder()
{
    const std::string folder = ownDataFolder();
    return !folder.empty() && holdsGame(folder) ? folder : std::string();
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
    const std::string user = userGameFolder();
    if (!user.empty())
        mendGameFolder(user);
    const std::string data = installedGameFolder();
    if (data.empty()) {
        std::error_code ec;
        const std::string own = ownDataFolder();
        if (!own.empty() && fs::is_directory(own, ec))
            std::cerr << "gorlax: the game's files in " << own
                      << " are incomplete (images, sound and cfg are needed): install gorlax again" << std::endl;
        return;
    }
    if (!user.empty() && prepareUserGameFolder(data, user) && chdir(user.c_str()) == 0)
        return;
    std::cerr << "gorlax: playing in " << data << ", where key bindings and high scores may not be kept"
              << std::endl;
    if (chdir(data.c_str()) != 0)
        std::cerr << "gorlax: cannot change to " << data << ": " << std::strerror(errno) << std::endl;
}
