// The scope screen's file button as a user meets it: a running acquisition
// stopped, saved as the first numbered waveform file, then opened from the
// list and shown under the viewer's title bar.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;

namespace {

// Run or stop, with a short wait: the waits after it say how long a run
// lasts.
const std::string RUN_OR_STOP = tap_only(RUN_STOP) + "wait 100\n";
constexpr unsigned CHANNEL_A = 0x0000FF;

// The secondary-ignition tests of the library: distributor (four windows),
// wasted spark (two windows, the second inverted), coil on plug (two windows).
const std::string SECONDARY = OPEN_LIBRARY + "tap 398 170\nwait 300\n" + row(1);
std::string secondary_test(int row) {
    return SECONDARY + orbatest::taps::row(row);
}
const std::string LIBRARY_BACK = BACK + BACK + BACK;
// Just right of the graticule (its right edge at x), below it: the trigger
// point goes to the window's right edge.
std::string trigger_to_right_edge(int right) { return "tap " + std::to_string(right + 5) + " 440\nwait 800\n"; }

// The columns of the graph holding a trace colour, on a screen whose graph
// spans the rows top to bottom (the viewer's starts lower, under its title
// bar). The trigger level's dashed line crosses the whole graph in channel
// A's colour on the row with most of that colour; that row and its two
// neighbours are left out for channel A.
std::set<int> trace_columns(const plat::RgbImage& img, int top, int bottom, int right, unsigned colour) {
    constexpr int LEFT = 81;
    const int RIGHT = right - 1;
    int level_row = -10, most = 0;
    for (int y = top; y <= bottom && colour == CHANNEL_A; ++y) {
        int n = 0;
        for (int x = LEFT; x <= RIGHT; ++x) n += pixel(img, x, y) == colour;
        if (n > most) {
            most = n;
            level_row = y;
        }
    }
    std::set<int> columns;
    for (int x = LEFT; x <= RIGHT; ++x)
        for (int y = top; y <= bottom; ++y)
            if ((y < level_row - 1 || y > level_row + 1) && pixel(img, x, y) == colour) {
                columns.insert(x);
                break;
            }
    return columns;
}

int symmetric_difference(const std::set<int>& a, const std::set<int>& b) {
    int n = 0;
    for (int x : a) n += b.count(x) == 0;
    for (int x : b) n += a.count(x) == 0;
    return n;
}

}  // namespace

TEST(PopupsFile, SaveThenOpenTheStoredWaveform) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + RUN_OR_STOP + "wait 800\n" + RUN_OR_STOP + "wait 300\n" +
                                    "shot live.png\n" + FILE_BUTTON + "shot file.png\n" + PANEL_SAVE + "shot saved.png\n" + SAVE_OK +
                                    FILE_BUTTON + PANEL_OPEN + "shot list.png\n" + FIRST_FILE + "shot viewer.png\n" +
                                    VIEWER_EXIT + "shot back.png\n" + SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string f = read_file(dir + "/KEORBA/OWFFILES/00000001.OWF");
    // Preset 0 measures two channels.
    ASSERT_EQ(f.size(), 66139u);
    // The stored samples are an acquisition, not the idle 0 V code.
    bool varies = false;
    for (std::size_t i = 603; i < 603 + 4000 && !varies; ++i) varies = f[i] != f[603];
    EXPECT_TRUE(varies);
    const auto v = load_png(dir + "/viewer.png");
    EXPECT_EQ(pixel(v, 400, 2), 0xFFA500u);
    // The viewer shows the time axis the live screen showed for the same
    // setup: the numbers under the graph (which ends on the same row) match,
    // the first one at -1.0 included.
    const auto live = load_png(dir + "/live.png");
    int differ = 0;
    for (int y = 423; y <= 450; ++y)
        for (int x = 2; x <= 649; ++x) differ += pixel(live, x, y) != pixel(v, x, y);
    EXPECT_EQ(differ, 0);
    // Back on the live screen the title bar is gone.
    const auto b = load_png(dir + "/back.png");
    EXPECT_NE(pixel(b, 400, 2), 0xFFA500u);
}

// Answering no to the delete question goes back to the viewer with its
// traces, and the file stays.
TEST(PopupsFile, ViewerKeepsItsTracesWhenTheDeleteIsDeclined) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + RUN_OR_STOP + "wait 800\n" + RUN_OR_STOP + "wait 300\n" +
                                    FILE_BUTTON + PANEL_SAVE + SAVE_OK + FILE_BUTTON + PANEL_OPEN + FIRST_FILE +
                                    "shot viewer.png\n" + VIEWER_DELETE + "tap 542 316\nwait 400\nshot kept.png\n" +
                                    VIEWER_EXIT + SCOPE_EXIT + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(file_exists(dir + "/KEORBA/OWFFILES/00000001.OWF"));
    // Channel B's trace is the only red inside the viewer's graph.
    auto red = [](const plat::RgbImage& img) {
        int n = 0;
        for (int y = 80; y <= 400; ++y)
            for (int x = 90; x <= 560; ++x)
                if (pixel(img, x, y) == 0xFF0000u) ++n;
        return n;
    };
    const int before = red(load_png(dir + "/viewer.png"));
    EXPECT_GT(before, 200);
    EXPECT_EQ(red(load_png(dir + "/kept.png")), before);
}

// A waveform stored from each kind of view opens in the viewer as the live
// screen showed it when it was stored: the same time numbers under the
// graph and the traces in the same columns (the graph is shorter under the
// viewer's title bar, so rows are not compared). Also after the trigger point
// was moved to the right edge by a tap while the screen ran.
TEST(PopupsFile, AStoredWaveformOpensAsTheLiveScreenShowedIt) {
    struct View {
        const char* name;
        std::string open, leave;
        int graticule_right;            // channel B's scale takes room in the lab scope
        bool trigger_on_right_edge;
        std::vector<unsigned> colours;  // channels, or windows left to right
    };
    const std::vector<unsigned> two{0x0000FF, 0xFF0000}, four{0x0000FF, 0xFF0000, 0xEE82EE, 0xC71585};
    // Before the trigger the four windows are flat at 0 kV, channel A's on
    // its level line, whose rows are left out, and a code of noise either
    // way hardly leaves them: only the other three windows show.
    const std::vector<unsigned> four_before{0xFF0000, 0xEE82EE, 0xC71585};
    const std::string library_exit = SCOPE_EXIT + LIBRARY_BACK;
    const View views[] = {
        {"lab", OPEN_SCOPE, SCOPE_EXIT, 572, false, two},
        {"four", secondary_test(0), library_exit, 629, false, four},
        {"two_inverted", secondary_test(1), library_exit, 629, false, two},
        {"two", secondary_test(2), library_exit, 629, false, two},
        {"lab_right_edge", OPEN_SCOPE, SCOPE_EXIT, 572, true, two},
        {"four_right_edge", secondary_test(0), library_exit, 629, true, four_before},
    };
    const std::string base = scratch_dir();
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        const std::string dir = base + "/" + view.name;
        const std::string move = view.trigger_on_right_edge ? trigger_to_right_edge(view.graticule_right) : "";
        // 100 points per screen: with more, the noise of the flat traces
        // crosses more columns in steep segments, whose steepness depends on
        // the graph's height, and a column here and there is not a record
        // placed wrongly in time.
        write_file(dir + "/KEORBA/KEORBA.SET",
                   std::string("\x01\x00\x00\x00\x1B\x00\x00\x00\x09\x04\x64\x00\x00\x00\x00\xA0\x40\x01\x00"
                               "\x00\x70\x41\x01\x00\x00\x01\x00",
                               27));
        const auto r = run_headless(program_path('B'), dir,
                                    BOOT + view.open + RUN_OR_STOP + "wait 800\n" + move + RUN_OR_STOP +
                                        "wait 300\nshot live.png\n" + FILE_BUTTON + PANEL_SAVE + SAVE_OK +
                                        FILE_BUTTON + PANEL_OPEN + FIRST_FILE + "shot viewer.png\n" + VIEWER_EXIT +
                                        view.leave + POWER);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto live = load_png(dir + "/live.png");
        const auto v = load_png(dir + "/viewer.png");
        ASSERT_EQ(pixel(v, 400, 2), 0xFFA500u) << "the viewer did not open";
        if (view.trigger_on_right_edge) {
            // The stored record ends at its trigger sample: the index is the
            // sample count, or one less where the count rounds the window up
            // to whole periods. The snapshot follows the 432-byte header and
            // the 134-byte setup; its register copy starts 4 bytes in, with
            // the sample count at 17 and the index at 23.
            const std::string f = read_file(dir + "/KEORBA/OWFFILES/00000001.OWF");
            ASSERT_GT(f.size(), 603u);
            auto u16_at = [&f](std::size_t i) {
                return static_cast<unsigned char>(f[i]) | static_cast<unsigned char>(f[i + 1]) << 8;
            };
            EXPECT_GE(u16_at(593) + 1, u16_at(587));
        }
        int differ = 0;
        for (int y = 423; y <= 450; ++y)
            for (int x = 2; x <= 649; ++x) differ += pixel(live, x, y) != pixel(v, x, y);
        EXPECT_EQ(differ, 0) << "the time numbers differ";
        for (unsigned colour : view.colours) {
            const std::set<int> shown = trace_columns(live, 47, 410, view.graticule_right, colour);
            const std::set<int> viewed = trace_columns(v, 77, 410, view.graticule_right, colour);
            // How steep a segment is depends on the graph's height, and so do
            // the crossings where channel B covers channel A or a trace runs
            // along the level line: a column here and there may differ. A
            // record placed wrongly in time moves most of them. A flat
            // channel A at the trigger level runs along the level line,
            // whose rows are left out: only its noise shows.
            EXPECT_GE(shown.size(), 60u) << std::hex << colour;
            EXPECT_LE(symmetric_difference(shown, viewed) * 20u, shown.size()) << std::hex << colour;
        }
    }
}

// With the cursors shown (kept in the settings), the cursors of a stored
// wasted-spark screen read in the viewer what they read on the live screen:
// the read-out bar, which the viewer's title bar moves 30 rows down, and
// everything under the graph (time numbers, cursor slider and buttons).
TEST(PopupsFile, CursorReadOutsOfAStoredSplitViewMatchTheLiveScreen) {
    const std::string dir = scratch_dir();
    std::string settings("\x01\x00\x00\x00\x1B\x00\x00\x00\x09\x04\x64\x00\x00\x00\x00\xA0\x40\x01\x00\x00"
                         "\x70\x41\x01\x00\x00\x01\x00",
                         27);
    settings[23] = 1;  // cursors shown
    write_file(dir + "/KEORBA/KEORBA.SET", settings);
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + secondary_test(1) + RUN_OR_STOP + "wait 800\n" + RUN_OR_STOP +
                                    "wait 300\nshot live.png\n" + FILE_BUTTON + PANEL_SAVE + SAVE_OK + FILE_BUTTON +
                                    PANEL_OPEN + FIRST_FILE + "shot viewer.png\n" + VIEWER_EXIT + SCOPE_EXIT +
                                    LIBRARY_BACK + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto live = load_png(dir + "/live.png");
    const auto v = load_png(dir + "/viewer.png");
    ASSERT_EQ(pixel(v, 400, 2), 0xFFA500u) << "the viewer did not open";
    int readout = 0, below = 0;
    for (int y = 3; y <= 52; ++y)
        for (int x = 3; x <= 648; ++x) readout += pixel(live, x, y) != pixel(v, x, y + 30);
    for (int y = 372; y <= 478; ++y)
        for (int x = 2; x <= 649; ++x) below += pixel(live, x, y) != pixel(v, x, y);
    EXPECT_EQ(readout, 0);
    EXPECT_EQ(below, 0);
}
