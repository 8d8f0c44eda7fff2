// Signal primitives on the waveform tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/sim.h"
#include "board/rtl_random.h"

namespace {

// Copies the points into a new table in the order given and sets the count to the list's length,
// so a list whose times go backwards stays backwards, as the player test below needs.
std::unique_ptr<WaveformTable> table(std::initializer_list<WavePoint> pts) {
    auto t = std::make_unique<WaveformTable>();
    t->count = static_cast<u32>(pts.size());
    u32 i = 0;
    for (const WavePoint& p : pts) t->points[i++] = p;
    return t;
}

}  // namespace

// Pair zero's A table is a 1 ms triangle: 0 V at 0, -4 V at 250 us, 0 V at 500 us, +4 V at 750 us,
// 0 V at 1 ms. So 125000 ns, halfway down, reads -2 V, and B reads the negation at every instant.
TEST(SimWave, PairZeroTriangle) {
    const WaveformTable* a = WAVEFORM_PAIRS[0].a;
    const WaveformTable* b = WAVEFORM_PAIRS[0].b;
    ASSERT_EQ(+a->count, 4u);
    struct Case {
        u64 t;
        f32 a;
    } cases[] = {{0, 0.0f},         {125000, -2.0f},  {250000, -4.0f}, {500000, 0.0f},
                 {750000, 4.0f},    {1000000, 0.0f},  {1000001, 0.0f}, {875000, 2.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(sim_wave_value(a, c.t), c.a, 1e-5) << c.t;
        EXPECT_NEAR(sim_wave_value(b, c.t), -c.a, 1e-5) << c.t;
    }
    // The duration is in whole nanoseconds: the last point at 1 ms gives 1000000.
    EXPECT_EQ(sim_wave_duration(a), 1000000u);
}

// The rising 0 V crossing is the triangle's midpoint at 500 us. The falling 2 V crossing is
// halfway from the +4 V peak at 750 us to 0 V at 1 ms, which is 875 us. A level of 10 V is never
// reached, so the search reports 0. The range check includes the 4 V peak and rejects anything
// above it.
TEST(SimWave, FindLevel) {
    const WaveformTable* a = WAVEFORM_PAIRS[0].a;
    u64 t = 0;
    ASSERT_EQ(sim_wave_find_level(a, 0.0f, SLOPE_RISING, &t), 1);
    EXPECT_EQ(t, 500000u);
    ASSERT_EQ(sim_wave_find_level(a, 2.0f, SLOPE_FALLING, &t), 1);
    EXPECT_NEAR(static_cast<double>(t), 875000.0, 1.0);
    EXPECT_EQ(sim_wave_find_level(a, 10.0f, SLOPE_RISING, &t), 0);
    EXPECT_EQ(sim_wave_in_range(a, 4.0f), 1);
    EXPECT_EQ(sim_wave_in_range(a, 4.01f), 0);
}

// t starts at 1 so the test shows the 0 V search writes the table's flat start, time 0, rather
// than leaving t unchanged.
TEST(SimWave, SyncPulseEdgeAndFlatStart) {
    const WaveformTable* sync = FOUR_SEGMENT_WAVEFORMS[0].b;
    u64 t = 1;
    ASSERT_EQ(sim_wave_find_level(sync, 2.0f, SLOPE_RISING, &t), 1);
    EXPECT_NEAR(static_cast<double>(t), 1000000.0, 1.0);
    ASSERT_EQ(sim_wave_find_level(sync, 0.0f, SLOPE_RISING, &t), 1);
    EXPECT_EQ(t, 0u);
    ASSERT_EQ(sim_wave_find_level(sync, 2.0f, SLOPE_FALLING, &t), 1);
    EXPECT_NEAR(static_cast<double>(t), 2000000.0, 1.0);
}

// 5 s is 5e9 ns, above 2^32 (about 4.29e9). The 1 V crossing is midway between the points at 4999
// ms and 5001 ms, at 5000 ms.
TEST(SimWave, CrossingsPastFourSecondsKeepTheirTime) {
    // A rising crossing at 5 s does not wrap at 2^32 ns.
    auto t = table({{0.0f, 0.0f}, {4999.0f, 0.0f}, {5001.0f, 2.0f}, {8000.0f, 2.0f}});
    u64 at = 0;
    ASSERT_EQ(sim_wave_find_level(t.get(), 1.0f, SLOPE_RISING, &at), 1);
    EXPECT_NEAR(static_cast<double>(at), 5.0e9, 1e3);
    EXPECT_NEAR(sim_wave_value(t.get(), 6000000000ull), 2.0f, 1e-6);
}

// With no point or a single point there is no segment to search, so the search returns 0 and
// leaves the output at 7. A lone point's value holds at any time, and an empty table reads 0 V.
TEST(SimWave, TablesWithoutASegmentAreNotSearched) {
    auto empty = table({});
    auto one = table({{0.0f, 1.0f}});
    u64 at = 7;
    EXPECT_EQ(sim_wave_find_level(empty.get(), 0.0f, SLOPE_RISING, &at), 0);
    EXPECT_EQ(sim_wave_find_level(one.get(), 0.5f, SLOPE_RISING, &at), 0);
    EXPECT_EQ(at, 7u);
    EXPECT_EQ(sim_wave_value(one.get(), 12345), 1.0f);
    EXPECT_EQ(sim_wave_value(empty.get(), 12345), 0.0f);
}

// The seed fixes the 200 draws for each code. Noise moves a code by at most one, never below code
// 1 or above 254. Near either end it only moves inwards.
TEST(SimWave, NoiseStaysWithinTheCodes) {
    rtl_srand(55);
    for (int code = 1; code <= 254; ++code) {
        for (int k = 0; k < 200; ++k) {
            const int n = sim_add_noise(static_cast<u8>(code));
            ASSERT_GE(n, 1);
            ASSERT_LE(n, 254);
            ASSERT_LE(std::abs(n - code), 1);
            if (code <= 3) {
                ASSERT_GE(n, code);
            }
            if (code >= 252) {
                ASSERT_LE(n, code);
            }
        }
    }
}

// Every pair must have both tables, between 2 and WAVEFORM_MAX_POINTS points, a first point at 0
// ms and a positive duration.
TEST(SimWave, EveryPairHasPlayableTables) {
    for (int n = 0; n < WAVEFORM_PAIR_COUNT; ++n) {
        for (const WaveformTable* t : {WAVEFORM_PAIRS[n].a, WAVEFORM_PAIRS[n].b}) {
            ASSERT_NE(t, nullptr) << n;
            EXPECT_GE(+t->count, 2u) << n;
            EXPECT_LE(+t->count, WAVEFORM_MAX_POINTS) << n;
            EXPECT_EQ(+t->points[0].time_ms, 0.0f) << n;
            EXPECT_GT(sim_wave_duration(t), 0u) << n;
        }
    }
}

// Pins each listed table's point count, final time in ms and value range. A change to these tables
// then fails here before it shifts the setups built on them.
TEST(SimWave, TablesThatOtherSetupsDependOn) {
    struct Case {
        int pair;
        bool channel_b;
        u32 points;
        f32 duration_ms;
        f32 lo, hi;
    } cases[] = {
        {2, false, 5, 3.8f, 0.0f, 1.6f},         {7, false, 31, 0.00909f, -1.2f, 1.2f},
        {8, false, 20, 600000.0f, 0.92f, 3.38f},  {19, false, 88, 5000.0f, 0.05f, 4.36f},
        {22, false, 115, 0.3f, 2.52f, 3.52f},    {22, true, 115, 0.3f, 1.5f, 2.5f},
        {24, false, 112, 150.0f, 0.0f, 6.1f},    {24, true, 93, 150.0f, 0.0f, 0.18f},
        {27, false, 5, 3.6f, 0.0f, 14.8f},       {59, false, 68, 150.0f, -0.19f, 0.73f},
        {59, true, 68, 150.0f, -0.73f, 0.21f},
    };
    for (const Case& c : cases) {
        const WaveformTable* t = c.channel_b ? WAVEFORM_PAIRS[c.pair].b : WAVEFORM_PAIRS[c.pair].a;
        EXPECT_EQ(+t->count, c.points) << c.pair;
        EXPECT_FLOAT_EQ(+t->points[+t->count - 1].time_ms, c.duration_ms) << c.pair;
        f32 lo = t->points[0].value, hi = lo;
        for (u32 i = 0; i < t->count; ++i) {
            lo = std::min(lo, t->points[i].value);
            hi = std::max(hi, t->points[i].value);
        }
        EXPECT_NEAR(lo, c.lo, 1e-4) << c.pair;
        EXPECT_NEAR(hi, c.hi, 1e-4) << c.pair;
    }
    // Pair 27 uses one table for both channels.
    EXPECT_EQ(WAVEFORM_PAIRS[27].a, WAVEFORM_PAIRS[27].b);
    EXPECT_EQ(+FOUR_SEGMENT_WAVEFORMS[0].a->count, 57u);
    EXPECT_EQ(+FOUR_SEGMENT_WAVEFORMS[1].a->count, 57u);
    for (const WaveformPair& p : FOUR_SEGMENT_WAVEFORMS) {
        EXPECT_FLOAT_EQ(+p.a->points[+p.a->count - 1].time_ms, 37.5f);
        EXPECT_FLOAT_EQ(+p.b->points[+p.b->count - 1].time_ms, 37.5f);
    }
    for (u32 i = 0; i < +FOUR_SEGMENT_WAVEFORMS[1].b->count; ++i) EXPECT_LE(+FOUR_SEGMENT_WAVEFORMS[1].b->points[i].value, 0.023f);
}

// The player and the plain lookup must both equal this reference exactly, including on the
// out-of-order point, the two points at 0.5 ms and the flat stretch.
TEST(SimWave, PlayerInAnyOrderMatchesTheLookupFromTheFirstPoint) {
    // A table whose fourth point lies slightly before the third, as a few
    // supplied tables have, with a vertical edge and a flat stretch.
    auto t = table({{0.0f, 0.0f}, {0.1f, 1.0f}, {0.3f, 1.0f}, {0.29f, 2.0f}, {0.5f, -1.0f},
                    {0.5f, 3.0f}, {0.8f, 0.5f}, {1.0f, 0.0f}});
    // The lookup as defined: the segment before the first point whose time
    // (in whole ns) exceeds t.
    auto defined = [&](u64 at) -> f32 {
        const WavePoint* p = t->points;
        const u32 n = t->count;
        // Point times are turned into whole nanoseconds through long double and truncated, so 0.29
        // ms becomes 290000 ns.
        const u64 d = static_cast<u64>(static_cast<long double>(p[n - 1].time_ms) * 1e6L);
        // A time of 0 or past the end reads the first point, and exactly the end reads the last.
        if (at == 0 || at > d) return p[0].value;
        if (at == d) return p[n - 1].value;
        u32 i = 0;
        while (i < n && static_cast<u64>(static_cast<long double>(p[i].time_ms) * 1e6L) <= at) ++i;
        const u32 j = (i == 0 || i == n) ? 0 : i - 1;
        const f32 t0 = static_cast<f32>(static_cast<long double>(p[j].time_ms) * 1e6L);
        const f32 t1 = static_cast<f32>(static_cast<long double>(p[j + 1].time_ms) * 1e6L);
        // A flat segment, or one whose two ends share a time, gives its left value without
        // dividing.
        if (p[j].value == p[j + 1].value || t0 == t1) return p[j].value;
        // The slope is volts per ns and b is the intercept through the right-hand point. Rounding
        // must match the library's to the last bit, because the comparison is exact.
        const f32 a = (p[j + 1].value - p[j].value) / (t1 - t0);
        const f32 b = p[j + 1].value - a * t1;
        return static_cast<f32>(static_cast<long double>(a) * at + b);
    };
    std::vector<u64> order;
    // Forward, then backward, then jumps around the points, so each time is requested in
    // increasing, decreasing and scattered order.
    for (u64 at = 0; at <= 1000100; at += 2500) order.push_back(at);          // forward, past the end
    for (u64 at = 1000000; at > 3100; at -= 3100) order.push_back(at);        // backward
    for (u64 at : {290000ull, 289999ull, 300000ull, 300001ull, 500000ull, 499999ull, 500001ull, 7ull, 999999ull})
        order.push_back(at);                                                  // on and around the points
    SimWave player(t.get());
    for (u64 at : order) {
        EXPECT_EQ(player.value(at), defined(at)) << at;
        EXPECT_EQ(sim_wave_value(t.get(), at), defined(at)) << at;
    }
}

// Stepping through a table by the sample period: a repeating table wraps
// modulo its duration, so no step loses or gains phase at the wrap and a
// period longer than the table still lands all over it; a story told once
// holds its last value after its end and its first before its start.
TEST(SimWave, StepsWrapARepeatingTableAndHoldAStoryToldOnce) {
    // The triangle repeats and the 600 s warm-up plays once. The cases depend on that difference.
    const SimWave triangle(WAVEFORM_PAIRS[0].a);   // 1 ms, repeating
    const SimWave warm_up(WAVEFORM_PAIRS[8].a);    // 600 s, once
    ASSERT_FALSE(triangle.once());
    ASSERT_TRUE(warm_up.once());
    const u64 d = warm_up.duration();
    struct Case {
        const char* what;
        const SimWave& wave;
        u64 period, from;
        u64 forward, backward, placed;
    } cases[] = {
        // Roll 8 s over 596 points: 13.42 ms a sample on the 1 ms table.
        {"roll 8 s", triangle, 13422819, 0, 422819, 577181, 0},
        {"2.4 us onto the period's end", triangle, 2400, 997600, 0, 995200, 997600},
        {"2.4 us across the period's end", triangle, 2400, 998400, 800, 996000, 998400},
        {"2.4 us back across the start", triangle, 2400, 0, 2400, 997600, 0},
        {"the story's end", warm_up, 1000000000, d - 1, d, d - 1000000001, d - 1},
        {"after the story", warm_up, 1000000000, d, d, d - 1000000000, d},
        {"before the story", warm_up, 1000000000, 500000000, 1500000000, 0, 500000000},
    };
    for (const Case& c : cases) {
        const SimSteps steps(c.wave, c.period);
        EXPECT_EQ(steps.forward(c.from), c.forward) << c.what;
        EXPECT_EQ(steps.backward(c.from), c.backward) << c.what;
        EXPECT_EQ(steps.place(c.from), c.placed) << c.what;
    }
    // Any time since the start: wrapped into the period, or held at the end.
    EXPECT_EQ(SimSteps(triangle, 1).place(2500000), 500000u);
    EXPECT_EQ(SimSteps(warm_up, 1).place(d + 5000000000ull), d);
    EXPECT_NEAR(sim_wave_value(WAVEFORM_PAIRS[8].a, SimSteps(warm_up, 1).place(d + 1)), 0.92f, 1e-6);

    // 596 samples 13.42 ms apart cover the triangle's whole swing.
    SimWave a(WAVEFORM_PAIRS[0].a);
    // Each 13422819 ns step advances the phase by 422819 ns, so 596 samples scatter over the
    // triangle and reach within 0.5 V of both peaks.
    const SimSteps roll(a, 13422819);
    f32 lo = 0, hi = 0;
    u64 t = 0;
    for (int i = 0; i < 596; ++i, t = roll.forward(t)) {
        lo = std::min(lo, a.value(t));
        hi = std::max(hi, a.value(t));
    }
    EXPECT_LT(lo, -3.5f);
    EXPECT_GT(hi, 3.5f);
}
