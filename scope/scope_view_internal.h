// Helpers shared by the scope view's units: colours through the view's own
// context, extended-precision arithmetic and the axis walks.
#pragma once

#include "board/bc_display.h"
#include "gui/gfx.h"
#include "scope/scope_view.h"

namespace sview_detail {

using ld = long double;

// The view's context takes host colours; the style holds 0xRRGGBB.
inline void set_colour(ScopeView* v, u32 rgb) {
    v->context.foreground = v->context.display->color_from_rgb(v->context.display->user, rgb);
}

inline void fill(ScopeView* v, s32 l, s32 t, s32 r, s32 b, u32 rgb) {
    set_colour(v, rgb);
    const Rect rc{static_cast<s16>(l), static_cast<s16>(t), static_cast<s16>(r), static_cast<s16>(b)};
    gfx_fill_rect(&v->context, &rc);
}

inline void outline(ScopeView* v, const Rect& rc, u32 rgb) {
    set_colour(v, rgb);
    gfx_rect(&v->context, &rc);
}

// Truncation toward zero of an extended value into a 32-bit integer.
inline s32 trunc_s32(ld x) { return static_cast<s32>(x); }

// The first axis division at or after `start`: step x trunc(start / step),
// one step on when that lies before start.
inline f32 first_division(f32 start, f32 step) {
    const ld k = static_cast<ld>(trunc_s32(static_cast<ld>(start) / static_cast<ld>(step)));
    f32 t = static_cast<f32>(static_cast<ld>(step) * k);
    if (t < start) t = static_cast<f32>(t + step);
    return t;
}

// A walk over axis divisions stops when the running value passes the end;
// this bound only keeps a damaged axis (a step too small to move the running
// value) from looping for ever.
constexpr u32 AXIS_WALK_LIMIT = 4096;

// Dashed and dotted lines as one run of colour words.
constexpr s32 RUN_MAX = 800;

}  // namespace sview_detail

// The cursor read-out's texts: per group (time, channel A, channel B while
// its scale is shown) its two rows; returns the number of groups.
constexpr int READOUT_TEXT_LEN = 64;
u8 sview_readout_texts(const ScopeView* v, char rows[3][2][READOUT_TEXT_LEN]);
