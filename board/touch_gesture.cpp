#include "board/touch_gesture.h"

#include <cstdlib>
#include <cstring>

GestureState touch_gesture;
TouchEvent touch_event;

namespace {

constexpr u8 KIND_TOUCH = 1;
// A tap stays within +-9 pixels of its press.
constexpr int TAP_WINDOW = 10;

bool near_press(const TapRecognizer* t, const TouchEvent* e) {
    const int dx = std::abs(static_cast<int>(e->x) - static_cast<int>(t->press.x));
    const int dy = std::abs(static_cast<int>(e->y) - static_cast<int>(t->press.y));
    return dx < TAP_WINDOW && dy < TAP_WINDOW;
}

void tap_found(TapRecognizer* t) {
    touch_tap_reset(t);
    t->tap_flag = 1;
}

void drag_clear(GestureState* g) {
    g->drag_flag = 0;
    g->down = 0;
    std::memset(&g->anchor, 0, sizeof g->anchor);
}

// Both tap modes: until a touch press starts tracking, an event is only
// noted (a non-touch event also clears the recogniser). True when the event
// was used up that way, false once the recogniser is tracking a press.
bool wait_for_press(TapRecognizer* t, const TouchEvent* e) {
    t->last = *e;
    if (t->tracking) return false;
    if (e->kind == KIND_TOUCH) {
        if (e->action == TOUCH_PRESS) {
            t->tracking = 1;
            t->press = *e;
        }
    } else {
        touch_tap_reset(t);
    }
    return true;
}

// The tap part of the tap-and-drag mode: on the scope screen a click taps at
// once, on the second synthetic move of the mouse press.
void tap_part_of_drag_mode(TapRecognizer* t, const TouchEvent* e) {
    if (wait_for_press(t, e)) return;
    if (e->kind == KIND_TOUCH) {
        if (e->action == TOUCH_MOVE && near_press(t, e)) {
            t->count += 1;
            if (t->count > t->limit_b) tap_found(t);
        } else {
            touch_tap_reset(t);
        }
    } else if (e->kind == 0 && e->action == TOUCH_RELEASE) {
        touch_tap_reset(t);
    }
}

void drag_part(GestureState* g, const TouchEvent* e) {
    if (!g->down) {
        if (e->kind == KIND_TOUCH) {
            if (e->action == TOUCH_PRESS || e->action == TOUCH_MOVE) {
                g->anchor = *e;
                g->down = 1;
                g->move_count = 0;
            }
        } else {
            drag_clear(g);
            g->move_count = 0;
        }
        return;
    }
    if (e->kind == KIND_TOUCH) {
        if (e->action != TOUCH_MOVE || g->anchor.kind == 0) {
            drag_clear(g);
            return;
        }
        const int dx = std::abs(static_cast<int>(e->x) - static_cast<int>(g->anchor.x));
        const int dy = std::abs(static_cast<int>(e->y) - static_cast<int>(g->anchor.y));
        g->abs_dx = static_cast<s16>(dx);
        g->abs_dy = static_cast<s16>(dy);
        bool along_x;
        if (dx > g->drag_distance || dy > g->drag_distance) {
            along_x = dx > g->drag_distance;
        } else {
            g->move_count += 1;
            if (g->move_count <= g->move_limit) return;
            along_x = dx > dy;  // a tie is a vertical drag
        }
        if (along_x)
            g->direction = e->x > g->anchor.x ? GESTURE_DIR_RIGHT : GESTURE_DIR_LEFT;
        else
            g->direction = e->y > g->anchor.y ? GESTURE_DIR_DOWN : GESTURE_DIR_UP;
        g->drag_event = *e;
        g->anchor = *e;
        g->drag_flag = 1;
        g->move_count = 0;
        return;
    }
    if (e->kind == 0) {
        if (e->action == TOUCH_RELEASE) drag_clear(g);
        return;
    }
    drag_clear(g);
}

}  // namespace

void touch_tap_reset(TapRecognizer* t) {
    t->tracking = 0;
    t->tap_flag = 0;
    t->count = 0;
}

void touch_gesture_init(GestureState* g) {
    g->tap.count = 0;
    g->tap.limit_a = 2;
    g->tap.limit_b = 1;
    g->limit_c = 2;
    touch_tap_reset(&g->tap);
    g->drag_distance = 100;
    g->move_limit = 12;
}

// Tap mode: a tap is more than two touch events close to the press, whatever
// their action, so a mouse click (press, two synthetic moves, release) taps
// on its release, at the release position.
void touch_tap_feed(TapRecognizer* t, const TouchEvent* e) {
    if (wait_for_press(t, e)) return;
    if (e->kind == KIND_TOUCH) {
        if (t->tap_flag) return;
        if (near_press(t, e)) {
            t->count += 1;
            if (t->count > t->limit_a) tap_found(t);
        } else {
            touch_tap_reset(t);
        }
    } else if (e->kind == 0) {
        if (e->action != TOUCH_RELEASE) return;
        const bool tap = near_press(t, e) && t->count > t->limit_b;
        touch_tap_reset(t);
        if (tap) t->tap_flag = 1;
    } else {
        touch_tap_reset(t);
    }
}

void touch_tap_drag_feed(GestureState* g, const TouchEvent* e) {
    tap_part_of_drag_mode(&g->tap, e);
    drag_part(g, e);
}

void touch_gesture_feed(GestureState* g, const TouchEvent* e) {
    if (g->mode == GESTURE_MODE_TAP)
        touch_tap_feed(&g->tap, e);
    else if (g->mode == GESTURE_MODE_TAP_DRAG)
        touch_tap_drag_feed(g, e);
}

u8 rect_contains(const Rect* r, u16 x, u16 y) {
    const int px = x, py = y;
    return r->left <= px && px <= r->right && r->top <= py && py <= r->bottom ? 1 : 0;
}
