// The setup record's presets and the routines the screens use on it.
#include <gtest/gtest.h>

#include <cstring>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "editions/edition.h"
#include "gui/strtab.h"
#include "tests/support/damaged_setups.h"

TEST(ModePresets, PretriggerRuleOnLoading) {
    struct Case {
        u32 preset;
        f32 pretrigger;
    } cases[] = {{1, 0.01f}, {10, 0.0f}, {18, 8.0f}, {47, 10.0f}, {58, 0.0f},
                 {59, 0.0f}, {60, 0.0f}, {61, 0.0f}, {8, 0.0f},   {0, 0.001f}};
    for (const Case& c : cases) {
        mode_load_preset(c.preset);
        EXPECT_FLOAT_EQ(+mode_current.pretrigger, c.pretrigger) << c.preset;
        EXPECT_EQ(mode_get_preset_index(), c.preset);
        // The stored pretrigger itself stays in the reserved float.
        EXPECT_FLOAT_EQ(+mode_current.reserved, PRESET_TABLE[c.preset].pretrigger);
    }
}

TEST(ModePresets, LoadingSetsTheFrontEndRanges) {
    afe_enable();
    mode_load_preset(24);
    u8 a = 0, b = 0;
    afe_get_ranges(&a, &b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 1);
    afe_disable();
    mode_load_preset(0);
    afe_get_ranges(&a, &b);
    EXPECT_EQ(a, 5);   // a disabled front end keeps its ranges
    afe_enable();
}

TEST(ModePresets, ModifiedTracksTheByteSum) {
    const u32 sum = mode_load_preset(1);
    EXPECT_EQ(sum, mode_checksum(&mode_current));
    EXPECT_EQ(mode_is_modified(), 0);
    mode_set_trigger_level(0.3f);
    EXPECT_FLOAT_EQ(mode_get_trigger_level(), 0.3f);
    EXPECT_EQ(mode_is_modified(), 1);
    mode_mark_saved();
    EXPECT_EQ(mode_is_modified(), 0);
}

TEST(ModePresets, PicturePath) {
    char out[64];
    for (u32 n : {42u, 43u, 44u, 61u}) {
        std::strcpy(out, "untouched");
        EXPECT_EQ(mode_get_picture_path(&PRESET_TABLE[n], out), MODE_ERR_NO_PICTURE) << n;
        EXPECT_STREQ(out, "untouched");
    }
    EXPECT_EQ(mode_get_picture_path(&PRESET_TABLE[0], out), 0);
    EXPECT_STREQ(out, "USERMAN/DOVRINE/DOVRINE.OBM");
}

TEST(ModePresets, TableIsCompleteAndConsistent) {
    DeviceMode zero{};
    EXPECT_EQ(std::memcmp(&PRESET_TABLE[PRESET_COUNT], &zero, sizeof zero), 0);
    for (int n = 0; n < PRESET_COUNT; ++n) {
        const DeviceMode& m = PRESET_TABLE[n];
        EXPECT_EQ(+m.signal_pair, n);
        EXPECT_EQ(+m.points_per_screen, 200);
        EXPECT_EQ(+m.channel_b_enabled, (n >= 58 && n <= 60) ? 0 : 1) << n;
        EXPECT_EQ(+m.source_enabled, (n >= 58 && n <= 61) ? 0 : 1) << n;
        EXPECT_EQ(+m.time_mode_enabled, n == 0 ? 1 : 0) << n;
    }
    EXPECT_FLOAT_EQ(+PRESET_TABLE[58].sweep_max, 0.2f);
    EXPECT_FLOAT_EQ(+PRESET_TABLE[8].recorder_window, 600.0f);
    EXPECT_FLOAT_EQ(+PRESET_TABLE[8].recorder_max, 3600.0f);
    EXPECT_FLOAT_EQ(+PRESET_TABLE[0].roll_min, 1.0f);
    EXPECT_EQ(+PRESET_TABLE[37].channel[0].probe, 6);
    EXPECT_FLOAT_EQ(+PRESET_TABLE[37].trigger_level, 0.002f);
    EXPECT_EQ(+PROBE_TABLE[PROBE_COUNT].scale, 0.0f);
    EXPECT_STREQ(+PROBE_TABLE[9].unit, "MPa");
}

// Every preset, as stored and as loaded, passes the check that files must
// pass, in every edition: a test entry never opens a setup that a stored
// file of the same bytes could not bring back.
TEST(ModePresets, EveryPresetPassesTheFileCheckInEveryEdition) {
    const Edition* const saved = g_edition;
    for (const Edition* ed : {&EDITION_BASIC, &EDITION_JAPAN, &EDITION_VIETNAM}) {
        g_edition = ed;
        const u16 texts = static_cast<u16>(edition_text_count());
        for (u32 n = 0; n < PRESET_COUNT; ++n) {
            EXPECT_EQ(mode_is_valid(&PRESET_TABLE[n], texts), 1) << ed->letter << " preset " << n;
            mode_load_preset(n);
            EXPECT_EQ(mode_is_valid(&mode_current, texts), 1) << ed->letter << " loaded preset " << n;
        }
    }
    g_edition = saved;
}

// The check needs no installed text table: only the count it is given.
TEST(ModePresets, TheCheckBoundsTheTitleByTheCountItIsGiven) {
    DeviceMode m = PRESET_TABLE[1];
    EXPECT_EQ(mode_is_valid(&m, static_cast<u16>(m.title_text + 1)), 1);
    EXPECT_EQ(mode_is_valid(&m, m.title_text), 0);
    EXPECT_EQ(mode_is_valid(&m, 0), 0);
}

// A switch reads as on where it is tested for 1 and as off where it is tested
// for 0: at every switch of every preset, every value but 0 and 1 is refused.
TEST(ModePresets, SwitchesOtherThanOffAndOnAreRefused) {
    const u16 texts = static_cast<u16>(edition_text_count());
    for (u32 n = 0; n < PRESET_COUNT; ++n) {
        for (const orbatest::SetupSwitch& sw : orbatest::setup_switches()) {
            for (int value = 0; value <= 255; ++value) {
                DeviceMode m = PRESET_TABLE[n];
                sw.field(m) = static_cast<u8>(value);
                EXPECT_EQ(mode_is_valid(&m, texts), value <= 1 ? 1 : 0)
                    << "preset " << n << " " << sw.name << " " << value;
            }
        }
    }
}
