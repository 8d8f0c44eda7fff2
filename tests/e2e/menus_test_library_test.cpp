// The test library as a workshop user walks it: main menu, group screen,
// lists, a test, a guide picture, and back out again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;

namespace {

constexpr unsigned BLACK = 0x000000;
constexpr unsigned BACKGROUND = 0xEFF0F1;

// The picture viewer takes taps for its buttons once the page is drawn.
const std::string SCOPE_HELP = "tap 737 118\nwait 800\n";
const std::string VIEWER_CLOSE = tap_only(HELP_EXIT) + "wait 300\n";

constexpr unsigned BAR = 0xFF8000;

struct Area {
    int left, top, right, bottom;
};
// The scope's title above the graph.
constexpr Area SCOPE_TITLE{150, 5, 500, 38};

int count_differences(const plat::RgbImage& a, const plat::RgbImage& b, const Area& r) {
    int n = 0;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) ++n;
    return n;
}

// The group buttons, in grid order.
std::string group(int code) {
    const int x[] = {157, 398, 639};
    const int y[] = {170, 362};
    return "tap " + std::to_string(x[(code - 1) % 3]) + " " + std::to_string(y[(code - 1) / 3]) + "\nwait 300\n";
}

// From the group screen: a test of group g, list row l, test row t started,
// its running screen shot after 1.5 s, stopped and left back to the groups.
std::string first_screen(int g, int l, int t, const std::string& name) {
    const std::string run_stop = tap_only(RUN_STOP) + "wait 1500\n";
    return group(g) + row(l) + row(t) + run_stop + shot(name) + run_stop + SCOPE_EXIT + BACK + BACK;
}

// The settings file a first start writes, with another language.
std::string settings_with_language(unsigned lcid) {
    std::string s("\x01\x00\x00\x00\x1B\x00\x00\x00\x09\x04\x64\x00\x00\x00\x00\xA0\x40\x01\x00\x00"
                  "\x70\x41\x01\x00\x00\x01\x00",
                  27);
    s[8] = static_cast<char>(lcid & 0xFF);
    s[9] = static_cast<char>(lcid >> 8);
    return s;
}

bool same(const std::string& dir, const std::string& a, const std::string& b) {
    return read_file(dir + "/" + a + ".png") == read_file(dir + "/" + b + ".png");
}

}  // namespace

TEST(MenusTestLibrary, GroupListTestAndGuidePictureThenBackToTheMainMenu) {
    const std::string dir = scratch_dir();
    // The guide pictures ship on the card.
    install_help_pages(dir);
    const auto r = run_headless(
        program_path('B'), dir,
        BOOT + shot("main") + OPEN_LIBRARY + shot("groups") + group(1) + shot("sensors") + row(0) + shot("abs") +
            row(0) + shot("test1") +                                  // inductive ABS sensor
            SCOPE_HELP + shot("test1_guide") + VIEWER_CLOSE + shot("test1_again") +
            SCOPE_EXIT + shot("abs_after_test1") +
            row(1) + shot("test2") + SCOPE_EXIT +                     // active ABS sensor
            row(2) + "wait 500\n" + shot("guide") + VIEWER_CLOSE + shot("abs_after_guide") +
            BACK + shot("sensors_again") + BACK + shot("groups_again") + BACK + shot("main_again") + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_matches_reference(dir + "/groups.png", "menus_groups_B_en");
    expect_matches_reference(dir + "/sensors.png", "menus_sensors_B_en");
    expect_matches_reference(dir + "/abs.png", "menus_abs_B_en");

    // Each test opens the scope with its own setup: the title strip names it.
    const auto test1 = load_png(dir + "/test1.png");
    const auto test2 = load_png(dir + "/test2.png");
    EXPECT_NE(pixel(test1, 700, 5), BAR) << "the scope did not open";
    EXPECT_GT(count_differences(test1, test2, SCOPE_TITLE), 50);
    // The scope's help shows the test's guide, and closing it returns to the scope.
    EXPECT_GT(count_differences(test1, load_png(dir + "/test1_guide.png"), Area{0, 0, 640, 479}), 10000);
    EXPECT_EQ(count_differences(test1, load_png(dir + "/test1_again.png"), SCOPE_TITLE), 0);
    // Leaving the test shows the list it was started from.
    EXPECT_TRUE(same(dir, "abs_after_test1", "abs"));

    const auto guide = load_png(dir + "/guide.png");
    EXPECT_NE(pixel(guide, 400, 300), BACKGROUND) << "the guide picture did not open";
    EXPECT_TRUE(same(dir, "abs_after_guide", "abs"));
    EXPECT_TRUE(same(dir, "sensors_again", "sensors"));
    EXPECT_TRUE(same(dir, "groups_again", "groups"));
    EXPECT_TRUE(same(dir, "main_again", "main"));
}

TEST(MenusTestLibrary, HomeFromATestFourLevelsDeepReturnsToTheMainMenu) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + shot("main") + OPEN_LIBRARY + group(3) + row(0) + row(0) + shot("crie") +
                                    row(0) + SCOPE_EXIT + shot("crie_after_exit") +
                                    row(1) + SCOPE_HOME + shot("home") + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(same(dir, "crie_after_exit", "crie"));
    EXPECT_TRUE(same(dir, "home", "main"));
}

TEST(MenusTestLibrary, SensorsKeepsItsScrollUntilASubListIsShown) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_LIBRARY + group(1) + shot("top") + PAGE_DOWN + shot("scrolled") +
                                    row(6) + shot("disabled_tapped") +  // engine speed, greyed
                                    BACK + group(1) + shot("reopened") +
                                    row(0) + BACK + shot("after_sublist") + BACK + BACK + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(same(dir, "scrolled", "top"));
    EXPECT_TRUE(same(dir, "disabled_tapped", "scrolled")) << "the greyed entry reacted";
    EXPECT_TRUE(same(dir, "reopened", "scrolled"));
    EXPECT_TRUE(same(dir, "after_sublist", "top"));
}

TEST(MenusTestLibrary, SharedListsReturnToTheListThatOpenedThem) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_LIBRARY +
                                    group(4) + shot("injector") + row(0) + shot("crie_from_injector") + BACK +
                                    shot("injector_again") + BACK +
                                    group(3) + row(0) + shot("cri") + row(0) + shot("crie_from_cri") + BACK +
                                    shot("cri_again") + BACK + BACK +
                                    group(2) + row(1) + shot("secondary") + BACK + BACK + BACK + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(same(dir, "crie_from_injector", "crie_from_cri"));
    EXPECT_TRUE(same(dir, "injector_again", "injector"));
    EXPECT_TRUE(same(dir, "cri_again", "cri"));
    // SECONDARY offers four entries (ids 1, 2, 3 and 5); the list's own
    // background shows below them.
    const auto secondary = load_png(dir + "/secondary.png");
    EXPECT_EQ(pixel(secondary, 400, 87 + 59 * 3 + 20), BLACK);
    EXPECT_EQ(pixel(secondary, 400, 87 + 59 * 4 + 20), BACKGROUND);
}

TEST(MenusTestLibrary, GroupScreenAndAListInTheJapanAndVietnamEditions) {
    const std::string base = scratch_dir();
    for (char edition : {'J', 'V'}) {
        const std::string dir = base + "/" + edition;
        const std::string lang = edition == 'J' ? "ja" : "vi";
        write_file(dir + "/KEORBA/KEORBA.SET", settings_with_language(edition == 'J' ? 1041 : 1066));
        const auto r = run_headless(program_path(edition), dir,
                                    BOOT + OPEN_LIBRARY + shot("groups") + group(3) + shot("diesel") + BACK +
                                        BACK + POWER);
        ASSERT_EQ(r.status, 0) << edition << r.err;
        expect_matches_reference(dir + "/groups.png", std::string("menus_groups_") + edition + "_" + lang);
        expect_matches_reference(dir + "/diesel.png", std::string("menus_diesel_") + edition + "_" + lang);
    }
}

// German chosen: the user manual, a test's help page and a guide picture
// open from the German help folder. The English folder is left off the
// card, so a page that shows can only have come from there; the same walk in
// English shows other words in every title band, so the pages are German and
// not English copies.
TEST(MenusTestLibrary, GermanShowsTheGermanHelpPages) {
    const std::string base = scratch_dir();
    const std::string walk = BOOT + OPEN_MANUAL + shot("manual") + VIEWER_CLOSE + OPEN_LIBRARY + group(1) + row(0) +
                             row(0) + shot("test1") + SCOPE_HELP + shot("test1_guide") + VIEWER_CLOSE +
                             SCOPE_EXIT + row(2) + "wait 500\n" + shot("guide") + VIEWER_CLOSE + BACK + BACK +
                             BACK + POWER;
    const std::string dir = base + "/de";
    install_help_pages(dir);
    std::filesystem::remove_all(dir + "/KEORBA/HELP/HelpEnUs");
    write_file(dir + "/KEORBA/KEORBA.SET", settings_with_language(1031));
    const auto r = run_headless(program_path('B'), dir, walk);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string en = base + "/en";
    install_help_pages(en);
    write_file(en + "/KEORBA/KEORBA.SET", settings_with_language(1033));
    const auto r_en = run_headless(program_path('B'), en, walk);
    ASSERT_EQ(r_en.status, 0) << r_en.err;

    constexpr unsigned TITLE_BAND = 0xF88000;  // the pages' orange in 16-bit colour
    EXPECT_EQ(pixel(load_png(dir + "/manual.png"), 300, 20), TITLE_BAND) << "the manual did not open";
    const auto test1 = load_png(dir + "/test1.png");
    const auto test1_guide = load_png(dir + "/test1_guide.png");
    EXPECT_EQ(pixel(test1_guide, 300, 20), TITLE_BAND) << "the test's help page did not open";
    EXPECT_GT(count_differences(test1, test1_guide, Area{0, 0, 640, 479}), 10000);
    EXPECT_EQ(pixel(load_png(dir + "/guide.png"), 300, 20), TITLE_BAND) << "the guide picture did not open";

    // Title and subtitle sit in the orange band at the top of every page.
    constexpr Area TITLES{0, 0, 739, 75};
    for (const char* page : {"manual", "test1_guide", "guide"}) {
        const auto german = load_png(dir + "/" + page + ".png");
        const auto english = load_png(en + "/" + page + ".png");
        EXPECT_EQ(pixel(english, 300, 20), TITLE_BAND) << page << ": the English page did not open";
        EXPECT_GT(count_differences(german, english, TITLES), 500) << page << ": the title reads as in English";
    }
}

// The first screen of a test shows what its help page describes: the primary
// ignition spike of a few hundred volts, and a saturated injector's whole
// injection with its switch-off spike on the range, not clipped at the top.
TEST(MenusTestLibrary, FirstScreensShowTheSpikesTheirPagesDescribe) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_LIBRARY + first_screen(2, 0, 0, "primary") +
                                    first_screen(4, 5, 1, "saturated") + BACK + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    // The highest row of the graph that channel A's trace reaches.
    auto top_row = [](const plat::RgbImage& img) {
        for (int y = 40; y < 420; ++y)
            for (int x = 90; x <= 620; ++x)
                if (pixel(img, x, y) == 0x0000FF) return y;
        return 480;
    };
    // Primary: 400 V full scale, 36.7 pixels per 80 V, 0 V at row 228.
    EXPECT_LT(top_row(load_png(dir + "/primary.png")), 228 - 110) << "no spike above 240 V";
    // Injector: 0 to 100 V, 36.3 pixels per 10 V from row 408; the spike is
    // above 50 V and below the top of the range.
    const int injector = top_row(load_png(dir + "/saturated.png"));
    EXPECT_LT(injector, 408 - 181) << "no spike above 50 V";
    EXPECT_GT(injector, 408 - 330) << "the spike reaches the top of the range";
}

// On a fresh card the first screens show fast signals as their pages
// describe them, not aliased by too few points per screen: the
// peak-and-hold injector's hold phase chopped between 0 V and battery
// voltage up to the switch-off, and the inductive crankshaft sensor's
// cycles all of the same height.
TEST(MenusTestLibrary, FirstScreensOnAFreshCardShowFastSignalsUnaliased) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_LIBRARY + first_screen(4, 6, 1, "peak_hold") +
                                    first_screen(1, 1, 0, "crankshaft") + BACK + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    constexpr unsigned TRACE_A = 0x0000FF;

    // Peak-and-hold: 0 to 100 V from row 408, 3.63 pixels per volt; 0 ms at
    // column 127, 55.7 columns per ms. The hold phase (1.0 to 3.1 ms) is
    // chopped: the trace crosses 7 V again and again between 1.2 and 2.9 ms.
    const auto injector = load_png(dir + "/peak_hold.png");
    const int row_7v = 408 - 25;
    int crossings = 0;
    bool on_trace = false;
    for (int x = 127 + 67; x <= 127 + 161; ++x) {
        const bool blue = pixel(injector, x, row_7v) == TRACE_A;
        if (blue && !on_trace) ++crossings;
        on_trace = blue;
    }
    EXPECT_GE(crossings, 12) << "the hold phase is not chopped";

    // Crankshaft: +-10 V with 0 V at row 228, 18.3 pixels per volt; 0 ms at
    // column 134, 11 columns per ms. Every positive half-cycle from 2 ms to
    // the right edge peaks at about 3.4 V.
    const auto crank = load_png(dir + "/crankshaft.png");
    const int row_0v = 228;
    const double px_per_volt = 18.3;
    std::vector<double> peaks;
    int peak_row = -1;
    for (int x = 134 + 22; x <= 626; ++x) {
        int top = -1;
        for (int y = 45; y < row_0v - 9 && top < 0; ++y)
            if (pixel(crank, x, y) == TRACE_A) top = y;
        if (top >= 0) {
            peak_row = peak_row < 0 || top < peak_row ? top : peak_row;
        } else if (peak_row >= 0) {
            peaks.push_back((row_0v - peak_row) / px_per_volt);
            peak_row = -1;
        }
    }
    ASSERT_GE(peaks.size(), 25u) << "the cycles do not show";
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        EXPECT_GT(peaks[k], 2.8) << "cycle " << k << " is low";
        EXPECT_LT(peaks[k], 4.0) << "cycle " << k << " is high";
    }
}
