// Frame-rate figures of the live scope for measuring the program, switched
// on with ORBA_STATS=1 in the environment. Each visit of the scope screen
// leaves one line, printed on stderr when the program ends:
//   scope fps achieved X allowed Y
// achieved: pictures of traces drawn from new data per second while
// running (in roll and recorder modes: from a stream that moved); allowed:
// 1000 / max(acquisition delay in ms, 10), the rate the acquisition permits.
#pragma once

#include "board/types.h"

bool bc_stats_enabled();
void bc_stats_scope_enter();
// Once per refresh pass, with the screen's running flag.
void bc_stats_scope_pass(u8 running);
// A picture of traces drawn from a completed acquisition or the moved stream.
void bc_stats_scope_frame();
void bc_stats_scope_leave();
// The acquisition-delay interval just started.
void bc_stats_delay_ms(u32 ms);
// Writes the collected lines to stderr.
void bc_stats_print();
