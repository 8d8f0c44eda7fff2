// A card holding something else than a file where the program keeps one: a
// named pipe, or a link to a pipe or to a terminal outside the card. Opening
// such a thing for reading waits for a writer (or for a line typed) that
// never comes, so a program that did would hang for ever, at boot or when
// the scope opens, and no close request could end it. Each must read as the
// missing or damaged file it stands for: the run reaches its screen and
// switches off when asked, and what lies outside the card stays as it was.
//
// Waveform files are opened only from the list, which offers plain files
// only: beside a stored file, a pipe or a link to one is passed over. The
// reader meets one only when the card changes between the list and the tap,
// which a run cannot time; the scope's pop-up tests do that in process
// (PopupScreen.ViewerRefusesASpecialFilePutInPlaceOfTheListedOne).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "board/vcl_main.h"
#include "tests/support/damaged_setups.h"
#include "tests/support/run_program.h"
#include "tests/support/taps.h"
#include "tests/support/special_files.h"

using namespace orbatest;
using namespace orbatest::taps;
namespace fs = std::filesystem;

namespace {

const char* const SETTINGS = "KEORBA/KEORBA.SET";
const char* const STORED_SETUP = "KEORBA/SYSTEM/LABSCOPE.ODM";
// In the first row of the list, were it offered there; the stored file is
// moved to the second name.
const char* const WAVEFORM = "KEORBA/OWFFILES/00000001.OWF";
const char* const STORED_WAVEFORM = "KEORBA/OWFFILES/00000002.OWF";

struct Case {
    const char* name;
    const char* place;
    Stands stands;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case CASES[] = {
    {"SettingsPipe", SETTINGS, Stands::PIPE},
    {"SettingsLinkToPipe", SETTINGS, Stands::LINK_TO_PIPE},
    {"SettingsLinkToTerminal", SETTINGS, Stands::LINK_TO_TERMINAL},
    {"StoredSetupPipe", STORED_SETUP, Stands::PIPE},
    {"StoredSetupLinkToPipe", STORED_SETUP, Stands::LINK_TO_PIPE},
    {"StoredSetupLinkToTerminal", STORED_SETUP, Stands::LINK_TO_TERMINAL},
    {"WaveformListPassesOverPipe", WAVEFORM, Stands::PIPE},
    {"WaveformListPassesOverLinkToPipe", WAVEFORM, Stands::LINK_TO_PIPE},
};

// A card that has been used with keep-setup on: the settings, the stored
// setup of preset 0 and the waveform file 00000001.OWF, as the program
// writes them.
void write_used_card(const std::string& dir) {
    fs::create_directories(dir + "/KEORBA/SYSTEM/TEMP");
    fs::create_directories(dir + "/KEORBA/OWFFILES");
    const std::string saved_base = bc_base_path;
    bc_base_path = dir;
    cfg_defaults();
    cfg_settings.keep_setup = 1;
    bc_set_save();
    mode_load_preset(0);
    hal_mode_file_save();
    save_waveform(PRESET_TABLE[0], 100, 150);
    cfg_defaults();
    bc_base_path = saved_base;
}

// Where a run goes for each place, and the screen it shows there.
std::string script_for(const char* place) {
    const std::string p = place;
    if (p == SETTINGS) return BOOT + "shot screen.png\n" + CLOSE;
    if (p == STORED_SETUP) return BOOT + OPEN_SCOPE + "shot screen.png\n" + SCOPE_EXIT + CLOSE;
    return BOOT + OPEN_SCOPE + FILE_BUTTON + PANEL_OPEN + FIRST_FILE + "shot screen.png\n" + VIEWER_EXIT +
           SCOPE_EXIT + CLOSE;
}

class CardSpecialFiles : public ::testing::TestWithParam<Case> {};

TEST_P(CardSpecialFiles, RunReachesItsScreenAndSwitchesOff) {
    const Case& c = GetParam();
    const fs::path top = scratch_dir();
    const fs::path dir = top / "card", outside = top / "outside";
    fs::create_directories(outside);
    write_used_card(dir.string());
    const fs::path place = dir / c.place;
    if (place == dir / WAVEFORM) fs::rename(place, dir / STORED_WAVEFORM);
    const Terminal terminal;
    const fs::path target = put_special(place, c.stands, outside, terminal);

    const RunResult r = run_headless(program_path('B'), dir.string(), script_for(c.place));
    ASSERT_FALSE(r.timed_out) << "the run hung";
    EXPECT_EQ(r.status, 0) << r.err;

    const auto shot = load_png((dir / "screen.png").string());
    const std::string p = c.place;
    if (p == SETTINGS) {
        // The main menu, and the defaults stored in place of what was there.
        EXPECT_EQ(pixel(shot, 700, 5), 0xFF8000u);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(place)));
        cfg_defaults();
        EXPECT_EQ(read_file(place.string()),
                  std::string(reinterpret_cast<const char*>(&cfg_settings), sizeof cfg_settings));
    } else if (p == STORED_SETUP) {
        // The scope from preset 0, stored in place of what was there when it
        // was left. The scope screen: channel A's and channel B's zero marks.
        EXPECT_EQ(pixel(shot, 30, 230), 0x0000FFu) << "no scope screen";
        EXPECT_EQ(pixel(shot, 600, 230), 0xFF0000u) << "no scope screen";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(place)));
        DeviceMode stored;
        ASSERT_TRUE(stored_setup(dir.string(), &stored));
        EXPECT_EQ(stored.signal_pair, PRESET_TABLE[0].signal_pair);
        EXPECT_EQ(stored.title_text, PRESET_TABLE[0].title_text);
    } else {
        // The stored waveform, the one file the list shows, opened under the
        // viewer's title bar; nothing is written where the pipe stands.
        EXPECT_EQ(pixel(shot, 400, 2), 0xFFA500u) << "no waveform viewer";
        if (c.stands == Stands::PIPE) {
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(place)));
        }
    }
    // What the link led to is as it was.
    if (c.stands == Stands::LINK_TO_PIPE) {
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(target)));
    }
    if (c.stands == Stands::LINK_TO_TERMINAL) {
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(target)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CardSpecialFiles, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
