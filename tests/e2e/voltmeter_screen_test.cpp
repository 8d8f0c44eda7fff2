// The voltmeter as a user meets it: opened from the main menu, its range
// arrows, its back button, and a close request while it is open.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;

namespace {


constexpr unsigned GREY_ARROW = 0xC0C0C0;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(VoltmeterScreen, OpensFromTheMainMenuReadsZeroAndBackReturns) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + "shot menu.png\n" + OPEN_VOLTMETER + "shot open.png\n"
                                "wait 3000\nshot later.png\n" + BACK + "shot back.png\n" + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto open = load_png(dir + "/open.png");
    EXPECT_EQ(pixel(open, 20, 70), 0x0000FFu);   // channel A's title bar
    EXPECT_EQ(pixel(open, 780, 70), 0xFF0000u);  // channel B's
    EXPECT_EQ(pixel(open, 0, 300), 0xFF8000u);   // the screen's frame
    // 0 V on both inputs: the needles stand upright and nothing moves.
    EXPECT_EQ(pixel(open, 199, 300), 0x000000u);
    EXPECT_EQ(pixel(open, 596, 300), 0x000000u);
    EXPECT_EQ(read_file(dir + "/later.png"), read_file(dir + "/open.png"));
    expect_matches_reference(dir + "/open.png", "voltmeter_B_en");
    EXPECT_EQ(read_file(dir + "/back.png"), read_file(dir + "/menu.png"));
}

TEST(VoltmeterScreen, ArrowsStepTheRangeAndGreyArrowsDoNothing) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(
        program_path('B'), dir,
        BOOT + OPEN_VOLTMETER + "shot start.png\n" +
            VOLTMETER_A_UP + "shot top.png\n" +                  // range 6: the grey arrow
            VOLTMETER_A_DOWN + "shot down.png\n" +               // 10 V
            VOLTMETER_A_UP + "shot up.png\n" +                   // 20 V again
            repeat(VOLTMETER_B_DOWN, 6) + "shot bottom.png\n" +  // B at 0.2 V
            VOLTMETER_B_DOWN + "shot below.png\n" + BACK + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto start = load_png(dir + "/start.png");
    const auto down = load_png(dir + "/down.png");
    EXPECT_EQ(pixel(start, 336, 435), GREY_ARROW);
    EXPECT_EQ(read_file(dir + "/top.png"), read_file(dir + "/start.png"));
    // A's face and panel change, B stays as it was.
    EXPECT_GT(differing_pixels(start, down, 7, 108, 396, 324), 0);
    EXPECT_GT(differing_pixels(start, down, 127, 405, 276, 465), 0);
    EXPECT_EQ(differing_pixels(start, down, 400, 57, 799, 479), 0);
    EXPECT_NE(pixel(down, 336, 435), GREY_ARROW);
    EXPECT_EQ(read_file(dir + "/up.png"), read_file(dir + "/start.png"));
    const auto bottom = load_png(dir + "/bottom.png");
    EXPECT_EQ(pixel(bottom, 463, 435), GREY_ARROW);
    EXPECT_EQ(read_file(dir + "/below.png"), read_file(dir + "/bottom.png"));
}

TEST(VoltmeterScreen, CloseRequestWaitsUntilTheUserHasLeftIt) {
    const std::string dir = scratch_dir();
    const auto open = run_headless(program_path('B'), dir,
                                   BOOT + OPEN_VOLTMETER + "close\nwait 2000\n");
    EXPECT_EQ(open.status, 3) << "ended while the voltmeter was open";
    const auto left = run_headless(program_path('B'), dir,
                                   BOOT + OPEN_VOLTMETER + "close\nwait 500\n" + BACK);
    EXPECT_EQ(left.status, 0) << left.err;
}
