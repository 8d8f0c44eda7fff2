// The live scope setup and the routines the screens use on it.
#include "acquisition/mode.h"

#include <cmath>
#include <cstring>

#include "acquisition/acq.h"
#include "acquisition/sim.h"

DeviceMode mode_current;

namespace {
u32 g_preset_index = 0;
u32 g_baseline_sum = 0;
}  // namespace

f32 mode_range_full_scale(u8 range) {
    return range < RANGE_COUNT ? RANGE_FULL_SCALE_V[range] : RANGE_FULL_SCALE_V[RANGE_COUNT - 1];
}

u32 mode_checksum(const DeviceMode* m) {
    const u8* p = reinterpret_cast<const u8*>(m);
    u32 sum = 0;
    for (unsigned i = 0; i < sizeof(DeviceMode); ++i) sum += p[i];
    return sum;
}

u32 mode_load_preset(u32 n) {
    if (n >= PRESET_COUNT) n = 0;
    mode_current = PRESET_TABLE[n];
    g_preset_index = n;

    DeviceMode& m = mode_current;
    if (m.sampling_mode > SAMPLING_TWO_PASS) m.sampling_mode = SAMPLING_SINGLE;
    if (m.sampling_mode != SAMPLING_SINGLE) {
        m.pretrigger = 0.0f;
    } else if (m.time_mode == TIME_MODE_SWEEP) {
        if (m.trigger_mode == TRIG_MODE_OFF) m.pretrigger = 0.0f;
    } else if (m.time_mode == TIME_MODE_ROLL) {
        // The roll view ends at the newest sample.
        m.pretrigger = m.roll_window;
    } else {
        m.pretrigger = 0.0f;
    }
    afe_set_ranges(m.channel[0].range, m.channel[1].range);
    g_baseline_sum = mode_checksum(&mode_current);
    return g_baseline_sum;
}

void mode_mark_saved() { g_baseline_sum = mode_checksum(&mode_current); }

u8 mode_is_modified() { return mode_checksum(&mode_current) != g_baseline_sum ? 1 : 0; }

u32 mode_get_preset_index() { return g_preset_index; }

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

bool usable_divisor(f32 v) { return std::isfinite(v) && v > 0.0f; }

bool channel_valid(const ChannelSetup& c) {
    if (c.probe >= PROBE_COUNT) return false;
    if (c.range_lowest >= RANGE_COUNT || c.range_highest >= RANGE_COUNT) return false;
    // Offsets are whole divisions; the gestures keep them within -10..10
    // whatever the channel's switches.
    const s32 offset = c.offset;
    if (offset < -10 || offset > 10) return false;
    return c.range_lowest <= c.range && c.range <= c.range_highest;
}

bool picture_valid(const char* p) {
    const void* end = std::memchr(p, '\0', MODE_PICTURE_LEN);
    if (!end) return false;
    if (p[0] == '/' || p[0] == '\\') return false;
    if (std::strchr(p, ':') != nullptr) return false;  // no drive or card prefix
    return std::strstr(p, "..") == nullptr;
}

}  // namespace

u8 mode_is_valid(const DeviceMode* m) {
    if (m->signal_pair >= WAVEFORM_PAIR_COUNT) return 0;
    if (m->title_text >= strtab_text_count()) return 0;
    if (m->sampling_mode > SAMPLING_TWO_PASS) return 0;
    if (m->time_mode > TIME_MODE_RECORDER) return 0;
    if (m->channel_count < 1 || m->channel_count > 2) return 0;
    if (m->trigger_mode < TRIG_MODE_REPEAT || m->trigger_mode > TRIG_MODE_SINGLE) return 0;
    if (m->source < 1 || m->source > 2) return 0;
    if (m->slope != SLOPE_RISING && m->slope != SLOPE_FALLING) return 0;
    if (!channel_valid(m->channel[0]) || !channel_valid(m->channel[1])) return 0;
    const f32 windows[] = {m->sweep_min,    m->sweep_max,    m->sweep_window,
                           m->roll_min,     m->roll_max,     m->roll_window,
                           m->recorder_min, m->recorder_max, m->recorder_window};
    for (f32 w : windows)
        if (!usable_divisor(w)) return 0;
    if (!std::isfinite(m->pretrigger)) return 0;
    if (!std::isfinite(m->trigger_level)) return 0;
    return picture_valid(m->picture) ? 1 : 0;
}
