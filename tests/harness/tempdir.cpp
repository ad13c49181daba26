#include "harness/tempdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace vntest {

namespace {

struct Made {
    pid_t owner;
    std::vector<std::string> paths;
};

// Never destroyed: it serves at the very end of the process.
Made& made()
{
    static Made* m = new Made{getpid(), {}};
    if (m->owner != getpid())
        *m = Made{getpid(), {}};
    return *m;
}

// One line a folder, appended in a single write so that programs running
// side by side do not mix their lines.
void logFolder(const std::string& path)
{
    const char* log = getenv("VN_TEST_FOLDER_LOG");
    if (!log || !*log)
        return;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string line = path + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    close(fd);
}

// Tests close folders of their own to readers and writers (a read-only
// folder below a table, say) and do not always open them again; their
// owner may open them up, so that nothing of the test stays behind.
void openUp(const fs::path& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    if (st.st_uid == geteuid() && (st.st_mode & S_IRWXU) != S_IRWXU)
        chmod(path.c_str(), (st.st_mode & 07777) | S_IRWXU);
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        openUp(it->path());
}

void removeWhole(const std::string& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    if (!ec)
        return;
    openUp(path);
    fs::remove_all(path, ec);
}

} // namespace

TempDir::TempDir()
{
    std::string base = fs::temp_directory_path().string() + "/vntest-XXXXXX";
    if (!mkdtemp(base.data()))
        throw std::runtime_error("mkdtemp failed");
    mPath = base;
    mOwner = getpid();
    made().paths.push_back(mPath);
    logFolder(mPath);
}

TempDir::~TempDir()
{
    // A child that ends through exit() runs the destructors of the static
    // folders it shares with its parent, which still uses them.
    if (getpid() != mOwner)
        return;
    removeWhole(mPath);
}

void removeTempDirsAgain()
{
    Made& m = made();
    for (const std::string& path : m.paths)
        removeWhole(path);
}

void TempDir::write(const std::string& name, const std::string& contents) const
{
    fs::path p = fs::path(mPath) / name;
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << contents;
}

std::string copyProgram(const std::string& program, const std::string& folder)
{
    const std::string copy = folder + "/" + fs::path(program).filename().string();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms(0755), fs::perm_options::replace);
    return copy;
}

struct XdgSandbox::Saved {
    std::map<std::string, std::optional<std::string>> values;
};

namespace {
const char* const kXdgVars[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_RUNTIME_DIR", "HOME"};
}

XdgSandbox::XdgSandbox() : mSaved(new Saved)
{
    for (const char* v : kXdgVars) {
        const char* old = getenv(v);
        mSaved->values[v] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    for (const char* d : {"home", "data-home", "data1", "data2", "config-home", "config1", "runtime"})
        fs::create_directories(mRoot.file(d));
    fs::permissions(mRoot.file("runtime"), fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", mRoot.file("runtime").c_str(), 1);
    setenv("HOME", mRoot.file("home").c_str(), 1);
    setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    setenv("XDG_DATA_DIRS", (dataDir(1) + ":" + dataDir(2)).c_str(), 1);
    setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    setenv("XDG_CONFIG_DIRS", configDir().c_str(), 1);
}

XdgSandbox::~XdgSandbox()
{
    for (const auto& [name, value] : mSaved->values) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    delete mSaved;
}

std::string readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool pathExists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

} // namespace vntest
