#pragma once
// The uninstaller: lists installed products and removes a product or one
// of its components through the product database.

// The program; returns the exit status (or ends the process after a signal).
int uninstall_main(int argc, char** argv);

// Test seam: where failures to remove something are appended.
void uninstall_set_log_path(const char* path);

#define UNINSTALL_VERSION_MAJOR 1
#define UNINSTALL_VERSION_MINOR 6
#define UNINSTALL_VERSION_RELEASE 1
