#pragma once
// A private X server with GLX (Mesa llvmpipe) for tests that need a real
// display or GL context. The server lives until the test process exits.
#include <string>

namespace vntest {

// Starts Xvfb once per process and points DISPLAY at it. Returns the display
// name (":N"), or an empty string when no server could be started.
std::string ensureXvfb();

} // namespace vntest
