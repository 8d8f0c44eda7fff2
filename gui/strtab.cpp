#include "gui/strtab.h"

#include <cstring>

#include "editions/edition.h"

namespace {

// Module state: one table at a time.
u16 g_text_count = 0;
u16 g_language_count = 0;
const u8* g_lcids = nullptr;
const u8* g_entries = nullptr;
const u8* g_strings = nullptr;
u16 g_column = 0;

u16 rd16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
u32 rd32(const u8* p) {
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) |
           (static_cast<u32>(p[2]) << 16) | (static_cast<u32>(p[3]) << 24);
}

u32 entry_of(u32 id) {
    const u32 index = static_cast<u32>(g_column) * g_text_count + id;
    return rd32(g_entries + 4u * index);
}

u32 entry_offset(u32 e) { return e & 0xFFFF; }
u32 entry_field(u32 e) { return (e >> 16) & 0x7FF; }
u32 entry_prefix(u32 e) { return e >> 27; }

// Writes characters at logical positions; only positions below limit (size - 1)
// reach the buffer, so a long text is cut and the terminator always fits.
struct Out {
    char* dst;
    u32 limit;
    u32 pos;
    void put(char c) {
        if (pos < limit) dst[pos] = c;
        ++pos;
    }
};

// Reads 6-bit value k of a packed stream.
u32 packed_value(const u8* data, u32 k) {
    const u32 bit = 6 * k;
    const u32 byte = bit / 8;
    const u32 shift = bit % 8;
    u32 word = data[byte];
    if (shift > 2) word |= static_cast<u32>(data[byte + 1]) << 8;
    return (word >> shift) & 0x3F;
}

// Reads count values after skipping skip; a 0 value ends the entry.
void unpack(Out& out, const u8* data, u32 skip, u32 count) {
    for (u32 k = 0; k < skip + count; ++k) {
        const u32 v = packed_value(data, k);
        if (v == 0) return;
        if (k < skip) continue;
        if (out.pos >= out.limit) return;  // buffer full
        out.put(strtab_packed_char(v));
    }
}

}  // namespace

char strtab_packed_char(u32 value) {
    const char c = static_cast<char>((value & 0x3F) | 0x40);
    switch (c) {
        case '[': return ' ';
        case '\\': return '.';
        case ']': return ',';
        case '^': return '-';
        default: return c;
    }
}

u16 text_buffer_len() {
    switch (g_edition ? g_edition->letter : 'B') {
        case 'J': return TEXT_BUFFER_LEN_J;
        case 'V': return TEXT_BUFFER_LEN_V;
        default: return TEXT_BUFFER_LEN_B;
    }
}

const TextTable* ui_text_table() {
    switch (g_edition ? g_edition->letter : 'B') {
        case 'J': return UI_TEXT_TABLE_J;
        case 'V': return UI_TEXT_TABLE_V;
        default: return UI_TEXT_TABLE_B;
    }
}

const u8* strtab_init(const TextTable* table) {
    const u8* p = reinterpret_cast<const u8*>(table);
    g_text_count = rd16(p);
    g_language_count = rd16(p + 2);
    g_lcids = p + 4;
    g_entries = g_lcids + 2u * g_language_count;
    g_strings = g_entries + 4u * g_text_count * g_language_count;
    g_column = 0;
    return g_strings;
}

u8 strtab_select_language(u16 lcid) {
    for (u16 c = 0; c < g_language_count; ++c) {
        if (rd16(g_lcids + 2u * c) == lcid) {
            g_column = c;
            return 1;
        }
    }
    return 0;
}

u16 strtab_text_count() { return g_text_count; }

unsigned edition_text_count() { return ui_text_table()->text_count; }
u16 strtab_current_column() { return g_column; }

u16 strtab_get(u32 text_id, char* dst, u16 size) {
    if (dst == nullptr || size == 0) return 0;
    dst[0] = '\0';
    // A title id read from a damaged stored file may lie beyond the table.
    if (g_entries == nullptr || text_id >= g_text_count) return 0;

    // Follow the prefix references (at most 16).
    u32 chain[STRTAB_MAX_CHAIN + 1];
    u32 n = 0;
    chain[0] = entry_of(text_id);
    while (entry_prefix(chain[n]) != 0 && n < STRTAB_MAX_CHAIN) {
        const u32 ref = entry_field(chain[n]);
        if (ref >= g_text_count) break;
        chain[n + 1] = entry_of(ref);
        ++n;
    }

    Out out{dst, static_cast<u32>(size) - 1, 0};
    // From the deepest reference back to the text itself; each referenced text
    // supplies the characters up to the prefix length of the text above it.
    for (u32 k = n + 1; k-- > 0;) {
        const u32 e = chain[k];
        const u32 offset = entry_offset(e);
        // The deepest entry of a cut chain counts as having no prefix.
        // (Its field then names a text, so it gives no explicit length either.)
        const u32 length = entry_prefix(e) != 0 ? 0 : entry_field(e);
        const u32 wanted = k > 0 ? entry_prefix(chain[k - 1]) : 0;
        if (offset == STRTAB_NO_DATA) {
            if (out.pos < out.limit) dst[out.pos] = '\0';
            if (k == 0) break;
            continue;
        }
        if ((offset & STRTAB_PACKED) == 0) {
            const u8* data = g_strings + offset;
            if (k > 0) {
                // A prefix shorter than what deeper texts already wrote is
                // clamped: the text keeps the first `wanted` characters.
                const u32 count = wanted > out.pos ? wanted - out.pos : 0;
                for (u32 i = 0; i < count; ++i) out.put(static_cast<char>(data[i]));
                out.pos = wanted;
            } else if (length != 0) {
                for (u32 i = 0; i < length && out.pos < out.limit; ++i)
                    out.put(static_cast<char>(data[i]));
            } else {
                for (u32 i = 0; data[i] != 0 && out.pos < out.limit; ++i)
                    out.put(static_cast<char>(data[i]));
            }
        } else {
            if (out.pos > out.limit) break;
            const u8* data = g_strings + (offset & 0x7FFF);
            if (k > 0) {
                if (length != 0) {
                    unpack(out, data, length >> 6, wanted);
                } else {
                    const u32 count = wanted > out.pos ? wanted - out.pos : 0;
                    unpack(out, data, 0, count);
                }
                if (out.pos > wanted) out.pos = wanted;
            } else if (length != 0) {
                unpack(out, data, length >> 6, length & 0x3F);
            } else {
                unpack(out, data, 0, 1024);
            }
        }
    }

    const u32 len = out.pos < out.limit ? out.pos : out.limit;
    dst[len] = '\0';
    return static_cast<u16>(len);
}
