// The stored setup KEORBA/SYSTEM/LABSCOPE.ODM: round trip, and every kind of
// damaged or foreign file falls back to preset 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "board/vcl_main.h"
#include "gui/strtab.h"
#include "tests/support/damaged_setups.h"
#include "tests/support/run_program.h"

namespace {

class ModeFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = orbatest::scratch_dir();
        std::filesystem::create_directories(dir_ + "/KEORBA/SYSTEM");
        bc_base_path = dir_;
        cfg_defaults();
        cfg_settings.keep_setup = 1;
    }
    void TearDown() override { cfg_defaults(); }
    std::string path() const { return dir_ + "/KEORBA/SYSTEM/LABSCOPE.ODM"; }

    // A stored copy of preset 5 with its level moved, so that it differs from
    // preset 0.
    std::string stored_setup() {
        mode_load_preset(5);
        mode_set_trigger_level(0.7f);
        hal_mode_file_save();
        return orbatest::read_file(path());
    }

    static u32 sum(const std::string& s, std::size_t from, std::size_t to) {
        u32 r = 0;
        for (std::size_t i = from; i < to; ++i) r += static_cast<u8>(s[i]);
        return r;
    }
    static void put32(std::string& s, std::size_t at, u32 v) { std::memcpy(&s[at], &v, 4); }
    // Rewrites both sums so that only the intended damage remains.
    static void reseal(std::string& s) {
        put32(s, 44, sum(s, 48, 48 + 130));
        put32(s, 0, sum(s, 4, 48));
    }

    bool loads_preset_zero(const std::string& bytes) {
        orbatest::write_file(path(), bytes);
        mode_load_preset(7);
        hal_mode_file_load();
        return std::memcmp(&mode_current, &PRESET_TABLE[0], sizeof(DeviceMode)) == 0 &&
               mode_get_preset_index() == 0;
    }

    std::string dir_;
};

}  // namespace

TEST_F(ModeFile, RoundTrip) {
    const std::string bytes = stored_setup();
    ASSERT_EQ(bytes.size(), 182u);
    EXPECT_EQ(bytes.substr(8, 9), std::string("LabScope\0", 9));
    u32 version = 0, length = 0;
    std::memcpy(&version, &bytes[4], 4);
    std::memcpy(&length, &bytes[40], 4);
    EXPECT_EQ(version, 1u);
    EXPECT_EQ(length, 134u);
    const DeviceMode saved = mode_current;

    mode_load_preset(7);
    hal_mode_file_load();
    EXPECT_EQ(std::memcmp(&mode_current, &saved, sizeof saved), 0);
    EXPECT_EQ(mode_is_modified(), 0);
    EXPECT_EQ(mode_get_preset_index(), 7u);   // the index stays as it was
}

TEST_F(ModeFile, ReservedFloatIsOutsideTheSum) {
    std::string bytes = stored_setup();
    const DeviceMode saved = mode_current;
    bytes[48 + 131] ^= 0x40;
    orbatest::write_file(path(), bytes);
    mode_load_preset(7);
    hal_mode_file_load();
    EXPECT_EQ(+mode_current.trigger_level, +saved.trigger_level);
    EXPECT_NE(+mode_current.reserved, +saved.reserved);
}

TEST_F(ModeFile, DamagedOrForeignFilesLoadPresetZero) {
    const std::string good = stored_setup();
    const std::size_t d = 48;   // the setup begins here
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"changed byte", [](std::string& s) { s[48 + 20] ^= 1; }},
        {"changed header byte", [](std::string& s) { s[10] ^= 1; }},
        {"version 2", [](std::string& s) { put32(s, 4, 2); put32(s, 0, sum(s, 4, 48)); }},
        {"length 135", [](std::string& s) { put32(s, 40, 135); put32(s, 0, sum(s, 4, 48)); s += '\0'; }},
        {"length 100", [](std::string& s) { put32(s, 40, 100); put32(s, 0, sum(s, 4, 48)); }},
        {"cut short", [](std::string& s) { s.resize(150); }},
        {"header only", [](std::string& s) { s.resize(40); }},
        {"empty", [](std::string& s) { s.clear(); }},
        {"range 9", [d](std::string& s) { s[d + 50 + 5] = 9; reseal(s); }},
        {"range below lowest", [d](std::string& s) { s[d + 64 + 3] = 4; s[d + 64 + 5] = 2; reseal(s); }},
        {"offset 11", [d](std::string& s) { put32(s, d + 60, 11); reseal(s); }},
        {"offset -2^31", [d](std::string& s) { put32(s, d + 74, 0x80000000u); reseal(s); }},
        {"probe 200", [d](std::string& s) { s[d + 50 + 1] = static_cast<char>(200); reseal(s); }},
        {"NaN window", [d](std::string& s) {
             const f32 nan = std::numeric_limits<f32>::quiet_NaN();
             std::memcpy(&s[d + 92], &nan, 4);
             reseal(s);
         }},
        {"zero roll window", [d](std::string& s) { std::memset(&s[d + 104], 0, 4); reseal(s); }},
        {"guide path with ..", [d](std::string& s) {
             std::memcpy(&s[d + 9], "../../etc/PASSWD.OBM", 21);
             reseal(s);
         }},
        {"absolute guide path", [d](std::string& s) { std::memcpy(&s[d + 9], "/ETC/X.OBM", 11); reseal(s); }},
        {"guide path without end", [d](std::string& s) { std::memset(&s[d + 9], 'A', 41); reseal(s); }},
        {"sampling mode 4", [d](std::string& s) { s[d + 4] = 4; reseal(s); }},
        {"time mode 3", [d](std::string& s) { s[d + 79] = 3; reseal(s); }},
        {"channel count 3", [d](std::string& s) { s[d + 6] = 3; reseal(s); }},
        {"trigger source 0", [d](std::string& s) { s[d + 123] = 0; reseal(s); }},
        {"slope 1", [d](std::string& s) { s[d + 125] = 1; reseal(s); }},
        {"signal pair 62", [d](std::string& s) { s[d + 0] = 62; reseal(s); }},
        {"title beyond the texts", [d](std::string& s) { s[d + 2] = static_cast<char>(0xFF); s[d + 3] = 0x7F; reseal(s); }},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        EXPECT_TRUE(loads_preset_zero(bytes)) << c.what;
    }
    // The undamaged file still loads.
    EXPECT_FALSE(loads_preset_zero(good));
}

// Files whose sums are right but whose setup the screens could not draw: each
// loads preset 0, and leaving the scope then stores preset 0, not the damage.
TEST_F(ModeFile, SetupsTheScreensCannotDrawLoadPresetZero) {
    for (const orbatest::DamagedSetup& c : orbatest::damaged_setups()) {
        mode_load_preset(5);
        c.damage(mode_current);
        hal_mode_file_save();
        const std::string bytes = orbatest::read_file(path());
        ASSERT_EQ(bytes.size(), 48u + sizeof(DeviceMode)) << c.name;
        EXPECT_TRUE(loads_preset_zero(bytes)) << c.name;
        hal_mode_file_save();
        mode_load_preset(7);
        hal_mode_file_load();
        EXPECT_EQ(std::memcmp(&mode_current, &PRESET_TABLE[0], sizeof(DeviceMode)), 0) << c.name;
    }
}

TEST_F(ModeFile, KeepSetupOffIgnoresAndKeepsNothing) {
    const std::string good = stored_setup();
    cfg_settings.keep_setup = 0;
    EXPECT_TRUE(loads_preset_zero(good));
    mode_load_preset(9);
    EXPECT_EQ(hal_mode_file_save(), 0);              // nothing to store is no refusal
    EXPECT_EQ(orbatest::read_file(path()), good);   // not rewritten
    EXPECT_EQ(hal_mode_file_delete(), 0);            // deleting ignores the switch
    EXPECT_FALSE(orbatest::file_exists(path()));
    cfg_settings.keep_setup = 1;
    EXPECT_TRUE(loads_preset_zero(""));
    std::filesystem::remove(path());
    mode_load_preset(7);
    hal_mode_file_load();
    EXPECT_EQ(mode_get_preset_index(), 0u);
}

// A folder or a read-only file left under the temporary name is not the
// save's to replace, and blocks no save: it is made under another
// temporary name, which does not stay.
TEST_F(ModeFile, LeftoversUnderTheTemporaryNameBlockNoSave) {
    const std::string temp = dir_ + "/KEORBA/SYSTEM/LABSCOPE.TMP";
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a read-only file");
        const std::string good = stored_setup();
        std::filesystem::remove_all(temp);
        if (folder) {
            std::filesystem::create_directory(temp);
        } else {
            orbatest::write_file(temp, "left over");
            ASSERT_EQ(::chmod(temp.c_str(), 0444), 0);
        }
        mode_load_preset(9);
        EXPECT_EQ(hal_mode_file_save(), 0);
        EXPECT_NE(orbatest::read_file(path()), good);
        EXPECT_EQ(std::filesystem::is_directory(temp), folder);
        if (!folder) {
            EXPECT_EQ(orbatest::read_file(temp), "left over");
        }
        EXPECT_FALSE(orbatest::file_exists(dir_ + "/KEORBA/SYSTEM/LABSCOPE-1.TMP"));
    }
}

// A full card: the temporary file is made but takes no bytes. The save is
// refused and the setup before stays.
TEST_F(ModeFile, AFullCardRefusesTheSaveAndKeepsThePreviousFile) {
    const std::string good = stored_setup();
    mode_load_preset(9);
    u16 rc;
    {
        const orbatest::FullCard full;
        rc = hal_mode_file_save();
    }
    EXPECT_EQ(rc, ERR_FILE_WRITE);
    EXPECT_EQ(orbatest::read_file(path()), good);
    EXPECT_FALSE(orbatest::file_exists(dir_ + "/KEORBA/SYSTEM/LABSCOPE.TMP"));
}

// A folder named like the stored setup is no stored setup: saving over it
// is refused, loading passes it by, and deleting leaves it, empty or not.
TEST_F(ModeFile, AFolderNamedLikeTheStoredSetupIsLeftAlone) {
    for (const bool empty : {true, false}) {
        std::filesystem::create_directory(path());
        if (!empty) orbatest::write_file(path() + "/mine.txt", "mine");
        mode_load_preset(9);
        EXPECT_EQ(hal_mode_file_save(), ERR_FILE_WRITE);
        EXPECT_FALSE(orbatest::file_exists(dir_ + "/KEORBA/SYSTEM/LABSCOPE.TMP"));
        hal_mode_file_load();
        EXPECT_EQ(mode_get_preset_index(), 0u);
        EXPECT_EQ(hal_mode_file_delete(), 0);
        EXPECT_TRUE(std::filesystem::is_directory(path())) << empty;
        std::filesystem::remove_all(path());
    }
}
