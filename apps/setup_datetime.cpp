// The date and time screen. The instrument takes its time from the
// desktop's clock, so the screen offers its two entries greyed and sets
// nothing; the header's clock shows the time.
#include "apps/setup_common.h"
#include "apps/setup_menu.h"
#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "board/touch_gesture.h"
#include "gui/font.h"
#include "gui/list_widget.h"

// Clears touch and key state first, so input left from the previous screen does not act here. It
// then draws the title and list and loops until back or home.
u8 setup_datetime_screen() {
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    board_clear_keys();

    setup_fill(Rect{0, 0, 799, 479}, COLOUR_BLACK);
    BackIconButton back;
    setup_screen_title(40, &back);

    const TextLabel set_date{170, 700, 34, TEXT_FONT_L, LABEL_LEFT, LABEL_MIDDLE};
    const TextLabel set_time{171, 700, 34, TEXT_FONT_L, LABEL_LEFT, LABEL_MIDDLE};
    // The third, zeroed item ends the list, as the other lists in these screens are ended.
    ListItem items[3]{};
    items[0].id = 1;
    items[0].label = &set_date;
    items[1].id = 2;
    items[1].label = &set_time;

    ListWidget list{};
    list.outer = Rect{2, 56, 798, 479};
    list.row_height = 55;
    list.status_in_header = 1;
    list.battery.visible = 1;
    list.clock.visible = 1;
    list.clock.tappable = 1;
    // Opens at the setup menu's remembered first row; this screen reads that value but never
    // writes it back.
    list.top_item_id = setup_menu_top;
    list.items = items;
    // Greys the list unless its marker colour already matches the scheme's marker.
    if (list.colours.marker != LIST_SCHEME_MARKER) list_scheme_grey(&list);
    list_prepare(&list);
    list_draw(&list);
    // Clock and battery are drawn once here; the loop then only updates them.
    clock_draw(&list.clock);
    battery_icon_draw(&list.battery);

    for (;;) {
        battery_icon_update(&list.battery);
        clock_tick(&list.clock);
        const u8 got = touch_poll(&touch_event);
        const u8 key = board_poll_key();
        // Hardware keys are checked before the touch test, so they work with no touch pending.
        if (key == BOARD_KEY_BACK) return RESULT_BACK;
        if (key == BOARD_KEY_HOME) return RESULT_HOME;
        if (!got) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        const u16 x = touch_gesture.tap.last.x;
        const u16 y = touch_gesture.tap.last.y;
        if (rect_contains(&back.button, x, y)) {
            list_clear_marker(&list);
            return RESULT_BACK;
        }
        // Arrow taps scroll by half a page, so with 7 rows per page the list moves 3 rows. Taps on
        // the entries themselves fall to the default case and do nothing.
        const u8 half = static_cast<u8>(list.rows_per_page / 2);
        switch (list_hit(&list, x, y)) {
            case LIST_HIT_UP: list_scroll_up(&list, half); break;
            case LIST_HIT_DOWN: list_scroll_down(&list, half); break;
            default: break;
        }
        // Cleared only after the tap is handled, so each tap acts once.
        touch_gesture.tap.tap_flag = 0;
    }
}
