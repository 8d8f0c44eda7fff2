// The channel panel: one channel's switch, probe, range, invert and unipolar
// settings, written straight into the current setup.
#include <cstdio>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "board/units.h"
#include "gui/controls.h"
#include "gui/polygon.h"
#include "gui/vimage.h"
#include "scope/popup_menus.h"
#include "scope/popup_util.h"
#include "scope/scope_screen.h"

using namespace popup;

namespace {

// Returns a reference into mode_current, not a copy, so every change the panel makes goes straight
// into the live setup.
u32 colour_of(const ChannelPanel* p) { return p->channel == 0 ? COLOUR_CHANNEL_A : COLOUR_CHANNEL_B; }
ChannelSetup& setup_of(const ChannelPanel* p) { return mode_current.channel[p->channel]; }

// The level may not lie below 0 V on a unipolar source in a triggered sweep.
void level_rule(u8 channel) {
    // Only applies when the channel is unipolar, the time mode is sweep, the trigger is not off
    // and this channel is the trigger source (source 1 for A, 2 for B). For example, with channel
    // 1 (B), source 2 and a level of -0.5, the level is raised to 0.
    const DeviceMode& m = mode_current;
    if (m.channel[channel].unipolar == 1 && m.time_mode == TIME_MODE_SWEEP && m.trigger_mode != TRIG_MODE_OFF &&
        m.source == channel + 1 && mode_get_trigger_level() < 0.0f)
        mode_set_trigger_level(0.0f);
}

// Channel A is the source only when source is 1; channel B is treated as the source for any other
// value of source.
bool is_source(u8 channel) { return channel == 0 ? mode_current.source == 1 : mode_current.source != 1; }

// Starts from the list's current colours, so list_scheme_grey must run first: fields not set here,
// such as the icon box percent, keep the grey scheme's values. Rows are plain white (angle 0), and
// the frames, track, thumb and arrows take the channel colour c.
void probe_colours(ListWidget* list, u32 c) {
    ListColours k = list->colours;  // the grey scheme's, for the icon box percent
    k.frame = c;
    k.title_background = c;
    k.title_text = COLOUR_WHITE;
    k.row1 = k.row2 = COLOUR_WHITE;
    k.row_angle = 0.0f;
    k.row_text = COLOUR_BLACK;
    k.disabled1 = k.disabled2 = COLOUR_WHITE;
    k.disabled_angle = 0.0f;
    k.disabled_text = COLOUR_GREY_LIGHT;
    k.selected1 = k.selected2 = COLOUR_WHITE;
    k.selected_angle = 0.0f;
    k.selected_text = COLOUR_BLACK;
    k.selected_disabled_text = COLOUR_GREY;
    k.track_fill = COLOUR_WHITE;
    k.track_frame = c;
    k.thumb = c;
    k.icon_fill = COLOUR_WHITE;
    k.icon_frame = c;
    k.mark = COLOUR_BLACK;
    k.selected_icon_fill = COLOUR_WHITE;
    k.selected_icon_frame = c;
    k.disabled_icon_fill = COLOUR_WHITE;
    k.disabled_icon_frame = COLOUR_GREY_LIGHT;
    k.arrow = c;
    k.selected_arrow = c;
    list_set_colours(list, &k);
}

void draw_arrow(const Rect& box, f32 degrees, u32 colour) {
    // The arrow image is drawn 10 px inside the box on every side, with a gradient from the given
    // colour to white.
    const Rect inner = rect(box.left + 10, box.top + 10, box.right - 10, box.bottom - 10);
    ShapeStyle st{};
    st.outline = 1;
    st.outline_colour = colour;
    st.fill_mode = FILL_GRADIENT;
    st.angle = 0.0f;
    st.colour1 = colour;
    st.colour2 = COLOUR_WHITE;
    vimg_draw_rotated(&ARROW_IMAGE, &inner, degrees, &st);
}

void draw_switch(const Rect& box, u32 text_id, u8 enabled, u32 frame) {
    outline(box, frame);
    // The 110×30 small-font label is black when the switch can be operated and light grey when it
    // cannot; the frame is always drawn in the panel colour.
    const TextLabel l = label(text_id, 110, 30, TEXT_FONT_S, LABEL_CENTRE);
    label_draw_centred(&l, &box, enabled ? COLOUR_BLACK : COLOUR_GREY_LIGHT);
}

void draw_channel_on_box(ChannelPanel* p) {
    const Rect& b = p->channel_on_box;
    fill(b, COLOUR_WHITE);
    // A switch that cannot be operated, on a channel that is off, shows a plain grey box with no
    // check box at all.
    if (!p->channel_on_enabled && !p->channel_on) {
        fill(b, COLOUR_GREY_LIGHT);
        return;
    }
    // Channel A is always on, and a locked switch cannot be changed: grey.
    const u32 c = (p->channel_on_enabled && p->channel == 1) ? COLOUR_BLACK : COLOUR_GREY_LIGHT;
    DrawContext ctx;
    screen_context(&ctx);
    // The check box is always drawn as enabled; the greyed look comes only from the colour chosen
    // in c.
    CheckBox cb{};
    cb.ctx = &ctx;
    cb.box = b;
    cb.visible = 1;
    cb.enabled = 1;
    cb.ticked = p->channel_on;
    cb.frame_colour = c;
    cb.fill_colour = COLOUR_WHITE;
    cb.mark_colour = c;
    cb.disabled_colour = c;
    wdg_checkbox_draw(&cb);
}

void redraw_after_range(ChannelPanel* p, bool arrows_change) {
    // A full lower redraw is needed only when an arrow may change between grey and coloured;
    // otherwise redrawing just the value box is enough.
    if (arrows_change) chpanel_draw_lower(p);
    else chpanel_draw_range(p);
}

// On the channel B panel of a linked mode the setup follows channel A after
// the panel was drawn; show what the setup now holds.
void show_linked(ChannelPanel* p) {
    if (p->channel == 1) chpanel_draw_lower(p);
}

}  // namespace

u8 chpanel_run(ScopeScreen* s, u8 n) {
    // The panel uses its own gesture state (p.gesture), not the shared touch_gesture that
    // popup_loop uses.
    ChannelPanel p{};
    p.screen = s;
    touch_flush();
    p.gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&p.gesture);
    board_clear_keys();
    const u8 own = n == 1 ? SCOPE_MENU_CHANNEL_A : SCOPE_MENU_CHANNEL_B;
    ScopeMenuButton& button = s->buttons[own - 1];
    button.pressed = 1;
    scope_menu_draw(s);

    const Rect& o = s->view.outer;
    // Centres the panel across the view. For example, an outer view from 0 to 640 gives x0 = (640
    // − 334) / 2 = 153, so the panel spans 153 to 487 and y 50 to 400.
    const s32 x0 = o.left + (o.right - o.left - CHPANEL_WIDTH) / 2;
    p.panel = rect(x0, 50, x0 + CHPANEL_WIDTH, 400);
    p.channel = n == 1 ? 0 : 1;
    // Zero makes chpanel_layout initialise the switch and probe-list state on its first call.
    p.laid_out = 0;
    chpanel_layout(&p);
    chpanel_draw(&p);

    for (;;) {
        TouchEvent ev;
        const u8 got = touch_poll(&ev);
        const u8 key = board_poll_key();
        // Key 1 closes like the close button, releasing both channel buttons and returning own;
        // key 2 returns the home code at once.
        if (key == 1) break;
        if (key == 2) return SCOPE_MENU_HOME;
        if (!got) continue;
        touch_gesture_feed(&p.gesture, &ev);
        if (!p.gesture.tap.tap_flag) continue;
        const u16 x = p.gesture.tap.last.x;
        const u16 y = p.gesture.tap.last.y;
        // The panel's own taps are handled first; only a tap that neither closed it nor returned
        // is then tested against the side menu.
        if (chpanel_on_tap(&p)) break;
        const u8 c = scope_menu_hit(s, x, y);
        if (c != 0) {
            button.pressed = 0;
            scope_menu_draw(s);
            return c;
        }
        p.gesture.tap.tap_flag = 0;
    }
    s->buttons[SCOPE_MENU_CHANNEL_A - 1].pressed = 0;
    s->buttons[SCOPE_MENU_CHANNEL_B - 1].pressed = 0;
    scope_menu_draw(s);
    return own;
}

void chpanel_layout(ChannelPanel* p) {
    const DeviceMode& m = mode_current;
    const ChannelSetup& ch = setup_of(p);
    const u32 c = colour_of(p);
    // The state block runs only on the first layout. Later calls made after a tap keep channel_on
    // and the list's selection and scroll position, and only recompute the geometry and the list
    // items.
    if (p->laid_out != CHPANEL_LAID_OUT) {
        p->channel_on_enabled = p->channel == 0 ? 1 : m.channel_b_enabled;
        p->header_label = text_label_find(p->channel == 0 ? 20 : 21, 380, 34);
        p->channel_on = p->channel == 0 ? 1 : (m.channel_count == 2 ? 1 : 0);
        p->probe_entries_enabled = ch.probe_enabled;
        // An out-of-range probe index falls back to the first probe. For example, probe index 3
        // gives selected id 4 and top id 4.
        const u16 probe = ch.probe < PROBE_COUNT ? ch.probe : 0;
        p->probe_list.selected_item_id = static_cast<u8>(probe + 1);
        // The last probe shares its page with the one before it.
        p->probe_list.top_item_id = static_cast<u8>(probe == PROBE_COUNT - 1 ? PROBE_COUNT - 1 : probe + 1);
    }
    const s32 x0 = p->panel.left, y0 = p->panel.top, x1 = p->panel.right, y1 = p->panel.bottom;
    p->header = rect(x0, y0, x1, y0 + 50);
    p->channel_on_box = rect(x0 + 5, y0 + 5, x0 + 45, y0 + 45);
    p->close = CloseIconButton{rect(x1 - 45, y0 + 5, x1 - 5, y0 + 45), c, c, 0.0f, COLOUR_WHITE, COLOUR_WHITE};

    for (int i = 0; i < PROBE_COUNT; ++i)
        p->probe_labels[i] = TextLabel{PROBE_TABLE[i].name_text, 330, 30, TEXT_FONT_S, LABEL_LEFT, LABEL_MIDDLE};
    ListWidget& l = p->probe_list;
    l.has_title = 1;
    l.title_label = text_label_find(107, 400, 38);
    l.icon_column = 1;
    l.battery.visible = 0;
    l.clock.visible = 0;
    l.clock.tappable = 0;
    l.status_in_header = 0;
    gfx_init_context(&l.ctx, hal_get_display());
    text_set_font(&l.ctx, TEXT_FONT_S);
    const s32 hb = p->header.bottom;
    // The list is tall enough for the title (the small font's height) plus two 60 px rows and 8 px
    // of margin.
    l.outer = rect(x0 + 2, hb + 2, x1 - 2, hb + 2 + font_height(TEXT_FONT_S) + 2 * 60 + 8);
    l.row_height = 60;
    l.rows_per_page = 2;
    // The fit divides the rows' area, which the list's own layout places.
    list_layout(&l);
    list_fit_row_height(&l);
    for (int i = 0; i < PROBE_COUNT; ++i) {
        ListItem& it = p->probe_items[i];
        it = ListItem{};
        it.id = static_cast<u8>(i + 1);
        it.enabled = p->probe_entries_enabled;
        it.label = &p->probe_labels[i];
    }
    // The zero item after the probe entries ends the list.
    p->probe_items[PROBE_COUNT] = ListItem{};
    l.items = p->probe_items;
    list_scheme_grey(&l);
    probe_colours(&l, c);
    // Runs after the items and colours are in place.
    list_prepare(&l);

    // The lower area starts 2 px under the list. The arrows run from mt+90 down to 12 px above the
    // panel bottom, and the unipolar switch sits in the bottom-left corner.
    const s32 mt = l.outer.bottom + 2;
    p->lower = rect(x0 + 2, mt, x1 - 2, y1 - 2);
    p->caption_row = rect(x0 + 2, mt, x1 - 2, mt + 30);
    p->invert_box = rect(x0 + 7, mt + 40, x0 + 127, mt + 80);
    p->range_box = rect(x0 + 137, mt + 40, x1 - 7, mt + 80);
    p->down_arrow = rect(x0 + 137, mt + 90, x0 + 217, y1 - 12);
    p->up_arrow = rect(x1 - 87, mt + 90, x1 - 7, y1 - 12);
    p->unipolar_box = rect(x0 + 7, y1 - 52, x0 + 127, y1 - 12);
    p->laid_out = CHPANEL_LAID_OUT;
}

void chpanel_draw(ChannelPanel* p) {
    const u32 c = colour_of(p);
    fill(p->panel, COLOUR_WHITE);
    outline(p->panel, c);
    fill(p->header, c);
    // The header text is drawn only when text_label_find returned a label.
    if (p->header_label) label_draw_centred(p->header_label, &p->header, COLOUR_WHITE);
    draw_channel_on_box(p);
    wdg_close_icon_button(&p->close);
    list_draw_static(&p->probe_list);
    chpanel_draw_lower(p);
}

void chpanel_draw_lower(ChannelPanel* p) {
    const u32 c = colour_of(p);
    const ChannelSetup& ch = setup_of(p);
    fill(p->lower, COLOUR_WHITE);
    outline(p->lower, c);
    fill(p->caption_row, c);
    const TextLabel caption = label(96, 400, 30, TEXT_FONT_M, LABEL_CENTRE);
    label_draw_centred(&caption, &p->caption_row, COLOUR_WHITE);
    outline(p->range_box, c);
    outline(p->up_arrow, c);
    outline(p->down_arrow, c);
    // Each arrow turns grey when the range sits at its limit in that direction.
    draw_arrow(p->down_arrow, 180.0f, ch.range <= ch.range_lowest ? COLOUR_GREY : c);
    draw_arrow(p->up_arrow, 0.0f, ch.range >= ch.range_highest ? COLOUR_GREY : c);
    chpanel_draw_range(p);
    // The invert switch shows text 109 when inverted and 108 otherwise; the unipolar switch shows
    // 110 when unipolar and 111 otherwise.
    draw_switch(p->invert_box, ch.inverted ? 109 : 108, ch.invert_enabled, c);
    draw_switch(p->unipolar_box, ch.unipolar ? 110 : 111, ch.unipolar_enabled, c);
}

void chpanel_draw_range(ChannelPanel* p) {
    const ChannelSetup& ch = setup_of(p);
    fill(p->range_box, COLOUR_WHITE);
    outline(p->range_box, colour_of(p));
    const ProbeRecord& pr = PROBE_TABLE[ch.probe < PROBE_COUNT ? ch.probe : 0];
    // The value is (full scale − probe offset) / probe scale, computed in long double. For
    // example, a full scale of 10 with offset 0 and scale 10 gives 1.00. Fixed-unit probes print
    // this value as it is; the others print the value and prefix that units_scale returns.
    const f32 v = static_cast<f32>((static_cast<long double>(mode_range_full_scale(ch.range)) - pr.offset) / pr.scale);
    char text[40];
    if (pr.fixed_unit) {
        std::snprintf(text, sizeof text, "%5.2f %s", static_cast<double>(v), pr.unit);
    } else {
        f32 scaled = 0.0f;
        char prefix = ' ';
        units_scale(v, v, &scaled, &prefix);
        std::snprintf(text, sizeof text, "%5.2f %c%s", static_cast<double>(scaled), prefix, pr.unit);
    }
    text_centred(p->range_box, ASCII_FONT_22, text, COLOUR_BLACK);
}

void chpanel_range_up(ChannelPanel* p) {
    ChannelSetup& ch = setup_of(p);
    if (ch.range >= ch.range_highest) return;
    const u8 old = ch.range;
    ch.range = static_cast<u8>(ch.range + 1);
    // For example, with lowest 2 and highest 5: going 2→3 redraws the lower area (the down arrow
    // loses its grey), 3→4 redraws only the value, and 4→5 redraws the lower area (the up arrow
    // turns grey).
    redraw_after_range(p, ch.range == ch.range_highest || old == ch.range_lowest);
}

void chpanel_range_down(ChannelPanel* p) {
    ChannelSetup& ch = setup_of(p);
    // Stops at range_lowest, mirroring chpanel_range_up.
    if (ch.range == 0 || ch.range - 1 < ch.range_lowest) return;
    const u8 old = ch.range;
    ch.range = static_cast<u8>(ch.range - 1);
    redraw_after_range(p, ch.range == ch.range_lowest || old == ch.range_highest);
}

u8 chpanel_on_tap(ChannelPanel* p) {
    const u16 x = p->gesture.tap.last.x;
    const u16 y = p->gesture.tap.last.y;
    const u8 sm = mode_current.sampling_mode;
    // Both two-pass sampling modes keep the two channels linked, so they use the linked handler.
    if (sm == SAMPLING_TWO_PASS_INVERTED || sm == SAMPLING_TWO_PASS) return chpanel_tap_linked(p, x, y);
    return chpanel_tap_independent(p, x, y);
}

namespace {

// Taps shared by both kinds of panel: the channel switch, the close button
// and the probe list. 1 close, 0 handled, 2 not for these.
u8 tap_common(ChannelPanel* p, u16 x, u16 y) {
    DeviceMode& m = mode_current;
    // The switch reacts only while channel B is enabled in the mode. On channel B it toggles
    // channel_count between 1 and 2; turning B off also moves the source to A and zeroes the
    // trigger level. On channel A a tap only applies the level rule.
    if (m.channel_b_enabled && rect_contains(&p->channel_on_box, x, y)) {
        if (p->channel == 1) {
            if (p->channel_on) {
                p->channel_on = 0;
                m.channel_count = 1;
                m.source = 1;
                mode_set_trigger_level(0.0f);
            } else {
                p->channel_on = 1;
                m.channel_count = 2;
            }
            level_rule(1);
            chpanel_layout(p);
            chpanel_draw(p);
        } else {
            level_rule(0);
        }
        return 0;
    }
    if (rect_contains(&p->close.button, x, y)) return 1;
    const u8 hit = list_hit(&p->probe_list, x, y);
    // A probe is chosen only while the panel can be operated; the id is read from selected_item_id
    // after the hit.
    if (hit == LIST_HIT_ITEM && p->channel_on_enabled == 1) {
        ChannelSetup& ch = setup_of(p);
        const u8 id = p->probe_list.selected_item_id;
        if (id >= 1 && id <= PROBE_COUNT) {
            const ProbeRecord& pr = PROBE_TABLE[id - 1];
            ch.probe = static_cast<u16>(id - 1);
            ch.range_lowest = pr.range_lowest;
            ch.range_highest = pr.range_highest;
            // Each new probe starts at its highest range.
            ch.range = pr.range_highest;
            // Kind 3 leaves the unipolar switch free and set off. Every other kind locks the
            // switch, turning unipolar on for any kind except 0.
            if (pr.kind == 3) {
                ch.unipolar_enabled = 1;
                ch.unipolar = 0;
            } else {
                ch.unipolar_enabled = 0;
                ch.unipolar = pr.kind != 0 ? 1 : 0;
            }
            ch.invert_enabled = 1;
            ch.inverted = 0;
            // The trigger level is zeroed only when this channel is the trigger source.
            if (is_source(p->channel)) mode_set_trigger_level(0.0f);
            chpanel_layout(p);
            chpanel_draw(p);
        }
        return 0;
    }
    if (hit == LIST_HIT_UP) {
        list_scroll_up(&p->probe_list, 1);
        return 0;
    }
    if (hit == LIST_HIT_DOWN) {
        list_scroll_down(&p->probe_list, 1);
        return 0;
    }
    // An item hit on a locked panel is still swallowed rather than passed on.
    if (hit == LIST_HIT_ITEM) return 0;
    return 2;
}

}  // namespace

u8 chpanel_tap_independent(ChannelPanel* p, u16 x, u16 y) {
    const u8 r = tap_common(p, x, y);
    if (r != 2) return r;
    ChannelSetup& ch = setup_of(p);
    if (rect_contains(&p->up_arrow, x, y)) {
        chpanel_range_up(p);
    } else if (rect_contains(&p->down_arrow, x, y)) {
        chpanel_range_down(p);
    } else if (ch.invert_enabled && rect_contains(&p->invert_box, x, y)) {
        ch.inverted = ch.inverted ? 0 : 1;
        chpanel_draw_lower(p);
        // The offset is cleared only after the redraw, so the offset is not what the lower area
        // depends on.
        ch.offset = 0;
    } else if (ch.unipolar_enabled && rect_contains(&p->unipolar_box, x, y)) {
        if (ch.unipolar) {
            ch.unipolar = 0;
        } else {
            ch.unipolar = 1;
            level_rule(p->channel);
        }
        chpanel_draw_lower(p);
        ch.offset = 0;
    }
    return 0;
}

// The panel's channel is changed first, then B copies A. On the A panel B follows A; on the B
// panel B's own change is overwritten by A's, so show_linked redraws to show the setup as it now
// is.
u8 chpanel_tap_linked(ChannelPanel* p, u16 x, u16 y) {
    const u8 r = tap_common(p, x, y);
    if (r != 2) return r;
    DeviceMode& m = mode_current;
    ChannelSetup& ch = setup_of(p);
    ChannelSetup& a = m.channel[0];
    ChannelSetup& b = m.channel[1];
    if (rect_contains(&p->up_arrow, x, y) || rect_contains(&p->down_arrow, x, y)) {
        if (rect_contains(&p->up_arrow, x, y)) chpanel_range_up(p);
        else chpanel_range_down(p);
        b.range = a.range;
        show_linked(p);
    } else if (ch.invert_enabled && rect_contains(&p->invert_box, x, y)) {
        ch.inverted = ch.inverted ? 0 : 1;
        chpanel_draw_lower(p);
        b.inverted = a.inverted;
        a.offset = 0;
        b.offset = 0;
        show_linked(p);
    } else if (ch.unipolar_enabled && rect_contains(&p->unipolar_box, x, y)) {
        if (ch.unipolar) {
            // Turning unipolar off clears it on both channels, whichever panel is open.
            a.unipolar = 0;
            b.unipolar = 0;
        } else {
            ch.unipolar = 1;
            // On the B panel this copies A's unchanged value, undoing the change just made to B.
            b.unipolar = a.unipolar;
            level_rule(p->channel);
            if (a.offset < 0) {
                a.offset = 0;
                b.offset = 0;
            }
        }
        chpanel_draw_lower(p);
        // Both offsets end at zero after any unipolar tap, whichever branch ran above.
        a.offset = 0;
        b.offset = 0;
        show_linked(p);
    }
    return 0;
}
