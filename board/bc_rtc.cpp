/*
 * Fills the clock's six fields from the desktop's local time.
 */
#include "board/bc_rtc.h"

#include "platform/platform.h"

void bc_rtc_read(u16* year, u8* month, u8* day, u8* hour, u8* minute, u8* second) {
    // One reading serves all six fields, so they describe the same moment.
    const plat::LocalTime t = plat::local_time();
    *year = static_cast<u16>(t.year);
    *month = static_cast<u8>(t.month);
    *day = static_cast<u8>(t.day);
    *hour = static_cast<u8>(t.hour);
    *minute = static_cast<u8>(t.minute);
    *second = static_cast<u8>(t.second);
}
