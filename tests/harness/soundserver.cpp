/*
 * Runs a private PulseAudio server as a child process and talks to it through pactl. The
 * constructor checks both tools, forks the server and polls it until it answers; a failure is kept
 * in mFailure rather than thrown. Server and clients meet at one socket below mDir, which
 * address() names for both.
 */
#include "harness/soundserver.h"

#include "harness/childprocess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vntest {
namespace {

bool runs(const std::vector<std::string>& argv)
{
    const ChildResult r = runProgram(argv);
    return r.exited && r.exitCode == 0;
}

} // namespace

SoundServer::SoundServer()
{
    for (const char* tool : {"pulseaudio", "pactl"}) {
        if (!runs({tool, "--version"})) {
            mFailure = tool;
            mMissingTool = true;
            return;
        }
    }
    mkdir(mDir.file("home").c_str(), 0700);
    mkdir(mDir.file("run").c_str(), 0700);
    const std::string log = mDir.file("log");
    // Module name and arguments form one string, since -L takes a single argument. With
    // auth-anonymous=1 clients need no cookie.
    const std::string socket = "module-native-protocol-unix auth-anonymous=1 socket=" + mDir.file("run/native");
    mPid = fork();
    if (mPid == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        setenv("HOME", mDir.file("home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", mDir.file("run").c_str(), 1);
        // No start-up script: a null output and a socket only, whatever the
        // machine's configuration loads.
        execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
               "--log-target=stderr", "-L", "module-null-sink", "-L", socket.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit skips the exit handlers and static destructors
        // inherited from the test program.
        _exit(127);
    }
    const std::vector<std::string> env = {"PULSE_SERVER=" + address(), "HOME=" + mDir.file("home")};
    // Up to 200 probes with 100 ms between them, so 20 s of sleep plus the time pactl takes.
    for (int waited = 0; waited < 20000; waited += 100) {
        const ChildResult r = runProgram({"pactl", "info"}, env);
        if (r.exited && r.exitCode == 0)
            return;
        if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
            // The server has ended and is reaped here, so the destructor must not signal a pid
            // that may since belong to another process.
            mPid = -1;
            break;
        }
        usleep(100 * 1000);
    }
    mFailure = "the sound server did not start:\n" + readFile(log);
}

SoundServer::~SoundServer()
{
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        // Waits for the end, since mDir is destroyed after this body and removes the folder the
        // server uses.
        waitpid(mPid, nullptr, 0);
    }
}

void SoundServer::enterClientEnvironment() const
{
    setenv("PULSE_SERVER", address().c_str(), 1);
    setenv("HOME", mDir.file("home").c_str(), 1);
}

std::string SoundServer::streams() const
{
    const ChildResult r =
        runProgram({"pactl", "list", "short", "sink-inputs"}, {"PULSE_SERVER=" + address(), "HOME=" + mDir.file("home")});
    std::istringstream in(r.out);
    std::string line, result;
    // Keeps what follows the last tab: "7\t0\t3\tmodule\ts16le 1ch 22050Hz" gives "s16le 1ch
    // 22050Hz". Without a tab, npos + 1 wraps to 0 and the whole line stays.
    while (std::getline(in, line))
        result += line.substr(line.rfind('\t') + 1) + "\n";
    return result;
}

} // namespace vntest
