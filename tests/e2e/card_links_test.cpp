// A card that links out of itself: a link, or a hard link, where the
// program keeps a file or a folder, pointing at a file or folder outside the
// card. Booting, saving a waveform, listing the stored ones, leaving the
// scope with the setup kept and reading the manual must change nothing
// outside the card and create nothing there; the card's own files end up as
// files of the card. Reading through a link stays allowed (the help pages
// are links into the build).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;
namespace fs = std::filesystem;

namespace {

// Every run ends with the display going away: the instrument switches off
// from whatever screen is open, so a box nobody answers cannot hold a run.
const std::string DISCONNECT = "wait 200\ndisconnect\n";

const std::string SAVE = OPEN_SCOPE + RUN_STOP + "wait 500\n" + RUN_STOP + FILE_BUTTON + PANEL_SAVE + SAVE_OK;

// The file error box: its blue title strip and the red icon at its left.
bool error_box_shown(const std::string& png) {
    const auto img = load_png(png);
    return pixel(img, 400, 150) == 0x0000FFu && pixel(img, 300, 150) == 0x0000FFu;
}

enum Kind {
    LINK_TO_FILE,     // a link to a file outside, of the same bytes as the card's own where it has one
    LINK_TO_NOTHING,  // a link to a name outside that does not exist
    HARD_LINK,        // a second name of a file outside
    LINK_TO_FOLDER,   // the card's folder moved outside, a link in its place
};

struct Case {
    const char* name;
    const char* place;  // on the card
    Kind kind;
    bool written;          // the program writes there
    const char* saved_as;  // the waveform the save stores, or null when the card refuses it
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case CASES[] = {
    {"HelpHistory", "KEORBA/SYSTEM/TEMP/HELPHIST.TMP", LINK_TO_FILE, true, "00000002.OWF"},
    {"HelpHistoryHardLink", "KEORBA/SYSTEM/TEMP/HELPHIST.TMP", HARD_LINK, true, "00000002.OWF"},
    {"HelpHistoryCopy", "KEORBA/SYSTEM/TEMP/TRUNC.TMP", LINK_TO_FILE, true, "00000002.OWF"},
    {"SettingsTemporary", "KEORBA/KEORBA.SET.tmp", LINK_TO_FILE, true, "00000002.OWF"},
    {"Settings", "KEORBA/KEORBA.SET", LINK_TO_FILE, true, "00000002.OWF"},
    {"FileList", "KEORBA/SYSTEM/TEMP/MnItems.tmp", LINK_TO_FILE, true, "00000002.OWF"},
    {"FileListDangling", "KEORBA/SYSTEM/TEMP/MnItems.tmp", LINK_TO_NOTHING, true, "00000002.OWF"},
    {"StoredSetupTemporary", "KEORBA/SYSTEM/LABSCOPE.TMP", LINK_TO_FILE, true, "00000002.OWF"},
    {"StoredSetup", "KEORBA/SYSTEM/LABSCOPE.ODM", LINK_TO_FILE, true, "00000002.OWF"},
    {"WaveformTemporary", "KEORBA/OWFFILES/00000002.OWF.TMP", LINK_TO_FILE, true, "00000002.OWF"},
    {"WaveformHardLink", "KEORBA/OWFFILES/00000002.OWF.TMP", HARD_LINK, true, "00000002.OWF"},
    // A stored name is never written again: the save takes the next one.
    {"WaveformDangling", "KEORBA/OWFFILES/00000002.OWF", LINK_TO_NOTHING, false, "00000003.OWF"},
    {"TemporaryFolder", "KEORBA/SYSTEM/TEMP", LINK_TO_FOLDER, false, "00000002.OWF"},
    {"SystemFolder", "KEORBA/SYSTEM", LINK_TO_FOLDER, false, "00000002.OWF"},
    {"WaveformFolder", "KEORBA/OWFFILES", LINK_TO_FOLDER, false, nullptr},
};

class CardLinks : public ::testing::TestWithParam<Case> {};

TEST_P(CardLinks, NothingOutsideTheCardIsWrittenAndTheCardKeepsItsOwnFiles) {
    const Case& c = GetParam();
    const fs::path top = scratch_dir();
    const fs::path dir = top / "card", outside = top / "outside";
    fs::create_directories(outside);
    // A card that has been used: the setup is kept, one waveform is stored.
    const auto used = run_headless(program_path('B'), dir.string(),
                                   BOOT + OPEN_SETUP + KEEP_SETUP + BACK + SAVE + SCOPE_EXIT + CLOSE);
    ASSERT_EQ(used.status, 0) << used.err;
    ASSERT_EQ(read_file((dir / "KEORBA/KEORBA.SET").string())[26], 1) << "the setup is not kept";
    ASSERT_TRUE(fs::is_regular_file(dir / "KEORBA/SYSTEM/LABSCOPE.ODM"));
    ASSERT_TRUE(fs::is_regular_file(dir / "KEORBA/OWFFILES/00000001.OWF"));
    install_help_pages(dir.string());

    const fs::path place = dir / c.place;
    const fs::path target = outside / place.filename();
    switch (c.kind) {
        case LINK_TO_FILE:
        case HARD_LINK:
            write_file(target.string(), fs::exists(place) ? read_file(place.string()) : "the user's own file");
            fs::remove(place);
            if (c.kind == HARD_LINK) fs::create_hard_link(target, place);
            else fs::create_symlink(target, place);
            break;
        case LINK_TO_NOTHING:
            fs::create_symlink(target, place);
            break;
        case LINK_TO_FOLDER:
            fs::rename(place, target);
            fs::create_directory_symlink(target, place);
            break;
    }
    const Tree before = folder_tree(outside.string());

    const struct Run {
        const char* name;
        std::string script;
    } runs[] = {
        {"boot", BOOT},
        {"save", BOOT + SAVE + "shot saved.png\n"},
        {"list", BOOT + OPEN_SCOPE + FILE_BUTTON + PANEL_OPEN},
        {"leave_scope", BOOT + OPEN_SCOPE + SCOPE_EXIT},
        {"manual", BOOT + OPEN_MANUAL + HELP_TOPIC + HELP_BACK + HELP_TOPIC + HELP_EXIT},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        const auto r = run_headless(program_path('B'), dir.string(), run.script + DISCONNECT);
        EXPECT_EQ(r.status, 4) << r.err;
        const Tree after = folder_tree(outside.string());
        EXPECT_TRUE(after == before) << tree_changes(before, after);
    }

    if (c.written) {
        // Whatever the program wrote there is a file of the card.
        EXPECT_FALSE(fs::is_symlink(place));
        if (fs::exists(place)) {
            EXPECT_TRUE(fs::is_regular_file(place));
            EXPECT_FALSE(fs::exists(target) && fs::equivalent(place, target));
        }
    }
    if (c.saved_as) {
        const fs::path waveform = dir / "KEORBA/OWFFILES" / c.saved_as;
        EXPECT_FALSE(error_box_shown((dir / "saved.png").string()));
        EXPECT_FALSE(fs::is_symlink(waveform));
        EXPECT_EQ(read_file(waveform.string()).size(), 66139u);
    } else {
        EXPECT_TRUE(error_box_shown((dir / "saved.png").string()));
    }
    for (const char* file : {"KEORBA/KEORBA.SET", "KEORBA/SYSTEM/LABSCOPE.ODM"}) {
        if (c.kind == LINK_TO_FOLDER && std::string(file).rfind(c.place, 0) == 0) continue;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / file))) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CardLinks, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
