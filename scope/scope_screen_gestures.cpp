// Taps and drags on the scope view: trigger level, trigger position, channel
// offsets, cursors, and panning a stopped picture.
#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "scope/scope_screen.h"
#include "scope/scope_view.h"
#include "scope/trace_build.h"
#include "scope/trace_render.h"

namespace {

// Handles the touch gestures on the scope graph: moving the trigger level by tap or swipe, placing
// the trigger in time by a tap below the graticule, stepping channel offsets by dragging near the
// graticule edges, toggling and moving cursors, and panning the time axis. Any change that moves
// something drawn over the graticule erases every overlay before the setup changes and redraws
// them after a fresh scope_layout. Cursor changes only clear still_drawn so the refresh loop
// updates the picture. CURSOR_ARROW is the depth in pixels of the arrow boxes at each end of a
// cursor slider; taps and drags there are kept apart from other gestures.
constexpr s32 CURSOR_ARROW = 46;

bool in_rect(s32 x, s32 y, s32 l, s32 t, s32 r, s32 b) { return l <= x && x <= r && t <= y && y <= b; }

bool inside(const Rect& r, s32 x, s32 y) { return in_rect(x, y, r.left, r.top, r.right, r.bottom); }

// Everything that lies over the graticule goes before the setup changes, so
// that nothing drawn at the old place is left behind.
void erase_overlays(ScopeView* v) {
    // Traces go first and the trigger marker last. Every erase works from where the overlay was
    // last drawn, so this must run before the setup changes.
    sview_erase_traces(v);
    sview_erase_grid(v);
    sview_erase_cursor_lines(v);
    sview_erase_trigger_level_marker(v);
}

void redraw_overlays(ScopeScreen* s, bool build) {
    ScopeView* v = &s->view;
    // A fresh layout comes first so the ticks, grid and markers use the changed setup.
    scope_layout(s);
    sview_draw_time_ticks(v);
    sview_draw_value_ticks(v);
    sview_draw_grid(v);
    if (build) trace_build(&s->trace);
    sview_draw_trigger_level_marker(v);
    sview_draw_trigger_time_marker(v);
    sview_draw_cursor_lines(v);
    sview_draw_cursor_readout(v);
}

void set_level_from_row(ScopeScreen* s, s32 row) {
    ScopeView* v = &s->view;
    LevelMapping m{};
    m.row = static_cast<u16>(row);
    // When the view reports no trigger for this row, nothing is erased and the setup stays as it
    // was.
    if (sview_level_from_y(v, &m) == SVIEW_NO_TRIGGER) return;
    erase_overlays(v);
    mode_set_trigger_level(m.level);
    // The new level is marked saved before the overlays are rebuilt from it.
    mode_mark_saved();
    redraw_overlays(s, s->data_present != 0);
}

struct OffsetRange {
    s32 lo, hi;
};

OffsetRange offset_range(const ChannelSetup& ch) {
    // Offsets are tenths of the trace height. A unipolar channel may move its zero up to the full
    // height, away from its zero edge, while a bipolar channel moves at most half the height
    // either way.
    if (ch.unipolar) return ch.inverted ? OffsetRange{-10, 0} : OffsetRange{0, 10};
    return OffsetRange{-5, 5};
}

// The left edge of the split window whose columns hold x, or -1 when x lies
// in none of them.
s32 window_left_holding(const ScopeView* v, s32 x) {
    // At most four split windows are searched, whatever window_count says.
    for (u8 i = 0; i < v->window_count && i < 4; ++i)
        if (v->window[i].left <= x && x <= v->window[i].right) return v->window[i].left;
    return -1;
}

// Where a tap below the graticule may set the trigger position.
bool time_tap_zone(const ScopeView* v, s32 x, s32 y) {
    const Rect& g = v->graticule;
    // x may lie up to 10 pixels outside the graticule on either side, and y must be at or below
    // its bottom.
    if (x < g.left - 10 || x > g.right + 10 || y < g.bottom) return false;
    // With cursors shown, the bottom CURSOR_ARROW rows of the outer area belong to the cursor
    // controls.
    if (v->cursors_shown && y > v->outer.bottom - CURSOR_ARROW) return false;
    return true;
}

void apply_pretrigger(ScopeScreen* s, f32 pretrigger) {
    scope_place_trigger(s, pretrigger);
    if (s->data_present) trace_build(&s->trace);
}

// True when the drag panned the picture.
bool pan(ScopeScreen* s, GestureState* g, bool sweep) {
    ScopeView* v = &s->view;
    const Rect& gr = v->graticule;
    const s32 x = g->drag_event.x, y = g->drag_event.y;
    if (!inside(gr, x, y)) return false;
    if (g->direction != GESTURE_DIR_RIGHT && g->direction != GESTURE_DIR_LEFT) return false;
    const long double span = mode_time_window(&mode_current);
    // The shift is the drag's share of the graticule width times the time window. For example, a
    // 10 ms window, a 500-pixel graticule and a 50-pixel drag give a shift of 1 ms.
    const f32 shift = static_cast<f32>(span * g->abs_dx / (gr.right - gr.left));
    sview_erase_traces(v);
    sview_erase_grid(v);
    // In sweep mode the trigger markers are erased and redrawn too; a streamed view leaves them
    // alone.
    if (sweep) sview_erase_trigger_time_marker(v);
    sview_erase_cursor_lines(v);
    const f32 edge = s->trace.left_edge_time;
    // Dragging right moves the left edge earlier, so the picture follows the finger.
    scope_move_time_axis(s, g->direction == GESTURE_DIR_RIGHT ? edge - shift : edge + shift);
    sview_draw_grid(v);
    trace_build(&s->trace);
    if (sweep) {
        sview_draw_trigger_level_marker(v);
        sview_draw_trigger_time_marker(v);
    }
    sview_draw_cursor_lines(v);
    sview_draw_cursor_readout(v);
    return true;
}

}  // namespace

void scope_on_level_gesture(ScopeScreen* s, GestureState* g) {
    // Level gestures only apply to a triggered sweep.
    if (mode_current.time_mode != TIME_MODE_SWEEP || mode_current.trigger_mode == TRIG_MODE_OFF) return;
    if (g->tap.tap_flag)
        scope_level_tap(s, g);
    else if (g->drag_flag)
        scope_level_swipe(s, g);
}

void scope_level_tap(ScopeScreen* s, GestureState* g) {
    const ScopeView* v = &s->view;
    const Rect& gr = v->graticule;
    const s32 x = g->tap.last.x, y = g->tap.last.y;
    if (y < gr.top || y > gr.bottom) return;
    // When source is 1 the tap zone lies at least 20 pixels left of the graticule, outside the
    // cursor arrows. Otherwise it lies at least 20 pixels right of it and up to 5 pixels short of
    // the outer edge.
    if (mode_current.source == 1) {
        if (x > gr.left - 20) return;
        if (v->cursors_shown && x < v->outer.left + CURSOR_ARROW) return;
    } else {
        if (x < gr.right + 20 || x > v->outer.right - 5) return;
    }
    set_level_from_row(s, y);
}

void scope_level_swipe(ScopeScreen* s, GestureState* g) {
    const ScopeView* v = &s->view;
    const Rect& gr = v->graticule;
    const s32 x = g->drag_event.x, y = g->drag_event.y;
    if (x < gr.left + 20 || x > gr.right - 20 || g->abs_dy < 5 || !inside(gr, x, y)) return;
    // The step grows with the drag: 5 pixels of drag per row, limited to 1 to 10 rows. A 23-pixel
    // drag moves 4 rows, and an 80-pixel drag moves 10.
    s32 step = g->abs_dy / 5;
    if (step > 10) step = 10;
    if (step < 1) step = 1;
    s32 row = v->level_row;
    if (g->direction == GESTURE_DIR_UP)
        row -= step;
    else if (g->direction == GESTURE_DIR_DOWN)
        row += step;
    else
        return;
    // The row is clamped to the graticule so the level always maps inside the trace area.
    if (row < gr.top) row = gr.top;
    if (row > gr.bottom) row = gr.bottom;
    set_level_from_row(s, row);
}

void scope_on_offset_drag(ScopeScreen* s, GestureState* g) {
    if (!g->drag_flag) return;
    ScopeView* v = &s->view;
    const Rect& gr = v->graticule;
    const s32 x = g->drag_event.x, y = g->drag_event.y;
    s32 channel = -1;
    // A band 20 pixels either side of the graticule's left edge adjusts channel A. The band at the
    // right edge adjusts channel B, but only while B's scale is shown.
    if (in_rect(x, y, gr.left - 20, gr.top, gr.left + 20, gr.bottom))
        channel = 0;
    else if (v->scale[1].shown && in_rect(x, y, gr.right - 20, gr.top, gr.right + 20, gr.bottom))
        channel = 1;
    if (channel < 0) return;
    const s32 before_a = mode_current.channel[0].offset;
    const s32 before_b = mode_current.channel[1].offset;
    ChannelSetup& ch = mode_current.channel[channel];
    // Wider than the field: an offset at its limit (a damaged stored setup)
    // must not wrap to the other end.
    s64 offset = ch.offset;
    // Each drag event moves the offset one step; a left or right drag leaves it unchanged.
    if (g->direction == GESTURE_DIR_UP)
        offset += 1;
    else if (g->direction == GESTURE_DIR_DOWN)
        offset -= 1;
    const OffsetRange r = offset_range(ch);
    if (offset < r.lo) offset = r.lo;
    if (offset > r.hi) offset = r.hi;
    ch.offset = static_cast<s32>(offset);
    // The two passes of one probe share the one scale.
    if (mode_current.sampling_mode == SAMPLING_TWO_PASS_INVERTED || mode_current.sampling_mode == SAMPLING_TWO_PASS)
        mode_current.channel[1].offset = mode_current.channel[0].offset;
    // When neither offset changed, for example at a range limit, nothing is redrawn.
    if (mode_current.channel[0].offset == before_a && mode_current.channel[1].offset == before_b) return;
    if (mode_current.time_mode == TIME_MODE_ROLL || mode_current.time_mode == TIME_MODE_RECORDER) {
        // In roll and recorder modes only the scale numbers are updated here.
        sview_clear_scale_numbers(v);
        sview_draw_scale_numbers(v);
        return;
    }
    // The offset is already in the setup; the erase still works from the
    // places the old overlays were drawn at.
    erase_overlays(v);
    redraw_overlays(s, true);
}

void scope_on_time_tap(ScopeScreen* s, GestureState* g) {
    if (!g->tap.tap_flag) return;
    if (mode_current.time_mode != TIME_MODE_SWEEP || mode_current.trigger_mode == TRIG_MODE_OFF) return;
    if (mode_current.sampling_mode == SAMPLING_SINGLE)
        scope_time_tap_single(s, g);
    else
        scope_time_tap_split(s, g);
}

void scope_time_tap_single(ScopeScreen* s, GestureState* g) {
    const ScopeView* v = &s->view;
    const Rect& gr = v->graticule;
    const s32 x = g->tap.last.x, y = g->tap.last.y;
    if (!time_tap_zone(v, x, y)) return;
    const s32 width = gr.right - gr.left;
    // The distance from the left edge is clamped to 0 .. width, so taps just outside the graticule
    // pick its ends.
    const s32 d = x < gr.left ? 0 : x > gr.right ? width : x - gr.left;
    const long double window = mode_current.sweep_window;
    // The pretrigger is the same share of the sweep window as d is of the width. For example, a 1
    // ms window, a 600-pixel width and d = 150 give 0.25 ms.
    apply_pretrigger(s, static_cast<f32>(window / width * d));
}

void scope_time_tap_split(ScopeScreen* s, GestureState* g) {
    const ScopeView* v = &s->view;
    const Rect& gr = v->graticule;
    const s32 x = g->tap.last.x, y = g->tap.last.y;
    if (!time_tap_zone(v, x, y) || v->window_count == 0) return;
    // The first window's width stands for every window, and the tap is measured from the left edge
    // of the window that holds it.
    const s32 width = v->window[0].right - v->window[0].left;
    if (width <= 0) return;
    s32 d;
    if (x < gr.left) {
        d = 0;
    } else {
        // The columns right of the last window (integer division leaves a
        // few) count as its right end, as the graticule's right edge does.
        const s32 left = x > gr.right ? -1 : window_left_holding(v, x);
        d = left < 0 ? width : x - left;
    }
    const long double window = mode_current.sweep_window;
    apply_pretrigger(s, static_cast<f32>(window / width * d));
}

void scope_on_pan(ScopeScreen* s, GestureState* g) {
    if (!g->drag_flag) return;
    if (mode_current.time_mode == TIME_MODE_SWEEP)
        scope_pan_sweep(s, g);
    else if (mode_current.time_mode == TIME_MODE_ROLL || mode_current.time_mode == TIME_MODE_RECORDER)
        scope_pan_stream(s, g);
}

void scope_pan_sweep(ScopeScreen* s, GestureState* g) {
    // A stopped sweep with no samples has nothing to pan.
    if (!s->data_present) return;
    pan(s, g, true);
}

void scope_pan_stream(ScopeScreen* s, GestureState* g) {
    // A drag that did not pan leaves a pending rebuild to the refresh.
    if (pan(s, g, false)) s->still_drawn = 1;
}

void scope_on_cursor_gesture(ScopeScreen* s, GestureState* g) {
    ScopeView* v = &s->view;
    if (g->tap.tap_flag) {
        const u16 x = g->tap.last.x, y = g->tap.last.y;
        for (u8 i = 0; i < 4; ++i) {
            if (!rect_contains(&v->cursor_button[i], x, y)) continue;
            // Buttons 0 and 1 toggle the two time cursors; buttons 2 and 3 toggle the two level
            // cursors, and the matching slider is redrawn.
            v->cursor_active[i] = v->cursor_active[i] ? 0 : 1;
            sview_draw_cursor_buttons(v);
            if (i < 2)
                sview_draw_x_slider(v);
            else
                sview_draw_y_slider(v);
            return;
        }
        if (rect_contains(&v->x_left_arrow, x, y)) {
            // Each arrow tap moves the active cursors by one pixel; up is toward smaller rows.
            scope_cursor_move_x(v, -1);
        } else if (rect_contains(&v->x_right_arrow, x, y)) {
            scope_cursor_move_x(v, 1);
        } else if (rect_contains(&v->y_up_arrow, x, y)) {
            scope_cursor_move_y(v, -1);
        } else if (rect_contains(&v->y_down_arrow, x, y)) {
            scope_cursor_move_y(v, 1);
        } else {
            return;
        }
        s->still_drawn = 0;
        return;
    }
    if (!g->drag_flag) return;
    const s32 x = g->drag_event.x, y = g->drag_event.y;
    const Rect& xs = v->x_slider;
    const Rect& ys = v->y_slider;
    // Only the middle of a slider, clear of its arrow boxes, takes a drag, and the cursors move by
    // the full drag distance.
    if (in_rect(x, y, xs.left + CURSOR_ARROW, xs.top, xs.right - CURSOR_ARROW, xs.bottom)) {
        if (g->direction == GESTURE_DIR_LEFT)
            scope_cursor_move_x(v, -g->abs_dx);
        else if (g->direction == GESTURE_DIR_RIGHT)
            scope_cursor_move_x(v, g->abs_dx);
        else
            return;
        s->still_drawn = 0;
    } else if (in_rect(x, y, ys.left, ys.top + CURSOR_ARROW, ys.right, ys.bottom - CURSOR_ARROW)) {
        if (g->direction == GESTURE_DIR_UP)
            scope_cursor_move_y(v, -g->abs_dy);
        else if (g->direction == GESTURE_DIR_DOWN)
            scope_cursor_move_y(v, g->abs_dy);
        else
            return;
        s->still_drawn = 0;
    }
}

namespace {

// Moves the active ones of a pair of cursors by n pixels between lo and hi,
// each held to the range on its own.
void move_pair(f32* pos, const u8* active, s32 lo, s32 hi, s32 n) {
    // u is pixels per percent of the range. For lo 100 and hi 600, u is 5, so a cursor at 30
    // percent sits at pixel 250, and n = 10 moves it to 260, which is 32 percent.
    const f32 u = static_cast<f32>((hi - lo) * 0.01L);
    // An empty or reversed range leaves the cursors where they are.
    if (u <= 0.0f) return;
    for (u8 i = 0; i < 2; ++i) {
        if (!active[i]) continue;
        long double p = lo + static_cast<long double>(u) * pos[i] + n;
        // Each cursor is clamped on its own, so pushing a pair against an edge can change the
        // spacing between them.
        if (p < lo) p = lo;
        if (p > hi) p = hi;
        pos[i] = static_cast<f32>((p - lo) / u);
    }
}

}  // namespace

void scope_cursor_move_x(ScopeView* v, s32 n) {
    move_pair(&v->cursor_pos[0], &v->cursor_active[0], v->graticule.left, v->graticule.right, n);
    sview_draw_x_slider(v);
    sview_draw_cursor_readout(v);
}

void scope_cursor_move_y(ScopeView* v, s32 n) {
    // Level cursors work in trace rows, so a positive n moves them down.
    move_pair(&v->cursor_pos[2], &v->cursor_active[2], v->trace_top, v->trace_bottom, n);
    sview_draw_y_slider(v);
    sview_draw_cursor_readout(v);
}
