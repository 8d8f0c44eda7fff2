// The instrument as a user meets it: boot in an empty folder, the main menu,
// the picture screen, switching off, in all three editions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;
namespace fs = std::filesystem;

namespace {

constexpr unsigned BLACK = 0x000000;
constexpr unsigned BACKGROUND = 0xEFF0F1;
constexpr unsigned BAR = 0xFF8000;


// Builds a 27-byte settings file whose language id is stored little-endian at bytes 8 and 9; the
// length is passed explicitly because the literal holds NUL bytes that would otherwise end the
// string at index 1.
std::string settings_with_language(unsigned lcid) {
    std::string s("\x01\x00\x00\x00\x1B\x00\x00\x00\x09\x04\x54\x02\x00\x00\x00\xA0\x40\x01\x00\x00"
                  "\x70\x41\x01\x00\x00\x01\x00",
                  27);
    // For example, 1031 (0x0407) writes 0x07 at byte 8 and 0x04 at byte 9; other bytes are left as
    // given.
    s[8] = static_cast<char>(lcid & 0xFF);
    s[9] = static_cast<char>(lcid >> 8);
    return s;
}

}  // namespace

// Boots in an empty scratch folder, so every folder and file checked here must have been made by
// the program itself; status 0 shows the power button ended the run.
TEST(MainMenu, FirstBootMakesTheCardAndThePowerButtonSwitchesOff) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir, BOOT + "shot m.png\n" + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* folder : {"KEORBA", "KEORBA/SYSTEM", "KEORBA/SYSTEM/CALDATA", "KEORBA/SYSTEM/TEMP",
                               "KEORBA/BMPFILES", "KEORBA/OWFFILES", "KEORBA/FWUPDATE"})
        EXPECT_TRUE(fs::is_directory(dir + "/" + folder)) << folder;
    // With no settings file present, the boot writes the one for language 1033.
    EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET"), settings_with_language(1033));
    std::string history = "Link 1";
    // The help history is expected as exactly 80 bytes: the text followed by NUL padding.
    history.resize(80, '\0');
    EXPECT_EQ(read_file(dir + "/KEORBA/SYSTEM/TEMP/HELPHIST.TMP"), history);
    const auto m = load_png(dir + "/m.png");
    // A black pixel at (400, 470) together with the orange bar at (700, 5) is how these tests
    // recognise the main menu.
    EXPECT_EQ(pixel(m, 400, 470), BLACK);
    EXPECT_EQ(pixel(m, 700, 5), BAR);
}

TEST(MainMenu, EachEditionShowsItsMenuInItsStoredLanguage) {
    struct Case { char edition; unsigned lcid; const char* reference; } cases[] = {
        {'B', 1033, "main_menu_B_en"}, {'B', 1031, "main_menu_B_de"}, {'B', 1049, "main_menu_B_ru"},
        {'J', 1041, "main_menu_J_ja"}, {'V', 1066, "main_menu_V_vi"},
    };
    const std::string base = scratch_dir();
    // Each case gets its own subfolder of one scratch folder, so one language's card never affects
    // another.
    for (const auto& c : cases) {
        const std::string dir = base + "/" + c.reference;
        write_file(dir + "/KEORBA/KEORBA.SET", settings_with_language(c.lcid));
        const auto r = run_headless(program_path(c.edition), dir,
                                    BOOT + "shot m.png\n" + POWER);
        ASSERT_EQ(r.status, 0) << c.reference << r.err;
        // The stored language survives the boot.
        EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET"), settings_with_language(c.lcid)) << c.reference;
        expect_matches_reference(dir + "/m.png", c.reference);
    }
}

TEST(MainMenu, CloseRequestEndsTheProgramWithoutATap) {
    // The close request is taken straight away because the main menu is already up after the boot.
    const auto r = run_headless(program_path('J'), scratch_dir(), BOOT + "close\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(MainMenu, TapsOnTheClockAndBetweenButtonsOpenNothing) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + "shot before.png\n"
                                "tap 70 28\nwait 200\n"      // the clock
                                "tap 279 170\nwait 200\n"    // between two buttons
                                "tap 400 70\nwait 200\n"     // above the grid
                                "shot after.png\n" + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    // The saved PNG files are compared byte for byte, so any pixel that one of the three taps
    // changed fails the test.
    EXPECT_EQ(read_file(dir + "/after.png"), read_file(dir + "/before.png"));
}

TEST(MainMenu, PictureScreenOpensAndItsBackButtonReturns) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('V'), dir,
                                BOOT + "shot menu.png\n" + OPEN_PICTURE + "shot picture.png\n" +
                                    BACK + "shot back.png\n" + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto picture = load_png(dir + "/picture.png");
    EXPECT_EQ(pixel(picture, 100, 300), BACKGROUND);
    // Column 0 is checked because the picture screen draws its outline in the bar colour there.
    EXPECT_EQ(pixel(picture, 0, 300), BAR);  // the screen's outline
    // Back must give a picture identical to the menu shot taken before.
    EXPECT_EQ(read_file(dir + "/back.png"), read_file(dir + "/menu.png"));
}

TEST(MainMenu, CloseRequestWaitsUntilTheUserIsBackAtTheMenu) {
    const std::string dir = scratch_dir();
    const auto open = run_headless(program_path('B'), dir,
                                   BOOT + OPEN_PICTURE + "close\nwait 2000\n");
    // Status 3 means the program was still running after the script ended: the close request was
    // held because the picture screen was open.
    EXPECT_EQ(open.status, 3) << "ended while the picture screen was open";
    const auto back = run_headless(program_path('B'), dir,
                                   BOOT + OPEN_PICTURE + "close\nwait 500\n" +
                                   tap_only(BACK));
    EXPECT_EQ(back.status, 0) << back.err;
}

// The press comes at 100 ms, before the 300 ms start timer draws anything, and the release at 800
// ms; a black pixel at (400, 470) then shows the main menu and not the picture screen.
TEST(MainMenu, ClicksDuringBootAreIgnored) {
    const std::string dir = scratch_dir();
    // A press on the picture button before the menu exists, released after.
    const auto r = run_headless(program_path('B'), dir,
                                "wait 100\ndown 400 380\nwait 700\nup 400 380\nwait 300\n"
                                "shot m.png\n" + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pixel(load_png(dir + "/m.png"), 400, 470), BLACK) << "the picture screen opened";
}
