#pragma once
// How a test program ends, so CTest tells skipped tests from passed ones.
#include <gtest/gtest.h>

namespace vntest {

// The status of a program whose tests passed but some were skipped; CTest
// reports such a program as skipped (SKIP_RETURN_CODE in vn_add_test).
constexpr int kSkippedStatus = 77;

// Marks a skip for a tool that tools/install-deps.sh installs; tools/test.sh
// fails a run in which any test skipped this way.
constexpr const char* kMissingTool = "missing tool: ";

// Called first in a test program's main: gives the program a home and a
// session runtime folder of its own (HOME, XDG_RUNTIME_DIR) for what the
// programs and libraries under test write there (the settings a library
// keeps below ~/.config, the folders a desktop library makes without a
// session), so that nothing lands in the user's home or in /tmp. It notes
// the home in VN_TEST_PROGRAM_HOME: a program of the tests started by a
// test (one that runs its own program again, with a home it chose) keeps
// the environment it was given. When the program ends, the folder goes, and
// with it every temporary folder the program made (removeTempDirsAgain).
// Stopped by SIGINT, SIGTERM or SIGHUP, it first takes away the file in
// /tmp that the test framework was capturing its output into.
void startTestProgram();

// RUN_ALL_TESTS(), with kSkippedStatus for a run that passed with skips.
int runAllTests();

} // namespace vntest

#define VN_SKIP_MISSING_TOOL(what) GTEST_SKIP() << vntest::kMissingTool << (what)
