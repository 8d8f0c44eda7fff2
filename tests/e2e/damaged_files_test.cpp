// A damaged storage card as a user meets it: a stored setup and a waveform
// file whose sums are right but whose setup could not be drawn (a window of
// 1e-12 s, FLT_MAX or NaN, a pretrigger of 1e30, a range the probe does not
// allow ...). The lab scope opens with preset 0 and stores preset 0 again
// when it is left; the waveform file is refused with the box a file cut
// short gives. Under the sanitizer build any undefined conversion of such a
// value on the way would end the run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_owf_file.h"
#include "board/bc_settings.h"
#include "board/vcl_main.h"
#include "editions/edition.h"
#include "tests/support/damaged_setups.h"
#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
namespace taps = orbatest::taps;

namespace {

// Writes the stored setup and the waveform file 00000001.OWF of a setup, with
// sums and blocks as the program writes them, and settings that keep the
// setup.
void write_card(const std::string& dir, const DeviceMode& m, bool cut_short) {
    std::filesystem::create_directories(dir + "/KEORBA/SYSTEM");
    std::filesystem::create_directories(dir + "/KEORBA/OWFFILES");
    const std::string saved_base = bc_base_path;
    bc_base_path = dir;
    cfg_defaults();
    cfg_settings.keep_setup = 1;
    bc_set_save();
    mode_current = m;
    hal_mode_file_save();
    save_waveform(m, 128, 128);
    if (cut_short) {
        const std::string f = dir + "/KEORBA/OWFFILES/00000001.OWF";
        std::filesystem::resize_file(f, std::filesystem::file_size(f) - 1);
    }
    cfg_defaults();
    bc_base_path = saved_base;
}

// Opens the lab scope, runs and stops it, opens the waveform file, closes the
// refusal, leaves the scope and switches off.
RunResult run_card(const std::string& dir) {
    return run_headless(program_path('B'), dir,
                        taps::BOOT + taps::OPEN_SCOPE + "shot scope.png\n" + taps::RUN_STOP + taps::RUN_STOP +
                            taps::FILE_BUTTON + taps::PANEL_OPEN + taps::FIRST_FILE + "shot refused.png\n" +
                            taps::BOX_OK + taps::SCOPE_EXIT + taps::POWER);
}

class DamagedCard : public ::testing::TestWithParam<DamagedSetup> {};

}  // namespace

TEST_P(DamagedCard, ScopeStartsFromPresetZeroAndRefusesTheWaveformLikeAShortFile) {
    const std::string dir = scratch_dir();
    DeviceMode m = PRESET_TABLE[0];
    GetParam().damage(m);
    write_card(dir, m, false);
    ASSERT_EQ(mode_is_valid(&m, static_cast<u16>(edition_text_count())), 0);
    const RunResult r = run_card(dir);
    ASSERT_EQ(r.status, 0) << r.err;

    // Preset 0 was used and is what was stored again; every acquisition
    // set-up writes the points per screen of the settings into it.
    DeviceMode stored;
    ASSERT_TRUE(stored_setup(dir, &stored));
    DeviceMode want = PRESET_TABLE[0];
    want.points_per_screen = stored.points_per_screen;
    EXPECT_EQ(std::memcmp(&stored, &want, sizeof want), 0);

    expect_matches_reference(dir + "/refused.png", "damaged_waveform_refused");
}

INSTANTIATE_TEST_SUITE_P(Setups, DamagedCard, ::testing::ValuesIn(damaged_setups()),
                         [](const ::testing::TestParamInfo<DamagedSetup>& p) { return p.param.name; });

// The other side of the check: the farthest level a stored setup may hold,
// on the probe and range that print it widest, is read out inside the
// trigger pop-up. The screen right of the pop-up (the scale and the side
// menu) is the same as with a level of 0.
TEST(DamagedCardLimits, TheFarthestLevelAFileMayHoldIsReadOutInsideTheTriggerPopUp) {
    struct Case {
        const char* name;
        u16 probe;
        u8 range;
        f32 level;
    } cases[] = {
        {"probe_0_range_0", 0, 0, -80.0f},   // "-80000.00 mV"
        {"probe_6_range_0", 6, 0, -80.0f},   // "-80000.00  A"
        {"probe_8", 8, 4, -80.0f},           // "-8000.00 kPa"
        {"probe_3_range_0", 3, 0, 80.0f},
    };
    auto trigger_shot = [](const std::string& dir, const DeviceMode& m) {
        write_card(dir, m, false);
        EXPECT_EQ(mode_is_valid(&m, static_cast<u16>(edition_text_count())), 1);
        const RunResult r = run_headless(program_path('B'), dir,
                                         taps::BOOT + taps::OPEN_SCOPE + taps::TRIGGER + "shot trigger.png\n" +
                                             taps::CLOSE_TRIGGER + taps::SCOPE_EXIT + taps::POWER);
        EXPECT_EQ(r.status, 0) << r.err;
        return load_png(dir + "/trigger.png");
    };
    const std::string base = scratch_dir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceMode m = PRESET_TABLE[0];
        ChannelSetup& a = m.channel[0];
        a.probe = c.probe;
        a.range_lowest = PROBE_TABLE[c.probe].range_lowest;
        a.range_highest = PROBE_TABLE[c.probe].range_highest;
        a.range = c.range;
        m.trigger_level = 0.0f;
        const plat::RgbImage zero = trigger_shot(base + "/" + c.name + "_zero", m);
        m.trigger_level = c.level;
        const plat::RgbImage far = trigger_shot(base + "/" + c.name, m);
        int differences = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 631; x < 800; ++x) differences += pixel(zero, x, y) != pixel(far, x, y);
        EXPECT_EQ(differences, 0);
    }
}

// The box the damaged setups are compared with: a sound setup in a file cut
// short by one byte.
TEST(DamagedCardReference, AWaveformFileCutShortGivesTheSameBox) {
    const std::string dir = scratch_dir();
    write_card(dir, PRESET_TABLE[0], true);
    const RunResult r = run_card(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_matches_reference(dir + "/refused.png", "damaged_waveform_refused");
}
