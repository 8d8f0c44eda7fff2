// The limits that end an in-process test that hangs: one counts the test's
// own CPU time, for a test that spins; the other the wall clock, for one that
// waits. Each names the test that was running, and ends the program the test
// was running with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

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

// Run only by the test below, in a program of its own: it runs a program
// (its own process group, as every run is) that waits for ever for a child
// of its own, as a program waits for the opener it started; it names that
// group in the file "group" of its scratch folder and the child in "child".
TEST(TestLimits, DISABLED_RunsAProgramThatWaitsForEver) {
    orbatest::run_program("/bin/sh", orbatest::scratch_dir(),
                          {"-c", "echo $$ > group; sleep 600 & echo $! > child; wait"});
}

namespace {

// Whether the process runs; one that has ended but is not yet reaped runs
// no more.
bool runs(pid_t pid) {
    if (::kill(pid, 0) != 0) return false;
    const std::string stat = orbatest::read_file("/proc/" + std::to_string(pid) + "/stat");
    const auto paren = stat.rfind(')');
    return paren == std::string::npos || stat.size() < paren + 3 || (stat[paren + 2] != 'Z' && stat[paren + 2] != 'X');
}

// Whether any process of the group still runs: the group's first one is
// asked about itself when it is still there, else any process in it counts.
bool group_runs(pid_t group) {
    if (::kill(-group, 0) != 0) return false;
    return ::kill(group, 0) != 0 || runs(group);
}

}  // namespace

TEST(TestLimits, ATestEndedAtItsLimitEndsTheProgramItRuns) {
    const std::string dir = orbatest::scratch_dir();
    const orbatest::RunLimit backstop(60.0 * orbatest::build_slowdown());
    const orbatest::RunResult r = orbatest::run_program(
        "/proc/self/exe", dir,
        {"--gtest_filter=TestLimits.DISABLED_RunsAProgramThatWaitsForEver", "--gtest_also_run_disabled_tests"},
        {"ORBA_TEST_WALL_SECONDS=2"});
    ASSERT_FALSE(r.timed_out) << "no watchdog ended the test";
    EXPECT_NE(r.err.find("TestLimits.DISABLED_RunsAProgramThatWaitsForEver was still running after 2 s (wall clock)"),
              std::string::npos)
        << r.err;
    const std::string scratch = std::string(ORBA_BINARY_DIR) + "/test-scratch/TestLimits.DISABLED_RunsAProgramThatWaitsForEver";
    const std::string named = orbatest::read_file(scratch + "/group");
    const std::string child_named = orbatest::read_file(scratch + "/child");
    ASSERT_FALSE(named.empty() || child_named.empty()) << "the program did not start, or did not start its child";
    const pid_t group = static_cast<pid_t>(std::stol(named));
    const pid_t child = static_cast<pid_t>(std::stol(child_named));
    ASSERT_GT(group, 1);
    ASSERT_GT(child, 1);
    // Ended before the test program ends; whoever adopts it takes a moment
    // to see so.
    const auto give_up =
        std::chrono::steady_clock::now() + std::chrono::seconds(10 * static_cast<int>(orbatest::build_slowdown()));
    while ((group_runs(group) || runs(child)) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool left_running = group_runs(group);
    const bool child_left = runs(child);
    if (left_running) ::kill(-group, SIGKILL);
    if (child_left) ::kill(child, SIGKILL);
    EXPECT_FALSE(left_running) << "the program the test ran (group " << group << ") was left running";
    EXPECT_FALSE(child_left) << "the child of the program the test ran (pid " << child << ") was left running";
}
