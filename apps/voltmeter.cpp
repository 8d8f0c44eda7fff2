/*
 * Shows two analogue voltmeters side by side, one per channel; each has a title bar, a dial face,
 * a numeric readout and a range panel with arrows. vmeter_run draws the header, lays out both
 * meters, sets both to the top range and then loops. Each pass measures both channels, then acts
 * on a key or tap, or else redraws one meter, alternating between them. A range change reloads the
 * scale from RANGE_ROWS and repaints all four parts of that meter. vmeter_update repaints needle
 * and readout only when the value has moved enough, keeping last_value equal to the needle on
 * screen so that needle can be erased.
 */
#include "apps/voltmeter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "apps/apps.h"
#include "board/bc_display.h"
#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "board/device_info.h"
#include "board/soft_timers.h"
#include "board/touch_gesture.h"
#include "gui/dialogs.h"
#include "gui/gfx.h"
#include "gui/header_bar.h"
#include "gui/vimage.h"
#include "gui/widgets.h"

namespace {

// Soft timer id for the header's status refresh; vmeter_run restarts it for 30 seconds each time
// it has run out.
constexpr u16 VMETER_TIMER = 5;
constexpr f32 VMETER_TIMER_SECONDS = 30.0f;
constexpr u32 VMETER_TITLE_TEXT = 15;
constexpr u32 CHANNEL_TITLE_TEXT[2] = {20, 21};

constexpr u32 BOX_GRADIENT_TOP = 0xD3D3D3;
constexpr u32 BAND_COLOUR = 0xBEAFC7;
constexpr u32 BUTTON_GRADIENT_BOTTOM = 0x808080;

// Labels in the order 0, +fs, +fs/2, -fs, -fs/2.
struct RangeRow {
    f32 degrees_per_volt;  // x full scale = 30 degrees either side of upright
    const char* labels[VMETER_LABELS];
    const char* readout_format;
    const char* panel_format;
};

// One row per range index. degrees_per_volt times the +fs label gives 30 in every row, for example
// 6 x 5.0. The readout shows three decimals up to row 3, two in rows 4 and 5 and one in row 6. The
// panel shows one decimal in rows 0 and 1 and none from row 2 on.
const RangeRow RANGE_ROWS[VMETER_RANGE_MAX + 1] = {
    {150.0f, {"0.00", "0.20", "0.10", "-0.20", "-0.10"}, "%0.3f", "%3.1fV"},
    {60.0f, {"0.0", "0.50", "0.25", "-0.50", "-0.25"}, "%0.3f", "%3.1fV"},
    {30.0f, {"0.0", "1.0", "0.5", "-1.0", "-0.5"}, "%0.3f", "%2.0fV"},
    {15.0f, {"0.0", "2.0", "1.0", "-2.0", "-1.0"}, "%0.3f", "%2.0fV"},
    {6.0f, {"0.0", "5.0", "2.5", "-5.0", "-2.5"}, "%0.2f", "%2.0fV"},
    {3.0f, {"0", "10", "5", "-10", "-5"}, "%0.2f", "%2.0fV"},
    {1.5f, {"0", "20", "10", "-20", "-10"}, "%0.1f", "%2.0fV"},
};

// The titles the meters point at; built when the screen opens, once the
// edition's fonts are known.
TextLabel g_channel_titles[2];

// Moves every edge n pixels inward. A negative n grows the rect, which is how draw_sunken_field
// rings a field from outside.
Rect inset(const Rect& r, s16 n) {
    return Rect{static_cast<s16>(r.left + n), static_cast<s16>(r.top + n),
                static_cast<s16>(r.right - n), static_cast<s16>(r.bottom - n)};
}

void screen_context(DrawContext* ctx) { gfx_init_context(ctx, hal_get_display()); }

// fill and frame each build their own screen context, so the colour set in one never carries into
// another draw.
void fill(const Rect& r, u32 rgb) {
    DrawContext ctx;
    screen_context(&ctx);
    ctx.foreground = bc_lcd_rgb_to_color(rgb);
    gfx_fill_rect(&ctx, &r);
}

void frame(const Rect& r, u32 rgb) {
    DrawContext ctx;
    screen_context(&ctx);
    ctx.foreground = bc_lcd_rgb_to_color(rgb);
    gfx_rect(&ctx, &r);
}

// The string's ascent centred on (cx, cy): digits sit on the middle of
// wherever they are put.
void text_centred_at(const char* text, const Font* font, s32 cx, s32 cy, u32 rgb) {
    DrawContext ctx;
    screen_context(&ctx);
    text_set_font(&ctx, font);
    ctx.foreground = bc_lcd_rgb_to_color(rgb);
    // Half the width is taken off cx: a 60-pixel string centred at x 100 starts at x 70. Only the
    // ascent, not the full font height, sets the vertical offset.
    const s32 w = text_width(&ctx, text, -1);
    const s32 a = font_ascent(font);
    text_draw(&ctx, text, -1, cx - w / 2, cy - a / 2, 0);
}

void text_centred_in(const char* text, const Font* font, const Rect& r, u32 rgb) {
    // The centre uses the inclusive width: a rect from left 10 to right 19 is 10 pixels wide and
    // centres at 15.
    text_centred_at(text, font, r.left + (r.right - r.left + 1) / 2, r.top + (r.bottom - r.top + 1) / 2,
                    rgb);
}

// A point of the dial: angle in degrees, 0 to the right, counted
// anticlockwise; radius from the scale's centre.
Point dial_point(const VoltMeter* m, double degrees, double radius) {
    // Degrees are turned into radians. The sine is subtracted because screen y grows downward, so
    // 90 degrees points straight up from the pivot. The casts truncate toward zero.
    const double a = degrees * 0.017453292519943295;
    return Point{static_cast<s32>(std::cos(a) * radius + m->pivot_x),
                 static_cast<s32>(m->pivot_y - std::sin(a) * radius)};
}

// A radial line of the dial from the inner radius outwards, cut to the face.
void dial_tick(const VoltMeter* m, double degrees, double outer, u32 host_colour) {
    Point p[2] = {dial_point(m, degrees, m->radius_inner), dial_point(m, degrees, outer)};
    poly_clip_polyline(2, p, &m->work_rect);
    bc_lcd_draw_line(static_cast<s16>(p[0].x), static_cast<s16>(p[0].y), static_cast<s16>(p[1].x),
                     static_cast<s16>(p[1].y), host_colour);
}

// 60 degrees is + full scale, 120 degrees - full scale; four sections of
// 15 degrees with nine minor ticks each, alternately short and long.
void draw_ticks(const VoltMeter* m) {
    // Minor ticks fall every 1.5 degrees. Odd k uses radius_minor1, a third of the way across the
    // band, and even k uses radius_minor2 at two thirds, so ticks 2, 4, 6 and 8 are the long ones.
    // The major tick at 120 is added after the loop, giving 5 major and 36 minor ticks.
    const u32 colour = bc_lcd_rgb_to_color(m->scale_colour);
    for (int section = 0; section < 4; ++section) {
        const double start = 60.0 + 15.0 * section;
        dial_tick(m, start, m->radius_outer, colour);
        for (int k = 1; k <= 9; ++k)
            dial_tick(m, start + 1.5 * k, (k % 2) ? m->radius_minor1 : m->radius_minor2, colour);
    }
    dial_tick(m, 120.0, m->radius_outer, colour);
}

void draw_scale_labels(const VoltMeter* m) {
    // Labels sit half a band beyond the outer radius, outside the major ticks.
    const double radius = m->radius_outer + (m->radius_outer - m->radius_inner) / 2.0;
    // +fs, +fs/2, 0, -fs/2, -fs from right to left.
    const int order[5] = {1, 2, 0, 4, 3};
    // i runs from 60 degrees, on the right, to 120, on the left. order maps each position to an
    // index in scale_labels; for example, i 0 takes index 1, which holds +fs.
    for (int i = 0; i < 5; ++i) {
        const Point p = dial_point(m, 60.0 + 15.0 * i, radius);
        text_centred_at(m->scale_labels[order[i]], ASCII_FONT_22, p.x, p.y, m->scale_colour);
    }
}

// The dark corner pieces of the face, each with its screw: one left of the
// scale at 122 degrees, its mirror image right of it at 58 degrees.
void draw_corner(const VoltMeter* m, double degrees, s32 edge_x) {
    const Rect& w = m->work_rect;
    // The inner vertex lies a tenth of the band inside the inner arc, and the low vertex lies at
    // the inner radius minus half the face height. The polygon runs from the face's bottom edge up
    // the side to these two points and is clipped to work_rect before its black-to-grey gradient
    // fill.
    const Point inner = dial_point(m, degrees, m->radius_inner - (m->radius_outer - m->radius_inner) / 10.0);
    const Point low = dial_point(m, degrees, m->radius_inner - m->half_height);
    Point p[4] = {{edge_x, w.bottom}, {edge_x, inner.y}, inner, low};
    poly_clip_polyline(4, p, &w);
    const Polygon poly{4, 1, p};
    const FillStyle style{FILL_GRADIENT, 0x000000, BOX_GRADIENT_TOP, 180.0f};
    poly_fill(&poly, &style);

    DrawContext ctx;
    screen_context(&ctx);
    ctx.foreground = bc_lcd_rgb_to_color(0x000000);
    const s32 rise = w.bottom - inner.y;
    // The screw is centred between the side and the inner vertex, two thirds of the way up the
    // piece, with a radius of one eighth of its rise.
    gfx_fill_circle(&ctx, (edge_x + inner.x) / 2, w.bottom - rise * 2 / 3, rise / 8);
}

// The needle polygon at `value`: turned about the needle's pivot, clockwise
// for positive values, and cut to the face.
void needle_at(const VoltMeter* m, f32 value, Point out[VMETER_NEEDLE_POINTS]) {
    poly_copy(VMETER_NEEDLE_POINTS, m->needle, out);
    // The angle is linear in volts: +fs turns the needle 30 degrees clockwise toward the 60-degree
    // end where +fs is labelled, and -fs turns it 30 degrees the other way.
    const f32 degrees = value * m->degrees_per_volt;
    poly_rotate(VMETER_NEEDLE_POINTS, out, m->needle_pivot_x, m->needle_pivot_y, degrees);
    poly_clip_polyline(VMETER_NEEDLE_POINTS, out, &m->work_rect);
}

void paint_needle(Point p[VMETER_NEEDLE_POINTS], u32 fill_rgb, u32 line_rgb) {
    // The needle is filled first, then outlined edge by edge, with the last edge closing back to
    // point 0. Erasing passes face_colour for both fill and outline.
    const Polygon poly{VMETER_NEEDLE_POINTS, 1, p};
    poly_fill_solid(&poly, fill_rgb);
    const u32 colour = bc_lcd_rgb_to_color(line_rgb);
    for (u32 i = 0; i < VMETER_NEEDLE_POINTS; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % VMETER_NEEDLE_POINTS];
        bc_lcd_draw_line(static_cast<s16>(a.x), static_cast<s16>(a.y), static_cast<s16>(b.x),
                         static_cast<s16>(b.y), colour);
    }
}

void draw_current_needle(const VoltMeter* m) {
    Point p[VMETER_NEEDLE_POINTS];
    needle_at(m, m->value, p);
    // On overload only the fill changes to VMETER_OVERLOAD_COLOUR; the outline stays
    // needle_colour.
    paint_needle(p, m->overload ? VMETER_OVERLOAD_COLOUR : m->needle_colour, m->needle_colour);
}

// The inner field of the value box and of the range panel: a white ring and
// a frame-coloured ring around it.
void draw_sunken_field(const Rect& r, u32 frame_rgb) {
    // Both rings lie just outside r, so the field's own fill and frame, drawn afterwards, do not
    // cover them.
    frame(inset(r, -2), 0xFFFFFF);
    frame(inset(r, -1), frame_rgb);
}

// Pins value to the range from -full_scale to full_scale. vmeter_update calls this before every
// redraw check, so a reading kept across a range decrease lands at the end of the new scale.
void clamp_value(VoltMeter* m) {
    if (m->value > m->full_scale) m->value = m->full_scale;
    if (m->value < -m->full_scale) m->value = -m->full_scale;
}

void draw_arrow(const VoltMeter* m, const Rect& button, u8 increase, u8 active) {
    // The arrow image fills the button less 25 pixels at each side and 15 at top and bottom.
    const Rect arrow{static_cast<s16>(button.left + 25), static_cast<s16>(button.top + 15),
                     static_cast<s16>(button.right - 25), static_cast<s16>(button.bottom - 15)};
    ShapeStyle style{};
    style.outline = 1;
    // An active arrow gets a gradient from the meter's colour to white, running opposite ways for
    // the two arrows, and decrease is the same image turned 180 degrees. An inactive arrow is
    // solid grey with a black outline, matching the range_tap guards that ignore it.
    if (active) {
        style.outline_colour = m->arrow_colour;
        style.fill_mode = FILL_GRADIENT;
        style.angle = increase ? 180.0f : 0.0f;
        style.colour1 = m->arrow_colour;
        style.colour2 = 0xFFFFFF;
    } else {
        style.outline_colour = 0x000000;
        style.fill_mode = FILL_SOLID;
        style.colour1 = VMETER_GREY_ARROW;
        style.colour2 = VMETER_GREY_ARROW;
    }
    vimg_draw_rotated(&ARROW_IMAGE, &arrow, increase ? 0.0f : 180.0f, &style);
}

void layout_battery_and_clock(DrawContext* ctx, const Rect& bar, BatteryIcon* battery,
                              ClockWidget* clock) {
    // The clock is placed from battery->rect, so the battery must be laid out first. The clock
    // starts 10 pixels right of the battery and is 70 pixels wide.
    battery_icon_in_bar(battery, ctx,
                        Rect{static_cast<s16>(bar.left + 5), static_cast<s16>(bar.top + 7),
                             static_cast<s16>(bar.left + 20), static_cast<s16>(bar.bottom - 7)});
    clock_in_bar(clock, ctx,
                 Rect{static_cast<s16>(battery->rect.right + 10), bar.top,
                      static_cast<s16>(battery->rect.right + 80), bar.bottom},
                 0);
}

// A tap on one meter's range arrows; 1 when it was on an arrow that acts.
u8 range_tap(VoltMeter* m, VoltMeter* a, VoltMeter* b, u16 x, u16 y) {
    // a and b come in alongside m because afe_set_ranges takes both channels' ranges at once; m
    // must be one of them. A tap on an arrow that cannot step any further returns 0, so vmeter_run
    // then offers the tap to the other meter.
    if (rect_contains(&m->decrease, x, y) && m->range > 0) {
        // vmeter_set_range zeroes value, so the reading is put back afterwards. The update that
        // follows clamps it to the narrower scale and draws the needle there.
        const f32 kept = m->value;
        --m->range;
        afe_set_ranges(a->range, b->range);
        vmeter_set_range(m);
        m->value = kept;
        vmeter_update(m);
        vmeter_update(m);
        return 1;
    }
    if (rect_contains(&m->increase, x, y) && m->range < VMETER_RANGE_MAX) {
        ++m->range;
        afe_set_ranges(a->range, b->range);
        vmeter_set_range(m);
        vmeter_update(m);
        vmeter_update(m);
        return 1;
    }
    return 0;
}

}  // namespace

// Only lays out and colours a meter. Nothing is drawn, and range stays 0 from the zeroing, so the
// caller sets range and then calls vmeter_set_range to load the scale and paint. Channel 1 takes
// colour A and the first title; any other channel takes colour B and the second.
void vmeter_init(VoltMeter* m, u8 channel, s16 x0, s16 x1, s16 header_bottom) {
    *m = VoltMeter{};
    m->channel = channel;
    const u32 colour = channel == 1 ? COLOUR_CHANNEL_A : COLOUR_CHANNEL_B;
    const s16 hb = header_bottom;

    // The label lives in g_channel_titles, not on the stack, because title_label keeps pointing at
    // it after this returns.
    TextLabel& title = g_channel_titles[channel == 1 ? 0 : 1];
    title = TextLabel{CHANNEL_TITLE_TEXT[channel == 1 ? 0 : 1], 380, 34, TEXT_FONT_M, LABEL_CENTRE,
                      LABEL_MIDDLE};
    m->title_label = &title;
    // The parts stack below the header with 5-pixel gaps: title from 5 to 45, face from 50 to 270,
    // value box from 275 to 335, and the range panel from 340 down to screen row 475.
    m->title_rect = Rect{x0, static_cast<s16>(hb + 5), x1, static_cast<s16>(hb + 45)};
    m->title_colour = colour;
    m->title_frame_colour = 0x000000;
    m->title_text_colour = 0xFFFFFF;

    m->face_rect = Rect{x0, static_cast<s16>(hb + 50), x1, static_cast<s16>(hb + 270)};
    m->face_colour = 0xFFFFFF;
    m->face_frame_colour = 0x000000;
    m->scale_colour = colour;
    m->needle_colour = 0x000000;
    m->work_rect = inset(m->face_rect, 2);

    m->value_rect = Rect{x0, static_cast<s16>(hb + 275), x1, static_cast<s16>(hb + 335)};
    m->value_colour = BOX_GRADIENT_TOP;
    m->frame_colour = 0x000000;
    m->value_font = ASCII_FONT_40;
    m->value_text_colour = 0x000000;

    m->panel_rect = Rect{x0, static_cast<s16>(hb + 340), x1, 475};
    m->panel_colour = BOX_GRADIENT_TOP;
    m->field_frame_colour = 0x000000;
    m->panel_font = ASCII_FONT_40;
    m->panel_text_colour = 0x000000;
    m->arrow_colour = colour;
}

void vmeter_set_range(VoltMeter* m) {
    // A range above VMETER_RANGE_MAX loads nothing and keeps the previous scale, but the reset and
    // repaint below still happen.
    if (m->range <= VMETER_RANGE_MAX) {
        const RangeRow& row = RANGE_ROWS[m->range];
        m->full_scale = RANGE_FULL_SCALE_V[m->range];
        m->degrees_per_volt = row.degrees_per_volt;
        for (u32 i = 0; i < VMETER_LABELS; ++i)
            std::snprintf(m->scale_labels[i], sizeof m->scale_labels[i], "%s", row.labels[i]);
        std::snprintf(m->readout_format, sizeof m->readout_format, "%s", row.readout_format);
        std::snprintf(m->panel_format, sizeof m->panel_format, "%s", row.panel_format);
    }
    // Value, last_value and both overload flags go to 0, so the face drawn below shows the needle
    // upright and the next update compares against that.
    m->value = 0.0f;
    m->last_value = 0.0f;
    m->overload = 0;
    m->last_overload = 0;
    clamp_value(m);
    // The needle moves only in steps of one sixty-fourth of full scale; at a 20 V full scale,
    // changes under 0.3125 V are not drawn.
    m->redraw_step = m->full_scale / 64.0f;
    // The order matters: the value box sets readout_rect before its readout is drawn, and the
    // range panel sets the decrease and increase rects that range_tap tests.
    vmeter_draw_title(m);
    vmeter_draw_face(m);
    vmeter_draw_value_box(m);
    vmeter_draw_range_panel(m);
}

void vmeter_update(VoltMeter* m) {
    clamp_value(m);
    // last_value changes only when something is drawn, so it always holds the needle on screen,
    // which vmeter_draw_needle erases on the next redraw.
    if (std::fabs(m->value - m->last_value) < m->redraw_step && m->overload == m->last_overload) return;
    vmeter_draw_needle(m);
    vmeter_draw_readout(m);
    m->last_value = m->value;
    m->last_overload = m->overload;
}

void vmeter_fill_zero(u32 n) {
    // n is capped at the buffer size, then the first n codes of both channel buffers are set to
    // SAMPLE_CODE_ZERO.
    if (n > ACQ_BUFFER_SIZE) n = ACQ_BUFFER_SIZE;
    std::memset(acq_buffer_a, SAMPLE_CODE_ZERO, n);
    std::memset(acq_buffer_b, SAMPLE_CODE_ZERO, n);
}

void vmeter_read_codes(VoltMeter* m, const u8* codes) {
    u32 sum = 0;
    // This is the integer mean of the raw codes: 127, 128, 128 and 133 sum to 516 and give 129.
    for (u32 i = 0; i < VMETER_SAMPLES; ++i) sum += codes[i];
    const s32 mean = static_cast<s32>(sum / VMETER_SAMPLES);

    // Only the codes near the mean count, so a few spikes do not pull the
    // reading.
    u32 count = 0;
    u32 code_sum = 0;
    f32 volts_sum = 0.0f;
    for (u32 i = 0; i < VMETER_SAMPLES; ++i) {
        const s32 d = codes[i] - mean;
        // Codes within 2 of the mean are kept. In the example, 127, 128 and 128 stay, 133 is
        // dropped, and mean_code comes to 383 / 3 = 127.
        if (d < -2 || d > 2) continue;
        ++count;
        code_sum += codes[i];
        volts_sum += acq_code_to_volts(codes[i], m->range, m->channel);
    }
    s32 mean_code;
    f32 mean_volts;
    if (count > 0) {
        mean_code = static_cast<s32>(code_sum / count);
        mean_volts = volts_sum / static_cast<f32>(count);
    } else {
        // A signal that jumps between levels leaves no code near the mean:
        // show the plain average, as a moving-coil meter would.
        mean_code = mean;
        // volts_sum is still 0 here, since no code passed the filter, so this sums every sample
        // from scratch.
        for (u32 i = 0; i < VMETER_SAMPLES; ++i) volts_sum += acq_code_to_volts(codes[i], m->range, m->channel);
        mean_volts = volts_sum / static_cast<f32>(VMETER_SAMPLES);
    }
    // Codes are u8, so a mean of 0 or 1, or of 254 or 255, sits at an end of the code range. The
    // meter then flags overload and pins the value to that end of the scale instead of using the
    // converted volts.
    if (mean_code < 2) {
        m->overload = 1;
        m->value = -m->full_scale;
    } else if (mean_code > 253) {
        m->overload = 1;
        m->value = m->full_scale;
    } else {
        m->value = mean_volts;
    }
}

void vmeter_measure(VoltMeter* a, VoltMeter* b) {
    // Both meters read the first VMETER_SAMPLES codes of their buffer. Overload is cleared first
    // because vmeter_read_codes only ever sets it.
    vmeter_fill_zero(VMETER_SAMPLES);
    a->overload = 0;
    b->overload = 0;
    vmeter_read_codes(a, acq_buffer_a);
    vmeter_read_codes(b, acq_buffer_b);
}

void vmeter_format_readout(const VoltMeter* m, char* out, u32 size) {
    // On overload, OR replaces the number; otherwise the range's format gives three, two or one
    // decimals.
    if (m->overload)
        std::snprintf(out, size, "OR");
    else
        std::snprintf(out, size, m->readout_format, static_cast<double>(m->value));
}

void vmeter_draw_title(VoltMeter* m) {
    fill(m->title_rect, m->title_colour);
    frame(m->title_rect, m->title_frame_colour);
    if (m->title_label) label_draw_centred(m->title_label, &m->title_rect, m->title_text_colour);
}

void vmeter_draw_face(VoltMeter* m) {
    fill(m->face_rect, m->face_colour);
    frame(m->face_rect, m->face_frame_colour);
    frame(inset(m->face_rect, 1), m->face_frame_colour);
    // work_rect is recomputed from face_rect, and every geometry field below comes from it, so the
    // face must be drawn before any needle update.
    m->work_rect = inset(m->face_rect, 2);
    const Rect& w = m->work_rect;

    // The scale is an arc about a centre below the face, wide enough that
    // its inner radius meets the face's bottom corners.
    const long double H = w.bottom - w.top;
    const long double s = H / 2;
    const long double W = w.right - w.left;
    // For a meter from x 5 to 398, work_rect is 389 by 216 and s is 108. Then r1 = (389² + 4·108²)
    // / (8·108) ≈ 229.1 and r2 ≈ 283.1, so the pivot sits about 121 pixels below the face. The
    // inner arc then passes through both bottom corners and peaks at mid height, and the outer arc
    // peaks a quarter of the height from the top.
    const long double r1 = (W * W + 4 * s * s) / (8 * s);
    const long double r2 = r1 + H / 4;
    const long double d = r2 - r1;
    m->face_height = static_cast<f32>(H);
    m->half_height = static_cast<f32>(s);
    m->face_width = static_cast<f32>(W);
    m->radius_inner = static_cast<f32>(r1);
    m->radius_outer = static_cast<f32>(r2);
    // The minor radii lie a third and two thirds of the way across the band from r1 to r2. The tip
    // lies halfway across it, and the shaft's shoulder lies a third of a band inside r1.
    m->radius_minor1 = static_cast<f32>(r1 + d / 3);
    m->radius_minor2 = static_cast<f32>(r1 + 2 * d / 3);
    m->radius_tip = static_cast<f32>(r1 + d / 2);
    m->radius_shaft = static_cast<f32>(r1 - d / 3);
    m->pivot_x = static_cast<s32>(w.left + W / 2);
    m->pivot_y = static_cast<s32>(w.top + s + r1);

    const s32 px = m->pivot_x;
    const s32 py = m->pivot_y;
    const s32 b = w.bottom;
    const s32 shaft = static_cast<s32>(py - m->radius_shaft);
    const s32 tip = static_cast<s32>(py - m->radius_tip);
    // The pivot x is px - 1, the middle of the needle's span from px - 5 to px + 3, so the needle
    // turns about its own centre line. Its base at b + 20 lies below the face and is clipped off.
    m->needle_pivot_x = px - 1;
    m->needle_pivot_y = py;
    const Point needle[VMETER_NEEDLE_POINTS] = {
        {px - 5, b + 20}, {px - 5, shaft}, {px - 2, shaft - 8}, {px - 2, tip},
        {px, tip},        {px, shaft - 8}, {px + 3, shaft},     {px + 3, b + 20},
    };
    std::memcpy(m->needle, needle, sizeof needle);

    // The band across the top twelfth of the face, 18 pixels for a height of 216, is shaded before
    // the corners, ticks, labels and needle are laid over it.
    const Rect band{w.left, w.top, w.right, static_cast<s16>(w.top + static_cast<s32>(H / 12))};
    grad_fill_rect(&band, BAND_COLOUR, 0xFFFFFF, 0.0f);
    draw_corner(m, 122.0, w.left);
    draw_corner(m, 58.0, w.right);

    draw_ticks(m);
    draw_scale_labels(m);
    draw_current_needle(m);
}

void vmeter_draw_needle(VoltMeter* m) {
    // The old needle is painted over in face_colour, and the ticks are redrawn because that erase
    // cuts through them. The guard skips the erase when last_value lies off the scale.
    if (std::fabs(m->last_value) <= m->full_scale) {
        Point old[VMETER_NEEDLE_POINTS];
        needle_at(m, m->last_value, old);
        paint_needle(old, m->face_colour, m->face_colour);
        draw_ticks(m);
    }
    draw_current_needle(m);
}

void vmeter_draw_value_box(VoltMeter* m) {
    const Rect& r = m->value_rect;
    grad_fill_rect(&r, BOX_GRADIENT_TOP, 0x000000, 0.0f);
    frame(r, m->frame_colour);
    frame(inset(r, 1), m->frame_colour);
    const s32 width = r.right - r.left;
    // The readout field spans the middle half of the box: for a box from 5 to 398 it runs from 103
    // to 299, 5 pixels in from top and bottom.
    m->readout_rect = Rect{static_cast<s16>(r.left + width / 4), static_cast<s16>(r.top + 5),
                           static_cast<s16>(r.left + width * 3 / 4), static_cast<s16>(r.bottom - 5)};
    draw_sunken_field(m->readout_rect, m->frame_colour);
    vmeter_draw_readout(m);
}

void vmeter_draw_readout(VoltMeter* m) {
    fill(m->readout_rect, 0xFFFFFF);
    frame(m->readout_rect, m->frame_colour);
    char text[24];
    vmeter_format_readout(m, text, sizeof text);
    text_centred_in(text, m->value_font, m->readout_rect, m->value_text_colour);
}

void vmeter_draw_range_panel(VoltMeter* m) {
    const Rect& p = m->panel_rect;
    grad_fill_rect(&p, BOX_GRADIENT_TOP, 0x000000, 0.0f);
    frame(p, m->frame_colour);
    frame(inset(p, 1), m->frame_colour);

    // The field is sized for the widest text any range shows.
    DrawContext ctx;
    screen_context(&ctx);
    text_set_font(&ctx, m->panel_font);
    char widest[16];
    // The field's width is that of 20.0 V printed this way, so the field keeps the same size on
    // every range.
    std::snprintf(widest, sizeof widest, "%04.1f V", 20.0);
    const s32 tw = text_width(&ctx, widest, -1);
    const s32 th = font_height(m->panel_font);
    const s32 cx = p.left + (p.right - p.left) / 2;
    const s32 cy = p.top + (p.bottom - p.top) / 2;
    // The field adds 10 pixels of padding around the text box and is centred on the panel.
    const Rect field{static_cast<s16>(cx - tw / 2 - 10), static_cast<s16>(cy - th / 2 - 10),
                     static_cast<s16>(cx - tw / 2 + tw + 10), static_cast<s16>(cy - th / 2 + th + 10)};

    // Both buttons are as wide as the space left of the field, less 12 pixels. Decrease starts 6
    // pixels in from the panel's left edge; increase is centred in the space right of the field.
    const s16 button_width = static_cast<s16>(field.left - p.left - 12);
    m->decrease = Rect{static_cast<s16>(p.left + 6), field.top, static_cast<s16>(p.left + 6 + button_width),
                       field.bottom};
    const s32 right_centre = field.right + (p.right - field.right) / 2;
    m->increase = Rect{static_cast<s16>(right_centre - button_width / 2), field.top,
                       static_cast<s16>(right_centre - button_width / 2 + button_width), field.bottom};

    draw_sunken_field(field, m->field_frame_colour);
    fill(field, 0xFFFFFF);
    frame(field, m->field_frame_colour);
    char text[16];
    std::snprintf(text, sizeof text, m->panel_format, static_cast<double>(m->full_scale));
    text_centred_in(text, m->panel_font, field, m->panel_text_colour);

    for (const Rect* button : {&m->decrease, &m->increase}) {
        grad_fill_rect(button, 0xFFFFFF, BUTTON_GRADIENT_BOTTOM, 0.0f);
        frame(*button, m->frame_colour);
    }
    // Each arrow is drawn active only when its step is allowed, the same tests range_tap makes
    // before acting.
    draw_arrow(m, m->decrease, 0, m->range > 0);
    draw_arrow(m, m->increase, 1, m->range < VMETER_RANGE_MAX);
}

u8 vmeter_run() {
    // Negative inputs must read as negative volts here.
    mode_current.channel[0].unipolar = 0;
    mode_current.channel[1].unipolar = 0;
    // Without valid device info, the calibration dialog is shown and the screen is left before
    // anything is drawn.
    if (device_info_valid != DEVICE_INFO_VALID) {
        dlg_calibration_missing();
        return RESULT_BACK;
    }

    // Pending touches and keys are flushed and the gesture reset to tap mode, so nothing from the
    // previous screen acts here.
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    board_clear_keys();

    DrawContext ctx;
    screen_context(&ctx);
    const Rect screen{0, 0, 799, 479};
    fill(screen, COLOUR_BACKGROUND);
    frame(screen, COLOUR_HEADER);
    frame(inset(screen, 1), COLOUR_HEADER);
    hdr_set_logo_and_back(0, 1);
    hdr_set_title(text_label_find(VMETER_TITLE_TEXT, 440, 52));
    hdr_draw();
    Rect bar;
    hdr_get_bar_rect(&bar);
    BatteryIcon battery;
    ClockWidget clock;
    layout_battery_and_clock(&ctx, bar, &battery, &clock);
    battery_icon_draw(&battery);
    clock_draw(&clock);

    VoltMeter a;
    VoltMeter b;
    // Meter a covers x 5 to 398 and meter b 402 to 794. Both start at the top range, and the front
    // end is set for both before either is painted.
    vmeter_init(&a, 1, 5, 398, bar.bottom);
    vmeter_init(&b, 2, 402, 794, bar.bottom);
    a.range = VMETER_RANGE_MAX;
    b.range = VMETER_RANGE_MAX;
    afe_set_ranges(a.range, b.range);
    vmeter_set_range(&a);
    vmeter_set_range(&b);
    tmr_configure(VMETER_TIMER, 0, 0, nullptr);
    tmr_start_seconds(VMETER_TIMER, VMETER_TIMER_SECONDS);

    // next_b picks which meter a pass without a tap redraws. It flips each time, so each meter is
    // redrawn every second such pass, while both are measured on every pass.
    u8 next_b = 0;
    for (;;) {
        vmeter_measure(&a, &b);

        u8 got;
        u8 key;
        // Polling repeats while touch events keep arriving without a tap or key, so a drag is
        // drained here. With no event, the loop ends at once and the pass goes on.
        do {
            clock_tick(&clock);
            battery_icon_update(&battery);
            got = touch_poll(&touch_event);
            key = board_poll_key();
            if (got) touch_gesture_feed(&touch_gesture, &touch_event);
        } while (got && !touch_gesture.tap.tap_flag && key == BOARD_KEY_NONE);

        if (key == BOARD_KEY_BACK) return RESULT_BACK;
        if (key == BOARD_KEY_HOME) return RESULT_HOME;

        if (touch_gesture.tap.tap_flag) {
            const u16 x = touch_gesture.tap.last.x;
            const u16 y = touch_gesture.tap.last.y;
            if (hdr_back_hit(x, y)) {
                // tap_flag is cleared before this return and after each handled tap, so no tap is
                // acted on twice.
                touch_gesture.tap.tap_flag = 0;
                return RESULT_BACK;
            }
            // Meter a is tried first; b gets the tap only when a's arrows did not take it.
            if (!range_tap(&a, &a, &b, x, y)) range_tap(&b, &a, &b, x, y);
            touch_gesture.tap.tap_flag = 0;
        } else {
            vmeter_update(next_b ? &b : &a);
            next_b ^= 1;
        }

        // Whenever the 30-second timer has run out, the header's status is refreshed and the timer
        // restarted.
        if (!tmr_running(VMETER_TIMER)) {
            hdr_refresh_status();
            tmr_start_seconds(VMETER_TIMER, VMETER_TIMER_SECONDS);
        }
    }
}
