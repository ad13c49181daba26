#include "detect.h"
#include "uninstall.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* home = std::getenv("VN_DEMO_HOME");
    if (!home || !*home) {
        std::fprintf(stderr, "%s: VN_DEMO_HOME must name the demo's home folder\n", argv[0]);
        return 1;
    }
    detect_set_home(home);
    // The failure log stays with the demo too.
    std::string log = std::string(home) + "/uninstall.log";
    uninstall_set_log_path(log.c_str());
    return uninstall_main(argc, argv);
}
