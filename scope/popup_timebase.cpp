// The time-base pop-up: time mode, the mode's time window and the points per
// screen.
#include <cmath>
#include <cstdio>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "gui/controls.h"
#include "gui/dialogs.h"
#include "gui/polygon.h"
#include "gui/vimage.h"
#include "scope/popup_loop.h"
#include "scope/popup_menus.h"
#include "scope/popup_util.h"
#include "scope/scope_screen.h"

using namespace popup;

namespace {

// Frame and title-bar colour of the value and points areas, given as an RGB value that fill and
// outline convert for the display.
constexpr u32 AREA_COLOUR = 0xFF8000;
// Number of point steps the slider covers; tbpop_slider_points maps pixel travel onto this span
// and tbpop_draw_slider maps it back.
constexpr u16 POINTS_SPAN = ACQ_POINTS_MAX - ACQ_POINTS_MIN;  // 546

// Each label comes through label(): the table's label for the box size given here, or a run-time
// label in the font and alignment chosen here. Ids 141 and 143 share the small 150x20 box, and
// every id not listed falls to the left-aligned small-font case.
TextLabel tb_label(u32 id) {
    switch (id) {
    case 92: return label(92, 600, 38, TEXT_FONT_M, LABEL_CENTRE);
    case 84: return label(84, 400, 38, TEXT_FONT_M, LABEL_CENTRE);
    case 96: return label(96, 400, 38, TEXT_FONT_M, LABEL_CENTRE);
    case 140: return label(140, 500, 38, TEXT_FONT_M, LABEL_CENTRE);
    case 141:
    case 143: return label(id, 150, 20, TEXT_FONT_S, LABEL_CENTRE);
    default: return label(id, 400, 38, TEXT_FONT_S, LABEL_LEFT);  // the time modes 93 to 95
    }
}

// The list keeps pointers to its labels for as long as the pop-up is open.
TextLabel g_list_title;
// Rows 0..2 back the list items with ids 1..3; tbpop_layout_list refills them on every layout.
TextLabel g_mode_labels[3];

// Draws ARROW_IMAGE rotated by degrees into the box, black-outlined with a light-to-dark grey
// gradient; the value area calls it with -90 and 90 for its two step buttons.
void draw_step_arrow(const Rect& into, f32 degrees) {
    ShapeStyle st{};
    st.outline = 1;
    st.outline_colour = COLOUR_BLACK;
    st.fill_mode = FILL_GRADIENT;
    st.angle = 0.0f;
    st.colour1 = COLOUR_GREY_LIGHT;
    st.colour2 = COLOUR_GREY;
    vimg_draw_rotated(&ARROW_IMAGE, &into, degrees, &st);
}

// The knob's travel runs 5 px inside each slider edge, so the 10 px wide knob stays inside the
// slider box at both ends. The 200 px slider from tbpop_layout_slider gives 190 px of travel.
f32 slider_lo(const TimebasePopup* p) { return static_cast<f32>(p->slider.left + 5); }
f32 slider_hi(const TimebasePopup* p) { return static_cast<f32>(p->slider.right - 5); }

}  // namespace

// Picks the unit from the size of t: below 1e-6 in nS, below 1e-3 in uS, below 1 in mS, else
// seconds, always with no decimals and padded to width 3. For example t = 0.02 prints " 20 mS".
// snprintf cuts the text at out_size.
void tbpop_format_window(f32 t, char* out, std::size_t out_size) {
    const long double T = t;
    if (t < 1e-6f) std::snprintf(out, out_size, "%3.0f nS", static_cast<double>(static_cast<f32>(T * 1e9L)));
    else if (t < 1e-3f) std::snprintf(out, out_size, "%3.0f uS", static_cast<double>(static_cast<f32>(T * 1e6L)));
    else if (t < 1.0f) std::snprintf(out, out_size, "%3.0f mS", static_cast<double>(static_cast<f32>(T * 1000.0L)));
    else std::snprintf(out, out_size, "%3.0f Sec.", static_cast<double>(t));
}

// Maps a tap's column to points per screen. The offset from lo is truncated to whole pixels,
// clamped to 0..span, then scaled linearly from ACQ_POINTS_MIN to ACQ_POINTS_MAX. A zero or
// negative span returns the minimum instead of dividing by it. With 190 px of travel, a tap 95 px
// right of lo gives ACQ_POINTS_MIN + 95*546/190 = ACQ_POINTS_MIN + 273.
u16 tbpop_slider_points(u16 x, f32 lo, f32 hi) {
    const long double span = static_cast<long double>(hi) - lo;
    if (span <= 0) return ACQ_POINTS_MIN;
    long double d = std::trunc(static_cast<long double>(x) - lo);
    if (d < 0) d = 0;
    if (d > span) d = span;
    // d is never negative here, so the cast's truncation rounds down; a tap at or past hi gives
    // exactly ACQ_POINTS_MAX.
    return static_cast<u16>(ACQ_POINTS_MIN + static_cast<u32>(d * POINTS_SPAN / span));
}

// Builds the pop-up on the stack, lays it out and draws it, then passes every tap to the callback
// until popup_loop ends on the close button; popup_loop's result is returned. The callback runs
// the list, step and slider handlers in that order. Each handler returns without effect when the
// tap misses its own area.
u8 tbpop_run(ScopeScreen* s) {
    TimebasePopup p{};
    p.screen = s;
    popup_open(s, SCOPE_MENU_TIME_BASE);

    // Fixed panel; every other rectangle is derived from it in tbpop_layout.
    p.panel = Rect{70, 50, 578, 376};
    tbpop_layout(&p);
    tbpop_draw(&p);

    // The handlers write mode_current directly, so the callback compares its fields before and
    // after each handler to see what the tap changed.
    DeviceMode& m = mode_current;
    return popup_loop(s, SCOPE_MENU_TIME_BASE, p.close.button, [&](u16 x, u16 y) {
        // Read before tbpop_on_list so that a new time mode can be detected.
        const u8 old_mode = m.time_mode;
        tbpop_on_list(&p, x, y);
        // Runs for any new mode. For roll and recorder the branch below then replaces this
        // placement with m.pretrigger on the same tap.
        if (m.time_mode != old_mode) {
            // A sweep gets its trigger in the middle of the window.
            scope_place_trigger(s, 0.5f * m.sweep_window);
            // Both sample buffers are set to 0 V for their current ranges, and data_present is
            // cleared so old traces are not shown under the new mode.
            acq_fill_channel(1, m.channel[0].range, 0.0f);
            acq_fill_channel(2, m.channel[1].range, 0.0f);
            s->data_present = 0;
        }

        // Read before tbpop_on_step so that a changed sweep window can be detected.
        const f32 old_window = m.sweep_window;
        tbpop_on_step(&p, x, y);
        // Outside sweep the trigger is re-placed on every tap, whether or not anything changed.
        if (m.time_mode != TIME_MODE_SWEEP) {
            // Roll and recorder keep the pretrigger their mode gives, after
            // every tap.
            scope_place_trigger(s, m.pretrigger);
        } else if (m.sweep_window != old_window) {
            // While running, the pretrigger is turned into a whole pixel column of the graticule
            // and back. For example, with w = 400 px, an old window of 4 ms and a pretrigger of 1
            // ms, the column is 100. A new window of 8 ms then gives 8 ms / 400 * 100 = 2 ms.
            if (s->running) {
                // The trigger keeps its pixel column.
                const long double w = s->view.graticule.right - s->view.graticule.left;
                const long double px = std::trunc(m.pretrigger / (old_window / w));
                scope_place_trigger(s, static_cast<f32>(m.sweep_window / w * px));
            } else {
                // When stopped, the trigger moves to the middle of the new window instead.
                scope_place_trigger(s, 0.5f * m.sweep_window);
            }
        }

        // Handled last, after any mode or window change on the same tap.
        tbpop_on_slider(&p, x, y);
    });
}

// The header and close button come first because the list, value and slider layouts all measure
// from header.bottom. laid_out is set only after all three sections are placed.
void tbpop_layout(TimebasePopup* p) {
    const s32 x0 = p->panel.left, y0 = p->panel.top, x1 = p->panel.right;
    p->header = rect(x0, y0, x1, y0 + 40);
    // A 36 px square close button at the header's right end.
    p->close = CloseIconButton{rect(x1 - 38, y0 + 2, x1 - 2, y0 + 38), COLOUR_POPUP, COLOUR_POPUP, 0.0f,
                               COLOUR_WHITE, COLOUR_WHITE};
    tbpop_layout_list(p);
    tbpop_layout_value(p);
    tbpop_layout_slider(p);
    p->laid_out = TBPOP_LAID_OUT;
}

// Rebuilds the time-mode list from mode_current. It runs on every layout, so the selection and
// enable flags always follow the current mode. mode_items[3] is left as an empty item after the
// three rows.
void tbpop_layout_list(TimebasePopup* p) {
    const DeviceMode& m = mode_current;
    ListWidget& l = p->mode_list;
    l.status_in_header = 0;
    l.icon_column = 1;
    l.has_title = 1;
    g_list_title = tb_label(84);
    l.title_label = &g_list_title;
    l.battery.visible = 0;
    l.clock.visible = 0;
    l.clock.tappable = 0;
    // The row id is the mode value plus one; a mode above TIME_MODE_RECORDER selects row 1.
    l.selected_item_id = m.time_mode <= TIME_MODE_RECORDER ? static_cast<u8>(m.time_mode + 1) : 1;
    l.row_height = 50;
    const s32 x0 = p->panel.left, hb = p->header.bottom;
    // A 300x200 box at the panel's left, 2 px below the header.
    l.outer = rect(x0 + 2, hb + 2, x0 + 302, hb + 202);
    l.top_item_id = 0;
    // The context is set up before list_scheme_light and list_prepare run.
    gfx_init_context(&l.ctx, hal_get_display());
    for (int i = 0; i < 3; ++i) {
        g_mode_labels[i] = tb_label(static_cast<u32>(93 + i));
        p->mode_items[i] = ListItem{};
        p->mode_items[i].id = static_cast<u8>(i + 1);
        p->mode_items[i].enabled = m.time_mode_enabled;
        p->mode_items[i].label = &g_mode_labels[i];
    }
    p->mode_items[3] = ListItem{};
    l.items = p->mode_items;
    list_scheme_light(&l);
    list_prepare(&l);
}

// The time area is the 200 px wide box right of the list. Below its title bar, a value box of font
// height + 10 and a row of 60 px arrows are spread with equal gaps. For example, with the title 30
// px tall and c = 32, gap = (200 - 30 - 32 - 60) / 3 = 26.
void tbpop_layout_value(TimebasePopup* p) {
    const s32 x1 = p->panel.right, x0 = p->panel.left, hb = p->header.bottom;
    p->time_area = rect(x0 + 306, hb + 2, x1 - 2, hb + 202);
    const Rect& a = p->time_area;
    const TextLabel title = tb_label(96);
    p->time_title = rect(a.left, a.top, a.right, a.top + font_height(title.font) + 6);
    p->value_font = ASCII_FONT_22;
    const s32 c = font_height(p->value_font) + 10;
    const s32 tb = p->time_title.bottom;
    const s32 gap = (a.bottom - tb - c - 60) / 3;
    p->value_box = rect(a.left + 2, tb + gap, a.right - 2, tb + gap + c);
    // Two 80 px arrows and three equal gaps fill the area's width. With the fixed panel the area
    // is 200 px wide, so g = (200 - 160) / 3 = 13.
    const s32 g = (a.right - a.left - 160) / 3;
    const s32 top = p->value_box.bottom + gap;
    p->down_arrow = rect(a.left + g, top, a.left + g + 80, top + 60);
    p->up_arrow = rect(a.right - g - 80, top, a.right - g, top + 60);
}

// The points area is 80 px tall under the time area. Its row holds the left label, a 5 px gap, the
// 200 px slider, another 5 px gap and the right label, all w1 + w2 + 210 wide. d centres that row
// horizontally, and f centres its 40 px height under the title.
void tbpop_layout_slider(TimebasePopup* p) {
    const s32 x0 = p->panel.left, x1 = p->panel.right, hb = p->header.bottom;
    p->points_area = rect(x0 + 2, hb + 204, x1 - 2, hb + 284);
    const Rect& a = p->points_area;
    const TextLabel title = tb_label(140);
    p->points_title = rect(a.left, a.top, a.right, a.top + font_height(title.font) + 6);
    const s32 w1 = label_text_width(tb_label(143));
    const s32 w2 = label_text_width(tb_label(141));
    const s32 d = a.left + (a.right - a.left - w1 - w2 - 210) / 2;
    const s32 tb = p->points_title.bottom;
    const s32 f = tb + (a.bottom - tb - 40) / 2;
    p->left_label_box = rect(d, f, d + w1, f + 40);
    p->slider = rect(d + w1 + 5, f, d + w1 + 205, f + 40);
    p->right_label_box = rect(d + w1 + 210, f, d + w1 + 210 + w2, f + 40);
}

// Lays everything out again before painting, so a redraw after a mode change picks up the new list
// state and rectangles.
void tbpop_draw(TimebasePopup* p) {
    tbpop_layout(p);
    fill(p->panel, COLOUR_WHITE);
    outline(p->panel, COLOUR_POPUP);
    fill(p->header, COLOUR_POPUP);
    const TextLabel head = tb_label(92);
    label_draw_centred(&head, &p->header, COLOUR_BLACK);
    wdg_close_icon_button(&p->close);
    list_draw_static(&p->mode_list);
    tbpop_draw_value_area(p);
    tbpop_draw_slider_area(p);
}

// The two arrow boxes get mirrored insets (12 px on the pointing side, 20 px on the other), and
// the image is rotated -90 and 90 degrees.
void tbpop_draw_value_area(TimebasePopup* p) {
    fill(p->time_area, COLOUR_WHITE);
    outline(p->time_area, AREA_COLOUR);
    fill(p->time_title, AREA_COLOUR);
    const TextLabel title = tb_label(96);
    label_draw_centred(&title, &p->time_title, COLOUR_BLACK);
    tbpop_draw_value(p);
    outline(p->down_arrow, COLOUR_BLACK);
    outline(p->up_arrow, COLOUR_BLACK);
    const Rect& d = p->down_arrow;
    const Rect& u = p->up_arrow;
    draw_step_arrow(rect(d.left + 12, d.top + 12, d.right - 20, d.bottom - 12), -90.0f);
    draw_step_arrow(rect(u.left + 20, u.top + 12, u.right - 12, u.bottom - 12), 90.0f);
}

// Shows mode_time_window of the current mode. The fill uses the old value_box, so a wider previous
// text is erased before the box is resized. The new box starts 10 px left of the centred text and
// ends at its right edge.
void tbpop_draw_value(TimebasePopup* p) {
    char text[24];
    tbpop_format_window(mode_time_window(&mode_current), text, sizeof text);
    fill(p->value_box, COLOUR_WHITE);
    const s32 w = text_px(p->value_font, text);
    const Rect& a = p->time_area;
    const s32 c = a.left + (a.right - a.left - w) / 2;
    p->value_box.left = to_s16(c - 10);
    p->value_box.right = to_s16(c + w);
    outline(p->value_box, COLOUR_BLACK);
    text_centred(p->value_box, p->value_font, text, COLOUR_BLACK);
}

// Label 143 sits left of the slider and label 141 right of it, each centred in its measured box.
void tbpop_draw_slider_area(TimebasePopup* p) {
    fill(p->points_area, COLOUR_WHITE);
    outline(p->points_area, AREA_COLOUR);
    fill(p->points_title, AREA_COLOUR);
    const TextLabel title = tb_label(140);
    label_draw_centred(&title, &p->points_title, COLOUR_BLACK);
    const TextLabel left = tb_label(143);
    const TextLabel right = tb_label(141);
    label_draw_centred(&left, &p->left_label_box, COLOUR_BLACK);
    label_draw_centred(&right, &p->right_label_box, COLOUR_BLACK);
    tbpop_draw_slider(p);
}

// Erases the slider box, then draws a 10 px track and 11 ticks at 0%, 10% … 100% of the travel.
// The knob is placed at the clamped points per screen, the inverse of tbpop_slider_points. For
// example, ACQ_POINTS_MIN + 273 over 190 px gives trunc(190/546*273) = 95, so k = lo + 95.
void tbpop_draw_slider(TimebasePopup* p) {
    const Rect& s = p->slider;
    const f32 lo = slider_lo(p), hi = slider_hi(p);
    fill(s, COLOUR_WHITE);
    const Rect track = rect(s.left, s.top + 5, s.right, s.top + 15);
    grad_fill_rect(&track, COLOUR_GREY_LIGHT, COLOUR_WHITE, 0.0f);
    outline(track, COLOUR_GREY_LIGHT);
    const f32 step = static_cast<f32>((static_cast<long double>(hi) - lo) * 0.1L);
    f32 pos = lo;
    for (int i = 0; i <= 10; ++i) {
        vline(static_cast<s32>(pos), s.bottom - 10, s.bottom - 2, COLOUR_GREY);
        pos += step;
    }
    u16 points = cfg_settings.points_per_screen;
    if (points < ACQ_POINTS_MIN) points = ACQ_POINTS_MIN;
    if (points > ACQ_POINTS_MAX) points = ACQ_POINTS_MAX;
    const long double per_point = (static_cast<long double>(hi) - lo) / POINTS_SPAN;
    const s32 k = static_cast<s32>(lo + std::trunc(per_point * (points - ACQ_POINTS_MIN)));
    // A downward pointer: the tip is at bottom-15, the shoulders at bottom-20, and the 10 px wide
    // body runs up to the slider's top.
    Point pts[5] = {{k, s.bottom - 15}, {k - 5, s.bottom - 20}, {k - 5, s.top}, {k + 5, s.top}, {k + 5, s.bottom - 20}};
    Polygon knob{5, 1, pts};
    poly_fill_solid(&knob, COLOUR_GREY_LIGHT);
    poly_outline(&knob, COLOUR_GREY);
}

// Acts only when the tap selects a list item. It maps the row to a time mode, and for roll or
// recorder derives the pretrigger from mode_pretrigger_for with the current one. It then rebuilds
// the list and redraws the whole pop-up.
void tbpop_on_list(TimebasePopup* p, u16 x, u16 y) {
    if (list_hit(&p->mode_list, x, y) != LIST_HIT_ITEM) return;
    DeviceMode& m = mode_current;
    switch (p->mode_list.selected_item_id) {
    case 2: m.time_mode = TIME_MODE_ROLL; break;
    case 3: m.time_mode = TIME_MODE_RECORDER; break;
    default: m.time_mode = TIME_MODE_SWEEP; break;
    }
    // A sweep's pretrigger is left to the caller, which knows the trigger's
    // place.
    if (m.time_mode != TIME_MODE_SWEEP) mode_set_pretrigger(mode_pretrigger_for(&m, m.pretrigger));
    tbpop_layout_list(p);
    tbpop_draw(p);
}

// r starts non-zero, so the value is redrawn only when an arrow was hit and its timebase call
// returned 0.
void tbpop_on_step(TimebasePopup* p, u16 x, u16 y) {
    u8 r = 1;
    if (rect_contains(&p->up_arrow, x, y)) r = acq_timebase_up();
    else if (rect_contains(&p->down_arrow, x, y)) r = acq_timebase_down();
    if (r == 0) tbpop_draw_value(p);
}

// The old record is kept so dlg_save_settings can be given the state before the change. On success
// only the slider is redrawn; it reads cfg_settings, so it shows whatever value the save left
// there.
void tbpop_on_slider(TimebasePopup* p, u16 x, u16 y) {
    if (!rect_contains(&p->slider, x, y)) return;
    const SettingsRecord before = cfg_settings;
    cfg_settings.points_per_screen = tbpop_slider_points(x, slider_lo(p), slider_hi(p));
    if (dlg_save_settings(before)) {
        tbpop_draw_slider(p);
        return;
    }
    // The error box covered the screen: the screen and the pop-up come back,
    // the slider where the card holds it.
    popup_redraw_screen(p->screen);
    tbpop_draw(p);
}
