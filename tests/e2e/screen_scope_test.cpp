// The live scope as a technician meets it: opened from the main menu, run
// and stopped, its side menu's exit and home, the close request, the kept
// setup, and the drags on the graph.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;

namespace {

constexpr unsigned BAR = 0xFF8000;
constexpr unsigned CHANNEL_A = 0x0000FF;

// Run or stop; the waits after it say how long a run lasts.
const std::string RUN_OR_STOP = tap_only(RUN_STOP);

// The graph of preset 0 with the bar open, a little inside the graticule.
struct Area {
    int left, top, right, bottom;
};
constexpr Area GRAPH{80, 45, 600, 415};

int count_colour(const plat::RgbImage& img, const Area& a, unsigned colour) {
    int n = 0;
    for (int y = a.top; y <= a.bottom; ++y)
        for (int x = a.left; x <= a.right; ++x)
            if (pixel(img, x, y) == colour) ++n;
    return n;
}

int count_differences(const plat::RgbImage& a, const plat::RgbImage& b, const Area& r) {
    int n = 0;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) ++n;
    return n;
}

// Settings with the kept setup switched on or off.
std::string settings(bool keep_setup) {
    std::string s("\x01\x00\x00\x00\x1B\x00\x00\x00\x09\x04\x64\x00\x00\x00\x00\xA0\x40\x01\x00\x00"
                  "\x70\x41\x01\x00\x00\x01\x00",
                  27);
    s[26] = keep_setup ? 1 : 0;
    return s;
}

// Channel A's offset (divisions) in a stored setup file: the 48-byte header,
// then the setup with channel A's block at 50 and its offset 10 bytes in.
int stored_offset_a(const std::string& odm) {
    std::int32_t v = 0;
    std::memcpy(&v, odm.data() + 48 + 60, 4);
    return v;
}

// The row inside the graph with the most pixels of a colour: the trigger
// level's dashed line on a screen without traces.
int busiest_row(const plat::RgbImage& img, unsigned colour) {
    int best = -1, most = 0;
    for (int y = GRAPH.top; y <= GRAPH.bottom; ++y) {
        const int n = count_colour(img, Area{GRAPH.left, y, GRAPH.right, y}, colour);
        if (n > most) {
            most = n;
            best = y;
        }
    }
    return best;
}

}  // namespace

TEST(ScopeScreen, OpensStoppedRunsLiveTracesAndStopFreezesThem) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + "shot open.png\n" + RUN_OR_STOP +
                                    "wait 600\nshot run1.png\nwait 300\nshot run2.png\n" + RUN_OR_STOP +
                                    "wait 300\nshot stop1.png\nwait 600\nshot stop2.png\n" + SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto open = load_png(dir + "/open.png");
    const auto run1 = load_png(dir + "/run1.png");
    const auto run2 = load_png(dir + "/run2.png");
    const auto stop1 = load_png(dir + "/stop1.png");
    const auto stop2 = load_png(dir + "/stop2.png");
    // The scope, not the menu: the side bar's buttons and the view's panel.
    EXPECT_NE(pixel(open, 700, 5), BAR);
    // Opened stopped: grid and markers, no trace yet.
    const int idle = count_colour(open, GRAPH, CHANNEL_A);
    EXPECT_GT(count_colour(run1, GRAPH, CHANNEL_A), idle + 300);
    // Running, every acquisition redraws the trace.
    EXPECT_GT(count_differences(run1, run2, GRAPH), 20);
    // Stopped, the last trace stays as it is.
    EXPECT_GT(count_colour(stop1, GRAPH, CHANNEL_A), idle + 300);
    EXPECT_EQ(count_differences(stop1, stop2, GRAPH), 0);
}

TEST(ScopeScreen, ExitAndHomeReturnToTheMainMenu) {
    for (const std::string& leave : {SCOPE_EXIT, SCOPE_HOME}) {
        const std::string dir = scratch_dir() + (leave == SCOPE_EXIT ? "/exit" : "/home");
        const auto r = run_headless(program_path('B'), dir,
                                    BOOT + OPEN_SCOPE + RUN_OR_STOP + "wait 300\n" + leave +
                                        "shot menu.png\n" + POWER);
        ASSERT_EQ(r.status, 0) << leave << r.err;
        const auto m = load_png(dir + "/menu.png");
        EXPECT_EQ(pixel(m, 700, 5), BAR) << leave;
        EXPECT_EQ(pixel(m, 400, 470), 0x000000u) << leave;
    }
}

TEST(ScopeScreen, StatsPrintOneLinePerVisitOnExit) {
    // One visit running the scope, one that leaves it stopped.
    const std::string script = BOOT + OPEN_SCOPE + RUN_OR_STOP + "wait 2000\n" + SCOPE_EXIT + OPEN_SCOPE +
                               "wait 500\n" + SCOPE_EXIT + POWER;
    ::setenv("ORBA_STATS", "1", 1);
    const auto r = run_headless(program_path('B'), scratch_dir() + "/on", script);
    ::unsetenv("ORBA_STATS");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::pair<double, double>> seen;
    std::istringstream lines(r.err);
    for (std::string l; std::getline(lines, l);) {
        double achieved = 0, allowed = 0;
        char tail = 0;
        if (std::sscanf(l.c_str(), "scope fps achieved %lf allowed %lf%c", &achieved, &allowed, &tail) == 2)
            seen.emplace_back(achieved, allowed);
    }
    ASSERT_EQ(seen.size(), 2u) << r.err;
    // Preset 0 acquires for 10 ms: 100 pictures a second are allowed.
    EXPECT_GT(seen[0].first, 0.0);
    EXPECT_EQ(seen[0].second, 100.0);
    EXPECT_EQ(seen[1].first, 0.0);

    const auto quiet = run_headless(program_path('B'), scratch_dir() + "/off", script);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("scope fps"), std::string::npos) << quiet.err;
}

// A streaming screen draws a picture only when the stream has moved: at
// most one per sample that the stream adds (8 s over 596 points: a sample
// each 13.4 ms; 60 s: each 100.7 ms), however often its loop passes.
TEST(ScopeScreen, StatsInRollAndRecorderCountPicturesDrawn) {
    struct Case {
        const char* name;
        std::string mode;      // the time base pop-up's button
        double sample_ms;
    };
    const Case cases[] = {{"roll", ROLL, 8000.0 / 596}, {"recorder", RECORDER, 60000.0 / 596}};
    for (const Case& c : cases) {
        const std::string script = BOOT + OPEN_SCOPE + TIME_BASE + c.mode + CLOSE_TIME_BASE + RUN_OR_STOP + "wait 5000\n" + RUN_OR_STOP + SCOPE_EXIT + POWER;
        ::setenv("ORBA_STATS", "1", 1);
        const auto r = run_headless(program_path('B'), scratch_dir() + "/" + c.name, script);
        ::unsetenv("ORBA_STATS");
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        double achieved = -1, allowed = 0;
        std::sscanf(r.err.c_str(), "scope fps achieved %lf allowed %lf", &achieved, &allowed);
        EXPECT_GT(achieved, 0.5 * 1000.0 / c.sample_ms) << c.name << ": " << r.err;
        EXPECT_LE(achieved, 1.05 * 1000.0 / c.sample_ms) << c.name << ": " << r.err;
    }
}

TEST(ScopeScreen, CloseRequestWaitsForTheMainMenu) {
    const std::string base = scratch_dir();
    // Left open, the scope keeps the program running past the script.
    auto r = run_headless(program_path('B'), base + "/stay",
                          BOOT + OPEN_SCOPE + "close\nwait 300\nshot s.png\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(pixel(load_png(base + "/stay/s.png"), 700, 5), BAR);
    // Back at the main menu, the request switches off without a tap.
    r = run_headless(program_path('B'), base + "/leave", BOOT + OPEN_SCOPE + "close\nwait 300\n" + SCOPE_EXIT);
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ScopeScreen, KeptSetupIsStoredOnLeavingAndUsedOnOpening) {
    const std::string dir = scratch_dir();
    write_file(dir + "/KEORBA/KEORBA.SET", settings(true));
    // Channel A's offset raised by one division with a drag up its scale.
    auto r = run_headless(program_path('B'), dir,
                          BOOT + OPEN_SCOPE + "down 60 300\nmove 60 180\nup 60 180\nwait 300\n"
                          "shot dragged.png\n" + SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string odm = read_file(dir + "/KEORBA/SYSTEM/LABSCOPE.ODM");
    ASSERT_EQ(odm.size(), 48u + 134u);
    EXPECT_EQ(stored_offset_a(odm), 1);

    r = run_headless(program_path('B'), dir, BOOT + OPEN_SCOPE + "shot reopened.png\n" + SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    // The stored setup, not preset 0: the same view as after the drag.
    const Area view{0, 0, 648, 479};
    EXPECT_EQ(count_differences(load_png(dir + "/dragged.png"), load_png(dir + "/reopened.png"), view), 0);
    EXPECT_EQ(stored_offset_a(read_file(dir + "/KEORBA/SYSTEM/LABSCOPE.ODM")), 1);

    // Keep-setup off: preset 0 again, and the stored file is left alone.
    write_file(dir + "/KEORBA/KEORBA.SET", settings(false));
    r = run_headless(program_path('B'), dir, BOOT + OPEN_SCOPE + "shot preset.png\n" + SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(count_differences(load_png(dir + "/dragged.png"), load_png(dir + "/preset.png"), view), 0);
    EXPECT_EQ(read_file(dir + "/KEORBA/SYSTEM/LABSCOPE.ODM"), odm);
}

TEST(ScopeScreen, SwipesInTheGraphMoveTheTriggerLevelByAtMostTenRows) {
    const std::string dir = scratch_dir();
    // A long swipe down (140 pixels: 10 rows, not 28), then a slow one up
    // by 22 pixels (4 rows): a small move becomes a drag after 12 moves.
    std::string slow_up = "down 300 150\n";
    for (int i = 0; i < 13; ++i) slow_up += "move 300 128\n";
    slow_up += "up 300 128\nwait 200\n";
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + "shot before.png\n" +
                                    "down 300 150\nmove 300 290\nup 300 290\nwait 200\nshot down.png\n" +
                                    slow_up + "shot up.png\n" + SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const int before = busiest_row(load_png(dir + "/before.png"), CHANNEL_A);
    ASSERT_GT(before, GRAPH.top);
    EXPECT_EQ(busiest_row(load_png(dir + "/down.png"), CHANNEL_A), before + 10);
    EXPECT_EQ(busiest_row(load_png(dir + "/up.png"), CHANNEL_A), before + 10 - 4);
}

TEST(ScopeScreen, RunningPresetZeroMatchesItsReferencePicture) {
    const std::string dir = scratch_dir();
    // With the help pages on the card, as installed: the help button is live.
    install_help_pages(dir);
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + RUN_OR_STOP + "wait 800\nshot run.png\n" + SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_matches_reference(dir + "/run.png", "scope_preset0_running_B");
}

TEST(ScopeScreen, AButtonTappedInsideAPopUpOpensItsOwnNext) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + "shot before.png\ntap 737 164\nwait 300\nshot channel.png\n" +
                                    TIME_BASE + "shot timebase.png\n" + TIME_BASE + "shot closed.png\n" + SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    // A pop-up holds its own side-menu button pressed (white) while it is open.
    const auto channel = load_png(dir + "/channel.png");
    const auto timebase = load_png(dir + "/timebase.png");
    const auto closed = load_png(dir + "/closed.png");
    EXPECT_EQ(pixel(channel, 690, 150), 0xFFFFFFu);
    EXPECT_NE(pixel(channel, 690, 245), 0xFFFFFFu);
    EXPECT_NE(pixel(timebase, 690, 150), 0xFFFFFFu);
    EXPECT_EQ(pixel(timebase, 690, 245), 0xFFFFFFu);
    // Its own button closes it; the screen is whole again.
    EXPECT_NE(pixel(closed, 690, 245), 0xFFFFFFu);
    EXPECT_EQ(count_differences(load_png(dir + "/before.png"), closed, Area{0, 0, 799, 479}), 0);
}

TEST(ScopeScreen, AStoppedPictureSurvivesViewingAStoredWaveform) {
    const std::string dir = scratch_dir();
    // Save one acquisition, take another and stop on it, then view the file
    // and leave the viewer with its exit button (its screen starts at y 30).
    // Both pictures compared are drawn afresh: closing and opening the bar
    // redraws the stopped picture as a pop-up's end does.
    const char* const BAR_CLOSE_AND_OPEN = "tap 660 300\nwait 300\ntap 785 300\nwait 300\n";
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + RUN_OR_STOP + "wait 300\n" + RUN_OR_STOP + "wait 300\n" +
                                    FILE_BUTTON + PANEL_SAVE + SAVE_OK + RUN_OR_STOP +
                                    "wait 500\n" + RUN_OR_STOP + "wait 300\n" + BAR_CLOSE_AND_OPEN + "shot live.png\n" + FILE_BUTTON +
                                    PANEL_OPEN + FIRST_FILE + "shot viewer.png\n" + VIEWER_EXIT + "shot back.png\n" +
                                    SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(file_exists(dir + "/KEORBA/OWFFILES/00000001.OWF"));
    const auto live = load_png(dir + "/live.png");
    const auto back = load_png(dir + "/back.png");
    // The viewer was up (its title bar), and the live picture is back as it was.
    EXPECT_EQ(pixel(load_png(dir + "/viewer.png"), 400, 5), 0xFFA500u);
    EXPECT_GT(count_colour(live, GRAPH, CHANNEL_A), 300);
    EXPECT_EQ(count_differences(live, back, GRAPH), 0);
}

TEST(ScopeScreen, AnOffsetDragOnAFreshScreenDrawsNoOldTrace) {
    const std::string dir = scratch_dir();
    // A first visit leaves its samples in the buffers; the second visit has
    // no acquisition of its own yet.
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + RUN_OR_STOP + "wait 600\n" + RUN_OR_STOP + "wait 300\nshot first.png\n" +
                                    SCOPE_EXIT + OPEN_SCOPE + "shot fresh.png\n"
                                    "down 60 300\nmove 60 180\nup 60 180\nwait 300\nshot dragged.png\n" + SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto fresh = load_png(dir + "/fresh.png");
    const auto dragged = load_png(dir + "/dragged.png");
    // The scale moved (its numbers left of the graph) ...
    EXPECT_GT(count_differences(fresh, dragged, Area{0, 40, 78, 430}), 0);
    // ... but only the level marker is drawn in the graph, no trace.
    EXPECT_LT(count_colour(dragged, GRAPH, CHANNEL_A), count_colour(fresh, GRAPH, CHANNEL_A) + 50);
}

TEST(ScopeScreen, TheHandleStripClosesAndOpensTheBar) {
    const std::string dir = scratch_dir();
    // Taps low on the strip: once the bar has moved, the same spots lie
    // below the graph, where a tap would move the trigger point, and beside
    // it in the closed strip.
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + "shot before.png\ntap 660 450\nwait 300\nshot closed.png\n"
                                "tap 799 450\nwait 300\nshot edge.png\ntap 773 450\nwait 300\nshot open.png\n" +
                                    SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto closed = load_png(dir + "/closed.png");
    const auto edge = load_png(dir + "/edge.png");
    const auto open = load_png(dir + "/open.png");
    // Closed, the view reaches the strip: the exit button's place is the view's.
    EXPECT_NE(pixel(open, 700, 30), pixel(closed, 700, 30));
    // The far right column is not part of the strip.
    EXPECT_EQ(count_differences(closed, edge, Area{0, 0, 799, 479}), 0);
    EXPECT_GT(count_differences(closed, open, Area{650, 0, 799, 479}), 1000);
    // Open again, the screen is as it was: neither tap reached the graph.
    EXPECT_EQ(count_differences(load_png(dir + "/before.png"), open, Area{0, 0, 799, 479}), 0);
}
