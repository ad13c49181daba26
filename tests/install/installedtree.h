#pragma once
// The build installed once per test run with `cmake --install` into a
// temporary stage (DESTDIR), and the installed programs started from there
// as a user starts them: with nothing in their environment but DISPLAY and
// HOME.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace installtest {

struct InstalledTree {
    bool ok = false;
    std::string log;          // what the install printed
    std::string stage;        // the DESTDIR folder; empty for none
    std::string installPrefix; // the prefix given to the install
    std::string prefix;       // stage + that prefix
    std::vector<std::string> files; // every installed file and link, relative to the stage, sorted

    // <prefix>/<the configured folder>/<name>; absolute configured folders
    // are taken below the stage.
    std::string bin(const std::string& name) const;
    std::string data(const std::string& name) const;
    std::string lib(const std::string& name) const;
    // The settings folder, which follows the prefix given to the install:
    // <stage>/etc/xdg for /usr, <prefix>/etc/xdg otherwise.
    std::string config(const std::string& name) const;

private:
    std::string below(const char* variable, const std::string& name) const;
};

// Installs the build with `cmake --install` into a stage (DESTDIR; none when
// empty) with a prefix (the configured one when empty).
InstalledTree installBuild(const std::string& stage, const std::string& prefix = std::string());

// The build installed once per test run into a temporary stage.
const InstalledTree& installedTree();

// Whether the build holds a product area ("strategy", "installer" ...).
bool built(const std::string& area);

// The environment a user's program starts with here: HOME, the session's
// XDG_RUNTIME_DIR, and DISPLAY when a display is open (and a sanitizer
// build's runtime options).
std::vector<std::string> userEnvironment(const std::string& home);

// A program running beside the test, with exactly the given environment,
// its output (standard output and error) in a file.
class Program {
public:
    Program(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& workDir,
            const std::string& outFile);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool alive();
    // Waits for the end; true when it ended by itself in time, status then
    // holds how.
    bool waitExit(int timeoutMs);
    std::string output() const;

    pid_t pid = -1;
    int status = 0;

private:
    std::string mOut;
    bool mReaped = false;
};

void sleepMs(int ms);

// Polls a condition instead of sleeping a fixed time.
template <typename Pred>
bool waitFor(Pred pred, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (pred())
            return true;
        sleepMs(100);
    }
    return pred();
}

} // namespace installtest
