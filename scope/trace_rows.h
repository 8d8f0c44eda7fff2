// The row of every sample code on its channel's trace rows: the range the
// samples were taken with and the channel's unipolar switch give a code's
// voltage (acq_code_volts), the channel's map on the view's trace rows
// (scale_map) gives its row. A code has 256 values, so each channel keeps
// its rows as a table, built again only when what they depend on changes;
// the trace builders look every sample up in it.
#pragma once

#include "board/types.h"
#include "scope/scale_map.h"
#include "scope/scope_view.h"

// Everything a code's row depends on.
struct TraceChannelScale {
    u8 channel;        // 0 A, 1 B
    u8 sample_range;   // range code the samples were taken with (snapshot)
    u8 unipolar;       // the channel's unipolar switch
    ScaleMap map;      // full scale from the request's range code
};

// Scale of channel 0 (A) or 1 (B) for a view: the view's trace rows, the
// channel's switches and offset, full scale from the request, sample range
// from the snapshot.
TraceChannelScale trace_channel_scale(const ScopeView* v, u8 channel);

// y of a sample code, exactly: the row of its voltage on the channel's
// scale, counted up from the trace bottom; a point below the bottom stays
// on it.
u16 trace_y(u8 code, const TraceChannelScale& s);

// y of each of the 256 codes for s, as trace_y gives them: channel
// s.channel's table, rebuilt when s differs from the scale it was built
// for. It stays valid until the same channel's rows are asked for another
// scale.
const u16* trace_rows(const TraceChannelScale& s);
