// A fuzz target for the replay driver's own tests, doing what its input
// says: "leak" loses a small allocation, "spin <ms>" keeps the processor
// busy that long, "wait <ms>" sleeps that long, "alloc <MB>" asks for that
// much memory in one allocation, "grow <MB>" takes that much in pieces of
// 1 MB, each written, and gives it back; anything else does nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

void* volatile kept;

// In a frame of its own, so that no copy of the pointer stays where the
// leak check looks (the stack of the replay, its registers).
__attribute__((noinline)) void lose()
{
    kept = std::malloc(48);
    kept = nullptr;
}

double processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (input.rfind("leak", 0) == 0) {
        lose();
    } else if (input.rfind("spin ", 0) == 0) {
        const double until = processorMs() + std::atof(input.c_str() + 5);
        volatile unsigned long turns = 0;
        while (processorMs() < until)
            turns = turns + 1;
    } else if (input.rfind("wait ", 0) == 0) {
        usleep(useconds_t(std::atol(input.c_str() + 5)) * 1000);
    } else if (input.rfind("alloc ", 0) == 0) {
        char* volatile block = static_cast<char*>(std::malloc(size_t(std::atol(input.c_str() + 6)) << 20));
        if (block)
            block[0] = 1;
        std::free(block);
    } else if (input.rfind("grow ", 0) == 0) {
        std::vector<char*> pieces(size_t(std::atol(input.c_str() + 5)));
        for (char*& piece : pieces) {
            piece = static_cast<char*>(std::malloc(1 << 20));
            std::memset(piece, 1, 1 << 20);
        }
        for (char* piece : pieces)
            std::free(piece);
    }
    return 0;
}
