#include "exitguard.h"

#include <dirent.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <set>

extern "C" [[noreturn]] void __real_exit(int status);

namespace vnfuzz {

jmp_buf* exitJump = nullptr;

namespace {

std::set<int> remembered;

std::set<int> openFiles()
{
    std::set<int> fds;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                fds.insert(std::atoi(entry->d_name));
        closedir(dir);
    }
    return fds;
}

} // namespace

void rememberOpenFiles()
{
    remembered = openFiles();
}

void closeNewFiles()
{
    for (int fd : openFiles())
        if (!remembered.count(fd))
            close(fd);
}

} // namespace vnfuzz

// Every call of exit() in a target linked with --wrap=exit comes here; the
// fuzzer's own exit at the end of a run still ends the process.
extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (jmp_buf* jump = vnfuzz::exitJump) {
        vnfuzz::exitJump = nullptr;
        std::fflush(stdout);
        std::longjmp(*jump, 1);
    }
    __real_exit(status);
}

// What a reader had open when it ended the program stays unfreed, as at a
// real exit: leak checks cannot tell that from a leak in these targets.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
