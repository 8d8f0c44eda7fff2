// Glyph lookup, the glyph renderer, and string drawing and measuring.
#include <cstring>

#include "gui/font.h"

namespace {

const u8* bytes_of(const Font* f) { return reinterpret_cast<const u8*>(f); }

// Builds the value from single bytes, low byte first, so it reads at any alignment: bytes 10 02 00
// 00 give 0x210.
u32 read_u32(const u8* p) {
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) |
           (static_cast<u32>(p[2]) << 16) | (static_cast<u32>(p[3]) << 24);
}

u16 read_u16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

// Compares the whole flags byte rather than testing one bit, so a font whose flags hold the
// callback flag together with any other bit takes the table paths.
bool is_callback(const Font* f) { return f->flags == FONT_FLAG_CALLBACK; }

const CallbackFont* as_callback(const Font* f) { return reinterpret_cast<const CallbackFont*>(f); }

// Walks a glyph's pixel stream: each step yields a background run and then
// a foreground run. Reads stay within the record's length byte.
class PixelStream {
public:
    // glyph[0] is the record's length in bytes, its length and width bytes included, and the runs
    // start at byte 2.
    PixelStream(const u8* glyph, bool rle) : g_(glyph), len_(glyph[0]), rle_(rle) {}

    bool next(u32& background, u32& foreground) {
        background = foreground = 0;
        if (rle_) {
            if (pos_ >= len_) return false;
            // The high nibble is the background run and the low nibble the foreground run, so 0x35
            // gives 3 background then 5 foreground pixels; 0x00 escapes to a long run.
            const u8 c = g_[pos_++];
            if (c != 0) {
                background = c >> 4;
                foreground = c & 0x0F;
                return true;
            }
            // An escape whose second byte lies past the record ends it.
            if (pos_ >= len_) return false;
            const u8 d = g_[pos_++];
            // Bit 7 chooses a foreground run, and the low seven bits count groups of eight pixels,
            // with the other run 0: 0x84 gives 32 foreground pixels, 0x05 gives 40 background
            // pixels.
            if (d & 0x80)
                foreground = static_cast<u32>(d & 0x7F) * 8;
            else
                background = static_cast<u32>(d) * 8;
            return true;
        }
        // In bit mode the data holds (length - 2) * 8 pixels, 0 for background and 1 for
        // foreground; a record of 2 bytes or fewer holds none.
        const u32 total = len_ > 2 ? (len_ - 2u) * 8u : 0u;
        if (bit_ >= total) return false;
        // A step takes the zeros up to the next 1, then the ones up to the next 0; data that
        // starts with a 1 gives a first background run of 0.
        while (bit_ < total && !bit(bit_)) {
            ++background;
            ++bit_;
        }
        while (bit_ < total && bit(bit_)) {
            ++foreground;
            ++bit_;
        }
        return true;
    }

private:
    bool bit(u32 i) const { return (g_[2 + i / 8] >> (7 - i % 8)) & 1; }

    const u8* g_;
    u32 len_;
    bool rle_;
    u32 pos_ = 2;
    u32 bit_ = 0;
};

// Where a glyph's runs are painted: the current row and column inside the
// glyph cell, advancing across row ends.
struct RunPainter {
    DrawContext* ctx;
    // x and y are the glyph cell's top-left corner; row and col are the next pixel's place in the
    // cell, with width pixels to a row.
    s32 x, y;
    u32 width;
    u32 row = 0;
    u32 col = 0;

    // false once the run meets a row below the clip: rendering ends.
    bool paint(u32 run, bool draw, u32 colour) {
        const Rect& c = ctx->clip;
        const DisplayDriver* d = ctx->display;
        // A run that crosses a row end goes on at column 0 of the next row: with width 8, col 6
        // and a run of 5, a 2-pixel span ends the row and a 3-pixel span starts the next one. With
        // draw false the position still moves.
        while (run > 0) {
            const s32 py = y + static_cast<s32>(row);
            // A row below the clip ends the glyph; rows above it are stepped through undrawn so
            // the position stays right.
            if (py > c.bottom) return false;
            u32 span;
            // Two or more pixels left in the row go out as one clipped hline; a lone pixel, or the
            // row's last column, uses set_pixel.
            if (run >= 2 && col + 1 < width) {
                span = run < width - col ? run : width - col;
                if (draw && py >= c.top) {
                    s32 a = x + static_cast<s32>(col);
                    s32 b = a + static_cast<s32>(span) - 1;
                    if (b >= c.left && a <= c.right) {
                        if (a < c.left) a = c.left;
                        if (b > c.right) b = c.right;
                        if (a <= b) d->hline(d->user, a, b, py, colour);
                    }
                }
            } else {
                span = 1;
                const s32 px = x + static_cast<s32>(col);
                if (draw && py >= c.top && px >= c.left && px <= c.right)
                    d->set_pixel(d->user, px, py, colour);
            }
            col += span;
            run -= span;
            if (col >= width) {
                col = 0;
                ++row;
            }
        }
        return true;
    }
};

// A glyph for the code, or the '.' glyph, or the ' ' glyph; nullptr when
// the font has none of them.
const u8* glyph_or_fallback(const Font* font, u32 code, u8* width) {
    // Table lookups write width only when they find a glyph, so when none is found the caller's
    // value stays.
    const u8* g = font_find_glyph(font, code, width);
    if (!g) g = font_find_glyph(font, 0x2E, width);
    if (!g) g = font_find_glyph(font, 0x20, width);
    return g;
}

s32 byte_length(const char* text, s32 length) {
    // A negative length means the text is NUL-terminated.
    if (length >= 0) return length;
    return static_cast<s32>(std::strlen(text));
}

}  // namespace

// ---------------------------------------------------------------- context

s32 text_select_decoder(DrawContext* ctx) {
    // Without a font the selection is kept. Otherwise the first decoder matching both the encoding
    // and the font's charset wins, and no match selects index 0 and returns -1.
    if (!ctx->font) return -1;
    const s16 charset = font_charset(ctx->font);
    for (u32 i = 0; i < ctx->decoder_count; ++i) {
        if (ctx->decoders[i].encoding == ctx->encoding && ctx->decoders[i].charset == charset) {
            ctx->selected_decoder = static_cast<u8>(i);
            return static_cast<s32>(i);
        }
    }
    ctx->selected_decoder = 0;
    return -1;
}

// Each setter stores its value and then selects again, so font, decoders and encoding may be set
// in any order.
s32 text_set_font(DrawContext* ctx, const Font* font) {
    ctx->font = font;
    return text_select_decoder(ctx);
}

s32 text_set_decoders(DrawContext* ctx, const CharDecoder* table, u8 count) {
    ctx->decoders = table;
    ctx->decoder_count = count;
    return text_select_decoder(ctx);
}

s32 text_set_encoding(DrawContext* ctx, s16 encoding) {
    ctx->encoding = encoding;
    return text_select_decoder(ctx);
}

u32 text_decode_char(const DrawContext* ctx, const u8* bytes, s32 length, s32* used) {
    // A zero length leaves *used unset; the callers set it to 0 first, and code 0 ends their
    // loops.
    if (length == 0) return 0;
    if (ctx->decoders && ctx->decoder_count > 0) {
        // The selection can lie past the table when a shorter table was set while there was no
        // font; decoder 0 is used then.
        const u8 i = ctx->selected_decoder < ctx->decoder_count ? ctx->selected_decoder : 0;
        return ctx->decoders[i].decode(bytes, length, used);
    }
    // Without a table a byte is taken as signed: bytes from 0x80 up become
    // codes no font holds.
    *used = 1;
    return static_cast<u32>(static_cast<s32>(static_cast<s8>(bytes[0])));
}

// ---------------------------------------------------------------- fonts

void font_get_metrics(const Font* font, u8* flags, u8* nominal_width, u8* height, u8* ascent) {
    if (is_callback(font)) {
        const CallbackFont* cf = as_callback(font);
        u8 f = 0, w = 0, h = 0, a = 0;
        cf->callbacks->metrics(cf->user, &f, &w, &h, &a);
        if (flags) *flags = f;
        if (nominal_width) *nominal_width = w;
        if (height) *height = h;
        if (ascent) *ascent = a;
        return;
    }
    if (flags) *flags = font->flags;
    if (nominal_width) *nominal_width = font->nominal_width;
    if (height) *height = font->height;
    if (ascent) *ascent = font->ascent;
}

u8 font_height(const Font* font) {
    u8 h = 0;
    font_get_metrics(font, nullptr, nullptr, &h, nullptr);
    return h;
}

u8 font_ascent(const Font* font) {
    u8 a = 0;
    font_get_metrics(font, nullptr, nullptr, nullptr, &a);
    return a;
}

u8 font_max_width(const Font* font) {
    u8 w = 0;
    font_get_metrics(font, nullptr, &w, nullptr, nullptr);
    return w;
}

s16 font_charset(const Font* font) {
    if (is_callback(font)) {
        const CallbackFont* cf = as_callback(font);
        return cf->callbacks->charset(cf->user);
    }
    if (font->flags & FONT_FLAG_MULTI_RANGE)
        return static_cast<s16>(read_u16(bytes_of(font) + 4));
    return 0;
}

u32 font_range_count(const Font* font) {
    if (is_callback(font)) {
        const CallbackFont* cf = as_callback(font);
        return cf->callbacks->range_count(cf->user);
    }
    if (font->flags & FONT_FLAG_MULTI_RANGE) return read_u16(bytes_of(font) + 6);
    return 1;
}

u32 font_range_info(const Font* font, u32 index, u32* first) {
    if (is_callback(font)) {
        const CallbackFont* cf = as_callback(font);
        return cf->callbacks->range_info(cf->user, index, first);
    }
    if (font->flags & FONT_FLAG_MULTI_RANGE) {
        const u8* b = bytes_of(font);
        if (index >= read_u16(b + 6)) return 0;
        // Each range record is 12 bytes: the first code, the code count, and the offset of its
        // glyph table from the font's start.
        const u8* r = b + 8 + 12 * index;
        if (first) *first = read_u32(r);
        return read_u32(r + 4);
    }
    if (index != 0) return 0;
    if (font->flags & FONT_FLAG_SINGLE_RANGE) {
        const SingleRangeFont* sf = reinterpret_cast<const SingleRangeFont*>(font);
        if (first) *first = sf->first;
        // first and last are both inclusive: 32 to 126 gives 95 codes.
        return static_cast<u32>(sf->last - sf->first + 1);
    }
    if (first) *first = 32;
    return 96;
}

const u8* font_glyph_ascii(const Font* font, u32 code, u8* width) {
    u32 first = 32, last = 126;
    const u16* offsets;
    const u8* glyphs;
    if (font->flags & FONT_FLAG_SINGLE_RANGE) {
        const SingleRangeFont* sf = reinterpret_cast<const SingleRangeFont*>(font);
        first = sf->first;
        last = sf->last;
        offsets = sf->offsets;
        glyphs = sf->glyphs;
    } else {
        const AsciiFont* af = reinterpret_cast<const AsciiFont*>(font);
        offsets = af->offsets;
        glyphs = af->glyphs;
    }
    // Offsets are indexed by code - first and count from glyphs.
    if (code < first || code > last || !glyphs) return nullptr;
    const u8* g = glyphs + offsets[code - first];
    if (width) *width = g[1];
    return g;
}

const u8* font_glyph_ranges(const Font* font, u32 code, u8* width) {
    const u8* b = bytes_of(font);
    const u32 ranges = read_u16(b + 6);
    for (u32 i = 0; i < ranges; ++i) {
        const u8* r = b + 8 + 12 * i;
        const u32 first = read_u32(r);
        const u32 count = read_u32(r + 4);
        // With first 0x400 and count 64, code 0x410 gives entry index 16, read at table + 64.
        if (code < first || code - first >= count) continue;
        const u8* table = b + read_u32(r + 8);
        const u32 entry = read_u32(table + 4 * (code - first));
        // A zero entry ends the search with no glyph and tries no later range; any other entry
        // counts from the table's start.
        if (entry == 0) return nullptr;
        const u8* g = table + entry;
        if (width) *width = g[1];
        return g;
    }
    return nullptr;
}

const u8* font_find_glyph(const Font* font, u32 code, u8* width) {
    if (is_callback(font)) {
        const CallbackFont* cf = as_callback(font);
        return cf->callbacks->glyph(cf->user, code, width);
    }
    if (font->flags & FONT_FLAG_MULTI_RANGE) return font_glyph_ranges(font, code, width);
    return font_glyph_ascii(font, code, width);
}

// ---------------------------------------------------------------- rendering

void glyph_render(DrawContext* ctx, const u8* glyph, s32 x, s32 y, u8 rle, u8 opaque) {
    const u32 width = glyph[1];
    // A damaged record (no stream, or no width) paints nothing: with a
    // width of 0 no run could ever advance.
    if (glyph[0] < 2 || width == 0) return;
    const Rect& c = ctx->clip;
    // Skipped when it lies wholly to the right of the clip or ends before its left edge.
    if (x > c.right || x + static_cast<s32>(width) < c.left) return;

    PixelStream stream(glyph, rle != 0);
    RunPainter painter{ctx, x, y, width};
    u32 bg, fg;
    // The background run is painted only when opaque is exactly 1; the loop ends once the row
    // passes the clip's bottom or the runs run out.
    while (y + static_cast<s32>(painter.row) <= c.bottom && stream.next(bg, fg)) {
        if (!painter.paint(bg, opaque == 1, ctx->background)) return;
        if (!painter.paint(fg, true, ctx->foreground)) return;
    }
}

void text_draw_default(DrawContext* ctx, const char* text, s32 length, s32 x, s32 y, u8 opaque) {
    const Font* font = ctx->font;
    if (!font || !text) return;
    u8 flags = 0, nominal = 0, height = 0;
    font_get_metrics(font, &flags, &nominal, &height, nullptr);
    const Rect& c = ctx->clip;
    // y is the line's top: the text is skipped when the line starts below the clip or ends above
    // it.
    if (y > c.bottom || y + height < c.top) return;

    const u8* p = reinterpret_cast<const u8*>(text);
    s32 remaining = byte_length(text, length);
    s32 pen = x;
    const u8 rle = flags & FONT_FLAG_RLE;
    while (remaining > 0) {
        s32 used = 0;
        const u32 code = text_decode_char(ctx, p, remaining, &used);
        // Code 0, from a NUL byte or from a decoder, ends the text; so does a pen at or past the
        // clip's right edge.
        if (code == 0 || pen >= c.right) break;
        u8 w = 0;
        const u8* g = glyph_or_fallback(font, code, &w);
        if (g) {
            glyph_render(ctx, g, pen, y, rle, opaque);
            pen += w;
        } else {
            // A code with neither its own glyph nor a fallback still takes the nominal width, so
            // the later characters keep their places.
            pen += nominal;
        }
        if (used <= 0) break;  // a decoder that took nothing would never end
        remaining -= used;
        p += used;
    }
}

s32 text_width(const DrawContext* ctx, const char* text, s32 length) {
    const Font* font = ctx->font;
    if (!font || !text) return 0;
    u8 nominal = 0;
    font_get_metrics(font, nullptr, &nominal, nullptr, nullptr);
    const u8* p = reinterpret_cast<const u8*>(text);
    s32 remaining = byte_length(text, length);
    s32 width = 0;
    while (remaining > 0) {
        s32 used = 0;
        const u32 code = text_decode_char(ctx, p, remaining, &used);
        if (code == 0) break;
        u8 w = 0;
        // The same walk as drawing, without the right-edge stop: widths 6 and 7 make "ab" measure
        // 13.
        width += glyph_or_fallback(font, code, &w) ? w : nominal;
        if (used <= 0) break;
        remaining -= used;
        p += used;
    }
    return width;
}

void text_draw(DrawContext* ctx, const char* text, s32 length, s32 x, s32 y, u8 opaque) {
    // Nothing is drawn without a text_function; opaque arrives as exactly 0 or 1, the value
    // glyph_render tests for.
    if (ctx->text_function) ctx->text_function(ctx, text, length, x, y, opaque ? 1 : 0);
}
