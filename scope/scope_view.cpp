// The scope view's layout and its static furniture: panel, frame, title,
// graticule, ticks, time-axis numbers and the channels' scales and names.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "acquisition/mode.h"
#include "board/strx.h"
#include "board/units.h"
#include "gui/font.h"
#include "gui/strtab.h"
#include "scope/scope_view.h"
#include "scope/scope_view_internal.h"

using namespace sview_detail;

const ScopeViewStyle SCOPE_VIEW_DEFAULT_STYLE = {
    0x000000,  // title
    0xF7F7F7,  // panel
    0x000000,  // frame
    0xFFFFFF,  // graticule background
    0x000000,  // graticule border
    0x000000,  // grid
    10,        // grid dot period
    2,         // grid dot length
    10,        // major tick
    5,         // minor tick
    10,        // x divisions
    5,         // x subdivisions
    0x000000,  // axis
    ASCII_FONT_17,
    10,        // y divisions
    5,         // y subdivisions
    ASCII_FONT_17,
    0x0000FF,  // channel A
    0xFF0000,  // channel B
    {0x0000FF, 0xFF0000, 0xEE82EE, 0xC71585},
};

namespace {

constexpr u16 TITLE_WIDTH = 300;
constexpr u16 TITLE_HEIGHT = 24;
constexpr u16 TIME_UNIT_WIDTH = 120;
constexpr u32 TEXT_PRODUCT_MARK = 12;
constexpr u32 PRODUCT_MARK_COLOUR = 0xD3D3D3;
constexpr s32 CURSOR_BAND = 46;
constexpr s32 STRIP_BAND = 30;
// Columns kept free between the Y slider and channel A's labels.
constexpr s32 LABEL_GAP = 2;

// The band above the graticule where title and channel names sit starts
// below the cursor read-out and the measurement strip.
s32 label_band_top(const ScopeView* v) {
    s32 y = v->outer.top;
    if (v->cursors_shown) y += CURSOR_BAND;
    if (v->strip_shown) y += STRIP_BAND;
    return y;
}

// Width of the widest number a channel's scale can print, in the context's
// current font. Its offset moves the labels by whole divisions, so they are
// always among the division values from top to bottom; the top one may be
// wider than the bottom one ("1000.0" over "   0.0").
s32 widest_label_width(ScopeView* v, const ScopeChannelScale& s) {
    const u16 divisions = v->style.y_divisions;
    const f32 dv = static_cast<f32>((static_cast<ld>(s.top_value) - s.bottom_value) / divisions);
    char text[32];
    print_number(text, sizeof text, s.number_format, s.bottom_value);
    s32 widest = text_width(&v->context, text, -1);
    for (u16 k = 0; k < divisions; ++k) {
        print_number(text, sizeof text, s.number_format,
                     static_cast<f32>(static_cast<ld>(s.top_value) - static_cast<ld>(k) * dv));
        const s32 w = text_width(&v->context, text, -1);
        if (w > widest) widest = w;
    }
    return widest;
}

void setup_scale(ScopeView* v, u8 ch) {
    const ChannelSetup& c = mode_current.channel[ch];
    const ProbeRecord& p = PROBE_TABLE[c.probe];
    ScopeChannelScale& s = v->scale[ch];

    // The trace puts 0 V on the bottom row (unipolar) or the middle row
    // (bipolar) and the range's full scale on the top row. A sensor with an
    // offset (0.5 V at 0 MPa) means (volts - offset) / scale everywhere, so
    // its scale's ends are moved with it: otherwise every reading would be
    // off by the offset, and the trigger marker, placed at its level on this
    // scale, would stand beside the trace crossing that level.
    const ld full = mode_range_full_scale(c.range);
    f32 value = static_cast<f32>((full - p.offset) / static_cast<ld>(p.scale));
    f32 zero = static_cast<f32>(-static_cast<ld>(p.offset) / static_cast<ld>(p.scale));
    f32 negative = static_cast<f32>((-full - p.offset) / static_cast<ld>(p.scale));
    if (p.fixed_unit == 1) {
        std::snprintf(s.unit_text, sizeof s.unit_text, "[%s]", p.unit);
    } else {
        char prefix = ' ';
        units_scale(zero, value, &zero, &prefix);
        units_scale(negative, value, &negative, &prefix);
        units_scale(value, value, &value, &prefix);
        if (prefix == ' ')
            std::snprintf(s.unit_text, sizeof s.unit_text, "[%s]", p.unit);
        else
            std::snprintf(s.unit_text, sizeof s.unit_text, "[%c%s]", prefix, p.unit);
    }

    const f32 low = c.unipolar == 0 ? negative : zero;
    s.bottom_value = c.inverted ? value : low;
    s.top_value = c.inverted ? low : value;
    std::snprintf(s.number_format, sizeof s.number_format, "%s", "%6.1f");

    s.quantity_label.text_id = p.quantity_text;
    s.quantity_label.width = 100;
    s.quantity_label.height = 22;
    s.quantity_label.font = TEXT_FONT_S;
    s.quantity_label.halign = ch == 0 ? LABEL_LEFT : LABEL_RIGHT;
    s.quantity_label.valign = LABEL_MIDDLE;
}

// Whether a number printed in `format` reads the division's value.
bool reads_value(const char* format, f32 value, f32 step) {
    char text[32];
    print_number(text, sizeof text, format, value);
    return std::fabs(std::strtold(text, nullptr) - value) <= static_cast<ld>(step) * 1e-3L;
}

// The format of an axis's numbers: the axis's own where it prints every
// division's value, else with the decimals the most exact value needs (the
// 11 s and 12 s roll axes divide into 1.1 s and 1.2 s, which "%3.0f" would
// round to whole seconds). All numbers of one axis share it, so that whole
// and decimal numbers do not mix: -12.0 -10.8 ... 0.0.
void axis_format(char* out, std::size_t size, const char* format, const TimeDivisions& d) {
    int decimals = std::strcmp(format, "%3.0f") == 0 ? 0 : 1;
    for (s32 k = d.first; k <= d.last; ++k) {
        const f32 value = division_value(d, k);
        for (;;) {
            std::snprintf(out, size, "%%3.%cf", static_cast<char>('0' + decimals));
            if (decimals >= 3 || reads_value(out, value, d.step)) break;
            ++decimals;
        }
    }
    std::snprintf(out, size, "%%3.%cf", static_cast<char>('0' + decimals));
}

// The numbers of one window from its left edge x0; a number is placed only
// when its column lies right of `clear` (no limit when clear is null). After
// each placed number *last receives trunc(width + x), the end that the next
// window's numbers must clear.
void window_numbers(ScopeView* v, s32 x0, const TimeDivisions& d, const s32* clear, s32* last,
                    TimeNumber* out, u16 max, u16& count) {
    char format[16];
    axis_format(format, sizeof format, v->time_format, d);
    for (s32 k = d.first; k <= d.last && count < max; ++k) {
        const f32 x = static_cast<f32>(x0 + division_offset(v, d, k));
        if (clear != nullptr && !(static_cast<f32>(*clear) < x)) continue;
        TimeNumber& n = out[count++];
        n.value = division_value(d, k);
        n.x = x;
        print_number(n.text, sizeof n.text, format, n.value);
        strx_remove_spaces(n.text);
        n.width = text_width(&v->context, n.text, -1);
        n.left = trunc_s32(static_cast<ld>(x) - n.width / 2);
        *last = trunc_s32(static_cast<ld>(n.width) + x);
    }
}

void draw_scale_label(ScopeView* v, u8 ch, f32 value, f32 y, s32 fh) {
    const ScopeChannelScale& s = v->scale[ch];
    const s32 major_half = v->style.major_tick / 2;
    const u32 colour = ch == 0 ? v->style.channel_a_colour : v->style.channel_b_colour;
    char text[32];
    print_number(text, sizeof text, s.number_format, value);
    const s32 w = text_width(&v->context, text, -1);
    const s32 top = trunc_s32(y) - fh / 2;
    const s32 x = ch == 0 ? v->graticule.left - w - major_half - 10
                          : v->graticule.right + major_half + 10;
    const f32 zero = ch == 0 ? 0.0001f : 0.001f;
    if (std::fabs(value) < zero) {
        fill(v, x, top, x + w, top + fh, colour);
        set_colour(v, 0xFFFFFF);
    } else {
        set_colour(v, colour);
    }
    text_draw(&v->context, text, -1, x, top, 0);
}

bool in_scale(f32 value, f32 lo, f32 hi) {
    return static_cast<ld>(lo) - 0.001L <= value && value <= static_cast<ld>(hi) + 0.001L;
}

// The time unit and the channels' quantity labels measured in their fonts.
s32 measure(ScopeView* v, const Font* font, const char* text) {
    text_set_font(&v->context, font);
    return text_width(&v->context, text, -1);
}

}  // namespace

// ---------------------------------------------------------------- layout

void sview_layout(ScopeView* v) {
    gfx_init_context(&v->context, hal_get_display());

    v->title_label.text_id = mode_current.title_text;
    v->title_label.width = TITLE_WIDTH;
    v->title_label.height = TITLE_HEIGHT;
    v->title_label.font = TEXT_FONT_M;
    v->title_label.halign = LABEL_CENTRE;
    v->title_label.valign = LABEL_MIDDLE;

    sview_setup_time_axis(v);
    sview_setup_scales(v);

    const ScopeViewStyle& st = v->style;
    u16 top = static_cast<u16>(v->title_label.height + 14);
    u16 bottom = static_cast<u16>(font_height(st.axis_font) + v->time_unit_label.height +
                                  st.major_tick / 2 + 12);
    text_set_font(&v->context, st.scale_font);
    const s32 widest_a = widest_label_width(v, v->scale[0]);
    u16 left = static_cast<u16>(st.scale_font->nominal_width + widest_a + st.major_tick / 2 + 8);
    u16 right = 20;
    if (v->scale[1].shown || v->cursors_shown)
        right = static_cast<u16>(st.scale_font->nominal_width + widest_label_width(v, v->scale[1]) +
                                 st.major_tick / 2 + 8);
    if (v->cursors_shown) {
        top = static_cast<u16>(top + CURSOR_BAND);
        bottom = static_cast<u16>(bottom + CURSOR_BAND);
        // Channel A's labels end major_half + 10 left of the graticule and
        // must start clear of the Y slider, whatever the font's nominal
        // width.
        const s32 clear = Y_SLIDER_RIGHT + 1 + LABEL_GAP + widest_a + st.major_tick / 2 + 10;
        left = static_cast<u16>(left + CURSOR_BAND);
        if (left < clear) left = static_cast<u16>(clear);
    }
    if (mode_current.sampling_mode != SAMPLING_SINGLE)
        v->strip_shown = 0;
    else if (v->strip_shown)
        top = static_cast<u16>(top + STRIP_BAND);

    v->graticule.left = static_cast<s16>(v->outer.left + left);
    v->graticule.top = static_cast<s16>(v->outer.top + top);
    v->graticule.right = static_cast<s16>(v->outer.right - right);
    v->graticule.bottom = static_cast<s16>(v->outer.bottom - bottom);

    v->trace_top = static_cast<u16>(v->graticule.top + v->top_margin);
    v->trace_bottom = static_cast<u16>(v->graticule.bottom - v->bottom_margin);
    v->y_tick_count = static_cast<u16>(st.y_divisions * st.y_subdivisions);
    v->y_px_per_tick = static_cast<f32>(static_cast<ld>(v->trace_bottom - v->trace_top) /
                                        static_cast<ld>(v->y_tick_count));

    sview_layout_level_marker(v);

    v->redraw_all = 1;
    v->old_count = 0;

    sview_layout_cursors(v);
    sview_layout_measurements(v);
    sview_setup_windows(v);
}

void sview_setup_time_axis(ScopeView* v) {
    const f32 span = mode_time_window(&mode_current);
    if (mode_current.pretrigger < 0.0f) mode_current.pretrigger = 0.0f;
    if (mode_current.pretrigger > span) mode_current.pretrigger = span;

    u16 unit;
    if (span < 0.000001f) {
        v->time_factor = 1e9f;
        unit = 0;
    } else if (span < 0.001f) {
        v->time_factor = 1e6f;
        unit = 1;
    } else if (span < 1.0f) {
        v->time_factor = 1000.0f;
        unit = 2;
    } else {
        v->time_factor = 1.0f;
        unit = 3;
    }
    v->time_unit_label = TEXT_LABELS[unit];

    const ld scaled_span = static_cast<ld>(span) * v->time_factor;
    std::snprintf(v->time_format, sizeof v->time_format, "%s", scaled_span < 10 ? "%3.1f" : "%3.0f");
    v->axis_start = static_cast<f32>(static_cast<ld>(v->left_edge_time) * v->time_factor);
    v->axis_end = static_cast<f32>(static_cast<ld>(v->axis_start) + scaled_span);
}

void sview_setup_scales(ScopeView* v) {
    v->unit_font = ASCII_FONT_16;
    v->scale[0].shown = 1;
    v->scale[1].shown = mode_current.channel_count == 1 ? 0 : 1;
    setup_scale(v, 0);
    setup_scale(v, 1);
}

void sview_setup_windows(ScopeView* v) {
    const Rect& g = v->graticule;
    u8 count;
    switch (mode_current.sampling_mode) {
    case SAMPLING_FOUR_SEGMENT:
        count = 4;
        v->style.x_divisions = 2;
        v->style.x_subdivisions = 5;
        v->split_state = 0;
        v->split_square = Rect{static_cast<s16>(g.right - 10), static_cast<s16>(g.top - 15), g.right,
                               static_cast<s16>(g.top - 5)};
        break;
    case SAMPLING_TWO_PASS_INVERTED:
    case SAMPLING_TWO_PASS:
        count = 2;
        v->style.x_divisions = 5;
        v->style.x_subdivisions = 5;
        break;
    default:
        return;
    }
    v->window_count = count;
    const s32 w = (g.right - g.left) / count;
    for (u8 k = 0; k < count; ++k) {
        const s32 x0 = g.left + k * w;
        v->window[k] = Rect{static_cast<s16>(x0), static_cast<s16>(v->trace_top),
                            static_cast<s16>(x0 + w), static_cast<s16>(v->trace_bottom)};
    }
}

// ---------------------------------------------------------------- panel, frame, title, graticule

void sview_clear_title_band(ScopeView* v) {
    fill(v, v->outer.left, v->outer.top, v->outer.right, v->graticule.top, v->style.panel_colour);
}

void sview_draw_frame(ScopeView* v) {
    const Rect& o = v->outer;
    const Rect& g = v->graticule;
    const u32 panel = v->style.panel_colour;
    fill(v, o.left, o.top, o.right, g.top, panel);
    fill(v, o.left, g.top, g.left, o.bottom, panel);
    fill(v, g.left, g.bottom, o.right, o.bottom, panel);
    fill(v, g.right, g.top, o.right, g.bottom, panel);
    outline(v, o, v->style.frame_colour);
    const Rect inner{static_cast<s16>(o.left + 2), static_cast<s16>(o.top + 2),
                     static_cast<s16>(o.right - 2), static_cast<s16>(o.bottom - 2)};
    outline(v, inner, v->style.frame_colour);
}

void sview_draw_title(ScopeView* v) {
    const s32 y0 = label_band_top(v);
    v->title_area = Rect{static_cast<s16>(v->outer.left + 100), static_cast<s16>(y0),
                         static_cast<s16>(v->outer.right - 100), v->graticule.top};
    const Rect& a = v->title_area;
    label_draw(&v->title_label, a.left + (a.right - a.left) / 2 - TITLE_WIDTH / 2,
               a.top + (a.bottom - a.top) / 2 + TITLE_HEIGHT / 2, v->style.title_colour);
}

void sview_draw_graticule(ScopeView* v) {
    set_colour(v, v->style.graticule_colour);
    gfx_fill_rect(&v->context, &v->graticule);
    outline(v, v->graticule, v->style.border_colour);
}

// ---------------------------------------------------------------- ticks

void sview_draw_time_ticks(ScopeView* v) {
    const Rect& g = v->graticule;
    outline(v, g, v->style.frame_colour);
    set_colour(v, v->style.axis_colour);

    // Like the numbers under them, the ticks repeat in every split window.
    s32 left[4];
    const u8 windows = marker_windows(v, left);
    const u16 divisions[2] = {v->style.x_divisions,
                              static_cast<u16>(v->style.x_divisions * v->style.x_subdivisions)};
    const s32 lengths[2] = {v->style.major_tick / 2, v->style.minor_tick / 2};
    for (int pass = 0; pass < 2; ++pass)
        for (u8 k = 0; k < windows; ++k)
            walk_time(v, left[k], windows, divisions[pass],
                      [&](u16 x, f32) { gfx_vline(&v->context, x, g.bottom, g.bottom + lengths[pass]); });
}

void sview_draw_value_ticks(ScopeView* v) {
    const Rect& g = v->graticule;
    const s32 major = v->style.major_tick;
    const s32 minor = v->style.minor_tick;
    const bool a = v->scale[0].shown != 0;
    const bool b = v->scale[1].shown != 0;
    set_colour(v, v->style.grid_colour);

    auto majors = [&](s32 row) {
        gfx_hline(&v->context, a ? g.left - major : g.left, g.left + major, row);
        gfx_hline(&v->context, g.right - major, b ? g.right + major : g.right, row);
    };

    f32 y = v->trace_top;
    majors(trunc_s32(y));
    u16 i = 0;
    for (u16 j = 0; j < v->y_tick_count; ++j) {
        if (i == v->style.y_subdivisions) {
            majors(trunc_s32(y));
            i = 0;
        }
        if (a) gfx_hline(&v->context, g.left - minor, g.left + minor, trunc_s32(y));
        if (b) gfx_hline(&v->context, g.right - minor, g.right + minor, trunc_s32(y));
        ++i;
        y = static_cast<f32>(y + v->y_px_per_tick);
    }
    majors(v->trace_bottom);
}

// ---------------------------------------------------------------- time numbers

void sview_time_number_band(const ScopeView* v, s32* left, s32* right) {
    *left = v->cursors_shown ? v->cursor_button[CURSOR_Y1].right + 10 : v->outer.left + 10;
    *right = v->outer.right - 3;
}

namespace {

void drop_number(TimeNumber* n, u16& count, u16 i) {
    for (u16 k = i; k + 1 < count; ++k) n[k] = n[k + 1];
    --count;
}

// The numbers of an axis read one by one: each stands inside the band that
// clearing the numbers covers (an end number half past the graticule is
// moved in), and a space at least apart from the next. Numbers too wide for
// their divisions (hours of a long record beside the cursors) number every
// second division. An end number that crowds its neighbour moves outward
// while it still covers its tick, or is left out; any other number that
// would still crowd the one before it is left out.
void fit_numbers(ScopeView* v, TimeNumber* n, u16& count) {
    if (count == 0) return;
    s32 lo, hi;
    sview_time_number_band(v, &lo, &hi);
    const s32 gap = text_width(&v->context, " ", -1) > 3 ? text_width(&v->context, " ", -1) : 3;
    for (u16 i = 0; i < count; ++i) {
        if (n[i].left + n[i].width > hi) n[i].left = hi - n[i].width;
        if (n[i].left < lo) n[i].left = lo;
    }
    auto crowded = [&](u16 a, u16 b) { return n[b].left < n[a].left + n[a].width + gap; };
    bool inner_crowded = false;
    for (u16 i = 2; i + 1 < count; ++i) inner_crowded = inner_crowded || crowded(static_cast<u16>(i - 1), i);
    if (inner_crowded) {
        u16 kept = 0;
        for (u16 i = 0; i < count; i += 2) n[kept++] = n[i];
        count = kept;
    }
    if (count >= 2 && crowded(0, 1)) {
        const s32 left = n[1].left - gap - n[0].width;
        if (left >= lo && left + n[0].width >= trunc_s32(n[0].x))
            n[0].left = left;
        else
            drop_number(n, count, 0);
    }
    if (count >= 2 && crowded(count - 2, count - 1)) {
        TimeNumber& last = n[count - 1];
        const s32 left = n[count - 2].left + n[count - 2].width + gap;
        if (left + last.width <= hi && left <= trunc_s32(last.x))
            last.left = left;
        else
            drop_number(n, count, static_cast<u16>(count - 1));
    }
    for (u16 i = 1; i < count;)
        if (crowded(static_cast<u16>(i - 1), i))
            drop_number(n, count, i);
        else
            ++i;
}

}  // namespace

u16 sview_time_numbers(ScopeView* v, TimeNumber* out, u16 max) {
    const u16 count = sview_time_numbers_placed(v, out, max);
    u16 fitted = count;
    fit_numbers(v, out, fitted);
    return fitted;
}

u16 sview_time_numbers_placed(ScopeView* v, TimeNumber* out, u16 max) {
    text_set_font(&v->context, v->style.axis_font);
    u8 windows = 1;
    if (mode_current.sampling_mode != SAMPLING_SINGLE) {
        if (v->window_count == 2) windows = 2;
        else if (v->window_count == 4) windows = 4;
        else return 0;
    }
    const TimeDivisions d = time_divisions(v, windows, v->style.x_divisions);
    u16 count = 0;
    s32 last = 0;
    if (windows == 1) {
        window_numbers(v, v->graticule.left, d, nullptr, &last, out, max, count);
        return count;
    }
    // Each window shows the whole axis; a number that would run into the
    // previous window's last one is left out.
    window_numbers(v, v->window[0].left, d, nullptr, &last, out, max, count);
    if (windows == 2) {
        s32 unused = 0;
        window_numbers(v, v->window[1].left, d, &last, &unused, out, max, count);
        return count;
    }
    s32 last2 = v->window[1].right;
    window_numbers(v, v->window[1].left, d, &last, &last2, out, max, count);
    s32 last3 = v->window[2].right;
    window_numbers(v, v->window[2].left, d, &last2, &last3, out, max, count);
    s32 unused = 0;
    window_numbers(v, v->window[3].left, d, &last3, &unused, out, max, count);
    return count;
}

void sview_draw_time_numbers(ScopeView* v) {
    TimeNumber numbers[64];
    const u16 count = sview_time_numbers(v, numbers, 64);
    const Font* font = v->style.axis_font;
    set_colour(v, v->style.axis_colour);
    const s32 top = v->graticule.bottom + font_height(font) - font_ascent(font) / 2;
    for (u16 i = 0; i < count; ++i) text_draw(&v->context, numbers[i].text, -1, numbers[i].left, top, 0);
}

void sview_redraw_time_numbers(ScopeView* v) {
    sview_draw_time_numbers(v);
    sview_draw_time_unit(v);
    sview_draw_time_ticks(v);
}

void sview_clear_time_numbers(ScopeView* v) {
    s32 x0, x1;
    sview_time_number_band(v, &x0, &x1);
    const s32 y0 = v->graticule.bottom + 1;
    fill(v, x0, y0, x1, y0 + 2 * font_height(v->style.axis_font), v->style.panel_colour);
}

// ---------------------------------------------------------------- scale numbers

void sview_draw_scale_numbers(ScopeView* v) {
    text_set_font(&v->context, v->style.scale_font);
    const s32 fh = font_height(v->style.scale_font);
    const u16 n = static_cast<u16>(v->style.y_divisions * v->style.y_subdivisions);
    const f32 step = static_cast<f32>(static_cast<ld>(v->trace_bottom - v->trace_top) / n);

    for (u8 ch = 0; ch < 2; ++ch) {
        const ScopeChannelScale& s = v->scale[ch];
        if (!s.shown) continue;
        const f32 lo = s.bottom_value < s.top_value ? s.bottom_value : s.top_value;
        const f32 hi = s.bottom_value < s.top_value ? s.top_value : s.bottom_value;
        const f32 dv = static_cast<f32>((static_cast<ld>(s.top_value) - s.bottom_value) /
                                        v->style.y_divisions);
        f32 value = static_cast<f32>(static_cast<ld>(s.top_value) -
                                     static_cast<ld>(mode_current.channel[ch].offset) * dv);
        f32 y = v->trace_top;
        if (in_scale(value, lo, hi)) draw_scale_label(v, ch, value, y, fh);
        u16 i = 0;
        for (u16 j = 0; j <= n; ++j) {
            if (i == v->style.y_subdivisions) {
                i = 0;
                value = static_cast<f32>(value - dv);
                if (in_scale(value, lo, hi)) draw_scale_label(v, ch, value, y, fh);
            }
            y = static_cast<f32>(y + step);
            ++i;
        }
    }
}

void sview_clear_scale_numbers(ScopeView* v) {
    const Rect& g = v->graticule;
    const s32 major_half = v->style.major_tick / 2;
    fill(v, v->outer.left + 3, g.top - 2, g.left - major_half - 10, g.bottom + 2,
         v->style.panel_colour);
    if (v->scale[1].shown)
        fill(v, g.right + major_half + 10, g.top - 2, v->outer.right - 3, g.bottom + 2,
             v->style.panel_colour);
}

// ---------------------------------------------------------------- unit and names

void sview_draw_time_unit(ScopeView* v) {
    const Rect& g = v->graticule;
    s32 y = v->outer.bottom - 6;
    if (v->cursors_shown) y -= CURSOR_BAND;
    label_draw(&v->time_unit_label, g.left + (g.right - g.left - TIME_UNIT_WIDTH) / 2, y,
               v->style.axis_colour);
    const TextLabel* mark = text_label_find(TEXT_PRODUCT_MARK, 150, 22);
    if (mark != nullptr) label_draw(mark, g.right - 150, y, PRODUCT_MARK_COLOUR);
}

namespace {

// The unit text of a channel, centred between l and r in the band above the
// graticule.
void draw_unit_text(ScopeView* v, u8 ch, s32 l, s32 r, s32 uw) {
    const Font* uf = v->unit_font;
    const s32 uh = font_height(uf);
    const s32 t = label_band_top(v);
    const s32 b = v->graticule.top;
    const s32 x = l + (r - l) / 2 - uw / 2;
    const s32 y = t + (b - t) / 2 - uh / 2 + (uh - font_ascent(uf)) / 2;
    text_set_font(&v->context, uf);
    set_colour(v, ch == 0 ? v->style.channel_a_colour : v->style.channel_b_colour);
    text_draw(&v->context, v->scale[ch].unit_text, -1, x, y, 0);
}

s32 quantity_width(ScopeView* v, u8 ch) {
    char text[TEXT_BUFFER_MAX];
    strtab_get(v->scale[ch].quantity_label.text_id, text, TEXT_BUFFER_LEN);
    return measure(v, v->scale[ch].quantity_label.font, text);
}

}  // namespace

void sview_draw_channel_a_name(ScopeView* v) {
    ScopeChannelScale& s = v->scale[0];
    const s32 tw = quantity_width(v, 0);
    const s32 uw = measure(v, v->unit_font, s.unit_text);
    s.quantity_label.width = static_cast<u16>(tw);
    s.quantity_label.halign = LABEL_LEFT;
    label_draw(&s.quantity_label, v->outer.left + 5, v->graticule.top - 8, v->style.channel_a_colour);
    const s32 l = v->outer.left + 5 + tw;
    draw_unit_text(v, 0, l, l + uw + 10, uw);
}

void sview_draw_channel_b_name(ScopeView* v) {
    if (mode_current.channel_count != 2) return;
    ScopeChannelScale& s = v->scale[1];
    const s32 tw = quantity_width(v, 1);
    const s32 uw = measure(v, v->unit_font, s.unit_text);
    draw_unit_text(v, 1, v->outer.right - uw - 8, v->outer.right, uw);
    s.quantity_label.width = static_cast<u16>(tw);
    s.quantity_label.halign = LABEL_RIGHT;
    label_draw(&s.quantity_label, v->outer.right - tw - uw - 8, v->graticule.top - 8,
               v->style.channel_b_colour);
}
