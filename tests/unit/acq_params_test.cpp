// Acquisition parameters: the sweep table at 100 points per screen, the
// stream calculation, the sample-code conversions and the time-base steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "acquisition/acq.h"
#include "board/bc_settings.h"

namespace {

// Starts from the default settings with 100 points per screen and preset 0, and sets the window
// after the preset is loaded so the preset cannot replace it; acq_prepare then fills both
// acq_request and acq_regs.
void sweep_setup(f32 window) {
    cfg_defaults();
    cfg_settings.points_per_screen = 100;
    mode_load_preset(0);
    mode_current.sweep_window = window;
    acq_prepare();
}

}  // namespace

// The period is in nanoseconds and period × samples spans the record: 10 µs gives 100 × 300 = 30
// µs, three windows of 100 points; at 1 µs the shortest period of 50 ns leaves only 20 samples a
// window, so 60 in all; 1 ms is one window of 400 × 2500.
TEST(AcqSweep, ReferenceTableAt100Points) {
    struct Case {
        f32 window;
        u32 period;
        u16 samples;
        u16 points;
        u32 windows;
    } cases[] = {
        {1e-6f, 50, 60, 20, 3},          {2e-6f, 50, 120, 40, 3},        {5e-6f, 50, 300, 100, 3},
        {10e-6f, 100, 300, 100, 3},      {20e-6f, 100, 600, 100, 3},     {50e-6f, 100, 1500, 100, 3},
        {100e-6f, 100, 1000, 100, 1},    {200e-6f, 100, 2000, 100, 1},   {500e-6f, 200, 2500, 100, 1},
        {1e-3f, 400, 2500, 100, 1},      {2e-3f, 800, 2500, 100, 1},     {5e-3f, 1200, 4167, 100, 1},
        {10e-3f, 2400, 4167, 100, 1},    {20e-3f, 4800, 4167, 100, 1},   {50e-3f, 12200, 4098, 100, 1},
        {100e-3f, 24400, 4098, 100, 1},  {200e-3f, 48800, 4098, 100, 1}, {500e-3f, 122100, 4095, 100, 1},
        {1.0f, 244200, 4095, 100, 1},    {2.0f, 488400, 4095, 100, 1},
    };
    for (const Case& c : cases) {
        sweep_setup(c.window);
        // The unary + makes each field a plain value before EXPECT_EQ binds it to a reference, and
        // prints a byte-wide field as a number.
        EXPECT_EQ(+acq_request.period, c.period) << c.window;
        EXPECT_EQ(+acq_request.samples, c.samples) << c.window;
        EXPECT_EQ(+mode_current.points_per_screen, c.points) << c.window;
        // The windows before and after the screen's one, plus that one: 3 up to 50 µs, 1 from 100
        // µs on.
        EXPECT_EQ(acq_windows_before + acq_windows_after + 1, c.windows) << c.window;
        EXPECT_EQ(+acq_regs.period, c.period);
        EXPECT_EQ(+acq_regs.samples, c.samples);
    }
}

TEST(AcqSweep, PretriggerLiesOneWindowInWithThreeWindows) {
    // 10 µs is three windows of 100 samples, so a pretrigger into the screen window counts the
    // whole window before it first.
    sweep_setup(10e-6f);
    mode_set_pretrigger(5.05e-6f);
    EXPECT_EQ(acq_calc_pretrigger(), 150);   // 100 samples of the window before + 50
    // A negative pretrigger is held at index 0.
    mode_set_pretrigger(-1.0f);
    EXPECT_EQ(acq_calc_pretrigger(), 0);
}

// The trigger at the right edge of a single recorded window: the index just
// past the window's last sample, not that last sample.
TEST(AcqSweep, PretriggerEqualToASingleWindowIsItsSampleCount) {
    sweep_setup(1e-3f);
    // At 1 ms one window of 2500 samples is recorded with none before it.
    ASSERT_EQ(acq_windows_before, 0u);
    ASSERT_EQ(+acq_request.samples, 2500);
    mode_set_pretrigger(1e-3f);
    EXPECT_EQ(acq_calc_pretrigger(), 2500);
}

TEST(AcqSweep, TriggerOffGivesFreeRunAndNoPretrigger) {
    cfg_defaults();
    mode_load_preset(10);
    acq_prepare();
    EXPECT_EQ(+acq_request.slope_code, TRIG_CODE_FREE_RUN);
    EXPECT_EQ(+acq_request.pretrigger, 0);
}

TEST(AcqStream, RollEightSecondsAtHundredPoints) {
    cfg_defaults();
    cfg_settings.points_per_screen = 100;
    mode_load_preset(18);
    acq_prepare();
    // As the next test shows at the minimum, samples are 4056 divided by the points per screen:
    // 4056 / 100 = 40, and 40 × 2,000,000 ns = 80 ms, which 100 times makes 8 s.
    EXPECT_EQ(+acq_request.samples, 40);
    EXPECT_EQ(+acq_request.period, 2000000u);
    EXPECT_EQ(+acq_request.pretrigger, 0);
}

TEST(AcqStream, DamagedPointsPerScreenAreHeldToTheSettingsRange) {
    cfg_defaults();
    mode_load_preset(18);
    // A record damaged to 0 points is held at ACQ_POINTS_MIN, and the samples follow the held
    // value.
    cfg_settings.points_per_screen = 0;
    acq_prepare();
    EXPECT_EQ(+mode_current.points_per_screen, ACQ_POINTS_MIN);
    EXPECT_EQ(+acq_request.samples, 4056 / ACQ_POINTS_MIN);
    cfg_settings.points_per_screen = 65535;
    acq_prepare();
    EXPECT_EQ(+mode_current.points_per_screen, ACQ_POINTS_MAX);
    // cfg_settings is shared by every test in the program, so the damaged value is put back.
    cfg_defaults();
}

TEST(AcqTimeout, FiveTimesTheRecordWithFloorsAndSingleShot) {
    sweep_setup(2.0f);
    // 4095 x 488,400 ns x 5, in single precision
    EXPECT_FLOAT_EQ(+acq_request.timeout, 9.99999f);
    sweep_setup(10e-3f);
    EXPECT_FLOAT_EQ(+acq_request.timeout, 0.3f);   // 50 ms, raised to the sweep's floor
    // Single-shot replaces five times the record with a fixed 120 s.
    mode_current.trigger_mode = TRIG_MODE_SINGLE;
    acq_prepare();
    EXPECT_FLOAT_EQ(+acq_request.timeout, 120.0f);
}

// Code 128 is 0 V and range 6's 20 V full scale is 127 steps: 12.5 V is 79.375 steps, so 207, and
// 12.6 V is 80.01, so 208. Anything at or past full scale clips to 1 or 254, never 0 or 255.
TEST(AcqCodes, VoltsToCode) {
    struct Case {
        f32 v;
        u8 range;
        u8 code;
    } cases[] = {{0.0f, 6, 128}, {20.0f, 6, 254}, {-20.0f, 6, 1},   {0.2f, 0, 254},
                 {-0.2f, 0, 1},  {1.0f, 2, 254},  {100.0f, 3, 254}, {-100.0f, 3, 1}, {0.5f, 2, 192},
                 {-0.5f, 2, 64}, {12.5f, 6, 207}, {12.6f, 6, 208}, {0.99f, 2, 254}, {-0.996f, 2, 2}};
    for (const Case& c : cases) EXPECT_EQ(acq_volts_to_code(c.v, c.range), c.code) << c.v << " V, range " << int(c.range);
}

TEST(AcqCodes, CodeToVoltsAndUnipolar) {
    // Codes 0 and 1 both read -20 V. The third argument counts channels from 1: making channel[1]
    // unipolar changes channel 2's reading and leaves channel 1 bipolar.
    mode_load_preset(0);
    EXPECT_FLOAT_EQ(acq_code_to_volts(128, 6, 1), 0.0f);
    EXPECT_FLOAT_EQ(acq_code_to_volts(255, 6, 1), 20.0f);
    EXPECT_FLOAT_EQ(acq_code_to_volts(0, 6, 1), -20.0f);
    EXPECT_FLOAT_EQ(acq_code_to_volts(1, 6, 1), -20.0f);
    mode_current.channel[1].unipolar = 1;
    EXPECT_FLOAT_EQ(acq_code_to_volts(100, 6, 2), 0.0f);
    EXPECT_LT(acq_code_to_volts(100, 6, 1), 0.0f);
    EXPECT_GT(acq_code_to_volts(200, 6, 2), 0.0f);
}

TEST(AcqCodes, FillChannelWritesTheZeroCode) {
    // Channel 1 fills acq_buffer_a and channel 2 acq_buffer_b through ACQ_BUFFER_SIZE - 1, each
    // with the code of its volts on the range.
    acq_fill_channel(1, 3, 0.0f);
    acq_fill_channel(2, 3, 2.0f);
    EXPECT_EQ(acq_buffer_a[0], 128);
    EXPECT_EQ(acq_buffer_a[ACQ_BUFFER_SIZE - 1], 128);
    EXPECT_EQ(acq_buffer_b[12345], 254);
}

TEST(AcqTimebase, SweepSteps) {
    struct Case {
        f32 from;
        bool up;
        f32 to;
    } cases[] = {
        {500e-6f, true, 1e-3f}, {1e-3f, true, 2e-3f},  {2.0f, true, 2.0f},     {1e-6f, false, 1e-6f},
        {1e-3f, false, 500e-6f}, {10e-3f, false, 5e-3f}, {100e-3f, false, 50e-3f}, {3e-3f, true, 1e-3f},
        {1e-6f, true, 2e-6f},   {5e-6f, true, 10e-6f},   {50e-3f, true, 100e-3f}, {500e-3f, true, 1.0f},
        {2e-3f, false, 1e-3f},  {5e-3f, false, 2e-3f},
    };
    // Each case starts from preset 0; windows step 1, 2, 5 per decade, the 2 s top and 1 µs bottom
    // stay put, and each step returns 0.
    for (const Case& c : cases) {
        mode_load_preset(0);
        mode_current.sweep_window = c.from;
        EXPECT_EQ(c.up ? acq_timebase_up() : acq_timebase_down(), 0);
        EXPECT_FLOAT_EQ(+mode_current.sweep_window, c.to) << c.from << (c.up ? " up" : " down");
    }
}

TEST(AcqTimebase, RollAndRecorderLimits) {
    mode_load_preset(18);
    mode_current.roll_window = 12.0f;
    acq_timebase_up();
    EXPECT_FLOAT_EQ(+mode_current.roll_window, 12.0f);
    mode_current.roll_max = 9.0f;
    mode_current.roll_window = 8.0f;
    acq_timebase_up();
    acq_timebase_up();
    EXPECT_FLOAT_EQ(+mode_current.roll_window, 9.0f);   // the setup's maximum wins
    mode_current.roll_min = 10.0f;
    acq_timebase_down();
    EXPECT_FLOAT_EQ(+mode_current.roll_window, 10.0f);  // a minimum above the maximum wins over both

    // The recorder window does not go below 20, and going up from 600 gives 610.
    mode_load_preset(8);
    mode_current.recorder_window = 20.0f;
    acq_timebase_down();
    EXPECT_FLOAT_EQ(+mode_current.recorder_window, 20.0f);
    mode_current.recorder_window = 600.0f;
    acq_timebase_up();
    EXPECT_FLOAT_EQ(+mode_current.recorder_window, 610.0f);
}

TEST(AcqSplit, RecordsFitTheBufferAtEveryWindowAndPointCount) {
    const f32 windows[] = {1e-6f, 2e-6f, 5e-6f, 10e-6f, 20e-6f, 50e-6f, 100e-6f, 200e-6f, 500e-6f, 1e-3f,
                           2e-3f, 5e-3f, 10e-3f, 20e-3f, 50e-3f, 100e-3f, 200e-3f, 500e-3f, 1.0f, 2.0f};
    for (u32 preset : {58u, 59u, 60u}) {
        // Every points count and window must keep samples × parts within ACQ_BUFFER_SIZE, with a
        // nonzero record and the pretrigger inside it.
        const u32 parts = preset == 58 ? 4 : 2;
        for (u16 points : {u16(50), u16(100), u16(333), u16(596)}) {
            for (f32 w : windows) {
                cfg_defaults();
                cfg_settings.points_per_screen = points;
                mode_load_preset(preset);
                mode_current.sweep_window = w;
                acq_prepare();
                EXPECT_GT(+acq_regs.samples, 0) << preset << " " << points << " " << w;
                EXPECT_LE(u32(acq_regs.samples) * parts, ACQ_BUFFER_SIZE) << preset << " " << points << " " << w;
                EXPECT_LT(+acq_regs.pretrigger, +acq_regs.samples);
            }
        }
    }
    cfg_defaults();
}

TEST(AcqSplit, FourSegmentFiveMilliseconds) {
    cfg_defaults();
    mode_load_preset(58);
    acq_prepare();
    // One window is 2400 ns × 2083 = 4,999,200 ns, about 5 ms, so the pretrigger of 2083 puts the
    // trigger one window into the segment.
    EXPECT_EQ(+acq_regs.period, 2400u);
    EXPECT_EQ(+acq_regs.samples, 4166);   // two windows of 2083 per segment
    EXPECT_EQ(+acq_regs.pretrigger, 2083);
    EXPECT_EQ(+acq_regs.channel_mask, 3);
    EXPECT_EQ(+acq_regs.source, 1);
    EXPECT_FLOAT_EQ(+acq_regs.timeout, 0.3f);
}

TEST(AcqCodes, VoltsToCodeFollowsTheExtendedArithmeticAtEveryCodeEdge) {
    // The nearest code, a tie away from 0 V; clipped below code 1 and above 254.
    auto defined = [](f32 v, u8 range) -> u8 {
        // Long double keeps the reference's rounding off the float steps; the negated comparison
        // also sends NaN to SAMPLE_CODE_MIN.
        const long double steps = static_cast<long double>(v) / mode_range_full_scale(range) * 127.0L;
        if (!(steps >= -127.0L)) return SAMPLE_CODE_MIN;
        if (steps > 126.0L) return SAMPLE_CODE_MAX;
        return static_cast<u8>(128 + std::lround(steps));
    };
    for (u8 range = 0; range <= RANGE_OFF; ++range) {
        const f32 fs = mode_range_full_scale(range);
        for (int c = -2; c <= 258; ++c) {
            // A few float steps either side of where code c begins.
            const f32 edge = static_cast<f32>((c - 128.5L) / 127.0L * fs);
            f32 up = edge, down = edge;
            for (int k = 0; k < 24; ++k) {
                ASSERT_EQ(acq_volts_to_code(up, range), defined(up, range)) << up << " V, range " << int(range);
                ASSERT_EQ(acq_volts_to_code(down, range), defined(down, range)) << down << " V, range " << int(range);
                up = std::nextafter(up, 1e30f);
                down = std::nextafter(down, -1e30f);
            }
        }
    }
    EXPECT_EQ(acq_volts_to_code(std::nanf(""), 3), SAMPLE_CODE_MIN);
    EXPECT_EQ(acq_volts_to_code(INFINITY, 3), SAMPLE_CODE_MAX);
    EXPECT_EQ(acq_volts_to_code(-INFINITY, 3), SAMPLE_CODE_MIN);
}
