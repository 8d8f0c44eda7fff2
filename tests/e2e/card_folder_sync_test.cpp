// A card that takes a change and then reports an error: the rename put the
// new file in place, but syncing its folder failed (EIO). The card holds the
// change, and the next start reads it, so every screen goes on as if it had
// been stored, and the file error box still says that the card reported an
// error. Each case runs twice from the same card, on a sound card and on the
// failing one: after the box the screens and the card are the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/folder_sync_fault.h"
#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;

namespace {

std::string tap(int x, int y) { return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 300\n"; }

// The file error box: its blue title strip and the red icon at its left.
bool error_box_shown(const std::string& png) {
    const auto img = load_png(png);
    return pixel(img, 400, 150) == 0x0000FFu && pixel(img, 300, 150) == 0x0000FFu;
}

// The box that confirms a stored waveform: its blue title strip above the
// white line that names the file.
bool save_confirmed(const std::string& png) {
    const auto img = load_png(png);
    return pixel(img, 400, 118) == 0x0000FFu && pixel(img, 120, 205) == 0xFFFFFFu &&
           pixel(img, 400, 150) == 0xFFFFFFu;
}

const std::string KEEP_ON = OPEN_SETUP + row(3) + BACK;
const std::string STOPPED_SCOPE = OPEN_SCOPE + RUN_STOP + "wait 500\n" + RUN_STOP;

}  // namespace

TEST(CardFolderSync, AChangeTheCardTookWithAnErrorStaysOnScreenAndTheBoxSaysSo) {
    struct Case {
        const char* name;
        std::string prepare;          // a run on a sound card before (else a first start)
        std::string reach;            // from the main menu to the tap that stores
        std::string store;            // the tap that stores
        std::string rest;             // after the store (after the box), back to the main menu
        std::vector<const char*> shots;  // taken in rest, the same on both cards
        // A removal after the store, which the failing card also takes with
        // its error: a second box, on the failing card only.
        bool removal_box = false;
    } cases[] = {
        // Still English on the screen while the card holds German: the fault.
        {"language", "", OPEN_SETUP + row(0), row(0), shot("after") + BACK + shot("main"),
         {"after", "main"}},
        {"keep_setup_on", "", OPEN_SETUP, row(3), shot("after") + BACK, {"after"}},
        // Off is stored, so the stored setup goes as well: the card takes
        // that removal with its error too, and a second box says so.
        {"keep_setup_off", BOOT + KEEP_ON + OPEN_SCOPE + SCOPE_EXIT + CLOSE, OPEN_SETUP, row(3),
         shot("after") + BACK, {"after"}, true},
        {"backlight_switch", "", OPEN_SETUP + row(2), tap(50, 202),
         shot("after") + BACK + BACK, {"after"}},
        {"cursors", "", STOPPED_SCOPE + DISPLAY, tap(450, 211), shot("after") + DISPLAY + shot("scope") + SCOPE_EXIT,
         {"after", "scope"}},
        {"points_per_screen", "", STOPPED_SCOPE + TIME_BASE, tap(380, 340),
         shot("after") + TIME_BASE + SCOPE_EXIT, {"after"}},
        // The waveform is stored, so it is confirmed under its name (over a
        // screen redrawn after the box) and listed.
        {"waveform_save", "", STOPPED_SCOPE + FILE_BUTTON, PANEL_SAVE,
         shot("after") + SAVE_OK + FILE_BUTTON + PANEL_OPEN + shot("list") + LIST_CLOSE + SCOPE_EXIT,
         {"list"}},
        // The setup stored on leaving the scope: the box over the scope, then
        // the main menu.
        {"stored_setup", BOOT + KEEP_ON + CLOSE, OPEN_SCOPE + TRIGGER + tap(540, 244) + TRIGGER, SCOPE_EXIT,
         shot("after"), {"after"}},
        // The viewer's Del: the file is gone, so after the box the viewer
        // closes as on a sound card.
        {"waveform_delete", BOOT + STOPPED_SCOPE + FILE_BUTTON + PANEL_SAVE + SAVE_OK + SCOPE_EXIT + CLOSE,
         STOPPED_SCOPE + FILE_BUTTON + PANEL_OPEN + FIRST_FILE + VIEWER_DELETE, DELETE_YES,
         shot("after") + SCOPE_EXIT + shot("main"), {"after", "main"}},
    };
    const std::string base = scratch_dir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sound = base + "/" + c.name + "_sound", failing = base + "/" + c.name + "_failing";
        for (const std::string& dir : {sound, failing}) {
            const auto prepared = run_headless(program_path('B'), dir, c.prepare.empty() ? BOOT + CLOSE : c.prepare);
            ASSERT_EQ(prepared.status, 0) << prepared.err;
        }
        const auto r1 = run_headless(program_path('B'), sound, BOOT + c.reach + c.store + c.rest + CLOSE);
        ASSERT_EQ(r1.status, 0) << r1.err;
        const Tree before = folder_tree(failing + "/KEORBA");
        const auto r2 = run_headless(program_path('B'), failing,
                                     BOOT + c.reach + c.store + shot("box") + BOX_OK +
                                         (c.removal_box ? shot("removal_box") + BOX_OK : std::string()) + c.rest +
                                         CLOSE,
                                     "2025-04-03 09:05:00", folder_sync_fails_env());
        ASSERT_EQ(r2.status, 0) << r2.err;
        EXPECT_TRUE(error_box_shown(failing + "/box.png")) << "no error box";
        if (c.removal_box) {
            EXPECT_TRUE(error_box_shown(failing + "/removal_box.png")) << "no error box for the removal";
        }
        for (const char* s : c.shots) {
            EXPECT_TRUE(read_file(sound + "/" + s + ".png") == read_file(failing + "/" + s + ".png"))
                << "shot " << s << " differs from the sound card's";
        }
        if (std::string(c.name) == "waveform_save") {
            EXPECT_TRUE(save_confirmed(sound + "/after.png"));
            EXPECT_TRUE(save_confirmed(failing + "/after.png")) << "the stored waveform was not confirmed";
        }
        // The card holds the change, as the sound card does.
        EXPECT_EQ(tree_changes(folder_tree(sound + "/KEORBA"), folder_tree(failing + "/KEORBA")), "");
        EXPECT_NE(tree_changes(before, folder_tree(failing + "/KEORBA")), "") << "the card was not changed";
    }
}
