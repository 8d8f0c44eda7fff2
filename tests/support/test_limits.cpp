#include "tests/support/test_limits.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>

namespace orbatest {

namespace {

// The CPU time a test may use in a plain build.
constexpr double TEST_CPU_SECONDS = 20;

char g_test[256] = "?";
char g_cpu_message[512];
char g_wall_message[512];
volatile std::sig_atomic_t g_program_group = 0;

void say_and_end(const char* message) {
    const ssize_t n = ::write(2, message, std::strlen(message));
    (void)n;
    if (const pid_t group = g_program_group; group > 0) ::kill(-group, SIGKILL);
    _exit(1);
}

void on_cpu_limit(int) { say_and_end(g_cpu_message); }
void on_wall_limit(int) { say_and_end(g_wall_message); }

double cpu_seconds_used() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void name_running_test() {
    // Also in a death test's child, where the listener hears nothing.
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    if (t) std::snprintf(g_test, sizeof g_test, "%s.%s", t->test_suite_name(), t->name());
}

// The kernel sends SIGXCPU when the process's CPU time reaches the soft
// limit: the limit is the time used so far plus the test's allowance.
void limit_from_now(double seconds) {
    name_running_test();
    std::signal(SIGXCPU, on_cpu_limit);
    std::snprintf(g_cpu_message, sizeof g_cpu_message,
                  "\n%s was still running after %.0f s of CPU time of its own and was ended: it hangs "
                  "(the test and the firmware it calls in process count, not the programs it runs)\n",
                  g_test, seconds);
    rlimit r{};
    getrlimit(RLIMIT_CPU, &r);
    rlim_t soft = static_cast<rlim_t>(std::ceil(cpu_seconds_used() + seconds));
    if (r.rlim_max != RLIM_INFINITY && soft > r.rlim_max) soft = r.rlim_max;
    r.rlim_cur = soft;
    setrlimit(RLIMIT_CPU, &r);
}

// A test that waits (for a pipe, a lock, a child) uses no CPU time, so the
// limit above never comes: the watchdog is the wall clock's alarm, which
// interrupts the wait.
void watch_from_now(unsigned seconds) {
    name_running_test();
    std::snprintf(g_wall_message, sizeof g_wall_message,
                  "\n%s was still running after %u s (wall clock) and was ended: it waits for something "
                  "that does not come\n",
                  g_test, seconds);
    std::signal(SIGALRM, on_wall_limit);
    alarm(seconds);
}

void lift_limit() {
    rlimit r{};
    getrlimit(RLIMIT_CPU, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_CPU, &r);
}

double wall_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class Limits : public ::testing::EmptyTestEventListener {
    double cpu_at_start_ = 0, wall_at_start_ = 0;

    void OnTestStart(const ::testing::TestInfo&) override {
        cpu_at_start_ = cpu_seconds_used();
        wall_at_start_ = wall_seconds();
        limit_from_now(test_cpu_limit_seconds());
        watch_from_now(test_wall_limit_seconds());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        alarm(0);
        lift_limit();
        log_time(std::string("test ") + g_test, cpu_seconds_used() - cpu_at_start_, test_cpu_limit_seconds(),
                 wall_seconds() - wall_at_start_, test_wall_limit_seconds());
    }
};

const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Limits);
    return true;
}();

}  // namespace

void set_running_program_group(int group) { g_program_group = group; }

double build_slowdown() { return ORBA_TEST_SLOWDOWN; }

double test_cpu_limit_seconds() { return TEST_CPU_SECONDS * build_slowdown(); }

unsigned test_wall_limit_seconds() {
    // The build's, below ctest's timeout so that it comes first; a test of
    // the watchdog itself sets a short one for the run it starts.
    if (const char* e = std::getenv("ORBA_TEST_WALL_SECONDS"))
        if (const unsigned long v = std::strtoul(e, nullptr, 10); v > 0) return static_cast<unsigned>(v);
    return ORBA_TEST_WALL_LIMIT;
}

void log_time(const std::string& what, double cpu, double cpu_limit, double wall, double wall_limit) {
    const char* path = std::getenv("ORBA_TEST_TIME_LOG");
    if (!path || !*path) return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\tcpu %.2f of %.0f\twall %.2f of %.0f\n", what.c_str(), cpu, cpu_limit, wall, wall_limit);
        std::fclose(f);
    }
}

TestCpuLimit::TestCpuLimit(double seconds) { limit_from_now(seconds); }

TestCpuLimit::~TestCpuLimit() { limit_from_now(test_cpu_limit_seconds()); }

}  // namespace orbatest
