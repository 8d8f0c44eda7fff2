// Hooks into the instrument's board that have nothing to do on the desktop:
// no hardware keys, no battery, no indicator. Each answers as a quiet board
// would.
#pragma once

#include "board/types.h"

constexpr u8 BOARD_KEY_NONE = 0;
constexpr u8 BOARD_KEY_BACK = 1;  // the screen's back action
constexpr u8 BOARD_KEY_HOME = 2;  // RESULT_HOME

void board_clear_keys();
// Always BOARD_KEY_NONE.
u8 board_poll_key();
// A full battery: 4.2 V.
f32 board_battery_volts();
// 0.
u8 board_read_status();
// Returns at once.
void board_delay_us(u32 microseconds);
void board_power_off();
void board_indicator_on();
void board_indicator_off();
// Sets a board flag that nothing reads.
void board_flag_on();
void board_hook_off();
