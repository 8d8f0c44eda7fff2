// The scope screen's layout, its side menu bar with the handle strip, the
// ten buttons and their icons, and the full redraw.
#include "scope/scope_screen.h"

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_display.h"
#include "board/bc_settings.h"
#include "board/soft_timers.h"
#include "gui/bc_help.h"
#include "gui/font.h"
#include "gui/gfx.h"
#include "gui/polygon.h"
#include "scope/scope_view.h"

// Builds and draws the right-hand side bar of the live scope screen, lays out the scope view
// beside it, and tells which bar control a tap hits. scope_layout sizes the view to leave room for
// the bar, lays out the buttons through scope_menu_layout, and then places the battery icon and
// the clock in the handle strip next to the first two buttons. scope_redraw_all paints the
// background, the view and then the bar. The run/stop button shares scope_blink_phase and
// SCOPE_BLINK_TIMER with scope_runstop_blink, which flips the pause bars between filled and
// outlined every half second while a single-trigger acquisition is running. A tap only reaches a
// button that is enabled.
const u8 SCOPE_MENU_CODES[SCOPE_MENU_BUTTONS] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

ScopeSavedState scope_saved_state;
AcquisitionSnapshot acq_snapshot;
u8 scope_blink_phase;

namespace {

constexpr u32 SCREEN_FILL = 0xEFF0F1;
constexpr u32 LABEL_DISABLED = 0xC0C0C0;

struct ButtonFace {
    u32 text_id;  // 0: an icon instead of a label
    u32 pressed, normal, disabled;
};

// Codes 1 to 10, top to bottom.
const ButtonFace FACES[SCOPE_MENU_BUTTONS] = {
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {18, 0x000000, 0xFFFFFF, LABEL_DISABLED},
    {20, 0x0000FF, 0x0000FF, LABEL_DISABLED},
    {21, 0xFF0000, 0xFF0000, LABEL_DISABLED},
    {136, 0x000000, 0xFFFFFF, LABEL_DISABLED},
    {137, 0x000000, 0xFFFFFF, LABEL_DISABLED},
    {83, 0x000000, 0xFFFFFF, LABEL_DISABLED},
    {139, 0x000000, 0xFFFFFF, LABEL_DISABLED},
    {0, 0, 0, 0},
};

// Truncates to 16 bits with no range check, so every coordinate passed in must already fit a
// screen row or column.
s16 s16of(s32 v) { return static_cast<s16>(v); }

void fill(DrawContext* ctx, const Rect& r, u32 rgb) {
    ctx->foreground = bc_lcd_rgb_to_color(rgb);
    gfx_fill_rect(ctx, &r);
}

void outline(DrawContext* ctx, const Rect& r, u32 rgb) {
    ctx->foreground = bc_lcd_rgb_to_color(rgb);
    gfx_rect(ctx, &r);
}

// The help button is live only when the setup names a guide page that can
// be shown.
u8 help_available() {
    // A failed path lookup leaves the button disabled; otherwise help_page_exists must return 0
    // for the button to go live.
    char path[MODE_PICTURE_LEN] = {};
    if (mode_get_picture_path(&mode_current, path) != 0) return 0;
    return help_page_exists(path) == 0 ? 1 : 0;
}

u8 channel_b_available() {
    // Channel B is live when it is enabled or when the setup does not declare exactly one channel.
    return (mode_current.channel_b_enabled == 1 || mode_current.channel_count != 1) ? 1 : 0;
}

void draw_exit_icon(const ScopeMenuButton& b) {
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    const u32 colour = b.enabled ? 0xFFFFFF : 0xC0C0C0;
    ctx.foreground = bc_lcd_rgb_to_color(colour);
    const s32 w = b.area.right - b.area.left;
    const s32 h = b.area.bottom - b.area.top;
    // Two horizontal strokes at cy - e and cy + e form the arms of a sideways U; a half circle of
    // radius e closes it on the right, and an arrowhead on the upper arm points left at x1.
    const s32 cy = b.area.top + h / 2;
    const s32 e = h / 4;
    const s32 x1 = b.area.left + w / 3;
    const s32 x2 = b.area.left + 3 * w / 5;
    gfx_line(&ctx, x1, cy + e, x2, cy + e);
    gfx_line(&ctx, x1, cy - e, x2, cy - e);
    // Only the right half of the circle closes the U.
    const Rect half{s16of(x2), s16of(cy - e), s16of(x2 + e), s16of(cy + e)};
    gfx_set_clip(&ctx, &half);
    gfx_circle(&ctx, x2, cy, e);
    const Rect full{0, 0, 799, 479};
    // The clip goes back to the whole 800 by 480 screen so later drawing in this context is not
    // cut to the half circle.
    gfx_set_clip(&ctx, &full);
    Point tip[3] = {{x1, cy - e}, {x1 + 8, cy - e + 3}, {x1 + 8, cy - e - 3}};
    Polygon arrow{3, 1, tip};
    poly_fill_solid(&arrow, colour);
}

void draw_home_icon(const ScopeMenuButton& b) {
    const u32 colour = b.enabled ? 0xFFFFFF : 0xC0C0C0;
    const s32 l = b.area.left, t = b.area.top;
    const s32 w = b.area.right - b.area.left;
    const s32 h = b.area.bottom - b.area.top;
    Point house[5] = {
        {l + w / 2, t + h / 4},         {l + 2 * w / 3, t + h / 2}, {l + 2 * w / 3, t + 3 * h / 4},
        {l + w / 3, t + 3 * h / 4},     {l + w / 3, t + h / 2},
    };
    Polygon body{5, 1, house};
    poly_outline(&body, colour);
    // dx and dy are the run and rise of each roof edge of the body. The eaves sit 3 pixels above
    // those edges and run a third of that slope past each wall corner, so the roof overhangs the
    // walls.
    const s32 dx = 2 * w / 3 - w / 2;
    const s32 dy = h / 2 - h / 4;
    Point roof[3] = {
        {l + 2 * w / 3 + dx / 3, t + h / 2 + dy / 3 - 3},
        {l + w / 2, t + h / 4 - 3},
        {l + w / 3 - dx / 3, t + h / 2 + dy / 3 - 3},
    };
    Polygon eaves{3, 0, roof};
    poly_outline(&eaves, colour);
}

void draw_pause_bars(const ScopeMenuButton& b, u32 colour, u8 filled) {
    const s32 w = b.area.right - b.area.left;
    const s32 h = b.area.bottom - b.area.top;
    const s32 cx = b.area.left + w / 2;
    const s32 cy = b.area.top + h / 2;
    const Rect bars[2] = {
        {s16of(cx - 10), s16of(cy - 15), s16of(cx - 5), s16of(cy + 15)},
        {s16of(cx + 5), s16of(cy - 15), s16of(cx + 10), s16of(cy + 15)},
    };
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    for (const Rect& r : bars) {
        // Both the outline and the fill use the same colour, so a filled bar differs from an empty
        // one only in its inside.
        if (filled) fill(&ctx, r, colour);
        outline(&ctx, r, colour);
    }
}

u32 pause_colour(const ScopeMenuButton& b) {
    if (!b.enabled) return 0xC0C0C0;
    // A running single-trigger acquisition shows yellow bars; any other enabled state shows white.
    return mode_current.trigger_mode == TRIG_MODE_SINGLE ? 0xFFFF00 : 0xFFFFFF;
}

}  // namespace

void scope_layout(ScopeScreen* s) {
    acq_prepare();
    gfx_init_context(&s->ctx, hal_get_display());
    ScopeView* v = &s->view;
    // The view's right edge leaves room for the bar at its current width, so opening or closing
    // the bar needs a fresh layout.
    v->outer = Rect{s16of(s->screen.left + 2), s16of(s->screen.top + 2),
                    s16of(s->screen.right - (s->bar_open ? SCOPE_BAR_OPEN_WIDTH : SCOPE_BAR_HANDLE_WIDTH)),
                    s16of(s->screen.bottom - 2)};
    v->top_margin = 6;
    v->bottom_margin = 6;
    // A unipolar trace never goes below its zero line: give that side room
    // for the zero label.
    for (const ChannelSetup& ch : mode_current.channel) {
        if (ch.unipolar != 1) continue;
        // An inverted unipolar trace has its zero at the top, so the wider margin goes to the top
        // in that case.
        if (ch.inverted)
            v->top_margin = 12;
        else
            v->bottom_margin = 12;
    }
    s->trace.view = v;
    acq_latch_stream_position();
    v->new_count = mode_current.points_per_screen;
    v->style = SCOPE_VIEW_DEFAULT_STYLE;
    v->left_edge_time = s->trace.left_edge_time;
    // The trace request, stream position, point count and left edge must be set before
    // sview_layout, which lays the view out from them.
    sview_layout(v);
    // The menu layout has to run before the battery and clock rectangles are set, because those
    // read the button areas.
    scope_menu_layout(s);

    const ScopeMenuButton& b1 = s->buttons[0];
    const ScopeMenuButton& b2 = s->buttons[1];
    BatteryIcon* bat = &s->battery;
    *bat = BatteryIcon{};
    bat->visible = 1;
    bat->ctx = &s->ctx;
    bat->rect = Rect{s16of(s->bar.left + 4), s16of(s->bar.top + 4), s16of(s->bar.left + 23),
                     s16of(b1.area.bottom - 4)};
    bat->empty_colour = 0xC0C0C0;
    bat->bar_colour = 0x000000;
    bat->outline_colour = 0x000000;
    bat->bolt_colour = 0xFFFFFF;
    bat->threshold = 60.0f;
    battery_icon_layout(bat);

    ClockWidget* c = &s->clock;
    *c = ClockWidget{};
    c->visible = 1;
    c->tappable = 0;
    c->show_year = 0;
    c->ctx = &s->ctx;
    c->rect = Rect{s16of(s->bar.left + 1), s16of(b2.area.top + 4), s16of(s->bar.left + 26),
                   s16of(b2.area.bottom - 4)};
    c->background = 0xA9A9A9;
    // The strip's 25 pixels hold "hh:mm" and "dd.mm" whole only in the
    // smallest font.
    c->time_font = ASCII_FONT_10;
    c->date_font = ASCII_FONT_10;
    c->time_colour = 0xFFFFFF;
    c->date_colour = 0xFFFFFF;
    c->interval = 30.0f;
    clock_reset(c);
}

void scope_move_time_axis(ScopeScreen* s, f32 left_edge) {
    ScopeView* v = &s->view;
    // The old time numbers are cleared while the view still holds the old edge, so they are erased
    // where they were drawn.
    sview_clear_time_numbers(v);
    s->trace.left_edge_time = left_edge;
    v->left_edge_time = left_edge;
    sview_setup_time_axis(v);
    sview_redraw_time_numbers(v);
}

void scope_redraw_all(ScopeScreen* s) {
    fill(&s->ctx, s->screen, SCREEN_FILL);
    outline(&s->ctx, s->screen, SCREEN_FILL);
    sview_redraw(&s->view);
    scope_menu_draw(s);
}

void scope_menu_layout(ScopeScreen* s) {
    const Rect& sc = s->screen;
    if (!s->bar_open) {
        // With the bar closed only its rectangle changes; the button areas and the help flag keep
        // what the last open layout gave them.
        s->bar = Rect{s16of(sc.right - SCOPE_BAR_HANDLE_WIDTH), sc.top, sc.right, sc.bottom};
        return;
    }
    s->bar = Rect{s16of(sc.right - SCOPE_BAR_OPEN_WIDTH), sc.top, sc.right, sc.bottom};
    // Each button gets a tenth of the bar height, and the last one also takes the leftover rows.
    // For a bar from 0 to 479, h is 47, so buttons 1 to 9 end at 423 and button 10 spans 423 to
    // 479, which is 56 rows.
    const s32 h = (s->bar.bottom - s->bar.top) / 10;
    s32 top = s->bar.top;
    for (u8 i = 0; i < SCOPE_MENU_BUTTONS; ++i) {
        ScopeMenuButton& b = s->buttons[i];
        const s32 bottom = (i == SCOPE_MENU_BUTTONS - 1) ? s->bar.bottom : top + h;
        b.area = Rect{s16of(s->bar.left + SCOPE_BAR_HANDLE_WIDTH), s16of(top), s->bar.right, s16of(bottom)};
        top = bottom;
        const ButtonFace& f = FACES[i];
        // A face whose text_id is 0 (exit, home and run/stop) has no label; its icon is drawn
        // after the button by scope_menu_draw.
        if (f.text_id == 0) {
            b.has_label = 0;
            continue;
        }
        b.has_label = 1;
        b.label_box = b.area;
        b.label = TextLabel{f.text_id, static_cast<u16>(b.area.right - b.area.left),
                            static_cast<u16>(b.area.bottom - b.area.top), TEXT_FONT_S, LABEL_CENTRE,
                            LABEL_MIDDLE};
        b.pressed_text_colour = f.pressed;
        b.normal_text_colour = f.normal;
        b.disabled_text_colour = f.disabled;
    }
    // The help button's state is decided here on every open layout, not by scope_menu_defaults.
    s->buttons[SCOPE_MENU_HELP - 1].enabled = help_available();
}

void scope_menu_defaults(ScopeScreen* s) {
    for (u8 i = 0; i < SCOPE_MENU_BUTTONS; ++i) {
        ScopeMenuButton& b = s->buttons[i];
        b.pressed = 0;
        // Help is skipped so that the availability set by the layout survives.
        if (SCOPE_MENU_CODES[i] == SCOPE_MENU_HELP) continue;
        b.enabled = 1;
    }
    // This runs after the loop so it overrides the blanket enable for channel B.
    s->buttons[SCOPE_MENU_CHANNEL_B - 1].enabled = channel_b_available();
}

void scope_cursor_defaults(ScopeScreen* s) {
    ScopeView* v = &s->view;
    v->cursors_shown = cfg_settings.cursors_shown;
    // Positions are percentages of the cursor range (see move_pair): each pair starts at 30 and 60
    // percent, and only the first cursor of each pair is active.
    v->cursor_pos[0] = 30.0f;
    v->cursor_pos[1] = 60.0f;
    v->cursor_pos[2] = 30.0f;
    v->cursor_pos[3] = 60.0f;
    v->cursor_active[0] = 1;
    v->cursor_active[1] = 0;
    v->cursor_active[2] = 1;
    v->cursor_active[3] = 0;
}

void scope_menu_draw_button(ScopeScreen* s, ScopeMenuButton* b) {
    DrawContext* ctx = &s->ctx;
    u32 text;
    // There are three looks: pressed (white fill, black outline), normal (a grey-to-black
    // gradient) and disabled (black fill). A disabled button never shows as pressed, even when its
    // pressed flag is set.
    if (b->enabled && b->pressed) {
        fill(ctx, b->area, 0xFFFFFF);
        outline(ctx, b->area, 0x000000);
        text = b->pressed_text_colour;
    } else if (b->enabled) {
        grad_fill_rect(&b->area, 0x808080, 0x000000, 0.0f);
        outline(ctx, b->area, 0xFFFFFF);
        text = b->normal_text_colour;
    } else {
        fill(ctx, b->area, 0x000000);
        outline(ctx, b->area, 0xFFFFFF);
        text = b->disabled_text_colour;
    }
    if (!b->has_label) return;
    const Rect& box = b->label_box;
    // The label is centred across the box; y lies half the label height below the box centre,
    // which is the point label_draw is given.
    const s32 x = box.left + (box.right - box.left) / 2 - b->label.width / 2;
    const s32 y = box.top + (box.bottom - box.top) / 2 + b->label.height / 2;
    label_draw(&b->label, x, y, text);
}

void scope_menu_draw_handle(ScopeScreen* s) {
    const Rect strip{s16of(s->bar.left + 1), s16of(s->bar.top + 1), s16of(s->bar.left + 27),
                     s16of(s->bar.bottom - 1)};
    // The gradient turns the other way when the bar is closed, so the strip's shading shows which
    // way it will move.
    grad_fill_rect(&strip, 0xC0C0C0, 0x808080, s->bar_open ? 90.0f : 270.0f);
    const s32 cx = s->bar.left + 13;
    const s32 cy = s->bar.top + (s->bar.bottom - s->bar.top) / 2;
    const Rect grips[2] = {
        {s16of(cx - 6), s16of(cy - 20), s16of(cx - 1), s16of(cy + 20)},
        {s16of(cx + 1), s16of(cy - 20), s16of(cx + 6), s16of(cy + 20)},
    };
    for (const Rect& g : grips) {
        fill(&s->ctx, g, 0xC0C0C0);
        outline(&s->ctx, g, 0x808080);
    }
    // The battery and clock are drawn after the strip and grips so they sit on top of the
    // gradient.
    if (s->battery.visible) battery_icon_draw(&s->battery);
    clock_draw(&s->clock);
}

void scope_menu_draw(ScopeScreen* s) {
    scope_menu_draw_handle(s);
    if (!s->bar_open) return;
    // Codes 3 to 9 are plain labelled buttons. Exit, home and run/stop follow, each drawn as a
    // button face and then its icon, because the face fill would cover an icon drawn first.
    for (u8 code = SCOPE_MENU_HELP; code <= SCOPE_MENU_FILE; ++code)
        scope_menu_draw_button(s, &s->buttons[code - 1]);
    scope_menu_draw_button(s, &s->buttons[SCOPE_MENU_EXIT - 1]);
    draw_exit_icon(s->buttons[SCOPE_MENU_EXIT - 1]);
    scope_menu_draw_button(s, &s->buttons[SCOPE_MENU_HOME - 1]);
    draw_home_icon(s->buttons[SCOPE_MENU_HOME - 1]);
    scope_runstop_draw(s);
}

void scope_runstop_draw(ScopeScreen* s) {
    if (!s->bar_open) return;
    ScopeMenuButton* b = &s->buttons[SCOPE_MENU_RUN_STOP - 1];
    scope_menu_draw_button(s, b);
    if (s->running) {
        draw_pause_bars(*b, pause_colour(*b), 0);
        // Each full draw while running in single-trigger mode restarts the blink at phase 0, with
        // the bars outlined, and arms the half-second timer that scope_runstop_blink waits on.
        if (mode_current.trigger_mode == TRIG_MODE_SINGLE) {
            scope_blink_phase = 0;
            tmr_start_seconds(SCOPE_BLINK_TIMER, 0.5f);
        }
        return;
    }
    const s32 l = b->area.left, t = b->area.top;
    const s32 w = b->area.right - b->area.left;
    const s32 h = b->area.bottom - b->area.top;
    Point play[3] = {{l + 3 * w / 4, t + h / 2}, {l + w / 3, t + h / 4}, {l + w / 3, t + 3 * h / 4}};
    Polygon triangle{3, 1, play};
    poly_outline(&triangle, b->enabled ? 0xFFFFFF : 0x808080);
}

void scope_runstop_blink(ScopeScreen* s) {
    if (!s->bar_open || mode_current.trigger_mode != TRIG_MODE_SINGLE || !s->running) return;
    // Nothing happens until the half-second timer has expired, so calling this on every loop pass
    // blinks at a steady pace.
    if (tmr_running(SCOPE_BLINK_TIMER)) return;
    ScopeMenuButton* b = &s->buttons[SCOPE_MENU_RUN_STOP - 1];
    // Redrawing the face erases the previous bars before the new phase is drawn.
    scope_menu_draw_button(s, b);
    const u8 was_filled = scope_blink_phase;
    tmr_start_seconds(SCOPE_BLINK_TIMER, 0.5f);
    scope_blink_phase = was_filled ? 0 : 1;
    draw_pause_bars(*b, pause_colour(*b), scope_blink_phase);
}

u8 scope_menu_hit(ScopeScreen* s, u16 x, u16 y) {
    for (u8 i = 0; i < SCOPE_MENU_BUTTONS; ++i) {
        const ScopeMenuButton& b = s->buttons[i];
        // Disabled buttons are skipped, so a tap on one returns 0 just like a tap outside the bar.
        if (b.enabled == 1 && rect_contains(&b.area, x, y)) return SCOPE_MENU_CODES[i];
    }
    return 0;
}

bool scope_in_handle_strip(const ScopeScreen* s, u16 x) {
    // Both ends are exclusive: a tap on the bar's left column or on column left + 27 is not in the
    // strip.
    return s->bar.left < x && x < s->bar.left + SCOPE_BAR_HANDLE_WIDTH;
}

void scope_toggle_bar(ScopeScreen* s) {
    s->bar_open = s->bar_open ? 0 : 1;
    scope_layout(s);
    scope_redraw_all(s);
    // Clearing still_drawn asks a stopped screen's refresh for one more update of the new layout.
    s->still_drawn = 0;
}

bool scope_bar_takes_tap(ScopeScreen* s, u16 x, u16 y) {
    return (s->bar_open && scope_menu_hit(s, x, y) != 0) || scope_in_handle_strip(s, x);
}
