// Types and constants shared by every layer of the firmware.
#pragma once

#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s8 = std::int8_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using s64 = std::int64_t;
using f32 = float;

// Both corners inclusive.
#pragma pack(push, 1)
struct Rect {
    s16 left, top, right, bottom;
};
#pragma pack(pop)
static_assert(sizeof(Rect) == 8);

// Firmware colours are 0xRRGGBB; the display driver turns them into host
// colours.
constexpr u32 COLOUR_BACKGROUND = 0xEFF0F1;
constexpr u32 COLOUR_HEADER = 0xFF8000;
constexpr u32 COLOUR_POPUP = 0xFFA500;
constexpr u32 COLOUR_GREY_LIGHT = 0xC0C0C0;
constexpr u32 COLOUR_GREY = 0x808080;
constexpr u32 COLOUR_CHANNEL_A = 0x0000FF;
constexpr u32 COLOUR_CHANNEL_B = 0xFF0000;
constexpr u32 COLOUR_BLACK = 0x000000;
constexpr u32 COLOUR_WHITE = 0xFFFFFF;

// Screen results.
constexpr u8 RESULT_POWER_OFF = 7;
constexpr u8 RESULT_EMPTY_LIST = 128;
constexpr u8 RESULT_BACK = 253;
constexpr u8 RESULT_HOME = 254;

// Error codes: group in the high byte, number in the low byte.
constexpr u16 ERR_FILE_NOT_FOUND = 1284;
// A file of the card could not be written, removed or renamed (a
// write-protected card, a full card): what the card held before stays.
constexpr u16 ERR_FILE_WRITE = 1285;
// The card took the change (a new file, or a file removed) but reported an
// error as it did (its folder failed to reach the disk): the change is in
// place and the next start finds it, so screens keep showing it; the file
// error box says the card's error all the same, as for ERR_FILE_WRITE (see
// board/card_report.h).
constexpr u16 ERR_FILE_WRITE_IN_PLACE = 1286;
constexpr u16 ERR_HEADER_CHECKSUM = 1793;
constexpr u16 ERR_PICTURE_TOO_WIDE = 1797;
constexpr u16 ERR_BLOCK_MISSING = 1799;
constexpr u16 ERR_HELP_HISTORY_EMPTY = 1800;
constexpr u16 ERR_NO_GUIDE_PICTURE = 1801;
constexpr u16 TMR_ERR_NO_CALLBACK = 513;
constexpr u16 TMR_ERR_BAD_ID = 514;
