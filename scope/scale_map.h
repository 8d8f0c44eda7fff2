// Where a sample stands on its channel's scale, for everything that puts a
// sample, a level or a cursor on a row or reads a value off one: the trace
// builders, the trigger-level marker, the cursors and the page build's
// signal check. One arithmetic, so that a trace, the grid row and scale
// number beside it and a cursor laid on it agree.
//
// A code is a voltage at the probe input (acq_code_volts): 128 is 0 V, 127
// codes a full scale. The trace area spans the range's full scale (-full .. +full, or
// 0 .. +full on a unipolar channel), turned over when inverted and moved by
// the channel's offset in tenths of its height. The scale beside it reads
// (volts - probe offset) / probe scale.
#pragma once

#include "acquisition/mode.h"
#include "board/types.h"

struct ScaleMap {
    long double volts_top;     // input volts on the trace top row
    long double volts_bottom;  // input volts on the trace bottom row
    s32 top;                   // trace top row
    s32 height;                // trace bottom - trace top
};

// The value the scale reads for an input voltage, in the probe's unit.
long double scale_probe_value(long double volts, const ProbeRecord& p);

// The map of a channel shown with full scale `full_scale` volts on the trace
// rows top .. bottom.
ScaleMap scale_map(const ChannelSetup& c, f32 full_scale, s32 trace_top, s32 trace_bottom);

// The row of an input voltage as a real number: the pixel row R covers
// R .. R + 1.
long double scale_row_exact(const ScaleMap& m, long double volts);

// The pixel row of a real row: the one the grid gives its lines (a row that
// lies on a pixel stays on it).
s32 scale_pixel_row(long double row);

// The pixel row of an input voltage.
s32 scale_row(const ScaleMap& m, long double volts);

// The input voltage at the top of pixel row `row`.
long double scale_row_volts(const ScaleMap& m, long double row);
