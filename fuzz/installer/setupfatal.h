#pragma once
// setup ends the whole program on a fatal error in its input (a clear
// message, exit status 3). Under the fuzzer that exit becomes an exception
// caught around the call, so the next input runs; the streams the program
// had open at that point are closed here, as the exit would have closed
// them. The targets that use this link setupfatal.cpp, which follows every
// stream of the file layer.

namespace vnfuzz {

struct SetupFatal {};

// Runs a call that may end in setup's fatal exit.
void runSetup(void (*call)(void*), void* context);

template <class Call>
void runSetup(Call call)
{
    runSetup([](void* c) { (*static_cast<Call*>(c))(); }, &call);
}

} // namespace vnfuzz
