// The scope view's cursors (lines, sliders, buttons, read-out), the
// measurement strip, the four-segment status square and the full redraws.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/soft_timers.h"
#include "gui/font.h"
#include "gui/polygon.h"
#include "scope/scope_view.h"
#include "scope/scope_view_internal.h"
#include "scope/stored_waveform.h"
#include "scope/trace_render.h"

using namespace sview_detail;

namespace {

// Number of the soft timer that paces the measurement strip: sview_layout_measurements first
// starts it at 0.1 s, and each strip draw restarts it at 1 s, so the strip is rebuilt at most once
// a second.
constexpr u16 TMR_STRIP = 10;
constexpr u32 SLIDER_TRACK_EDGE = 0xC0C0C0;
constexpr u32 MARKER_EDGE = 0x808080;

bool is_x(u8 k) { return k == CURSOR_X1 || k == CURSOR_X2; }

// Narrows each s32 coordinate to s16 for the Rect fields; callers pass values computed in s32 so
// that offsets such as gl - 54 are added without u16 wrap-around.
Rect rect(s32 l, s32 t, s32 r, s32 b) {
    return Rect{static_cast<s16>(l), static_cast<s16>(t), static_cast<s16>(r), static_cast<s16>(b)};
}

// The line of cursor k at `percent`; false when it lies outside the
// graticule (nothing drawn, nothing recorded).
bool cursor_line(ScopeView* v, u8 k, f32 percent, u32 rgb) {
    const Rect& g = v->graticule;
    // X cursors are vertical lines and Y cursors horizontal ones; both stop one pixel inside the
    // graticule so the border is not overdrawn.
    if (is_x(k)) {
        const s32 x = sview_cursor_x(v, percent);
        if (x < g.left || x > g.right) return false;
        set_colour(v, rgb);
        gfx_vline(&v->context, x, g.top + 1, g.bottom - 1);
    } else {
        const s32 y = sview_cursor_y(v, percent);
        if (y < g.top || y > g.bottom) return false;
        set_colour(v, rgb);
        gfx_hline(&v->context, g.left + 1, g.right - 1, y);
    }
    return true;
}

// The fill comes first so that the outline stays visible on top of it; unfilled shapes get only
// the outline.
void polygon(Point* pts, u32 count, bool filled, u32 fill_rgb, u32 edge_rgb) {
    Polygon poly{count, 1, pts};
    if (filled) poly_fill_solid(&poly, fill_rgb);
    poly_outline(&poly, edge_rgb);
}

// A read-out group of two rows at x; returns the x of the next group.
s32 readout_group(ScopeView* v, s32 x, s32 row1, s32 row2, u32 rgb, const char* line1,
                  const char* line2) {
    set_colour(v, rgb);
    text_draw(&v->context, line1, -1, x, row1, 0);
    text_draw(&v->context, line2, -1, x, row2, 0);
    // The next group starts 10 pixels past the first line; in sview_readout_texts the first line
    // is always the longer of the two.
    return x + text_width(&v->context, line1, -1) + 10;
}

}  // namespace

u16 sview_cursor_x(const ScopeView* v, f32 percent) {
    // One percent of the graticule width, truncated after the multiply: with left 40 and right
    // 640, u is 6 and 25 percent gives column 40 + 150 = 190.
    const f32 u = static_cast<f32>(static_cast<ld>(v->graticule.right - v->graticule.left) * 0.01L);
    return static_cast<u16>(v->graticule.left + trunc_s32(static_cast<ld>(u) * percent));
}

u16 sview_cursor_y(const ScopeView* v, f32 percent) {
    // Y percent counts down from the trace top, not the graticule top, so 0 is trace_top and 100
    // is trace_bottom.
    const f32 u = static_cast<f32>(static_cast<ld>(v->trace_bottom - v->trace_top) * 0.01L);
    return static_cast<u16>(v->trace_top + trunc_s32(static_cast<ld>(u) * percent));
}

// ---------------------------------------------------------------- layout

void sview_layout_cursors(ScopeView* v) {
    // The four cursor colours are fixed and written on every layout, overwriting whatever was
    // there.
    v->cursor_colour[CURSOR_X1] = 0x00FA9A;
    v->cursor_colour[CURSOR_X2] = 0x9ACD32;
    v->cursor_colour[CURSOR_Y1] = 0x7CFC00;
    v->cursor_colour[CURSOR_Y2] = 0x66CDAA;

    const s32 gl = v->graticule.left, gr = v->graticule.right;
    const s32 ol = v->outer.left, ot = v->outer.top, orr = v->outer.right, ob = v->outer.bottom;
    const s32 tt = v->trace_top, tb = v->trace_bottom;
    // The X slider is a 46-row band ending 5 rows above the outer bottom and reaching 5 columns
    // past each graticule side; the X buttons sit outside it on both sides and the arrow
    // rectangles overlap its ends.
    v->x_slider = rect(gl - 5, ob - 51, gr + 5, ob - 5);
    v->y_slider = rect(ol + Y_SLIDER_LEFT, tt, ol + Y_SLIDER_RIGHT, tb);
    v->readout_bar = rect(ol + 3, ot + 3, orr - 3, ot + 46);
    v->cursor_button[CURSOR_X1] = rect(gl - 54, ob - 43, gl - 11, ob - 5);
    v->cursor_button[CURSOR_X2] = rect(gr + 11, ob - 43, gr + 54, ob - 5);
    // The two Y buttons are stacked below the trace bottom at the outer left, 43 rows tall with 6
    // rows between them.
    v->cursor_button[CURSOR_Y1] = rect(ol + 5, tb + 6, ol + 43, tb + 49);
    v->cursor_button[CURSOR_Y2] = rect(ol + 5, tb + 55, ol + 43, tb + 98);
    v->x_left_arrow = rect(gl - 5, ob - 43, gl + 41, ob - 5);
    v->x_right_arrow = rect(gr - 41, ob - 43, gr + 5, ob - 5);
    v->y_up_arrow = rect(ol + 5, tt, ol + 51, tt + 46);
    v->y_down_arrow = rect(ol + 5, tb - 46, ol + 51, tb);
}

void sview_layout_measurements(ScopeView* v) {
    const s32 left = v->outer.left + 3;
    const s32 right = v->outer.right - 3;
    s32 top, bottom;
    // With cursors shown the read-out bar takes outer.top + 3 to + 46, so the strip moves below
    // it; otherwise it takes the bar's place.
    if (v->cursors_shown) {
        top = v->outer.top + 49;
        bottom = top + 30;
    } else {
        top = v->outer.top + 3;
        bottom = v->outer.top + 30;
    }
    v->strip = rect(left, top, right, bottom);
    // An empty first slot tells sview_draw_measurements that the strip's background is not painted
    // yet; empty slots also mean there is no old text to erase.
    std::memset(v->strip_text, 0, sizeof v->strip_text);
    // Four equal columns after a 34-pixel allowance: with outer 0 to 800, left is 3, right 797, q
    // is 190 and the columns are 18, 216, 414 and 612.
    const s32 q = (right - left - 34) / 4;
    v->strip_row = static_cast<u16>(top + 7);
    v->strip_column[0] = static_cast<u16>(left + 15);
    for (int k = 1; k < 4; ++k) v->strip_column[k] = static_cast<u16>(v->strip_column[k - 1] + q + 8);
    tmr_configure(TMR_STRIP, 0, 0, nullptr);
    tmr_start_seconds(TMR_STRIP, 0.1f);
}

// ---------------------------------------------------------------- lines

void sview_draw_cursor_lines(ScopeView* v) {
    if (!v->cursors_shown) return;
    // cursor_drawn is updated only for lines actually drawn, so a cursor outside the graticule
    // keeps its last drawn place for the next erase.
    for (u8 k = 0; k < 4; ++k)
        if (cursor_line(v, k, v->cursor_pos[k], v->cursor_colour[k])) v->cursor_drawn[k] = v->cursor_pos[k];
}

void sview_erase_cursor_lines(ScopeView* v) {
    if (!v->cursors_shown) return;
    // Only lines whose position changed are painted over in the graticule colour; an unchanged
    // line is left in place and simply redrawn.
    for (u8 k = 0; k < 4; ++k)
        if (v->cursor_drawn[k] != v->cursor_pos[k])
            cursor_line(v, k, v->cursor_drawn[k], v->style.graticule_colour);
}

// ---------------------------------------------------------------- sliders and buttons

void sview_draw_x_slider(ScopeView* v) {
    const Rect& s = v->x_slider;
    // m is the slider's middle row; the panel colour fills only the part above the 28-row track,
    // where the marker tips sit.
    const s32 m = s.top + (s.bottom - s.top) / 2;
    fill(v, s.left, s.top, s.right, m - 15, v->style.panel_colour);
    const Rect track = rect(s.left, m - 14, s.right, m + 14);
    fill(v, track.left, track.top, track.right, track.bottom, 0xFFFFFF);
    outline(v, track, SLIDER_TRACK_EDGE);

    for (u8 k = CURSOR_X1; k <= CURSOR_X2; ++k) {
        const s32 x = sview_cursor_x(v, v->cursor_pos[k]);
        // A five-point marker with its tip on the slider's top edge and its body down to the
        // track's bottom, at the cursor's column; filled in the cursor's colour only when that
        // cursor is active.
        Point pts[5] = {{x, s.top}, {x - 5, s.top + 5}, {x - 5, m + 14}, {x + 5, m + 14}, {x + 5, s.top + 5}};
        polygon(pts, 5, v->cursor_active[k] != 0, v->cursor_colour[k], MARKER_EDGE);
    }
    const Rect& la = v->x_left_arrow;
    const Rect& ra = v->x_right_arrow;
    // Triangles inset 8 pixels in the arrow rectangles, pointing outward at the track's middle
    // row.
    Point left[3] = {{la.left + 8, m}, {la.right - 8, m + 8}, {la.right - 8, m - 8}};
    Point right[3] = {{ra.right - 8, m}, {ra.left + 8, m + 8}, {ra.left + 8, m - 8}};
    polygon(left, 3, false, 0, 0x000000);
    polygon(right, 3, false, 0, 0x000000);
}

void sview_draw_y_slider(ScopeView* v) {
    const Rect& s = v->y_slider;
    const s32 m = s.left + (s.right - s.left) / 2;
    // Unlike the X slider, the whole Y slider is cleared first, and the markers point right with
    // their tips on its right edge.
    fill(v, s.left, s.top, s.right, s.bottom, v->style.panel_colour);
    const Rect track = rect(m - 14, s.top, m + 14, s.bottom);
    fill(v, track.left, track.top, track.right, track.bottom, 0xFFFFFF);
    outline(v, track, SLIDER_TRACK_EDGE);

    for (u8 k = CURSOR_Y1; k <= CURSOR_Y2; ++k) {
        const s32 y = sview_cursor_y(v, v->cursor_pos[k]);
        Point pts[5] = {{s.right, y}, {s.right - 5, y - 5}, {m - 14, y - 5}, {m - 14, y + 5}, {s.right - 5, y + 5}};
        polygon(pts, 5, v->cursor_active[k] != 0, v->cursor_colour[k], MARKER_EDGE);
    }
    const Rect& ua = v->y_up_arrow;
    const Rect& da = v->y_down_arrow;
    Point up[3] = {{m, ua.top + 8}, {m + 8, ua.bottom - 8}, {m - 8, ua.bottom - 8}};
    Point down[3] = {{m, da.bottom - 8}, {m + 8, da.top + 8}, {m - 8, da.top + 8}};
    polygon(up, 3, false, 0, 0x000000);
    polygon(down, 3, false, 0, 0x000000);
}

void sview_draw_cursor_buttons(ScopeView* v) {
    if (!v->cursors_shown) return;
    static const char* const NAMES[4] = {"X1", "X2", "Y1", "Y2"};
    const Font* font = ASCII_FONT_17;
    text_set_font(&v->context, font);
    for (u8 k = 0; k < 4; ++k) {
        const Rect& b = v->cursor_button[k];
        fill(v, b.left, b.top, b.right, b.bottom, v->style.panel_colour);
        outline(v, b, 0x000000);
        const Rect in = rect(b.left + 6, b.top + 6, b.right - 6, b.bottom - 6);
        // An active cursor's button gets its inner area, 6 pixels inside the frame, filled in the
        // cursor's colour behind the black name.
        if (v->cursor_active[k]) fill(v, in.left, in.top, in.right, in.bottom, v->cursor_colour[k]);
        const s32 cx = in.left + (in.right - in.left) / 2;
        const s32 cy = in.top + (in.bottom - in.top) / 2;
        const InlineText text{font, 1, 4, NAMES[k]};
        // Centres the name horizontally on its text width; the vertical place is taken from the
        // font's height and ascent around the inner area's middle row.
        label_draw_inline(&text, cx - text_width(&v->context, NAMES[k], -1) / 2,
                          cy + font_height(font) / 2 - font_ascent(font) / 2, 0x000000);
    }
}

// ---------------------------------------------------------------- read-out

void sview_draw_cursor_readout(ScopeView* v) {
    if (!v->cursors_shown) return;
    const Rect& bar = v->readout_bar;
    fill(v, bar.left, bar.top, bar.right, bar.bottom, 0xFFFFFF);
    outline(v, bar, 0x000000);

    const Font* font = ASCII_FONT_14;
    text_set_font(&v->context, font);
    const s32 h = font_height(font);
    // The two text rows split 46 rows into three equal gaps: with a 14-row font each gap is 6, so
    // row1 is bar.top + 6 and row2 is bar.top + 26.
    const s32 row1 = bar.top + (46 - 2 * h) / 3;
    const s32 row2 = bar.top + 2 * (46 - 2 * h) / 3 + h;

    char rows[3][2][READOUT_TEXT_LEN];
    const u8 groups = sview_readout_texts(v, rows);
    const u32 colours[3] = {v->style.axis_colour, v->style.channel_a_colour, v->style.channel_b_colour};
    // Groups start at screen column 10 and run left to right: time first, then channel A, then
    // channel B when shown, each in its own style colour.
    s32 x = 10;
    for (u8 k = 0; k < groups; ++k) x = readout_group(v, x, row1, row2, colours[k], rows[k][0], rows[k][1]);
}

namespace {

// The time under an X cursor at `percent`. The split views show the whole
// axis in every window, so there it is the time at the cursor's place in the
// window it lies in (a cursor on a shared boundary column starts the next
// window), with the windows' own scale of the grid and the traces.
f32 cursor_time(const ScopeView* v, f32 percent) {
    const ld span = static_cast<ld>(v->axis_end) - v->axis_start;
    s32 left[4];
    const u8 windows = marker_windows(v, left);
    // Single window: a plain linear map, e.g. axis 0 to 10 and 30 percent gives 3.
    if (windows < 2) return static_cast<f32>(v->axis_start + percent * span * 0.01L);
    const Rect& g = v->graticule;
    const f32 u = static_cast<f32>(static_cast<ld>(g.right - g.left) * 0.01L);
    const ld at = static_cast<ld>(u) * percent;  // pixels right of the graticule's left edge
    u8 k = 0;
    while (k + 1 < windows && left[k + 1] - g.left <= at) ++k;
    // Pixels per axis unit inside one window: width 600, span 10 and 2 windows give 30; at 75
    // percent the cursor is 450 pixels in, in window 1 starting 300 in, so the time is 0 + 150 /
    // 30 = 5.
    const f32 px = static_cast<f32>(static_cast<ld>(g.right - g.left) / span / windows);
    const ld t = v->axis_start + (at - (left[k] - g.left)) / px;
    // The last window ends a few columns short of the graticule's edge.
    return static_cast<f32>(t < v->axis_end ? t : static_cast<ld>(v->axis_end));
}

}  // namespace

u8 sview_readout_texts(const ScopeView* v, char rows[3][2][READOUT_TEXT_LEN]) {
    const f32* pos = v->cursor_pos;
    const f32 x1 = cursor_time(v, pos[CURSOR_X1]);
    const f32 x2 = cursor_time(v, pos[CURSOR_X2]);
    // Differences are shown unsigned, so swapping X1 and X2 gives the same dX.
    const f32 dx = std::fabs(x2 - x1);
    std::snprintf(rows[0][0], READOUT_TEXT_LEN, "X1=%7.3f X2=%7.3f ", static_cast<double>(x1),
                  static_cast<double>(x2));
    std::snprintf(rows[0][1], READOUT_TEXT_LEN, "dX=%7.3f ", static_cast<double>(dx));

    static const char* const TAG[2] = {"CHA", "CHB"};
    u8 groups = 1;
    for (u8 ch = 0; ch < 2; ++ch) {
        const ScopeChannelScale& s = v->scale[ch];
        // Channel B's group is left out when its scale is hidden, so the result is 2 or 3 groups.
        if (ch == 1 && !s.shown) break;
        const ld full = static_cast<ld>(s.top_value) - s.bottom_value;
        // The channel offset shifts by tenths of the full range: with bottom 0, top 100 and offset
        // 1 the shift is 10, so Y at 25 percent reads 100 - (10 + 25) = 65.
        const ld shift = 0.1L * full * mode_current.channel[ch].offset;
        const f32 y1 = static_cast<f32>(s.top_value - (shift + pos[CURSOR_Y1] * full * 0.01L));
        const f32 y2 = static_cast<f32>(s.top_value - (shift + pos[CURSOR_Y2] * full * 0.01L));
        const f32 dy = std::fabs(y2 - y1);
        std::snprintf(rows[groups][0], READOUT_TEXT_LEN, "%sY1=%7.3f %sY2=%7.3f ", TAG[ch],
                      static_cast<double>(y1), TAG[ch], static_cast<double>(y2));
        std::snprintf(rows[groups][1], READOUT_TEXT_LEN, "%sdY=%7.3f ", TAG[ch], static_cast<double>(dy));
        ++groups;
    }
    return groups;
}

void sview_draw_cursor_panel(ScopeView* v) {
    // Order matters: sliders and buttons first, then stale lines are erased before the current
    // ones are drawn, and the read-out last.
    if (!v->cursors_shown) return;
    sview_draw_x_slider(v);
    sview_draw_y_slider(v);
    sview_draw_cursor_buttons(v);
    sview_erase_cursor_lines(v);
    sview_draw_cursor_lines(v);
    sview_draw_cursor_readout(v);
}

// ---------------------------------------------------------------- measurement strip

void meas_reset(MeasurementResult* r) {
    r->valid = 0;
    r->period = 0.0f;
    r->frequency = 0.0f;
    r->width = 0.0f;
    r->time2 = 0.0f;
    r->duty = 0.0f;
}

void sview_draw_measurements(ScopeView* v) {
    // While the timer runs the call draws nothing at all, so callers may invoke it every frame.
    if (!v->strip_shown || tmr_running(TMR_STRIP)) return;
    tmr_start_seconds(TMR_STRIP, 1.0f);

    MeasurementResult r{};
    meas_reset(&r);
    // A period below 20 ns or a frequency above 50 MHz counts as invalid and shows dashes.
    const bool valid = r.valid && !(r.period < 2e-8f) && !(r.frequency > 5e7f);

    const Rect& s = v->strip;
    // The white background and frame are painted only on the first draw after a layout; later
    // draws change just the texts.
    if (v->strip_text[0][0] == 0) {
        fill(v, s.left, s.top, s.right, s.bottom, 0xFFFFFF);
        outline(v, s, 0x000000);
    }

    char texts[4][STRIP_TEXT_LEN];
    if (valid) {
        const char* tunit;
        f32 tfactor;
        // Period and width share one unit chosen from the period: 0.0025 s is at least 1 ms, so it
        // reads "2.500 ms"; a period of exactly 1 us falls to ns.
        if (r.period >= 1.0f) { tunit = "s"; tfactor = 1.0f; }
        else if (r.period >= 0.001f) { tunit = "ms"; tfactor = 1000.0f; }
        else if (r.period > 1e-6f) { tunit = "us"; tfactor = 1e6f; }
        else { tunit = "ns"; tfactor = 1e9f; }
        const char* funit;
        f32 fscale;
        // Below 1000 Hz stays in Hz and above 1 MHz switches to MHz: 2.5e6 reads "2.500 MHz", 400
        // reads "400.000 Hz".
        if (r.frequency < 1000.0f) { funit = "Hz"; fscale = 1.0f; }
        else if (r.frequency > 1e6f) { funit = "MHz"; fscale = 1e6f; }
        else { funit = "kHz"; fscale = 1000.0f; }
        std::snprintf(texts[0], STRIP_TEXT_LEN, "Period: %7.3f %s", static_cast<double>(r.period * tfactor), tunit);
        std::snprintf(texts[1], STRIP_TEXT_LEN, "Freq: %7.3f %s", static_cast<double>(r.frequency / fscale), funit);
        std::snprintf(texts[2], STRIP_TEXT_LEN, "Width: %7.3f %s", static_cast<double>(r.width * tfactor), tunit);
        std::snprintf(texts[3], STRIP_TEXT_LEN, "Duty: %7.3f %%", static_cast<double>(r.duty));
    } else {
        std::snprintf(texts[0], STRIP_TEXT_LEN, "%s", "Period: ---.---  ");
        std::snprintf(texts[1], STRIP_TEXT_LEN, "%s", "Freq: ---.---  ");
        std::snprintf(texts[2], STRIP_TEXT_LEN, "%s", "Width: ---.---  ");
        std::snprintf(texts[3], STRIP_TEXT_LEN, "%s", "Duty: ---.---  ");
    }

    text_set_font(&v->context, ASCII_FONT_14);
    for (int k = 0; k < 4; ++k) {
        char* slot = v->strip_text[k];
        const s32 x = v->strip_column[k];
        const s32 y = v->strip_row;
        // Unchanged texts are skipped; a changed one is erased by drawing the old text again in
        // the white background colour before the new text goes on in black.
        if (slot[0] != 0 && std::strcmp(slot, texts[k]) == 0) continue;
        if (slot[0] != 0) {
            set_colour(v, 0xFFFFFF);
            text_draw(&v->context, slot, -1, x, y, 0);
        }
        std::memcpy(slot, texts[k], STRIP_TEXT_LEN);
        set_colour(v, 0x000000);
        text_draw(&v->context, slot, -1, x, y, 0);
    }
}

// ---------------------------------------------------------------- split indicator

void sview_draw_split_indicator(ScopeView* v) {
    // The square appears only in four-segment sampling: the first colour when not every segment
    // has triggered, the second when the build found its first window, the third otherwise.
    if (mode_current.sampling_mode != SAMPLING_FOUR_SEGMENT) return;
    u32 rgb;
    if (acq_all_segments_triggered() != 1)
        rgb = 0xFF0000;
    else if (v->split_state == 1)
        rgb = 0x00FA9A;
    else
        rgb = 0xFFFF00;
    const Rect& q = v->split_square;
    fill(v, q.left, q.top, q.right, q.bottom, rgb);
    outline(v, q, 0x000000);
}

// ---------------------------------------------------------------- full redraws

namespace {

void redraw_common(ScopeView* v) {
    sview_clear_title_band(v);
    sview_draw_frame(v);
    sview_draw_title(v);
    sview_draw_graticule(v);
    sview_draw_time_ticks(v);
    sview_draw_value_ticks(v);
    sview_draw_time_numbers(v);
    sview_draw_scale_numbers(v);
    // The trigger markers are drawn again after the grid, so that the grid drawn in between does
    // not lie over them.
    sview_draw_trigger_level_marker(v);
    sview_draw_trigger_time_marker(v);
    sview_draw_time_unit(v);
    sview_draw_channel_a_name(v);
    sview_draw_channel_b_name(v);
    sview_draw_grid(v);
    sview_draw_trigger_level_marker(v);
    sview_draw_trigger_time_marker(v);
    // The traces were wiped with the graticule, so the next trace update must draw without erasing
    // old points.
    v->redraw_all = 1;
    // The graticule was just painted afresh, so no cursor line is on it any
    // more: erasing a line at its old place would only cut into the grid
    // and the border.
    for (u8 k = 0; k < 4; ++k) v->cursor_drawn[k] = v->cursor_pos[k];
    sview_draw_cursor_panel(v);
    sview_erase_cursor_lines(v);
    sview_draw_cursor_lines(v);
}

}  // namespace

void sview_redraw(ScopeView* v) {
    if (mode_current.sampling_mode == SAMPLING_SINGLE)
        sview_redraw_single(v);
    else
        sview_redraw_split(v);
}

void sview_redraw_single(ScopeView* v) {
    redraw_common(v);
    sview_draw_measurements(v);
}

void sview_redraw_split(ScopeView* v) {
    redraw_common(v);
    // Outside the stored view the split state restarts at 0 and the indicator is shown in that
    // state until a build finds its first window.
    if (scope_stored_view_active == 0) {
        v->split_state = 0;
        sview_draw_split_indicator(v);
    }
}
