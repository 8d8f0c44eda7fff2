// The generated fonts: their metrics, kinds, and every glyph record's format.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/font.h"

namespace {

struct Metrics {
    const char* name;
    char edition;
    u8 nominal, height, ascent;
};

const Metrics EXPECTED[] = {
    {"ASCII_FONT_10", 0, 5, 10, 8},
    {"ASCII_FONT_13", 0, 10, 13, 10},  {"ASCII_FONT_14", 0, 14, 14, 11},
    {"ASCII_FONT_16", 0, 16, 16, 12},  {"ASCII_FONT_17", 0, 15, 17, 13},
    {"ASCII_FONT_21", 0, 19, 21, 16},  {"ASCII_FONT_21B", 0, 18, 21, 16},
    {"ASCII_FONT_22", 0, 23, 22, 17},  {"ASCII_FONT_25", 0, 23, 25, 19},
    {"ASCII_FONT_40", 0, 42, 40, 30},
    {"TEXT_FONT_S", 'B', 14, 18, 14},  {"TEXT_FONT_M", 'B', 18, 22, 17},
    {"TEXT_FONT_L", 'B', 26, 31, 24},  {"TEXT_FONT_XL", 'B', 36, 45, 35},
    {"TEXT_FONT_S", 'J', 16, 19, 16},  {"TEXT_FONT_M", 'J', 20, 24, 20},
    {"TEXT_FONT_L", 'J', 30, 34, 28},  {"TEXT_FONT_XL", 'J', 40, 45, 37},
    {"TEXT_FONT_S", 'V', 14, 19, 16},  {"TEXT_FONT_M", 'V', 18, 23, 19},
    {"TEXT_FONT_L", 'V', 27, 33, 27},  {"TEXT_FONT_XL", 'V', 37, 45, 36},
};

// Walks a record's stream on its own terms and reports what it covers.
struct StreamCheck {
    bool complete = true;   // no escape cut by the record's end
    u32 covered = 0;        // pixels up to the end of the last foreground run
};

StreamCheck walk(const u8* g, bool rle) {
    StreamCheck s;
    const u32 len = g[0];
    u32 pos = 0;  // pixel position
    if (rle) {
        for (u32 i = 2; i < len; ++i) {
            u32 bg = 0, fg = 0;
            if (g[i] != 0) {
                bg = g[i] >> 4;
                fg = g[i] & 0x0F;
            } else {
                if (i + 1 >= len) {
                    s.complete = false;
                    break;
                }
                const u8 d = g[++i];
                if (d & 0x80)
                    fg = (d & 0x7Fu) * 8;
                else
                    bg = d * 8u;
            }
            pos += bg + fg;
            if (fg) s.covered = pos;
        }
    } else {
        for (u32 bit = 0; bit < (len - 2) * 8; ++bit)
            if ((g[2 + bit / 8] >> (7 - bit % 8)) & 1) s.covered = bit + 1;
    }
    return s;
}

}  // namespace

TEST(BuiltinFonts, MetricsAndKinds) {
    ASSERT_EQ(BUILTIN_FONT_COUNT, sizeof(EXPECTED) / sizeof(EXPECTED[0]));
    for (u32 i = 0; i < BUILTIN_FONT_COUNT; ++i) {
        const NamedFont& nf = BUILTIN_FONTS[i];
        const Metrics& m = EXPECTED[i];
        SCOPED_TRACE(std::string(nf.name) + " " + (nf.edition ? nf.edition : '-'));
        EXPECT_STREQ(nf.name, m.name);
        EXPECT_EQ(nf.edition, m.edition);
        u8 flags = 0, nominal = 0, height = 0, ascent = 0;
        font_get_metrics(nf.font, &flags, &nominal, &height, &ascent);
        EXPECT_EQ(nominal, m.nominal);
        EXPECT_EQ(height, m.height);
        EXPECT_EQ(ascent, m.ascent);
        u32 first = 0;
        const u32 count = font_range_info(nf.font, 0, &first);
        EXPECT_EQ(font_range_info(nf.font, 1, &first), 0u);
        if (nf.edition) {
            EXPECT_EQ(flags & 0xFE, FONT_FLAG_MULTI_RANGE);
            EXPECT_EQ(font_charset(nf.font), TEXT_CHARSET);
            EXPECT_EQ(font_range_count(nf.font), 1u);
            font_range_info(nf.font, 0, &first);
            EXPECT_EQ(first, 1u);
            EXPECT_GE(count, 127u);
            EXPECT_EQ(nf.font, text_font_of(nf.edition, static_cast<u8>((i - 10) % 4)));
        } else {
            EXPECT_EQ(flags & 0xFE, 0);
            EXPECT_EQ(font_charset(nf.font), 0);
            EXPECT_EQ(first, 32u);
            EXPECT_EQ(count, 96u);
        }
        // Every printable ASCII character has a glyph, so the fallbacks exist.
        for (u32 c = 32; c <= 126; ++c) EXPECT_TRUE(font_find_glyph(nf.font, c, nullptr)) << c;
    }
    EXPECT_EQ(ASCII_FONT_21B, BUILTIN_FONTS[6].font);
}

TEST(BuiltinFonts, EveryGlyphRecordKeepsToTheFormat) {
    for (u32 i = 0; i < BUILTIN_FONT_COUNT; ++i) {
        const NamedFont& nf = BUILTIN_FONTS[i];
        SCOPED_TRACE(std::string(nf.name) + " " + (nf.edition ? nf.edition : '-'));
        u32 first = 0;
        const u32 count = font_range_info(nf.font, 0, &first);
        const bool rle = nf.font->flags & FONT_FLAG_RLE;
        u32 glyphs = 0;
        for (u32 code = first; code < first + count; ++code) {
            u8 width = 0;
            const u8* g = font_find_glyph(nf.font, code, &width);
            if (!g) continue;
            ++glyphs;
            EXPECT_GE(g[0], 2) << code;
            EXPECT_GE(g[1], 1) << code;
            EXPECT_EQ(width, g[1]) << code;
            const StreamCheck s = walk(g, rle);
            EXPECT_TRUE(s.complete) << code;
            EXPECT_LE(s.covered, u32{g[1]} * nf.font->height) << code;
        }
        EXPECT_GE(glyphs, 95u);
    }
}

namespace {

// The pixels of a glyph record, row by row.
std::vector<u8> glyph_pixels(const u8* g, u32 height, bool rle = true) {
    std::vector<u8> pix(static_cast<size_t>(g[1]) * height, 0);
    if (!rle) {
        for (size_t bit = 0; bit < (g[0] - 2u) * 8u && bit < pix.size(); ++bit)
            pix[bit] = (g[2 + bit / 8] >> (7 - bit % 8)) & 1;
        return pix;
    }
    size_t pos = 0;
    for (u32 i = 2; i < g[0]; ++i) {
        u32 bg = 0, fg = 0;
        if (g[i] != 0) {
            bg = g[i] >> 4;
            fg = g[i] & 0x0F;
        } else {
            const u8 d = g[++i];
            (d & 0x80 ? fg : bg) = (d & 0x7Fu) * 8;
        }
        pos += bg;
        for (u32 k = 0; k < fg && pos < pix.size(); ++k) pix[pos++] = 1;
    }
    return pix;
}

// Rows of a glyph that hold ink.
u32 ink_rows(const Font* f, u32 code) {
    const u8* g = font_find_glyph(f, code, nullptr);
    if (!g) return 0;
    const auto pix = glyph_pixels(g, f->height);
    u32 rows = 0;
    for (u32 y = 0; y < f->height; ++y)
        for (u32 x = 0; x < g[1]; ++x)
            if (pix[y * g[1] + x]) {
                ++rows;
                break;
            }
    return rows;
}

}  // namespace

// Glyphs at the edges of the fonts' ranges and cells.
TEST(BuiltinFonts, EdgeGlyphs) {
    // Codes 1 to 31 and 127 of every text font: a blank as wide as the space.
    for (u32 i = 0; i < BUILTIN_FONT_COUNT; ++i) {
        const NamedFont& nf = BUILTIN_FONTS[i];
        if (!nf.edition) continue;
        u8 space = 0;
        ASSERT_TRUE(font_find_glyph(nf.font, ' ', &space));
        for (u32 code = 1; code <= 127; code = code == 31 ? 127 : code + 1) {
            u8 width = 0;
            const u8* g = font_find_glyph(nf.font, code, &width);
            ASSERT_TRUE(g) << nf.name << " " << nf.edition << " code " << code;
            EXPECT_EQ(width, space) << nf.name << " " << nf.edition << " code " << code;
            EXPECT_EQ(ink_rows(nf.font, code), 0u) << nf.name << " " << nf.edition << " code " << code;
        }
    }
    // The backtick rises above the ascent of these fonts; lowered into the
    // cell it keeps every row of its stroke.
    const struct {
        const Font* font;
        u32 rows;
    } backtick[] = {{ASCII_FONT_16, 3}, {ASCII_FONT_17, 3}, {ASCII_FONT_21, 4}, {ASCII_FONT_21B, 4},
                    {ASCII_FONT_22, 4}, {ASCII_FONT_25, 5}, {ASCII_FONT_40, 7}};
    for (const auto& b : backtick) EXPECT_EQ(ink_rows(b.font, '`'), b.rows) << int(b.font->height);
}

// Letters drawn side by side keep at least one column of background between
// their ink, so that no two of them read as one ("Cu" of "Current" in the
// small text font once did). The firmware sets each glyph at the pen and
// moves the pen by the glyph's width, so a pair keeps apart exactly when the
// blank columns at the right of the first and at the left of the second add
// up to one or more. Glyphs made to join their neighbours (the underscore)
// are left out.
TEST(BuiltinFonts, EveryPairOfLettersOfATextFontKeepsAColumnApart) {
    int touching = 0;
    std::string examples;
    for (u32 i = 0; i < BUILTIN_FONT_COUNT; ++i) {
        const NamedFont& nf = BUILTIN_FONTS[i];
        if (!nf.edition) continue;
        const bool rle = nf.font->flags & FONT_FLAG_RLE;
        const u32 height = nf.font->height;
        u32 first = 0;
        const u32 count = font_range_info(nf.font, 0, &first);
        // Per glyph with ink: blank columns at its left and at its right.
        struct Sides {
            u32 code;
            s32 left, right;
        };
        std::vector<Sides> sides;
        for (u32 code = first; code < first + count; ++code) {
            if (code == '_') continue;
            const u8* g = font_find_glyph(nf.font, code, nullptr);
            if (!g) continue;
            const s32 w = g[1];
            const auto pix = glyph_pixels(g, height, rle);
            s32 lo = w, hi = -1;
            for (u32 y = 0; y < height; ++y)
                for (s32 x = 0; x < w; ++x)
                    if (pix[y * w + x]) {
                        lo = std::min(lo, x);
                        hi = std::max(hi, x);
                    }
            if (hi >= 0) sides.push_back({code, lo, w - 1 - hi});
        }
        // Name the glyphs that reach an edge of their cell, where one of the
        // other kind follows or precedes them.
        auto name = [](u32 code) {
            return code > 32 && code < 127 ? std::string(1, static_cast<char>(code))
                                           : "#" + std::to_string(code);
        };
        std::string ends, starts;
        int pairs = 0;
        for (const Sides& a : sides)
            for (const Sides& b : sides)
                if (a.right + b.left < 1) ++pairs;
        if (pairs == 0) continue;
        for (const Sides& a : sides) {
            if (a.right == 0) ends += " " + name(a.code);
            if (a.left == 0) starts += " " + name(a.code);
        }
        touching += pairs;
        examples += std::string("\n") + nf.name + " " + nf.edition + ": " + std::to_string(pairs) +
                    " pairs; ink up to the right edge:" + ends + "; ink from the left edge:" + starts;
    }
    EXPECT_EQ(touching, 0) << "pairs of glyphs whose ink touches:" << examples;
}
