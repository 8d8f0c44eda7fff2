// The roll and recorder stream keeps real time on the virtual clock: the
// window's timers keep their own schedule to the microsecond, late
// deliveries do not add up, and a stall is made up for up to one screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "acquisition/sim.h"
#include "board/bc_settings.h"
#include "board/rtl_random.h"
#include "platform/platform.h"
#include "tests/support/headless_fixture.h"

using orbatest::HeadlessTest;

namespace {

// The firmware's screens give the desktop a turn on a 10 ms grid (the sleep
// of every eleventh touch poll); the polls between fall on the same instant.
void polls_for(unsigned ms) {
    for (unsigned t = 0; t < ms; t += 10) {
        plat::sleep_ms(10);
        plat::process_messages();
    }
}

}  // namespace

TEST_F(HeadlessTest, TimerKeepsItsScheduleToTheMicrosecond) {
    int ticks = 0;
    plat::Timer t;
    t.on_timer = [&] { ++ticks; };
    t.set_interval_us(13422);   // due between the polls, and not whole milliseconds
    t.set_enabled(true);
    polls_for(60000);
    // Fired ticks only ever lag the schedule, never drift from it.
    EXPECT_EQ(ticks, 60000000 / 13422);
    EXPECT_EQ(t.interval(), 13u);
    EXPECT_EQ(t.interval_us(), 13422u);
}

TEST_F(HeadlessTest, TimerReArmedInItsHandlerKeepsItsSchedule) {
    // As the stream does: every tick sets the interval again and enables.
    std::vector<std::uint64_t> at;
    plat::Timer t;
    t.on_timer = [&] {
        at.push_back(plat::ticks_ms());
        t.set_interval_us(13422);
        t.set_enabled(true);
    };
    t.set_interval_us(13422);
    t.set_enabled(true);
    polls_for(1000);
    EXPECT_EQ(at.size(), 74u);   // 74 x 13.422 ms = 993.2 ms
    // Re-armed from outside its handler, it counts from now.
    const std::size_t before = at.size();
    plat::sleep_ms(7);
    t.set_enabled(true);
    plat::sleep_ms(13);
    plat::process_messages();
    EXPECT_EQ(at.size(), before);
    plat::sleep_ms(1);
    plat::process_messages();
    ASSERT_EQ(at.size(), before + 1);
    EXPECT_EQ(at.back(), 1021u);
}

TEST_F(HeadlessTest, StalledTimerCatchesUpToItsLimit) {
    struct Case {
        std::uint32_t limit;
        unsigned stall_ms;
        int want;   // ticks delivered for the stall
    } cases[] = {
        {1, 1000, 1},       // a desktop timer: overdue fires once
        {100, 500, 50},     // every missed tick made up for
        {100, 5000, 100},   // but no more than the limit
    };
    for (const Case& c : cases) {
        int ticks = 0;
        plat::Timer t;
        t.on_timer = [&] { ++ticks; };
        t.set_interval(10);
        t.set_catch_up(c.limit);
        t.set_enabled(true);
        plat::sleep_ms(c.stall_ms);
        // However many are owed, a pass never holds the poll for long; the
        // rest follow at the next passes at the same instant.
        plat::process_messages();
        EXPECT_LE(ticks, 64) << c.limit;
        for (int i = 0; i < 10; ++i) plat::process_messages();
        EXPECT_EQ(ticks, c.want) << c.limit << " " << c.stall_ms;
        // Then on along the schedule, without a second burst.
        ticks = 0;
        polls_for(100);
        EXPECT_EQ(ticks, 10) << c.limit;
    }
}

// A timer making up for a stall (the stream's, owed a screen of ticks) and
// another one due meanwhile, in either order of the window's timers: the
// other one's tick comes in the first pass it is due in, whatever the
// make-up still owes.
TEST_F(HeadlessTest, AMakeUpNeverHoldsBackAnotherTimersTick) {
    for (const bool make_up_first : {true, false}) {
        SCOPED_TRACE(make_up_first ? "the make-up's timer first in the list" : "the other timer first");
        int other_ticks = 0, make_up_ticks = 0;
        auto other = std::make_unique<plat::Timer>();
        auto make_up = std::make_unique<plat::Timer>();
        if (!make_up_first) std::swap(other, make_up);   // the newest timer heads the list
        other->on_timer = [&] { ++other_ticks; };
        make_up->on_timer = [&] { ++make_up_ticks; };
        make_up->set_interval(10);
        make_up->set_catch_up(500);
        other->set_interval(30);
        make_up->set_enabled(true);
        other->set_enabled(true);
        plat::sleep_ms(5000);   // a stall: 500 ticks owed
        int passes = 0;
        for (unsigned t = 0; t < 1000; t += 10) {
            const bool due = other->due() <= plat::ticks_ms();
            const int before = other_ticks;
            plat::process_messages();
            ++passes;
            if (due) {
                ASSERT_EQ(other_ticks, before + 1)
                    << "pass " << passes << " at " << plat::ticks_ms() << " ms, " << make_up_ticks << " ticks made up";
            }
            plat::sleep_ms(10);
        }
        // The make-up is only spread out, not cut short: every tick due by
        // the last pass came, from 10 ms to 5990 ms.
        EXPECT_EQ(make_up_ticks, 599);
        EXPECT_EQ(other_ticks, 1 + 1000 / 30);
    }
}

namespace {

class StreamPace : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        cfg_defaults();
        rtl_srand(55);
    }
    void TearDown() override {
        acq_stop();
        HeadlessTest::TearDown();
    }
    void start(u8 time_mode, f32 window, u16 points) {
        cfg_settings.points_per_screen = points;
        mode_load_preset(0);
        mode_current.time_mode = time_mode;
        if (time_mode == TIME_MODE_ROLL) mode_current.roll_window = window;
        else mode_current.recorder_window = window;
        acq_prepare();
        acq_start();
        position_ = acq_regs.stream_position;
        samples_ = 0;
    }
    // Samples written since the start; the ring position wraps at 4096.
    u64 count() {
        samples_ += (acq_regs.stream_position + STREAM_RING_SIZE - position_) % STREAM_RING_SIZE;
        position_ = acq_regs.stream_position;
        return samples_;
    }
    // Seconds of signal the stream has written while polling for ms.
    double run_counted(unsigned ms) {
        for (unsigned t = 0; t < ms; t += 10) {
            plat::sleep_ms(10);
            plat::process_messages();
            count();
        }
        return static_cast<double>(samples_) * acq_regs.period * 1e-9;
    }
    u16 position_ = 0;
    u64 samples_ = 0;
};

}  // namespace

// Every roll range and the recorder's, short and long, from the fewest to the
// most points per screen: after T seconds the stream holds T seconds of
// signal, less at most the tick not yet due (and the poll it waits for).
TEST_F(StreamPace, EveryRangeAndPointsPerScreenKeepsRealTime) {
    struct Mode {
        u8 mode;
        std::vector<f32> windows;
    } modes[] = {
        {TIME_MODE_ROLL, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {TIME_MODE_RECORDER, {20, 30, 60, 130, 600, 7200}},
    };
    const u16 points[] = {50, 51, 99, 100, 101, 250, 333, 500, 595, 596};
    for (const Mode& m : modes)
        for (f32 w : m.windows)
            for (u16 p : points) {
                start(m.mode, w, p);
                const double tick = acq_tick_period_us * 1e-6;
                // Forty ticks, or most of the screen when that is less.
                const double run = std::min(40 * tick, 0.9 * w);
                const unsigned ms = static_cast<unsigned>(run * 1000) / 10 * 10;
                const double got = run_counted(ms);
                const double t = ms / 1000.0;
                SCOPED_TRACE(testing::Message() << (m.mode == TIME_MODE_ROLL ? "roll " : "recorder ") << w
                                                << " s, " << p << " points, tick " << tick * 1000 << " ms");
                EXPECT_LE(got, t + 1e-9);
                EXPECT_GE(got, t - tick - 0.010);
                EXPECT_NEAR(got / t, 1.0, 0.02 + tick / t);
                acq_stop();
            }
}

// A desktop that stops delivering ticks for a while: the samples of that time
// are made up for afterwards, as an instrument that samples on while its
// display is held up shows them; beyond one screen they would only be
// overwritten, so a long stall leaves a full screen of the latest samples.
TEST_F(StreamPace, AStallIsMadeUpForUpToOneScreen) {
    start(TIME_MODE_ROLL, 8.0f, 596);
    run_counted(2000);
    plat::sleep_ms(3000);   // nothing delivered
    const double got = run_counted(1000);
    EXPECT_NEAR(got, 6.0, 0.12);
    EXPECT_NEAR(acq_regs.stream_fill * (acq_regs.period * 1e-9), 6.0, 0.12);

    start(TIME_MODE_ROLL, 8.0f, 596);
    run_counted(1000);
    plat::sleep_ms(600000);   // ten minutes
    const u64 before = count();
    run_counted(200);
    // One screen's refill at most, then on at the stream's pace.
    const u64 screen_ticks = (STREAM_FILL_MAX + acq_regs.samples - 1) / acq_regs.samples;
    const u64 paced_ticks = static_cast<u64>(200 / (acq_tick_period_us * 1e-3)) + 1;
    EXPECT_LE(count() - before, (screen_ticks + paced_ticks) * acq_regs.samples);
    EXPECT_EQ(+acq_regs.stream_fill, STREAM_FILL_MAX);
}
