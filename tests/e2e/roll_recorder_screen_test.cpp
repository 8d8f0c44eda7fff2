// The roll and recorder screens as a technician reads them. They keep real
// time: after running T seconds on a fresh card the trace spans T seconds of
// the time axis, whatever the range and the points per screen. And their
// axis, like a test library screen's, has a number under every division's
// tick, at the edges too; the 12 s roll axis, divided into 1.2 s, reads all
// its numbers with one decimal. Whichever way such a screen was opened or
// drawn again while stopped, its first picture shows the axis a step of the
// time base and a run give it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/graticule_reading.h"
#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;
using orbatest::graticule::border_column;
using orbatest::graticule::trace_in_column;
using orbatest::graticule::black_row;

namespace {

// Points per screen from the time base's slider: a tap at its left end
// gives 101, next to the fresh card's 596.
const char* const FEW_POINTS = "tap 243 340\nwait 300\n";
// Test library, electrical system, battery and starter.
const std::string BATTERY_TEST = OPEN_LIBRARY + "tap 398 362\nwait 300\n" + row(2);
// Test library, sensors: the coolant temperature test (a 600 s recorder),
// and the hot-film air-mass meter's analogue test (roll, 10 s).
const std::string COOLANT_TEST = OPEN_LIBRARY + LIBRARY_SENSORS + row(3) + row(0);
const std::string HOT_FILM_TEST = OPEN_LIBRARY + LIBRARY_SENSORS + row(6) + row(2) + row(0);

constexpr unsigned CHANNEL_A = 0x0000FF;
constexpr unsigned CHANNEL_B = 0xFF0000;
constexpr unsigned BLACK = 0x000000;
constexpr int RUN_MS = 6000;

std::string repeat(const std::string& s, int n) {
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
    std::string script = BOOT + OPEN_SCOPE + TIME_BASE + ROLL;
    if (few_points) script += FEW_POINTS;
    script += CLOSE_TIME_BASE;
    for (const Case& c : CASES) {
        if (c.steps_up > 0) script += TIME_BASE + repeat(RANGE_UP, c.steps_up) + CLOSE_TIME_BASE;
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

// The graticule's bottom edge: the first such row below the graph (the
// cursors' slider lies further down).
int bottom_row(const plat::RgbImage& img) { return black_row(img, 350, 460); }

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

TEST(StreamRealTime, RollTraceSpansTheTimeRunAtAFreshCardsPoints) { check_spans(false); }

TEST(StreamRealTime, RollTraceSpansTheTimeRunAtAHundredPoints) { check_spans(true); }

// The recorder's shortest range (four steps down from a fresh card's 60 s),
// whose 34 ms ticks fall between the polls.
TEST(StreamRealTime, RecorderTraceSpansTheTimeRun) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + TIME_BASE + RECORDER +
                                    repeat(RANGE_DOWN, 4) + CLOSE_TIME_BASE + run_and_shoot("rec"));
    ASSERT_FALSE(r.timed_out);
    EXPECT_NEAR(trace_span(load_png(dir + "/rec.png"), 20.0, false), RUN_MS / 1000.0, 0.02 * RUN_MS / 1000.0);
}

TEST(TimeAxisNumbers, EveryDivisionOfTheRollAxesAndTheBatteryTestHasItsNumber) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + BATTERY_TEST + "shot battery.png\n" + SCOPE_EXIT + BACK + BACK +
                                    OPEN_SCOPE + TIME_BASE + ROLL + CLOSE_TIME_BASE + "shot roll_8.png\n" + TIME_BASE +
                                    RANGE_UP + CLOSE_TIME_BASE + "shot roll_9.png\n" + TIME_BASE + repeat(RANGE_UP, 2) +
                                    CLOSE_TIME_BASE + "shot roll_11.png\n" + TIME_BASE + RANGE_UP + CLOSE_TIME_BASE + DISPLAY +
                                    CURSORS + CLOSE_DISPLAY + "shot roll_12_cursors.png\n");
    ASSERT_FALSE(r.timed_out);
    for (const char* name : {"roll_8", "roll_9", "roll_11", "roll_12_cursors", "battery"}) {
        const std::vector<int> missing = unnumbered(dir + "/" + name + ".png");
        EXPECT_TRUE(missing.empty()) << name << ": no number under the division at x " << (missing.empty() ? 0 : missing[0]);
    }
    // -12.0 -10.8 -9.6 ... -1.2 0.0, with the cursors' read-out and sliders.
    expect_matches_reference(dir + "/roll_12_cursors.png", "time_axis_roll_12_cursors");
}

// ---------------------------------------------------------------- the probes' signals at any time base

namespace {

// Rows of the graph in which a colour shows: how much of the height a
// channel's trace covers.
int rows_with(const plat::RgbImage& img, unsigned colour) {
    int n = 0;
    for (int y = 45; y < 415; ++y) {
        bool seen = false;
        for (int x = 80; x < 570 && !seen; ++x) seen = pixel(img, x, y) == colour;
        n += seen ? 1 : 0;
    }
    return n;
}

// The graticule's top edge, below the title.
int top_row(const plat::RgbImage& img) { return black_row(img, 30, 120); }

// Channel A's trace in a column, as volts on a unipolar scale of `full`
// volts over the graticule's height; -1 when the column has no trace.
double volts_in_column(const plat::RgbImage& img, int x, double full) {
    const int top = top_row(img), bottom = bottom_row(img);
    for (int y = top + 1; y < bottom; ++y)
        if (pixel(img, x, y) == CHANNEL_A) return full * (bottom - y) / (bottom - top);
    return -1;
}

// The first and the last column of the graph that hold a trace.
std::pair<int, int> trace_ends(const plat::RgbImage& img) {
    const int left = border_column(img, 60, 140), right = border_column(img, 540, 640);
    int first = -1, last = -1;
    for (int x = left + 1; x < right; ++x)
        if (trace_in_column(img, x)) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}


}  // namespace

// A 1 ms triangle of +-4 V sampled every 13.4 ms (roll 8 s) or every half
// millisecond (sweep 2 s): each sample lands elsewhere in the period, so the
// points scatter over the whole swing as on a real scope, where a sampler
// that restarted the table at every pass would pin them to one value.
TEST(ProbeSignals, LabScopeShowsBothTrianglesAtSlowTimeBases) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + RUN_STOP + "wait 500\nshot sweep_10ms.png\n" +
                                    RUN_STOP + TIME_BASE + repeat(RANGE_UP, 7) + CLOSE_TIME_BASE + RUN_STOP +
                                    "wait 4500\nshot sweep_2s.png\n" + RUN_STOP + TIME_BASE + ROLL + CLOSE_TIME_BASE +
                                    RUN_STOP + "wait 4000\nshot roll_8s.png\n" + RUN_STOP);
    ASSERT_FALSE(r.timed_out);
    const auto fast = load_png(dir + "/sweep_10ms.png");
    const int swing_a = rows_with(fast, CHANNEL_A), swing_b = rows_with(fast, CHANNEL_B);
    ASSERT_GT(swing_a, 60) << "the 10 ms sweep shows no triangle";
    ASSERT_GT(swing_b, 60) << "the 10 ms sweep shows no triangle";
    for (const char* name : {"sweep_2s", "roll_8s"}) {
        const auto img = load_png(dir + "/" + name + ".png");
        EXPECT_GE(rows_with(img, CHANNEL_A), swing_a * 8 / 10) << name << ": channel A";
        EXPECT_GE(rows_with(img, CHANNEL_B), swing_b * 8 / 10) << name << ": channel B";
    }
}

// The coolant warm-up is told once: after 11 minutes of the 10-minute story
// the newest samples still read the hot engine (about 0.9 V), not a cold
// one again (3.38 V); the recorder's window, raised from the test's 10 to 12
// minutes, holds them all. Opened again, after another streaming test,
// it starts cold: the story begins when its test is opened.
TEST(ProbeSignals, CoolantWarmUpPlaysOnceAndStartsColdWhenOpened) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + COOLANT_TEST + TIME_BASE + repeat(RANGE_UP, 12) + CLOSE_TIME_BASE + RUN_STOP +
                                    "wait 660000\nshot hot.png\n" +
                                    RUN_STOP + SCOPE_HOME + HOT_FILM_TEST + RUN_STOP + "wait 3000\n" +
                                    RUN_STOP + SCOPE_HOME + COOLANT_TEST + RUN_STOP +
                                    "wait 20000\nshot reopened.png\n" + RUN_STOP);
    ASSERT_FALSE(r.timed_out);
    const auto hot = load_png(dir + "/hot.png");
    const auto hot_ends = trace_ends(hot);
    ASSERT_GT(hot_ends.second, 0) << "no trace after 11 minutes";
    EXPECT_NEAR(volts_in_column(hot, hot_ends.second, 5.0), 0.92, 0.15) << "the trace's right end";

    const auto cold = load_png(dir + "/reopened.png");
    const auto cold_ends = trace_ends(cold);
    ASSERT_GT(cold_ends.first, 0) << "no trace on reopening";
    EXPECT_NEAR(volts_in_column(cold, cold_ends.first, 5.0), 3.38, 0.15) << "the trace's left end";
    // Ten seconds in (the trace's end carries a marker).
    EXPECT_NEAR(volts_in_column(cold, (cold_ends.first + cold_ends.second) / 2, 5.0), 3.30, 0.15)
        << "the trace's middle";
}

// ---------------------------------------------------------------- one axis from the first picture

namespace {

const std::string SHOW_CURSORS = DISPLAY + CURSORS + CLOSE_DISPLAY;
// The cursors' switch is kept in the settings: the screens after this one
// open with the cursors and their read-out.
const std::string CURSORS_FIRST = OPEN_SCOPE + SHOW_CURSORS + SCOPE_EXIT;
// The lab scope set to roll and left, which stores its setup.
const std::string STORED_ROLL =
    OPEN_SETUP + KEEP_SETUP + BACK + OPEN_SCOPE + TIME_BASE + ROLL + CLOSE_TIME_BASE + SCOPE_EXIT;
// A roll record of the hot-film test stored on the card; the test is left
// and opened again, stopped and with nothing recorded.
const std::string ROLL_FILE_STORED = HOT_FILM_TEST + RUN_STOP + "wait 2000\n" + RUN_STOP + FILE_BUTTON +
                                     PANEL_SAVE + SAVE_OK + SCOPE_EXIT + row(0);

struct OpenCase {
    const char* name;
    std::string open;   // from the main menu to the stopped screen as the way draws it
};

const OpenCase OPEN_CASES[] = {
    {"roll test", CURSORS_FIRST + HOT_FILM_TEST},
    {"recorder test", CURSORS_FIRST + COOLANT_TEST},
    {"stored roll setup", CURSORS_FIRST + STORED_ROLL + OPEN_SCOPE},
    {"cursors switched on", HOT_FILM_TEST + SHOW_CURSORS},
    {"trigger pop-up", CURSORS_FIRST + HOT_FILM_TEST + TRIGGER + TRIGGER},
    {"roll file viewed",
     CURSORS_FIRST + ROLL_FILE_STORED + FILE_BUTTON + PANEL_OPEN + FIRST_FILE + shot("viewer") + VIEWER_EXIT},
};

// Takes the screen `open` leaves stopped (from the main menu), then a step of
// the time base up and down, then a run: the first picture shows the axis
// and the cursors' read-out the other two show.
void expect_one_axis(const std::string& dir, const std::string& open) {
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + open + shot("first") + TIME_BASE + RANGE_UP + RANGE_DOWN + CLOSE_TIME_BASE +
                                    shot("time_base") + RUN_STOP + "wait 3000\n" + RUN_STOP + shot("run") + CLOSE);
    ASSERT_FALSE(r.timed_out);
    const auto first = load_png(dir + "/first.png");
    const auto run = load_png(dir + "/run.png");
    // Nothing recorded before the run: the whole view is the same picture.
    // After it only the traces differ, not the numbers under the graticule
    // nor the cursors' read-out below them.
    EXPECT_EQ(differing_pixels(first, load_png(dir + "/time_base.png"), 0, 0, 649, 479), 0)
        << "the first picture differs from the one after a step of the time base";
    const int bottom = bottom_row(first);
    ASSERT_GT(bottom, 0) << "no graticule found";
    EXPECT_EQ(differing_pixels(first, run, 0, bottom + 1, 649, 479), 0)
        << "the time numbers or the read-out below row " << bottom << " differ from those after a run";
    if (file_exists(dir + "/viewer.png")) {
        // The viewer's graph ends on the same row as the live screen's.
        EXPECT_EQ(differing_pixels(load_png(dir + "/viewer.png"), run, 2, bottom + 1, 649, bottom + 28), 0)
            << "the stored roll record's time numbers differ from the live screen's";
    }
}

// Sets the pretrigger of the stored setup on the card, with its sums.
void store_pretrigger(const std::string& dir, float seconds) {
    const std::string path = dir + "/KEORBA/SYSTEM/LABSCOPE.ODM";
    std::string f = read_file(path);
    ASSERT_EQ(f.size(), 48u + 134u) << path;
    std::memcpy(&f[48 + 80], &seconds, 4);
    auto put_sum = [&f](std::size_t at, std::size_t from, std::size_t to) {
        std::uint32_t sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += static_cast<unsigned char>(f[i]);
        std::memcpy(&f[at], &sum, 4);
    };
    put_sum(44, 48, 48 + 130);  // the data's, without the reserved float
    put_sum(0, 4, 48);          // the header's, which holds the data's
    write_file(path, f);
}

}  // namespace

TEST(StreamAxis, TheFirstPictureShowsTheAxisOfTheTimeBaseAndOfARun) {
    for (const OpenCase& c : OPEN_CASES) {
        SCOPED_TRACE(c.name);
        expect_one_axis(scratch_dir() + "/" + std::to_string(&c - OPEN_CASES), c.open);
    }
}

// A stored roll setup whose pretrigger is not its window, as a setup stored
// by an earlier version may hold: its view still ends at time 0.
TEST(StreamAxis, AStoredRollSetupEndsAtTimeZeroWhateverItsPretrigger) {
    const std::string dir = scratch_dir();
    ASSERT_FALSE(run_headless(program_path('B'), dir, BOOT + CURSORS_FIRST + STORED_ROLL + CLOSE).timed_out);
    store_pretrigger(dir, 3.0f);
    expect_one_axis(dir, OPEN_SCOPE);
}

// -10 ... 0 s, the cursors at -7.000 and -4.000 s.
TEST(StreamAxis, ARollTestOpensWithItsNewestSampleAtTimeZero) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir, BOOT + CURSORS_FIRST + HOT_FILM_TEST + shot("first") + CLOSE);
    ASSERT_FALSE(r.timed_out);
    expect_matches_reference(dir + "/first.png", "roll_test_opened_stopped");
}
