// Completion flags: the window's completion check raises them, the
// acquisition and its simulator read and clear them. They live with the board
// because the lowest layer that touches them owns them.
#pragma once

#include "board/types.h"

extern u8 acq_complete_flag;     // raised by the completion check, cleared by each run
extern u8 acq_status_flag;       // copy of the simulator's no-trigger flag
extern u8 sim_no_trigger_flag;   // 1 when a sweep simulation found no trigger
