// The board's real-time clock: the desktop's local time.
#pragma once

#include "board/types.h"

#pragma pack(push, 1)
struct RtcDateTime {
    u16 year;
    u8 month, day, hour, minute, second;
};
#pragma pack(pop)
static_assert(sizeof(RtcDateTime) == 7);

// Writes the current local date and time into the six fields, each in its
// own width; milliseconds are dropped (23:59:59.999 reads as second 59).
void bc_rtc_read(u16* year, u8* month, u8* day, u8* hour, u8* minute, u8* second);
