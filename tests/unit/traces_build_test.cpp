// Trace builders on small synthetic records whose points can be worked out by
// hand: x from sample times, y from codes, min/max pairs, the left-edge time
// picking the first sample, stream rings wrapping, split windows, and records
// or settings that would make a builder read or write out of bounds.
//
// The view is laid out as the screen does it, then given a graticule 500
// pixels wide whose trace area is 254 rows high, so a bipolar code c (1 .. 254) lands
// at y = c - 1 and a unipolar one at y = 2 (c - 128).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "scope/scope_view.h"
#include "scope/trace_build.h"
#include "scope/trace_build_walk.h"
#include "scope/trace_rows.h"
#include "tests/support/headless_fixture.h"

namespace {

constexpr u16 SENTINEL = 0xBEEF;
constexpr s16 GX0 = 50, GY0 = 40, GX1 = 550, GY1 = 306;   // 500 wide, 254 + 12 high

class TracesBuild : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        cfg_defaults();
        mode_load_preset(0);
        mode_current.sampling_mode = SAMPLING_SINGLE;
        mode_current.time_mode = TIME_MODE_SWEEP;
        mode_current.channel_count = 2;
        mode_current.sweep_window = 1e-3f;
        for (ChannelSetup& ch : mode_current.channel) {
            ch.range = 2;   // 1 V
            ch.inverted = 0;
            ch.unipolar = 0;
            ch.offset = 0;
        }
        cfg_settings.points_per_screen = 100;
        cfg_settings.trace_style_single = 0;
        cfg_settings.trace_style_split = 0;
        std::memset(&acq_snapshot, 0, sizeof acq_snapshot);
        acq_snapshot.range_codes[0] = acq_snapshot.range_codes[1] = 2;
        acq_request.range_codes[0] = acq_request.range_codes[1] = 2;
        acq_regs.channel_mask = 3;
        acq_regs.stream_running = 0;
        acq_all_segments_flag = 0;
        scope_stored_view_active = 0;
        std::memset(acq_buffer_a, 128, ACQ_BUFFER_SIZE);
        std::memset(acq_buffer_b, 128, ACQ_BUFFER_SIZE);
        view_ = std::make_unique<ScopeView>();
        req_.view = view_.get();
        req_.left_edge_time = 0.0f;
    }

    // Lays the view out for the setup as the screen does, then pins the
    // graticule to the test geometry.
    void layout() {
        ScopeView& v = *view_;
        std::memset(&v, 0, sizeof v);
        v.outer = Rect{2, 2, 649, 477};
        v.top_margin = 6;
        v.bottom_margin = 6;
        v.left_edge_time = req_.left_edge_time;
        v.new_count = cfg_settings.points_per_screen;
        v.style = SCOPE_VIEW_DEFAULT_STYLE;
        sview_layout(&v);
        v.graticule = Rect{GX0, GY0, GX1, GY1};
        v.trace_top = GY0 + 6;
        v.trace_bottom = GY1 - 6;
        const s16 top = static_cast<s16>(v.trace_top), bottom = static_cast<s16>(v.trace_bottom);
        const int wn = v.window_count == 4 || v.window_count == 2 ? v.window_count : 0;
        for (int w = 0; w < wn; ++w)
            v.window[w] = Rect{s16(GX0 + 500 / wn * w), top, s16(GX0 + 500 / wn * (w + 1)), bottom};
        for (int i = 0; i < TRACE_ARRAY_POINTS; ++i) v.new_a[i] = v.new_b[i] = TracePoint{SENTINEL, SENTINEL};
        v.new_count = 100;
    }

    void sweep_record(u32 period_ns, u16 samples, u16 pretrigger) {
        acq_snapshot.regs.period = period_ns;
        acq_snapshot.regs.samples = samples;
        acq_snapshot.regs.pretrigger = pretrigger;
        acq_snapshot.time_mode = mode_current.time_mode;
    }

    ScopeView& v() { return *view_; }
    bool untouched() const {
        for (int i = 0; i < TRACE_ARRAY_POINTS; ++i)
            if (view_->new_a[i].x != SENTINEL || view_->new_b[i].x != SENTINEL) return false;
        return true;
    }

    std::unique_ptr<ScopeView> view_;
    TraceRequest req_{};
};

// Fills channel B of segment q with codes whose distances from 128 add up to
// sum.
void set_segment_sum(u32 q, u32 s, u32 sum) {
    for (u32 i = 0; i < s; ++i) {
        const u32 d = sum > 126 ? 126 : sum;
        acq_buffer_b[q * s + i] = static_cast<u8>(128 + d);
        sum -= d;
    }
    ASSERT_EQ(sum, 0u);
}

}  // namespace

// ---------------------------------------------------------------- code to row

// Each code lands on the row of its voltage: the scale's full span over the
// 254 rows, turned over when inverted, a tenth of the height per division
// of offset, samples of another range at their own voltage.
TEST_F(TracesBuild, CodesLandOnTheRowsOfTheirVolts) {
    struct Case {
        u8 inverted, unipolar;
        s32 offset;
        u8 sample_range;   // 2: the display's 1 V; 3: 2 V
        u8 code;
        int y;
    };
    const Case cases[] = {
        {0, 0, 0, 2, 255, 254},   // +full scale on the top row
        {0, 0, 0, 2, 254, 253},   // the highest code the simulator writes: 126 codes up
        {0, 0, 0, 2, 208, 207},   // 80 codes up: 207/254 of the height, not a step lower
        {0, 0, 0, 2, 128, 127},
        {0, 0, 0, 2, 1, 0},
        {0, 0, 0, 2, 0, 0},
        {1, 0, 0, 2, 255, 0},     // inverted: +full scale on the bottom row
        {1, 0, 0, 2, 208, 47},
        {1, 0, 0, 2, 1, 254},
        {0, 1, 0, 2, 255, 254},   // unipolar: 0 .. +full scale
        {0, 1, 0, 2, 191, 126},
        {0, 1, 0, 2, 100, 0},     // negative volts read 0 V
        {1, 1, 0, 2, 128, 254},   // unipolar inverted: 0 V on the top row
        {1, 1, 0, 2, 255, 0},
        {0, 0, 1, 2, 128, 153},   // one division up: 127 + 25.4 rows
        {0, 1, 1, 2, 128, 26},
        {0, 0, -2, 2, 128, 77},   // 127 - 50.8
        {1, 0, 1, 2, 128, 153},   // inverted, the offset still moves it up
        {0, 0, -10, 2, 0, 0},     // pushed below the bottom: stays on it
        {0, 0, -10, 2, 255, 0},
        {1, 0, 10, 2, 1, 508},    // pushed above the top: clipped when drawn
        {0, 0, 0, 3, 191, 253},   // 0.99 V taken on the 2 V range
        {0, 0, 0, 3, 255, 381},   // 2 V, above the 1 V scale
    };
    for (const Case& c : cases) {
        mode_current.channel[1].inverted = c.inverted;
        mode_current.channel[1].unipolar = c.unipolar;
        mode_current.channel[1].offset = c.offset;
        layout();
        acq_snapshot.range_codes[1] = c.sample_range;
        EXPECT_EQ(+trace_y(c.code, trace_channel_scale(&v(), 1)), c.y)
            << "inverted " << +c.inverted << " unipolar " << +c.unipolar << " offset " << c.offset
            << " range " << +c.sample_range << " code " << +c.code;
    }
    // Channel 0 reads channel A's setup, not B's.
    EXPECT_EQ(+trace_y(255, trace_channel_scale(&v(), 0)), 254);
}

// The builders look each code's row up in its channel's table. The table
// holds exactly the rows the arithmetic gives, for every code and every
// probe, range taken and shown, unipolar and inverted switch, offset and
// trace height, and follows each change of any one of them on either
// channel.
TEST_F(TracesBuild, RowTablesHoldTheRowsOfTheArithmetic) {
    int scales = 0;
    for (u8 c = 0; c < 2; ++c)
        for (s32 height : {254, 172})
            for (u16 probe = 0; probe < PROBE_COUNT; ++probe) {
                const ProbeRecord& p = PROBE_TABLE[probe];
                for (u8 range = p.range_lowest; range <= p.range_highest && range < RANGE_COUNT; ++range)
                    for (u8 taken : {range, u8(range == 0 ? 1 : range - 1)})
                        for (u8 switches = 0; switches < 4; ++switches)
                            for (s32 offset : {0, 3, -2, 10, -10}) {
                                ChannelSetup& ch = mode_current.channel[c];
                                ch.probe = probe;
                                ch.range = range;
                                ch.unipolar = switches & 1;
                                ch.inverted = switches >> 1;
                                ch.offset = offset;
                                acq_request.range_codes[c] = range;
                                acq_snapshot.range_codes[c] = taken;
                                layout();
                                v().trace_bottom = v().trace_top + height;
                                const TraceChannelScale scale = trace_channel_scale(&v(), c);
                                const u16* rows = trace_rows(scale);
                                for (int code = 0; code < 256; ++code)
                                    ASSERT_EQ(rows[code], trace_y(u8(code), scale))
                                        << "channel " << +c << " height " << height << " probe " << probe
                                        << " range " << +range << " taken on " << +taken << " unipolar "
                                        << +ch.unipolar << " inverted " << +ch.inverted << " offset " << offset
                                        << " code " << code;
                                ++scales;
                            }
            }
    EXPECT_GT(scales, 2000);
}

// Every builder puts a code on the row of its voltage: sweep, roll and
// recorder, the split views, plain and min/max. Code 208 is 80 codes up:
// 207 rows on bipolar channel A, 160 on unipolar channel B.
TEST_F(TracesBuild, EveryModeDrawsACodeOnTheRowOfItsVolts) {
    struct Mode {
        const char* name;
        u8 sampling, time, peak;
        f32 left_edge;
    };
    const Mode modes[] = {
        {"sweep", SAMPLING_SINGLE, TIME_MODE_SWEEP, 0, 0.0f},
        {"sweep min/max", SAMPLING_SINGLE, TIME_MODE_SWEEP, 1, 0.0f},
        {"roll", SAMPLING_SINGLE, TIME_MODE_ROLL, 0, -1.0f},
        {"recorder min/max", SAMPLING_SINGLE, TIME_MODE_RECORDER, 1, 0.0f},
        {"four segments", SAMPLING_FOUR_SEGMENT, TIME_MODE_SWEEP, 0, 0.0f},
        {"two passes inverted", SAMPLING_TWO_PASS_INVERTED, TIME_MODE_SWEEP, 1, 0.0f},
        {"two passes", SAMPLING_TWO_PASS, TIME_MODE_SWEEP, 0, 0.0f},
    };
    mode_current.channel[1].unipolar = 1;
    mode_current.points_per_screen = 100;
    mode_current.roll_window = 1.0f;
    mode_current.recorder_window = 20.0f;
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        mode_current.sampling_mode = m.sampling;
        mode_current.time_mode = m.time;
        cfg_settings.trace_style_single = cfg_settings.trace_style_split = m.peak;
        req_.left_edge_time = m.left_edge;
        layout();
        std::memset(acq_buffer_a, 208, ACQ_BUFFER_SIZE);
        std::memset(acq_buffer_b, 208, ACQ_BUFFER_SIZE);
        if (m.time == TIME_MODE_SWEEP) {
            sweep_record(20000, 50, 0);
        } else {
            acq_snapshot.time_mode = m.time;
            acq_snapshot.regs.period = m.time == TIME_MODE_ROLL ? 20000000u : 500000000u;
            acq_snapshot.regs.stream_fill = 100;
            acq_snapshot.regs.stream_position = 100;
        }
        ASSERT_TRUE(trace_build(&req_));
        // Channel A, or every window of four segments, and channel B or the
        // second pass with channel B's switches.
        const bool b_is_unipolar = m.sampling != SAMPLING_FOUR_SEGMENT;
        int points = 0;
        for (int i = 0; i < TRACE_WINDOW_POINTS && v().new_a[i].x != SENTINEL; ++i, ++points) {
            EXPECT_EQ(+v().new_a[i].y, 207) << i;
            EXPECT_EQ(+v().new_b[i].y, b_is_unipolar ? 160 : 207) << i;
        }
        EXPECT_GE(points, 10);
    }
}

// ---------------------------------------------------------------- sweep

TEST_F(TracesBuild, SweepSlowerThanTheStepMakesEverySampleAPoint) {
    // 1 ms on 500 pixels, 100 points: step 10 us; samples every 20 us.
    // The left edge half a pixel before the first sample puts every sample
    // in the middle of a pixel: x = 10 i + 1.
    req_.left_edge_time = -1e-6f;
    layout();
    sweep_record(20000, 50, 0);
    for (int i = 0; i < 50; ++i) {
        acq_buffer_a[i] = (i % 3 == 0) ? 255 : (i % 3 == 1) ? 128 : 0;
        acq_buffer_b[i] = (i % 2 == 0) ? 0 : 255;
    }
    v().new_count = 1000;   // limited to 799 on entry, and that is restored
    trace_build(&req_);
    EXPECT_EQ(v().new_count, 799);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(+v().new_a[i].x, 10 * i + 1);
        EXPECT_EQ(+v().new_b[i].x, 10 * i + 1);
        // Codes 255 and 0 read as the full scales: the top and bottom rows.
        EXPECT_EQ(+v().new_a[i].y, (i % 3 == 0) ? 254 : (i % 3 == 1) ? 127 : 0);
        EXPECT_EQ(+v().new_b[i].y, (i % 2 == 0) ? 0 : 254);
    }
    EXPECT_EQ(+v().new_a[50].x, SENTINEL);
}

TEST_F(TracesBuild, SweepTenTimesFasterThanTheStepKeepsAboutOneSampleInTen) {
    req_.left_edge_time = 0.0f;
    layout();
    sweep_record(1000, 1000, 0);   // 1 us for 1 ms
    for (int i = 0; i < 1000; ++i) acq_buffer_a[i] = static_cast<u8>(i % 256);
    trace_build(&req_);
    // A sweep puts the limited count back: count the entries written.
    int n = 0;
    while (n < TRACE_ARRAY_POINTS && v().new_a[n].x != SENTINEL) ++n;
    EXPECT_GE(n, 99);
    EXPECT_LE(n, 101);
    EXPECT_EQ(+v().new_a[0].x, 1);   // the first sample in range is a point
    for (int i = 1; i < n; ++i) {
        const int dx = v().new_a[i].x - v().new_a[i - 1].x;
        EXPECT_GE(dx, 4) << i;
        EXPECT_LE(dx, 6) << i;   // 10 us is 5 pixels
    }
}

TEST_F(TracesBuild, LeftEdgeTimePicksTheFirstSample) {
    // Trigger sample 100 at 20 us: sample 0 is at -2 ms. Left edge
    // -0.488 ms, margin 40 us: d = 1.472 ms = 73.6 periods, so the walk
    // starts at trunc(74.1) + 1 = 75 (-0.5 ms, left of the edge: x 0), and
    // sample 74, inside the widened window, is passed over.
    req_.left_edge_time = -0.488e-3f;
    layout();
    sweep_record(20000, 200, 100);
    std::memset(acq_buffer_a, 0, 75);
    acq_buffer_a[75] = 255;
    trace_build(&req_);
    EXPECT_EQ(+v().new_a[0].x, 0);
    EXPECT_EQ(+v().new_a[0].y, 254);
    EXPECT_EQ(+v().new_a[1].y, 127);
    EXPECT_NEAR(+v().new_a[1].x, 5, 1);   // -0.48 ms: 8 us, 4 pixels, in
}

TEST_F(TracesBuild, SampleXNearTheEdges) {
    // Pixels are 2 us wide. Trigger sample 3, samples 20 us apart, left edge
    // 1 us after the trigger: the walk starts at sample 2 (d = 21 us).
    layout();
    sweep_record(20000, 60, 3);
    req_.left_edge_time = 1e-6f;
    trace_build(&req_);
    EXPECT_EQ(+v().new_a[0].x, 0);    // -21 us: trunc(-10.5) + 1 = -9, below 0
    EXPECT_EQ(+v().new_a[1].x, 1);    // half a pixel left of the edge: trunc(-0.5) + 1
    EXPECT_EQ(+v().new_a[2].x, 10);   // trunc(9.5) + 1

    // The right end: samples 400 us apart reach 800 us into the margin; the
    // one at 1.6 ms computes to 801 and becomes 0.
    layout();
    sweep_record(400000, 10, 0);
    req_.left_edge_time = -1e-6f;
    trace_build(&req_);
    const u16 want[5] = {1, 201, 401, 601, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(+v().new_a[i].x, want[i]) << i;
    EXPECT_EQ(+v().new_a[5].x, SENTINEL);   // 2 ms lies beyond the margin
}

TEST_F(TracesBuild, SweepWithAnotherTimeModeInTheSnapshotDrawsNothing) {
    layout();
    sweep_record(20000, 50, 0);
    acq_snapshot.time_mode = TIME_MODE_ROLL;
    v().new_count = 1000;
    trace_build(&req_);
    EXPECT_TRUE(untouched());
    EXPECT_EQ(v().new_count, 1000);   // the time modes are compared first
}

TEST_F(TracesBuild, ChannelBOnlyWithBothChannelsAcquired) {
    layout();
    sweep_record(20000, 50, 0);
    acq_regs.channel_mask = 1;
    trace_build(&req_);
    EXPECT_NE(+v().new_a[0].x, SENTINEL);
    EXPECT_EQ(+v().new_b[0].x, SENTINEL);
}

TEST_F(TracesBuild, UnipolarAndBipolarChannelsScaleDifferently) {
    mode_current.channel[1].unipolar = 1;
    req_.left_edge_time = -1e-6f;
    layout();
    sweep_record(20000, 4, 0);
    const u8 codes[4] = {255, 128, 0, 255};
    std::memcpy(acq_buffer_a, codes, 4);
    std::memcpy(acq_buffer_b, codes, 4);
    trace_build(&req_);
    // A: -1 .. +1 V over the height. B: 0 .. 1 V, negative volts read as 0.
    const u16 ya[4] = {254, 127, 0, 254};
    const u16 yb[4] = {254, 0, 0, 254};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(+v().new_a[i].y, ya[i]) << i;
        EXPECT_EQ(+v().new_b[i].y, yb[i]) << i;
    }
}

TEST_F(TracesBuild, OffsetBelowTheTraceAreaStaysAtItsBottom) {
    mode_current.channel[0].offset = -10;   // the whole scale ten divisions down
    req_.left_edge_time = -1e-6f;
    layout();
    sweep_record(20000, 2, 0);
    acq_buffer_a[0] = 0;     // -1 V: far below the bottom
    acq_buffer_a[1] = 255;   // +1 V: on the bottom row
    trace_build(&req_);
    EXPECT_EQ(+v().new_a[0].y, 0);
    EXPECT_EQ(+v().new_a[1].y, 0);
}

// ---------------------------------------------------------------- min/max

TEST_F(TracesBuild, PeakPairsKeepEveryExtremeInTimeOrder) {
    cfg_settings.trace_style_single = 1;
    // Interval 2 x 1 ms / 100 = 20 us; samples every 5 us: four to an
    // interval. Each group holds its peaks in the middle so that the float
    // accumulator's boundary may move by a sample without moving a peak.
    req_.left_edge_time = -0.5e-6f;   // a quarter pixel: x = trunc(2.5 i + 0.25) + 1
    layout();
    sweep_record(5000, 200, 0);
    for (int g = 0; g < 50; ++g) {
        const bool max_first = g % 2 == 0;
        acq_buffer_a[4 * g + 1] = max_first ? 255 : 0;
        acq_buffer_a[4 * g + 2] = max_first ? 0 : 255;
    }
    trace_build(&req_);
    int n = 0;
    while (n < TRACE_ARRAY_POINTS && v().new_a[n].x != SENTINEL) ++n;
    ASSERT_GE(n, 96);
    ASSERT_EQ(n % 2, 0);
    for (int p = 0; p < 48; ++p) {
        SCOPED_TRACE(p);
        const TracePoint a = v().new_a[2 * p], b = v().new_a[2 * p + 1];
        const bool max_first = p % 2 == 0;
        EXPECT_EQ(+a.y, max_first ? 254 : 0);
        EXPECT_EQ(+b.y, max_first ? 0 : 254);
        // Each point sits at its own sample: 5 us apart, 2.5 pixels.
        const int i = 4 * p + 1;
        EXPECT_EQ(+a.x, (10 * i + 1) / 4 + 1);
        EXPECT_EQ(+b.x, (10 * (i + 1) + 1) / 4 + 1);
    }
    // Channel B is flat: minimum and maximum are the same, last, sample.
    for (int p = 0; p < 48; ++p) {
        EXPECT_EQ(v().new_b[2 * +p].x, v().new_b[2 * p + 1].x);
        EXPECT_EQ(v().new_b[2 * +p].y, 127);
    }
}

TEST_F(TracesBuild, TraceStyleOneAloneBuildsMinMax) {
    // Samples 50 us apart against a 20 us interval: plain gives one point a
    // sample, min/max two identical points a sample.
    struct Case {
        u8 style;
        int points;
    };
    for (const Case c : {Case{0, 20}, Case{1, 40}, Case{2, 20}, Case{255, 20}}) {
        cfg_settings.trace_style_single = c.style;
        req_.left_edge_time = -1e-6f;
        layout();
        sweep_record(50000, 20, 0);
        trace_build(&req_);
        int n = 0;
        while (n < TRACE_ARRAY_POINTS && v().new_a[n].x != SENTINEL) ++n;
        EXPECT_EQ(n, c.points) << "style " << +c.style;
    }
}

// ---------------------------------------------------------------- streams

TEST_F(TracesBuild, RollRingNewestSampleJustLeftOfTimeZero) {
    mode_current.time_mode = TIME_MODE_ROLL;
    mode_current.roll_window = 1.0f;
    mode_current.points_per_screen = 100;   // step 10 ms
    req_.left_edge_time = -1.001f;          // half a pixel before -1 s
    layout();
    acq_snapshot.time_mode = TIME_MODE_ROLL;
    acq_snapshot.regs.period = 20000000;    // 20 ms
    acq_snapshot.regs.stream_fill = 100;
    acq_snapshot.regs.stream_position = 100;
    for (int k = 0; k < 100; ++k) acq_buffer_a[k] = (k % 2) ? 255 : 128;
    trace_build(&req_);
    // Sample k at -2 s + 20 ms k; from -1.041 s on: k = 48 .. 99, the newest
    // at -20 ms, x = 10 k - 499.
    EXPECT_EQ(v().new_count, 52);   // a stream leaves its own count
    EXPECT_EQ(+v().new_a[0].x, 0);
    EXPECT_EQ(+v().new_a[1].x, 0);
    for (int j = 2; j < 52; ++j) {
        const int k = 48 + j;
        EXPECT_EQ(+v().new_a[j].x, 10 * k - 499) << k;
        EXPECT_EQ(+v().new_a[j].y, (k % 2) ? 254 : 127) << k;
    }
}

TEST_F(TracesBuild, FullRingWalksFromTheGapToTheWritePosition) {
    mode_current.time_mode = TIME_MODE_RECORDER;
    mode_current.recorder_window = 100.0f;
    mode_current.points_per_screen = 100;    // step 1 s, samples every 2 s
    layout();
    acq_snapshot.time_mode = TIME_MODE_RECORDER;
    acq_snapshot.regs.period = 2000000000u;
    acq_snapshot.regs.stream_fill = STREAM_FILL_MAX;
    acq_snapshot.regs.stream_position = 10;
    acq_buffer_a[50] = 255;   // oldest: (10 + 40) mod 4096
    acq_buffer_a[51] = 0;
    acq_buffer_a[9] = 0;      // newest
    acq_buffer_a[8] = 255;
    req_.left_edge_time = -0.5f;   // the oldest sample a quarter pixel in
    trace_build(&req_);
    EXPECT_EQ(+v().new_a[0].y, 254);
    EXPECT_EQ(+v().new_a[1].y, 0);
    EXPECT_EQ(+v().new_a[2].y, 127);
    // The newest of 4056 samples is at 8110 s.
    req_.left_edge_time = 8110.5f - 100.0f;
    layout();
    trace_build(&req_);
    const int n = v().new_count;
    ASSERT_GE(n, 2);
    EXPECT_EQ(+v().new_a[n - 1].y, 0);
    EXPECT_EQ(+v().new_a[n - 2].y, 254);
    EXPECT_EQ(v().new_a[n - 1].x, 498);   // trunc((8110 - 8010.5) x 5) + 1
}

TEST_F(TracesBuild, RunningStreamBuildsOnlyWhenTheRingMoved) {
    mode_current.time_mode = TIME_MODE_ROLL;
    mode_current.roll_window = 1.0f;
    mode_current.points_per_screen = 100;
    req_.left_edge_time = -1.0f;
    layout();
    acq_snapshot.time_mode = TIME_MODE_ROLL;
    acq_snapshot.regs.period = 20000000;
    acq_snapshot.regs.stream_fill = 40;
    acq_snapshot.regs.stream_position = 40;
    acq_regs.stream_running = 1;
    acq_request.latched_position = 41;   // as the layout latches it
    trace_build(&req_);
    EXPECT_FALSE(untouched());
    EXPECT_EQ(+acq_request.latched_position, 40);

    layout();
    trace_build(&req_);   // same position: nothing new
    EXPECT_TRUE(untouched());

    acq_regs.stream_running = 0;   // stopped: a still frame is always drawn
    trace_build(&req_);
    EXPECT_FALSE(untouched());

    layout();
    acq_regs.stream_running = 1;
    acq_snapshot.regs.stream_position = 0;
    acq_snapshot.regs.stream_fill = 0;
    trace_build(&req_);   // moved, but nothing in the ring yet
    EXPECT_TRUE(untouched());
}

TEST_F(TracesBuild, StreamMinMaxEmitsItsFirstPairAtTheFirstSample) {
    cfg_settings.trace_style_single = 1;
    mode_current.time_mode = TIME_MODE_RECORDER;
    mode_current.recorder_window = 100.0f;
    mode_current.points_per_screen = 100;   // interval 2 s; samples every 0.5 s
    req_.left_edge_time = -0.1f;
    layout();
    acq_snapshot.time_mode = TIME_MODE_RECORDER;
    acq_snapshot.regs.period = 500000000u;
    acq_snapshot.regs.stream_fill = 9;
    acq_snapshot.regs.stream_position = 9;
    const u8 codes[9] = {0, 255, 128, 128, 0, 128, 255, 128, 128};
    std::memcpy(acq_buffer_a, codes, 9);
    trace_build(&req_);
    // The interval starts full: sample 0 alone is the first pair. Then four
    // samples make an interval: 1..3 completes it (max 255 at 1, min the
    // later 128 at 3), then 4..7 (min 0 at 4 before max 255 at 6); sample 8
    // never completes one.
    ASSERT_EQ(v().new_count, 6);
    EXPECT_EQ(+v().new_a[0].y, 0);
    EXPECT_EQ(+v().new_a[1].y, 0);
    EXPECT_EQ(+v().new_a[0].x, +v().new_a[1].x);
    const u16 want[4] = {254, 127, 0, 254};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v().new_a[2 + i].y, want[i]) << i;
    EXPECT_LT(+v().new_a[2].x, +v().new_a[3].x);
    EXPECT_LT(+v().new_a[4].x, +v().new_a[5].x);
}

// ---------------------------------------------------------------- split windows

TEST_F(TracesBuild, FourSegmentWindowsShareXAndCount) {
    mode_current.sampling_mode = SAMPLING_FOUR_SEGMENT;
    cfg_settings.points_per_screen = 400;   // 100 a window
    layout();
    ASSERT_EQ(v().window_count, 4);
    sweep_record(1000, 1000, 0);   // 1 us, 1 ms a segment
    const u8 seg_code[4] = {0, 128, 255, 192};
    for (int q = 0; q < 4; ++q) std::memset(acq_buffer_a + q * 1000, seg_code[q], 1000);
    v().new_count = 1000;
    trace_build(&req_);
    EXPECT_EQ(v().new_count, 799);
    int n = 0;
    while (n < TRACE_WINDOW_POINTS && v().new_a[n].x != SENTINEL) ++n;
    EXPECT_GE(n, 99);
    EXPECT_LE(n, 101);
    EXPECT_EQ(+v().new_a[n].x, SENTINEL);
    // Not all triggered: segments 0, 3, 1, 2 left to right, indicator 0.
    const TracePoint* win[4] = {v().new_a, v().new_b, v().new_a + 400, v().new_b + 400};
    for (int i = 0; i < n; ++i) {
        for (int w = 1; w < 4; ++w) EXPECT_EQ(+win[w][i].x, +win[0][i].x);
        EXPECT_EQ(+win[0][i].y, 0);
        EXPECT_NEAR(+win[1][i].y, 191, 1);
        EXPECT_EQ(+win[2][i].y, 127);
        EXPECT_EQ(+win[3][i].y, 254);
    }
    // One window spans the whole millisecond on 125 pixels.
    EXPECT_NEAR(+win[0][n - 1].x, 124, 2);
    EXPECT_EQ(v().split_state, 0);
}

TEST_F(TracesBuild, FirstSegmentIsTheLoudestChannelB) {
    struct Case {
        u32 sums[4];
        u8 first, indicator;
    };
    const Case cases[] = {
        {{9000, 200, 150, 180}, 0, 1},
        {{700, 300, 250, 260}, 0, 0},   // 250 + 500 is not below 700
        {{100, 9000, 9000, 50}, 1, 1},
        {{0, 0, 0, 0}, 0, 0},
    };
    acq_all_segments_flag = 1;
    for (const Case& c : cases) {
        std::memset(acq_buffer_b, 128, ACQ_BUFFER_SIZE);
        for (u32 q = 0; q < 4; ++q) set_segment_sum(q, 100, c.sums[q]);
        const TraceSegmentChoice got = trace_choose_first_segment(100);
        EXPECT_EQ(got.first, c.first) << c.sums[0] << " " << c.sums[1];
        EXPECT_EQ(got.indicator, c.indicator) << c.sums[0] << " " << c.sums[1];
    }
    // The same sums without all four triggers choose nothing.
    acq_all_segments_flag = 0;
    EXPECT_EQ(trace_choose_first_segment(100).first, 0);
    EXPECT_EQ(trace_choose_first_segment(100).indicator, 0);
}

TEST_F(TracesBuild, FourSegmentBuildShowsTheChosenOrder) {
    mode_current.sampling_mode = SAMPLING_FOUR_SEGMENT;
    cfg_settings.points_per_screen = 400;
    cfg_settings.trace_style_split = 1;   // min/max: every window keeps its own extremes
    layout();
    sweep_record(1000, 100, 0);
    acq_all_segments_flag = 1;
    const u32 sums[4] = {100, 9000, 9000, 50};
    for (u32 q = 0; q < 4; ++q) set_segment_sum(q, 100, sums[q]);
    const u8 seg_code[4] = {0, 128, 255, 192};
    for (int q = 0; q < 4; ++q) std::memset(acq_buffer_a + q * 100, seg_code[q], 100);
    trace_build(&req_);
    // d = 1: windows show segments 1, 0, 2, 3.
    EXPECT_EQ(+v().new_a[0].y, 127);
    EXPECT_EQ(+v().new_b[0].y, 0);
    EXPECT_EQ(+v().new_a[400].y, 254);
    EXPECT_NEAR(+v().new_b[400].y, 191, 1);
    EXPECT_EQ(v().split_state, 1);
}

TEST_F(TracesBuild, SplitXIsZeroBeforeTheEdgeAndOneOnIt) {
    mode_current.sampling_mode = SAMPLING_TWO_PASS;
    cfg_settings.points_per_screen = 200;   // 100 a window: step 10 us
    layout();
    ASSERT_EQ(v().window_count, 2);
    // Trigger sample 4 sits exactly at time 0 (four periods are exact in
    // binary); the margin of two periods starts the walk at sample 3.
    sweep_record(20000, 50, 4);
    trace_build(&req_);
    EXPECT_EQ(+v().new_a[0].x, 0);
    EXPECT_EQ(+v().new_b[0].x, 0);
    EXPECT_EQ(+v().new_a[1].x, 1);
    EXPECT_EQ(+v().new_b[1].x, 1);
    EXPECT_NEAR(+v().new_a[2].x, 6, 1);   // 20 us on 250 px a millisecond
}

TEST_F(TracesBuild, TwoPassWindowTwoUsesChannelBThroughout) {
    mode_current.sampling_mode = SAMPLING_TWO_PASS;
    mode_current.channel[1].inverted = 1;   // B inverted: +full scale at the bottom
    cfg_settings.points_per_screen = 200;
    cfg_settings.trace_style_split = 1;
    acq_regs.channel_mask = 1;               // two-pass fills both windows regardless
    req_.left_edge_time = -1e-6f;
    layout();
    sweep_record(5000, 200, 0);
    // Pass A at 0..199, pass B behind it at 200..399, both with peaks.
    for (int i = 0; i < 400; ++i) acq_buffer_a[i] = (i % 4 == 1) ? 255 : (i % 4 == 2) ? 0 : 128;
    trace_build(&req_);
    int n = 0;
    while (n < TRACE_WINDOW_POINTS && v().new_a[n].x != SENTINEL) ++n;
    ASSERT_GE(n, 40);
    for (int p = 0; p + 1 < n; p += 2) {
        // The maximum (code 255) comes first in both; inverted in window 2.
        EXPECT_EQ(+v().new_a[p].y, 254);
        EXPECT_EQ(v().new_a[p + 1].y, 0);
        EXPECT_EQ(+v().new_b[p].y, 0);
        EXPECT_EQ(v().new_b[p + 1].y, 254);
        EXPECT_EQ(+v().new_b[p].x, +v().new_a[p].x);
    }
}

// ---------------------------------------------------------------- damaged inputs

TEST_F(TracesBuild, WalkStopsAtTheArrayAndTheBufferEnd) {
    // Every sample a point (period above the step), far more samples than
    // the 400 entries of a window: the walk fills exactly the capacity.
    TracePoint out[401];
    TraceWalk w{};
    w.lanes = 1;
    u16 rows[256];
    for (int c = 0; c < 256; ++c) rows[c] = static_cast<u16>(c);
    w.lane[0] = TraceLane{acq_buffer_a, 0, out, rows};
    w.dt = 1e-6f;
    w.start = 0.0f;
    w.end = 1.0f;
    w.step = 1e-7f;
    w.accumulator = w.step;
    w.x_scale = 1.0f;
    w.split_x = 1;
    w.limit = 5000;
    w.capacity = TRACE_WINDOW_POINTS;
    for (u8 peak = 0; peak < 2; ++peak) {
        out[400] = TracePoint{SENTINEL, SENTINEL};
        EXPECT_EQ(peak ? trace_walk_peak(w) : trace_walk_plain(w), 400);
        EXPECT_EQ(+out[400].x, SENTINEL);
    }
    // A lane whose record starts 8 samples before the buffer's end reads
    // those 8 and no more; a ring wraps instead.
    w.lane[0].base = ACQ_BUFFER_SIZE - 8;
    EXPECT_EQ(trace_walk_plain(w), 8);
    w.ring = 1;
    EXPECT_EQ(trace_walk_plain(w), 400);
}

TEST_F(TracesBuild, DamagedRecordsAndSettingsStayInBounds) {
    struct Case {
        u8 sampling;
        u16 samples;
        u16 pretrigger;
        u16 points;
    };
    // Sample counts beyond the buffers, pretrigger indices beyond the
    // record, points per screen that exceed the arrays or divide to
    // nothing. Samples 1 us apart against a step of about 1.25 us make
    // nearly every sample a point, so the arrays fill up.
    const Case cases[] = {
        {SAMPLING_SINGLE, 65535, 0, 65535},        {SAMPLING_SINGLE, 65535, 65535, 0},
        {SAMPLING_SINGLE, 40000, 0, 1},            {SAMPLING_FOUR_SEGMENT, 20000, 0, 3},
        {SAMPLING_FOUR_SEGMENT, 9000, 0, 65535},   {SAMPLING_TWO_PASS, 30000, 0, 1},
        {SAMPLING_TWO_PASS_INVERTED, 65535, 0, 65535},
    };
    for (const Case& c : cases) {
        for (u8 style = 0; style < 2; ++style) {
            SCOPED_TRACE(testing::Message() << "sampling " << +c.sampling << " samples " << c.samples
                                            << " points " << c.points << " style " << +style);
            mode_current.sampling_mode = c.sampling;
            cfg_settings.points_per_screen = c.points;
            cfg_settings.trace_style_single = cfg_settings.trace_style_split = style;
            layout();
            v().cursors_shown = 0x5A;   // the field right after the arrays
            sweep_record(1000, c.samples, c.pretrigger);
            trace_build(&req_);
            EXPECT_EQ(v().cursors_shown, 0x5A);
            EXPECT_LE(v().new_count, TRACE_ARRAY_POINTS - 1);
            if (c.sampling != SAMPLING_SINGLE) continue;
            int n = 0;
            while (n < TRACE_ARRAY_POINTS && v().new_a[n].x != SENTINEL) ++n;
            if (c.points == 65535) {
                EXPECT_GE(n, 790);
            }
        }
    }
    // A zero period (a stored file) places nothing in time.
    mode_current.sampling_mode = SAMPLING_SINGLE;
    cfg_settings.points_per_screen = 100;
    layout();
    sweep_record(0, 100, 0);
    trace_build(&req_);
    EXPECT_TRUE(untouched());
    // A split view without windows has nothing to divide by.
    mode_current.sampling_mode = SAMPLING_TWO_PASS;
    layout();
    v().window_count = 0;
    sweep_record(1000, 100, 0);
    trace_build(&req_);
    EXPECT_TRUE(untouched());
}

TEST_F(TracesBuild, DamagedStreamRingStaysInsideTheRing) {
    mode_current.time_mode = TIME_MODE_ROLL;
    mode_current.roll_window = 1.0f;
    mode_current.points_per_screen = 0;   // must not divide by zero
    layout();
    acq_snapshot.time_mode = TIME_MODE_ROLL;
    acq_snapshot.regs.period = 1000;
    acq_snapshot.regs.stream_fill = 65535;
    acq_snapshot.regs.stream_position = 65000;
    std::memset(acq_buffer_a + STREAM_RING_SIZE, 0, ACQ_BUFFER_SIZE - STREAM_RING_SIZE);
    req_.left_edge_time = -1.0f;
    trace_build(&req_);
    ASSERT_GT(v().new_count, 0);
    // Only ring codes (128) were read.
    for (int i = 0; i < v().new_count; ++i) EXPECT_EQ(+v().new_a[i].y, 127) << i;
}
