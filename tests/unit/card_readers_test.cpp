// Every reader of the card, given something that is no plain file where it
// reads: each returns at once with the answer it gives for a missing or
// damaged file, and what a link leads to stays as it was. Before, the
// settings, the stored setup and the help history were read with a plain
// open, which waits for ever on a pipe without writer or a silent terminal.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/mode.h"
#include "board/bc_owf_file.h"
#include "board/bc_settings.h"
#include "board/bc_storage.h"
#include "board/vcl_main.h"
#include "gui/bc_help.h"
#include "gui/bc_menufile.h"
#include "gui/bc_obm_file.h"
#include "tests/support/run_program.h"
#include "tests/support/special_files.h"

using namespace orbatest;
namespace fs = std::filesystem;

namespace {

std::string bytes_of(const SettingsRecord& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }

struct Reader {
    const char* name;
    const char* place;  // on the card
    bool file;          // reads a file there (else lists a folder)
    // Reads and checks the answer for a missing or damaged file.
    std::function<void()> read_and_check;
};

const std::vector<Reader>& readers() {
    static const std::vector<Reader> all = {
        {"Settings", "KEORBA/KEORBA.SET", true,
         [] {
             cfg_settings.points_per_screen = 400;
             cfg_load_at_start();
             const std::string loaded = bytes_of(cfg_settings);
             cfg_defaults();
             EXPECT_EQ(loaded, bytes_of(cfg_settings));
         }},
        {"StoredSetup", "KEORBA/SYSTEM/LABSCOPE.ODM", true,
         [] {
             cfg_defaults();
             cfg_settings.keep_setup = 1;
             mode_load_preset(7);
             hal_mode_file_load();
             EXPECT_EQ(mode_get_preset_index(), 0u);
             cfg_defaults();
         }},
        {"Waveform", "KEORBA/OWFFILES/00000002.OWF", true,
         [] {
             static DeviceMode m;
             static AcquisitionSnapshot s;
             static u8 a[ACQ_BUFFER_SIZE], b[ACQ_BUFFER_SIZE];
             EXPECT_EQ(hal_owf_load("0:/KEORBA/OWFFILES/00000002.OWF", &m, &s, a, b), ERR_FILE_NOT_FOUND);
         }},
        {"HelpHistory", "KEORBA/SYSTEM/TEMP/HELPHIST.TMP", true,
         [] {
             HelpHistoryEntry e;
             EXPECT_EQ(help_history_last(&e), ERR_HELP_HISTORY_EMPTY);
             EXPECT_EQ(help_history_drop_last(), 0);
         }},
        {"Picture", "KEORBA/HELP/HelpEnUs/USERMAN/UM_MAIN.OBM", true,
         [] {
             static ObmViewer v;
             std::memset(&v, 0, sizeof v);
             std::strcpy(v.page_path, "KEORBA/HELP/HelpEnUs/USERMAN/UM_MAIN.OBM");
             EXPECT_EQ(bc_obm_open(&v), ERR_FILE_NOT_FOUND);
             bc_obm_close();
         }},
        {"FileList", "KEORBA/SYSTEM/TEMP/MnItems.tmp", true,
         [] {
             EXPECT_EQ(bc_menu_list_open(BC_MENU_LIST_PATH), BC_ERR_NO_FILE);
             bc_menu_list_close();
             EXPECT_EQ(bc_menu_list_sort(BC_MENU_LIST_PATH), BC_ERR_NO_FILE);
         }},
        {"WaveformListing", "KEORBA/OWFFILES", false,
         [] {
             char name[OWF_NAME_SIZE];
             bc_owf_next_file_name(name);
             EXPECT_STREQ(name, "00000001.OWF");
             u32 count = 99;
             bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count);
             EXPECT_EQ(count, 0u);
         }},
    };
    return all;
}

struct Case {
    std::string name;
    const Reader* reader;
    Stands stands;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Reader& r : readers())
        for (Stands s : {Stands::PIPE, Stands::LINK_TO_PIPE, Stands::LINK_TO_TERMINAL, Stands::FOLDER})
            if (r.file || s != Stands::FOLDER) all.push_back({std::string(r.name) + stands_name(s), &r, s});
    return all;
}

class CardReaders : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        saved_base_ = bc_base_path;
        top_ = scratch_dir();
        bc_base_path = top_ + "/card";
        fs::create_directories(bc_base_path);
        bc_card_create_folders("0:");
        fs::create_directories(bc_base_path + "/KEORBA/HELP/HelpEnUs/USERMAN");
    }
    void TearDown() override {
        bc_obm_close();
        bc_menu_list_close();
        cfg_defaults();
        mode_load_preset(0);
        bc_base_path = saved_base_;
    }
    std::string top_, saved_base_;
};

TEST_P(CardReaders, AnswerAtOnceAsForAFileThatIsNotThere) {
    const Case& c = GetParam();
    const fs::path place = fs::path(bc_base_path) / c.reader->place;
    const Terminal terminal;
    const fs::path target = put_special(place, c.stands, top_ + "/outside", terminal);

    if (c.reader->file) {
        // The one way every reader opens a file of the card.
        errno = 0;
        std::FILE* f = bc_card_fopen(place.string(), "rb");
        EXPECT_EQ(f, nullptr);
        if (f != nullptr) std::fclose(f);
        EXPECT_EQ(errno, EPERM);
    }
    c.reader->read_and_check();

    if (c.stands == Stands::LINK_TO_PIPE) {
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(target)));
    }
    if (c.stands == Stands::LINK_TO_TERMINAL) {
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(target)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CardReaders, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// Reading follows links to plain files (the help folders are links into the
// installation); only what the name finally leads to is judged.
TEST(CardReadersPlain, ReadingFollowsALinkToAPlainFile) {
    const std::string saved = bc_base_path;
    const std::string top = scratch_dir();
    bc_base_path = top + "/card";
    fs::create_directories(bc_base_path + "/KEORBA");
    write_file(top + "/outside", "outside");
    fs::create_symlink(top + "/outside", bc_base_path + "/KEORBA/LINKED");
    std::FILE* f = bc_card_fopen(bc_card_path("KEORBA/LINKED"), "rb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
        char buf[16] = {};
        EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 7u);
        EXPECT_STREQ(buf, "outside");
        std::fclose(f);
    }
    bc_base_path = saved;
}

}  // namespace
