#pragma once
// A private X server with GLX (Mesa llvmpipe) for tests that need a real
// display or GL context. The server lives until the test process exits.
#include <string>

namespace vntest {

// Starts Xvfb once per process and points DISPLAY at it. Returns the display
// name (":N"), or an empty string when no server could be started.
std::string ensureXvfb();

// What a test that drives windows with xdotool on that server lacks: empty
// when both are there, else the missing tool's name for VN_SKIP_MISSING_TOOL.
std::string missingDesktopTool();

} // namespace vntest
