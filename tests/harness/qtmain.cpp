// Test entry point for widget tests: a QApplication on the offscreen platform.
#include "harness/testrun.h"

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv)
{
    vntest::startTestProgram();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return vntest::runAllTests();
}
