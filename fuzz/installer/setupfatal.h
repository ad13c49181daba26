#pragma once
// setup ends the whole program on a fatal error in its input (a clear
// message, exit status 3). Under the fuzzer that exit becomes an exception
// caught around the call, so the next input runs; the streams the program
// had open at that point are closed and a half-made install record freed, as
// the exit would have. The targets that use this link setupfatal.cpp, which
// follows the file layer's streams and the install records.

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
