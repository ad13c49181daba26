#include "script.h"

#include "install.h"
#include "install_ui.h"
#include "intl.h"
#include "log.h"
#include "options.h"
#include "runs.h"
#include "shellquote.h"
#include "spawn.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int max_curdirs = 10;
std::vector<std::string> curdirs;

std::string current_directory()
{
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return std::string();
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

bool names_readable_file(const char* script)
{
    struct stat st;
    return *script && stat(script, &st) == 0 && S_ISREG(st.st_mode) && access(script, R_OK) == 0;
}

std::string script_text(install_info* info, const char* script)
{
    auto quoted = [](const char* value) { return shell_dq_escape(value ? value : ""); };
    const char* cdrom = info->cdroms_list && info->cdroms_list->mounted ? info->cdroms_list->mounted : "";
    const char* distro = info->distro != DISTRO_NONE ? distribution_symbol[info->distro] : "";
    std::string text = "#!/bin/sh\n";
    text += "SETUP_PRODUCTNAME=\"" + quoted(info->name) + "\"\n";
    text += "SETUP_PRODUCTVER=\"" + quoted(info->version) + "\"\n";
    text += "SETUP_INSTALLPATH=\"" + quoted(info->install_path) + "\"\n";
    text += "SETUP_SYMLINKSPATH=\"" + quoted(info->symlinks_path) + "\"\n";
    text += "SETUP_CDROMPATH=\"" + quoted(cdrom) + "\"\n";
    text += "SETUP_DISTRO=\"" + quoted(distro) + "\"\n";
    text += "SETUP_OPTIONTAGS=\"" + quoted(get_optiontags_string(info)) + "\"\n";
    text += "export SETUP_PRODUCTNAME SETUP_PRODUCTVER SETUP_INSTALLPATH SETUP_SYMLINKSPATH "
            "SETUP_CDROMPATH SETUP_DISTRO SETUP_OPTIONTAGS\n";
    if (names_readable_file(script)) {
        // A script file of the medium runs by its full path, as one word,
        // and receives the wrapper's argument.
        std::string path = script[0] == '/' ? script : current_directory() + "/" + script;
        text += shell_sq_quote(path) + " \"$@\"";
    } else {
        // The product's own shell code: running it is the point.
        text += script;
    }
    text += "\n";
    return text;
}

} // namespace

namespace {
int start_and_wait(install_info* info, const char* cmd, const char* arg, int warn);
}

int run_script(install_info* info, const char* script, int arg)
{
    std::string text = script_text(info, script);
    // Named in the run's journal before it is made: a run killed while the
    // script runs leaves it to the next run to remove.
    std::string name;
    int fd = run_create_unique(std::string(info->install_path) + "/tmp_script_", 0700, &name);
    if (fd < 0)
        fd = run_create_unique("/tmp/tmp_script_", 0700, &name);
    if (fd < 0)
        return -1;
    bool ok = write_all(fd, text.data(), text.size()) && fchmod(fd, 0755) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(name.c_str());
        return -1;
    }
    std::string argument = arg >= 0 ? std::to_string(arg) : std::string(info->install_path);
    int status = start_and_wait(info, name.c_str(), argument.c_str(), 1);
    unlink(name.c_str());
    check_abort_signal();
    return status;
}

namespace {

// Starts the program and waits; a caught signal ends the child and returns,
// leaving the abort to the caller.
int start_and_wait(install_info* info, const char* cmd, const char* arg, int warn)
{
    log_debug("Running command: '%s' '%s'\n", cmd, arg ? arg : "");
    std::vector<std::string> argv = {cmd};
    if (arg)
        argv.push_back(arg);
    spawn_options opts;
    opts.search_path = true;
    // The scripts of the rollback run to their end, as the rollback does.
    opts.ignore_interrupts = abort_begun();
    opts.poll = [info] {
        // The abort path runs in the caller, not here: the child is ended
        // first so that the rollback does not race with it.
        if (caught_signal)
            return false;
        if (UI.idle)
            UI.idle(info);
        return true;
    };
    spawn_result r = spawn_and_wait(argv, opts);
    if (!r.forked) {
        // No child at all: never a success, so that a check or command it
        // stood for counts as failed.
        std::fprintf(stderr, "fork: %s\n", std::strerror(r.exec_errno));
        return -1;
    }
    if (!r.started) {
        if (warn) {
            std::fprintf(stderr, "execv: %s\n", std::strerror(r.exec_errno));
            std::fprintf(stderr, "Command: %s\n", cmd);
        }
        return 1;
    }
    if (r.signaled)
        return 1;
    return r.status;
}

} // namespace

int run_command(install_info* info, const char* cmd, const char* arg, int warn)
{
    int status = start_and_wait(info, cmd, arg, warn);
    check_abort_signal();
    return status;
}

void push_curdir(const char* path)
{
    if (curdirs.size() >= size_t(max_curdirs)) {
        std::fprintf(stderr, "ERROR: Too many curdirs. FIX IT!\n");
        return;
    }
    std::string cwd = current_directory();
    if (cwd.empty())
        perror("getcwd");
    curdirs.push_back(cwd);
    if (chdir(path) < 0)
        std::fprintf(stderr, "chdir(push: %s): %s\n", path, std::strerror(errno));
}

void pop_curdir()
{
    if (curdirs.empty())
        return;
    std::string dir = curdirs.back();
    curdirs.pop_back();
    if (chdir(dir.c_str()) < 0)
        std::fprintf(stderr, "chdir(pop: %s): %s\n", dir.c_str(), std::strerror(errno));
}

int curdir_depth() { return int(curdirs.size()); }
