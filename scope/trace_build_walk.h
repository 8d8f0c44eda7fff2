// The walk under every trace builder: one pass over the samples of a record
// that turns their codes into points. A builder describes the walk (sample
// period, window, step, margin, x scale, where each lane's codes come from,
// their rows and where its points go) and calls it once; the walk knows
// nothing of the setup, the snapshot or the view.
#pragma once

#include "board/types.h"
#include "scope/scope_view.h"

// One output of a walk: where its codes come from, the row of each code and
// where its points go.
struct TraceLane {
    const u8* buffer;       // acq_buffer_a or acq_buffer_b
    u32 base;               // index of walk position 0 in the buffer
    TracePoint* out;        // first entry of its point array (or window half)
    const u16* rows;        // y of each of the 256 codes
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

// x of a sample at time t: single window, trunc((t - start) x scale) + 1
// with anything outside 0..800 made 0; split windows, 0 left of the edge
// and otherwise the same without the upper limit.
u16 trace_x(f32 t, f32 start, f32 x_scale, u8 split_x);

// Runs the walk; returns the number of points written into each lane.
u16 trace_walk_plain(const TraceWalk& w);
u16 trace_walk_peak(const TraceWalk& w);
