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

// RUN_ALL_TESTS(), with kSkippedStatus for a run that passed with skips.
int runAllTests();

} // namespace vntest

#define VN_SKIP_MISSING_TOOL(what) GTEST_SKIP() << vntest::kMissingTool << (what)
