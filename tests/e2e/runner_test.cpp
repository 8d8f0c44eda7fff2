// The headless runner, as a user's script drives it, in all three programs.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/test_limits.h"

using namespace orbatest;

namespace {
constexpr unsigned TITLE_BAR = 0xFF8000;
}

TEST(HeadlessRunner, HelpExitsCleanly) {
    const auto r = run_program(program_path('B'), scratch_dir(), {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--headless"), std::string::npos);
}

TEST(HeadlessRunner, FirmwareStartsAt300msAndCloseEndsIt) {
    const std::string base = scratch_dir();
    for (char ed : {'B', 'J', 'V'}) {
        const std::string dir = base + "/" + ed;
        std::filesystem::create_directories(dir);
        const auto r = run_headless(program_path(ed), dir,
                                    "wait 299\nshot before.png\nwait 31\nshot after.png\nclose\n");
        EXPECT_EQ(r.status, 0) << ed << r.err;
        const auto before = load_png(dir + "/before.png");
        const auto after = load_png(dir + "/after.png");
        ASSERT_EQ(after.width, 800);
        ASSERT_EQ(after.height, 480);
        EXPECT_EQ(pixel(before, 700, 5), 0u) << "drawn before the start timer";
        EXPECT_EQ(pixel(after, 700, 5), TITLE_BAR) << ed;
    }
}

TEST(HeadlessRunner, StillRunningTenSecondsAfterTheScriptGivesStatus3) {
    const auto r = run_headless(program_path('B'), scratch_dir(), "wait 500\n");
    EXPECT_EQ(r.status, 3) << r.err;
}

TEST(HeadlessRunner, CloseLongBeforeTheEndStillEndsTheRun) {
    const auto r = run_headless(program_path('V'), scratch_dir(), "wait 400\nclose\nwait 60000\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(HeadlessRunner, ShotsAfterSwitchingOffShowTheLastScreen) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir, "wait 400\nclose\nwait 2000\nshot late.png\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const auto late = load_png(dir + "/late.png");
    EXPECT_EQ(late.width, 800);
    EXPECT_EQ(late.height, 480);
}

TEST(HeadlessRunner, ScriptErrorsNameTheLine) {
    struct Case { const char* script; const char* line; } cases[] = {
        {"wait 10\njump 1 2\n", "line 2:"},
        {"# comment\n\ntap 10\n", "line 3:"},
        {"wait -5\n", "line 1:"},
        {"shot\n", "line 1:"},
        {"down 1 2 3\n", "line 1:"},
    };
    for (auto c : cases) {
        const auto r = run_headless(program_path('B'), scratch_dir(), c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    }
}

TEST(HeadlessRunner, BadOptionsAreUsageErrors) {
    const std::string dir = scratch_dir();
    write_file(dir + "/s.txt", "close\n");
    const std::vector<std::vector<std::string>> bad = {
        {"--headless"},
        {"--headless", "missing.txt"},
        {"--headless", "s.txt", "--clock", "yesterday"},
        {"--headless", "s.txt", "--clock", "2025-13-01 00:00:00"},
        {"--frobnicate"},
    };
    for (const auto& args : bad) {
        const auto r = run_program(program_path('J'), dir, args);
        EXPECT_EQ(r.status, 2) << args.back();
    }
}

TEST(HeadlessRunner, SameScriptGivesTheSamePixels) {
    const std::string dir = scratch_dir();
    // The tap opens the test library; its back button returns to the main
    // menu, where the close request is taken.
    const std::string script = "wait 500\ntap 100 100\nwait 300\nshot s.png\ntap 770 28\nwait 300\nclose\n";
    ASSERT_EQ(run_headless(program_path('B'), dir, script).status, 0);
    const std::string first = read_file(dir + "/s.png");
    ASSERT_EQ(run_headless(program_path('B'), dir, script).status, 0);
    EXPECT_EQ(read_file(dir + "/s.png"), first);
}

// A run that hangs is killed at its limit, with what it started, and fails
// the test with a message instead of waiting for the test's timeout.
TEST(HeadlessRunner, ARunPastItsLimitIsKilledWithItsChildrenAndFails) {
    static std::string dir;
    static RunResult r;
    dir = scratch_dir();
    const auto start = std::chrono::steady_clock::now();
    {
        const RunLimit limit(1.0);
        EXPECT_NONFATAL_FAILURE(r = run_program("/bin/sh", dir, {"-c", "sleep 60 & echo $! > child; wait"}),
                                "s (wall clock; its limit 1 s)");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.status, -1);
    // The shell's own child went with it (gone, or a zombie nobody reaped).
    const std::string child = read_file(dir + "/child");
    ASSERT_FALSE(child.empty());
    const std::string stat = "/proc/" + std::to_string(std::stoi(child)) + "/stat";
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        const std::string s = read_file(stat);
        const auto paren = s.rfind(')');
        ended = s.empty() || (paren != std::string::npos && s.size() > paren + 2 && s[paren + 2] == 'Z');
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);
}

// A run that spins, as firmware whose virtual clock has stopped advancing
// does, is ended at its own CPU limit however long the wall clock allows:
// at that limit, not at the test's (many times longer, which a run started
// without a limit of its own would inherit), and the message says what it
// used.
TEST(HeadlessRunner, ARunThatSpinsIsEndedAtItsCpuLimitAndFails) {
    static std::string dir;
    static RunResult r;
    dir = scratch_dir();
    {
        const RunCpuLimit cpu(1.0);
        const RunLimit wall(600.0);
        EXPECT_NONFATAL_FAILURE(r = run_program("/bin/sh", dir, {"-c", "while :; do :; done"}),
                                "s of CPU time (its limit 1 s)");
    }
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.status, -1);
    // The kernel ends it at 1 s (SIGXCPU), or at 2 s (SIGKILL) should that
    // be ignored.
    EXPECT_GE(r.cpu_seconds, 0.9);
    EXPECT_LE(r.cpu_seconds, 2.5) << "the run's own limit did not hold; the test's is "
                                  << test_cpu_limit_seconds() << " s";
    char used[32];
    std::snprintf(used, sizeof used, "used %.2f s of CPU time", r.cpu_seconds);
    EXPECT_NE(r.err.find(used), std::string::npos) << r.err;
}
