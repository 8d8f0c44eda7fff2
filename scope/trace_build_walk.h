// What the trace builders share: the per-channel scale, the frame of one
// build (sample period, window, step, margin, x scale), the accumulator walk
// over the samples that emits plain points or min/max pairs into one or more
// lanes, and the redraw after a build. Used only by the builders.
#pragma once

#include "board/types.h"
#include "scope/scale_map.h"
#include "scope/trace_build.h"

// How one lane's codes become points: the range the samples were taken
// with and the channel's unipolar switch give the volts, the channel's map
// on the trace rows gives their row.
struct TraceChannelScale {
    u8 channel;        // 0 A, 1 B
    u8 sample_range;   // range code the samples were taken with (snapshot)
    u8 unipolar;       // the channel's unipolar switch
    ScaleMap map;      // full scale from the request's range code
};

// One output of a walk: where its codes come from and where its points go.
struct TraceLane {
    const u8* buffer;       // acq_buffer_a or acq_buffer_b
    u32 base;               // index of walk position 0 in the buffer
    TracePoint* out;        // first entry of its point array (or window half)
    TraceChannelScale scale;
};

constexpr u8 TRACE_MAX_LANES = 4;

struct TraceWalk {
    TraceLane lane[TRACE_MAX_LANES];
    u8 lanes;
    f32 dt;               // sample period, s
    f32 first_time;       // time of walk position 0, s
    f32 start;            // left-edge time, s
    f32 end;              // start + window
    f32 margin;           // widening of the window on both sides
    f32 step;             // screen time per point (plain) or per pair (min/max)
    f32 accumulator;      // initial value
    f32 x_scale;          // pixels per second
    u8 split_x;           // 1: x is 0 left of the edge and has no upper limit
    u8 ring;              // 1: buffer indices wrap at STREAM_RING_SIZE
    u32 first;            // first walk position
    u32 limit;            // walk positions below this are read
    u16 capacity;         // points each lane can take
};

// Full scale of a range code, widest range for codes without one.
f32 trace_full_scale(u8 range);

// Scale of channel 0 (A) or 1 (B) for a view: the view's trace rows, the
// channel's switches and offset, full scale from the request, sample range
// from the snapshot.
TraceChannelScale trace_channel_scale(const ScopeView* v, u8 channel);

// The sample period of the snapshot in seconds.
f32 trace_sample_period();

// x of a sample at time t: single window, trunc((t - start) x scale) + 1
// with anything outside 0..800 made 0; split windows, 0 left of the edge
// and otherwise the same without the upper limit.
u16 trace_x(f32 t, f32 start, f32 x_scale, u8 split_x);

// y of a sample code: the row of its voltage on the channel's scale,
// counted up from the trace bottom; a point below the bottom stays on it.
u16 trace_y(u8 code, const TraceChannelScale& s);

// Runs the walk; returns the number of points written into each lane.
u16 trace_walk_plain(const TraceWalk& w);
u16 trace_walk_peak(const TraceWalk& w);

// Index of the first sample that can reach the widened window, for a record
// whose sample 0 lies at first_time.
u32 trace_first_index(f32 start, f32 margin, f32 first_time, f32 dt);

// Limits the view's new point count to 799 and returns it.
u16 trace_limit_count(ScopeView* v);

// Redraw after a single-window build; the stream builders draw no trigger
// markers.
void trace_frame_update_single(ScopeView* v, u16 count, u8 stream);
// Redraw after a split build.
void trace_frame_update_split(ScopeView* v, u16 count);
