// The single-window trace builders (sweep and stream, plain and min/max) and
// the entry point that picks a builder for the current setup.
#include "scope/trace_build.h"

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "scope/trace_build_walk.h"

namespace {

constexpr u8 TRACE_STYLE_PEAK = 1;

// Points per screen as a divisor: a damaged settings file or stored setup
// must neither divide by zero nor ask for more than the arrays hold.
u16 usable_points(u32 n) {
    if (n == 0) return 1;
    return n > TRACE_ARRAY_POINTS - 1 ? TRACE_ARRAY_POINTS - 1 : static_cast<u16>(n);
}

// The quantities every single-window build starts from; false when the
// window is empty or the sample period unusable, and nothing is built.
bool single_frame(TraceWalk& w, const ScopeView* v, f32 start, f32 window, u32 points, u8 peak) {
    const u16 n = usable_points(points);
    w.dt = trace_sample_period();
    w.start = start;
    w.end = static_cast<f32>(static_cast<long double>(start) + window);
    const long double span = static_cast<long double>(w.end) - w.start;
    w.step = static_cast<f32>(peak ? 2.0L * span / n : span / n);
    w.margin = static_cast<f32>(2.0L * (w.step > w.dt ? w.step : w.dt));
    if (w.start == w.end) return false;
    // A stored waveform with a zero period cannot place its samples in time.
    if (!(w.dt > 0.0f)) return false;
    w.x_scale = static_cast<f32>(static_cast<long double>(v->graticule.right - v->graticule.left) / window);
    w.split_x = 0;
    w.capacity = TRACE_ARRAY_POINTS;
    return true;
}

void add_lane(TraceWalk& w, const u8* buffer, u32 base, TracePoint* out, const TraceChannelScale& s) {
    TraceLane& l = w.lane[w.lanes++];
    l.buffer = buffer;
    l.base = base;
    l.out = out;
    l.scale = s;
}

// Channel A always, channel B when both channels were acquired.
void add_channel_lanes(TraceWalk& w, ScopeView* v, u32 base) {
    add_lane(w, acq_buffer_a, base, v->new_a, trace_channel_scale(v, 0));
    if (acq_regs.channel_mask == 3) add_lane(w, acq_buffer_b, base, v->new_b, trace_channel_scale(v, 1));
}

bool build_sweep(TraceRequest* r, u8 peak) {
    ScopeView* v = r->view;
    if (mode_current.time_mode != acq_snapshot.time_mode) return false;
    const u16 kept = trace_limit_count(v);
    TraceWalk w{};
    if (!single_frame(w, v, r->left_edge_time, mode_current.sweep_window, cfg_settings.points_per_screen, peak))
        return false;
    w.first_time = static_cast<f32>(-static_cast<long double>(acq_snapshot.regs.pretrigger) * w.dt);
    w.first = trace_first_index(w.start, w.margin, w.first_time, w.dt);
    w.limit = acq_snapshot.regs.samples;
    w.ring = 0;
    w.accumulator = peak ? 0.0f : w.step;
    add_channel_lanes(w, v, 0);
    const u16 count = peak ? trace_walk_peak(w) : trace_walk_plain(w);
    if (count == 0) return false;
    trace_frame_update_single(v, count, 0);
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
    trace_limit_count(v);
    const u32 fill = stored_fill > STREAM_FILL_MAX ? STREAM_FILL_MAX : stored_fill;
    const f32 dt = trace_sample_period();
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
    if (!single_frame(w, v, r->left_edge_time, window, mode_current.points_per_screen, peak)) return false;
    w.first_time = first_time;
    w.first = 0;
    w.limit = fill;
    w.ring = 1;
    w.accumulator = w.step;
    // Oldest valid sample first; once the ring is full the 40 entries after
    // the write position are the gap the writer overwrites next.
    const u32 oldest = (position % STREAM_RING_SIZE + STREAM_RING_SIZE - fill) % STREAM_RING_SIZE;
    add_channel_lanes(w, v, oldest);
    const u16 count = peak ? trace_walk_peak(w) : trace_walk_plain(w);
    if (count == 0) return false;
    trace_frame_update_single(v, count, 1);
    return true;
}

}  // namespace

bool trace_build_sweep(TraceRequest* r) { return r && r->view && build_sweep(r, 0); }

bool trace_build_sweep_peak(TraceRequest* r) { return r && r->view && build_sweep(r, 1); }

bool trace_build_stream(TraceRequest* r) { return r && r->view && build_stream(r, 0); }

bool trace_build_stream_peak(TraceRequest* r) { return r && r->view && build_stream(r, 1); }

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
