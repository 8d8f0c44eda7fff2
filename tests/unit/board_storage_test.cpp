#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <set>
#include <vector>
#include <string>

#include "board/bc_settings.h"
#include "board/bc_storage.h"
#include "board/vcl_main.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;

// A change's result by its name in the failure messages.
void PrintTo(CardChange c, std::ostream* os) {
    switch (c) {
        case CardChange::done: *os << "done"; return;
        case CardChange::refused: *os << "refused"; return;
        case CardChange::done_with_error: *os << "done_with_error"; return;
    }
    *os << "CardChange " << static_cast<int>(c);
}

namespace {

// Every file test runs on a card in its own scratch folder.
class Card : public ::testing::Test {
protected:
    void SetUp() override {
        saved_base_ = bc_base_path;
        base_ = orbatest::scratch_dir();
        bc_base_path = base_;
        cfg_loaded = 0;
    }
    void TearDown() override {
        bc_base_path = saved_base_;
    }

    std::string settings_path() const { return base_ + "/KEORBA/KEORBA.SET"; }
    static std::string bytes_of(const SettingsRecord& s) {
        return std::string(reinterpret_cast<const char*>(&s), sizeof s);
    }
    static SettingsRecord defaults() {
        cfg_defaults();
        return cfg_settings;
    }

    std::string base_;
    std::string saved_base_;
};

const unsigned char DEFAULT_FILE[27] = {0x01, 0x00, 0x00, 0x00, 0x1B, 0x00, 0x00, 0x00, 0x09,
                                        0x04, 0x54, 0x02, 0x00, 0x00, 0x00, 0xA0, 0x40, 0x01,
                                        0x00, 0x00, 0x70, 0x41, 0x01, 0x00, 0x00, 0x01, 0x00};

}  // namespace

TEST_F(Card, FirstStartMakesTheTreeAndStoresTheDefaults) {
    bc_card_create_folders("0:");
    cfg_load_at_start();
    EXPECT_EQ(cfg_loaded, 1);
    for (const char* folder :
         {"KEORBA", "KEORBA/SYSTEM", "KEORBA/SYSTEM/CALDATA", "KEORBA/SYSTEM/TEMP",
          "KEORBA/BMPFILES", "KEORBA/OWFFILES", "KEORBA/FWUPDATE"})
        EXPECT_TRUE(fs::is_directory(base_ + "/" + folder)) << folder;
    EXPECT_EQ(orbatest::read_file(settings_path()),
              std::string(reinterpret_cast<const char*>(DEFAULT_FILE), sizeof DEFAULT_FILE));
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(base_ + "/KEORBA"))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"SYSTEM", "BMPFILES", "OWFFILES", "FWUPDATE",
                                            "KEORBA.SET"}))
        << "no temporary file is left behind";
}

TEST_F(Card, ShortFileGivesOnlyTheFieldsItHoldsWhole) {
    SettingsRecord stored = defaults();
    stored.format = 2;
    stored.size = 51;
    stored.language = 1043;
    stored.points_per_screen = 300;
    stored.keep_setup = 1;
    const std::string full = bytes_of(stored);
    const SettingsRecord def = defaults();

    struct Case {
        size_t length;
        u16 language, points;
        u8 keep_setup;
    } cases[] = {
        {10, 1043, def.points_per_screen, def.keep_setup},
        {11, 1043, def.points_per_screen, def.keep_setup},  // half a field is not taken
        {12, 1043, 300, def.keep_setup},
        {27, 1043, 300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        orbatest::write_file(settings_path(), full.substr(0, c.length));
        cfg_load_at_start();
        EXPECT_EQ(+cfg_settings.format, 2u);
        EXPECT_EQ(+cfg_settings.size, 51u);
        EXPECT_EQ(+cfg_settings.language, c.language);
        EXPECT_EQ(+cfg_settings.points_per_screen, c.points);
        EXPECT_EQ(cfg_settings.keep_setup, c.keep_setup);
        EXPECT_EQ(+cfg_settings.backlight_minutes, +def.backlight_minutes);
        EXPECT_EQ(orbatest::read_file(settings_path()), full.substr(0, c.length))
            << "loading does not rewrite the file";
    }
    orbatest::write_file(settings_path(), full + "xyz");
    cfg_load_at_start();
    EXPECT_EQ(bytes_of(cfg_settings), full) << "bytes past the record are ignored";
}

TEST_F(Card, DamagedFieldsAreBroughtIntoRange) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    struct Case {
        u16 points;
        f32 backlight, auto_off;
        u8 byte;  // every switch
        u16 want_points;
        f32 want_backlight, want_auto_off;
        u8 want_byte;
    } cases[] = {
        {0, nan, -inf, 2, 50, 5.0f, 15.0f, 1},
        {65535, inf, nan, 255, 596, 5.0f, 15.0f, 1},
        {49, 0.5f, 0.0f, 0, 50, 1.0f, 1.0f, 0},
        {597, 45.0f, 121.0f, 1, 596, 30.0f, 120.0f, 1},
        {300, 30.0f, 120.0f, 1, 300, 30.0f, 120.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        SettingsRecord s = defaults();
        s.language = 0xBEEF;  // the text table's business
        s.points_per_screen = c.points;
        s.backlight_minutes = c.backlight;
        s.auto_off_minutes = c.auto_off;
        s.trace_style_single = s.backlight_on = s.auto_off_on = s.cursors_shown = s.strip_shown =
            s.trace_style_split = s.keep_setup = c.byte;
        orbatest::write_file(settings_path(), bytes_of(s));
        cfg_load_at_start();
        EXPECT_EQ(+cfg_settings.language, 0xBEEF);
        EXPECT_EQ(+cfg_settings.points_per_screen, c.want_points);
        EXPECT_EQ(+cfg_settings.backlight_minutes, c.want_backlight);
        EXPECT_EQ(+cfg_settings.auto_off_minutes, c.want_auto_off);
        for (u8 b : {cfg_settings.trace_style_single, cfg_settings.backlight_on,
                     cfg_settings.auto_off_on, cfg_settings.cursors_shown,
                     cfg_settings.strip_shown, cfg_settings.trace_style_split,
                     cfg_settings.keep_setup})
            EXPECT_EQ(b, c.want_byte);
    }
}

TEST_F(Card, UnreadableFileGivesTheDefaultsAndBootGoesOn) {
    fs::create_directories(settings_path());  // a folder where the file should be
    cfg_settings.points_per_screen = 400;
    cfg_load_at_start();
    EXPECT_EQ(cfg_loaded, 1);
    EXPECT_EQ(bytes_of(cfg_settings), bytes_of(defaults()));
}

TEST_F(Card, FailedSaveKeepsTheStoredSettings) {
    bc_card_create_folders("0:");
    cfg_load_at_start();
    const std::string before = orbatest::read_file(settings_path());
    // A full card takes the temporary file but none of its bytes.
    cfg_settings.points_per_screen = 400;
    {
        const orbatest::FullCard full;
        EXPECT_EQ(cfg_save(), ERR_FILE_WRITE);
    }
    EXPECT_EQ(orbatest::read_file(settings_path()), before);
    EXPECT_FALSE(fs::exists(base_ + "/KEORBA/KEORBA.SET.tmp"));

    cfg_save();
    cfg_load_at_start();
    EXPECT_EQ(+cfg_settings.points_per_screen, 400);
    EXPECT_FALSE(fs::exists(base_ + "/KEORBA/KEORBA.SET.tmp"));
}

// The temporary name is the program's own: whatever was left under it (a
// read-only file, a folder), the settings are stored under another one,
// which does not stay, and the leftover stays as it was. Only when every
// name it may use is taken is the save refused.
TEST_F(Card, LeftoversUnderTheTemporaryNameBlockNoSave) {
    bc_card_create_folders("0:");
    cfg_load_at_start();
    const std::string usual = base_ + "/KEORBA/KEORBA.SET.tmp";
    const auto temporaries = [&]() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(base_ + "/KEORBA"))
            if (e.path().filename() != "KEORBA.SET" && e.is_regular_file()) names.insert(e.path().filename());
        return names;
    };
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a read-only file");
        fs::remove_all(usual);
        if (folder) {
            fs::create_directories(usual + "/inside");
        } else {
            orbatest::write_file(usual, "left over");
            ASSERT_EQ(::chmod(usual.c_str(), 0444), 0);
        }
        const std::set<std::string> before = temporaries();
        const SettingsRecord stored = cfg_settings;
        cfg_settings.points_per_screen = folder ? 300 : 200;
        EXPECT_EQ(cfg_save_change(stored), 0);
        cfg_load_at_start();
        EXPECT_EQ(+cfg_settings.points_per_screen, folder ? 300 : 200);
        EXPECT_EQ(temporaries(), before);
        if (folder) {
            EXPECT_TRUE(fs::is_directory(usual + "/inside"));
        } else {
            EXPECT_EQ(orbatest::read_file(usual), "left over");
        }
    }
    // Every other name taken as well: refused, and the stored record stays.
    for (int n = 1; n <= 8; ++n) fs::create_directories(base_ + "/KEORBA/KEORBA.SET-" + std::to_string(n) + ".tmp");
    const std::string stored = orbatest::read_file(settings_path());
    const SettingsRecord before = cfg_settings;
    cfg_settings.points_per_screen = 100;
    EXPECT_EQ(cfg_save_change(before), ERR_FILE_WRITE);
    EXPECT_EQ(orbatest::read_file(settings_path()), stored);
    fs::remove(base_ + "/KEORBA/KEORBA.SET-8.tmp");
    cfg_settings.points_per_screen = 100;
    EXPECT_EQ(cfg_save_change(before), 0);
    EXPECT_FALSE(fs::exists(base_ + "/KEORBA/KEORBA.SET-8.tmp"));
}

namespace {

// The files a commit put on the disk, by the names they had then: the test
// program stands in for the system's fsync while a test listens.
std::vector<std::string>* g_synced = nullptr;
// When not 0, the error a sync of a folder fails with, as a disk that fails
// or a file system that cannot sync folders would.
int g_folder_sync_error = 0;
// When not empty, looking at an entry of this name fails with
// g_stat_error, as on a card that fails, or is changed, between two calls.
std::string g_stat_fails_for;
int g_stat_error = EIO;

}  // namespace

extern "C" int fsync(int fd) {
    if (g_synced) {
        char link[64], name[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, name, sizeof name);
        if (n > 0) g_synced->push_back(std::string(name, static_cast<size_t>(n)));
    }
    struct stat st;
    if (g_folder_sync_error != 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = g_folder_sync_error;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fstatat(int folder, const char* name, struct stat* st, int flags) {
    if (!g_stat_fails_for.empty() && g_stat_fails_for == name) {
        errno = g_stat_error;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_newfstatat, folder, name, st, flags));
}

namespace {

// A file written for a commit under the temporary name, with its bytes.
std::FILE* written_temp(const std::string& temp, const std::string& bytes) {
    std::FILE* f = bc_card_fopen(temp, "wb");
    if (f) {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    return f;
}

}  // namespace

// The new bytes are on the disk before they take the old file's place: the
// rename alone could leave an empty file under the name after a power loss.
TEST_F(Card, CommitPutsTheNewFileOnTheDiskBeforeTheRename) {
    bc_card_create_folders("0:");
    const std::string path = base_ + "/KEORBA/SYSTEM/A.BIN", temp = path + ".tmp";
    orbatest::write_file(path, "old");
    std::vector<std::string> synced;
    std::FILE* f = written_temp(temp, "new bytes");
    ASSERT_NE(f, nullptr);
    g_synced = &synced;
    const CardChange committed = bc_card_commit(f, true, temp, path);
    g_synced = nullptr;
    EXPECT_EQ(committed, CardChange::done);
    EXPECT_EQ(orbatest::read_file(path), "new bytes");
    const std::string synced_as = fs::canonical(base_).string() + "/KEORBA/SYSTEM/A.BIN.tmp";
    EXPECT_EQ(std::count(synced.begin(), synced.end(), synced_as), 1) << "not synced under " << synced_as;
}

// The new name is on the disk once the commit returns: the folder that
// holds it is synced after the rename, not only the file's bytes before it.
TEST_F(Card, CommitSyncsTheFolderAfterTheRename) {
    bc_card_create_folders("0:");
    const std::string path = base_ + "/KEORBA/SYSTEM/A.BIN", temp = path + ".tmp";
    std::vector<std::string> synced;
    std::FILE* f = written_temp(temp, "new bytes");
    ASSERT_NE(f, nullptr);
    g_synced = &synced;
    const CardChange committed = bc_card_commit(f, true, temp, path);
    g_synced = nullptr;
    EXPECT_EQ(committed, CardChange::done);
    const std::string real = fs::canonical(base_).string();
    const auto file = std::find(synced.begin(), synced.end(), real + "/KEORBA/SYSTEM/A.BIN.tmp");
    ASSERT_NE(file, synced.end());
    EXPECT_NE(std::find(file, synced.end(), real + "/KEORBA/SYSTEM"), synced.end()) << "the folder was not synced";
}

// What a commit reports after the rename is what became of the file: a
// folder sync that failed (EIO) leaves the new file in place with the
// card's error, which is neither success nor "nothing changed"; a file
// system that cannot sync a folder at all (EINVAL) keeps the file all the
// same; a check after the rename that cannot look at the new entry (EIO)
// is the card's error beside the file in place, as a failed folder sync
// is; a new entry that is gone again (ENOENT) is no file stored.
TEST_F(Card, CommitReportsWhatBecameOfTheRenamedFile) {
    bc_card_create_folders("0:");
    const struct {
        const char* name;
        int folder_sync_error;
        int stat_error;  // looking at the new entry fails so, or 0
        CardChange result;
        u16 save_result;  // as a store reports it to the firmware
    } cases[] = {
        {"synced", 0, 0, CardChange::done, 0},
        {"folder cannot be synced", EINVAL, 0, CardChange::done, 0},
        {"folder sync fails", EIO, 0, CardChange::done_with_error, ERR_FILE_WRITE_IN_PLACE},
        {"new entry cannot be looked at", 0, EIO, CardChange::done_with_error, ERR_FILE_WRITE_IN_PLACE},
        {"new entry gone", 0, ENOENT, CardChange::refused, ERR_FILE_WRITE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = base_ + "/KEORBA/SYSTEM/A.BIN", temp = path + ".tmp";
        orbatest::write_file(path, "old");
        std::FILE* f = written_temp(temp, "new bytes");
        ASSERT_NE(f, nullptr);
        g_folder_sync_error = c.folder_sync_error;
        if (c.stat_error != 0) {
            g_stat_fails_for = "A.BIN";
            g_stat_error = c.stat_error;
        }
        errno = 0;
        const CardChange committed = bc_card_commit(f, true, temp, path);
        const int error = errno;
        g_folder_sync_error = 0;
        g_stat_fails_for.clear();
        EXPECT_EQ(committed, c.result);
        EXPECT_EQ(bc_card_change_result(committed), c.save_result);
        if (c.result != CardChange::done) {
            EXPECT_EQ(error, c.folder_sync_error != 0 ? c.folder_sync_error : c.stat_error);
        }
        // The rename took place in every case.
        EXPECT_EQ(orbatest::read_file(path), "new bytes");
        EXPECT_FALSE(fs::exists(temp));
    }
}

// A removal is on the disk once it returns, as a store is: the folder that
// held the file is synced after it. A sync that fails leaves the file gone
// with the card's error; a refused removal leaves it there.
TEST_F(Card, RemovalSyncsItsFolderAndReportsWhatBecameOfTheFile) {
    bc_card_create_folders("0:");
    const std::string real = fs::canonical(base_).string();
    const struct {
        const char* name;
        int folder_sync_error;
        bool read_only;
        CardChange result;
        bool gone;
    } cases[] = {
        {"synced", 0, false, CardChange::done, true},
        {"folder cannot be synced", EINVAL, false, CardChange::done, true},
        {"folder sync fails", EIO, false, CardChange::done_with_error, true},
        {"read-only file", 0, true, CardChange::refused, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = base_ + "/KEORBA/OWFFILES/00000001.OWF";
        orbatest::write_file(path, "waveform");
        if (c.read_only) fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace);
        std::vector<std::string> synced;
        g_synced = &synced;
        g_folder_sync_error = c.folder_sync_error;
        const CardChange removed = bc_card_remove_synced(path);
        g_folder_sync_error = 0;
        g_synced = nullptr;
        EXPECT_EQ(removed, c.result);
        EXPECT_EQ(!fs::exists(path), c.gone);
        if (c.gone) {
            EXPECT_NE(std::find(synced.begin(), synced.end(), real + "/KEORBA/OWFFILES"), synced.end())
                << "the folder was not synced";
        }
        if (c.read_only) {
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
            fs::remove(path);
        }
    }
}

// A write that failed on the way leaves the old file, or none, whatever the
// flush says afterwards: a stream that lost bytes in a write can still
// flush what it holds.
TEST_F(Card, CommitOfAFailedWriteKeepsTheOldFile) {
    bc_card_create_folders("0:");
    for (const bool old_file : {true, false}) {
        SCOPED_TRACE(old_file ? "over an old file" : "no file before");
        const std::string path = base_ + "/KEORBA/SYSTEM/A.BIN", temp = path + ".tmp";
        fs::remove(path);
        if (old_file) orbatest::write_file(path, "old");
        std::FILE* f = written_temp(temp, "new bytes, not all of them");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(bc_card_commit(f, false, temp, path), CardChange::refused);
        EXPECT_EQ(fs::exists(path), old_file);
        if (old_file) {
            EXPECT_EQ(orbatest::read_file(path), "old");
        }
        EXPECT_FALSE(fs::exists(temp));
    }
}

// A write-protected folder refuses every change inside it, also to root,
// and nothing outside it, however the folder is spelt.
TEST_F(Card, WriteProtectedFoldersRefuseEveryChangeInsideThem) {
    bc_card_create_folders("0:");
    const std::string sys = base_ + "/KEORBA/SYSTEM/";
    orbatest::write_file(sys + "A.BIN", "a");
    orbatest::write_file(sys + "TEMP/B.BIN", "b");
    for (const std::string& spelling : {std::string("KEORBA/SYSTEM"), std::string("KEORBA/SYSTEM/"),
                                        std::string("./KEORBA//SYSTEM"), base_ + "/KEORBA/SYSTEM",
                                        base_ + "/KEORBA/SYSTEM/", std::string("KEORBA/SYSTEM/."),
                                        std::string("KEORBA/SYSTEM/TEMP/.."), base_ + "/KEORBA/SYSTEM/.",
                                        base_ + "/KEORBA/SYSTEM/TEMP/.."}) {
        SCOPED_TRACE(spelling);
        const orbatest::CardWriteProtect locked(spelling + ":KEORBA/NOSUCH");
        for (const char* mode : {"wb", "ab", "r+b", "w+b"}) {
            errno = 0;
            EXPECT_EQ(bc_card_fopen(sys + "A.BIN", mode), nullptr) << mode;
            EXPECT_EQ(errno, EROFS) << mode;
            EXPECT_EQ(bc_card_fopen(sys + "NEW.BIN", mode), nullptr) << mode;
        }
        EXPECT_NE(bc_card_remove(sys + "A.BIN"), 0);
        EXPECT_EQ(bc_card_rename(sys + "A.BIN", sys + "C.BIN"), CardChange::refused);
        EXPECT_EQ(bc_card_rename(sys + "TEMP/B.BIN", sys + "B.BIN"), CardChange::refused);  // into the folder
        EXPECT_EQ(bc_card_rename(sys + "A.BIN", base_ + "/KEORBA/A.BIN"), CardChange::refused);  // out of it
        EXPECT_FALSE(bc_card_make_folder(sys + "NEW"));
        EXPECT_TRUE(bc_card_make_folder(sys + "TEMP"));  // already there
        // Reading goes on; the folders inside and beside it take changes.
        std::FILE* f = bc_card_fopen(sys + "A.BIN", "rb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        f = bc_card_fopen(sys + "TEMP/C.BIN", "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        EXPECT_EQ(bc_card_rename(sys + "TEMP/C.BIN", sys + "TEMP/D.BIN"), CardChange::done);
        EXPECT_EQ(bc_card_remove(sys + "TEMP/D.BIN"), 0);
        EXPECT_TRUE(bc_card_make_folder(base_ + "/KEORBA/NEW"));
        fs::remove(base_ + "/KEORBA/NEW");
    }
    EXPECT_EQ(orbatest::read_file(sys + "A.BIN"), "a");
    EXPECT_EQ(orbatest::read_file(sys + "TEMP/B.BIN"), "b");
    EXPECT_FALSE(fs::exists(sys + "NEW.BIN"));
    // Unlocked again.
    EXPECT_EQ(bc_card_rename(sys + "A.BIN", sys + "C.BIN"), CardChange::done);
}

// Write-protect entries name card folders relative to the base or as
// absolute paths; one that names no folder of the card is reported, since it
// protects nothing.
TEST_F(Card, WriteProtectEntriesNameCardFolders) {
    bc_card_create_folders("0:");
    const std::string alias = base_ + "/../" + fs::path(base_).filename().string() + ".alias";
    fs::remove(alias);
    fs::create_directory_symlink(base_, alias);
    struct Case {
        std::string entry;
        const char* folder;  // relative to the base; empty when none
    } cases[] = {
        {"KEORBA/SYSTEM", "KEORBA/SYSTEM"},
        {"KEORBA/SYSTEM/", "KEORBA/SYSTEM"},
        {"KEORBA//SYSTEM///", "KEORBA/SYSTEM"},
        {"./KEORBA/./SYSTEM", "KEORBA/SYSTEM"},
        {"KEORBA/OWFFILES/../SYSTEM", "KEORBA/SYSTEM"},
        {base_ + "/KEORBA/SYSTEM", "KEORBA/SYSTEM"},
        {base_ + "/KEORBA/SYSTEM/", "KEORBA/SYSTEM"},
        {base_ + "//KEORBA/./SYSTEM", "KEORBA/SYSTEM"},
        {"KEORBA/SYSTEM/.", "KEORBA/SYSTEM"},
        {"KEORBA/SYSTEM/TEMP/..", "KEORBA/SYSTEM"},
        {"KEORBA/SYSTEM/NOSUCH/../", "KEORBA/SYSTEM"},
        {base_ + "/KEORBA/SYSTEM/.", "KEORBA/SYSTEM"},
        {base_ + "/KEORBA/SYSTEM/TEMP/..", "KEORBA/SYSTEM"},
        {alias + "/KEORBA/SYSTEM/.", "KEORBA/SYSTEM"},
        {"KEORBA/.", "KEORBA"},
        {"KEORBA/..", "."},
        {base_ + "/.", "."},
        {alias + "/KEORBA/SYSTEM/", "KEORBA/SYSTEM"},  // the base by another way
        {"KEORBA", "KEORBA"},
        {".", "."},
        {base_ + "/", "."},
        {"../KEORBA/SYSTEM", ""},
        {"/elsewhere/KEORBA/SYSTEM", ""},
        {base_ + "/../KEORBA", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(bc_card_protected_folder(c.entry), c.folder);
    }

    // The base itself protected: KEORBA cannot be replaced, what is inside
    // it can.
    {
        const orbatest::CardWriteProtect locked(base_ + "/");
        EXPECT_EQ(bc_card_rename(base_ + "/KEORBA", base_ + "/OLD"), CardChange::refused);
        std::FILE* f = bc_card_fopen(base_ + "/KEORBA/X.BIN", "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }

    // Said once per entry that names nothing on the card.
    const orbatest::CardWriteProtect locked("KEORBA/SYSTEM/:/elsewhere:KEORBA/NOSUCH::" + base_ + "/KEORBA/");
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    bc_card_report_write_protect(out);
    std::rewind(out);
    std::string said;
    for (int ch; (ch = std::fgetc(out)) != EOF;) said += static_cast<char>(ch);
    std::fclose(out);
    EXPECT_EQ(said,
              "ORBA_WRITE_PROTECT: \"/elsewhere\" names no folder of the card in " + base_ +
                  "; it protects nothing\n"
                  "ORBA_WRITE_PROTECT: \"KEORBA/NOSUCH\" names no folder of the card in " + base_ +
                  "; it protects nothing\n");
    fs::remove(alias);
}

// A link, a second name of another file, a pipe or a folder where the card
// keeps a file, and a link in place of one of its folders: what the link
// points at is never changed, and a new file of the card replaces the link.
TEST_F(Card, ChangesNeverReachThroughALink) {
    bc_card_create_folders("0:");
    const std::string temp = base_ + "/KEORBA/SYSTEM/TEMP/";
    const std::string outside = base_ + "/outside";
    const std::string place = temp + "FILE.TMP";
    enum Stands { LINK, HARD_LINK, PIPE, FOLDER, NOTHING };
    struct Case {
        Stands stands;
        const char* mode;
        bool opens;
    } cases[] = {
        {LINK, "wb", true},       {LINK, "w+b", true},       {LINK, "ab", false},      {LINK, "r+b", false},
        {HARD_LINK, "wb", true},  {HARD_LINK, "ab", false},  {HARD_LINK, "r+b", false}, {PIPE, "wb", true},
        {PIPE, "ab", false},      {PIPE, "r+b", false},      {FOLDER, "wb", false},    {NOTHING, "ab", true},
        {NOTHING, "r+b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stands) + " " + c.mode);
        fs::remove_all(place);
        orbatest::write_file(outside, "outside");
        switch (c.stands) {
            case LINK: fs::create_symlink(outside, place); break;
            case HARD_LINK: fs::create_hard_link(outside, place); break;
            case PIPE: ASSERT_EQ(::mkfifo(place.c_str(), 0644), 0); break;
            case FOLDER: fs::create_directory(place); break;
            case NOTHING: break;
        }
        std::FILE* f = bc_card_fopen(place, c.mode);
        EXPECT_EQ(f != nullptr, c.opens);
        if (f != nullptr) {
            std::fputs("card", f);
            std::fclose(f);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(place)));
            EXPECT_EQ(orbatest::read_file(place), "card");
        }
        EXPECT_EQ(orbatest::read_file(outside), "outside");
    }

    // Renamed over a link: the link goes, its target stays. A link itself is
    // never renamed into place, and removing one leaves its target.
    fs::remove_all(place);
    orbatest::write_file(temp + "NEW.TMP", "new");
    fs::create_symlink(outside, temp + "FINAL");
    EXPECT_EQ(bc_card_rename(temp + "NEW.TMP", temp + "FINAL"), CardChange::done);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temp + "FINAL")));
    EXPECT_EQ(orbatest::read_file(temp + "FINAL"), "new");
    fs::create_symlink(outside, place);
    EXPECT_EQ(bc_card_rename(place, temp + "FINAL"), CardChange::refused);
    EXPECT_EQ(orbatest::read_file(temp + "FINAL"), "new");
    EXPECT_EQ(bc_card_remove(place), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(place)));
    EXPECT_EQ(orbatest::read_file(outside), "outside");

    // A folder of the card replaced by a link to a folder outside: nothing in
    // the outside folder is created, written, renamed or removed.
    const std::string elsewhere = base_ + "/elsewhere";
    fs::create_directories(elsewhere);
    orbatest::write_file(elsewhere + "/KEPT", "kept");
    fs::remove_all(base_ + "/KEORBA/SYSTEM/TEMP");
    fs::create_directory_symlink(elsewhere, base_ + "/KEORBA/SYSTEM/TEMP");
    EXPECT_EQ(bc_card_fopen(temp + "NEW", "wb"), nullptr);
    EXPECT_EQ(bc_card_fopen(temp + "KEPT", "wb"), nullptr);
    EXPECT_EQ(bc_card_fopen(temp + "KEPT", "ab"), nullptr);
    EXPECT_NE(bc_card_remove(temp + "KEPT"), 0);
    EXPECT_EQ(bc_card_rename(temp + "KEPT", base_ + "/KEORBA/KEPT"), CardChange::refused);
    orbatest::write_file(base_ + "/KEORBA/MINE", "mine");
    EXPECT_EQ(bc_card_rename(base_ + "/KEORBA/MINE", temp + "KEPT"), CardChange::refused);
    EXPECT_FALSE(bc_card_make_folder(temp + "SUB"));
    EXPECT_FALSE(bc_card_make_folder(base_ + "/KEORBA/SYSTEM/TEMP"));
    bc_card_create_folders("0:");
    EXPECT_EQ(orbatest::read_file(elsewhere + "/KEPT"), "kept");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(elsewhere)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"KEPT"});
    // Reading through it goes on.
    std::FILE* f = bc_card_fopen(temp + "KEPT", "rb");
    EXPECT_NE(f, nullptr);
    if (f) std::fclose(f);
    // A path outside the base is no path of the card.
    EXPECT_EQ(bc_card_fopen(elsewhere + "/../../x", "wb"), nullptr);

    // The card's own folder linked in from elsewhere (a card kept on another
    // disk) is the user's choice: the card works there.
    const std::string mounted = base_ + "/mounted";
    fs::rename(base_ + "/KEORBA", mounted);
    fs::remove(mounted + "/SYSTEM/TEMP");
    fs::create_directory_symlink(mounted, base_ + "/KEORBA");
    bc_card_create_folders("0:");
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(mounted + "/SYSTEM/TEMP")));
    f = bc_card_fopen(temp + "NEW", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(bc_card_rename(temp + "NEW", temp + "OLD"), CardChange::done);
    EXPECT_TRUE(fs::is_regular_file(mounted + "/SYSTEM/TEMP/OLD"));
}

// A file the user made read-only on the card is neither written, replaced
// nor removed, by any open for writing, a file renamed over it or a remove,
// as on a locked card. Also for root, whom the permission bits do not stop.
// Reading it goes on.
TEST_F(Card, ReadOnlyFileIsNeitherWrittenReplacedNorRemoved) {
    bc_card_create_folders("0:");
    cfg_load_at_start();
    const std::string kept = base_ + "/KEORBA/SYSTEM/TEMP/KEPT", fresh = base_ + "/KEORBA/SYSTEM/TEMP/NEW";
    for (const mode_t mode : {0444, 0400, 0555}) {
        SCOPED_TRACE(mode);
        orbatest::write_file(kept, "kept");
        ASSERT_EQ(::chmod(kept.c_str(), mode), 0);
        for (const char* m : {"wb", "w+b", "ab", "r+b"}) {
            errno = 0;
            std::FILE* f = bc_card_fopen(kept, m);
            EXPECT_EQ(f, nullptr) << m;
            if (f != nullptr) std::fclose(f);
            EXPECT_EQ(errno, EACCES) << m;
        }
        orbatest::write_file(fresh, "new");
        errno = 0;
        EXPECT_EQ(bc_card_rename(fresh, kept), CardChange::refused);
        EXPECT_EQ(errno, EACCES);
        errno = 0;
        EXPECT_NE(bc_card_remove(kept), 0);
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(orbatest::read_file(kept), "kept");
        std::FILE* f = bc_card_fopen(kept, "rb");
        EXPECT_NE(f, nullptr);
        if (f != nullptr) std::fclose(f);
        ::chmod(kept.c_str(), 0644);
    }

    // The settings file made read-only: a change is refused as on a locked
    // card, and the file keeps what it held.
    const std::string stored = orbatest::read_file(settings_path());
    ASSERT_EQ(::chmod(settings_path().c_str(), 0444), 0);
    const SettingsRecord before = cfg_settings;
    cfg_settings.points_per_screen = 300;
    EXPECT_EQ(cfg_save_change(before), ERR_FILE_WRITE);
    EXPECT_EQ(orbatest::read_file(settings_path()), stored);
    EXPECT_FALSE(fs::exists(base_ + "/KEORBA/KEORBA.SET.tmp"));
    ASSERT_EQ(::chmod(settings_path().c_str(), 0644), 0);
    cfg_settings.points_per_screen = 300;
    EXPECT_EQ(cfg_save_change(before), 0);
}

// A settings change the card refuses is undone in the record, so the record
// stays what the file holds.
TEST_F(Card, RefusedSettingsChangeGoesBackToTheStoredRecord) {
    bc_card_create_folders("0:");
    cfg_load_at_start();
    const std::string stored = orbatest::read_file(settings_path());
    const SettingsRecord before = cfg_settings;
    {
        const orbatest::CardWriteProtect locked("KEORBA");
        cfg_settings.keep_setup = 1;
        cfg_settings.points_per_screen = 300;
        EXPECT_EQ(cfg_save_change(before), ERR_FILE_WRITE);
        EXPECT_EQ(bytes_of(cfg_settings), bytes_of(before));
        EXPECT_EQ(orbatest::read_file(settings_path()), stored);
        EXPECT_FALSE(fs::exists(base_ + "/KEORBA/KEORBA.SET.tmp"));
    }
    cfg_settings.keep_setup = 1;
    EXPECT_EQ(cfg_save_change(before), 0);
    EXPECT_EQ(cfg_settings.keep_setup, 1);
    EXPECT_EQ(orbatest::read_file(settings_path())[26], 1);
}

TEST_F(Card, FirmwarePathsMapInsideTheCardOrAreRefused) {
    const std::string longest = "0:/KEORBA/" + std::string(69, 'A');  // 79 characters
    struct Case {
        const char* path;
        const char* want;  // relative to the base; null when refused
    } cases[] = {
        {"0:/KEORBA/OWFFILES/00000001.OWF", "KEORBA/OWFFILES/00000001.OWF"},
        {"0:/KEORBA/SYSTEM/TEMP", "KEORBA/SYSTEM/TEMP"},
        {"KEORBA/HELP/HelpEnUs/index.htm", "KEORBA/HELP/HelpEnUs/index.htm"},
        {"0x/KEORBA", "0x/KEORBA"},  // only the card prefix itself is dropped
        {longest.c_str(), longest.c_str() + 3},
        {"0:/../x", nullptr},
        {"0:/KEORBA/../../etc/passwd", nullptr},
        {"../KEORBA.SET", nullptr},
        {"0://etc/passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"0:/KEORBA\\..\\x", nullptr},
        {"0:/KEORBA\\OWFFILES", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        std::string out = "stale";
        EXPECT_EQ(bc_map_path(c.path, out), c.want != nullptr);
        EXPECT_EQ(out, c.want ? base_ + "/" + c.want : "");
    }
    std::string out;
    EXPECT_FALSE(bc_map_path((longest + "B").c_str(), out)) << "80 characters";
}
