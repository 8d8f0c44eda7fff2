// Upper halves of the single-byte decoders, generated at build time by
// tools/decoders/gen_decoder_tables.py from the published mappings.
#pragma once

#include "board/types.h"

// ISO 8859: positions 0xA1 to 0xFF (95 entries).
extern const u16 ISO8859_2_UPPER[95];
extern const u16 ISO8859_3_UPPER[95];
extern const u16 ISO8859_4_UPPER[95];
extern const u16 ISO8859_5_UPPER[95];
extern const u16 ISO8859_6_UPPER[95];
extern const u16 ISO8859_7_UPPER[95];
extern const u16 ISO8859_8_UPPER[95];
extern const u16 ISO8859_9_UPPER[95];
extern const u16 ISO8859_10_UPPER[95];
extern const u16 ISO8859_11_UPPER[95];
extern const u16 ISO8859_13_UPPER[95];
extern const u16 ISO8859_14_UPPER[95];
extern const u16 ISO8859_15_UPPER[95];
extern const u16 ISO8859_16_UPPER[95];
// Windows code pages: positions 0x80 to 0xFF (128 entries).
extern const u16 CP1250_UPPER[128];
extern const u16 CP1251_UPPER[128];
extern const u16 CP1252_UPPER[128];
extern const u16 CP1253_UPPER[128];
// Windows-1254: positions 0x80 to 0x9F; the rest is ISO 8859-9.
extern const u16 CP1254_C1[32];
