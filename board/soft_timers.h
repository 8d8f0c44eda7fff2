// The board's twelve software timers. This board has no timer tick: no timer
// is ever started, so every timer answers "not running", and callers that
// restart a timer whenever it is not running do their periodic work on every
// check.
#pragma once

#include "board/types.h"

using TimerCallback = void (*)();

struct SoftTimer {
    u8 enabled;          // call the callback on expiry
    u8 periodic;         // reload on expiry instead of stopping
    u8 armed;            // counting
    TimerCallback callback;
    u64 remaining;
    u64 period;
    u8 running;
    u8 expired;
};

constexpr u16 TMR_COUNT = 12;
constexpr u16 TMR_BACKLIGHT = 8;
constexpr u16 TMR_AUTO_OFF = 9;

extern SoftTimer tmr_table[TMR_COUNT];

// 0, TMR_ERR_NO_CALLBACK (enable 1 without a callback, tested first) or
// TMR_ERR_BAD_ID (id > 11). Clears armed, running and expired.
u16 tmr_configure(u16 id, u8 enable, u8 periodic, TimerCallback callback);
// The slot's running byte; 0 for an id past the table.
u8 tmr_running(u16 id);
// Starts nothing: 0.
u16 tmr_start_seconds(u16 id, f32 seconds);
