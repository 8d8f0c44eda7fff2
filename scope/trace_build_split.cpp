// The split-window trace builders: four triggered segments of channel A in
// four windows (sampling mode 1), and channel A's and channel B's passes in
// two windows (sampling modes 2 and 3). One walk serves all windows, so every
// window gets the same x positions and the same count; each window spans the
// whole time window in a W-th of the graticule.
#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "scope/trace_build.h"
#include "scope/trace_build_walk.h"

namespace {

// Sum over one segment of channel B of the distance from 0 V.
u32 segment_sum(u32 base, u32 samples) {
    u32 sum = 0;
    for (u32 i = 0; i < samples && base + i < ACQ_BUFFER_SIZE; ++i) {
        const s32 d = static_cast<s32>(acq_buffer_b[base + i]) - SAMPLE_CODE_ZERO;
        sum += static_cast<u32>(d < 0 ? -d : d);
    }
    return sum;
}

// Window w (0-based) of a split view: windows 1 and 3 in the A array,
// 2 and 4 in the B array, the second pair in the upper halves.
TracePoint* window_points(ScopeView* v, u8 w) {
    TracePoint* array = (w % 2 == 0) ? v->new_a : v->new_b;
    return array + (w / 2) * TRACE_WINDOW_POINTS;
}

void add_lane(TraceWalk& w, u32 base, TracePoint* out, const TraceChannelScale& s) {
    TraceLane& l = w.lane[w.lanes++];
    l.buffer = acq_buffer_a;
    l.base = base;
    l.out = out;
    l.scale = s;
}

bool build_split(TraceRequest* r, u8 four_segment, u8 peak) {
    ScopeView* v = r->view;
    if (mode_current.time_mode != acq_snapshot.time_mode) return false;
    const u16 kept = trace_limit_count(v);
    const u8 windows = v->window_count;
    // Without a split layout there is no window width to divide by.
    if (windows < 1 || windows > 4) return false;

    TraceWalk w{};
    const u32 points = cfg_settings.points_per_screen;
    u32 per_window = points / windows;
    if (per_window == 0) per_window = 1;
    if (per_window > TRACE_WINDOW_POINTS - 1) per_window = TRACE_WINDOW_POINTS - 1;
    const f32 window = mode_current.sweep_window;
    w.dt = trace_sample_period();
    w.start = r->left_edge_time;
    w.end = static_cast<f32>(static_cast<long double>(w.start) + window);
    const long double span = static_cast<long double>(w.end) - w.start;
    w.step = static_cast<f32>(peak ? 2.0L * span / per_window : span / per_window);
    w.margin = static_cast<f32>(2.0L * (w.step > w.dt ? w.step : w.dt));
    if (w.start == w.end) return false;
    if (!(w.dt > 0.0f)) return false;
    w.x_scale = static_cast<f32>(
        static_cast<long double>(v->graticule.right - v->graticule.left) / window / windows);
    w.split_x = 1;
    w.capacity = TRACE_WINDOW_POINTS;
    w.first_time = static_cast<f32>(-static_cast<long double>(acq_snapshot.regs.pretrigger) * w.dt);
    w.first = trace_first_index(w.start, w.margin, w.first_time, w.dt);
    const u32 samples = acq_snapshot.regs.samples;
    w.limit = samples;
    w.ring = 0;
    w.accumulator = peak ? 0.0f : w.step;

    TraceSegmentChoice choice{0, 0};
    if (four_segment) {
        choice = trace_choose_first_segment(acq_snapshot.regs.samples);
        const u8 d = choice.first;
        const u8 order[4] = {d, static_cast<u8>((d + 3) % 4), static_cast<u8>((d + 1) % 4),
                             static_cast<u8>((d + 2) % 4)};
        const TraceChannelScale a = trace_channel_scale(v, 0);
        for (u8 i = 0; i < windows; ++i) add_lane(w, order[i] * samples, window_points(v, i), a);
    } else {
        add_lane(w, 0, window_points(v, 0), trace_channel_scale(v, 0));
        add_lane(w, samples, window_points(v, 1), trace_channel_scale(v, 1));
    }

    const u16 count = peak ? trace_walk_peak(w) : trace_walk_plain(w);
    if (count == 0) return false;
    if (four_segment) v->split_state = choice.indicator;
    trace_frame_update_split(v, count);
    v->new_count = kept;
    return true;
}

}  // namespace

TraceSegmentChoice trace_choose_first_segment(u16 samples) {
    TraceSegmentChoice c{0, 0};
    if (acq_all_segments_triggered() != 1) return c;
    u32 largest = 0;
    u32 smallest = 0xFFFFFFFFu;
    for (u8 q = 0; q < 4; ++q) {
        const u32 sum = segment_sum(static_cast<u32>(q) * samples, samples);
        // The first of equal segments wins.
        if (sum > largest) {
            largest = sum;
            c.first = q;
        }
        if (sum < smallest) smallest = sum;
    }
    c.indicator = smallest + 500 < largest ? 1 : 0;
    return c;
}

bool trace_build_four_segment(TraceRequest* r) { return r && r->view && build_split(r, 1, 0); }

bool trace_build_four_segment_peak(TraceRequest* r) { return r && r->view && build_split(r, 1, 1); }

bool trace_build_two_pass(TraceRequest* r) { return r && r->view && build_split(r, 0, 0); }

bool trace_build_two_pass_peak(TraceRequest* r) { return r && r->view && build_split(r, 0, 1); }
