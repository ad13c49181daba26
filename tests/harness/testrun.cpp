#include "harness/testrun.h"

namespace vntest {

int runAllTests()
{
    const int status = RUN_ALL_TESTS();
    // Returned, not exited with: a crash in the clean-up after main must still
    // fail the program.
    if (status == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return kSkippedStatus;
    return status;
}

} // namespace vntest
