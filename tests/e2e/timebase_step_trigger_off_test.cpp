// A sweep without a trigger records from its start, so its picture fills the
// screen at every time base: stopped, one step of the time base, run, and
// the trace reaches across the graticule.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/graticule_reading.h"
#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;
using orbatest::graticule::border_column;
using orbatest::graticule::trace_in_column;

namespace {

// The lab scope with its trigger switched off in the trigger pop-up.
const std::string LAB_SCOPE_TRIGGER_OFF = OPEN_SCOPE + TRIGGER + "tap 150 244\nwait 200\n" + CLOSE_TRIGGER;

struct Case {
    const char* name;
    std::string open;   // from the main menu to the stopped scope screen
    std::string step;   // one step of the time base's range
    unsigned run_ms;    // a few sweeps
};

// The knock sensor's test runs free (500 ms, one step up to 1 s); the lab
// scope with its trigger switched off in the trigger pop-up (10 ms, up to
// 20 ms and down to 5 ms).
const Case CASES[] = {
    {"knock_sensor_up", OPEN_LIBRARY + LIBRARY_SENSORS + row(5) + row(0), RANGE_UP, 4000},
    {"lab_scope_up", LAB_SCOPE_TRIGGER_OFF, RANGE_UP, 1000},
    {"lab_scope_down", LAB_SCOPE_TRIGGER_OFF, RANGE_DOWN, 1000},
};

}  // namespace

TEST(TriggerOffTimeBase, AStepWhileStoppedKeepsTheRecordFillingTheScreen) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const std::string dir = scratch_dir() + "/" + c.name;
        const auto r = run_headless(program_path('B'), dir,
                                    BOOT + c.open + TIME_BASE + c.step + CLOSE_TIME_BASE + tap_only(RUN_STOP) +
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
