// The trace builders and the entry point that picks one for the current
// setup. A build lays out its frame (sample period, window, step, margin, x
// scale) and its lanes (where each lane's codes come from, their rows,
// where its points go), runs the walk once (trace_build_walk.h) and
// redraws the view. Single window: sweep and stream, plain and min/max.
// Split windows: four triggered segments of channel A in four windows
// (sampling mode 1), and channel A's and channel B's passes in two windows
// (sampling modes 2 and 3); one walk serves all windows, so every window
// gets the same x positions and the same count, each window spanning the
// whole time window in a W-th of the graticule.
#include "scope/trace_build.h"

#include <cmath>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "board/float_conv.h"
#include "scope/trace_build_walk.h"
#include "scope/trace_render.h"
#include "scope/trace_rows.h"

namespace {

constexpr u8 TRACE_STYLE_PEAK = 1;

f32 sample_period() {
    return static_cast<f32>(static_cast<long double>(static_cast<u64>(acq_snapshot.regs.period)) * 1e-9L);
}

// Index of the first sample that can reach the widened window, for a record
// whose sample 0 lies at first_time.
u32 first_index(f32 start, f32 margin, f32 first_time, f32 dt) {
    const long double d = static_cast<long double>(start) - margin - first_time;
    if (!(d >= 0)) return 0;
    return trunc_u32(truncl(d / dt + 0.5L) + 1.0L);
}

// Limits the view's new point count to 799 and returns it.
u16 limit_count(ScopeView* v) {
    if (v->new_count >= TRACE_ARRAY_POINTS - 1) v->new_count = TRACE_ARRAY_POINTS - 1;
    return v->new_count;
}

// Points per screen (or per window) as a divisor: a damaged settings file or
// stored setup must neither divide by zero nor ask for more than the arrays
// hold.
u16 usable_points(u32 n, u16 most) {
    if (n == 0) return 1;
    return n > most ? most : static_cast<u16>(n);
}

// The quantities every build starts from, for `windows` windows side by
// side (0: the single window); false when the window is empty or the
// sample period unusable, and nothing is built.
bool frame(TraceWalk& w, const ScopeView* v, f32 start, f32 window, u16 points, u8 peak, u8 windows) {
    w.dt = sample_period();
    w.start = start;
    w.end = static_cast<f32>(static_cast<long double>(start) + window);
    const long double span = static_cast<long double>(w.end) - w.start;
    w.step = static_cast<f32>(peak ? 2.0L * span / points : span / points);
    w.margin = static_cast<f32>(2.0L * (w.step > w.dt ? w.step : w.dt));
    if (w.start == w.end) return false;
    // A stored waveform with a zero period cannot place its samples in time.
    if (!(w.dt > 0.0f)) return false;
    const long double width = v->graticule.right - v->graticule.left;
    w.x_scale = static_cast<f32>(windows ? width / window / windows : width / window);
    w.split_x = windows ? 1 : 0;
    w.capacity = windows ? TRACE_WINDOW_POINTS : TRACE_ARRAY_POINTS;
    return true;
}

// A sweep's record: sample 0 lies the pretrigger before the trigger instant.
void sweep_record(TraceWalk& w, u8 peak) {
    w.first_time = static_cast<f32>(-static_cast<long double>(acq_snapshot.regs.pretrigger) * w.dt);
    w.first = first_index(w.start, w.margin, w.first_time, w.dt);
    w.limit = acq_snapshot.regs.samples;
    w.ring = 0;
    w.accumulator = peak ? 0.0f : w.step;
}

void add_lane(TraceWalk& w, const u8* buffer, u32 base, TracePoint* out, const u16* rows) {
    TraceLane& l = w.lane[w.lanes++];
    l.buffer = buffer;
    l.base = base;
    l.out = out;
    l.rows = rows;
}

const u16* channel_rows(const ScopeView* v, u8 channel) { return trace_rows(trace_channel_scale(v, channel)); }

// Channel A always, channel B when both channels were acquired.
void add_channel_lanes(TraceWalk& w, ScopeView* v, u32 base) {
    add_lane(w, acq_buffer_a, base, v->new_a, channel_rows(v, 0));
    if (acq_regs.channel_mask == 3) add_lane(w, acq_buffer_b, base, v->new_b, channel_rows(v, 1));
}

u16 walk(const TraceWalk& w, u8 peak) { return peak ? trace_walk_peak(w) : trace_walk_plain(w); }

// Redraw after a single-window build; the stream builders draw no trigger
// markers.
void frame_update_single(ScopeView* v, u16 count, u8 stream) {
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

// Redraw after a split build.
void frame_update_split(ScopeView* v, u16 count) {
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

bool build_sweep(TraceRequest* r, u8 peak) {
    ScopeView* v = r->view;
    if (mode_current.time_mode != acq_snapshot.time_mode) return false;
    const u16 kept = limit_count(v);
    TraceWalk w{};
    const u16 points = usable_points(cfg_settings.points_per_screen, TRACE_ARRAY_POINTS - 1);
    if (!frame(w, v, r->left_edge_time, mode_current.sweep_window, points, peak, 0)) return false;
    sweep_record(w, peak);
    add_channel_lanes(w, v, 0);
    const u16 count = walk(w, peak);
    if (count == 0) return false;
    frame_update_single(v, count, 0);
    v->new_count = kept;
    return true;
}

bool build_stream(TraceRequest* r, u8 peak) {
    ScopeView* v = r->view;
    const u16 position = acq_snapshot.regs.stream_position;
    const u16 stored_fill = acq_snapshot.regs.stream_fill;
    // While the stream runs, only a moved ring position is worth a frame; a
    // stopped stream is always drawn again.
    if (acq_regs.stream_running == 1) {
        if (position == acq_request.latched_position) return false;
        if (stored_fill == 0) return false;
        acq_request.latched_position = position;
    }
    limit_count(v);
    const u32 fill = stored_fill > STREAM_FILL_MAX ? STREAM_FILL_MAX : stored_fill;
    const f32 dt = sample_period();
    f32 window;
    f32 first_time;
    if (acq_snapshot.time_mode == TIME_MODE_ROLL) {
        // The newest sample sits just left of time 0.
        window = mode_current.roll_window;
        first_time = static_cast<f32>(-static_cast<long double>(fill) * dt);
    } else if (acq_snapshot.time_mode == TIME_MODE_RECORDER) {
        // Every sample at its time since the record began: once the ring
        // has let the first ones go, the oldest kept one lies later than 0.
        window = mode_current.recorder_window;
        first_time = static_cast<f32>(static_cast<long double>(r->stream_oldest) * dt);
    } else {
        return false;
    }
    TraceWalk w{};
    const u16 points = usable_points(mode_current.points_per_screen, TRACE_ARRAY_POINTS - 1);
    if (!frame(w, v, r->left_edge_time, window, points, peak, 0)) return false;
    w.first_time = first_time;
    w.first = 0;
    w.limit = fill;
    w.ring = 1;
    w.accumulator = w.step;
    // Oldest valid sample first; once the ring is full the 40 entries after
    // the write position are the gap the writer overwrites next.
    const u32 oldest = (position % STREAM_RING_SIZE + STREAM_RING_SIZE - fill) % STREAM_RING_SIZE;
    add_channel_lanes(w, v, oldest);
    const u16 count = walk(w, peak);
    if (count == 0) return false;
    frame_update_single(v, count, 1);
    return true;
}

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

bool build_split(TraceRequest* r, u8 four_segment, u8 peak) {
    ScopeView* v = r->view;
    if (mode_current.time_mode != acq_snapshot.time_mode) return false;
    const u16 kept = limit_count(v);
    const u8 windows = v->window_count;
    // Without a split layout there is no window width to divide by.
    if (windows < 1 || windows > 4) return false;

    TraceWalk w{};
    const u16 points = usable_points(cfg_settings.points_per_screen / windows, TRACE_WINDOW_POINTS - 1);
    if (!frame(w, v, r->left_edge_time, mode_current.sweep_window, points, peak, windows)) return false;
    sweep_record(w, peak);

    // Every lane reads channel A's buffer: the segments of channel A, or
    // channel B's pass, which the acquisition stores after channel A's.
    const u32 samples = acq_snapshot.regs.samples;
    TraceSegmentChoice choice{0, 0};
    if (four_segment) {
        choice = trace_choose_first_segment(acq_snapshot.regs.samples);
        const u8 d = choice.first;
        const u8 order[4] = {d, static_cast<u8>((d + 3) % 4), static_cast<u8>((d + 1) % 4),
                             static_cast<u8>((d + 2) % 4)};
        const u16* a = channel_rows(v, 0);
        for (u8 i = 0; i < windows; ++i) add_lane(w, acq_buffer_a, order[i] * samples, window_points(v, i), a);
    } else {
        add_lane(w, acq_buffer_a, 0, window_points(v, 0), channel_rows(v, 0));
        add_lane(w, acq_buffer_a, samples, window_points(v, 1), channel_rows(v, 1));
    }

    const u16 count = walk(w, peak);
    if (count == 0) return false;
    if (four_segment) v->split_state = choice.indicator;
    frame_update_split(v, count);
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

bool trace_build_sweep(TraceRequest* r) { return r && r->view && build_sweep(r, 0); }

bool trace_build_sweep_peak(TraceRequest* r) { return r && r->view && build_sweep(r, 1); }

bool trace_build_stream(TraceRequest* r) { return r && r->view && build_stream(r, 0); }

bool trace_build_stream_peak(TraceRequest* r) { return r && r->view && build_stream(r, 1); }

bool trace_build_four_segment(TraceRequest* r) { return r && r->view && build_split(r, 1, 0); }

bool trace_build_four_segment_peak(TraceRequest* r) { return r && r->view && build_split(r, 1, 1); }

bool trace_build_two_pass(TraceRequest* r) { return r && r->view && build_split(r, 0, 0); }

bool trace_build_two_pass_peak(TraceRequest* r) { return r && r->view && build_split(r, 0, 1); }

bool trace_build(TraceRequest* r) {
    if (!r || !r->view) return false;
    switch (mode_current.sampling_mode) {
    case SAMPLING_SINGLE: {
        const bool peak = cfg_settings.trace_style_single == TRACE_STYLE_PEAK;
        switch (mode_current.time_mode) {
        case TIME_MODE_SWEEP:
            return peak ? trace_build_sweep_peak(r) : trace_build_sweep(r);
        case TIME_MODE_ROLL:
        case TIME_MODE_RECORDER:
            return peak ? trace_build_stream_peak(r) : trace_build_stream(r);
        default:
            return false;
        }
    }
    case SAMPLING_FOUR_SEGMENT:
        return cfg_settings.trace_style_split == TRACE_STYLE_PEAK ? trace_build_four_segment_peak(r)
                                                                   : trace_build_four_segment(r);
    case SAMPLING_TWO_PASS_INVERTED:
    case SAMPLING_TWO_PASS:
        return cfg_settings.trace_style_split == TRACE_STYLE_PEAK ? trace_build_two_pass_peak(r)
                                                                   : trace_build_two_pass(r);
    default:
        return false;
    }
}
