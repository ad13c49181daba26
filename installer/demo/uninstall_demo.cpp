#include "detect.h"
#include "uninstall.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The demo home of an uninstaller that setup_demo installed: the program
// lies at <home>/.quor/installed/bin/<os>/<arch>/uninstall, where a
// product's uninstall script finds it. Empty when it lies elsewhere.
std::string home_of_installed_copy(const char* argv0)
{
    char resolved[PATH_MAX];
    if (!realpath(argv0, resolved))
        return std::string();
    std::string path = resolved;
    for (const char* part : {"uninstall", "", "", "bin", "installed", ".quor"}) {
        size_t slash = path.rfind('/');
        if (slash == std::string::npos || (*part && path.compare(slash + 1, std::string::npos, part) != 0))
            return std::string();
        path.resize(slash);
    }
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    std::string home;
    if (const char* env = std::getenv("VN_DEMO_HOME"))
        home = env;
    // A product's own uninstall script starts the copy in the demo home
    // without the demo's environment.
    if (home.empty())
        home = home_of_installed_copy(argv[0]);
    if (home.empty()) {
        std::fprintf(stderr, "%s: VN_DEMO_HOME must name the demo's home folder\n", argv[0]);
        return 1;
    }
    detect_set_home(home.c_str());
    // The failure log stays with the demo too.
    std::string log = home + "/uninstall.log";
    uninstall_set_log_path(log.c_str());
    return uninstall_main(argc, argv);
}
