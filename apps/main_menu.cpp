/*
 * Builds and runs the main menu and the two screens it opens directly. mainmenu_init lays out a
 * title bar with battery, clock and power icon over a three-column button grid built from
 * MENU_ENTRIES, and mainmenu_draw paints it. mainmenu_run then polls touch until a tap picks a
 * grid entry or the power icon, and returns that code for the caller to dispatch. app_labscope
 * loads the mode file, runs the scope and stores the file again, marking the scope open in
 * labscope_open so app_labscope_power_off can store its setup on a sudden switch-off. picscr_run
 * shows a fixed picture until the header's back button is tapped.
 */
#include "apps/main_menu.h"

#include "acquisition/mode.h"
#include "apps/apps.h"
#include "board/bc_display.h"
#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "board/touch_gesture.h"
#include "board/vcl_main.h"
#include "gui/dialogs.h"
#include "gui/font.h"
#include "gui/header_bar.h"
#include "gui/text_label.h"
#include "gui/vimage.h"
#include "scope/scope_screen.h"

MainMenuScreen mainmenu_screen;

namespace {

// 1 while the scope opened from the main menu runs: its setup is stored
// when it closes.
u8 labscope_open = 0;

constexpr u32 BAR_COLOUR = COLOUR_HEADER;

// One grid button: the code mainmenu_run returns for it, the text id of its label, and its icon
// with the size it is drawn at.
struct MenuEntry {
    u8 code;
    u32 text_id;
    const VectorImage* icon;
    u16 icon_width, icon_height;
};

// Table order is grid order; with three columns the six entries fill two rows.
const MenuEntry MENU_ENTRIES[] = {
    {MAINMENU_TESTS, 13, &MENU_TESTLIB_IMAGE, 139, 97},
    {MAINMENU_SCOPE, 14, &MENU_SCOPE_IMAGE, 139, 97},
    {MAINMENU_VOLTMETER, 15, &MENU_VOLTMETER_IMAGE, 139, 97},
    {MAINMENU_SETUP, 16, &MENU_SETUP_IMAGE, 91, 89},
    {MAINMENU_PICTURE, 17, &MENU_PICTURE_IMAGE, 108, 90},
    {MAINMENU_MANUAL, 18, &MENU_MANUAL_IMAGE, 105, 110},
};

// The battery icon sits at the left of a bar; the clock 10 to 80 pixels
// right of it. The main menu and the picture screen use this arrangement.
void layout_battery_and_clock(DrawContext* ctx, const Rect& bar, BatteryIcon* battery,
                              ClockWidget* clock, u8 tappable) {
    // The battery takes 5 to 25 pixels from the bar's left edge and leaves 7 pixels above and
    // below; the clock is then placed from the rect this call sets.
    battery_icon_in_bar(battery, ctx,
                        Rect{static_cast<s16>(bar.left + 5), static_cast<s16>(bar.top + 7),
                             static_cast<s16>(bar.left + 25), static_cast<s16>(bar.bottom - 7)});
    clock_in_bar(clock, ctx,
                 Rect{static_cast<s16>(battery->rect.right + 10), bar.top,
                      static_cast<s16>(battery->rect.right + 80), bar.bottom},
                 tappable);
}

}  // namespace

void mainmenu_init(MainMenuScreen* m) {
    gfx_init_context(&m->ctx, hal_get_display());
    m->screen = Rect{0, 0, 799, 479};
    m->title_bar = Rect{0, 0, 799, 56};
    m->title_colour = 0x000000;
    m->title = text_label_find(12, 440, 52);
    layout_battery_and_clock(&m->ctx, m->title_bar, &m->battery, &m->clock, 1);
    // The power icon sits 10 pixels right of the clock, 48 pixels square from y 4 to 52 inside the
    // 56-pixel title bar.
    m->power = RoundIcon{Rect{static_cast<s16>(m->clock.rect.right + 10), 4,
                              static_cast<s16>(m->clock.rect.right + 58), 52},
                         BAR_COLOUR};

    ButtonGrid& g = m->grid;
    g = ButtonGrid{};
    g.ctx = m->ctx;
    g.panel = Rect{0, 56, 799, 479};
    g.count = static_cast<u8>(std::size(MENU_ENTRIES));
    g.columns = 3;
    btngrid_init_colours(&g);
    for (u8 i = 0; i < g.count; ++i) {
        const MenuEntry& e = MENU_ENTRIES[i];
        g.buttons[i].code = e.code;
        g.buttons[i].label = text_label_find(e.text_id, 240, 34);
        g.buttons[i].icon = e.icon;
        g.buttons[i].icon_width = e.icon_width;
        g.buttons[i].icon_height = e.icon_height;
    }
    // Count, columns and every button are filled in before btngrid_layout places them in the panel
    // below the title bar.
    btngrid_layout(&g);
}

void mainmenu_draw(MainMenuScreen* m) {
    m->ctx.foreground = bc_lcd_rgb_to_color(0x000000);
    gfx_fill_rect(&m->ctx, &m->screen);
    m->ctx.foreground = bc_lcd_rgb_to_color(BAR_COLOUR);
    gfx_fill_rect(&m->ctx, &m->title_bar);
    if (m->title) label_draw_centred(m->title, &m->title_bar, m->title_colour);
    clock_draw(&m->clock);
    wdg_power_icon(&m->power);
    battery_icon_draw(&m->battery);
    btngrid_draw(&m->grid);
}

u8 mainmenu_run() {
    MainMenuScreen* m = &mainmenu_screen;
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    // The whole screen is rebuilt and redrawn on each entry, so the menu comes back intact after
    // any application has drawn over it.
    mainmenu_init(m);
    mainmenu_draw(m);
    for (;;) {
        clock_tick(&m->clock);
        battery_icon_update(&m->battery);
        const u8 got = touch_poll(&touch_event);
        // The desktop's close request switches the instrument off here, and
        // only here: other screens finish first.
        if (bc_close_requested == 1) return MAINMENU_POWER_OFF;
        if (!got) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        const u16 x = touch_gesture.tap.last.x;
        const u16 y = touch_gesture.tap.last.y;
        if (rect_contains(&m->power.rect, x, y)) return MAINMENU_POWER_OFF;
        // A tap the clock accepts redraws the whole menu; the same tap is still tested against the
        // grid.
        if (clock_hit(&m->clock, x, y)) mainmenu_draw(m);
        const u16 code = btngrid_hit(&m->grid, x, y);
        touch_gesture.tap.tap_flag = 0;
        // A result of 0 means no button was hit, and the loop waits for the next tap.
        if (code != 0) return static_cast<u8>(code);
    }
}

void app_labscope() {
    hal_mode_file_load();
    // The flag is set only while the scope screen runs, so app_labscope_power_off stores a setup
    // only during that window.
    labscope_open = 1;
    scope_run_screen();
    labscope_open = 0;
    // The next start would show the setup before: say so, as every refused
    // store is said.
    const u16 r = hal_mode_file_save();
    if (r != 0) dlg_error_code(r);
}

u16 app_labscope_power_off() {
    if (labscope_open != 1) return 0;
    // The scope is still open, so the setup it keeps is copied into mode_current before the mode
    // file is stored.
    mode_current = *scope_kept_setup();
    // No screen is left to say a refusal on: the caller says it elsewhere.
    return hal_mode_file_save();
}

u8 app_picture_info() { return picscr_run(); }

u8 picscr_run() {
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    const Rect screen{0, 0, 799, 479};
    ctx.foreground = bc_lcd_rgb_to_color(COLOUR_BACKGROUND);
    gfx_fill_rect(&ctx, &screen);
    ctx.foreground = bc_lcd_rgb_to_color(COLOUR_HEADER);
    gfx_rect(&ctx, &screen);

    hdr_set_logo_and_back(0, 1);
    hdr_set_title(text_label_find(22, 440, 52));
    hdr_draw();
    Rect bar;
    hdr_get_bar_rect(&bar);

    // The 172 by 230 picture is centred below the bar: left = 399 - 86 = 313; with bar.bottom 56,
    // top = 423 / 2 + 56 - 115 = 152, so it spans 313..485 by 152..382.
    const s16 left = (799 - 0) / 2 + 0 - 86;
    const s16 top = static_cast<s16>((479 - bar.bottom) / 2 + bar.bottom - 115);
    const Rect picture{left, top, static_cast<s16>(left + 172), static_cast<s16>(top + 230)};
    vimg_draw_fit(&PICTURE_SCREEN_IMAGE, &picture);

    BatteryIcon battery;
    ClockWidget clock;
    // Unlike the main menu's clock, this one is not tappable (last argument 0).
    layout_battery_and_clock(&ctx, bar, &battery, &clock, 0);
    battery_icon_draw(&battery);
    clock_draw(&clock);

    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    board_clear_keys();
    for (;;) {
        clock_tick(&clock);
        battery_icon_update(&battery);
        const u8 got = touch_poll(&touch_event);
        (void)board_poll_key();
        if (!got) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        touch_gesture.tap.tap_flag = 0;
        if (hdr_back_hit(touch_gesture.tap.last.x, touch_gesture.tap.last.y)) return RESULT_BACK;
    }
}
