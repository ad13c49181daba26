// Runs a fuzz target over files instead of under libFuzzer: every file in
// the folders (or the files) named on the command line, in name order, once.
// A folder that does not exist yet holds no inputs. The first input that
// crashes, draws a sanitizer report, leaks (where the sanitizer build's leak
// checks are on) or takes longer than the time limit ends the replay with a
// failure that names it, as the fuzzer would have stopped on it.
//
// Flags are the fuzzer's own, as tools/fuzz.sh passes them from the target's
// options file: -timeout=<seconds> (1 unless given) is the time limit, the
// others (a dictionary, -detect_leaks, which the test's environment carries
// out) mean nothing to a replay.
#include "harness/tempdir.h"
#include "harness/testrun.h"

#include <algorithm>
#include <chrono>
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
    explicit Watchdog(int limit) : mLimit(limit), mThread([this] { watch(); }) {}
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
            if (mWake.wait_until(lock, deadline) == std::cv_status::timeout && mRunning && mDeadline == deadline) {
                std::fprintf(stderr, "replay %s: still running after %d s, over the time limit of %d s\n",
                             mInput.c_str(), 10 * mLimit, mLimit);
                std::fflush(stderr);
                vntest::removeTempDirsAgain();
                _exit(1);
            }
        }
    }

    const int mLimit;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::string mInput;
    std::chrono::steady_clock::time_point mDeadline;
    bool mRunning = false;
    bool mDone = false;
    std::thread mThread;
};

} // namespace

int main(int argc, char** argv)
{
    vntest::startTestProgram();
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int limit = 1;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-timeout=", 0) == 0) {
            limit = std::max(1, std::atoi(arg.c_str() + 9));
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
    Watchdog watchdog(limit);
    for (const fs::path& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replay %s (%zu bytes)\n", input.c_str(), bytes.size());
        // A buffer of exactly the input's size, as under libFuzzer, so a
        // sanitizer sees a read past its end.
        uint8_t* exact = new uint8_t[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), exact);
        watchdog.start(input);
        const double before = processorSeconds();
        LLVMFuzzerTestOneInput(exact, bytes.size());
        const double took = processorSeconds() - before;
        watchdog.stop();
        delete[] exact;
        if (took > limit) {
            std::fprintf(stderr, "replay %s: took %.2f s, over the time limit of %d s\n", input.c_str(), took, limit);
            return 1;
        }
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
