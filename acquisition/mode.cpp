// The live scope setup and the routines the screens use on it.
#include "acquisition/mode.h"

#include <cmath>
#include <cstring>

#include "acquisition/acq.h"
#include "acquisition/sim.h"
#include "board/file_block.h"

DeviceMode mode_current;

namespace {
u32 g_preset_index = 0;
u32 g_baseline_sum = 0;
}  // namespace

f32 mode_range_full_scale(u8 range) {
    return range < RANGE_COUNT ? RANGE_FULL_SCALE_V[range] : RANGE_FULL_SCALE_V[RANGE_COUNT - 1];
}

u32 mode_checksum(const DeviceMode* m) { return file_byte_sum(m, sizeof *m); }

u32 mode_load_preset(u32 n) {
    if (n >= PRESET_COUNT) n = 0;
    mode_current = PRESET_TABLE[n];
    g_preset_index = n;

    DeviceMode& m = mode_current;
    if (m.sampling_mode > SAMPLING_TWO_PASS) m.sampling_mode = SAMPLING_SINGLE;
    // The split views start without a pretrigger.
    m.pretrigger = m.sampling_mode != SAMPLING_SINGLE ? 0.0f : mode_pretrigger_for(&m, m.pretrigger);
    afe_set_ranges(m.channel[0].range, m.channel[1].range);
    g_baseline_sum = mode_checksum(&mode_current);
    return g_baseline_sum;
}

void mode_mark_saved() { g_baseline_sum = mode_checksum(&mode_current); }

u8 mode_is_modified() { return mode_checksum(&mode_current) != g_baseline_sum ? 1 : 0; }

u32 mode_get_preset_index() { return g_preset_index; }

f32 mode_pretrigger_for(const DeviceMode* m, f32 asked) {
    switch (m->time_mode) {
    case TIME_MODE_SWEEP: return m->trigger_mode == TRIG_MODE_OFF ? 0.0f : asked;
    case TIME_MODE_ROLL: return m->roll_window;
    default: return 0.0f;
    }
}

void mode_set_pretrigger(f32 seconds) { mode_current.pretrigger = seconds; }

void mode_set_trigger_level(f32 volts) { mode_current.trigger_level = volts; }

f32 mode_get_trigger_level() { return mode_current.trigger_level; }

u16 mode_get_picture_path(const DeviceMode* m, char* out) {
    if (m->picture[0] == '\0') return MODE_ERR_NO_PICTURE;
    std::size_t n = 0;
    while (n < MODE_PICTURE_LEN - 1 && m->picture[n] != '\0') ++n;
    std::memcpy(out, m->picture, n);
    out[n] = '\0';
    return 0;
}

f32 mode_time_window(const DeviceMode* m) {
    switch (m->time_mode) {
    case TIME_MODE_ROLL: return m->roll_window;
    case TIME_MODE_RECORDER: return m->recorder_window;
    default: return m->sweep_window;
    }
}

namespace {

// minimum <= window <= maximum, all within [shortest, longest]; NaN fails
// every comparison.
bool windows_valid(f32 min, f32 window, f32 max, f32 shortest, f32 longest) {
    return shortest <= min && min <= window && window <= max && max <= longest;
}

// The one-byte switches are read as "== 1" in some places and as "!= 0" in
// others; only 0 and 1 mean the same to all of them.
bool is_switch(u8 v) { return v <= 1; }

bool channel_valid(const ChannelSetup& c) {
    if (!is_switch(c.probe_enabled) || !is_switch(c.invert_enabled) || !is_switch(c.inverted) ||
        !is_switch(c.unipolar_enabled) || !is_switch(c.unipolar))
        return false;
    if (c.probe >= PROBE_COUNT) return false;
    const ProbeRecord& p = PROBE_TABLE[c.probe];
    if (c.range < p.range_lowest || c.range > p.range_highest) return false;
    if (c.range_lowest >= RANGE_COUNT || c.range_highest >= RANGE_COUNT) return false;
    // Offsets are whole divisions; the gestures keep them within -10..10
    // whatever the channel's switches.
    const s32 offset = c.offset;
    if (offset < -10 || offset > 10) return false;
    return c.range_lowest <= c.range && c.range <= c.range_highest;
}

// How far from the probe's zero, in full scales of the range, a trigger level
// set on the graticule can lie: a bipolar trace spans two full scales, an
// offset of ten tenths moves it by one whole span more, and the trace margins
// add a few rows. Four full scales hold all of it.
constexpr long double LEVEL_REACH_FULL_SCALES = 4.0L;

bool level_shown_by(f32 level, const ProbeRecord& p, u8 range) {
    const long double full = mode_range_full_scale(range);
    return std::fabs(static_cast<long double>(level) - p.offset) <=
           LEVEL_REACH_FULL_SCALES * std::fabs(full - p.offset);
}

// A level the channel could have been given: with its probe up to its highest
// range, or, where the user may pick the probe, with any probe up to that
// probe's highest range (a level stays when the probe of a channel that is not
// the source changes).
bool level_reached_by(f32 level, const ChannelSetup& c) {
    if (level_shown_by(level, PROBE_TABLE[c.probe], c.range_highest)) return true;
    if (c.probe_enabled != 1) return false;
    for (int n = 0; n < PROBE_COUNT; ++n)
        if (level_shown_by(level, PROBE_TABLE[n], PROBE_TABLE[n].range_highest)) return true;
    return false;
}

bool picture_valid(const char* p) {
    const void* end = std::memchr(p, '\0', MODE_PICTURE_LEN);
    if (!end) return false;
    if (p[0] == '/' || p[0] == '\\') return false;
    if (std::strchr(p, ':') != nullptr) return false;  // no drive or card prefix
    return std::strstr(p, "..") == nullptr;
}

}  // namespace

u8 mode_is_valid(const DeviceMode* m, u16 text_count) {
    if (!is_switch(m->channel_b_enabled) || !is_switch(m->time_mode_enabled) || !is_switch(m->trigger_mode_enabled) ||
        !is_switch(m->source_enabled) || !is_switch(m->slope_enabled))
        return 0;
    if (m->signal_pair >= WAVEFORM_PAIR_COUNT) return 0;
    if (m->title_text >= text_count) return 0;
    if (m->sampling_mode > SAMPLING_TWO_PASS) return 0;
    if (m->time_mode > TIME_MODE_RECORDER) return 0;
    if (m->channel_count < 1 || m->channel_count > 2) return 0;
    if (m->trigger_mode < TRIG_MODE_REPEAT || m->trigger_mode > TRIG_MODE_SINGLE) return 0;
    if (m->source < 1 || m->source > 2) return 0;
    if (m->slope != SLOPE_RISING && m->slope != SLOPE_FALLING) return 0;
    if (!channel_valid(m->channel[0]) || !channel_valid(m->channel[1])) return 0;
    if (!windows_valid(m->sweep_min, m->sweep_window, m->sweep_max, SWEEP_WINDOW_SHORTEST, SWEEP_WINDOW_LONGEST) ||
        !windows_valid(m->roll_min, m->roll_window, m->roll_max, ROLL_WINDOW_SHORTEST, ROLL_WINDOW_LONGEST) ||
        !windows_valid(m->recorder_min, m->recorder_window, m->recorder_max, RECORDER_WINDOW_SHORTEST,
                       RECORDER_WINDOW_LONGEST))
        return 0;
    if (!(m->pretrigger >= 0.0f && m->pretrigger <= mode_time_window(m))) return 0;
    // The trigger source can change without the level changing, so a level
    // either channel reaches is one the user could have set.
    if (!level_reached_by(m->trigger_level, m->channel[0]) && !level_reached_by(m->trigger_level, m->channel[1]))
        return 0;
    return picture_valid(m->picture) ? 1 : 0;
}
