#pragma once
// Runs a program on a pseudo-terminal, as the installer's front ends need
// a terminal on standard input.
#include <string>
#include <vector>

namespace installertest {

struct PtyResult {
    bool exited = false;
    int exitCode = -1;
    bool signaled = false;
    int signal = 0;
    std::string output;  // everything the program wrote to the terminal
};

// input is typed after the program starts; when interrupt_after is set,
// SIGINT is sent once the output contains that text.
PtyResult runOnPty(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& workDir, const std::string& input = std::string(),
                   const std::string& interrupt_after = std::string());

} // namespace installertest
