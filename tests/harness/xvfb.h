#pragma once
// A private X server with GLX (Mesa llvmpipe) for tests that need a real
// display or GL context, with a session bus of its own as on a desktop.
// Both live until the test process exits.
#include <string>

namespace vntest {

// Starts Xvfb once per process and points DISPLAY at it (and, unless one is
// given, DBUS_SESSION_BUS_ADDRESS at a private bus). Returns the display
// name (":N"), or an empty string when no server could be started.
std::string ensureXvfb();

// What a test that drives windows with xdotool on that server lacks: empty
// when both are there, else the missing tool's name for VN_SKIP_MISSING_TOOL.
std::string missingDesktopTool();

} // namespace vntest
