// Runs a fuzz target over files instead of under libFuzzer: every file in
// the folders (or the files) named on the command line, in name order, once.
// A folder that does not exist yet holds no inputs. The first input that
// crashes, draws a sanitizer report, leaks (where the sanitizer build's leak
// checks are on), takes longer than the time limit or more memory than the
// memory limit ends the replay with a failure that names it, as the fuzzer
// would have stopped on it.
//
// Flags are the fuzzer's own, as tools/fuzz.sh passes them from the target's
// options file: -timeout=<seconds> (1 unless given) is the time limit,
// -malloc_limit_mb=<MB> the size no single allocation may reach and
// -rss_limit_mb=<MB> the memory the process may take at its peak (without
// them, no limit: the build passes tools/fuzz.sh's), the others (a
// dictionary, -detect_leaks, which the test's environment carries out) mean
// nothing to a replay.
#include "harness/sanitizer.h"
#include "harness/tempdir.h"
#include "harness/testrun.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// The sanitizer's leak check, there only in a sanitizer build.
extern "C" __attribute__((weak)) int __lsan_do_recoverable_leak_check();

namespace fs = std::filesystem;

namespace {

// The input being replayed, for the checks that stop the replay on it.
std::string gInput;

// Ends the replay on the input being replayed, as the fuzzer would stop on
// it: the message, then no clean-up of the target's (it may be half way).
[[noreturn]] void failOnTheInput(const char* format, size_t value, size_t limit)
{
    std::fprintf(stderr, "replay %s: ", gInput.c_str());
    std::fprintf(stderr, format, value, limit);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    vntest::removeTempDirsAgain();
    _exit(1);
}

// The size (in MB) that no single allocation of an input may reach, as
// libFuzzer's -malloc_limit_mb counts it (whole MB of the size asked for);
// 0 while no input runs.
std::atomic<size_t> gMallocLimitMb{0};

void checkAllocation(size_t size)
{
    const size_t limit = gMallocLimitMb.load(std::memory_order_relaxed);
    if (limit == 0 || (size >> 20) < limit)
        return;
    // Whatever the report allocates is no input's.
    gMallocLimitMb.store(0);
    failOnTheInput("an allocation of %zu bytes, over the memory limit of %zu MB", size, limit);
}

// The peak memory of the process in MB, as libFuzzer's -rss_limit_mb
// counts it.
size_t peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return size_t(usage.ru_maxrss) >> 10;
}

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The time limit counts the processor time an input takes, which programs
// running beside the replay do not lengthen. An input that waits instead of
// working takes none: it is stopped once it has run for ten times the limit.
class Watchdog {
public:
    Watchdog(int limit, size_t rssLimitMb) : mLimit(limit), mRssLimitMb(rssLimitMb), mThread([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDone = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    void start(const fs::path& input)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mInput = input.string();
        mDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10 * mLimit);
        mRunning = true;
        mWake.notify_all();
    }
    void stop()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRunning = false;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        while (!mDone) {
            if (!mRunning) {
                mWake.wait(lock);
                continue;
            }
            const auto deadline = mDeadline;
            // The memory is looked at every second, as the fuzzer does.
            const auto next = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(1));
            const bool late = mWake.wait_until(lock, next) == std::cv_status::timeout && mRunning
                              && mDeadline == deadline && next == deadline;
            if (mRunning && mDeadline == deadline && mRssLimitMb > 0 && peakMemoryMb() > mRssLimitMb)
                failOnTheInput("%zu MB of memory at its peak, over the memory limit of %zu MB", peakMemoryMb(),
                               mRssLimitMb);
            if (late) {
                std::fprintf(stderr, "replay %s: still running after %d s, over the time limit of %d s\n",
                             mInput.c_str(), 10 * mLimit, mLimit);
                std::fflush(stderr);
                vntest::removeTempDirsAgain();
                _exit(1);
            }
        }
    }

    const int mLimit;
    const size_t mRssLimitMb;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::string mInput;
    std::chrono::steady_clock::time_point mDeadline;
    bool mRunning = false;
    bool mDone = false;
    std::thread mThread;
};

} // namespace

// Every allocation of the process passes the memory check: under the
// sanitizers through their allocator's hook, otherwise through the C
// library's allocator, called here by its own names. (The sanitizers' shadow
// memory fills any address-space limit, and a limit of the data size counts
// all allocations together.)
#ifdef VN_SANITIZED_ALLOCATOR
namespace {
void allocationHook(const volatile void*, size_t size) { checkAllocation(size); }
void freeHook(const volatile void*) {}
void watchAllocations() { __sanitizer_install_malloc_and_free_hooks(allocationHook, freeHook); }
} // namespace
#else
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);

void* malloc(size_t size)
{
    checkAllocation(size);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    size_t total = 0;
    if (!__builtin_mul_overflow(count, size, &total))
        checkAllocation(total);
    return __libc_calloc(count, size);
}
void* realloc(void* old, size_t size)
{
    checkAllocation(size);
    return __libc_realloc(old, size);
}
void* reallocarray(void* old, size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(old, total);
}
void* memalign(size_t alignment, size_t size)
{
    checkAllocation(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** result, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = memalign(alignment, size);
    if (!p && size != 0)
        return ENOMEM;
    *result = p;
    return 0;
}
void* valloc(size_t size)
{
    checkAllocation(size);
    return __libc_valloc(size);
}
void* pvalloc(size_t size)
{
    checkAllocation(size);
    return __libc_pvalloc(size);
}
}
namespace {
void watchAllocations() {}
} // namespace
#endif

int main(int argc, char** argv)
{
    vntest::startTestProgram();
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int limit = 1;
    size_t mallocLimitMb = 0, rssLimitMb = 0;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-timeout=", 0) == 0) {
            limit = std::max(1, std::atoi(arg.c_str() + 9));
            continue;
        }
        if (arg.rfind("-malloc_limit_mb=", 0) == 0) {
            mallocLimitMb = size_t(std::max(0L, std::atol(arg.c_str() + 17)));
            continue;
        }
        if (arg.rfind("-rss_limit_mb=", 0) == 0) {
            rssLimitMb = size_t(std::max(0L, std::atol(arg.c_str() + 14)));
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-')
            continue;
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                    inputs.push_back(entry.path());
        } else if (fs::is_regular_file(arg, ec)) {
            inputs.push_back(arg);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    // As libFuzzer has it, the limit of one allocation is the memory limit
    // where none is given for it.
    if (mallocLimitMb == 0)
        mallocLimitMb = rssLimitMb;
    watchAllocations();
    Watchdog watchdog(limit, rssLimitMb);
    for (const fs::path& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replay %s (%zu bytes)\n", input.c_str(), bytes.size());
        // A buffer of exactly the input's size, as under libFuzzer, so a
        // sanitizer sees a read past its end.
        uint8_t* exact = new uint8_t[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), exact);
        gInput = input.string();
        watchdog.start(input);
        gMallocLimitMb.store(mallocLimitMb);
        const double before = processorSeconds();
        LLVMFuzzerTestOneInput(exact, bytes.size());
        const double took = processorSeconds() - before;
        gMallocLimitMb.store(0);
        watchdog.stop();
        delete[] exact;
        if (took > limit) {
            std::fprintf(stderr, "replay %s: took %.2f s, over the time limit of %d s\n", input.c_str(), took, limit);
            return 1;
        }
        if (rssLimitMb > 0 && peakMemoryMb() > rssLimitMb)
            failOnTheInput("%zu MB of memory at its peak, over the memory limit of %zu MB", peakMemoryMb(), rssLimitMb);
        if (__lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check()) {
            std::fprintf(stderr, "replay %s: leaked memory (reported above)\n", input.c_str());
            std::fflush(stderr);
            // Not through exit(): the sanitizer's check at the end would
            // report the same leaks again.
            vntest::removeTempDirsAgain();
            _exit(1);
        }
    }
    std::fprintf(stderr, "replayed %zu inputs\n", inputs.size());
    return 0;
}
