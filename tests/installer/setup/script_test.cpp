/*
 * Checks what run_script and run_command hand to the programs they start and what they return, and
 * how push_curdir and pop_curdir keep their stack. The tests work on the install record and
 * temporary folder that InstallFixture builds afresh. Changes to the working directory, the
 * environment, the user or the process limit happen inside vntest::runInChild, so they end with
 * that child, and the parent then compares exit code, captured output or written files.
 */
#include "script.h"

#include "setup_fixture.h"

#include "harness/childprocess.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Scripts = InstallFixture;

TEST_F(Scripts, ScriptSeesTheExportedSettings)
{
    // The fixture only sets the path; the folder has to exist for the listing at the end.
    mkdir(install.c_str(), 0755);
    info->name = "game";
    info->version = "1.2";
    std::snprintf(info->symlinks_path, sizeof info->symlinks_path, "/usr/local/bin");
    info->distro = DISTRO_DEBIAN;
    std::string out = tmp.file("env.txt");
    // Sorting makes the order of the variables predictable. The inner sh receives the script's
    // first argument as its $0 and echoes it, which gives the final "0" line of the expected text.
    std::string script = "env | grep '^SETUP_' | sort > '" + out + "'; sh -c 'echo $0' \"$1\" >> '" + out + "'";
    EXPECT_EQ(0, run_script(info, script.c_str(), 0));
    EXPECT_EQ(vntest::readFile(out),
              "SETUP_CDROMPATH=\nSETUP_DISTRO=debian\nSETUP_INSTALLPATH=" + install +
                  "\nSETUP_OPTIONTAGS=\nSETUP_PRODUCTNAME=game\nSETUP_PRODUCTVER=1.2\n"
                  "SETUP_SYMLINKSPATH=/usr/local/bin\n0\n");
    // The script file is gone afterwards.
    EXPECT_EQ(vntest::runProgram({"sh", "-c", "ls \"$0\" | grep -c tmp_script", install}).out, "0\n");
}

TEST_F(Scripts, ExitStatusDecides)
{
    EXPECT_EQ(0, run_script(info, "test -d /", 0));
    EXPECT_NE(0, run_script(info, "test -d /nonexistent-folder", 0));
    EXPECT_EQ(3, run_script(info, "exit 3", 0));
    EXPECT_EQ(1, run_command(info, "/nonexistent/program", nullptr, 0));
    // A program ended by a signal has no exit status of its own; the result is expected to be 1,
    // the same as for a program that cannot be started.
    tmp.write("killer.sh", "#!/bin/sh\nkill -9 $$\n");
    chmod(tmp.file("killer.sh").c_str(), 0755);
    EXPECT_EQ(1, run_command(info, tmp.file("killer.sh").c_str(), nullptr, 0));
    tmp.write("three.sh", "#!/bin/sh\nexit 3\n");
    chmod(tmp.file("three.sh").c_str(), 0755);
    EXPECT_EQ(3, run_command(info, tmp.file("three.sh").c_str(), nullptr, 0));
}

TEST_F(Scripts, AProgramThatCannotBeStartedIsReported)
{
    // A program that cannot be run is reported by the child (when asked to)
    // and counts as exit status 1; when no child can be made at all (this
    // user may have no more processes) the fork is reported, whatever was
    // asked, and the result is -1.
    struct Case {
        const char* what;
        bool no_processes;
        bool script;
        // Reaches run_command only; the script case passes a fixed 0.
        int warn;
        int result;
        std::string err;
    } cases[] = {
        {"a program that is not there, reported", false, false, 1, 1,
         "execv: No such file or directory\nCommand: /nonexistent/program\n"},
        {"a program that is not there, quietly", false, false, 0, 1, ""},
        {"no process for a program", true, false, 0, -1, "fork: Resource temporarily unavailable\n"},
        {"no process for a script", true, true, 1, -1, "fork: Resource temporarily unavailable\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = vntest::runInChild([&] {
            // The group is changed before the user, since after setuid the process may no longer
            // change its group. Exit codes 90 and 91 mark a failed preparation and fail the exit
            // code check below.
            if (c.no_processes) {
                // The administrator is never held to a process limit.
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                    _exit(90);
                // With a limit of 0, fork fails with EAGAIN, the "Resource temporarily
                // unavailable" of the table. Set in the child, it leaves the test program able to
                // fork for the next case.
                struct rlimit none = {0, 0};
                if (setrlimit(RLIMIT_NPROC, &none) != 0)
                    _exit(91);
            }
            int result = c.script ? run_script(info, "true", 0)
                                  : run_command(info, c.no_processes ? "true" : "/nonexistent/program", nullptr,
                                                c.warn);
            // Sent as text because an exit status holds only 0 to 255: -1 would arrive as 255.
            std::printf("%d", result);
        });
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, std::to_string(c.result));
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(Scripts, ScriptFileOfTheMediumRunsByFullPathWithTheInstallPath)
{
    mkdir(install.c_str(), 0755);
    // The space in the name shows that the path reaches the shell as one word.
    tmp.write("medium/pre install.sh", "#!/bin/sh\necho \"$0|$1\" > \"$OUTFILE\"\n");
    chmod(tmp.file("medium/pre install.sh").c_str(), 0755);
    std::string out = tmp.file("out.txt");
    auto r = vntest::runInChild([&] {
        setenv("OUTFILE", out.c_str(), 1);
        // The script is named relative to this folder, yet its $0 must come out as the full path.
        if (chdir(tmp.file("medium").c_str()) != 0)
            _exit(9);
        // With -1 as the last argument the script's $1 is the install path, where the 0 of the
        // first test gave "0".
        _exit(run_script(info, "pre install.sh", -1));
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(vntest::readFile(out), tmp.file("medium/pre install.sh") + "|" + install + "\n");
}

TEST_F(Scripts, ValuesNeverBecomeShellCode)
{
    // If a shell evaluated this path, the substitutions would create PWNED1 or PWNED2 and $HOME
    // would be expanded; the product name below tries to close a quote and run a command.
    std::string evil = tmp.file("inst \"$(touch PWNED1)\" `touch PWNED2` $HOME");
    std::snprintf(info->install_path, sizeof info->install_path, "%s", evil.c_str());
    info->name = "\"; touch PWNED3; \"";
    std::string out = tmp.file("out.txt");
    auto r = vntest::runInChild([&] {
        // A stray touch would create its file in the working directory, so this makes it the
        // folder searched at the end.
        if (chdir(tmp.path().c_str()) != 0)
            _exit(9);
        _exit(run_script(info, ("printf '%s|%s' \"$SETUP_INSTALLPATH\" \"$SETUP_PRODUCTNAME\" > '" + out + "'").c_str(), 0));
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(vntest::readFile(out), evil + "|\"; touch PWNED3; \"");
    for (const char* f : {"PWNED1", "PWNED2", "PWNED3"})
        EXPECT_NE(0, access(tmp.file(f).c_str(), F_OK)) << f;
}

TEST_F(Scripts, DirectoryStackHoldsTen)
{
    auto r = vntest::runInChild([&] {
        std::string start = tmp.path();
        if (chdir(start.c_str()) != 0)
            _exit(9);
        // Ten pushes fill the stack with d0 to d9; the eleventh is refused with an error, so the
        // depth stays 10 and the working directory d9.
        for (int i = 0; i < 11; ++i) {
            std::string dir = tmp.file("d" + std::to_string(i));
            mkdir(dir.c_str(), 0755);
            push_curdir(dir.c_str());
        }
        char cwd[4096];
        printf("%d %s\n", curdir_depth(), getcwd(cwd, sizeof cwd));
        for (int i = 0; i < 10; ++i)
            pop_curdir();
        // The stack is empty by now; this extra pop must leave the working directory at the start
        // folder.
        pop_curdir();
        printf("%s\n", getcwd(cwd, sizeof cwd));
        // A push whose chdir fails still takes an entry, hence the depth of 1, so the pop after it
        // keeps pushes and pops paired.
        push_curdir("/nonexistent-dir");
        printf("%d\n", curdir_depth());
        pop_curdir();
    });
    EXPECT_EQ(r.out, "10 " + tmp.file("d9") + "\n" + tmp.path() + "\n1\n");
    EXPECT_EQ(r.err, "ERROR: Too many curdirs. FIX IT!\nchdir(push: /nonexistent-dir): No such file or directory\n");
}

} // namespace
