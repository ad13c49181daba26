// A test program for the test command's own checks, started as
//   vntest_probe <what> <ready file>
// It makes a temporary folder with a file in it, as a test does, then:
//   pass   ends as a test program that passed;
//   fail   ends as one that failed;
//   leave  ends at once, as a program killed outright, leaving its folder;
//   closed closes a folder below it to writers (0555), as tests of
//          read-only folders do, and ends as a program that passed;
//   wait   writes the ready file and waits for the end of the run;
//   detach starts a process in a session of its own that would run on for
//          good (as a server that leaves for one does), and passes;
//   capture captures its standard error as tests do, writes the ready file
//          and waits for the end of the run.
#include "harness/tempdir.h"
#include "harness/testrun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    vntest::startTestProgram();
    if (argc < 3)
        return 2;
    const std::string what = argv[1];
    vntest::TempDir dir;
    dir.write("config-home/probe.conf", what + "\n");
    if (what == "leave")
        _exit(0);
    if (what == "closed") {
        dir.write("closed/table.dat", "T=1\n");
        chmod(dir.file("closed").c_str(), 0555);
        return 0;
    }
    if (what == "detach") {
        const pid_t child = fork();
        if (child == 0) {
            setsid();
            if (fork() == 0) {
                const int devnull = open("/dev/null", O_RDWR);
                for (int fd = 0; fd < 3; ++fd)
                    dup2(devnull, fd);
                for (;;)
                    pause();
            }
            _exit(0);
        }
        waitpid(child, nullptr, 0);
        return 0;
    }
    if (what == "capture")
        testing::internal::CaptureStderr();
    if (what == "wait" || what == "capture") {
        std::FILE* ready = std::fopen(argv[2], "w");
        if (ready)
            std::fclose(ready);
        pause();
    }
    return what == "pass" ? 0 : 1;
}
