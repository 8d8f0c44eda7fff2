/*
 * Runs the power settings screen: two groups for the backlight time and the automatic switch-off
 * time, each with an enable checkbox, down and up arrows and a box of whole minutes, plus a strip
 * showing a smoothed battery voltage. pwrset_init lays everything out, pwrset_draw paints it, and
 * pwrset_run loops over battery smoothing, clock, battery icon, keys and taps. Both groups share
 * one set of routines; a GroupSetting says which cfg_settings fields a group reads and writes, and
 * gives its upper limit. Each change is stored at once through dlg_save_settings, given the record
 * as it was before; a refused store relays and redraws the whole screen.
 */
#include "apps/power_settings.h"

#include <cstdio>

#include "apps/setup_common.h"
#include "board/bc_display.h"
#include "board/bc_settings.h"
#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "board/power.h"
#include "board/touch_gesture.h"
#include "gui/dialogs.h"
#include "gui/font.h"

namespace {

constexpr u32 FRAME_COLOUR = COLOUR_POPUP;  // screen outline, minutes box, battery strip
constexpr u16 CAPTION_HEIGHT = 38;
constexpr s16 MIDDLE_X = 399;
// Each pass of the run loop waits 1000 microseconds in pwrset_battery_tick, so timed redraws of
// the strip come at least a second apart.
constexpr u32 BATTERY_REDRAW_PASSES = 1000;

// Passes since the battery strip was last drawn.
u32 battery_passes = 0;

// The settings fields one group shows and changes. The settings record is
// packed, so its fields are reached by name, never through pointers.
struct GroupSetting {
    bool backlight;
    // Upper limit of the minutes; the lower limit is 1 throughout this file.
    f32 top;
    // Format for the minutes box: the auto-off group pads to three digits, the backlight group to
    // two.
    const char* format;

    f32 minutes() const { return backlight ? cfg_settings.backlight_minutes : cfg_settings.auto_off_minutes; }
    void set_minutes(f32 m) const {
        if (backlight) cfg_settings.backlight_minutes = m;
        else cfg_settings.auto_off_minutes = m;
    }
    u8 on() const { return backlight ? cfg_settings.backlight_on : cfg_settings.auto_off_on; }
    void set_on(u8 v) const {
        if (backlight) cfg_settings.backlight_on = v;
        else cfg_settings.auto_off_on = v;
    }
};

GroupSetting backlight_setting() { return {true, PWRSET_BACKLIGHT_MAX, "%2.0f Min."}; }
GroupSetting auto_off_setting() { return {false, PWRSET_AUTO_OFF_MAX, "%3.0f Min."}; }

ArrowButton make_arrow(DrawContext* ctx, const Rect& r, u8 direction) {
    ArrowButton a{};
    a.ctx = ctx;
    a.button = r;
    a.direction = direction;
    a.background1 = COLOUR_WHITE;
    a.background2 = COLOUR_WHITE;
    a.background_angle = 0.0f;
    a.frame_colour = COLOUR_POPUP;
    a.arrow1 = COLOUR_BLACK;
    a.arrow2 = COLOUR_GREY_LIGHT;
    a.arrow_angle = 180.0f;
    a.arrow_outline = COLOUR_BLACK;
    return a;
}

// An arrow is usable only while the group is enabled and the minutes can still move its way; at
// exactly 1 minute down is disabled, and at top up is disabled.
u8 up_allowed(const GroupSetting& s) { return s.on() && s.minutes() < s.top; }
u8 down_allowed(const GroupSetting& s) { return s.on() && s.minutes() > 1.0f; }

// The frame, caption strip and controls of a group whose frame runs from
// `left` to `right`; the controls sit at fixed distances from its edges.
void layout_group(PowerScreen* p, PowerGroup* g, s16 left, s16 right, u32 caption_text,
                  const GroupSetting& s) {
    // All heights hang off the header's bottom. With a header ending at 54, the frame runs
    // 104..254, the caption strip 104..152, the checkbox and minutes box 182..222, and the arrows
    // 172..232.
    const s16 top = static_cast<s16>(p->header.bottom + 50);
    const s16 strip_bottom = static_cast<s16>(p->header.bottom + CAPTION_HEIGHT + 60);
    g->frame = Rect{left, top, right, static_cast<s16>(p->header.bottom + 200)};
    g->caption = Rect{left, top, right, strip_bottom};
    g->caption_label = text_label_find(caption_text, 350, CAPTION_HEIGHT);

    const s16 box_top = static_cast<s16>(strip_bottom + 30);
    const s16 box_bottom = static_cast<s16>(strip_bottom + 70);
    const s16 arrow_top = static_cast<s16>(strip_bottom + 20);
    const s16 arrow_bottom = static_cast<s16>(strip_bottom + 80);

    g->enable = CheckBox{};
    g->enable.ctx = &p->ctx;
    g->enable.box = Rect{static_cast<s16>(left + 20), box_top, static_cast<s16>(left + 60), box_bottom};
    g->enable.visible = 1;
    g->enable.frame_colour = COLOUR_HEADER;
    g->enable.fill_colour = COLOUR_WHITE;
    g->enable.mark_colour = COLOUR_HEADER;
    g->enable.disabled_colour = COLOUR_GREY_LIGHT;
    g->enable.ticked = s.on() ? 1 : 0;
    // The checkbox is drawn enabled only when ticked; group_touch tests its box regardless, so an
    // unticked group can still be switched on.
    g->enable.enabled = g->enable.ticked;

    g->down = make_arrow(&p->ctx,
                         Rect{static_cast<s16>(left + 80), arrow_top, static_cast<s16>(left + 140), arrow_bottom},
                         ARROW_DOWN);
    g->up = make_arrow(&p->ctx,
                       Rect{static_cast<s16>(right - 80), arrow_top, static_cast<s16>(right - 20), arrow_bottom},
                       ARROW_UP);
    // The minutes box fills the gap between the arrows, 10 pixels from each; for the backlight
    // group (10..404) the arrows sit at 90..150 and 324..384, and the box at 160..314.
    g->minutes = Rect{static_cast<s16>(g->down.button.right + 10), box_top,
                      static_cast<s16>(g->up.button.left - 10), box_bottom};
    g->up.enabled = up_allowed(s);
    g->down.enabled = down_allowed(s);
}

void draw_minutes(PowerGroup* g, const GroupSetting& s) {
    setup_fill(g->minutes, COLOUR_WHITE);
    setup_outline(g->minutes, FRAME_COLOUR);
    // The minutes are clamped into 1..top before they are shown; this changes cfg_settings in
    // memory without a store.
    if (s.minutes() < 1.0f) s.set_minutes(1.0f);
    if (s.minutes() > s.top) s.set_minutes(s.top);

    char text[24];
    std::snprintf(text, sizeof text, s.format, static_cast<double>(s.minutes()));
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    text_set_font(&ctx, ASCII_FONT_22);
    const s32 w = text_width(&ctx, text, -1);
    const Rect inner{static_cast<s16>(g->minutes.left + 5), static_cast<s16>(g->minutes.top + 5),
                     static_cast<s16>(g->minutes.right - 5), static_cast<s16>(g->minutes.bottom - 5)};
    const InlineText line{ASCII_FONT_22, LABEL_CENTRE, LABEL_MIDDLE, text};
    // Horizontal centring uses the measured text width; grey text marks a disabled group.
    label_draw_inline(&line, inner.left + (inner.right - inner.left - w) / 2,
                      inner.top + (inner.bottom - inner.top) / 2, s.on() ? COLOUR_BLACK : COLOUR_GREY_LIGHT);
}

void draw_group(PowerGroup* g, const GroupSetting& s) {
    setup_fill(g->frame, COLOUR_BLACK);
    setup_outline(g->frame, COLOUR_HEADER);
    setup_fill(g->caption, COLOUR_HEADER);
    if (g->caption_label) label_draw_centred(g->caption_label, &g->caption, COLOUR_BLACK);
    wdg_checkbox_draw(&g->enable);
    wdg_arrow_button(&g->down);
    wdg_arrow_button(&g->up);
    draw_minutes(g, s);
}

// Brings both arrows in line with the setting; each is drawn again only when
// its state changed.
void update_arrows(PowerGroup* g, const GroupSetting& s) {
    const u8 up = up_allowed(s);
    const u8 down = down_allowed(s);
    if (g->up.enabled != up) {
        g->up.enabled = up;
        wdg_arrow_button(&g->up);
    }
    if (g->down.enabled != down) {
        g->down.enabled = down;
        wdg_arrow_button(&g->down);
    }
}

// What a tap did to a group.
enum class Touch { NONE, DONE, REFUSED };

// The enable flag is flipped and stored first; the checkbox, both arrows and the minutes are
// redrawn only after a successful store, and a refusal is passed up for the caller to redraw the
// screen.
Touch toggle_group(PowerGroup* g, const GroupSetting& s) {
    const SettingsRecord before = cfg_settings;
    s.set_on(s.on() ? 0 : 1);
    if (!dlg_save_settings(before)) return Touch::REFUSED;
    g->enable.ticked = s.on();
    g->enable.enabled = s.on();
    g->up.enabled = up_allowed(s);
    g->down.enabled = down_allowed(s);
    wdg_checkbox_draw(&g->enable);
    wdg_arrow_button(&g->down);
    wdg_arrow_button(&g->up);
    draw_minutes(g, s);
    return Touch::DONE;
}

Touch step_group(PowerGroup* g, const GroupSetting& s, s8 step) {
    // At a limit nothing is changed or stored, but the arrows are still brought in line. Example:
    // backlight at 5 with up becomes 6, is stored, and the box is redrawn.
    const bool can = step > 0 ? s.minutes() < s.top : s.minutes() > 1.0f;
    if (can) {
        const SettingsRecord before = cfg_settings;
        s.set_minutes(s.minutes() + static_cast<f32>(step));
        if (!dlg_save_settings(before)) return Touch::REFUSED;
        draw_minutes(g, s);
    }
    update_arrows(g, s);
    return Touch::DONE;
}

Touch group_touch(PowerGroup* g, const GroupSetting& s, u16 x, u16 y) {
    // The checkbox is tested first and answers even while the group is off; the arrows answer only
    // while it is on.
    if (rect_contains(&g->enable.box, x, y)) return toggle_group(g, s);
    if (!s.on()) return Touch::NONE;
    if (rect_contains(&g->up.button, x, y)) return step_group(g, s, +1);
    if (rect_contains(&g->down.button, x, y)) return step_group(g, s, -1);
    return Touch::NONE;
}

}  // namespace

void pwrset_layout_backlight(PowerScreen* p) {
    // The backlight group spans x 10..404, left of the middle, with caption text 240.
    layout_group(p, &p->backlight, 10, MIDDLE_X + 5, 240, backlight_setting());
}

void pwrset_layout_autooff(PowerScreen* p) {
    // The auto-off group runs from x 414 to 10 pixels inside the screen's right edge, 789 here.
    layout_group(p, &p->auto_off, MIDDLE_X + 15, static_cast<s16>(p->screen.right - 10), 241,
                 auto_off_setting());
}

void pwrset_layout_battery(PowerScreen* p) {
    const Rect& s = p->screen;
    p->battery_strip = Rect{static_cast<s16>(s.left + 2), static_cast<s16>(s.bottom - 30),
                            static_cast<s16>(s.right - 2), static_cast<s16>(s.bottom - 2)};
}

void pwrset_init(PowerScreen* p) {
    gfx_init_context(&p->ctx, hal_get_display());
    p->screen = Rect{0, 0, 799, 479};
    p->title = text_label_find(239, 440, 44);
    // The header is the title's height plus 10, or 54 without a title. It is set first because the
    // back button and both groups are placed from its bottom.
    p->header = Rect{0, 0, 799, static_cast<s16>((p->title ? p->title->height : 44) + 10)};
    // The back button is 54 pixels wide at the header's right end, 2 pixels inside its top and
    // bottom.
    p->back = BackIconButton{Rect{797 - 54, 2, 797, static_cast<s16>(p->header.bottom - 2)},
                             COLOUR_HEADER, COLOUR_HEADER, 0.0f, COLOUR_BLACK, COLOUR_BLACK};
    battery_icon_in_bar(&p->battery, &p->ctx, Rect{5, 7, 20, static_cast<s16>(p->header.bottom - 7)});
    clock_in_bar(&p->clock, &p->ctx,
                       Rect{static_cast<s16>(p->battery.rect.right + 10), p->header.top,
                            static_cast<s16>(p->battery.rect.right + 80), p->header.bottom},
                       1);
    pwrset_layout_backlight(p);
    pwrset_layout_autooff(p);
    pwrset_layout_battery(p);
    // One raw reading seeds the smoothed voltage, so the averaging starts from a real value.
    p->battery_volts = board_battery_volts();
}

void pwrset_draw_backlight(PowerScreen* p) { draw_group(&p->backlight, backlight_setting()); }
void pwrset_draw_autooff(PowerScreen* p) { draw_group(&p->auto_off, auto_off_setting()); }
void pwrset_draw_backlight_minutes(PowerScreen* p) { draw_minutes(&p->backlight, backlight_setting()); }
void pwrset_draw_autooff_minutes(PowerScreen* p) { draw_minutes(&p->auto_off, auto_off_setting()); }

void pwrset_draw_battery(PowerScreen* p) {
    // The pass count restarts here, so any full redraw also puts off the next timed redraw of the
    // strip.
    battery_passes = 0;
    const Rect& r = p->battery_strip;
    setup_fill(r, COLOUR_BLACK);
    setup_outline(r, FRAME_COLOUR);
    char text[48];
    std::snprintf(text, sizeof text, "Battery Voltage: %5.3f V", static_cast<double>(p->battery_volts));
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    text_set_font(&ctx, ASCII_FONT_22);
    const s32 w = text_width(&ctx, text, -1);
    const Rect inner{static_cast<s16>(r.left + 2), static_cast<s16>(r.top + 2), static_cast<s16>(r.right - 2),
                     static_cast<s16>(r.bottom - 2)};
    const InlineText line{ASCII_FONT_22, LABEL_CENTRE, LABEL_MIDDLE, text};
    label_draw_inline(&line, inner.left + (inner.right - inner.left - w) / 2,
                      inner.top + (inner.bottom - inner.top) / 2, FRAME_COLOUR);
}

void pwrset_draw(PowerScreen* p) {
    setup_fill(p->screen, COLOUR_BLACK);
    setup_outline(p->screen, FRAME_COLOUR);
    setup_fill(p->header, COLOUR_HEADER);
    if (p->title) label_draw_centred(p->title, &p->header, COLOUR_BLACK);
    wdg_back_icon_button(&p->back);
    battery_icon_draw(&p->battery);
    clock_draw(&p->clock);
    pwrset_draw_backlight(p);
    pwrset_draw_autooff(p);
    pwrset_draw_battery(p);
}

void pwrset_on_touch(PowerScreen* p, u16 x, u16 y) {
    Touch t = group_touch(&p->backlight, backlight_setting(), x, y);
    if (t == Touch::NONE) t = group_touch(&p->auto_off, auto_off_setting(), x, y);
    // Only a refused store needs more: NONE means neither group was hit, and DONE means the group
    // already redrew what changed.
    if (t != Touch::REFUSED) return;
    // The error box covered the screen; it comes back as the card holds it.
    pwrset_layout_backlight(p);
    pwrset_layout_autooff(p);
    pwrset_draw(p);
}

void pwrset_battery_tick(PowerScreen* p) {
    // Exponential smoothing, new = 0.95 old + 0.05 reading, computed in long double: from 4.000 V,
    // a 4.200 V reading gives 4.010 V.
    p->battery_volts = static_cast<f32>((19.0L * p->battery_volts + board_battery_volts()) * 0.05L);
    board_delay_us(1000);
    if (++battery_passes >= BATTERY_REDRAW_PASSES) pwrset_draw_battery(p);
}

u8 pwrset_run() {
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    board_clear_keys();
    PowerScreen p;
    pwrset_init(&p);
    pwrset_draw(&p);
    for (;;) {
        pwrset_battery_tick(&p);
        clock_tick(&p.clock);
        battery_icon_update(&p.battery);
        const u8 got = touch_poll(&touch_event);
        const u8 key = board_poll_key();
        // The hardware keys are checked on every pass, even when there is no touch.
        if (key == BOARD_KEY_BACK) return RESULT_BACK;
        if (key == BOARD_KEY_HOME) return RESULT_HOME;
        if (!got) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        const u16 x = touch_gesture.tap.last.x;
        const u16 y = touch_gesture.tap.last.y;
        // The on-screen back button returns 0, not RESULT_BACK.
        if (rect_contains(&p.back.button, x, y)) return 0;
        pwrset_on_touch(&p, x, y);
        // Every tap that gets this far, whether or not it hit a control, calls pwr_restart_timers.
        pwr_restart_timers();
        touch_gesture.tap.tap_flag = 0;
    }
}
