/*
 * Defines the three completion flags, each starting lowered at zero.
 */
#include "board/acq_flags.h"

u8 acq_complete_flag = 0;
u8 acq_status_flag = 0;
u8 sim_no_trigger_flag = 0;
