// The gesture recognisers that turn touch events into taps (menus, lists,
// dialogs) and into taps and drags (the scope screen), and the hit test of
// every screen. Taps and drags are counted in events, never in time.
#pragma once

#include "board/bc_touch.h"
#include "board/types.h"

constexpr u8 GESTURE_MODE_TAP = 1;
constexpr u8 GESTURE_MODE_TAP_DRAG = 3;

// Drag directions.
constexpr u8 GESTURE_DIR_UP = 1;
constexpr u8 GESTURE_DIR_DOWN = 2;
constexpr u8 GESTURE_DIR_LEFT = 3;
constexpr u8 GESTURE_DIR_RIGHT = 4;

#pragma pack(push, 1)
struct TapRecognizer {
    TouchEvent last;   // the latest event fed; a tap's position
    TouchEvent press;  // the press being followed
    u8 tracking;
    u8 tap_flag;       // set on a tap; the screen clears it
    u16 count;         // events near the press so far
    u16 limit_a;       // events a tap needs in tap mode (more than this)
    u16 limit_b;       // events a tap needs in tap-and-drag mode (more than this)
};

struct GestureState {
    u8 mode;           // GESTURE_MODE_TAP or GESTURE_MODE_TAP_DRAG, set by the caller
    TapRecognizer tap;
    u16 limit_c;
    TouchEvent drag_event;  // the event that completed the last drag
    TouchEvent anchor;      // start of the current drag measurement; valid while kind != 0
    u8 down;                // a press is being followed for drags
    u16 drag_distance;      // pixels that make a drag at once
    u16 move_limit;         // small moves after which the pointer's lean makes a drag
    u8 drag_flag;           // set on a drag; the screen clears it
    s16 abs_dx;
    s16 abs_dy;
    u8 direction;           // GESTURE_DIR_*
    u16 move_count;         // moves since the anchor without a drag
    u8 spare[4];            // carries nothing; keeps the record at its 76 bytes
};
#pragma pack(pop)
static_assert(sizeof(TapRecognizer) == 32);
static_assert(sizeof(GestureState) == 76);

// The state and event shared by every screen in tap mode. The scope screen
// keeps a tap-and-drag state of its own.
extern GestureState touch_gesture;
extern TouchEvent touch_event;

// Sets the limits and resets the tap part; leaves the mode and the rest of
// the drag part as they are.
void touch_gesture_init(GestureState* g);
void touch_tap_reset(TapRecognizer* t);
void touch_gesture_feed(GestureState* g, const TouchEvent* e);
void touch_tap_feed(TapRecognizer* t, const TouchEvent* e);
void touch_tap_drag_feed(GestureState* g, const TouchEvent* e);

// Inclusive on all four sides; the rectangle's fields are signed and the
// point's coordinates unsigned, so a position that arrived as 65531 (x = -5)
// lies in no rectangle of the screen.
u8 rect_contains(const Rect* r, u16 x, u16 y);
