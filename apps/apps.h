// The applications the main menu opens, and the main menu itself.
#pragma once

#include "board/types.h"

// Main-menu codes.
constexpr u8 MAINMENU_TESTS = 1;
constexpr u8 MAINMENU_SCOPE = 2;
constexpr u8 MAINMENU_VOLTMETER = 3;
constexpr u8 MAINMENU_SETUP = 4;
constexpr u8 MAINMENU_PICTURE = 5;
constexpr u8 MAINMENU_MANUAL = 6;
constexpr u8 MAINMENU_POWER_OFF = RESULT_POWER_OFF;

u8 mainmenu_run();
void app_labscope();
// A sudden switch-off stores the setup as leaving the scope opened from the
// main menu would; nothing when it is not open. 0, or the store's error.
u16 app_labscope_power_off();
u8 app_picture_info();
u8 picscr_run();

// The applications' screens.
u8 submenu_run();
u8 scope_run_screen();
u8 vmeter_run();
u8 setup_run_menu();
