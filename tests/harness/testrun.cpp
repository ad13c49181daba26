#include "harness/testrun.h"

#include "harness/tempdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace vntest {

namespace {

pid_t gProgram = 0;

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
