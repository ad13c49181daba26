// A journal of a run of setup, as a later run reads it back before it
// finishes that run's rollback; damaged, it is read as far as it can be.
#include "runs.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    run_journal journal;
    run_parse_journal(std::string(reinterpret_cast<const char*>(data), size), &journal);
    // Every record acted on names absolute paths; what is shown of the
    // others holds no control character.
    for (const auto& record : journal.records)
        if (record.size() < 2 || record[1].empty() || record[1][0] != '/')
            __builtin_trap();
    for (const std::string& line : journal.unreadable)
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                __builtin_trap();
    if (journal.complete_at > journal.records.size())
        __builtin_trap();
    return 0;
}
