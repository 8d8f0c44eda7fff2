// The roll and recorder screens keep real time: after running T seconds on
// a fresh card, the trace spans T seconds of the time axis, whatever the
// range and the points per screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

using namespace orbatest;

namespace {

const char* const BOOT = "wait 600\n";
const char* const OPEN_SCOPE = "tap 400 170\nwait 300\n";
const char* const TIME_BASE = "tap 737 259\nwait 300\n";
const char* const ROLL = "tap 100 207\nwait 300\n";
const char* const RECORDER = "tap 100 263\nwait 300\n";
const char* const RANGE_UP = "tap 523 234\nwait 200\n";
const char* const RANGE_DOWN = "tap 430 234\nwait 200\n";
const char* const CLOSE_POPUP = "tap 558 70\nwait 300\n";
const char* const RUN_STOP = "tap 737 451\nwait 300\n";
// Points per screen from the time base's slider: a tap at its left end
// gives 101, next to the fresh card's 596.
const char* const FEW_POINTS = "tap 243 340\nwait 300\n";

constexpr unsigned CHANNEL_A = 0x0000FF;
constexpr unsigned CHANNEL_B = 0xFF0000;
constexpr int RUN_MS = 6000;

std::string repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Presses Run, lets the stream run for RUN_MS from the release, takes a shot
// and stops.
std::string run_and_shoot(const std::string& name) {
    return "down 737 451\nwait 50\nup 737 451\nwait " + std::to_string(RUN_MS) + "\nshot " + name +
           ".png\n" + RUN_STOP;
}

// The column of the graticule's vertical border in [from, to]: the one with
// the most black pixels down the graph.
int border_column(const plat::RgbImage& img, int from, int to) {
    int best = -1, most = 0;
    for (int x = from; x <= to; ++x) {
        int n = 0;
        for (int y = 60; y < 400; ++y)
            if (pixel(img, x, y) == 0x000000u) ++n;
        if (n > most) {
            most = n;
            best = x;
        }
    }
    return best;
}

bool trace_in_column(const plat::RgbImage& img, int x) {
    for (int y = 45; y < 415; ++y) {
        const unsigned c = pixel(img, x, y);
        if (c == CHANNEL_A || c == CHANNEL_B) return true;
    }
    return false;
}

// Seconds of the axis the trace covers: a roll trace ends at the right edge
// (time 0) and grows to the left, a recorder trace starts at the left edge.
double trace_span(const plat::RgbImage& img, double range, bool roll) {
    const int left = border_column(img, 60, 140);
    const int right = border_column(img, 540, 640);
    EXPECT_GT(right - left, 400) << "no graticule found";
    int end = -1;
    if (roll) {
        for (int x = left + 1; x < right && end < 0; ++x)
            if (trace_in_column(img, x)) end = right - x;
    } else {
        for (int x = right - 1; x > left && end < 0; --x)
            if (trace_in_column(img, x)) end = x - left;
    }
    EXPECT_GE(end, 0) << "no trace";
    return range * end / (right - left);
}

struct Case {
    const char* name;
    double range;   // seconds across the screen
    int steps_up;   // range steps from the case before
};

// Roll starts at 8 s on a fresh card and steps by 1 s.
const Case CASES[] = {
    {"roll_8", 8.0, 0},
    {"roll_10", 10.0, 2},
    {"roll_12", 12.0, 2},
};

void check_spans(bool few_points) {
    const std::string dir = scratch_dir() + (few_points ? "/few" : "/many");
    std::string script = std::string(BOOT) + OPEN_SCOPE + TIME_BASE + ROLL;
    if (few_points) script += FEW_POINTS;
    script += CLOSE_POPUP;
    for (const Case& c : CASES) {
        if (c.steps_up > 0) script += std::string(TIME_BASE) + repeat(RANGE_UP, c.steps_up) + CLOSE_POPUP;
        script += run_and_shoot(c.name);
    }
    const auto r = run_headless(program_path('B'), dir, script);
    ASSERT_FALSE(r.timed_out);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const double span = trace_span(load_png(dir + "/" + c.name + ".png"), c.range, true);
        EXPECT_NEAR(span, RUN_MS / 1000.0, 0.02 * RUN_MS / 1000.0);
    }
}

}  // namespace

TEST(StreamRealTime, RollTraceSpansTheTimeRunAtAFreshCardsPoints) { check_spans(false); }

TEST(StreamRealTime, RollTraceSpansTheTimeRunAtAHundredPoints) { check_spans(true); }

// The recorder's shortest range (four steps down from a fresh card's 60 s),
// whose 34 ms ticks fall between the polls.
TEST(StreamRealTime, RecorderTraceSpansTheTimeRun) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                std::string(BOOT) + OPEN_SCOPE + TIME_BASE + RECORDER +
                                    repeat(RANGE_DOWN, 4) + CLOSE_POPUP + run_and_shoot("rec"));
    ASSERT_FALSE(r.timed_out);
    EXPECT_NEAR(trace_span(load_png(dir + "/rec.png"), 20.0, false), RUN_MS / 1000.0, 0.02 * RUN_MS / 1000.0);
}
