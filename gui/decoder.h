// Character decoders: bytes of a string to character codes. Each takes the
// bytes, how many are available and an out count of bytes used, and returns
// a Unicode code point (txtdec_iso8859_1 returns the byte itself, which is
// the code of the Basic and Vietnam text fonts), or 0 at the end of the
// text or on an incomplete or invalid sequence.
#pragma once

#include "board/types.h"
#include "gui/gfx.h"

u32 txtdec_iso8859_1(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_2(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_3(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_4(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_5(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_6(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_7(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_8(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_9(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_10(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_11(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_13(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_14(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_15(const u8* b, s32 available, s32* used);
u32 txtdec_iso8859_16(const u8* b, s32 available, s32* used);
u32 txtdec_cp1250(const u8* b, s32 available, s32* used);
u32 txtdec_cp1251(const u8* b, s32 available, s32* used);
u32 txtdec_cp1252(const u8* b, s32 available, s32* used);
u32 txtdec_cp1253(const u8* b, s32 available, s32* used);
u32 txtdec_cp1254(const u8* b, s32 available, s32* used);
// Sequences of 1 to 6 bytes; overlong forms are not rejected.
u32 txtdec_utf8(const u8* b, s32 available, s32* used);
u32 txtdec_utf16(const u8* b, s32 available, s32* used, u8 little_endian);
u32 txtdec_utf16le(const u8* b, s32 available, s32* used);
u32 txtdec_utf16be(const u8* b, s32 available, s32* used);
u32 txtdec_utf32le(const u8* b, s32 available, s32* used);

// The table new contexts use when no text settings are registered:
// {0, 14, iso8859_1}, {0, 0, iso8859_1}.
extern const CharDecoder DEFAULT_DECODERS[2];

// Each edition's text settings: text_draw_default with one decoder
// {0x8000, 0x8000, the edition's decoder}: UTF-8 in the Japan edition,
// single bytes in the Basic and Vietnam editions.
extern const TextSettings TEXT_SETTINGS_B;
extern const TextSettings TEXT_SETTINGS_J;
extern const TextSettings TEXT_SETTINGS_V;
// The running edition's (g_edition); fw_main registers it at boot with
// gfx_set_text_settings(&TEXT_SETTINGS).
const TextSettings* text_settings();
#define TEXT_SETTINGS (*text_settings())
// The running edition's decoder.
CharDecodeFn text_decoder();
