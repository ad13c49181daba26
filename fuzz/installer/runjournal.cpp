// A journal of a run of setup, as a later run reads it back before it
// finishes that run's rollback.
#include "runs.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    run_journal journal;
    if (run_parse_journal(std::string(reinterpret_cast<const char*>(data), size), &journal)) {
        for (const auto& record : journal.records)
            if (record.empty())
                __builtin_trap();
    }
    return 0;
}
