#include "detect.h"
#include "menuitems.h"
#include "regvault.h"
#include "setup.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* home = std::getenv("VN_DEMO_HOME");
    const char* root = std::getenv("VN_DEMO_ROOT");
    if (!home || !*home || !root || !*root) {
        std::fprintf(stderr, "%s: VN_DEMO_HOME and VN_DEMO_ROOT must name the demo's home and system folders\n",
                     argv[0]);
        return 1;
    }
    detect_set_home(home);
    menuitems_set_root(root);
    // The product's uninstall script finds the demo's uninstaller in the
    // demo home, from whatever shell it is started.
    quor_set_script_home(home);
    return setup_main(argc, argv);
}
