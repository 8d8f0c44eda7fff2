// The time axis as a technician reads it: a number under every division's
// tick, at the edges too, on the roll screens and a test library screen; the
// 12 s roll axis, divided into 1.2 s, reads its numbers with their decimal.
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
const char* const RANGE_UP = "tap 523 234\nwait 200\n";
const char* const CLOSE_POPUP = "tap 558 70\nwait 300\n";
const char* const DISPLAY = "tap 737 353\nwait 300\n";
const char* const CURSORS = "tap 315 211\nwait 300\n";
const char* const CLOSE_DISPLAY = "tap 595 124\nwait 300\n";
const char* const EXIT = "tap 737 23\nwait 300\n";
const char* const BACK = "tap 770 28\nwait 300\n";
// Test library, electrical system, battery and starter.
const char* const BATTERY_TEST = "tap 160 170\nwait 300\ntap 398 362\nwait 300\ntap 300 205\nwait 300\n";

constexpr unsigned BLACK = 0x000000;

std::string repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The graticule's bottom edge: the first row below the graph that is black
// across (the cursors' slider lies further down).
int bottom_row(const plat::RgbImage& img) {
    for (int y = 350; y < 460; ++y) {
        int n = 0;
        for (int x = 150; x < 550; ++x) n += pixel(img, x, y) == BLACK;
        if (n > 360) return y;
    }
    return -1;
}

// Columns of the division ticks: they reach 4 rows below the edge, the
// subdivision ticks 2.
std::vector<int> division_columns(const plat::RgbImage& img, int edge) {
    int left = 150, right = 550;   // the edge's ends
    while (left > 0 && pixel(img, left - 1, edge) == BLACK) --left;
    while (right < 660 && pixel(img, right + 1, edge) == BLACK) ++right;
    std::vector<int> xs;
    for (int x = left; x <= right; ++x)
        if (pixel(img, x, edge + 4) == BLACK && pixel(img, x, edge + 1) == BLACK) xs.push_back(x);
    return xs;
}

// The divisions with no number centred under them.
std::vector<int> unnumbered(const std::string& png) {
    const plat::RgbImage img = load_png(png);
    const int edge = bottom_row(img);
    std::vector<int> missing;
    const std::vector<int> columns = division_columns(img, edge);
    EXPECT_EQ(columns.size(), 11u) << "division ticks on " << png;
    for (int x : columns) {
        bool ink = false;
        for (int y = edge + 8; y < edge + 30 && !ink; ++y)
            for (int dx = -3; dx <= 3 && !ink; ++dx) ink = pixel(img, x + dx, y) == BLACK;
        if (!ink) missing.push_back(x);
    }
    return missing;
}

}  // namespace

TEST(TimeAxisNumbers, EveryDivisionOfTheRollAxesAndTheBatteryTestHasItsNumber) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                std::string(BOOT) + BATTERY_TEST + "shot battery.png\n" + EXIT + BACK + BACK +
                                    OPEN_SCOPE + TIME_BASE + ROLL + CLOSE_POPUP + "shot roll_8.png\n" + TIME_BASE +
                                    RANGE_UP + CLOSE_POPUP + "shot roll_9.png\n" + TIME_BASE + repeat(RANGE_UP, 2) +
                                    CLOSE_POPUP + "shot roll_11.png\n" + TIME_BASE + RANGE_UP + CLOSE_POPUP + DISPLAY +
                                    CURSORS + CLOSE_DISPLAY + "shot roll_12_cursors.png\n");
    ASSERT_FALSE(r.timed_out);
    for (const char* name : {"roll_8", "roll_9", "roll_11", "roll_12_cursors", "battery"}) {
        const std::vector<int> missing = unnumbered(dir + "/" + name + ".png");
        EXPECT_TRUE(missing.empty()) << name << ": no number under the division at x " << (missing.empty() ? 0 : missing[0]);
    }
    // -12 -10.8 -9.6 ... -1.2 0, with the cursors' read-out and sliders.
    expect_matches_reference(dir + "/roll_12_cursors.png", "time_axis_roll_12_cursors");
}
