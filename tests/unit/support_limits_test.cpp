// The limit that ends an in-process test that hangs: it counts the test's
// own CPU time and names the test that was running.
#include <gtest/gtest.h>

#include "tests/support/test_limits.h"

TEST(TestLimits, ATestThatSpinsIsEndedWithItsName) {
    // A child of its own, started afresh, as the test programs run every test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const orbatest::TestCpuLimit limit(1);
            volatile unsigned spins = 0;
            for (;;) spins = spins + 1;
        },
        ::testing::ExitedWithCode(1), "TestLimits.ATestThatSpinsIsEndedWithItsName was still running after 1 s of CPU time");
}

