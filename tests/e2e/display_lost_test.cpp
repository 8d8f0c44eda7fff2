// The display goes away under the running program (the script's
// "disconnect"): nobody can reach the instrument any more, so it switches off
// at once from whatever screen is open, with status 4. The scope opened from
// the main menu stores the setup it would store when left, also while a
// pop-up or a stored waveform is shown; nothing else is written, and what is
// on the card stays whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_owf_file.h"
#include "board/bc_settings.h"
#include "board/vcl_main.h"
#include "tests/support/damaged_setups.h"
#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;

namespace {

// Drags the trigger level from 0 V down the left scale: a change the stored
// setup shows.
const std::string LEVEL_DRAG = "down 40 330\nmove 40 300\nmove 40 260\nmove 40 200\nmove 40 150\nup 40 150\nwait 300\n";
// Run, with time for a first picture before the display goes away.
const std::string RUN_AND_SETTLE = "tap 737 451\nwait 500\n";
const std::string TIME_BASE = "tap 737 259\nwait 300\n";
const std::string PANEL_OPEN = "tap 223 245\nwait 200\n";
const std::string SENSORS = "tap 157 170\nwait 300\n";
const std::string FIRST_ROW = "tap 300 87\nwait 300\n";
const std::string DISCONNECT = "wait 200\nshot lost.png\ndisconnect\n";

const std::string SETTINGS = "/KEORBA/KEORBA.SET";
const std::string STORED_SETUP = "/KEORBA/SYSTEM/LABSCOPE.ODM";

// Settings with the keep-setup switch as given, and, unless the preset is
// negative, a stored setup of that preset and a waveform file of preset 5
// (00000001.OWF), all written as the program writes them.
void write_card(const std::string& dir, u8 keep_setup, int stored_preset) {
    std::filesystem::create_directories(dir + "/KEORBA/SYSTEM");
    std::filesystem::create_directories(dir + "/KEORBA/OWFFILES");
    const std::string saved_base = bc_base_path;
    bc_base_path = dir;
    cfg_defaults();
    cfg_settings.keep_setup = 1;
    if (stored_preset >= 0) {
        mode_load_preset(static_cast<u32>(stored_preset));
        hal_mode_file_save();
    }
    cfg_settings.keep_setup = keep_setup;
    bc_set_save();
    mode_load_preset(5);
    save_waveform(mode_current, 100, 150);
    cfg_defaults();
    mode_load_preset(0);
    bc_base_path = saved_base;
}

// The temporary files the card's writers rename into place: none is left.
bool no_half_written(const std::string& dir) {
    return !file_exists(dir + "/KEORBA/KEORBA.SET.tmp") && !file_exists(dir + "/KEORBA/SYSTEM/LABSCOPE.TMP");
}

struct LostCase {
    const char* name;
    std::string screen;  // the script from the main menu to the screen open when the display goes
    u8 keep_setup;
    // The reference: a script from the main menu that opens the same scope,
    // makes the same change and leaves back to the main menu; the stored
    // setup must be what the reference stores. Empty when the stored setup
    // must stay as it was.
    std::string reference;
};

std::vector<LostCase> lost_cases() {
    const std::string lab = OPEN_SCOPE + LEVEL_DRAG;
    return {
        {"MainMenu", "", 1, ""},
        {"RunningLabScope", lab + RUN_AND_SETTLE, 1, lab + RUN_AND_SETTLE + SCOPE_EXIT},
        {"StoppedLabScope", lab, 1, lab + SCOPE_EXIT},
        {"TimeBasePopUp", lab + TIME_BASE, 1, lab + TIME_BASE + TIME_BASE + SCOPE_EXIT},
        // The viewer shows the waveform's own setup; the live one is stored.
        {"StoredWaveformViewer", lab + FILE_BUTTON + PANEL_OPEN + FIRST_FILE, 1, lab + SCOPE_EXIT},
        // The test library's scope stores nothing when it is left.
        {"TestLibraryScope", OPEN_LIBRARY + SENSORS + FIRST_ROW + FIRST_ROW + LEVEL_DRAG + RUN_AND_SETTLE, 1, ""},
        {"LabScopeWithoutKeepSetup", lab + RUN_AND_SETTLE, 0, ""},
    };
}

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class DisplayLost : public ::testing::TestWithParam<LostCase> {};

}  // namespace

TEST_P(DisplayLost, SwitchesOffAtOnceStoringWhatLeavingWouldStore) {
    const LostCase& c = GetParam();
    const std::string base = scratch_dir();
    const std::string dir = base + "/lost";
    write_card(dir, c.keep_setup, 3);
    const std::string settings_before = read_file(dir + SETTINGS);
    const std::string stored_before = read_file(dir + STORED_SETUP);
    ASSERT_EQ(settings_before.size(), 27u);

    const RunResult r = run_headless(program_path('B'), dir, BOOT + c.screen + DISCONNECT);
    ASSERT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("the display has gone away"), std::string::npos) << r.err;

    // The settings were stored as they changed: the file is the same 27 bytes.
    EXPECT_EQ(read_file(dir + SETTINGS), settings_before);
    EXPECT_TRUE(no_half_written(dir));
    ASSERT_TRUE(stored_setup(dir, nullptr));
    const std::string stored = read_file(dir + STORED_SETUP);
    if (c.reference.empty()) {
        EXPECT_EQ(stored, stored_before);
        return;
    }
    const std::string ref = base + "/left";
    write_card(ref, c.keep_setup, 3);
    const RunResult rr = run_headless(program_path('B'), ref, BOOT + c.reference + POWER);
    ASSERT_EQ(rr.status, 0) << rr.err;
    EXPECT_EQ(stored, read_file(ref + STORED_SETUP));
    EXPECT_NE(stored, stored_before);
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayLost, ::testing::ValuesIn(lost_cases()),
                         [](const ::testing::TestParamInfo<LostCase>& p) { return p.param.name; });
