// The walk every trace builder runs: one pass over the samples that can reach
// the visible window widened by the margin, an accumulator of sample time
// that releases one point (or one min/max pair) per step of screen time, and
// the sample-to-point mapping. Times are 32-bit floats computed from
// extended-precision intermediates; every conversion to an integer
// truncates toward zero. A code's row is looked up, never computed here.
#include "scope/trace_build_walk.h"

#include <cmath>

#include "acquisition/acq.h"
#include "board/float_conv.h"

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

u16 trace_x(f32 t, f32 start, f32 x_scale, u8 split_x) {
    const long double d = static_cast<long double>(t) - start;
    if (split_x && d < 0) return 0;
    const s32 x = trunc_s32(truncl(d * x_scale) + 1.0L);
    if (split_x) return clamp_u16(x);
    return x < 0 || x > 800 ? 0 : static_cast<u16>(x);
}

u16 trace_walk_plain(const TraceWalk& w) {
    const long double lo = static_cast<long double>(w.start) - w.margin;
    const long double hi = static_cast<long double>(w.end) + w.margin;
    const u32 limit = walk_limit(w);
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
            l.out[j].y = l.rows[l.buffer[lane_index(w, l, k)]];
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
            l.out[j].y = l.rows[c0];
            l.out[j + 1].x = trace_x(t1, w.start, w.x_scale, w.split_x);
            l.out[j + 1].y = l.rows[c1];
            extremes_reset(e[i]);
        }
        j = static_cast<u16>(j + 2);
    }
    return j;
}
