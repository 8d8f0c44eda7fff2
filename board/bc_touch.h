// Touch input: the 12-byte touch event and the firmware's event queue, fed
// by the window's mouse handlers and read by every screen's poll.
#pragma once

#include "board/byte_ring.h"
#include "board/types.h"

constexpr u8 TOUCH_PRESS = 0;
constexpr u8 TOUCH_RELEASE = 1;
constexpr u8 TOUCH_MOVE = 2;
constexpr u32 TOUCH_QUEUE_SIZE = 780;

#pragma pack(push, 1)
struct TouchEvent {
    u8 kind;    // 1 = touch panel
    u8 action;  // TOUCH_PRESS, TOUCH_RELEASE, TOUCH_MOVE
    u16 y;
    u16 x;
    u8 rest[6];
};
#pragma pack(pop)
static_assert(sizeof(TouchEvent) == 12);

extern ByteRing touch_queue;

// Host side: coordinates are truncated toward zero and kept to 16 bits.
void bc_touch_press(f32 x, f32 y);
void bc_touch_release(f32 x, f32 y);
void bc_touch_move(f32 x, f32 y);

void touch_init();
void touch_flush();
// Yields to the desktop, checks for a completed acquisition, then takes one
// event: 1 when out was filled.
u8 touch_poll(TouchEvent* out);
u8 touch_poll_no_yield(TouchEvent* out);
