#include "scope/trace_rows.h"

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "scope/trace_build.h"

namespace {

u16 clamp_u16(s32 v) {
    return static_cast<u16>(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

bool same_scale(const TraceChannelScale& a, const TraceChannelScale& b) {
    return a.channel == b.channel && a.sample_range == b.sample_range && a.unipolar == b.unipolar &&
           a.map.volts_top == b.map.volts_top && a.map.volts_bottom == b.map.volts_bottom &&
           a.map.top == b.map.top && a.map.height == b.map.height;
}

struct ChannelRows {
    bool built = false;
    TraceChannelScale scale{};
    u16 y[256] = {};
};

}  // namespace

TraceChannelScale trace_channel_scale(const ScopeView* v, u8 channel) {
    const u8 c = channel ? 1 : 0;
    const ChannelSetup& ch = mode_current.channel[c];
    TraceChannelScale s{};
    s.channel = c;
    s.sample_range = acq_snapshot.range_codes[c];
    s.unipolar = ch.unipolar ? 1 : 0;
    s.map = scale_map(ch, mode_range_full_scale(acq_request.range_codes[c]), v->trace_top, v->trace_bottom);
    return s;
}

u16 trace_y(u8 code, const TraceChannelScale& s) {
    // From the code's own voltage: through a float voltage and back to a code
    // half of the codes land a hair low and are truncated a step down.
    const s32 row = scale_row(s.map, acq_code_volts(code, s.sample_range, s.unipolar));
    // A point pushed below the trace bottom by the offset stays on it rather
    // than wrapping to the top of the screen.
    const s32 y = s.map.top + s.map.height - row;
    return y <= 0 ? 0 : clamp_u16(y);
}

const u16* trace_rows(const TraceChannelScale& s) {
    static ChannelRows rows[2];
    ChannelRows& r = rows[s.channel ? 1 : 0];
    if (!r.built || !same_scale(r.scale, s)) {
        for (u32 code = 0; code < 256; ++code) r.y[code] = trace_y(static_cast<u8>(code), s);
        r.scale = s;
        r.built = true;
    }
    return r.y;
}
