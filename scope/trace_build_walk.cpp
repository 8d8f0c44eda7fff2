// The walk every trace builder runs: one pass over the samples that can reach
// the visible window widened by the margin, an accumulator of sample time
// that releases one point (or one min/max pair) per step of screen time, and
// the sample-to-point mapping. Times are 32-bit floats computed from
// extended-precision intermediates; every conversion to an integer
// truncates toward zero.
#include "scope/trace_build_walk.h"

#include <cmath>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/float_conv.h"
#include "scope/trace_render.h"

namespace {

u16 clamp_u16(s32 v) {
    return static_cast<u16>(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

// Buffer index of walk position k in a lane; linear walks are bounded by
// their limit, rings wrap.
u32 lane_index(const TraceWalk& w, const TraceLane& l, u32 k) {
    return w.ring ? (l.base + k) & (STREAM_RING_SIZE - 1) : l.base + k;
}

// A linear walk never reads past the end of a sample buffer, whatever the
// snapshot's sample count or a lane's base says.
u32 walk_limit(const TraceWalk& w) {
    if (w.ring) return w.limit;
    u32 limit = w.limit;
    for (u8 i = 0; i < w.lanes; ++i) {
        const u32 base = w.lane[i].base;
        const u32 room = base >= ACQ_BUFFER_SIZE ? 0 : ACQ_BUFFER_SIZE - base;
        if (limit > room) limit = room;
    }
    return limit;
}

f32 sample_time(const TraceWalk& w, u32 k) {
    return static_cast<f32>(static_cast<long double>(k) * w.dt + w.first_time);
}

// The smallest and largest code of one lane in the current interval, each
// with its sample time.
struct Extremes {
    u8 min_code;
    u8 max_code;
    f32 min_time;
    f32 max_time;
};

void extremes_reset(Extremes& e) {
    e.min_code = 255;
    e.max_code = 0;
    e.min_time = 0.0f;
    e.max_time = 0.0f;
}

}  // namespace

f32 trace_full_scale(u8 range) {
    return mode_range_full_scale(range);
}

f32 trace_sample_period() {
    return static_cast<f32>(static_cast<long double>(static_cast<u64>(acq_snapshot.regs.period)) * 1e-9L);
}

TraceChannelScale trace_channel_scale(const ScopeView* v, u8 channel) {
    const u8 c = channel ? 1 : 0;
    const ChannelSetup& ch = mode_current.channel[c];
    TraceChannelScale s{};
    s.channel = c;
    s.sample_range = acq_snapshot.range_codes[c];
    s.unipolar = ch.unipolar ? 1 : 0;
    s.map = scale_map(ch, trace_full_scale(acq_request.range_codes[c]), v->trace_top, v->trace_bottom);
    return s;
}

u16 trace_x(f32 t, f32 start, f32 x_scale, u8 split_x) {
    const long double d = static_cast<long double>(t) - start;
    if (split_x && d < 0) return 0;
    const s32 x = trunc_s32(truncl(d * x_scale) + 1.0L);
    if (split_x) return clamp_u16(x);
    return x < 0 || x > 800 ? 0 : static_cast<u16>(x);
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

namespace {

// A lane's row depends only on the sample code within one walk, and its
// arithmetic is exact rather than cheap: each code is converted once.
struct RowMemo {
    u16 row[TRACE_MAX_LANES][256];
    bool known[TRACE_MAX_LANES][256] = {};

    u16 y(u8 lane, u8 code, const TraceChannelScale& s) {
        if (!known[lane][code]) {
            row[lane][code] = trace_y(code, s);
            known[lane][code] = true;
        }
        return row[lane][code];
    }
};

}  // namespace

u32 trace_first_index(f32 start, f32 margin, f32 first_time, f32 dt) {
    const long double d = static_cast<long double>(start) - margin - first_time;
    if (!(d >= 0)) return 0;
    return trunc_u32(truncl(d / dt + 0.5L) + 1.0L);
}

u16 trace_walk_plain(const TraceWalk& w) {
    const long double lo = static_cast<long double>(w.start) - w.margin;
    const long double hi = static_cast<long double>(w.end) + w.margin;
    const u32 limit = walk_limit(w);
    RowMemo rows;
    f32 acc = w.accumulator;
    u16 j = 0;
    for (u32 k = w.first; k < limit && j < w.capacity; ++k) {
        const f32 t = sample_time(w, k);
        if (t < lo) continue;
        if (t > hi) break;
        acc = static_cast<f32>(static_cast<long double>(acc) + w.dt);
        if (acc < w.step) continue;
        acc = static_cast<f32>(static_cast<long double>(acc) - w.step);
        const u16 x = trace_x(t, w.start, w.x_scale, w.split_x);
        for (u8 i = 0; i < w.lanes; ++i) {
            const TraceLane& l = w.lane[i];
            l.out[j].x = x;
            l.out[j].y = rows.y(i, l.buffer[lane_index(w, l, k)], l.scale);
        }
        ++j;
    }
    return j;
}

u16 trace_walk_peak(const TraceWalk& w) {
    const long double lo = static_cast<long double>(w.start) - w.margin;
    const long double hi = static_cast<long double>(w.end) + w.margin;
    const u32 limit = walk_limit(w);
    Extremes e[TRACE_MAX_LANES];
    for (Extremes& x : e) extremes_reset(x);
    RowMemo rows;
    f32 acc = w.accumulator;
    u16 j = 0;
    for (u32 k = w.first; k < limit && j + 1 < w.capacity; ++k) {
        const f32 t = sample_time(w, k);
        if (t < lo) continue;
        if (t > hi) break;
        for (u8 i = 0; i < w.lanes; ++i) {
            const TraceLane& l = w.lane[i];
            const u8 code = l.buffer[lane_index(w, l, k)];
            // On ties the later sample wins.
            if (code <= e[i].min_code) {
                e[i].min_code = code;
                e[i].min_time = t;
            }
            if (code >= e[i].max_code) {
                e[i].max_code = code;
                e[i].max_time = t;
            }
        }
        acc = static_cast<f32>(static_cast<long double>(acc) + w.dt);
        if (acc < w.step) continue;
        acc = static_cast<f32>(static_cast<long double>(acc) - w.step);
        for (u8 i = 0; i < w.lanes; ++i) {
            const TraceLane& l = w.lane[i];
            const bool min_first = e[i].min_time < e[i].max_time;
            const u8 c0 = min_first ? e[i].min_code : e[i].max_code;
            const u8 c1 = min_first ? e[i].max_code : e[i].min_code;
            const f32 t0 = min_first ? e[i].min_time : e[i].max_time;
            const f32 t1 = min_first ? e[i].max_time : e[i].min_time;
            l.out[j].x = trace_x(t0, w.start, w.x_scale, w.split_x);
            l.out[j].y = rows.y(i, c0, l.scale);
            l.out[j + 1].x = trace_x(t1, w.start, w.x_scale, w.split_x);
            l.out[j + 1].y = rows.y(i, c1, l.scale);
            extremes_reset(e[i]);
        }
        j = static_cast<u16>(j + 2);
    }
    return j;
}

u16 trace_limit_count(ScopeView* v) {
    if (v->new_count >= TRACE_ARRAY_POINTS - 1) v->new_count = TRACE_ARRAY_POINTS - 1;
    return v->new_count;
}

void trace_frame_update_single(ScopeView* v, u16 count, u8 stream) {
    v->new_count = count;
    sview_erase_cursor_lines(v);
    sview_draw_grid(v);
    if (!stream) {
        sview_draw_trigger_level_marker(v);
        sview_draw_trigger_time_marker(v);
    }
    sview_trace_update(v);
    if (!stream) sview_draw_trigger_level_marker(v);
    sview_draw_cursor_lines(v);
    sview_draw_measurements(v);
}

void trace_frame_update_split(ScopeView* v, u16 count) {
    v->new_count = count;
    sview_erase_cursor_lines(v);
    sview_draw_grid(v);
    sview_draw_trigger_level_marker(v);
    sview_draw_trigger_time_marker(v);
    sview_trace_update_split(v);
    sview_draw_trigger_level_marker(v);
    sview_draw_cursor_lines(v);
    if (scope_stored_view_active == 0) sview_draw_split_indicator(v);
}
