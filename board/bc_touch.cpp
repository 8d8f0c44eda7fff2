/*
 * Turns touch coordinates into fixed-size TouchEvent records in a byte ring that polls read back.
 * touch_init must bind the ring to its storage first; until then posts are dropped and polls
 * return 0.
 */
#include "board/bc_touch.h"

#include <cmath>
#include <cstring>

#include "board/vcl_main.h"

namespace {
u8 g_touch_storage[TOUCH_QUEUE_SIZE];

u16 low16(f32 v) {
    // Through a signed 32-bit integer: a negative float converted straight
    // to an unsigned type is undefined, and -5 must become 65531.
    if (!(std::fabs(v) < 2147483647.0f)) return 0;
    // 70000 keeps its low 16 bits, 4464.
    return static_cast<u16>(static_cast<u32>(static_cast<s32>(v)));
}

void post(u8 action, f32 x, f32 y) {
    TouchEvent e{};
    e.kind = 1;
    e.action = action;
    e.y = low16(y);
    e.x = low16(x);
    // A full ring drops the new event whole rather than storing part of a record.
    if (touch_queue.storage == nullptr || ring_free(&touch_queue) < sizeof(TouchEvent)) return;
    ring_write(&touch_queue, reinterpret_cast<const u8*>(&e), sizeof e);
}

u8 take(TouchEvent* out) {
    if (touch_queue.storage == nullptr || ring_empty(&touch_queue)) return 0;
    ring_read(&touch_queue, reinterpret_cast<u8*>(out), sizeof *out);
    return 1;
}
}  // namespace

ByteRing touch_queue = {0, 0, 0, nullptr};

void bc_touch_press(f32 x, f32 y) { post(TOUCH_PRESS, x, y); }
void bc_touch_release(f32 x, f32 y) { post(TOUCH_RELEASE, x, y); }
void bc_touch_move(f32 x, f32 y) { post(TOUCH_MOVE, x, y); }

void touch_init() {
    ring_init(&touch_queue, g_touch_storage, TOUCH_QUEUE_SIZE);
    bc_touch_idle_reset();
}

void touch_flush() {
    TouchEvent e;
    while (take(&e)) {
    }
}

// Yields and lets the simulation finish its step before reading one event.
u8 touch_poll(TouchEvent* out) {
    bc_touch_idle_yield();
    sim_poll_complete();
    return take(out);
}

u8 touch_poll_no_yield(TouchEvent* out) { return take(out); }
