// The character decoders and the decoder tables of the editions.
#include "gui/decoder.h"

#include "editions/edition.h"
#include "gui/decoder_tables.h"
#include "gui/font.h"

namespace {

// available is not read; exactly one byte is used.
u32 one_byte(const u8* b, s32 available, s32* used) {
    (void)available;
    *used = 1;
    return b[0];
}

// Bytes up to 0xA0 are unchanged.
u32 iso(const u16* upper, const u8* b, s32* used) {
    *used = 1;
    // The table starts at 0xA1: byte 0xA1 reads upper[0] and 0xFF reads upper[94].
    return b[0] <= 0xA0 ? b[0] : upper[b[0] - 0xA1];
}

// Bytes below 0x80 are unchanged.
u32 windows(const u16* upper, const u8* b, s32* used) {
    *used = 1;
    // Byte 0x80 reads upper[0] and 0xFF reads upper[127].
    return b[0] < 0x80 ? b[0] : upper[b[0] - 0x80];
}

}  // namespace

u32 txtdec_iso8859_1(const u8* b, s32 available, s32* used) { return one_byte(b, available, used); }

#define ORBA_ISO_DECODER(n)                                    \
    u32 txtdec_iso8859_##n(const u8* b, s32, s32* used) {      \
        return iso(ISO8859_##n##_UPPER, b, used);              \
    }
// Each use defines txtdec_iso8859_N over its ISO8859_N_UPPER table.
ORBA_ISO_DECODER(2)
ORBA_ISO_DECODER(3)
ORBA_ISO_DECODER(4)
ORBA_ISO_DECODER(5)
ORBA_ISO_DECODER(6)
ORBA_ISO_DECODER(7)
ORBA_ISO_DECODER(8)
ORBA_ISO_DECODER(9)
ORBA_ISO_DECODER(10)
ORBA_ISO_DECODER(11)
ORBA_ISO_DECODER(13)
ORBA_ISO_DECODER(14)
ORBA_ISO_DECODER(15)
ORBA_ISO_DECODER(16)
#undef ORBA_ISO_DECODER

u32 txtdec_cp1250(const u8* b, s32, s32* used) { return windows(CP1250_UPPER, b, used); }
u32 txtdec_cp1251(const u8* b, s32, s32* used) { return windows(CP1251_UPPER, b, used); }
u32 txtdec_cp1252(const u8* b, s32, s32* used) { return windows(CP1252_UPPER, b, used); }
u32 txtdec_cp1253(const u8* b, s32, s32* used) { return windows(CP1253_UPPER, b, used); }

u32 txtdec_cp1254(const u8* b, s32 available, s32* used) {
    // Only 0x80 to 0x9F come from the C1 table; every other byte goes through the iso8859_9
    // decoder.
    if (b[0] >= 0x80 && b[0] <= 0x9F) {
        *used = 1;
        return CP1254_C1[b[0] - 0x80];
    }
    return txtdec_iso8859_9(b, available, used);
}

u32 txtdec_utf8(const u8* b, s32 available, s32* used) {
    s32 pos = 0;
    // Stray continuation bytes are skipped.
    while (available > 0 && (b[pos] & 0xC0) == 0x80) {
        ++pos;
        --available;
    }
    // When only continuation bytes remain, 0 is returned and *used is left unchanged.
    if (available <= 0) return 0;
    const u8 lead = b[pos];
    if (lead < 0x80) {
        *used = pos + 1;
        return lead;
    }
    // Shifting the lead into the top byte and inverting it turns its leading ones into leading
    // zeros. For example, 0xE2 (1110 0010) gives 3, so this is a 3-byte sequence, and the mask
    // 0x7F >> 3 keeps 0010.
    const u32 ones = gfx_clz(~(static_cast<u32>(lead) << 24));
    // Leads 0xFE and 0xFF (7 or 8 ones) give 0 and use one byte.
    if (ones >= 7) {
        *used = pos + 1;
        return 0;
    }
    u32 code = lead & (0x7Fu >> ones);
    s32 i = pos + 1;
    --available;  // the lead byte
    // For example, E2 82 AC builds 2, then 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
    for (u32 k = 1; k < ones; ++k) {
        if (available <= 0) {
            *used = i;
            return 0;
        }
        // A non-continuation byte ends the sequence with 0. *used stops before that byte, so the
        // next call starts on it.
        if ((b[i] & 0xC0) != 0x80) {
            *used = i;
            return 0;
        }
        code = (code << 6) | (b[i] & 0x3F);
        ++i;
        --available;
    }
    *used = i;
    return code;
}

u32 txtdec_utf16(const u8* b, s32 available, s32* used, u8 little_endian) {
    s32 pos = 0;
    auto unit = [&](s32 at) -> u32 {
        return little_endian ? static_cast<u32>(b[at] | (b[at + 1] << 8))
                             : static_cast<u32>((b[at] << 8) | b[at + 1]);
    };
    while (available - pos >= 2) {
        const u32 u = unit(pos);
        pos += 2;
        if (u < 0xD800 || u > 0xDFFF) {
            *used = pos;
            return u;
        }
        // A high surrogate at the end of the input, or one not followed by a low surrogate, falls
        // through; the loop then reads the following unit as a fresh one.
        if (u <= 0xDBFF && available - pos >= 2) {
            const u32 low = unit(pos);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                *used = pos + 2;
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        // Any other surrogate is skipped.
    }
    *used = pos;
    return 0;
}

u32 txtdec_utf16le(const u8* b, s32 available, s32* used) {
    return txtdec_utf16(b, available, used, 1);
}

u32 txtdec_utf16be(const u8* b, s32 available, s32* used) {
    return txtdec_utf16(b, available, used, 0);
}

u32 txtdec_utf32le(const u8* b, s32 available, s32* used) {
    // With fewer than 4 bytes, 0 is returned and *used is not written.
    if (available < 4) return 0;
    *used = 4;
    return static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) |
           (static_cast<u32>(b[2]) << 16) | (static_cast<u32>(b[3]) << 24);
}

const CharDecoder DEFAULT_DECODERS[2] = {
    {0, 14, txtdec_iso8859_1},
    {0, 0, txtdec_iso8859_1},
};

namespace {
const CharDecoder DECODERS_SINGLE_BYTE[1] = {{TEXT_ENCODING, TEXT_CHARSET, txtdec_iso8859_1}};
const CharDecoder DECODERS_UTF8[1] = {{TEXT_ENCODING, TEXT_CHARSET, txtdec_utf8}};
}  // namespace

const TextSettings TEXT_SETTINGS_B = {text_draw_default, DECODERS_SINGLE_BYTE, TEXT_ENCODING, 1, 0};
const TextSettings TEXT_SETTINGS_J = {text_draw_default, DECODERS_UTF8, TEXT_ENCODING, 1, 0};
const TextSettings TEXT_SETTINGS_V = {text_draw_default, DECODERS_SINGLE_BYTE, TEXT_ENCODING, 1, 0};

const TextSettings* text_settings() {
    // Without an edition, or for any letter other than J and V, the Basic settings are returned.
    // Basic and Vietnam share the same single-byte decoder table.
    switch (g_edition ? g_edition->letter : 'B') {
    case 'J': return &TEXT_SETTINGS_J;
    case 'V': return &TEXT_SETTINGS_V;
    default: return &TEXT_SETTINGS_B;
    }
}

// Always the first decoder of the running edition's table.
CharDecodeFn text_decoder() { return text_settings()->decoders[0].decode; }
