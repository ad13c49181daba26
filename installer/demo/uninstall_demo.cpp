#include "detect.h"
#include "uninstall.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* home = std::getenv("VN_DEMO_HOME");
    if (!home || !*home) {
        std::fprintf(stderr, "%s: VN_DEMO_HOME must name the demo's home folder\n", argv[0]);
        return 1;
    }
    detect_set_home(home);
    return uninstall_main(argc, argv);
}
