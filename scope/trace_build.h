// Trace builders: turn the 8-bit sample codes of the two sample buffers into
// the scope view's new point arrays, then redraw the view in a fixed order
// (cursor lines off, grid, trigger markers, traces, markers again, cursor
// lines, measurement strip or split indicator).
//
// Every builder writes only the view's new point count and new point arrays
// (and, in sampling mode 1, the split indicator state); the stream builders
// also advance the acquisition request's latched stream position. A build
// that yields no point draws nothing and leaves the arrays as they were.
#pragma once

#include "acquisition/acq.h"
#include "board/types.h"
#include "scope/scope_view.h"

// The snapshot of the registers taken when the last acquisition completed
// (or loaded with a stored waveform); the scope screen owns it.
extern AcquisitionSnapshot acq_snapshot;

// 1 while the stored-waveform viewer shows a file: a split build then leaves
// the split indicator alone.
extern u8 scope_stored_view_active;

// Builds and redraws the current traces: chooses the builder by the setup's
// sampling mode and time mode and the settings' trace style. Each builder
// returns true when it drew a picture (a stream that has not moved, or a
// build without points, draws none).
bool trace_build(TraceRequest* r);

// Sampling mode 0, sweep (time mode 0): plain and min/max.
bool trace_build_sweep(TraceRequest* r);
bool trace_build_sweep_peak(TraceRequest* r);

// Sampling mode 0, roll or recorder stream rings: plain and min/max.
bool trace_build_stream(TraceRequest* r);
bool trace_build_stream_peak(TraceRequest* r);

// Sampling mode 1: four triggered segments of channel A in four windows.
bool trace_build_four_segment(TraceRequest* r);
bool trace_build_four_segment_peak(TraceRequest* r);

// Sampling modes 2 and 3: channel A's pass and channel B's pass in two
// windows.
bool trace_build_two_pass_inverted(TraceRequest* r);
bool trace_build_two_pass_inverted_peak(TraceRequest* r);
bool trace_build_two_pass(TraceRequest* r);
bool trace_build_two_pass_peak(TraceRequest* r);

// The first window's segment and the split indicator state that a
// four-segment build chooses from the channel-B sums of the four segments
// of s samples each.
struct TraceSegmentChoice {
    u8 first;        // 0..3
    u8 indicator;    // 1 when the largest and smallest sums differ by more than 500
};
TraceSegmentChoice trace_choose_first_segment(u16 samples);
