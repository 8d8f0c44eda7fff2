// The window's timers and the yield every touch poll grants the desktop, on
// the headless platform's virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "board/acq_flags.h"
#include "board/bc_touch.h"
#include "platform/platform.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/run_program.h"

using orbatest::HeadlessTest;

TEST_F(HeadlessTest, DelayIntervalIsWholeMillisecondsWithA2msFloor) {
    // Nanoseconds are truncated to whole milliseconds with a floor of 2. For example, 2999999 ns
    // gives 2 ms, 4294967295 ns gives 4294, and 20e9 ns (past 32 bits) gives 20000.
    struct Case { u64 ns; u32 ms; } cases[] = {
        {0, 2},          {1999999, 2},      {2000000, 2},          {2999999, 2},
        {3000000, 3},    {10000000, 10},    {4294967295ull, 4294}, {20000000000ull, 20000},
    };
    for (auto c : cases) {
        bc_delay_start(c.ns);
        EXPECT_EQ(form_->Timer2.interval(), c.ms) << c.ns;
        EXPECT_TRUE(form_->Timer2.enabled());
        EXPECT_EQ(bc_delay_busy, 1);
    }
}

TEST_F(HeadlessTest, CompleteFlagRisesOnlyAfterTheDelay) {
    TouchEvent e;
    touch_init();
    acq_complete_flag = 0;
    bc_delay_start(10000000);  // 10 ms
    const auto start = plat::ticks_ms();
    // A poll can itself advance the virtual clock, since every eleventh poll sleeps. So the time
    // is checked again after each poll before asserting that the flag is still low.
    while (plat::ticks_ms() - start < 10) {
        touch_poll(&e);
        if (plat::ticks_ms() - start < 10) {
            EXPECT_EQ(acq_complete_flag, 0);
        }
    }
    // The timer has come due; the next poll sees it.
    touch_poll(&e);
    EXPECT_EQ(acq_complete_flag, 1);
    // With no delay running, every poll raises the flag again.
    acq_complete_flag = 0;
    // With no delay pending, each poll raises the flag on its own.
    touch_poll(&e);
    EXPECT_EQ(acq_complete_flag, 1);
}

TEST_F(HeadlessTest, NoTriggerStatusIsCopiedOnCompletion) {
    TouchEvent e;
    touch_init();
    // The status flag follows sim_no_trigger_flag on each completing poll, rising and then
    // falling.
    sim_no_trigger_flag = 1;
    touch_poll(&e);
    EXPECT_EQ(acq_status_flag, 1);
    sim_no_trigger_flag = 0;
    touch_poll(&e);
    EXPECT_EQ(acq_status_flag, 0);
}

TEST_F(HeadlessTest, EveryEleventhPollSleeps10ms) {
    TouchEvent e;
    touch_init();
    const auto start = plat::ticks_ms();
    // Ten polls cost no time; the eleventh sleeps 10 ms on the virtual clock.
    for (int i = 0; i < 10; ++i) touch_poll(&e);
    EXPECT_EQ(plat::ticks_ms() - start, 0u);
    touch_poll(&e);
    EXPECT_EQ(plat::ticks_ms() - start, 10u);
    for (int i = 0; i < 11; ++i) touch_poll(&e);
    EXPECT_EQ(plat::ticks_ms() - start, 20u);  // 22 polls, two sleeps
}

TEST_F(HeadlessTest, PeriodicTimerFiresOnceWhenOverdue) {
    int ticks = 0;
    plat::Timer t;
    t.on_timer = [&] { ++ticks; };
    t.set_interval(5);
    t.set_enabled(true);
    // After 50 ms with a 5 ms interval, one pump fires the timer once rather than ten times. The
    // next tick is due 5 ms after that, so 4 ms is not enough and the fifth millisecond fires it.
    plat::sleep_ms(50);  // ten intervals pass without a message pump
    plat::process_messages();
    EXPECT_EQ(ticks, 1);
    plat::sleep_ms(4);
    plat::process_messages();
    EXPECT_EQ(ticks, 1);
    plat::sleep_ms(1);
    plat::process_messages();
    EXPECT_EQ(ticks, 2);
}

TEST_F(HeadlessTest, RestartingTheDelayRestartsItsCountdown) {
    bc_delay_start(10000000);
    run_for(8);
    // Restarting 8 ms into the 10 ms delay resets the countdown. The delay is still busy at 16 ms
    // in total, and clears 10 ms after the restart.
    bc_delay_start(10000000);  // same interval, timer still enabled
    run_for(8);
    EXPECT_EQ(bc_delay_busy, 1);
    run_for(2);
    EXPECT_EQ(bc_delay_busy, 0);
}

TEST_F(HeadlessTest, CloseRequestIsOnlyRecorded) {
    // Only sets bc_close_requested; the form stays open.
    form_->on_close_request();
    EXPECT_EQ(bc_close_requested, 1);
    EXPECT_FALSE(form_->closed());
}

TEST_F(HeadlessTest, ContactPageGoesToTheShell) {
    bc_set_open_contact_page();
    // Opening the contact page logs exactly one shell-open request with that address.
    ASSERT_EQ(plat::shell_open_log().size(), 1u);
    EXPECT_EQ(plat::shell_open_log()[0], bc_contact_page_address());
}

// The script's mouse reaches the touch queue through the window's handlers.
class ScriptedMouse : public ::testing::Test {
protected:
    // Attaches a window that plays the mouse script, then polls until the virtual clock reaches
    // 2000 ms, draining every queued event on each pass. Touch input is switched on once the clock
    // reaches enable_at_ms. If attaching fails, the result is empty.
    std::vector<TouchEvent> run_script(const std::string& text, int enable_at_ms) {
        auto form = orbatest::attach_headless_window(orbatest::scratch_dir(), text);
        if (!form) return {};
        touch_init();
        std::vector<TouchEvent> got;
        TouchEvent e;
        while (plat::ticks_ms() < 2000) {
            if (static_cast<int>(plat::ticks_ms()) >= enable_at_ms) bc_touch_enabled = 1;
            while (touch_poll(&e)) got.push_back(e);
        }
        // Touch is switched off again so later tests start with it disabled.
        orbatest::detach_headless_window(form);
        bc_touch_enabled = 0;
        return got;
    }
};

TEST_F(ScriptedMouse, PressBecomesPressAndTwoMoves) {
    const auto got = run_script("wait 100\ndown 100 200\nwait 30\nmove 150 200\nup 150 210\n"
                                "move 300 300\n", 0);
    // One press becomes a press plus two 2-pixel moves, first in x and then in y. The scripted
    // move and release follow. The move after release produces no event.
    struct Want { u8 action; u16 x, y; } want[] = {
        {TOUCH_PRESS, 100, 200}, {TOUCH_MOVE, 102, 200}, {TOUCH_MOVE, 102, 202},
        {TOUCH_MOVE, 150, 200},  {TOUCH_RELEASE, 150, 210}};
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        // Every event that comes from the mouse has kind 1.
        EXPECT_EQ(got[i].kind, 1);
        EXPECT_EQ(got[i].action, want[i].action) << i;
        EXPECT_EQ(got[i].x, want[i].x) << i;
        EXPECT_EQ(got[i].y, want[i].y) << i;
    }
}

TEST_F(ScriptedMouse, InputBeforeTouchIsEnabledIsDropped) {
    // The press and its moves come before the boot ends; only the release
    // after it arrives, alone.
    const auto got = run_script("wait 100\ndown 10 20\nmove 30 20\nwait 400\nup 40 20\n", 300);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].action, TOUCH_RELEASE);
    EXPECT_EQ(got[0].x, 40);
}
