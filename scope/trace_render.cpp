// The trace renderer. The old traces are painted over in the graticule
// background segment by segment and the new ones drawn, so a frame never
// clears the graticule; afterwards the new points become the old.
#include "scope/trace_render.h"

#include "acquisition/mode.h"
#include "board/bc_display.h"
#include "gui/gfx.h"
#include "gui/polygon.h"

namespace {

// One polyline pass over a window: its clip rectangle, old and new points
// and colour.
struct TraceWindow {
    Rect clip;
    TracePoint* old_points;
    const TracePoint* new_points;
    u32 colour;
};

// Screen ends of segment i of `points` in clip rectangle r.
void segment_ends(const Rect* r, const TracePoint* a, const TracePoint* b, s32* x0, s32* y0, s32* x1,
                  s32* y1) {
    *x0 = r->left + a->x;
    *y0 = r->bottom - a->y;
    *x1 = r->left + b->x;
    *y1 = r->bottom - b->y;
}

void erase_old(const ScopeView* v, const TraceWindow& w, s32 i) {
    sview_draw_segment(&w.clip, &w.old_points[i], &w.old_points[i + 1], v->style.graticule_colour);
}

void draw_new(const TraceWindow& w, s32 i) {
    sview_draw_segment(&w.clip, &w.new_points[i], &w.new_points[i + 1], w.colour);
}

// Every old segment of the windows, in the graticule background.
void erase_pass(const ScopeView* v, const TraceWindow* w, u8 count, s32 o) {
    for (s32 i = 0; i < o - 1; ++i)
        for (u8 k = 0; k < count; ++k) erase_old(v, w[k], i);
}

void draw_pass(const TraceWindow* w, u8 count, s32 n) {
    for (s32 i = 0; i < n - 1; ++i)
        for (u8 k = 0; k < count; ++k) draw_new(w[k], i);
}

// The old traces go first and the new ones are drawn after them: an old
// segment erased after a new one was drawn would cut a hole into it
// wherever the two cross, and with many points a moving trace (roll mode)
// crosses its predecessor all along its steep edges. The holes would read
// as drop-outs of the signal. Each segment is still painted once.
void update_windows(const ScopeView* v, const TraceWindow* w, u8 count, s32 n, s32 o) {
    if (!v->redraw_all) erase_pass(v, w, count, o);
    draw_pass(w, count, n);
}

Rect single_clip(const ScopeView* v) {
    return Rect{v->graticule.left, static_cast<s16>(v->trace_top), static_cast<s16>(v->graticule.right - 1),
                static_cast<s16>(v->trace_bottom)};
}

// The arrays hold TRACE_ARRAY_POINTS per channel and half of that per split
// window; a count beyond them is held to them.
s32 capped(u16 count, u16 capacity) { return count > capacity ? capacity : count; }

u8 single_windows(ScopeView* v, TraceWindow* w) {
    const Rect clip = single_clip(v);
    w[0] = {clip, v->old_a, v->new_a, v->style.channel_a_colour};
    if (!v->scale[1].shown) return 1;
    w[1] = {clip, v->old_b, v->new_b, v->style.channel_b_colour};
    return 2;
}

// Window 1 in the first half of A, 2 in the first half of B, 3 and 4 in
// the second halves.
u8 split_windows(ScopeView* v, TraceWindow* w) {
    const u8 count = v->window_count == 4 ? 4 : v->window_count == 2 ? 2 : 0;
    for (u8 k = 0; k < count; ++k) {
        const u16 base = k < 2 ? 0 : TRACE_WINDOW_POINTS;
        TracePoint* old_points = (k % 2 == 0 ? v->old_a : v->old_b) + base;
        const TracePoint* new_points = (k % 2 == 0 ? v->new_a : v->new_b) + base;
        const Rect clip{v->window[k].left, static_cast<s16>(v->trace_top), v->window[k].right,
                        static_cast<s16>(v->trace_bottom)};
        w[k] = {clip, old_points, new_points, v->style.window_colour[k]};
    }
    return count;
}

}  // namespace

void sview_draw_segment(const Rect* r, const TracePoint* a, const TracePoint* b, u32 colour) {
    s32 x0, y0, x1, y1;
    segment_ends(r, a, b, &x0, &y0, &x1, &y1);
    // Most segments lie wholly inside, where clipping changes nothing.
    const bool inside = x0 >= r->left && x0 <= r->right && x1 >= r->left && x1 <= r->right && y0 >= r->top &&
                        y0 <= r->bottom && y1 >= r->top && y1 <= r->bottom;
    if (!inside && !poly_clip_segment(r, &x0, &y0, &x1, &y1)) return;
    bc_lcd_draw_line(static_cast<s16>(x0), static_cast<s16>(y0), static_cast<s16>(x1), static_cast<s16>(y1),
                     bc_lcd_rgb_to_color(colour));
}

void sview_draw_segment_gfx(const Rect* r, const TracePoint* a, const TracePoint* b, u32 colour) {
    s32 x0, y0, x1, y1;
    segment_ends(r, a, b, &x0, &y0, &x1, &y1);
    if (!poly_clip_segment(r, &x0, &y0, &x1, &y1)) return;
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    ctx.foreground = ctx.display->color_from_rgb(ctx.display->user, colour);
    gfx_line(&ctx, x0, y0, x1, y1);
}

void sview_trace_update(ScopeView* v) {
    TraceWindow w[2];
    const u8 count = single_windows(v, w);
    const s32 n = capped(v->new_count, TRACE_ARRAY_POINTS);
    update_windows(v, w, count, n, capped(v->old_count, TRACE_ARRAY_POINTS));
    for (s32 i = 0; i < n; ++i) {
        v->old_a[i] = v->new_a[i];
        v->old_b[i] = v->new_b[i];
    }
    v->redraw_all = 0;
    v->old_count = static_cast<u16>(n);
}

void sview_trace_update_split(ScopeView* v) {
    TraceWindow w[4];
    const u8 count = split_windows(v, w);
    const s32 n = capped(v->new_count, TRACE_WINDOW_POINTS);
    const s32 o = capped(v->old_count, TRACE_WINDOW_POINTS);
    // Every window's old trace goes first, then the new ones window by
    // window: a window's trace may touch its neighbour's first column, which
    // the neighbour then paints over.
    if (!v->redraw_all)
        for (u8 k = 0; k < count; ++k) erase_pass(v, &w[k], 1, o);
    for (u8 k = 0; k < count; ++k) draw_pass(&w[k], 1, n);
    for (s32 i = 0; i < n; ++i) {
        v->old_a[i] = v->new_a[i];
        v->old_b[i] = v->new_b[i];
        v->old_a[TRACE_WINDOW_POINTS + i] = v->new_a[TRACE_WINDOW_POINTS + i];
        v->old_b[TRACE_WINDOW_POINTS + i] = v->new_b[TRACE_WINDOW_POINTS + i];
    }
    v->redraw_all = 0;
    v->old_count = static_cast<u16>(n);
}

void sview_erase_traces(ScopeView* v) {
    if (v->old_count == 0) return;
    TraceWindow w[4];
    s32 o;
    u8 count;
    if (mode_current.sampling_mode == SAMPLING_SINGLE) {
        count = single_windows(v, w);
        o = capped(v->old_count, TRACE_ARRAY_POINTS);
    } else {
        count = split_windows(v, w);
        o = capped(v->old_count, TRACE_WINDOW_POINTS);
    }
    for (u8 k = 0; k < count; ++k)
        for (s32 i = 0; i < o - 1; ++i) erase_old(v, w[k], i);
    v->redraw_all = 1;
}
