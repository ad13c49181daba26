#pragma once
// A private sound server for tests of programs that play through the
// machine's default audio: the desktop's own server, started with a null
// output and its socket in a folder of its own, stopped with the object.
#include "harness/tempdir.h"

#include <string>
#include <sys/types.h>

namespace vntest {

class SoundServer {
public:
    // Starts the server and waits until it answers.
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Empty when the server runs; else why not: "pulseaudio" (the missing
    // tool, for VN_SKIP_MISSING_TOOL) or what went wrong, with its log.
    const std::string& failure() const { return mFailure; }
    // Whether the tool is missing (failure() then names it).
    bool missingTool() const { return mMissingTool; }
    // Points a client at this server: sets its address and a home of the
    // test's for what the client reads there. For a child before its exec.
    void enterClientEnvironment() const;
    // The streams that play on it, one "<format> <channels> <rate>" line each
    // ("s16le 1ch 22050Hz").
    std::string streams() const;

private:
    std::string address() const { return "unix:" + mDir.file("run/native"); }

    TempDir mDir;
    pid_t mPid = -1;
    std::string mFailure;
    bool mMissingTool = false;
};

} // namespace vntest
