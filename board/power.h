// The power manager behind the backlight and auto power-off settings. The
// board's power supervision is not switched on here, so the settings are
// stored and shown but act on nothing.
#pragma once

#include "board/types.h"

// Restarts the backlight and auto-off timers whose switches are on; 0 when
// neither is, else the result of the last start.
u16 pwr_restart_timers();
