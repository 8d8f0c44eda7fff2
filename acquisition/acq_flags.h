// Completion flags shared by the simulator and the board's completion check.
#pragma once

#include "board/types.h"

extern u8 acq_complete_flag;     // raised by the completion check, cleared by each run
extern u8 acq_status_flag;       // copy of the simulator's no-trigger flag
extern u8 sim_no_trigger_flag;   // 1 when a sweep simulation found no trigger
