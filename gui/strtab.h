// The edition's interface texts: every text is a number (its text id), and the
// edition's text table holds its wording in every language of the edition.
#pragma once

#include "board/types.h"

// The table is one little-endian block:
//   u16 text count T, u16 language count L, L x u16 LCID (column order),
//   T x L x u32 entries (column by column), then the string data.
// Only the header is fixed; the rest is read byte by byte.
#pragma pack(push, 1)
struct TextTable {
    u16 text_count;
    u16 language_count;
    // u16 lcid[language_count]; u32 entry[language_count * text_count]; string data
};
#pragma pack(pop)
static_assert(sizeof(TextTable) == 4);

// Entry fields.
constexpr u32 STRTAB_NO_DATA = 0xFFFF;       // the text has no characters of its own
constexpr u32 STRTAB_PACKED = 0x8000;        // packed 6-bit data at offset & 0x7FFF
constexpr u32 STRTAB_MAX_CHAIN = 16;         // references followed at most
constexpr u32 STRTAB_MAX_PREFIX = 31;

constexpr u32 strtab_entry(u32 offset, u32 ref_or_length, u32 prefix) {
    return (offset & 0xFFFF) | ((ref_or_length & 0x7FF) << 16) | ((prefix & 0x1F) << 27);
}

// Packed data's four punctuation characters: the letters that stand for them.
char strtab_packed_char(u32 value);

// The three editions' tables (generated from data/texts).
extern const TextTable* const UI_TEXT_TABLE_B;
extern const TextTable* const UI_TEXT_TABLE_J;
extern const TextTable* const UI_TEXT_TABLE_V;

// Text buffers: every caller fetches into a buffer of the running edition's
// length. Declare buffers with TEXT_BUFFER_MAX (the largest of the three) and
// pass TEXT_BUFFER_LEN, the running edition's length, as the size:
//   char text[TEXT_BUFFER_MAX]; strtab_get(id, text, TEXT_BUFFER_LEN);
constexpr u16 TEXT_BUFFER_LEN_B = 104;
constexpr u16 TEXT_BUFFER_LEN_J = 79;
constexpr u16 TEXT_BUFFER_LEN_V = 59;
constexpr u16 TEXT_BUFFER_MAX = 104;
u16 text_buffer_len();
#define TEXT_BUFFER_LEN (text_buffer_len())

// The running edition's table (by g_edition); fw_main passes it to
// strtab_init at boot.
const TextTable* ui_text_table();
#define UI_TEXT_TABLE (ui_text_table())

// Takes the table into the module; returns the start of its string data.
const u8* strtab_init(const TextTable* table);
// Makes the column of lcid current: 1; no such column: 0, column unchanged.
u8 strtab_select_language(u16 lcid);
// Copies text id into dst (at most size - 1 characters, always terminated
// when size > 0); returns the number of characters written. An id at or
// beyond the table's count gives an empty text.
u16 strtab_get(u32 text_id, char* dst, u16 size);
// The current table's number of texts (0 before strtab_init).
u16 strtab_text_count();
// The current column (0 after start).
u16 strtab_current_column();
