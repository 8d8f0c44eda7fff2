// A card that refuses changes, as a user meets it: every change the card
// does not take is reported in the file error box, and the screens go on
// showing what the card holds, so that the next start finds what was shown
// last. Each run ends with the close request from the main menu. Also: a
// folder of more stored waveforms than the list holds still lists the one
// just saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;

namespace {

std::string tap(int x, int y) { return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 300\n"; }

bool same(const std::string& dir, const std::string& a, const std::string& b) {
    return read_file(dir + "/" + a + ".png") == read_file(dir + "/" + b + ".png");
}

// The file error box: its blue title strip and the red icon at its left.
bool error_box_shown(const std::string& png) {
    const auto img = load_png(png);
    return pixel(img, 400, 150) == 0x0000FFu && pixel(img, 300, 150) == 0x0000FFu;
}

// Red inside the viewer's graph: channel B's trace.
int red_in_graph(const std::string& png) {
    const auto img = load_png(png);
    int n = 0;
    for (int y = 80; y <= 400; ++y)
        for (int x = 90; x <= 560; ++x)
            if (pixel(img, x, y) == 0xFF0000u) ++n;
    return n;
}

const std::string SAVE_ONE = BOOT + OPEN_SCOPE + RUN_STOP + "wait 500\n" + RUN_STOP + FILE_BUTTON + PANEL_SAVE +
                             SAVE_OK + SCOPE_EXIT + CLOSE;

}  // namespace

// Del -> Yes on a file the card keeps: the error box says so, the viewer
// goes on showing the file, and the file is still stored and listed.
TEST(CardWriteFaults, ADeleteTheCardRefusesIsReportedAndTheViewerStays) {
    const std::string dir = scratch_dir();
    const std::string file = dir + "/KEORBA/OWFFILES/00000001.OWF";
    const auto saved = run_headless(program_path('B'), dir, SAVE_ONE);
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string before = read_file(file);
    ASSERT_EQ(before.size(), 66139u);
    {
        const CardWriteProtect locked("KEORBA/OWFFILES");
        const auto r = run_headless(program_path('B'), dir,
                                    BOOT + OPEN_SCOPE + FILE_BUTTON + PANEL_OPEN + FIRST_FILE + shot("viewer") +
                                        VIEWER_DELETE + DELETE_YES + shot("refused") + BOX_OK + "wait 300\n" +
                                        shot("after") + VIEWER_EXIT + FILE_BUTTON + PANEL_OPEN + shot("list") +
                                        LIST_CLOSE + SCOPE_EXIT + CLOSE);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(read_file(file), before);
    EXPECT_TRUE(error_box_shown(dir + "/refused.png"));
    expect_matches_reference(dir + "/refused.png", "waveform_delete_refused");
    // The viewer with its title bar and its traces, as before the question.
    EXPECT_EQ(pixel(load_png(dir + "/after.png"), 400, 2), 0xFFA500u);
    const int traces = red_in_graph(dir + "/viewer.png");
    EXPECT_GT(traces, 200);
    EXPECT_EQ(red_in_graph(dir + "/after.png"), traces);
    // Still listed.
    EXPECT_NE(read_file(dir + "/KEORBA/SYSTEM/TEMP/MnItems.tmp").find("00000001.OWF"), std::string::npos);

    // A card that takes the change: Yes removes the file and closes the viewer.
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + FILE_BUTTON + PANEL_OPEN + FIRST_FILE + VIEWER_DELETE +
                                    DELETE_YES + shot("deleted") + SCOPE_EXIT + CLOSE);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(file_exists(file));
    EXPECT_NE(pixel(load_png(dir + "/deleted.png"), 400, 2), 0xFFA500u);
}

// A card that takes no writes, or refuses the temporary folder where the
// list is built, still lists its stored waveform and opens it; the list
// file is not made on it.
TEST(CardWriteFaults, ALockedCardListsAndOpensItsStoredWaveform) {
    struct Case {
        const char* name;
        std::string protect;
    } cases[] = {
        {"whole_card", whole_card()},
        {"temp_folder", "KEORBA/SYSTEM/TEMP"},
    };
    const std::string base = scratch_dir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = base + "/" + c.name;
        const auto saved = run_headless(program_path('B'), dir, SAVE_ONE);
        ASSERT_EQ(saved.status, 0) << saved.err;
        const std::string list_file = dir + "/KEORBA/SYSTEM/TEMP/MnItems.tmp";
        ASSERT_FALSE(file_exists(list_file));
        {
            const CardWriteProtect locked(c.protect);
            const auto r = run_headless(program_path('B'), dir,
                                        BOOT + OPEN_SCOPE + FILE_BUTTON + PANEL_OPEN + shot("list") + FIRST_FILE +
                                            shot("viewer") + VIEWER_EXIT + SCOPE_EXIT + CLOSE);
            ASSERT_EQ(r.status, 0) << r.err;
        }
        EXPECT_FALSE(error_box_shown(dir + "/list.png"));
        expect_matches_reference(dir + "/list.png", "waveform_list_locked_card");
        // The viewer: its title bar and the stored traces.
        EXPECT_EQ(pixel(load_png(dir + "/viewer.png"), 400, 2), 0xFFA500u);
        EXPECT_GT(red_in_graph(dir + "/viewer.png"), 200);
        EXPECT_FALSE(file_exists(list_file));
    }
}

// The keep-setup switch with a card that refuses the settings, the stored
// setup, or both: the switch shown is the switch stored, and the stored
// setup goes only once the settings say it is no longer kept.
TEST(CardWriteFaults, KeepSetupSwitchShowsWhatTheCardHoldsAndKeepsWhatItReliesOn) {
    struct Case {
        const char* name;
        bool keep;               // the switch at the start (the setup is stored when on)
        const char* protect;     // write-protected folders
        bool keep_after;         // the switch the settings file holds afterwards
        bool setup_after;        // the stored setup is still there
        bool entry_changed;      // the menu entry shows the other state
    } cases[] = {
        {"settings_refused_on_to_off", true, "KEORBA", true, true, false},
        {"settings_refused_off_to_on", false, "KEORBA", false, false, false},
        {"both_refused", true, "KEORBA:KEORBA/SYSTEM", true, true, false},
        // The switch is stored off; the setup the card kept is used by nothing.
        {"setup_delete_refused", true, "KEORBA/SYSTEM", false, true, true},
    };
    const std::string base = scratch_dir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = base + "/" + c.name;
        const std::string settings = dir + "/KEORBA/KEORBA.SET";
        const std::string stored = dir + "/KEORBA/SYSTEM/LABSCOPE.ODM";
        // The scope stores its setup when it is left with the switch on.
        const auto prepared = run_headless(program_path('B'), dir,
                                           BOOT + (c.keep ? OPEN_SETUP + row(3) + BACK : std::string()) +
                                               OPEN_SCOPE + SCOPE_EXIT + CLOSE);
        ASSERT_EQ(prepared.status, 0) << prepared.err;
        ASSERT_EQ(file_exists(stored), c.keep);
        const std::string settings_before = read_file(settings);
        const std::string setup_before = read_file(stored);
        ASSERT_EQ(settings_before.size(), 27u);
        ASSERT_EQ(settings_before[26], c.keep ? 1 : 0);
        {
            const CardWriteProtect locked(c.protect);
            const auto r = run_headless(program_path('B'), dir,
                                        BOOT + OPEN_SETUP + shot("before") + row(3) + shot("box") + BOX_OK +
                                            shot("after") + BACK + CLOSE);
            ASSERT_EQ(r.status, 0) << r.err;
        }
        EXPECT_TRUE(error_box_shown(dir + "/box.png"));
        EXPECT_EQ(!same(dir, "after", "before"), c.entry_changed);
        const std::string settings_after = read_file(settings);
        ASSERT_EQ(settings_after.size(), 27u);
        EXPECT_EQ(settings_after[26], c.keep_after ? 1 : 0);
        if (c.keep_after == c.keep) {
            EXPECT_EQ(settings_after, settings_before);
        }
        EXPECT_EQ(file_exists(stored), c.setup_after);
        if (c.setup_after) {
            EXPECT_EQ(read_file(stored), setup_before);
        }
        if (std::string(c.name) == "settings_refused_on_to_off")
            expect_matches_reference(dir + "/box.png", "setup_keep_refused");
    }
}

// Leaving the scope with keep-setup on while the card refuses the stored
// setup: the file error box says it over the scope, the main menu follows,
// and the card still holds the setup before. A card that takes it shows no
// box.
TEST(CardWriteFaults, AStoredSetupTheCardRefusesIsSaidWhenTheScopeIsLeft) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* protect;   // write-protected folders, or none
        const char* folder;    // a folder made in the way, relative to SYSTEM
        bool refused;
    } cases[] = {
        {"stored", "", "", false},
        {"system_locked", "KEORBA/SYSTEM", "", true},
        {"stored_setup_is_a_folder", "", "LABSCOPE.ODM", true},
        // A folder under the temporary name is no reason to refuse.
        {"temporary_is_a_folder", "", "LABSCOPE.TMP", false},
    };
    const std::string base = scratch_dir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = base + "/" + c.name;
        const std::string stored = dir + "/KEORBA/SYSTEM/LABSCOPE.ODM";
        const auto prepared =
            run_headless(program_path('B'), dir, BOOT + OPEN_SETUP + row(3) + BACK + OPEN_SCOPE + SCOPE_EXIT + CLOSE);
        ASSERT_EQ(prepared.status, 0) << prepared.err;
        ASSERT_TRUE(file_exists(stored));
        const std::string before = read_file(stored);
        if (std::string(c.folder) == "LABSCOPE.ODM") fs::remove(stored);
        if (*c.folder) fs::create_directory(dir + "/KEORBA/SYSTEM/" + c.folder);
        {
            const CardWriteProtect locked(c.protect);
            // The falling slope, so that the setup to store differs.
            const auto r = run_headless(program_path('B'), dir,
                                        BOOT + OPEN_SCOPE + TRIGGER + tap(540, 244) + TRIGGER + SCOPE_EXIT +
                                            shot("left") +
                                            (c.refused ? BOX_OK : std::string()) + shot("main") + CLOSE);
            ASSERT_EQ(r.status, 0) << r.err;
        }
        EXPECT_EQ(error_box_shown(dir + "/left.png"), c.refused);
        expect_matches_reference(dir + "/main.png", "main_menu_B_en");
        if (std::string(c.name) == "system_locked")
            expect_matches_reference(dir + "/left.png", "scope_setup_store_refused");
        if (*c.folder) {
            EXPECT_TRUE(fs::is_directory(dir + "/KEORBA/SYSTEM/" + c.folder));
        }
        if (std::string(c.folder) != "LABSCOPE.ODM") {
            EXPECT_EQ(read_file(stored) == before, c.refused);
        }
    }
}

// An empty folder named like the stored setup is the user's, not a stored
// setup: switching keep-setup off stores the switch and leaves the folder.
TEST(CardWriteFaults, SwitchingKeepSetupOffLeavesAFolderNamedLikeTheStoredSetup) {
    const std::string dir = scratch_dir();
    const auto on = run_headless(program_path('B'), dir, BOOT + OPEN_SETUP + row(3) + BACK + CLOSE);
    ASSERT_EQ(on.status, 0) << on.err;
    const std::string folder = dir + "/KEORBA/SYSTEM/LABSCOPE.ODM";
    std::filesystem::create_directory(folder);
    const auto off = run_headless(program_path('B'), dir,
                                  BOOT + OPEN_SETUP + shot("before") + row(3) + shot("after") + BACK + CLOSE);
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_FALSE(error_box_shown(dir + "/after.png"));
    EXPECT_FALSE(same(dir, "after", "before"));
    EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET")[26], 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// Every other screen that rewrites the settings file: a change the card
// refuses is reported, and the screen comes back as it was before the tap.
// The setting in memory is what the card holds, too: the screen opened
// again from the main menu (the scope screen takes its cursors from the
// settings) shows no trace of the refused change.
TEST(CardWriteFaults, SettingsScreensShowNoChangeTheCardRefused) {
    struct Case {
        const char* name;
        std::string reach;   // from the main menu to the screen, shot "before" included
        std::string change;  // the tap that changes a setting
        std::string leave;   // back to the main menu after the box
        std::string again;   // the screen once more, shot "again", and back
    } cases[] = {
        // The language list returns to the setup menu, still in English.
        {"language", OPEN_SETUP + shot("before") + row(0), row(0), BACK,
         OPEN_SETUP + shot("again") + BACK},
        {"backlight_switch", OPEN_SETUP + row(2) + shot("before"), tap(50, 202), BACK + BACK,
         OPEN_SETUP + row(2) + shot("again") + BACK + BACK},
        {"backlight_minutes", OPEN_SETUP + row(2) + shot("before"), tap(120, 202), BACK + BACK,
         OPEN_SETUP + row(2) + shot("again") + BACK + BACK},
        {"auto_off_minutes", OPEN_SETUP + row(2) + shot("before"), tap(739, 202), BACK + BACK,
         OPEN_SETUP + row(2) + shot("again") + BACK + BACK},
        {"points_per_screen", OPEN_SCOPE + TIME_BASE + shot("before"), tap(380, 340), TIME_BASE + SCOPE_EXIT,
         OPEN_SCOPE + TIME_BASE + shot("again") + TIME_BASE + SCOPE_EXIT},
        {"trace_style", OPEN_SCOPE + DISPLAY + shot("before"), tap(150, 268), DISPLAY + SCOPE_EXIT,
         OPEN_SCOPE + DISPLAY + shot("again") + DISPLAY + SCOPE_EXIT},
        {"cursors", OPEN_SCOPE + DISPLAY + shot("before"), tap(450, 211), DISPLAY + SCOPE_EXIT,
         OPEN_SCOPE + DISPLAY + shot("again") + DISPLAY + SCOPE_EXIT},
    };
    const std::string base = scratch_dir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = base + "/" + c.name;
        const auto first = run_headless(program_path('B'), dir, BOOT + CLOSE);
        ASSERT_EQ(first.status, 0) << first.err;
        const std::string settings = read_file(dir + "/KEORBA/KEORBA.SET");
        ASSERT_EQ(settings.size(), 27u);
        {
            const CardWriteProtect locked("KEORBA");
            const auto r = run_headless(program_path('B'), dir,
                                        BOOT + c.reach + c.change + shot("box") + BOX_OK + shot("after") + c.leave +
                                            shot("main") + c.again + CLOSE);
            ASSERT_EQ(r.status, 0) << r.err;
        }
        EXPECT_TRUE(error_box_shown(dir + "/box.png"));
        EXPECT_TRUE(same(dir, "after", "before"));
        EXPECT_TRUE(same(dir, "again", "before"));
        EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET"), settings);
        expect_matches_reference(dir + "/main.png", "main_menu_B_en");
    }
}

// More stored waveforms than the list holds: the file just saved (the
// highest number) is listed, at the end, and opens.
TEST(CardWriteFaults, TheWaveformJustSavedIsListedAmongMoreThanTheListHolds) {
    namespace fs = std::filesystem;
    const std::string dir = scratch_dir();
    const auto saved = run_headless(program_path('B'), dir, SAVE_ONE);
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string folder = dir + "/KEORBA/OWFFILES/";
    for (int i = 2; i <= 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d.OWF", i);
        fs::create_hard_link(folder + "00000001.OWF", folder + name);
    }
    std::string scroll_to_end;
    for (int i = 0; i < 130; ++i) scroll_to_end += "tap 470 330\nwait 50\n";
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + RUN_STOP + "wait 500\n" + RUN_STOP + FILE_BUTTON + PANEL_SAVE +
                                    SAVE_OK + FILE_BUTTON + PANEL_OPEN + scroll_to_end + shot("list_end") +
                                    "tap 300 333\nwait 500\n" + shot("viewer") + VIEWER_EXIT + SCOPE_EXIT + CLOSE);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(file_exists(folder + "00000301.OWF"));
    const std::string list = read_file(dir + "/KEORBA/SYSTEM/TEMP/MnItems.tmp");
    EXPECT_EQ(list.size(), 256u * 53);
    EXPECT_EQ(list.find("00000046.OWF"), std::string::npos);
    EXPECT_EQ(list.find("00000047.OWF"), 5u);
    EXPECT_EQ(list.find("00000301.OWF"), 254u * 53 + 5);
    expect_matches_reference(dir + "/list_end.png", "waveform_list_newest");
    // The last row opened the file just saved.
    EXPECT_EQ(pixel(load_png(dir + "/viewer.png"), 400, 2), 0xFFA500u);
}

// A file made read-only on the card is not removed, as on a locked card:
// the viewer's Del (after its question) and keep-setup switched off meet
// the same file error box and leave the same screens and files as when the
// file's folder is write-protected. Read-only here means the mode bits,
// which the storage layer honours also for root, who runs the tests on CI.
TEST(CardWriteFaults, AReadOnlyFileIsRemovedNoMoreThanOnALockedCard) {
    struct Case {
        const char* name;
        std::string prepare;  // a run that stores the file
        const char* file;     // the file, relative to the card's base
        const char* folder;   // its folder, write-protected in the other run
        std::string remove;   // from the main menu to the shot "box" of the removal
        std::string rest;     // after the box, back to the main menu
    } cases[] = {
        {"waveform", SAVE_ONE, "KEORBA/OWFFILES/00000001.OWF", "KEORBA/OWFFILES",
         OPEN_SCOPE + FILE_BUTTON + PANEL_OPEN + FIRST_FILE + VIEWER_DELETE + DELETE_YES + shot("box"),
         shot("after") + VIEWER_EXIT + FILE_BUTTON + PANEL_OPEN + shot("list") + LIST_CLOSE +
             SCOPE_EXIT},
        {"stored_setup", BOOT + OPEN_SETUP + row(3) + BACK + OPEN_SCOPE + SCOPE_EXIT + CLOSE,
         "KEORBA/SYSTEM/LABSCOPE.ODM", "KEORBA/SYSTEM", OPEN_SETUP + row(3) + shot("box"),
         shot("after") + BACK},
    };
    const std::string base = scratch_dir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string locked_dir = base + "/" + c.name + "_locked";
        const std::string read_only_dir = base + "/" + c.name + "_read_only";
        for (const std::string& dir : {locked_dir, read_only_dir}) {
            const auto prepared = run_headless(program_path('B'), dir, c.prepare);
            ASSERT_EQ(prepared.status, 0) << prepared.err;
            ASSERT_TRUE(file_exists(dir + "/" + c.file));
        }
        const std::string stored = read_file(read_only_dir + "/" + c.file);
        const std::string script = BOOT + c.remove + BOX_OK + c.rest + CLOSE;
        {
            const CardWriteProtect locked(c.folder);
            const auto r = run_headless(program_path('B'), locked_dir, script);
            ASSERT_EQ(r.status, 0) << r.err;
        }
        const std::string path = read_only_dir + "/" + c.file;
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        const auto r = run_headless(program_path('B'), read_only_dir, script);
        ::chmod(path.c_str(), 0644);
        EXPECT_TRUE(file_exists(path)) << "the read-only file was removed";
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(read_file(path) == stored) << "the read-only file was changed";
        EXPECT_TRUE(error_box_shown(read_only_dir + "/box.png")) << "no error box";
        for (const char* s : {"box", "after", "list"}) {
            if (!file_exists(locked_dir + "/" + s + ".png")) continue;
            EXPECT_TRUE(read_file(locked_dir + "/" + s + ".png") == read_file(read_only_dir + "/" + s + ".png"))
                << "shot " << s << " differs from the locked card's";
        }
        EXPECT_EQ(tree_changes(folder_tree(locked_dir + "/KEORBA"), folder_tree(read_only_dir + "/KEORBA")), "");
    }
}
