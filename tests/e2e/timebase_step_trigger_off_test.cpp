// A sweep without a trigger records from its start, so its picture fills the
// screen at every time base: stopped, one step of the time base, run, and
// the trace reaches across the graticule.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/graticule_reading.h"
#include "tests/support/run_program.h"

using namespace orbatest;
using orbatest::graticule::border_column;
using orbatest::graticule::trace_in_column;

namespace {

const char* const BOOT = "wait 600\n";
const char* const TIME_BASE = "tap 737 259\nwait 300\n";
const char* const RANGE_UP = "tap 523 234\nwait 200\n";
const char* const RANGE_DOWN = "tap 430 234\nwait 200\n";
const char* const CLOSE_TIME_BASE = "tap 558 70\nwait 300\n";
const char* const RUN = "tap 737 451\n";

struct Case {
    const char* name;
    const char* open;   // from the main menu to the stopped scope screen
    const char* step;   // one step of the time base's range
    unsigned run_ms;    // a few sweeps
};

// The knock sensor's test runs free (500 ms, one step up to 1 s); the lab
// scope with its trigger switched off in the trigger pop-up (10 ms, up to
// 20 ms and down to 5 ms).
const Case CASES[] = {
    {"knock_sensor_up", "tap 160 170\nwait 300\ntap 157 170\nwait 300\ntap 300 383\nwait 300\ntap 300 87\nwait 300\n",
     RANGE_UP, 4000},
    {"lab_scope_up", "tap 400 170\nwait 300\ntap 737 306\nwait 300\ntap 150 244\nwait 200\ntap 605 105\nwait 300\n",
     RANGE_UP, 1000},
    {"lab_scope_down", "tap 400 170\nwait 300\ntap 737 306\nwait 300\ntap 150 244\nwait 200\ntap 605 105\nwait 300\n",
     RANGE_DOWN, 1000},
};

}  // namespace

TEST(TriggerOffTimeBase, AStepWhileStoppedKeepsTheRecordFillingTheScreen) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const std::string dir = scratch_dir() + "/" + c.name;
        const auto r = run_headless(program_path('B'), dir,
                                    std::string(BOOT) + c.open + TIME_BASE + c.step + CLOSE_TIME_BASE + RUN +
                                        "wait " + std::to_string(c.run_ms) + "\nshot run.png\n");
        ASSERT_FALSE(r.timed_out);
        const auto img = load_png(dir + "/run.png");
        const int left = border_column(img, 60, 140), right = border_column(img, 540, 640);
        ASSERT_GT(right - left, 400) << "no graticule found";
        int with_trace = 0;
        int first = -1;
        for (int x = left + 1; x < right; ++x)
            if (trace_in_column(img, x)) {
                ++with_trace;
                if (first < 0) first = x;
            }
        const int columns = right - left - 1;
        EXPECT_GE(with_trace, columns * 95 / 100)
            << "the trace covers " << with_trace << " of the graticule's " << columns << " columns, from x "
            << first << " (graticule " << left << " .. " << right << ")";
    }
}
