// Simulated acquisitions on the virtual clock: the delay that stands in for
// the recording time, triggered and free-running records, the split modes'
// buffer layout and the roll stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/sim.h"
#include "board/bc_settings.h"
#include "board/rtl_random.h"
#include "tests/support/headless_fixture.h"

namespace {

class SimAcquire : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        cfg_defaults();
        // The counts below are those of 100 points per screen: 40 samples
        // a stream tick.
        cfg_settings.points_per_screen = 100;
        rtl_srand(55);
    }
    void TearDown() override {
        acq_stop();
        HeadlessTest::TearDown();
    }
    void start(u32 preset) {
        mode_load_preset(preset);
        acq_prepare();
        acq_start();
    }
};

}  // namespace

TEST_F(SimAcquire, PresetZeroCompletesAfterTheRecordingTime) {
    start(0);
    EXPECT_EQ(+acq_regs.samples, 4167);
    EXPECT_EQ(+acq_regs.period, 2400u);
    EXPECT_EQ(Form2->Timer2.interval(), 10u);   // 4167 x 2400 ns
    EXPECT_EQ(acq_busy(), 1);
    sim_poll_complete();
    EXPECT_EQ(acq_is_complete(), 0);
    run_for(9);
    sim_poll_complete();
    EXPECT_EQ(acq_is_complete(), 0);
    run_for(2);
    sim_poll_complete();
    EXPECT_EQ(acq_is_complete(), 1);
    EXPECT_EQ(acq_status_flag, 0);
}

// Every test of the library, as it first acquires: a triggered test finds its
// trigger in its own signal, and no channel it shows runs off its range (a
// clipped spike or a signal above the range reads 254 or 1 before noise,
// which leaves such codes in place).
TEST_F(SimAcquire, EveryLibraryTestTriggersAndStaysWithinItsRanges) {
    for (u32 preset = 1; preset <= 60; ++preset) {
        if (preset >= 42 && preset <= 46) continue;  // not in the library
        const DeviceMode& p = PRESET_TABLE[preset];
        if (p.time_mode != TIME_MODE_SWEEP) continue;  // streamed, untriggered
        start(preset);
        if (p.sampling_mode == SAMPLING_SINGLE && p.trigger_mode != TRIG_MODE_OFF) {
            EXPECT_EQ(sim_no_trigger_flag, 0) << "preset " << preset << " never triggers";
        }
        const u32 s = acq_regs.samples;
        struct Span { const u8* codes; u32 count; } spans[2] = {{acq_buffer_a, s}, {nullptr, 0}};
        if (p.sampling_mode == SAMPLING_SINGLE) {
            if (p.channel_count == 2) spans[1] = {acq_buffer_b, s};
        } else {
            spans[0].count = (p.sampling_mode == 1 ? 4 : 2) * s;  // the passes one behind the other
        }
        for (const Span& sp : spans)
            for (u32 i = 0; i < sp.count; ++i) {
                if (sp.codes[i] == 254 || sp.codes[i] == 1) {
                    ADD_FAILURE() << "preset " << preset << " clips at sample " << i;
                    break;
                }
            }
        acq_stop();
    }
}

TEST_F(SimAcquire, TriggerSampleSitsAtTheRisingZeroCrossing) {
    start(0);
    const u32 pre = acq_regs.pretrigger;
    ASSERT_EQ(pre, 416u);   // 1 ms at 2400 ns
    EXPECT_EQ(sim_no_trigger_flag, 0);
    // The sample at the index is the one at or before 0.5 ms: just below 0 V.
    EXPECT_GE(acq_buffer_a[pre], 126);
    EXPECT_LE(acq_buffer_a[pre], 128);
    // The triangle rises through the index; channel B falls.
    EXPECT_LT(acq_buffer_a[pre - 40], acq_buffer_a[pre] - 4);
    EXPECT_GT(acq_buffer_a[pre + 40], acq_buffer_a[pre] + 4);
    EXPECT_GT(acq_buffer_b[pre - 40], acq_buffer_b[pre + 40] + 8);
    // Before the crossing the record wraps back through the end of the table.
    EXPECT_GE(acq_buffer_a[pre - 208], 126);   // 0.5 ms earlier: 0 V again
    EXPECT_LE(acq_buffer_a[pre - 208], 130);
}

// The trigger point on the window's right edge: at these time bases the
// acquisition gives the trigger sample the index s, one past the record, so
// the record ends one period before the trigger. Each record must hold the
// samples of the same trigger taken with the point in the middle, moved by
// the difference of the two indices (noise moves a code by at most one either
// way), down to the trigger sample itself at index s.
TEST_F(SimAcquire, TriggerPointOnTheRightEdgePutsTheTriggerSampleAtIndexS) {
    struct Case {
        u32 preset;
        f32 window;
        u32 records;  // one behind the other in buffer A
    };
    const Case cases[] = {
        {22, 500e-6f, 1}, {22, 1e-3f, 1}, {22, 2e-3f, 1}, {22, 50e-3f, 1},  // CAN bus, both lines
        {58, 5e-3f, 4},                                                    // four segments
        {60, 2e-3f, 2},                                                    // two passes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset << ", window " << c.window);
        std::vector<u8> edge[2], middle[2];
        u32 s = 0, h = 0;
        for (const bool right_edge : {true, false}) {
            mode_load_preset(c.preset);
            mode_current.sweep_window = c.window;
            mode_set_pretrigger(right_edge ? c.window : c.window / 2);
            acq_prepare();
            if (right_edge) {
                s = acq_regs.samples;
                ASSERT_EQ(+acq_regs.pretrigger, s);
            } else {
                ASSERT_EQ(+acq_regs.samples, s);
                h = acq_regs.pretrigger;
                ASSERT_LT(h, s);
            }
            // Code 0 is never sampled: a byte the fill skipped stays 0.
            std::memset(acq_buffer_a, 0, ACQ_BUFFER_SIZE);
            std::memset(acq_buffer_b, 0, ACQ_BUFFER_SIZE);
            acq_start();
            EXPECT_EQ(sim_no_trigger_flag, 0);
            if (c.records == 4) {
                EXPECT_EQ(acq_all_segments_triggered(), 1);
            }
            std::vector<u8>* out = right_edge ? edge : middle;
            out[0].assign(acq_buffer_a, acq_buffer_a + ACQ_BUFFER_SIZE);
            out[1].assign(acq_buffer_b, acq_buffer_b + ACQ_BUFFER_SIZE);
            acq_stop();
        }
        const u32 buffers = c.records == 1 ? 2 : 1;
        for (u32 b = 0; b < buffers; ++b) {
            for (u32 r = 0; r < c.records; ++r) {
                const u32 base = r * s;
                // The trigger sample of an earlier record lies where the next
                // record begins, and that record's own fill replaced it.
                const u32 from = r + 1 < c.records ? 1 : 0;
                for (u32 k = from; k <= h; ++k) {
                    const int at_edge = edge[b][base + s - k], at_middle = middle[b][base + h - k];
                    if (std::abs(at_edge - at_middle) > 2) {
                        ADD_FAILURE() << "buffer " << b << ", record " << r << ": index s - " << k << " holds "
                                      << at_edge << ", the same instant read " << at_middle;
                        break;
                    }
                }
            }
        }
        if (c.preset == 22) {
            // The bus record steps by more than the noise between neighbours,
            // so a record one sample off could not pass.
            u32 steps = 0;
            for (u32 k = 1; k <= h; ++k) steps += std::abs(middle[0][h - k + 1] - middle[0][h - k]) > 4 ? 1 : 0;
            EXPECT_GT(steps, 0u);
        }
    }
}

// A free-running sweep of a story told once (the throttle snaps, the
// crank: trigger off, or no trigger found) shows a piece of the story that
// ends by the story's end, at every window the time base offers, so the
// held end never fills a screen; the pieces come from all of the story, and
// a sweep as long as the story shows all of it from its beginning.
TEST_F(SimAcquire, FreeRunningSweepsOfAStoryStayInsideIt) {
    cfg_settings.points_per_screen = 596;
    const u32 stories[] = {11, 12, 14, 37};
    std::vector<f32> windows;
    for (f32 decade = 1e-6f; decade < 2.0f; decade *= 10.0f)
        for (f32 step : {1.0f, 2.0f, 5.0f})
            if (decade * step <= 2.0f) windows.push_back(decade * step);
    for (u32 n : stories) {
        for (f32 w : windows) {
            SCOPED_TRACE("preset " + std::to_string(n) + ", window " + std::to_string(w) + " s");
            mode_load_preset(n);
            mode_current.sweep_window = w;
            mode_current.trigger_mode = TRIG_MODE_OFF;
            acq_prepare();
            const SimWave clock(sim_pair(n).a);
            ASSERT_TRUE(clock.once());
            const u64 p = acq_regs.period, d = clock.duration();
            const u64 span = (acq_regs.samples - 1ull) * p;
            const SimSteps steps(clock, p);
            u64 lo = ~0ull, hi = 0;
            for (u32 draw = 0; draw < 32768; ++draw) {
                const u64 t = steps.free_start(draw, acq_regs.samples);
                lo = std::min(lo, t);
                hi = std::max(hi, t);
            }
            if (span >= d) {
                EXPECT_EQ(hi, 0u) << "a sweep as long as the story starts at its beginning";
                continue;
            }
            EXPECT_LE(hi + span, d) << "a record runs past the story's end";
            EXPECT_EQ(lo, 0u);
            EXPECT_GE(hi, (d - span) * 9 / 10) << "the records keep to the story's first part";
        }
    }
}

TEST_F(SimAcquire, LevelOutOfReachRunsFreeWithTheNoTriggerStatus) {
    mode_load_preset(0);
    mode_set_trigger_level(10.0f);
    acq_prepare();
    acq_start();
    EXPECT_EQ(sim_no_trigger_flag, 1);
    run_for(11);
    sim_poll_complete();
    EXPECT_EQ(acq_is_complete(), 1);
    EXPECT_EQ(acq_status_flag, 1);
}

TEST_F(SimAcquire, TwoPassModesWriteBothPassesIntoBufferA) {
    std::memset(acq_buffer_b, 0x55, ACQ_BUFFER_SIZE);
    start(59);   // wasted-spark coil, inverted second pass
    const u32 s = acq_regs.samples;
    ASSERT_GT(s, 0u);
    ASSERT_EQ(+acq_regs.pretrigger, 0);
    // Both passes trigger at 0 kV, where each lead rests before its firing:
    // the firing line (+7.3 kV on A, the exhaust spark's -2.4 kV on B) stands
    // 1 ms into its window (its 20 us edge passes 2 kV within 25 us of that),
    // clear of the window's left frame and of the divider between the two
    // windows.
    const int zero = acq_volts_to_code(0.0f, 3), up = acq_volts_to_code(0.2f, 3),
              down = acq_volts_to_code(-0.2f, 3);
    EXPECT_NEAR(acq_buffer_a[0], zero, 2);
    EXPECT_NEAR(acq_buffer_a[s], zero, 2);
    const u32 one_ms = static_cast<u32>(1000000ull / acq_regs.period);
    u32 rise = 0, fall = 0;
    while (rise < s && acq_buffer_a[rise] <= up) ++rise;
    while (fall < s && acq_buffer_a[s + fall] >= down) ++fall;
    EXPECT_NEAR(rise, one_ms, one_ms / 40) << "channel A's firing line";
    EXPECT_NEAR(fall, one_ms, one_ms / 40) << "channel B's firing line";
    EXPECT_GE(*std::max_element(acq_buffer_a, acq_buffer_a + s), acq_volts_to_code(0.7f, 3) - 2);
    EXPECT_LE(*std::min_element(acq_buffer_a + s, acq_buffer_a + 2 * s), acq_volts_to_code(-0.235f, 3) + 1);
    for (u32 i = 0; i < ACQ_BUFFER_SIZE; ++i) ASSERT_EQ(acq_buffer_b[i], 0x55) << i;
    EXPECT_EQ(Form2->Timer2.interval(), static_cast<u32>(2ull * s * +acq_regs.period / 1000000u));
    EXPECT_EQ(+acq_regs.channel_mask, 3);

    start(60);
    for (u32 i = 0; i < ACQ_BUFFER_SIZE; ++i) ASSERT_EQ(acq_buffer_b[i], 0x55) << i;
}

TEST_F(SimAcquire, FourSegmentsAllTrigger) {
    start(58);
    const u32 s = acq_regs.samples;
    EXPECT_EQ(acq_all_segments_triggered(), 1);
    // Every segment holds the same firing at its trigger index.
    for (u32 r = 0; r < 4; ++r) {
        u8 peak = 0;
        for (u32 i = 0; i < s; ++i) peak = std::max(peak, acq_buffer_a[r * s + i]);
        EXPECT_GT(peak, 170) << r;
    }
}

TEST_F(SimAcquire, StreamTickWrapsTheRingAndCapsTheFill) {
    mode_load_preset(18);
    acq_prepare();
    ASSERT_EQ(+acq_regs.samples, 40);
    acq_regs.stream_running = 1;
    acq_regs.stream_position = 4080;
    acq_regs.stream_fill = 4050;
    bc_meas_generate_stream_samples();
    EXPECT_EQ(+acq_regs.stream_position, 24);
    EXPECT_EQ(+acq_regs.stream_fill, 4056);
}

TEST_F(SimAcquire, RollModeStreamsOnTheMeasurementTimer) {
    start(18);
    EXPECT_EQ(acq_is_complete(), 0);
    EXPECT_TRUE(Form2->MeasurementTimer.enabled());
    EXPECT_EQ(Form2->MeasurementTimer.interval(), 80u);   // 40 samples x 2 ms
    acq_latch_stream_position();
    EXPECT_EQ(+acq_request.latched_position, 1);
    run_for(80);
    EXPECT_EQ(+acq_regs.stream_fill, 40);
    EXPECT_EQ(+acq_regs.stream_position, 40);
    run_for(160);
    EXPECT_EQ(+acq_regs.stream_fill, 120);
    acq_stop();
    EXPECT_FALSE(Form2->MeasurementTimer.enabled());
    EXPECT_EQ(acq_busy(), 0);
}

TEST_F(SimAcquire, TickPeriodToTimerInterval) {
    acq_tick_period_us = 400.0f;
    bc_meas_timer_start();
    EXPECT_EQ(Form2->MeasurementTimer.interval(), 1u);
    acq_tick_period_us = 80000.0f;
    bc_meas_timer_start();
    EXPECT_EQ(Form2->MeasurementTimer.interval(), 80u);
    // The fraction of a millisecond is kept: a stream of 13 ms ticks would
    // run 3 % fast.
    acq_tick_period_us = 13422.0f;
    bc_meas_timer_start();
    EXPECT_EQ(Form2->MeasurementTimer.interval_us(), 13422u);
    bc_meas_timer_stop();
}

TEST_F(SimAcquire, TickFindingTheStreamStoppedLeavesTheTimerOff) {
    start(18);
    acq_regs.stream_running = 0;
    run_for(81);
    EXPECT_FALSE(Form2->MeasurementTimer.enabled());
    EXPECT_EQ(+acq_regs.stream_fill, 0);
}

// The wasted-spark coil's two plugs are in series: one current burns both
// sparks, so at each firing (compression on one lead, exhaust on the other)
// both sparks end in the same sample of the test's time base, and the coil
// rings on both leads from there. A spark ends where its lead swings past
// zero into the ringing.
TEST_F(SimAcquire, WastedSparkPairEndsBothSparksInTheSameSample) {
    mode_load_preset(59);
    acq_prepare();
    const u64 p = acq_regs.period;
    ASSERT_GT(p, 0u);
    const WaveformPair pair = sim_pair(59);
    SimWave lead[2] = {SimWave(pair.a), SimWave(pair.b)};
    const u64 d = lead[0].duration();
    ASSERT_EQ(lead[1].duration(), d);
    std::vector<f32> v[2];
    for (u64 t = 0; t <= d; t += p)
        for (int c = 0; c < 2; ++c) v[c].push_back(lead[c].value(t));
    // The firings: the samples where either lead first leaves 0 V after a
    // quiet stretch of half the table.
    const u32 n = static_cast<u32>(v[0].size());
    int firings = 0;
    for (u32 i = 1; i < n; ++i) {
        const bool fires = std::fabs(v[0][i]) > 0.2f || std::fabs(v[1][i]) > 0.2f;
        if (!fires) continue;
        ++firings;
        u32 end[2] = {0, 0};
        for (int c = 0; c < 2; ++c) {
            // The spark burns with the firing's polarity until the ringing
            // swings its lead the other way.
            const bool positive = v[c][i] > 0.0f || (v[c][i] == 0.0f && v[c][i + 1] > 0.0f);
            u32 k = i;
            while (k < n && (v[c][k] > 0.0f) == positive) ++k;
            end[c] = k;
        }
        EXPECT_EQ(end[0], end[1]) << "firing at sample " << i << " (" << i * p / 1000 << " us): the spark on A ends at "
                                  << end[0] << ", on B at " << end[1];
        // Past both sparks and their ringing (not as far as the next firing,
        // one crankshaft turn, half the table, later) before looking on.
        i += static_cast<u32>(d / 4 / p);
    }
    EXPECT_EQ(firings, 2);
}
