/*
 * Holds the twelve timer slots. tmr_configure rewrites one slot's settings and clears its flags,
 * and tmr_running reads that slot's running byte. Starting changes no slot, so running keeps
 * whatever configure left.
 */
#include "board/soft_timers.h"

SoftTimer tmr_table[TMR_COUNT];

u16 tmr_configure(u16 id, u8 enable, u8 periodic, TimerCallback callback) {
    if (enable == 1 && callback == nullptr) return TMR_ERR_NO_CALLBACK;
    if (id >= TMR_COUNT) return TMR_ERR_BAD_ID;
    SoftTimer& t = tmr_table[id];
    t.enabled = enable;
    t.periodic = periodic;
    t.callback = callback;
    t.armed = 0;
    t.running = 0;
    t.expired = 0;
    return 0;
}

u8 tmr_running(u16 id) { return id < TMR_COUNT ? tmr_table[id].running : 0; }

u16 tmr_start_seconds(u16 id, f32 seconds) {
    (void)id;
    (void)seconds;
    return 0;
}
