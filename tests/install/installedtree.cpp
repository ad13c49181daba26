/*
 * Installs the finished build into a folder and records the result as an InstalledTree, then runs
 * programs from it as child processes. What to install and where its parts lie comes from the VN_
 * environment variables, which installBuild() and the path methods read at each call, so they must
 * still be set when a path is asked for. installedTree() keeps one such install for the whole
 * process. Program starts a child in its constructor, and alive(), waitExit() and the destructor
 * share its pid, status and mReaped.
 */
#include "installedtree.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace installtest {

namespace {

std::string env(const char* name)
{
    // getenv gives null for an unset name, which a std::string cannot be built from; unset and
    // empty therefore look the same to callers.
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::string InstalledTree::below(const char* variable, const std::string& name) const
{
    const std::string dir = env(variable);
    // With stage /tmp/s and install prefix /usr, "bin" gives /tmp/s/usr/bin, while an absolute
    // "/opt/bin" gives /tmp/s/opt/bin without the prefix.
    const std::string base = dir.rfind('/', 0) == 0 ? stage + dir : prefix + "/" + dir;
    return name.empty() ? base : base + "/" + name;
}

std::string InstalledTree::bin(const std::string& name) const { return below("VN_INSTALL_BINDIR", name); }
std::string InstalledTree::data(const std::string& name) const { return below("VN_INSTALL_DATADIR", name); }
std::string InstalledTree::lib(const std::string& name) const { return below("VN_INSTALL_LIBDIR", name); }

std::string InstalledTree::config(const std::string& name) const
{
    const std::string sysconf = env("VN_INSTALL_SYSCONFDIR");
    std::string base;
    // lexically_normal() keeps a trailing slash, so "/usr/" does not normalise to "/usr" and needs
    // its own comparison.
    if (sysconf.rfind('/', 0) == 0)
        base = stage + sysconf;
    else if (fs::path(installPrefix).lexically_normal() == "/usr" || installPrefix == "/usr/")
        base = stage + "/" + sysconf;
    else
        base = prefix + "/" + sysconf;
    base += "/xdg";
    return name.empty() ? base : base + "/" + name;
}

InstalledTree installBuild(const std::string& stage, const std::string& prefix)
{
    InstalledTree tree;
    tree.stage = stage;
    tree.installPrefix = prefix.empty() ? env("VN_INSTALL_PREFIX") : prefix;
    tree.prefix = stage + tree.installPrefix;
    std::vector<std::string> argv = {env("VN_CMAKE"), "--install", env("VN_BUILD_DIR")};
    // Without --prefix, cmake uses the prefix the build was configured with, so VN_INSTALL_PREFIX
    // has to name that same one for the paths to match.
    if (!prefix.empty())
        argv.insert(argv.end(), {"--prefix", prefix});
    const vntest::ChildResult r = vntest::runProgram(argv, {"DESTDIR=" + stage});
    tree.log = r.out + r.err;
    tree.ok = r.exited && r.exitCode == 0;
    const std::string root = stage.empty() ? tree.prefix : stage;
    // With an error code, a missing root yields an empty list instead of an exception, so a failed
    // install still returns its log.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // is_directory() follows links, so a link to a folder is listed only thanks to the second
        // test.
        if (!it->is_directory() || it->is_symlink())
            tree.files.push_back(it->path().lexically_relative(root).string());
    }
    // Directory iteration has no specified order.
    std::sort(tree.files.begin(), tree.files.end());
    return tree;
}

const InstalledTree& installedTree()
{
    // Static like the tree and constructed before it, so it is destroyed after it.
    static vntest::TempDir stage;
    static const InstalledTree tree = installBuild(stage.path());
    return tree;
}

bool built(const std::string& area)
{
    // Names match whole: "strategy,installer" holds "installer" but not "install", and blanks
    // around commas are not trimmed.
    std::stringstream areas(env("VN_AREAS"));
    std::string one;
    while (std::getline(areas, one, ','))
        if (one == area)
            return true;
    return false;
}

std::vector<std::string> userEnvironment(const std::string& home)
{
    std::vector<std::string> result = {"HOME=" + home};
    // A user's session has a runtime folder: without one, the sound and
    // desktop libraries make folders of their own in /tmp, which stay.
    if (!env("XDG_RUNTIME_DIR").empty())
        result.push_back("XDG_RUNTIME_DIR=" + env("XDG_RUNTIME_DIR"));
    if (!env("DISPLAY").empty())
        result.push_back("DISPLAY=" + env("DISPLAY"));
    // A sanitizer build's programs read their runtime's options from the
    // environment, and Mesa where it keeps compiled shaders (else below the
    // home of the password entry, not HOME's): they are the build's, not
    // the user's.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "MESA_SHADER_CACHE_DIR"})
        if (!env(name).empty())
            result.push_back(std::string(name) + "=" + env(name));
    return result;
}

Program::Program(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& workDir, const std::string& outFile)
    : mOut(outFile)
{
    pid = fork();
    if (pid == 0) {
        // Opened before chdir, so a relative outFile is resolved against the test's folder, not
        // workDir.
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        // _exit ends the child without running the exit handlers or flushing the stdio buffers
        // copied from the test. Status 120 means the setup failed, 121 that execve did.
        if (out < 0 || in < 0 || chdir(workDir.c_str()) != 0)
            _exit(120);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> args, envp;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        // execve does not search PATH: argv must be non-empty and begin with a path, which if
        // relative is resolved from workDir.
        execve(args[0], args.data(), envp.data());
        _exit(121);
    }
}

Program::~Program()
{
    if (alive()) {
        // SIGKILL cannot be caught, so the blocking wait ends, and it leaves no zombie.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

bool Program::alive()
{
    if (pid <= 0 || mReaped)
        return false;
    // Zero means still running; otherwise the child has been collected here and status holds how
    // it ended.
    if (waitpid(pid, &status, WNOHANG) == 0)
        return true;
    // Once collected, the pid may be given to another process, so the flag keeps later calls from
    // waiting for it or killing it.
    mReaped = true;
    return false;
}

bool Program::waitExit(int timeoutMs)
{
    // A timeout leaves the program running; the destructor ends it.
    return waitFor([this] { return !alive(); }, timeoutMs);
}

std::string Program::output() const { return vntest::readFile(mOut); }

void sleepMs(int ms) { usleep(useconds_t(ms) * 1000); }

} // namespace installtest
