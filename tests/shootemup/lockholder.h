#pragma once
// util-linux's flock holding a file's lock for 40 seconds, as another
// program that may read the file holds it (as another user, when given
// one), in a process group of its own that the destructor ends.
#include "harness/childprocess.h"
#include "players.h"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class LockHolder {
public:
    // shared: a shared lock, as a reader takes it. asUid: the user it runs
    // as (with that user's own group), or -1 for the one running the test.
    LockHolder(const std::string& file, bool shared, uid_t asUid = uid_t(-1), gid_t asGid = gid_t(-1))
    {
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            // None of the test's output, which the test runner waits on
            // until every holder has closed it.
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            if (asUid != uid_t(-1) && !players::become(asUid, asGid, false))
                _exit(122);
            execlp("flock", "flock", shared ? "-s" : "-x", file.c_str(), "sleep", "40", static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid, pid);
        // Held once a lock that excludes it cannot be had.
        for (int waited = 0; waited < 20000 && !holding; waited += 20) {
            holding = vntest::runProgram({"flock", "-n", "-x", file, "true"}).exitCode == 1;
            if (!holding)
                usleep(20 * 1000);
        }
    }
    ~LockHolder()
    {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding = false;

private:
    pid_t pid = -1;
};
