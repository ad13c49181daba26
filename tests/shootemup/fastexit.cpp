// The game ends itself with exit() on fatal errors, and tests check that in a
// forked child. The child shares SDL's audio state with its parent but not
// the parent's audio thread, so exit()'s clean-up of that state can wait for
// ever. Test programs therefore link exit() to this: flush and leave at once.
#include <cstdio>
#include <unistd.h>

extern "C" void __wrap_exit(int status)
{
    fflush(nullptr);
    _exit(status);
}
