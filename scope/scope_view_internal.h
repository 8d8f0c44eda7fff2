// Helpers shared by the scope view's units: colours through the view's own
// context, extended-precision arithmetic and the axis walks.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>

#include "acquisition/mode.h"
#include "board/bc_display.h"
#include "board/float_conv.h"
#include "gui/gfx.h"
#include "scope/scope_view.h"

namespace sview_detail {

using ld = long double;

// The Y slider of the cursors, from the outer left edge: its columns are
// [Y_SLIDER_LEFT, Y_SLIDER_RIGHT].
constexpr s32 Y_SLIDER_LEFT = 5;
constexpr s32 Y_SLIDER_RIGHT = 51;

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


// A damaged axis (a step too small for its values) walks no further than
// this many divisions.
constexpr u32 AXIS_WALK_LIMIT = 4096;

// The divisions k x step that lie on an axis from `start` to `end`: k from
// *first to *last (none when the axis is damaged). Start, end and step are
// single precision, so a division on an edge may come out a hair outside it
// (the 8 s roll axis from -8 divides -8 / 0.8f into -9.99999985); the edges
// are taken with a thousandth of a step to spare.
inline bool division_range(f32 start, f32 end, f32 step, s32* first, s32* last) {
    if (!(step > 0.0f)) return false;
    constexpr ld SPARE = 1e-3L;
    const ld f = std::ceil(static_cast<ld>(start) / step - SPARE);
    const ld l = std::floor(static_cast<ld>(end) / step + SPARE);
    if (!(l - f < AXIS_WALK_LIMIT) || f < -2147483647.0L || l > 2147483647.0L) return false;
    *first = static_cast<s32>(f);
    *last = static_cast<s32>(l);
    return true;
}

// Windows of the time axis (its ticks, grid, time marker and cursor times):
// their count and left edges. The single view has one window at the
// graticule's left edge; nothing is drawn for a split view without windows.
inline u8 marker_windows(const ScopeView* v, s32 left[4]) {
    if (mode_current.sampling_mode == SAMPLING_SINGLE) {
        left[0] = v->graticule.left;
        return 1;
    }
    if (v->window_count != 2 && v->window_count != 4) return 0;
    for (u8 k = 0; k < v->window_count; ++k) left[k] = v->window[k].left;
    return v->window_count;
}

// The divisions of the time axis (`division_range`). Each value is
// k x step itself, never a running sum that drifts from the division.
struct TimeDivisions {
    s32 first = 0, last = -1;   // none when last < first
    f32 step = 0.0f;
    f32 px = 0.0f;              // columns per axis unit in one window
};

inline TimeDivisions time_divisions(const ScopeView* v, u8 windows, u16 divisions) {
    TimeDivisions d;
    const f32 span = v->axis_end - v->axis_start;
    if (!(span > 0.0f) || divisions == 0 || windows == 0) return d;
    d.step = static_cast<f32>(static_cast<ld>(span) / divisions);
    d.px = static_cast<f32>(static_cast<ld>(v->graticule.right - v->graticule.left) / span / windows);
    s32 first = 0, last = -1;
    if (!division_range(v->axis_start, v->axis_end, d.step, &first, &last)) return d;
    d.first = first;
    d.last = last;
    return d;
}

inline f32 division_value(const TimeDivisions& d, s32 k) { return static_cast<f32>(static_cast<ld>(k) * d.step); }

// Columns from the window's left edge to division k. A division that lies on
// a column in exact arithmetic stays on it, not one short.
inline ld division_offset(const ScopeView* v, const TimeDivisions& d, s32 k) {
    const ld at = (static_cast<ld>(division_value(d, k)) - v->axis_start) * d.px;
    const ld whole = std::nearbyint(at);
    return std::fabs(at - whole) < 1e-3L ? whole : at;
}

// Calls f(column, t) for every division of the axis, one window of `windows`
// starting at x0.
template <typename F>
void walk_time(const ScopeView* v, s32 x0, u8 windows, u16 divisions, F f) {
    const TimeDivisions d = time_divisions(v, windows, divisions);
    for (s32 k = d.first; k <= d.last; ++k)
        f(static_cast<u16>(x0 + trunc_s32(division_offset(v, d, k))), division_value(d, k));
}

// A value printed in a label's format. One that rounds to zero prints as
// zero does: a running axis value that passes zero as -1.5e-8 is "0.0",
// not "-0.0".
inline void print_number(char* out, std::size_t size, const char* format, f32 value) {
    std::snprintf(out, size, format, static_cast<double>(value));
    const char* minus = std::strchr(out, '-');
    if (minus != nullptr && std::strpbrk(minus, "123456789") == nullptr)
        std::snprintf(out, size, format, 0.0);
}

// Dashed and dotted lines as one run of colour words.
constexpr s32 RUN_MAX = 800;

}  // namespace sview_detail

// The cursor read-out's texts: per group (time, channel A, channel B while
// its scale is shown) its two rows; returns the number of groups.
constexpr int READOUT_TEXT_LEN = 64;
u8 sview_readout_texts(const ScopeView* v, char rows[3][2][READOUT_TEXT_LEN]);

// A number of the time axis as the view places it under its division.
struct TimeNumber {
    f32 value;      // the division's value, in the axis unit
    f32 x;          // the division's column
    s32 left, width;
    char text[24];
};
// The time-axis numbers in the order they are drawn (window by window), at
// most max of them; returns their count. Sets the context's font to the
// axis font.
u16 sview_time_numbers(ScopeView* v, TimeNumber* out, u16 max);
// The same numbers where the divisions place them, before they are fitted
// into the band and apart from each other.
u16 sview_time_numbers_placed(ScopeView* v, TimeNumber* out, u16 max);
// The columns the time numbers may use, which clearing them covers.
void sview_time_number_band(const ScopeView* v, s32* left, s32* right);
