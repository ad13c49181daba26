// The programs without a window load neither the widget library nor the game
// framework (nor the Qt Quick pieces the framework brings): the libraries
// the dynamic linker resolves for each, as ldd lists them.
#include "harness/childprocess.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The names of the shared libraries ldd lists, "libQt5Core.so.5" and so on.
std::vector<std::string> libraries(const std::string& program)
{
    const vntest::ChildResult r = vntest::runProgram({"ldd", program});
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.err;
    std::vector<std::string> names;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name;
        if (words >> name)
            names.push_back(name.substr(name.rfind('/') + 1));
    }
    return names;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(HeadlessPrograms, LoadNoWidgetsQuickQmlOrGameFramework)
{
    struct Case {
        const char* program;
        std::vector<std::string> forbidden; // library name prefixes
    } cases[] = {
        {VN_AUDIOPROCESS, {"libQt5Widgets.", "libQt5Quick", "libQt5Qml", "libKF5KDEGames"}},
        {VN_MAPTOOL, {"libQt5Widgets.", "libQt5Quick", "libQt5Qml", "libKF5KDEGames"}},
        // The model inspector is a widget program; the game framework stays out.
        {VN_3DSDEBUG, {"libQt5Quick", "libQt5Qml", "libKF5KDEGames"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::vector<std::string> names = libraries(c.program);
        bool core = false;
        for (const std::string& name : names) {
            core = core || startsWith(name, "libQt5Core.");
            for (const std::string& prefix : c.forbidden)
                EXPECT_FALSE(startsWith(name, prefix)) << name;
        }
        EXPECT_TRUE(core) << "ldd listed no Qt Core";
    }
}

} // namespace
