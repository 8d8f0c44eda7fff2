// Opening and running a side-menu pop-up of the scope screen.
#pragma once

#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "board/touch_gesture.h"
#include "scope/scope_screen.h"

namespace popup {

// The loop the time-base, trigger and display pop-ups share. on_tap handles
// a tap inside the pop-up; close is its close button. Returns the pop-up's
// own code when it is closed, another side-menu code tapped while it was
// open, 0 for the back key and the home code for the home key.
template <typename OnTap>
inline u8 popup_loop(ScopeScreen* s, u8 own, const Rect& close, OnTap on_tap) {
    ScopeMenuButton& button = s->buttons[own - 1];
    for (;;) {
        const u8 got = touch_poll(&touch_event);
        const u8 key = board_poll_key();
        if (key == 1 || key == 2) {
            button.pressed = 0;
            scope_menu_draw(s);
            return key == 1 ? 0 : SCOPE_MENU_HOME;
        }
        if (!got) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        const u16 x = touch_gesture.tap.last.x;
        const u16 y = touch_gesture.tap.last.y;
        on_tap(x, y);
        const u8 c = scope_menu_hit(s, x, y);
        if (c != 0) {
            button.pressed = 0;
            scope_menu_draw(s);
            return c;
        }
        if (rect_contains(&close, x, y)) break;
        touch_gesture.tap.tap_flag = 0;
    }
    button.pressed = 0;
    scope_menu_draw(s);
    return own;
}

// The scope screen under a pop-up again after a dialog covered both; the
// caller then draws its pop-up. The traces come back with the first refresh
// after the pop-up.
inline void popup_redraw_screen(ScopeScreen* s) {
    scope_redraw_all(s);
    s->still_drawn = 0;
}

inline void popup_open(ScopeScreen* s, u8 own) {
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    board_clear_keys();
    s->buttons[own - 1].pressed = 1;
    scope_menu_draw(s);
}

}  // namespace popup
