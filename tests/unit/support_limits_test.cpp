// The limits that end an in-process test that hangs: one counts the test's
// own CPU time, for a test that spins; the other the wall clock, for one that
// waits. Each names the test that was running.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/run_program.h"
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

// Run only by the test below, in a program of its own: it waits for a byte
// that never comes, using no CPU time.
TEST(TestLimits, DISABLED_WaitsForEver) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    char c;
    (void)!read(ends[0], &c, 1);
}

TEST(TestLimits, ATestThatWaitsIsEndedWithItsName) {
    // The test program runs that one test alone, as ctest runs every test,
    // with a wall-clock limit of 2 s; the run's own limit, far above, only
    // keeps this test from waiting with it should the watchdog not come.
    const std::string dir = orbatest::scratch_dir();
    const orbatest::RunLimit backstop(60.0 * orbatest::build_slowdown());
    const orbatest::RunResult r = orbatest::run_program(
        "/proc/self/exe", dir, {"--gtest_filter=TestLimits.DISABLED_WaitsForEver", "--gtest_also_run_disabled_tests"},
        {"ORBA_TEST_WALL_SECONDS=2"});
    ASSERT_FALSE(r.timed_out) << "no watchdog ended the test";
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("TestLimits.DISABLED_WaitsForEver was still running after 2 s (wall clock) and was ended"),
              std::string::npos)
        << r.err;
}
