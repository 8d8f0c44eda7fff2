// The trace renderer: draws the view's new traces as one-pixel polylines and
// paints the old ones over in the graticule background, segment by segment,
// so the graticule is never cleared between two frames.
#pragma once

#include "board/types.h"
#include "scope/scope_view.h"

// Sampling mode 0: channels A and B.
void sview_trace_update(ScopeView* v);
// Split views: the two or four windows.
void sview_trace_update_split(ScopeView* v);
// Erases every drawn trace and makes the next update draw afresh; the old
// arrays and count stay as they are.
void sview_erase_traces(ScopeView* v);
// One segment from a to b of the clip rectangle r, clipped to r, in colour
// 0xRRGGBB; the end point b is left out.
void sview_draw_segment(const Rect* r, const TracePoint* a, const TracePoint* b, u32 colour);
// The same through a full-screen drawing context (both end points painted).
void sview_draw_segment_gfx(const Rect* r, const TracePoint* a, const TracePoint* b, u32 colour);
