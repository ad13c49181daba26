// The game and editor view inputs are built in another piece of work. The
// widget tests that link this file never create a view, so nothing calls
// these constructors; the weak placeholders only keep the link whole until
// the real ones are in the build, and refuse loudly if they are reached.
#include <cstdio>
#include <cstdlib>

extern "C" {
__attribute__((weak)) void _ZN21EditorBigDisplayInputC1EP19VornaBigDisplayBase(void*, void*)
{
    std::fputs("EditorBigDisplayInput is not in this build\n", stderr);
    std::abort();
}

__attribute__((weak)) void _ZN20VornaBigDisplayInputC1EP19VornaBigDisplayBase(void*, void*)
{
    std::fputs("VornaBigDisplayInput is not in this build\n", stderr);
    std::abort();
}
}
