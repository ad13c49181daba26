// The replay of kept fuzz inputs as the test run meets it: an input that
// leaks (in the sanitizer build) or takes longer than its target's time
// limit fails the replay, naming the input; the target's options file
// lengthens the limit or turns the leak checks off.
#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Replay {
    vntest::ChildResult result;
    bool failed() const { return !result.exited || result.exitCode != 0; }
};

// The probe target replayed over the inputs (name, text) with the settings
// its options file of that kind gives it.
Replay replay(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& inputs,
              vntest::TempDir& dir)
{
    for (const auto& [name, text] : inputs)
        dir.write("inputs/" + name, text);
    std::vector<std::string> argv = {std::getenv("PROBE")};
    std::vector<std::string> env;
    std::stringstream settings(std::getenv(("PROBE_" + kind + "_ENV").c_str()));
    for (std::string one; std::getline(settings, one, '|');)
        env.push_back(one);
    std::stringstream args(std::getenv(("PROBE_" + kind + "_ARGS").c_str()));
    for (std::string one; std::getline(args, one, '|');)
        argv.push_back(one);
    argv.push_back(dir.file("inputs"));
    return {vntest::runProgram(argv, env)};
}

TEST(Replay, InputsOverTheTimeLimitFail)
{
    const struct {
        const char* what;
        const char* kind;
        std::vector<std::pair<std::string, std::string>> inputs;
        bool fails;
        std::string says;
    } cases[] = {
        {"quick inputs", "plain", {{"a", "spin 100"}, {"b", "nothing"}}, false, "replayed 2 inputs"},
        {"the processor busy past the limit", "plain", {{"a", "nothing"}, {"b", "spin 1100"}}, true,
         "/inputs/b: took 1."},
        {"a target given a longer limit", "longer", {{"a", "spin 1100"}}, false, "replayed 1 inputs"},
        // The limit counts processor time; an input that only waits is
        // stopped at ten times the limit.
        {"an input that waits", "plain", {{"a", "wait 60000"}}, true,
         "/inputs/a: still running after 10 s, over the time limit of 1 s"},
    };
    for (const auto& c : cases) {
        vntest::TempDir dir;
        const Replay r = replay(c.kind, c.inputs, dir);
        EXPECT_EQ(r.failed(), c.fails) << c.what << "\n" << r.result.err;
        EXPECT_NE(r.result.err.find(c.says), std::string::npos) << c.what << "\n" << r.result.err;
        if (c.fails) {
            EXPECT_NE(r.result.err.find("over the time limit of 1 s"), std::string::npos) << c.what;
            EXPECT_EQ(r.result.err.find("replayed"), std::string::npos) << c.what << ": the replay went on";
        }
    }
}

// The memory limits of the fuzzer's runs (tools/fuzz.sh): no allocation of
// 256 MB or more, at most 2048 MB at the peak, or what the target's options
// file gives.
TEST(Replay, InputsOverTheMemoryLimitFail)
{
    const struct {
        const char* what;
        const char* kind;
        std::vector<std::pair<std::string, std::string>> inputs;
        std::string says; // the failure, or empty for a replay that passes
    } cases[] = {
        {"allocations below the limit", "plain", {{"a", "alloc 200"}, {"b", "grow 20"}}, ""},
        {"one allocation past the limit", "plain", {{"a", "nothing"}, {"b", "alloc 300"}, {"c", "nothing"}},
         "/inputs/b: an allocation of 314572800 bytes, over the memory limit of 256 MB"},
        {"one allocation past a target's own limit", "smaller", {{"a", "alloc 20"}},
         "/inputs/a: an allocation of 20971520 bytes, over the memory limit of 16 MB"},
        {"small pieces past a target's own peak", "smaller", {{"a", "grow 10"}, {"b", "grow 200"}, {"c", "nothing"}},
         "/inputs/b: "},
    };
    for (const auto& c : cases) {
        vntest::TempDir dir;
        const Replay r = replay(c.kind, c.inputs, dir);
        EXPECT_EQ(r.failed(), !c.says.empty()) << c.what << "\n" << r.result.err;
        if (c.says.empty()) {
            EXPECT_NE(r.result.err.find("replayed " + std::to_string(c.inputs.size()) + " inputs"), std::string::npos)
                << c.what << "\n" << r.result.err;
            continue;
        }
        EXPECT_NE(r.result.err.find(c.says), std::string::npos) << c.what << "\n" << r.result.err;
        EXPECT_NE(r.result.err.find("over the memory limit of"), std::string::npos) << c.what << "\n" << r.result.err;
        EXPECT_EQ(r.result.err.find("/inputs/c ("), std::string::npos) << c.what << ": the replay went on\n" << r.result.err;
    }
}

// Leaks are seen in the sanitizer build only (-DSANITIZE=ON).
#ifdef VN_SANITIZE
TEST(Replay, ALeakFailsUnlessTheTargetTurnsLeakChecksOff)
{
    const struct {
        const char* what;
        const char* kind;
        bool fails;
    } cases[] = {
        {"leak checks on", "plain", true},
        {"a target whose options turn them off", "noleaks", false},
    };
    for (const auto& c : cases) {
        vntest::TempDir dir;
        const Replay r = replay(c.kind, {{"a", "nothing"}, {"b", "leak"}, {"c", "nothing"}}, dir);
        EXPECT_EQ(r.failed(), c.fails) << c.what << "\n" << r.result.err;
        if (c.fails) {
            EXPECT_NE(r.result.err.find("/inputs/b: leaked memory"), std::string::npos) << r.result.err;
            // The sanitizer's own report, once, with where the memory came from.
            const size_t report = r.result.err.find("ERROR: LeakSanitizer: detected memory leaks");
            EXPECT_NE(report, std::string::npos) << r.result.err;
            EXPECT_EQ(r.result.err.find("ERROR: LeakSanitizer", report + 1), std::string::npos) << r.result.err;
            EXPECT_NE(r.result.err.find("lose"), std::string::npos) << r.result.err;
            EXPECT_EQ(r.result.err.find("/inputs/c"), std::string::npos) << "the replay went on\n" << r.result.err;
        } else {
            EXPECT_NE(r.result.err.find("replayed 3 inputs"), std::string::npos) << r.result.err;
        }
    }
}
#endif

} // namespace
