// The lock that games in one folder share while they read and save their
// high-score table: processes take turns, and no lock file stays behind.
#include "filelock.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

template <typename Pred>
bool waitFor(Pred pred)
{
    for (int waited = 0; waited < 20000; waited += 10) {
        if (pred())
            return true;
        usleep(10 * 1000);
    }
    return pred();
}

TEST(FileLock, ASecondProcessWaitsUntilTheFirstLeavesAndNoFileStays)
{
    vntest::TempDir dir;
    const std::string name = dir.file("table.lock");
    // Forked before the first lock is taken: a child would share it.
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) {
        char c;
        if (read(go[0], &c, 1) != 1)
            _exit(4);
        {
            FileLock second(name);
            const char got = second.failure().empty() ? 'y' : 'n';
            if (write(done[1], &got, 1) != 1)
                _exit(2);
        }
        _exit(std::filesystem::exists(name) ? 3 : 0);
    }
    close(go[0]);
    close(done[1]);
    auto lock = std::make_unique<FileLock>(name);
    ASSERT_EQ(lock->failure(), "");
    EXPECT_TRUE(std::filesystem::exists(name));
    ASSERT_EQ(write(go[1], "g", 1), 1);
    EXPECT_TRUE(waitFor([&] { return vntest::waitsForALock(child); })) << "the second process did not wait";
    lock.reset();
    char got = 0;
    EXPECT_EQ(read(done[0], &got, 1), 1);
    EXPECT_EQ(got, 'y');
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    close(go[1]);
    close(done[0]);
}

TEST(FileLock, ManyProcessesHoldItOneAtATime)
{
    // Each holder makes a file that only one may have at a time: a second
    // holder would find it there.
    vntest::TempDir dir;
    const std::string name = dir.file("table.lock");
    const std::string holder = dir.file("holder");
    std::vector<pid_t> children;
    for (int c = 0; c < 4; ++c) {
        const pid_t child = fork();
        if (child == 0) {
            for (int round = 0; round < 200; ++round) {
                FileLock lock(name);
                if (!lock.failure().empty())
                    _exit(2);
                const int fd = open(holder.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
                if (fd < 0)
                    _exit(1);
                close(fd);
                unlink(holder.c_str());
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: two held the lock at once";
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FileLock, AFolderThatCannotHoldTheLockFileIsTold)
{
    vntest::TempDir dir;
    const FileLock lock(dir.file("gone/table.lock"));
    EXPECT_EQ(lock.failure(), dir.file("gone/table.lock") + ": No such file or directory");
}

} // namespace
