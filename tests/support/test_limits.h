// The limits that end a test that hangs, so that it fails with a message
// instead of stalling the run. They catch hangs only: every test stays far
// below them, also in a sanitizer build on a busy machine, and speed is for
// the benchmarks.
//
// - Every test of the two test programs may use so much CPU time of its own
//   (test_cpu_limit_seconds; the firmware it calls in process counts, the
//   programs it starts do not). A test that spins is ended with a message
//   naming it. CPU time, not wall-clock time: a busy machine slows a test
//   down but does not make it use more.
// - A test that waits instead (for a pipe, a terminal, a child) uses no CPU
//   time: every test may also take so much wall-clock time
//   (test_wall_limit_seconds), far more than any takes on a busy machine,
//   and is ended at it by a watchdog, with a message naming it.
// - Every program run (run_program.h) may use so much CPU time
//   (run_cpu_limit_seconds): firmware on the virtual clock that has stopped
//   advancing spins. A wall-clock backstop (run_limit_seconds) catches a run
//   that waits for ever.
// - ctest's timeout per test, a little above the test's wall-clock limit,
//   is the last backstop, for a hang outside a test.
#pragma once

#include <string>

namespace orbatest {

// How many times slower than a plain build this one runs: the sanitizers'
// checks make the same work dearer. The limits are multiplied by it. The
// build sets it (tests/CMakeLists.txt), which scales ctest's timeouts too.
double build_slowdown();

// CPU seconds the running test may use, counted from its start.
double test_cpu_limit_seconds();

// Wall-clock seconds the running test may take, counted from its start;
// ORBA_TEST_WALL_SECONDS in the environment sets another.
unsigned test_wall_limit_seconds();

// The process group of the program a test runs (run_program), 0 while none
// runs: a test ended at its limit ends that group with it, so that no
// program it started runs on without it.
void set_running_program_group(int group);

// While it lives, the running test may use this many CPU seconds from now.
class TestCpuLimit {
public:
    explicit TestCpuLimit(double seconds);
    ~TestCpuLimit();
    TestCpuLimit(const TestCpuLimit&) = delete;
    TestCpuLimit& operator=(const TestCpuLimit&) = delete;
};

// With ORBA_TEST_TIME_LOG naming a file, every test and every program run
// appends a line to it: what ran, the CPU time it used and its limit, the
// wall-clock time and its limit. For finding the tests that come nearest
// their limits; nothing is checked.
void log_time(const std::string& what, double cpu, double cpu_limit, double wall, double wall_limit);

}  // namespace orbatest
