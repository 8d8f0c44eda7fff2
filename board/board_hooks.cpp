/*
 * Board hooks that act on no hardware; only board_flag_on changes anything, setting a byte that is
 * private to this file.
 */
#include "board/board_hooks.h"

namespace {
u8 g_board_flag = 0;
}

void board_clear_keys() {}
u8 board_poll_key() { return BOARD_KEY_NONE; }
f32 board_battery_volts() { return 4.2f; }
u8 board_read_status() { return 0; }
void board_delay_us(u32 microseconds) { (void)microseconds; }
void board_power_off() {}
void board_indicator_on() {}
void board_indicator_off() {}
void board_flag_on() { g_board_flag = 1; }
void board_hook_off() {}
