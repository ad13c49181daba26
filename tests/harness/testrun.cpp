#include "harness/testrun.h"

#include "harness/tempdir.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace vntest {

namespace {

pid_t gProgram = 0;

// The test framework captures a test's standard output or error into a
// file it makes in /tmp, whatever TMPDIR says, and takes it away when the
// capture ends; a program stopped by a signal in between left it there.
// Where standard output or error is such a file of the framework's in
// this program (not a child's: it shares its parent's capture), the file
// goes before the signal ends the program as it would have.
constexpr char kCapturePrefix[] = "/tmp/gtest_captured_stream.";

void removeCaptureFilesAndEnd(int signal)
{
    if (getpid() == gProgram) {
        for (const int fd : {1, 2}) {
            char path[256];
            const ssize_t n = readlink(fd == 1 ? "/proc/self/fd/1" : "/proc/self/fd/2", path, sizeof path - 1);
            if (n <= 0)
                continue;
            path[n] = '\0';
            struct stat open, named;
            if (std::strncmp(path, kCapturePrefix, sizeof kCapturePrefix - 1) == 0 && fstat(fd, &open) == 0
                && lstat(path, &named) == 0 && S_ISREG(named.st_mode) && open.st_dev == named.st_dev
                && open.st_ino == named.st_ino && named.st_uid == geteuid())
                unlink(path);
        }
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

void removeCaptureFilesOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        // A signal the program was started to ignore stays ignored.
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = removeCaptureFilesAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

// Runs after main and after the destructors of what was made since the
// program started, which may still write into the folders of the tests.
void endTestProgram()
{
    if (getpid() == gProgram)
        removeTempDirsAgain();
}

} // namespace

void startTestProgram()
{
    if (gProgram == 0)
        atexit(endTestProgram);
    gProgram = getpid();
    removeCaptureFilesOnSignals();
    // A test that starts its own program again gives it the home it is to
    // have.
    if (getenv("VN_TEST_PROGRAM_HOME"))
        return;
    // Never destroyed: removeTempDirsAgain takes it away at the very end.
    static const TempDir* folder = new TempDir();
    mkdir(folder->file("home").c_str(), 0700);
    mkdir(folder->file("runtime").c_str(), 0700);
    setenv("HOME", folder->file("home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder->file("runtime").c_str(), 1);
    setenv("VN_TEST_PROGRAM_HOME", folder->file("home").c_str(), 1);
}

int runAllTests()
{
    const int status = RUN_ALL_TESTS();
    // Returned, not exited with: a crash in the clean-up after main must still
    // fail the program.
    if (status == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return kSkippedStatus;
    return status;
}

} // namespace vntest
