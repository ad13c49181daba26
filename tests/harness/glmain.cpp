// Test entry point for GL tests: a QApplication on a private Xvfb server.
#include "harness/testrun.h"
#include "harness/xvfb.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    vntest::startTestProgram();
    testing::InitGoogleTest(&argc, argv);
    if (vntest::ensureXvfb().empty()) {
        fprintf(stderr, "Could not start Xvfb for the GL tests\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Mesa's software rasteriser: the same results on every machine.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    QApplication app(argc, argv);
    return vntest::runAllTests();
}
