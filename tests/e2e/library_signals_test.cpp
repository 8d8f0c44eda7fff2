// Tests of the test library as a technician runs them, read off their
// screens: each shows the signal its help page describes, at the size the
// page sketches it.
//
// The throttle-snap tests: opened from the test library and started, their
// free-running 2 s sweeps follow one another, and every screen shows what
// the help page draws: idle, the snap, the return to idle. A sweep that
// showed the story's held end instead would be a flat line a few pixels
// high, read as a dead sensor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/graticule_reading.h"
#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using orbatest::graticule::black_row;

namespace {

constexpr unsigned CHANNEL_A = 0x0000FF;
constexpr unsigned CHANNEL_B = 0xFF0000;
constexpr int SWEEPS = 10;

// Channel A's trace over the graph: for each column that holds it, the
// volts of its highest pixel on the test's 0..5 V scale.
struct Trace {
    std::vector<double> volts;  // by column, left to right
    int rows = 0;               // rows of the graph the trace touches
};

Trace channel_a(const plat::RgbImage& img) {
    Trace t;
    const int top = black_row(img, 30, 120), bottom = black_row(img, 350, 460);
    EXPECT_GT(bottom - top, 300) << "no graticule found";
    if (bottom - top <= 300) return t;
    for (int x = 80; x < 630; ++x)
        for (int y = top + 1; y < bottom; ++y)
            if (pixel(img, x, y) == CHANNEL_A) {
                t.volts.push_back(5.0 * (bottom - y) / (bottom - top));
                break;
            }
    for (int y = top + 1; y < bottom; ++y)
        for (int x = 80; x < 630; ++x)
            if (pixel(img, x, y) == CHANNEL_A) {
                ++t.rows;
                break;
            }
    return t;
}

struct SnapTest {
    const char* name;
    std::string open;  // from the main menu
    double idle_max;   // V: the idle stays below
    double snap_min;   // V: the snap reaches
};

// Test library, sensors: the air flow meters' list and the MAP sensors' list
// (two pages down the sensors' list).
const std::string SENSORS = taps::OPEN_LIBRARY + taps::LIBRARY_SENSORS;
const std::string AIR_FLOW = SENSORS + taps::row(6);
const std::string PRESSURE = SENSORS + taps::PAGE_DOWN + taps::PAGE_DOWN + taps::row(2);

}  // namespace

TEST(LibrarySignals, EveryDefaultSweepOfTheSnapTestsShowsIdleSnapAndReturn) {
    const SnapTest tests[] = {
        {"vane air flow meter", AIR_FLOW + taps::row(0), 1.3, 3.5},
        {"hot-wire air mass meter", AIR_FLOW + taps::row(1), 1.3, 3.5},
        {"analogue MAP sensor", PRESSURE + taps::row(0), 1.6, 3.5},
    };
    for (const SnapTest& c : tests) {
        SCOPED_TRACE(c.name);
        const std::string dir = scratch_dir() + "/" + std::to_string(&c - tests);
        std::string script = taps::BOOT + c.open + taps::RUN_STOP;
        for (int i = 0; i < SWEEPS; ++i) script += "wait 2000\nshot sweep_" + std::to_string(i) + ".png\n";
        const auto r = run_headless(program_path('B'), dir, script);
        ASSERT_FALSE(r.timed_out);
        for (int i = 0; i < SWEEPS; ++i) {
            SCOPED_TRACE("sweep " + std::to_string(i));
            const Trace t = channel_a(load_png(dir + "/sweep_" + std::to_string(i) + ".png"));
            ASSERT_GT(t.volts.size(), 500u) << "the trace does not cross the screen";
            // Flat: the idle alone is a line some ten pixels high.
            EXPECT_GT(t.rows, 150) << "a flat line";
            // Idle at both ends, the snap between them.
            const double first = t.volts.front(), last = t.volts.back();
            EXPECT_LT(first, c.idle_max) << "the screen does not begin at idle";
            EXPECT_LT(last, c.idle_max) << "the screen does not end at idle";
            double high = 0;
            for (double v : t.volts) high = v > high ? v : high;
            EXPECT_GT(high, c.snap_min) << "no snap";
        }
    }
}

// The fuel quantity valve's coil current (channel B, 100 mV/A clamp) swings
// between about 0.9 and 1.4 A: the page sketches it on 2 A full scale, and
// on that range it fills a good part of the height, where the 20 A range
// drew it as a line a few pixels high.
TEST(LibrarySignals, QuantityValveCurrentShowsItsSawTooth) {
    const std::string dir = scratch_dir();
    const std::string diesel = taps::OPEN_LIBRARY + "tap 639 170\nwait 300\n";
    const auto r = run_headless(program_path('B'), dir,
                                taps::BOOT + diesel + taps::row(1) + taps::row(0) + taps::RUN_STOP +
                                    "wait 1500\nshot valve.png\n");
    ASSERT_FALSE(r.timed_out);
    const auto img = load_png(dir + "/valve.png");
    const int top = black_row(img, 30, 120), bottom = black_row(img, 350, 460);
    ASSERT_GT(bottom - top, 300) << "no graticule found";
    // Rows of the graph the current's trace touches; the channel's scale
    // and its zero tag stand right of x 580.
    int rows = 0;
    for (int y = top + 1; y < bottom; ++y)
        for (int x = 80; x < 580; ++x)
            if (pixel(img, x, y) == CHANNEL_B) {
                ++rows;
                break;
            }
    EXPECT_GT(rows, 30) << "the saw-tooth is a line";
}
