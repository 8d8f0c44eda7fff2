// Taps for the picture viewer: a press followed by more than two events
// within 9 pixels of it (a mouse click posts press, two moves and release),
// reported at the last event.
#include <cstdlib>

#include "board/bc_touch.h"
#include "gui/bc_obm_file.h"

namespace {
struct {
    u8 tracking;
    u8 tap;
    u16 count;
    u16 press_x, press_y;
    u16 last_x, last_y;
} g_tap;
}  // namespace

void obm_gesture_reset() { g_tap = {}; }

void obm_gesture_feed(const void* event) {
    const TouchEvent* e = static_cast<const TouchEvent*>(event);
    g_tap.last_x = e->x;
    g_tap.last_y = e->y;
    if (e->kind != 1) {
        g_tap.tracking = 0;
        g_tap.tap = 0;
        g_tap.count = 0;
        return;
    }
    if (!g_tap.tracking) {
        if (e->action == TOUCH_PRESS) {
            g_tap.tracking = 1;
            g_tap.press_x = e->x;
            g_tap.press_y = e->y;
        }
        return;
    }
    if (g_tap.tap) return;
    const int dx = std::abs(static_cast<int>(e->x) - g_tap.press_x);
    const int dy = std::abs(static_cast<int>(e->y) - g_tap.press_y);
    const bool near = dx < 10 && dy < 10;
    if (near && ++g_tap.count > 2) {
        g_tap.tracking = 0;
        g_tap.count = 0;
        g_tap.tap = 1;
    } else if (!near) {
        g_tap.tracking = 0;
        g_tap.count = 0;
    }
}

bool obm_gesture_tap(ObmTap* out) {
    if (!g_tap.tap) return false;
    out->tap = 1;
    out->x = g_tap.last_x;
    out->y = g_tap.last_y;
    return true;
}

void obm_gesture_clear_tap() { g_tap.tap = 0; }
