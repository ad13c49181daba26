#pragma once
// Runs a program on a pseudo-terminal, as the installer's front ends need
// a terminal on standard input.
#include <functional>
#include <string>
#include <vector>

namespace installertest {

struct PtyResult {
    bool exited = false;
    int exitCode = -1;
    bool signaled = false;
    int signal = 0;
    std::string output;  // everything the program wrote to the terminal
    int stepsDone = 0;   // how many of the steps were taken
    int pid = 0;         // the program's process id
};

// Something done to the program as a user does it, once a text appears in
// its output (after the previous step's) or, when set, once a condition
// holds (checked every few milliseconds).
struct PtyStep {
    enum Action {
        CtrlC,   // the interrupt key: SIGINT to the terminal's foreground group
        Signal,  // the signal sent to the program alone
        HangUp,  // the terminal goes away (its master side closes): SIGHUP
        Type,    // text typed
    };
    std::string afterOutput;
    std::function<bool()> when;
    Action action = CtrlC;
    int signal = 0;
    std::string text;
};

// input is typed after the program starts; when interrupt_after is set,
// SIGINT is sent once the output contains that text.
PtyResult runOnPty(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& workDir, const std::string& input = std::string(),
                   const std::string& interrupt_after = std::string());

// The same with steps taken in order while the program runs; started, when
// given, holds the program's process id from its start on.
PtyResult runOnPtySteps(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& workDir, const std::string& input, const std::vector<PtyStep>& steps,
                        int* started = nullptr);

} // namespace installertest
