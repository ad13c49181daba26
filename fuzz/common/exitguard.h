#pragma once
// Some readers end the program on bad input, by design, with a clear
// message (a missing picture named by a data file, a level without tiles).
// Targets linked with EXITS catch that exit: exit() jumps back to the
// target instead, and the next input runs. Only plain data may live in the
// frames the jump leaves; what the reader had open stays open, as it would
// at an exit, so these targets run without leak checks and close the files
// the reader opened themselves.
#include <csetjmp>

namespace vnfuzz {

extern jmp_buf* exitJump;

// Closes the files opened since the last call of rememberOpenFiles().
void rememberOpenFiles();
void closeNewFiles();

} // namespace vnfuzz

// Runs the statement; true when it ended in exit().
#define VNFUZZ_EXITED(statement)                     \
    [&]() -> bool {                                  \
        jmp_buf jump;                                \
        vnfuzz::rememberOpenFiles();                 \
        vnfuzz::exitJump = &jump;                    \
        if (setjmp(jump) == 0) {                     \
            statement;                               \
            vnfuzz::exitJump = nullptr;              \
            return false;                            \
        }                                            \
        vnfuzz::exitJump = nullptr;                  \
        vnfuzz::closeNewFiles();                     \
        return true;                                 \
    }()
