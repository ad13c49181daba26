// Test entry point for tests without Qt or a display.
#include "harness/testrun.h"

int main(int argc, char** argv)
{
    vntest::startTestProgram();
    testing::InitGoogleTest(&argc, argv);
    return vntest::runAllTests();
}
