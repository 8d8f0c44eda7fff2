// The trigger pop-up (mode, source, slope and the level read-out) and the
// display-options pop-up (trace style and cursors).
#include <cstdio>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "board/units.h"
#include "gui/controls.h"
#include "gui/dialogs.h"
#include "scope/popup_loop.h"
#include "scope/popup_menus.h"
#include "scope/popup_util.h"
#include "scope/scope_screen.h"

using namespace popup;

namespace {

// Frame and title-bar colour of the display pop-up's option area, given as an RGB value.
constexpr u32 AREA_COLOUR = 0xFF8000;

// Labels the lists point at while a pop-up is open.
struct TriggerLabels {
    // Titles of the mode, source and slope lists.
    TextLabel mode_title, source_title, slope_title;
    // Row labels, sized to match the three mode rows, two source rows and two slope rows.
    TextLabel mode[3], source[2], slope[2];
};
// Filled by the layout functions on every layout; ListItems and list titles point into it.
TriggerLabels g_trig;
struct DisplayLabels {
    TextLabel title, style[2], cursor_row, strip_row;
};
DisplayLabels g_disp;

// True only in sweep time mode with a repeat or single trigger. This gates the source and slope
// rows and the colour of the level read-out.
bool triggered_sweep() {
    const DeviceMode& m = mode_current;
    return m.time_mode == TIME_MODE_SWEEP && (m.trigger_mode == TRIG_MODE_REPEAT || m.trigger_mode == TRIG_MODE_SINGLE);
}

// Setup shared by the three trigger lists and the style list. The caller sets selected_item_id
// first; list_prepare runs last, after every field and the colour scheme are set.
void prepare_list(ListWidget& l, const Rect& outer, const TextLabel* title, ListItem* items) {
    l.status_in_header = 0;
    l.icon_column = 1;
    l.has_title = 1;
    l.title_label = title;
    l.battery.visible = 0;
    l.clock.visible = 0;
    l.clock.tappable = 0;
    l.row_height = 50;
    l.top_item_id = 0;
    l.outer = outer;
    l.items = items;
    gfx_init_context(&l.ctx, hal_get_display());
    list_scheme_light(&l);
    list_prepare(&l);
}

// Resets the item to a default ListItem, then sets its id, enable flag and label pointer.
void set_item(ListItem& it, u8 id, u8 enabled, const TextLabel* label) {
    it = ListItem{};
    it.id = id;
    it.enabled = enabled;
    it.label = label;
}

// Both sample buffers at the 0 V code of their ranges: the old traces do not
// belong to the new trigger.
void clear_buffers() {
    acq_fill_channel(1, mode_current.channel[0].range, 0.0f);
    acq_fill_channel(2, mode_current.channel[1].range, 0.0f);
}

// The middle of the sweep window (halving is exact).
f32 half_window() { return 0.5f * mode_current.sweep_window; }

}  // namespace

// ---------------------------------------------------------------- trigger

u8 trigpop_run(ScopeScreen* s) {
    // Each tap goes to trigpop_on_tap. Only a changed trigger mode in sweep time mode then moves
    // the trigger to mid-window and clears data_present.
    TriggerPopup p{};
    p.screen = s;
    popup_open(s, SCOPE_MENU_TRIGGER);
    // Fixed panel; trigpop_layout derives every other rectangle from it.
    p.panel = Rect{30, 80, 630, 380};
    trigpop_layout(&p);
    trigpop_draw(&p);
    DeviceMode& m = mode_current;
    return popup_loop(s, SCOPE_MENU_TRIGGER, p.close.button, [&](u16 x, u16 y) {
        const u8 old = m.trigger_mode;
        trigpop_on_tap(&p, x, y);
        if (m.trigger_mode == old || m.time_mode != TIME_MODE_SWEEP) return;
        scope_place_trigger(s, half_window());
        s->data_present = 0;
    });
}

// Sets a 50 px header, a 46 px close button and a 48 px level strip along the bottom. The three
// lists sit side by side between header and strip, with 4 px gaps: mode at left+2..250, source at
// 254..432, and slope from 436 to the right edge.
void trigpop_layout(TriggerPopup* p) {
    const s32 x0 = p->panel.left, y0 = p->panel.top, x1 = p->panel.right, y1 = p->panel.bottom;
    p->header = rect(x0, y0, x1, y0 + 50);
    p->close = CloseIconButton{rect(x1 - 48, y0 + 2, x1 - 2, y0 + 48), COLOUR_POPUP, COLOUR_POPUP, 0.0f,
                               COLOUR_WHITE, COLOUR_WHITE};
    p->level_strip = rect(x0 + 2, y1 - 50, x1 - 2, y1 - 2);
    trigpop_layout_mode(p);
    trigpop_layout_source(p);
    trigpop_layout_slope(p);
    p->laid_out = TRIGPOP_LAID_OUT;
}

// Outside sweep every mode row is disabled and no row is selected (id 0). In sweep the selected
// row id is the trigger mode value itself when it lies in REPEAT..SINGLE, otherwise row 1.
void trigpop_layout_mode(TriggerPopup* p) {
    const DeviceMode& m = mode_current;
    const bool sweep = m.time_mode == TIME_MODE_SWEEP;
    g_trig.mode_title = label(84, 400, 38, TEXT_FONT_M, LABEL_CENTRE);
    const u8 enabled = sweep ? m.trigger_mode_enabled : 0;
    for (int i = 0; i < 3; ++i) {
        g_trig.mode[i] = label(static_cast<u32>(85 + i), 240, 38, TEXT_FONT_S, LABEL_LEFT);
        set_item(p->mode_items[i], static_cast<u8>(i + 1), enabled, &g_trig.mode[i]);
    }
    p->mode_items[3] = ListItem{};
    u8 selected = 0;
    if (sweep) selected = (m.trigger_mode >= TRIG_MODE_REPEAT && m.trigger_mode <= TRIG_MODE_SINGLE) ? m.trigger_mode : 1;
    p->mode_list.selected_item_id = selected;
    prepare_list(p->mode_list,
                 rect(p->panel.left + 2, p->header.bottom + 2, p->panel.left + 250, p->level_strip.top - 2),
                 &g_trig.mode_title, p->mode_items);
}

// Both rows are disabled and unselected unless triggered_sweep holds. With two channels both rows
// follow source_enabled, and source 2 selects row B. With one channel only row A is enabled and
// selected.
void trigpop_layout_source(TriggerPopup* p) {
    const DeviceMode& m = mode_current;
    g_trig.source_title = label(19, 170, 38, TEXT_FONT_M, LABEL_CENTRE);
    g_trig.source[0] = label(20, 170, 38, TEXT_FONT_S, LABEL_LEFT);
    g_trig.source[1] = label(21, 170, 38, TEXT_FONT_S, LABEL_LEFT);
    u8 selected = 0, en_a = 0, en_b = 0;
    if (triggered_sweep()) {
        const bool two = m.channel_count == 2;
        selected = (two && m.source == 2) ? TRIGPOP_SOURCE_B : TRIGPOP_SOURCE_A;
        en_a = two ? m.source_enabled : 1;
        en_b = two ? m.source_enabled : 0;
    }
    set_item(p->source_items[0], TRIGPOP_SOURCE_A, en_a, &g_trig.source[0]);
    set_item(p->source_items[1], TRIGPOP_SOURCE_B, en_b, &g_trig.source[1]);
    p->source_items[2] = ListItem{};
    p->source_list.selected_item_id = selected;
    prepare_list(p->source_list,
                 rect(p->panel.left + 254, p->header.bottom + 2, p->panel.left + 432, p->level_strip.top - 2),
                 &g_trig.source_title, p->source_items);
}

// Only in a triggered sweep: SLOPE_FALLING selects the falling row, any other slope the rising
// row, and both rows follow slope_enabled.
void trigpop_layout_slope(TriggerPopup* p) {
    const DeviceMode& m = mode_current;
    g_trig.slope_title = label(88, 200, 38, TEXT_FONT_M, LABEL_CENTRE);
    g_trig.slope[0] = label(89, 200, 38, TEXT_FONT_S, LABEL_LEFT);
    g_trig.slope[1] = label(90, 200, 38, TEXT_FONT_S, LABEL_LEFT);
    u8 selected = 0, enabled = 0;
    if (triggered_sweep()) {
        selected = m.slope == SLOPE_FALLING ? TRIGPOP_SLOPE_FALLING : TRIGPOP_SLOPE_RISING;
        enabled = m.slope_enabled;
    }
    set_item(p->slope_items[0], TRIGPOP_SLOPE_RISING, enabled, &g_trig.slope[0]);
    set_item(p->slope_items[1], TRIGPOP_SLOPE_FALLING, enabled, &g_trig.slope[1]);
    p->slope_items[2] = ListItem{};
    p->slope_list.selected_item_id = selected;
    prepare_list(p->slope_list,
                 rect(p->panel.left + 436, p->header.bottom + 2, p->panel.right - 2, p->level_strip.top - 2),
                 &g_trig.slope_title, p->slope_items);
}

// Lays out again and redraws everything, so the enable flags and selections follow the mode just
// changed. The level read-out is black in a triggered sweep and light grey otherwise.
void trigpop_draw(TriggerPopup* p) {
    trigpop_layout(p);
    fill(p->panel, COLOUR_WHITE);
    outline(p->panel, COLOUR_POPUP);
    fill(p->header, COLOUR_POPUP);
    const TextLabel head = label(82, 600, 38, TEXT_FONT_M, LABEL_CENTRE);
    label_draw_centred(&head, &p->header, COLOUR_BLACK);
    wdg_close_icon_button(&p->close);
    list_draw_static(&p->mode_list);
    list_draw_static(&p->source_list);
    list_draw_static(&p->slope_list);
    const Rect& st = p->level_strip;
    outline(st, COLOUR_POPUP);

    const DeviceMode& m = mode_current;
    const u32 u = triggered_sweep() ? COLOUR_BLACK : COLOUR_GREY_LIGHT;
    const TextLabel caption = label(91, 250, 38, TEXT_FONT_M, LABEL_LEFT);
    label_draw(&caption, st.left + 5, st.top + (st.bottom - st.top) / 2 + caption.height / 2, u);
    const s32 w1 = label_text_width(caption);

    // Source 1 reads channel 0; any other source value reads channel 1.
    const ChannelSetup& ch = m.channel[m.source == 1 ? 0 : 1];
    // A probe index past the table falls back to entry 0.
    const ProbeRecord& pr = PROBE_TABLE[ch.probe < PROBE_COUNT ? ch.probe : 0];
    const long double level = mode_get_trigger_level();
    // Converts the trigger level from volts to probe units. For example, offset 0 and scale 0.1
    // turn 0.5 V into 5.00.
    const f32 v = static_cast<f32>((level - pr.offset) / pr.scale);
    char text[40];
    if (pr.fixed_unit) {
        std::snprintf(text, sizeof text, "%5.2f %s", static_cast<double>(v), pr.unit);
    } else {
        // The prefix is chosen from the range's full scale, converted the same way, so it follows
        // the range rather than the level.
        const f32 mag =
            static_cast<f32>((static_cast<long double>(mode_range_full_scale(ch.range)) - pr.offset) / pr.scale);
        f32 scaled = 0.0f;
        char prefix = ' ';
        units_scale(v, mag, &scaled, &prefix);
        std::snprintf(text, sizeof text, "%5.2f %c%s", static_cast<double>(scaled), prefix, pr.unit);
    }
    const s32 bx = st.left + 5 + w1 + 5;
    // The read-out box is sized to the text plus 10 px and starts 5 px after the caption.
    const Rect box = rect(bx, st.top + 5, bx + text_px(ASCII_FONT_22, text) + 10, st.bottom - 5);
    outline(box, u);
    text_centred(box, ASCII_FONT_22, text, u);
}

// Lists are tested in order and the first item hit ends the tap. A new trigger mode recentres the
// pretrigger through mode_pretrigger_for, recomputes the acquisition's pretrigger, clears both
// buffers and redraws everything, because the source and slope rows depend on the mode.
void trigpop_on_tap(TriggerPopup* p, u16 x, u16 y) {
    DeviceMode& m = mode_current;
    if (list_hit(&p->mode_list, x, y) == LIST_HIT_ITEM) {
        switch (p->mode_list.selected_item_id) {
        case 2: m.trigger_mode = TRIG_MODE_OFF; break;
        case 3: m.trigger_mode = TRIG_MODE_SINGLE; break;
        default: m.trigger_mode = TRIG_MODE_REPEAT; break;
        }
        mode_set_pretrigger(mode_pretrigger_for(&m, half_window()));
        acq_calc_pretrigger();
        clear_buffers();
        trigpop_draw(p);
        return;
    }
    if (list_hit(&p->source_list, x, y) == LIST_HIT_ITEM) {
        // Row B means source 2; any other row means source 1.
        m.source = p->source_list.selected_item_id == TRIGPOP_SOURCE_B ? 2 : 1;
        const ChannelSetup& ch = m.channel[m.source - 1];
        // In an active sweep, a unipolar source cannot keep a negative level, so the level is
        // raised to 0 V. The full redraw also refreshes the level read-out for the new source.
        if (m.time_mode == TIME_MODE_SWEEP && m.trigger_mode != TRIG_MODE_OFF && ch.unipolar == 1 &&
            mode_get_trigger_level() < 0.0f)
            mode_set_trigger_level(0.0f);
        trigpop_draw(p);
        return;
    }
    if (list_hit(&p->slope_list, x, y) == LIST_HIT_ITEM) {
        m.slope = p->slope_list.selected_item_id == TRIGPOP_SLOPE_FALLING ? SLOPE_FALLING : SLOPE_RISING;
        // Only the slope list is rebuilt and redrawn; the other lists and the read-out do not
        // depend on the slope.
        trigpop_layout_slope(p);
        list_draw_static(&p->slope_list);
    }
}

// ---------------------------------------------------------------- display options

u8 dispopt_run(ScopeScreen* s) {
    // Drawing works on a copy of the screen's context. The check boxes start from the screen's
    // view, and after each tap the cursor tick is copied back. The strip flag is never copied
    // back.
    DisplayOptionsDialog d{};
    d.screen = s;
    d.context = s->ctx;
    popup_open(s, SCOPE_MENU_DISPLAY);
    d.panel = Rect{30, 100, 620, 300};
    d.cursor_row.check.ticked = s->view.cursors_shown;
    d.strip_row.check.ticked = s->view.strip_shown;
    dispopt_layout(&d);
    dispopt_draw(&d);
    return popup_loop(s, SCOPE_MENU_DISPLAY, d.close.button, [&](u16 x, u16 y) {
        dispopt_on_tap(&d, x, y);
        s->view.cursors_shown = d.cursor_row.check.ticked;
    });
}

// The header and close button come first because both sections measure from header.bottom.
void dispopt_layout(DisplayOptionsDialog* d) {
    const s32 x0 = d->panel.left, y0 = d->panel.top, x1 = d->panel.right;
    d->header = rect(x0, y0, x1, y0 + 50);
    d->close = CloseIconButton{rect(x1 - 48, y0 + 2, x1 - 2, y0 + 48), COLOUR_POPUP, COLOUR_POPUP, 0.0f,
                               COLOUR_WHITE, COLOUR_WHITE};
    dispopt_layout_list(d);
    dispopt_layout_options(d);
}

namespace {
// Returns a reference to the stored style field for the current sampling mode: one field for
// single sampling and one for every other mode. Writing through it changes cfg_settings.
u8& current_style() {
    return mode_current.sampling_mode == SAMPLING_SINGLE ? cfg_settings.trace_style_single
                                                         : cfg_settings.trace_style_split;
}
}  // namespace

// Both style rows are always enabled. A stored style of 1 selects row 2 and any other value
// selects row 1, the reverse of the mapping in dispopt_on_tap.
void dispopt_layout_list(DisplayOptionsDialog* d) {
    g_disp.title = label(236, 300, 38, TEXT_FONT_M, LABEL_CENTRE);
    g_disp.style[0] = label(237, 240, 38, TEXT_FONT_S, LABEL_LEFT);
    g_disp.style[1] = label(238, 240, 38, TEXT_FONT_S, LABEL_LEFT);
    set_item(d->style_items[0], 1, 1, &g_disp.style[0]);
    set_item(d->style_items[1], 2, 1, &g_disp.style[1]);
    d->style_items[2] = ListItem{};
    d->style_list.selected_item_id = current_style() == 1 ? 2 : 1;
    prepare_list(d->style_list, rect(d->panel.left + 2, d->header.bottom + 2, d->panel.left + 250, d->panel.bottom - 2),
                 &g_disp.title, d->style_items);
}

// When the table has no title label, the title bar's height uses TEXT_FONT_M and no title is
// drawn. The two rows split the rest of the height equally. For example, in a 146 px area with a
// 30 px title, h = (146 - 30 - 6) / 2 = 55.
void dispopt_layout_options(DisplayOptionsDialog* d) {
    d->option_area = rect(d->panel.left + 254, d->header.bottom + 2, d->panel.right - 2, d->panel.bottom - 2);
    const Rect& a = d->option_area;
    d->option_title_label = text_label_find(242, 300, 38);
    const Font* title_font = d->option_title_label ? d->option_title_label->font : TEXT_FONT_M;
    d->option_title = rect(a.left, a.top, a.right, a.top + font_height(title_font) + 6);
    const s32 tb = d->option_title.bottom;
    const s32 h = (a.bottom - tb - 6) / 2;
    g_disp.cursor_row = label(243, 300, 38, TEXT_FONT_M, LABEL_LEFT);
    g_disp.strip_row = label(138, 300, 38, TEXT_FONT_M, LABEL_LEFT);
    d->cursor_row.row = rect(a.left + 2, tb + 2, a.right - 2, tb + 2 + h);
    const s32 cb = d->cursor_row.row.bottom;
    d->strip_row.row = rect(a.left + 2, cb + 2, a.right - 2, cb + 2 + h);
    OptionRow* rows[2] = {&d->cursor_row, &d->strip_row};
    const TextLabel* labels[2] = {&g_disp.cursor_row, &g_disp.strip_row};
    for (int i = 0; i < 2; ++i) {
        OptionRow& r = *rows[i];
        r.ctx = &d->context;
        r.frame_colour = AREA_COLOUR;
        r.fill_colour = COLOUR_WHITE;
        r.check.visible = 1;
        r.check.frame_colour = COLOUR_BLACK;
        r.check.fill_colour = COLOUR_WHITE;
        r.check.mark_colour = COLOUR_BLACK;
        r.check.disabled_colour = COLOUR_GREY_LIGHT;
        r.label = labels[i];
        r.text_colour = COLOUR_BLACK;
        r.text_disabled_colour = COLOUR_GREY_LIGHT;
        // Runs after all the row's fields are set, since it lays out from them.
        wdg_option_layout(&r);
    }
    d->cursor_row.check.enabled = 1;
    // The strip belongs to the settings screen's choice; here it is shown only.
    d->strip_row.check.enabled = 0;
}

// The context is set up again on every draw, because both option rows draw through d->context.
void dispopt_draw(DisplayOptionsDialog* d) {
    gfx_init_context(&d->context, hal_get_display());
    fill(d->panel, COLOUR_WHITE);
    outline(d->panel, COLOUR_POPUP);
    fill(d->header, COLOUR_POPUP);
    const TextLabel head = label(83, 600, 38, TEXT_FONT_M, LABEL_CENTRE);
    label_draw_centred(&head, &d->header, COLOUR_BLACK);
    wdg_close_icon_button(&d->close);
    list_draw_static(&d->style_list);
    dispopt_draw_options(d);
}

void dispopt_draw_options(DisplayOptionsDialog* d) {
    fill(d->option_area, COLOUR_WHITE);
    outline(d->option_area, AREA_COLOUR);
    fill(d->option_title, AREA_COLOUR);
    if (d->option_title_label) label_draw_centred(d->option_title_label, &d->option_title, COLOUR_BLACK);
    wdg_option_draw(&d->cursor_row);
    wdg_option_draw(&d->strip_row);
}

namespace {

// After the error box: the screen and the pop-up again, with the choices
// the card holds (the one before when it refused the change, the change
// when it took it with an error).
void dispopt_redraw_as_stored(DisplayOptionsDialog* d) {
    // After this returns, dispopt_run copies the restored tick into the screen's view.
    d->style_list.selected_item_id = current_style() == 1 ? 2 : 1;
    d->cursor_row.check.ticked = cfg_settings.cursors_shown;
    popup_redraw_screen(d->screen);
    dispopt_draw(d);
}

}  // namespace

// A style tap saves only when the stored style actually changes, and a failed save redraws
// everything from the stored values. A cursor-row tap counts only while its check is enabled. It
// flips the setting from the current tick, saves, and on success takes the tick from cfg_settings.
void dispopt_on_tap(DisplayOptionsDialog* d, u16 x, u16 y) {
    if (list_hit(&d->style_list, x, y) == LIST_HIT_ITEM) {
        const u8 style = d->style_list.selected_item_id == 2 ? 1 : 0;
        const SettingsRecord before = cfg_settings;
        u8& stored = current_style();
        if (stored != style) {
            stored = style;
            if (!dlg_save_settings(before)) {
                dispopt_redraw_as_stored(d);
                return;
            }
        }
        list_draw_static(&d->style_list);
        return;
    }
    OptionRow& r = d->cursor_row;
    if (r.check.enabled && rect_contains(&r.row, x, y)) {
        const SettingsRecord before = cfg_settings;
        cfg_settings.cursors_shown = r.check.ticked ? 0 : 1;
        if (!dlg_save_settings(before)) {
            dispopt_redraw_as_stored(d);
            return;
        }
        r.check.ticked = cfg_settings.cursors_shown;
        wdg_option_draw(&r);
    }
}
