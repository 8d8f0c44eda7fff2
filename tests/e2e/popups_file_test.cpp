// The scope screen's file button as a user meets it: a running acquisition
// stopped, saved as the first numbered waveform file, then opened from the
// list and shown under the viewer's title bar.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

using namespace orbatest;

namespace {

const char* const BOOT = "wait 600\n";
const char* const OPEN_SCOPE = "tap 400 170\nwait 300\n";
const char* const RUN_STOP = "tap 737 451\nwait 100\n";
const char* const FILE_BUTTON = "tap 737 399\nwait 200\n";
const char* const PANEL_OPEN = "tap 223 245\nwait 200\n";
const char* const PANEL_SAVE = "tap 427 245\nwait 200\n";
const char* const SAVE_OK = "tap 394 261\nwait 200\n";
const char* const FIRST_FILE = "tap 325 130\nwait 500\n";
const char* const VIEWER_EXIT = "tap 737 52\nwait 300\n";
const char* const EXIT = "tap 737 23\nwait 300\n";
const char* const POWER = "tap 139 28\n";

}  // namespace

TEST(PopupsFile, SaveThenOpenTheStoredWaveform) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                std::string(BOOT) + OPEN_SCOPE + RUN_STOP + "wait 800\n" + RUN_STOP + "wait 300\n" +
                                    "shot live.png\n" + FILE_BUTTON + "shot file.png\n" + PANEL_SAVE + "shot saved.png\n" + SAVE_OK +
                                    FILE_BUTTON + PANEL_OPEN + "shot list.png\n" + FIRST_FILE + "shot viewer.png\n" +
                                    VIEWER_EXIT + "shot back.png\n" + EXIT + POWER);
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
                                std::string(BOOT) + OPEN_SCOPE + RUN_STOP + "wait 800\n" + RUN_STOP + "wait 300\n" +
                                    FILE_BUTTON + PANEL_SAVE + SAVE_OK + FILE_BUTTON + PANEL_OPEN + FIRST_FILE +
                                    "shot viewer.png\ntap 27 15\nwait 300\ntap 542 316\nwait 400\nshot kept.png\n" +
                                    VIEWER_EXIT + EXIT + POWER);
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
