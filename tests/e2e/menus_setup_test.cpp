// The setup menu and its screens, driven as a user would: language, keep
// setup, power settings, information and date and time, with what each
// leaves in the settings file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;

namespace {

// Builds one script tap at the given screen point, followed by a 150 ms wait so the screen has
// settled before the next command.
std::string tap(int x, int y) { return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 150\n"; }

// The settings a first start writes (English, backlight 5 min on, auto-off
// 15 min on, keep setup off), with some fields changed.
struct Settings {
    // Stored as two bytes, low byte first, at offsets 8 and 9 of the settings file; the cases
    // below also use 1031, 1041 and 1066.
    unsigned lcid = 1033;
    // Backlight minutes, copied as a 4-byte float into offsets 13 to 16; the on flag follows at
    // offset 17.
    float backlight = 5.0f;
    bool backlight_on = true;
    // Auto-off minutes, copied as a 4-byte float into offsets 18 to 21; the on flag follows at
    // offset 22.
    float auto_off = 15.0f;
    bool auto_off_on = true;
    // The keep setup flag, the file's last byte at offset 26.
    bool keep = false;
};

// Starts from the fixed 27-byte template and overwrites only the fields of Settings; the bytes at
// offsets 0 to 7, 10 to 12 and 23 to 25 always stay as the template has them. The tests compare
// files byte for byte. Example: an lcid of 1041 is 0x0411, so byte 8 becomes 0x11 and byte 9
// becomes 0x04.
std::string settings_file(const Settings& v) {
    std::string s("\x01\x00\x00\x00\x1B\x00\x00\x00\x09\x04\x54\x02\x00\x00\x00\xA0\x40\x01\x00\x00"
                  "\x70\x41\x01\x00\x00\x01\x00",
                  27);
    // The float fields are copied in the host's byte order.
    s[8] = static_cast<char>(v.lcid & 0xFF);
    s[9] = static_cast<char>(v.lcid >> 8);
    std::memcpy(&s[13], &v.backlight, 4);
    s[17] = v.backlight_on ? 1 : 0;
    std::memcpy(&s[18], &v.auto_off, 4);
    s[22] = v.auto_off_on ? 1 : 0;
    s[26] = v.keep ? 1 : 0;
    return s;
}

// Compares the two PNG files byte for byte, so any difference in their bytes counts. Names are
// given without the .png extension.
bool same(const std::string& dir, const std::string& a, const std::string& b) {
    return read_file(dir + "/" + a + ".png") == read_file(dir + "/" + b + ".png");
}

// Power settings controls.
constexpr int ARROW_Y = 202;
// X positions, on the row at ARROW_Y, of each setting's on/off box and its down and up arrows.
constexpr int BACKLIGHT_BOX = 50, BACKLIGHT_DOWN = 120, BACKLIGHT_UP = 354;
constexpr int AUTO_OFF_BOX = 454, AUTO_OFF_DOWN = 524, AUTO_OFF_UP = 739;

}  // namespace

// Each edition runs its own program in its own folder under base. The row index is the language's
// place in that edition's list. The stored file should differ from a first start's only in lcid.
TEST(MenusSetup, LanguageListSwitchesTheInterfaceAndStoresTheChoice) {
    struct Case { char edition; int row; unsigned lcid; const char* reference; } cases[] = {
        {'B', 0, 1031, "main_menu_B_de"},  // Deutsch, first of the Basic list
        {'J', 1, 1041, "main_menu_J_ja"},
        {'V', 1, 1066, "main_menu_V_vi"},
    };
    const std::string base = scratch_dir();
    for (const auto& c : cases) {
        const std::string dir = base + "/" + c.edition;
        const auto r = run_headless(program_path(c.edition), dir,
                                    BOOT + OPEN_SETUP + shot("setup") + row(0) + shot("languages") +
                                        row(c.row) + shot("setup_after") + BACK + "wait 300\n" +
                                        shot("main") + POWER);
        ASSERT_EQ(r.status, 0) << c.edition << r.err;
        Settings want;
        want.lcid = c.lcid;
        EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET"), settings_file(want)) << c.edition;
        // A changed setup screenshot shows that the setup menu is redrawn in the new language at
        // once.
        EXPECT_FALSE(same(dir, "setup_after", "setup")) << c.edition << ": the setup menu kept its language";
        expect_matches_reference(dir + "/main.png", c.reference);
        expect_matches_reference(dir + "/languages.png", std::string("menus_languages_") + c.edition);
    }
}

TEST(MenusSetup, BackOnTheLanguageListChangesNothing) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SETUP + shot("setup") + row(0) + BACK + shot("setup_again") +
                                    BACK + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    // Backing out writes exactly what a first start writes.
    EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET"), settings_file(Settings{}));
    EXPECT_TRUE(same(dir, "setup_again", "setup"));
    expect_matches_reference(dir + "/setup.png", "menus_setup_B_en");
}

// The two runs share one folder, so the second boots with the first run's file, where keep is on.
// Its tap on row 3 switches keep off and must delete the scope's stored setup. The order of the
// runs matters.
TEST(MenusSetup, KeepSetupSwitchIsSavedAndSwitchingItOffDeletesTheStoredSetup) {
    const std::string dir = scratch_dir();
    const std::string stored = dir + "/KEORBA/SYSTEM/LABSCOPE.ODM";
    const auto on = run_headless(program_path('B'), dir,
                                 BOOT + OPEN_SETUP + shot("off") + row(3) + shot("on") + BACK +
                                     OPEN_SCOPE +  // the scope, which stores its setup
                                     SCOPE_EXIT + POWER);
    ASSERT_EQ(on.status, 0) << on.err;
    Settings keep;
    keep.keep = true;
    EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET"), settings_file(keep));
    EXPECT_FALSE(same(dir, "on", "off")) << "the entry kept its old text";
    // The scope's exit is what writes LABSCOPE.ODM, and only because keep is on.
    ASSERT_TRUE(file_exists(stored));

    const auto off = run_headless(program_path('B'), dir, BOOT + OPEN_SETUP + row(3) + BACK + POWER);
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET"), settings_file(Settings{}));
    EXPECT_FALSE(file_exists(stored));
}

// Rows 4 and 5 are the greyed entries. An unchanged screenshot means neither tap did anything.
TEST(MenusSetup, GreyedEntriesCannotBeChosen) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SETUP + shot("before") + row(4) + row(5) + shot("after") + BACK +
                                    POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(same(dir, "after", "before"));
}

// Trace of the taps. The backlight goes from 5 to 4. Auto-off goes from 15 to 17. The backlight
// box switches the backlight off, after which its down and up arrows change nothing, so it stays
// at 4. Auto-off then goes down to 16. The file is read only after the run, so each change must
// already be stored.
TEST(MenusSetup, PowerSettingsStoreEveryChangeAtOnce) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SETUP + row(2) + shot("power") +
                                    tap(BACKLIGHT_DOWN, ARROW_Y) +                               // 4
                                    tap(AUTO_OFF_UP, ARROW_Y) + tap(AUTO_OFF_UP, ARROW_Y) +       // 17
                                    tap(BACKLIGHT_BOX, ARROW_Y) +                                 // off
                                    tap(BACKLIGHT_DOWN, ARROW_Y) + tap(BACKLIGHT_UP, ARROW_Y) +   // gated
                                    tap(AUTO_OFF_DOWN, ARROW_Y) +                                 // 16
                                    shot("changed") + BACK + shot("setup") + BACK +
                                    POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    Settings want;
    want.backlight = 4.0f;
    want.backlight_on = false;
    want.auto_off = 16.0f;
    EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET"), settings_file(want));
    expect_matches_reference(dir + "/power.png", "menus_power_B_en");
    expect_matches_reference(dir + "/changed.png", "menus_power_changed_B_en");
    // The back button leads to the setup menu.
    EXPECT_EQ(pixel(load_png(dir + "/setup.png"), 400, 87), 0x000000u);
}

TEST(MenusSetup, PowerSettingsStopAtTheEndsOfTheirRanges) {
    // Settings are filled in field order: lcid, backlight, backlight_on, auto_off, auto_off_on,
    // keep. Backlight stops at 1 and 30; auto-off stops at 1 and 120.
    struct Case { Settings start; int x; Settings want; } cases[] = {
        {{1033, 30.0f}, BACKLIGHT_UP, {1033, 30.0f}},
        {{1033, 30.0f}, BACKLIGHT_DOWN, {1033, 29.0f}},
        {{1033, 1.0f}, BACKLIGHT_DOWN, {1033, 1.0f}},
        {{1033, 5.0f, true, 120.0f}, AUTO_OFF_UP, {1033, 5.0f, true, 120.0f}},
        {{1033, 5.0f, true, 1.0f}, AUTO_OFF_DOWN, {1033, 5.0f, true, 1.0f}},
        // The auto-off switch alone gates its arrows.
        {{1033, 5.0f, false, 15.0f}, AUTO_OFF_UP, {1033, 5.0f, false, 16.0f}},
        {{1033, 5.0f, true, 15.0f, false}, AUTO_OFF_UP, {1033, 5.0f, true, 15.0f, false}},
    };
    const std::string base = scratch_dir();
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own numbered folder, and its settings file is written before the boot
        // so the program starts from it. Because n is already incremented, the failure message
        // reports n - 1.
        const std::string dir = base + "/" + std::to_string(n++);
        write_file(dir + "/KEORBA/KEORBA.SET", settings_file(c.start));
        const auto r = run_headless(program_path('B'), dir,
                                    BOOT + OPEN_SETUP + row(2) + tap(c.x, ARROW_Y) + BACK +
                                        BACK + POWER);
        ASSERT_EQ(r.status, 0) << n << r.err;
        EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET"), settings_file(c.want)) << "case " << n - 1;
    }
}

// The tap on the logo should ask the platform shell to open the contact page, which shows as a
// "shell open: " line in the error output. The screen itself should stay as it was.
TEST(MenusSetup, InformationScreenShowsTheDeviceAndOpensTheContactPage) {
    const std::string base = scratch_dir();
    for (char edition : {'B', 'J', 'V'}) {
        const std::string dir = base + "/" + edition;
        const auto r = run_headless(program_path(edition), dir,
                                    BOOT + OPEN_SETUP + shot("setup") + row(6) + shot("info") +
                                        tap(400, 28) +   // the title strip: nothing
                                        tap(400, 340) +  // the logo: the contact page
                                        shot("info_after") + BACK + shot("setup_again") + BACK + POWER);
        ASSERT_EQ(r.status, 0) << edition << r.err;
        expect_matches_reference(dir + "/info.png", std::string("menus_info_") + edition);
        EXPECT_TRUE(same(dir, "info_after", "info")) << edition;
        EXPECT_TRUE(same(dir, "setup_again", "setup")) << edition;
        const std::string line = "shell open: ";
        const auto first = r.err.find(line);
        ASSERT_NE(first, std::string::npos) << edition << r.err;
        // Searching again from just past the first match checks that the request was made exactly
        // once.
        EXPECT_EQ(r.err.find(line, first + 1), std::string::npos) << "opened more than once";
    }
}

// Rows 0 and 1 are tapped although they are greyed. The screen must stay unchanged, and the file
// must still hold first-start defaults.
TEST(MenusSetup, DateAndTimeScreenShowsItsEntriesGreyedAndSetsNothing) {
    const std::string dir = scratch_dir();
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SETUP + shot("setup") + row(1) + shot("datetime") + row(0) + row(1) +
                                    shot("datetime_after") + BACK + shot("setup_again") + BACK + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_matches_reference(dir + "/datetime.png", "menus_datetime_B_en");
    EXPECT_TRUE(same(dir, "datetime_after", "datetime"));
    EXPECT_TRUE(same(dir, "setup_again", "setup"));
    EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET"), settings_file(Settings{}));
}
