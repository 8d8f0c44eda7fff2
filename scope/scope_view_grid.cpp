// The overlays of the scope view's graticule: the dotted grid, the trigger
// level marker and the trigger time marker, and the conversions between a
// marker row and a trigger level. Everything is painted straight onto the
// display; erasing paints the same pixels in the graticule background.
#include <cmath>
#include <cstring>
#include <vector>

#include "acquisition/mode.h"
#include "board/units.h"
#include "gui/polygon.h"
#include "scope/scale_map.h"
#include "scope/scope_view.h"
#include "scope/scope_view_internal.h"

using namespace sview_detail;

namespace {

constexpr u8 RUN_RIGHT = 0;
constexpr u8 RUN_DOWN = 8;

bool trigger_applies() {
    return mode_current.time_mode == TIME_MODE_SWEEP && mode_current.trigger_mode != TRIG_MODE_OFF;
}

// ---------------------------------------------------------------- colour-word runs

// The words of a line of len pixels: `solid` pixels of colour at each end,
// and between them a cycle of `period` pixels whose first `on` are colour
// and the rest the graticule background. The cycle starts after the solid
// start and is not reset at the solid end.
void build_pattern(u32* words, s32 len, s32 solid, s32 period, s32 on, u32 ink, u32 paper) {
    s32 phase = 0;
    for (s32 k = 0; k < len; ++k) {
        if (k < solid || k >= len - solid) {
            words[k] = ink;
        } else {
            words[k] = period > 0 && phase < on ? ink : paper;
            if (++phase == period) phase = 0;
        }
    }
}

s32 run_length(s32 len) { return len > RUN_MAX ? RUN_MAX : len; }

void draw_run(u8 direction, s32 x, s32 y, s32 len, const u32* words) {
    if (len <= 0) return;
    bc_lcd_pixel_run32(direction, static_cast<u16>(x), static_cast<u16>(y), static_cast<u32>(len - 1), words);
}

void dash_run(const ScopeView* v, u8 direction, s32 x, s32 y, s32 len, u32 rgb) {
    len = run_length(len);
    if (len <= 0) return;
    u32 words[RUN_MAX];
    build_pattern(words, len, 7, 10, 7, bc_lcd_rgb_to_color(rgb), bc_lcd_rgb_to_color(v->style.graticule_colour));
    draw_run(direction, x, y, len, words);
}

// ---------------------------------------------------------------- level mapping

struct Channel {
    const ProbeRecord* probe;
    s32 offset;
    u8 inverted;
    u8 unipolar;
    f32 magnitude;
};

// Fills the mapping's channel, shifted scale ends and rows per unit.
Channel map_channel(const ScopeView* v, LevelMapping* m) {
    m->channel = mode_current.channel_count == 2 && mode_current.source != 1 ? 1 : 0;
    const ChannelSetup& c = mode_current.channel[m->channel];
    const ScopeChannelScale& s = v->scale[m->channel];
    Channel ch{&PROBE_TABLE[c.probe], c.offset, c.inverted, c.unipolar, 0.0f};
    const ld shift = static_cast<ld>(c.offset) * (static_cast<ld>(s.top_value) - s.bottom_value) * 0.1L;
    m->bottom_value = static_cast<f32>(s.bottom_value - shift);
    m->top_value = static_cast<f32>(s.top_value - shift);
    ch.magnitude = static_cast<f32>((static_cast<ld>(mode_range_full_scale(c.range)) - ch.probe->offset) /
                                    static_cast<ld>(ch.probe->scale));
    m->px_per_unit = static_cast<f32>(static_cast<ld>(v->trace_bottom - v->trace_top) /
                                      std::fabs(static_cast<ld>(m->top_value) - m->bottom_value));
    return ch;
}

// ---------------------------------------------------------------- marker shapes

void draw_triangle(const Point (&pts)[3], u32 rgb) {
    Point work[3] = {pts[0], pts[1], pts[2]};
    Polygon poly{3, 1, work};
    poly_fill_solid(&poly, rgb);
    poly_outline(&poly, rgb);
}

// Where t = 0 lies in each window; false when the trigger instant is not on
// the axis. *on_edge says it lies exactly on the left or right edge.
bool time_marker_columns(const ScopeView* v, f32 xs[4], u8* count, bool* on_edge) {
    s32 left[4];
    *count = marker_windows(v, left);
    if (*count == 0 || !trigger_applies()) return false;
    const f32 t_left = v->left_edge_time;
    const f32 t_right = static_cast<f32>(static_cast<ld>(t_left) + mode_current.sweep_window);
    if (t_left > 0.0f || t_right < 0.0f) return false;
    *on_edge = t_left == 0.0f || t_right == 0.0f;
    const Rect& g = v->graticule;
    const f32 px = static_cast<f32>(static_cast<ld>(g.right - g.left) /
                                    (static_cast<ld>(v->axis_end) - v->axis_start) / *count);
    for (u8 k = 0; k < *count; ++k)
        xs[k] = static_cast<f32>(left[k] - static_cast<ld>(v->axis_start) * px);
    return true;
}

// The triangle on the bottom edge under column x, its base on row `base`.
void time_triangle(const ScopeView* v, f32 x, s32 base, Point (&pts)[3]) {
    const Rect& g = v->graticule;
    const s32 apex_y = g.bottom - 12;
    const s32 xi = trunc_s32(x);
    if (x < g.left + 7) {
        pts[0] = {xi, base};
        pts[1] = {xi, apex_y};
        pts[2] = {trunc_s32(static_cast<ld>(x) + 7), base};
    } else if (x > g.right - 7) {
        pts[0] = {xi, base};
        pts[1] = {xi, apex_y};
        pts[2] = {trunc_s32(static_cast<ld>(x) - 7), base};
    } else {
        pts[0] = {trunc_s32(static_cast<ld>(x) - 7), base};
        pts[1] = {xi, apex_y};
        pts[2] = {trunc_s32(static_cast<ld>(x) + 7), base};
    }
}

// ---------------------------------------------------------------- grid walks

struct CursorMarks {
    bool shown;
    u16 x1, x2, y1, y2;
};

CursorMarks cursor_marks(const ScopeView* v) {
    return {v->cursors_shown != 0, sview_cursor_x(v, v->cursor_pos[CURSOR_X1]),
            sview_cursor_x(v, v->cursor_pos[CURSOR_X2]), sview_cursor_y(v, v->cursor_pos[CURSOR_Y1]),
            sview_cursor_y(v, v->cursor_pos[CURSOR_Y2])};
}

// Calls f(row) for every division of channel A's scale.
template <typename F>
void walk_values(const ScopeView* v, F f) {
    const ScopeChannelScale& a = v->scale[0];
    const f32 lo = a.bottom_value < a.top_value ? a.bottom_value : a.top_value;
    const f32 hi = a.bottom_value < a.top_value ? a.top_value : a.bottom_value;
    const f32 step = static_cast<f32>((static_cast<ld>(hi) - lo) / v->style.y_divisions);
    const f32 pv = static_cast<f32>(static_cast<ld>(v->trace_bottom - v->trace_top) /
                                    (static_cast<ld>(hi) - lo));
    if (!(step > 0.0f)) return;
    // The divisions count from the scale's end, which is not a whole number
    // of divisions from zero on a sensor with an offset (-18.75 MPa at 0 V).
    // A row that lies on a pixel in exact arithmetic stays on it, not one
    // short, as the time axis's columns do.
    for (s32 k = 0; k <= v->style.y_divisions; ++k) {
        const ld at = static_cast<ld>(static_cast<f32>(static_cast<ld>(k) * step)) * pv;
        const ld whole = std::nearbyint(at);
        f(trunc_s32(v->trace_top + (std::fabs(at - whole) < 1e-3L ? whole : at)));
    }
}

// ---------------------------------------------------------------- the grid's geometry

// What the axis walks and the dotted lines of a layout come to: every frame
// draws the grid again, but only a new layout moves it. Kept for the last
// view laid out, recomputed when anything it depends on has changed.
struct GridKey {
    Rect graticule;
    f32 axis_start, axis_end;
    u16 x_divisions, x_subdivisions, y_divisions, dot_period, dot_length;
    u8 windows;
    s32 left[4], right[4];
    f32 bottom_value, top_value;
    u16 trace_top, trace_bottom;
    u32 grid_colour, graticule_colour;
};

struct GridGeometry {
    GridKey key;
    bool valid = false;
    struct Column {
        u16 x;
        bool zero;   // the division at t = 0 exactly
    };
    std::vector<Column> major[4];   // per window
    std::vector<u16> minor[4];
    std::vector<s32> rows;
    std::vector<u32> down_words;    // a vertical dotted line
    std::vector<u32> right_words;   // a horizontal one
};

GridGeometry g_grid;

// The grid of one window over the whole graticule (windows 1) or of the
// view's two or four split windows.
const GridGeometry* grid_geometry(const ScopeView* v, u8 windows) {
    GridKey k;
    std::memset(&k, 0, sizeof k);
    k.windows = windows;
    if (windows == 1) {
        k.left[0] = v->graticule.left;
        k.right[0] = v->graticule.right;
    } else {
        for (u8 w = 0; w < windows; ++w) {
            k.left[w] = v->window[w].left;
            k.right[w] = v->window[w].right;
        }
    }
    k.graticule = v->graticule;
    k.axis_start = v->axis_start;
    k.axis_end = v->axis_end;
    k.x_divisions = v->style.x_divisions;
    k.x_subdivisions = v->style.x_subdivisions;
    k.y_divisions = v->style.y_divisions;
    k.dot_period = v->style.grid_dot_period;
    k.dot_length = v->style.grid_dot_length;
    k.bottom_value = v->scale[0].bottom_value;
    k.top_value = v->scale[0].top_value;
    k.trace_top = v->trace_top;
    k.trace_bottom = v->trace_bottom;
    k.grid_colour = v->style.grid_colour;
    k.graticule_colour = v->style.graticule_colour;
    GridGeometry& gg = g_grid;
    if (gg.valid && std::memcmp(&gg.key, &k, sizeof k) == 0) return &gg;

    gg.key = k;
    const u16 minors = static_cast<u16>(v->style.x_divisions * v->style.x_subdivisions);
    for (u8 w = 0; w < 4; ++w) {
        gg.major[w].clear();
        gg.minor[w].clear();
        if (w >= k.windows) continue;
        walk_time(v, k.left[w], k.windows, v->style.x_divisions,
                  [&](u16 x, f32 t) { gg.major[w].push_back({x, t == 0.0f}); });
        walk_time(v, k.left[w], k.windows, minors, [&](u16 x, f32) { gg.minor[w].push_back(x); });
    }
    gg.rows.clear();
    walk_values(v, [&](s32 y) { gg.rows.push_back(y); });
    const Rect& g = v->graticule;
    const u32 ink = bc_lcd_rgb_to_color(v->style.grid_colour);
    const u32 paper = bc_lcd_rgb_to_color(v->style.graticule_colour);
    const s32 down = run_length(g.bottom - g.top), right = run_length(g.right - g.left);
    gg.down_words.assign(down > 0 ? down : 0, 0);
    gg.right_words.assign(right > 0 ? right : 0, 0);
    build_pattern(gg.down_words.data(), down, 5, v->style.grid_dot_period, v->style.grid_dot_length, ink, paper);
    build_pattern(gg.right_words.data(), right, 5, v->style.grid_dot_period, v->style.grid_dot_length, ink, paper);
    gg.valid = true;
    return &gg;
}

void grid_run_down(const GridGeometry& gg, s32 x, s32 y) {
    draw_run(RUN_DOWN, x, y, static_cast<s32>(gg.down_words.size()), gg.down_words.data());
}

void draw_horizontal_lines(const ScopeView* v, const GridGeometry& gg, const CursorMarks& c) {
    const Rect& g = v->graticule;
    for (s32 y : gg.rows) {
        if (c.shown && (y == c.y1 || y == c.y2)) continue;
        draw_run(RUN_RIGHT, g.left, y, static_cast<s32>(gg.right_words.size()), gg.right_words.data());
    }
}

void draw_minor_ticks(ScopeView* v, const GridGeometry& gg, u8 window) {
    const Rect& g = v->graticule;
    set_colour(v, v->style.axis_colour);
    for (u16 x : gg.minor[window]) gfx_vline(&v->context, x, g.bottom - v->style.minor_tick / 2, g.bottom);
}

// The split grids: every window shows the whole axis from its own left edge,
// and coloured separators cover the inner window boundaries.
void draw_grid_split(ScopeView* v, u8 windows) {
    const GridGeometry* gg = grid_geometry(v, windows);
    const Rect& g = v->graticule;
    const CursorMarks c = cursor_marks(v);
    const s32 last_right = v->window[windows - 1].right;
    for (u8 k = 0; k < windows; ++k) {
        for (const GridGeometry::Column& col : gg->major[k]) {
            const u16 x = col.x;
            if (c.shown && (x == c.x1 || x == c.x2)) continue;
            if (x == g.left || x == g.right || x == last_right) continue;
            grid_run_down(*gg, x, g.top);
        }
        draw_minor_ticks(v, *gg, k);
    }
    draw_horizontal_lines(v, *gg, c);
    for (u8 k = 1; k < windows; ++k) {
        set_colour(v, v->style.window_colour[k]);
        gfx_vline(&v->context, v->window[k].left, g.top, g.bottom);
    }
}

}  // namespace

// ---------------------------------------------------------------- level conversions

namespace {

// The trigger channel's scale on the trace rows: the level is a voltage at
// the probe input, placed where a trace at that voltage is drawn.
ScaleMap level_map(const ScopeView* v, const LevelMapping* m) {
    const ChannelSetup& c = mode_current.channel[m->channel];
    return scale_map(c, mode_range_full_scale(c.range), v->trace_top, v->trace_bottom);
}

}  // namespace

u16 sview_level_to_y(ScopeView* v, LevelMapping* m) {
    if (!trigger_applies()) return SVIEW_NO_TRIGGER;
    const Channel ch = map_channel(v, m);
    const ProbeRecord& p = *ch.probe;

    f32 level = static_cast<f32>(scale_probe_value(mode_current.trigger_level, p));
    if (p.fixed_unit != 1) {
        char prefix = ' ';
        units_scale(level, ch.magnitude, &level, &prefix);
    }
    m->level = level;

    // Beyond an end by less than a thousandth of a row is on it: the level
    // of the bottom value is the trace bottom.
    const ld row = scale_row_exact(level_map(v, m), mode_current.trigger_level);
    if (!(row <= v->trace_bottom + 1e-3L)) { m->side = 1; return SVIEW_LEVEL_OFF_SCREEN; }
    if (!(row >= v->trace_top - 1e-3L)) { m->side = 2; return SVIEW_LEVEL_OFF_SCREEN; }
    s32 r = scale_pixel_row(row);
    if (r < v->trace_top) r = v->trace_top;
    if (r > v->trace_bottom) r = v->trace_bottom;
    m->row = static_cast<u16>(r);
    return 0;
}

u16 sview_level_from_y(ScopeView* v, LevelMapping* m) {
    if (!trigger_applies()) return SVIEW_NO_TRIGGER;
    map_channel(v, m);
    // The level whose trace is drawn on that row, so that the marker stays
    // where it was put.
    m->level = static_cast<f32>(scale_row_volts(level_map(v, m), m->row));
    return 0;
}

// ---------------------------------------------------------------- level marker

void sview_layout_level_marker(ScopeView* v) {
    LevelMapping m{};
    const u16 r = sview_level_to_y(v, &m);
    if (r == SVIEW_NO_TRIGGER) {
        v->level_shown = 0;
        return;
    }
    const Rect& g = v->graticule;
    v->level_shown = 1;
    v->level_colour = m.channel == 0 ? v->style.channel_a_colour : v->style.channel_b_colour;
    Point* a = v->level_arrow;
    if (r == SVIEW_LEVEL_OFF_SCREEN) {
        v->level_in_range = 0;
        const s32 x = m.channel == 0 ? g.left : g.right;
        if (m.side == 1) {
            a[0] = {x, g.bottom};
            a[1] = {x - 7, g.bottom - 10};
            a[2] = {x + 7, g.bottom - 10};
        } else {
            a[0] = {x, g.top};
            a[1] = {x - 7, g.top + 10};
            a[2] = {x + 7, g.top + 10};
        }
        return;
    }
    v->level_in_range = 1;
    v->level_row = m.row;
    const s32 y = m.row;
    if (m.channel == 0) {
        a[0] = {g.left + 12, y};
        a[1] = {g.left, y - 7};
        a[2] = {g.left, y + 7};
    } else {
        a[0] = {g.right - 12, y};
        a[1] = {g.right, y - 7};
        a[2] = {g.right, y + 7};
    }
}

void sview_draw_trigger_level_marker(ScopeView* v) {
    if (!v->level_shown) return;
    const Rect& g = v->graticule;
    if (v->level_in_range)
        dash_run(v, RUN_RIGHT, g.left, v->level_row, g.right - g.left, v->level_colour);
    const Point (&a)[3] = v->level_arrow;
    draw_triangle(a, v->level_colour);
}

void sview_erase_trigger_level_marker(ScopeView* v) {
    if (!v->level_shown) return;
    const Rect& g = v->graticule;
    const u32 bg = v->style.graticule_colour;
    if (v->level_in_range)
        bc_lcd_draw_line(g.left, static_cast<s16>(v->level_row), g.right, static_cast<s16>(v->level_row),
                         bc_lcd_rgb_to_color(bg));
    const Point (&a)[3] = v->level_arrow;
    draw_triangle(a, bg);
}

// ---------------------------------------------------------------- time marker

void sview_draw_trigger_time_marker(ScopeView* v) {
    f32 xs[4];
    u8 count = 0;
    bool on_edge = false;
    if (!time_marker_columns(v, xs, &count, &on_edge)) return;
    const Rect& g = v->graticule;
    if (!on_edge)
        for (u8 k = 0; k < count; ++k)
            dash_run(v, RUN_DOWN, trunc_s32(xs[k]), g.top, g.bottom - g.top, v->style.grid_colour);
    for (u8 k = 0; k < count; ++k) {
        Point pts[3];
        time_triangle(v, xs[k], g.bottom, pts);
        draw_triangle(pts, v->style.grid_colour);
    }
}

void sview_erase_trigger_time_marker(ScopeView* v) {
    f32 xs[4];
    u8 count = 0;
    bool on_edge = false;
    if (!time_marker_columns(v, xs, &count, &on_edge)) return;
    const Rect& g = v->graticule;
    const u32 bg = v->style.graticule_colour;
    if (!on_edge) {
        set_colour(v, bg);
        for (u8 k = 0; k < count; ++k) gfx_vline(&v->context, trunc_s32(xs[k]), g.top, g.bottom);
    }
    // The base sits one row up so that the graticule's bottom edge stays.
    for (u8 k = 0; k < count; ++k) {
        Point pts[3];
        time_triangle(v, xs[k], g.bottom - 1, pts);
        draw_triangle(pts, bg);
    }
}

// ---------------------------------------------------------------- grid

void sview_draw_grid(ScopeView* v) {
    if (mode_current.sampling_mode == SAMPLING_SINGLE)
        sview_draw_grid_single(v);
    else if (v->window_count == 2)
        sview_draw_grid_two(v);
    else if (v->window_count == 4)
        sview_draw_grid_four(v);
}

void sview_draw_grid_single(ScopeView* v) {
    const GridGeometry* gg = grid_geometry(v, 1);
    const Rect& g = v->graticule;
    const CursorMarks c = cursor_marks(v);
    const bool zero_is_marker = trigger_applies();
    for (const GridGeometry::Column& col : gg->major[0]) {
        const u16 x = col.x;
        if (c.shown && (x == c.x1 || x == c.x2)) continue;
        if (x == g.left || x == g.right) continue;
        // The dashed time marker stands at t = 0.
        if (col.zero && zero_is_marker) continue;
        grid_run_down(*gg, x, g.top);
    }
    draw_minor_ticks(v, *gg, 0);
    draw_horizontal_lines(v, *gg, c);
}

void sview_draw_grid_two(ScopeView* v) {
    if (v->window_count != 2) return;
    draw_grid_split(v, 2);
}

void sview_draw_grid_four(ScopeView* v) {
    if (v->window_count != 4) return;
    draw_grid_split(v, 4);
}

void sview_erase_grid(ScopeView* v) {
    u8 windows = 1;
    if (mode_current.sampling_mode != SAMPLING_SINGLE) {
        if (v->window_count != 2 && v->window_count != 4) return;
        windows = v->window_count;
    }
    const GridGeometry* gg = grid_geometry(v, windows);
    const Rect& g = v->graticule;
    set_colour(v, v->style.graticule_colour);
    for (u8 k = 0; k < gg->key.windows; ++k) {
        for (const GridGeometry::Column& col : gg->major[k]) {
            if (col.x == gg->key.left[k] || col.x == gg->key.right[k]) continue;
            gfx_vline(&v->context, col.x, g.top + 1, g.bottom - 1);
        }
        for (u16 x : gg->minor[k]) gfx_vline(&v->context, x, g.bottom - v->style.minor_tick / 2, g.bottom);
    }
    for (s32 y : gg->rows) gfx_hline(&v->context, g.left, g.right, y);
}

void sview_redraw_graticule(ScopeView* v) {
    set_colour(v, v->style.graticule_colour);
    gfx_fill_rect(&v->context, &v->graticule);
    outline(v, v->graticule, v->style.border_colour);
    sview_draw_grid(v);
    sview_draw_trigger_level_marker(v);
    sview_draw_trigger_time_marker(v);
    sview_draw_time_ticks(v);
    sview_draw_value_ticks(v);
}
