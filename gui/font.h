// Bitmap fonts, glyph rendering, string drawing and measuring.
//
// Every font begins with four bytes (flags, nominal width, height, ascent).
// Glyph records are: length (including these two bytes, at most 255),
// width in pixels, then the pixel stream, row by row without row ends,
// either run-length coded (font flag bit 0) or one bit per pixel.
#pragma once

#include "board/types.h"
#include "gui/decoder.h"
#include "gui/gfx.h"

constexpr u8 FONT_FLAG_RLE = 0x01;
constexpr u8 FONT_FLAG_CALLBACK = 0x20;  // the exact value, not a bit
constexpr u8 FONT_FLAG_MULTI_RANGE = 0x40;
constexpr u8 FONT_FLAG_SINGLE_RANGE = 0x80;

// The character set of the edition's text fonts.
constexpr s16 TEXT_CHARSET = static_cast<s16>(0x8000);
constexpr s16 TEXT_ENCODING = static_cast<s16>(0x8000);

#pragma pack(push, 1)
struct Font {
    u8 flags;
    u8 nominal_width;  // advance of a character without a glyph
    u8 height;         // line height; every glyph has this many rows
    u8 ascent;         // top of the line to the base line
};

// Codes 32 to 126; offset k locates the glyph of code 32 + k from the start
// of the glyph data. The 96th entry is unused.
struct AsciiFont {
    Font head;
    u16 offsets[96];
    const u8* glyphs;
};

struct SingleRangeFont {
    Font head;
    u8 first;
    u8 last;
    const u16* offsets;  // one per code from first to last
    const u8* glyphs;
};

// Each entry is given the font's user word.
struct FontCallbacks {
    void (*metrics)(u32 user, u8* flags, u8* nominal_width, u8* height, u8* ascent);
    const u8* (*glyph)(u32 user, u32 code, u8* width);
    s16 (*charset)(u32 user);
    u32 (*range_count)(u32 user);
    u32 (*range_info)(u32 user, u32 index, u32* first);  // number of codes
};

struct CallbackFont {
    Font head;  // flags 0x20; the other three bytes carry nothing
    u32 user;
    const FontCallbacks* callbacks;
};
#pragma pack(pop)
static_assert(sizeof(Font) == 4);
static_assert(sizeof(AsciiFont) == 4 + 192 + sizeof(void*));

// A multi-range font (flags 0x40) is one self-contained byte block:
//   0  flags, nominal width, height, ascent
//   4  u16 character-set id
//   6  u16 number of ranges R
//   8  R x {u32 first code, u32 number of codes, u32 offset of the range's
//          glyph offset table from the start of the font}
//   table: per code a u32 offset of its glyph record from the table's
//          start, 0 = no glyph; the glyph records follow.
// Its Font* points at the block's first byte.

// ---------------------------------------------------------------- context
// Sets the font and reselects the decoder; the chosen index or -1.
s32 text_set_font(DrawContext* ctx, const Font* font);
s32 text_set_decoders(DrawContext* ctx, const CharDecoder* table, u8 count);
s32 text_set_encoding(DrawContext* ctx, s16 encoding);
// The first entry matching the context's encoding and the font's character
// set becomes current and is returned; none: entry 0 and -1; no font: -1.
s32 text_select_decoder(DrawContext* ctx);
// One character code through the current decoder; 0 ends the text.
u32 text_decode_char(const DrawContext* ctx, const u8* bytes, s32 length, s32* used);

// ---------------------------------------------------------------- strings
// Width in pixels; length is a byte count, or -1 for up to the NUL.
s32 text_width(const DrawContext* ctx, const char* text, s32 length);
// Through the context's text function; all system callers draw with
// opaque 0 (transparent).
void text_draw(DrawContext* ctx, const char* text, s32 length, s32 x, s32 y, u8 opaque);
void text_draw_default(DrawContext* ctx, const char* text, s32 length, s32 x, s32 y, u8 opaque);
// Paints one glyph record with its top left corner at (x, y).
void glyph_render(DrawContext* ctx, const u8* glyph, s32 x, s32 y, u8 rle, u8 opaque);

// ---------------------------------------------------------------- fonts
const u8* font_find_glyph(const Font* font, u32 code, u8* width);
const u8* font_glyph_ascii(const Font* font, u32 code, u8* width);
const u8* font_glyph_ranges(const Font* font, u32 code, u8* width);
void font_get_metrics(const Font* font, u8* flags, u8* nominal_width, u8* height, u8* ascent);
u8 font_height(const Font* font);
u8 font_ascent(const Font* font);
u8 font_max_width(const Font* font);
s16 font_charset(const Font* font);
u32 font_range_count(const Font* font);
// Number of codes of range `index`, its first code through `first`; 0 for a
// range that does not exist.
u32 font_range_info(const Font* font, u32 index, u32* first);

// ---------------------------------------------------------------- built-in fonts
// The ASCII fonts, the same in every edition.
extern const AsciiFont ASCII_FONT_10_DATA;
extern const AsciiFont ASCII_FONT_13_DATA;
extern const AsciiFont ASCII_FONT_14_DATA;
extern const AsciiFont ASCII_FONT_16_DATA;
extern const AsciiFont ASCII_FONT_17_DATA;
extern const AsciiFont ASCII_FONT_21_DATA;
extern const AsciiFont ASCII_FONT_21B_DATA;
extern const AsciiFont ASCII_FONT_22_DATA;
extern const AsciiFont ASCII_FONT_25_DATA;
extern const AsciiFont ASCII_FONT_40_DATA;
inline constexpr const Font* ASCII_FONT_10 = &ASCII_FONT_10_DATA.head;
inline constexpr const Font* ASCII_FONT_13 = &ASCII_FONT_13_DATA.head;
inline constexpr const Font* ASCII_FONT_14 = &ASCII_FONT_14_DATA.head;
inline constexpr const Font* ASCII_FONT_16 = &ASCII_FONT_16_DATA.head;
inline constexpr const Font* ASCII_FONT_17 = &ASCII_FONT_17_DATA.head;
inline constexpr const Font* ASCII_FONT_21 = &ASCII_FONT_21_DATA.head;
inline constexpr const Font* ASCII_FONT_21B = &ASCII_FONT_21B_DATA.head;
inline constexpr const Font* ASCII_FONT_22 = &ASCII_FONT_22_DATA.head;
inline constexpr const Font* ASCII_FONT_25 = &ASCII_FONT_25_DATA.head;
inline constexpr const Font* ASCII_FONT_40 = &ASCII_FONT_40_DATA.head;

// The edition's four text fonts (multi-range, character set 0x8000, one
// range from code 1), chosen by the running edition (g_edition). Resolve
// them when drawing, not in static initialisers: the edition is set at
// start-up.
enum : u8 { TEXT_SIZE_S = 0, TEXT_SIZE_M = 1, TEXT_SIZE_L = 2, TEXT_SIZE_XL = 3 };
const Font* text_font(u8 size);
// The same for a given edition letter ('B', 'J', 'V'); nullptr otherwise.
const Font* text_font_of(char edition, u8 size);
#define TEXT_FONT_S (text_font(TEXT_SIZE_S))
#define TEXT_FONT_M (text_font(TEXT_SIZE_M))
#define TEXT_FONT_L (text_font(TEXT_SIZE_L))
#define TEXT_FONT_XL (text_font(TEXT_SIZE_XL))

// Every built-in font, for galleries and checks.
struct NamedFont {
    const char* name;  // "ASCII_FONT_13", "TEXT_FONT_S" ...
    char edition;      // 0 for the ASCII fonts, else 'B', 'J' or 'V'
    const Font* font;
};
extern const NamedFont BUILTIN_FONTS[];
extern const u32 BUILTIN_FONT_COUNT;
