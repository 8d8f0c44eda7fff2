// Gesture states as the recogniser leaves them, for tests that call the
// screens' tap and drag handlers directly.
#pragma once

#include "board/touch_gesture.h"

namespace orbatest {

// A tap just recognised at (x, y).
inline GestureState tap_at(u16 x, u16 y, u8 mode = GESTURE_MODE_TAP_DRAG) {
    GestureState g{};
    g.mode = mode;
    g.tap.tap_flag = 1;
    g.tap.last.kind = 1;
    g.tap.last.x = x;
    g.tap.last.y = y;
    return g;
}

// A drag just recognised at (x, y) in a direction, with its distances.
inline GestureState drag_at(u16 x, u16 y, u8 direction, s16 dx, s16 dy) {
    GestureState g{};
    g.mode = GESTURE_MODE_TAP_DRAG;
    g.drag_flag = 1;
    g.drag_event.kind = 1;
    g.drag_event.x = x;
    g.drag_event.y = y;
    g.direction = direction;
    g.abs_dx = dx;
    g.abs_dy = dy;
    return g;
}

}  // namespace orbatest
