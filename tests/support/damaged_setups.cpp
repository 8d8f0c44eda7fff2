#include "tests/support/damaged_setups.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <vector>

#include "acquisition/acq.h"
#include "board/bc_owf_file.h"
#include "board/bc_settings.h"
#include "board/vcl_main.h"

namespace orbatest {

namespace {

constexpr f32 NaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 INF = std::numeric_limits<f32>::infinity();
constexpr f32 DENORMAL = 3.3e-39f;

// The damaged window is the one of the setup's own time mode, so that the
// screen would draw with it.
void sweep(DeviceMode& m) {
    m.time_mode = TIME_MODE_SWEEP;
    m.pretrigger = 0.0f;
}
void roll(DeviceMode& m) {
    m.time_mode = TIME_MODE_ROLL;
    m.pretrigger = 0.0f;
}
void recorder(DeviceMode& m) {
    m.time_mode = TIME_MODE_RECORDER;
    m.pretrigger = 0.0f;
}

#define WINDOW_CASES(mode, field)                                                                    \
    {#mode "_window_0", [](DeviceMode& m) { mode(m); m.field = 0.0f; }},                              \
    {#mode "_window_denormal", [](DeviceMode& m) { mode(m); m.field = DENORMAL; m.mode##_min = 0.0f; }}, \
    {#mode "_window_1e_12", [](DeviceMode& m) { mode(m); m.field = 1e-12f; m.mode##_min = 1e-12f; }},   \
    {#mode "_window_1e30", [](DeviceMode& m) { mode(m); m.field = 1e30f; m.mode##_max = 1e30f; }},      \
    {#mode "_window_FLT_MAX", [](DeviceMode& m) { mode(m); m.field = FLT_MAX; m.mode##_max = FLT_MAX; }}, \
    {#mode "_window_NaN", [](DeviceMode& m) { mode(m); m.field = NaN; }},                             \
    {#mode "_window_infinite", [](DeviceMode& m) { mode(m); m.field = INF; m.mode##_max = INF; }}

#define SWITCH(name, member) {#name, [](DeviceMode& m) -> u8& { return m.member; }}

// The largest level any probe shows: 20 V full scale, four full scales from 0.
constexpr f32 LEVEL_REACH_V = 80.0f;

std::vector<DamagedSetup> all_cases() {
    std::vector<DamagedSetup> cases = {
        WINDOW_CASES(sweep, sweep_window),
        WINDOW_CASES(roll, roll_window),
        WINDOW_CASES(recorder, recorder_window),
        // Minimum above maximum, the window between them.
        {"sweep_minimum_above_maximum",
         [](DeviceMode& m) { sweep(m); m.sweep_min = 1.0f; m.sweep_max = 1e-3f; m.sweep_window = 10e-3f; }},
        {"roll_minimum_above_maximum",
         [](DeviceMode& m) { roll(m); m.roll_min = 10.0f; m.roll_max = 5.0f; m.roll_window = 8.0f; }},
        {"recorder_minimum_above_maximum",
         [](DeviceMode& m) { recorder(m); m.recorder_min = 100.0f; m.recorder_max = 50.0f; m.recorder_window = 60.0f; }},
        // Consistent among themselves, but beyond what the time base steps to.
        {"sweep_beyond_the_longest_step",
         [](DeviceMode& m) { sweep(m); m.sweep_max = 5.0f; m.sweep_window = 5.0f; }},
        {"sweep_below_the_shortest_step",
         [](DeviceMode& m) { sweep(m); m.sweep_min = 0.5e-6f; m.sweep_window = 0.5e-6f; }},
        {"roll_below_the_shortest_step",
         [](DeviceMode& m) { roll(m); m.roll_min = 0.5f; m.roll_window = 0.5f; }},
        {"recorder_beyond_the_longest_step",
         [](DeviceMode& m) { recorder(m); m.recorder_max = 10000.0f; m.recorder_window = 10000.0f; }},
        // The window of another time mode is checked as well: the time-base
        // pop-up can switch to it.
        {"roll_window_0_in_a_sweep_setup", [](DeviceMode& m) { sweep(m); m.roll_window = 0.0f; }},
        {"pretrigger_1e30", [](DeviceMode& m) { sweep(m); m.pretrigger = 1e30f; }},
        {"pretrigger_minus_1e30", [](DeviceMode& m) { sweep(m); m.pretrigger = -1e30f; }},
        {"pretrigger_beyond_the_window", [](DeviceMode& m) { sweep(m); m.pretrigger = m.sweep_window * 2.0f; }},
        {"pretrigger_NaN", [](DeviceMode& m) { sweep(m); m.pretrigger = NaN; }},
        // The pressure sensor of row 9 allows range 4 only.
        {"range_the_probe_does_not_allow",
         [](DeviceMode& m) { m.channel[0].probe = 9; m.channel[0].range = 1; }},
        {"trigger_level_NaN", [](DeviceMode& m) { m.trigger_level = NaN; }},
        {"trigger_level_infinite", [](DeviceMode& m) { m.trigger_level = -INF; }},
        // Finite, but a read-out of 40 characters.
        {"trigger_level_1e30", [](DeviceMode& m) { m.trigger_level = 1e30f; }},
        {"trigger_level_minus_FLT_MAX", [](DeviceMode& m) { m.trigger_level = -FLT_MAX; }},
        // Just beyond what the widest probe and range can show, in a setup
        // where the user may pick any probe.
        {"trigger_level_beyond_every_probe", [](DeviceMode& m) {
             m.channel[0].probe_enabled = 1;
             m.channel[1].probe_enabled = 1;
             m.trigger_level = LEVEL_REACH_V * 1.01f;
         }},
        // The 1:10000 probe shows 8 V at most: a level the probe choice of
        // preset 0 would reach is too much where the probes are fixed.
        {"trigger_level_beyond_fixed_probes", [](DeviceMode& m) {
             for (ChannelSetup& c : m.channel) {
                 c.probe_enabled = 0;
                 c.probe = 3;
                 c.range_lowest = 0;
                 c.range_highest = 3;
                 c.range = 3;
             }
             m.trigger_level = 10.0f;
         }},
    };
    // The switches at the two ends of the values that mean neither off nor on.
    for (const SetupSwitch& s : setup_switches())
        for (const u8 value : {u8{2}, u8{255}})
            cases.push_back({s.name + "_" + std::to_string(value), [s, value](DeviceMode& m) { s.field(m) = value; }});
    return cases;
}

}  // namespace

const std::vector<SetupSwitch>& setup_switches() {
    static const std::vector<SetupSwitch> switches = {
        SWITCH(channel_b_switch_enabled, channel_b_enabled),
        SWITCH(time_mode_choice_enabled, time_mode_enabled),
        SWITCH(trigger_mode_choice_enabled, trigger_mode_enabled),
        SWITCH(source_choice_enabled, source_enabled),
        SWITCH(slope_choice_enabled, slope_enabled),
        SWITCH(a_probe_choice_enabled, channel[0].probe_enabled),
        SWITCH(a_invert_enabled, channel[0].invert_enabled),
        SWITCH(a_inverted, channel[0].inverted),
        SWITCH(a_unipolar_enabled, channel[0].unipolar_enabled),
        SWITCH(a_unipolar, channel[0].unipolar),
        SWITCH(b_probe_choice_enabled, channel[1].probe_enabled),
        SWITCH(b_invert_enabled, channel[1].invert_enabled),
        SWITCH(b_inverted, channel[1].inverted),
        SWITCH(b_unipolar_enabled, channel[1].unipolar_enabled),
        SWITCH(b_unipolar, channel[1].unipolar),
    };
    return switches;
}

const std::vector<DamagedSetup>& damaged_setups() {
    static const std::vector<DamagedSetup> cases = all_cases();
    return cases;
}

void save_waveform(const DeviceMode& m, u8 a, u8 b) {
    AcquisitionSnapshot snap{};
    snap.regs.samples = 1000;
    snap.regs.total_length = 2000;
    snap.regs.period = 10000;
    snap.regs.channel_mask = 3;
    snap.captured = 1;
    std::vector<u8> buf_a(ACQ_BUFFER_SIZE, a), buf_b(ACQ_BUFFER_SIZE, b);
    EXPECT_EQ(hal_owf_save("0:/KEORBA/OWFFILES/00000001.OWF", &m, &snap, buf_a.data(), buf_b.data()), 0);
}

bool stored_setup(const std::string& dir, DeviceMode* out) {
    const std::string saved_base = bc_base_path;
    bc_base_path = dir;
    cfg_defaults();
    cfg_settings.keep_setup = 1;
    mode_load_preset(7);
    hal_mode_file_load();
    // A refused file loads preset 0; a loaded one keeps the preset index.
    const bool loaded = mode_get_preset_index() == 7;
    if (out != nullptr) *out = mode_current;
    cfg_defaults();
    mode_load_preset(0);
    bc_base_path = saved_base;
    return loaded;
}

}  // namespace orbatest
