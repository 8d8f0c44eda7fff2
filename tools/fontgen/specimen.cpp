// Font specimens: every built-in font's full character set and sample lines,
// drawn by the firmware's own text engine onto the instrument's backgrounds
// (the light screen, the orange header bars, the grey buttons), as PNG files
// for review.
//
// usage: font_specimen OUTDIR [--charset E=FILE ...]
//   writes OUTDIR/specimen_ascii.png and OUTDIR/specimen_text_<E>.png
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gui/font.h"
#include "platform/png.h"
#include "tools/common/image_display.h"

namespace {

// Each call returns a fresh context bound to the image driver, so the clip, font, decoders and
// colour set by one helper never carry over to the next drawing call.
DrawContext context() {
    DrawContext ctx;
    gfx_init_context(&ctx, &image_display_driver);
    return ctx;
}

void fill(s32 l, s32 t, s32 r, s32 b, u32 rgb) {
    DrawContext ctx = context();
    ctx.foreground = bc_lcd_rgb_to_color(rgb);
    // Coordinates are narrowed to s16; callers such as charset_block pass x + w - 1 as the right
    // edge, treating it as the last column filled.
    const Rect rect{static_cast<s16>(l), static_cast<s16>(t), static_cast<s16>(r),
                    static_cast<s16>(b)};
    gfx_fill_rect(&ctx, &rect);
}

void grey_button(s32 l, s32 t, s32 r, s32 b) {
    // The button grid's look: a gradient from light grey to black.
    DrawContext ctx = context();
    ColourGradient g{};
    g.from = 0xC0C0C0;
    g.to = 0x000000;
    // One gradient step per row: a bar 20 rows tall gets 20 steps, and the loop draws rows t to b
    // - 1, so the colour runs from light grey at the top towards black at the bottom.
    g.steps = static_cast<f32>(b - t);
    grad_init(&g);
    for (s32 y = t; y < b; ++y) {
        ctx.foreground = bc_lcd_rgb_to_color(grad_next(&g));
        gfx_hline(&ctx, l, r, y);
    }
}

// Draws with a text font's own decoder (the edition's), or single bytes.
s32 draw(const Font* font, char edition, const std::string& s, s32 x, s32 y, u32 rgb,
         const Rect* clip = nullptr) {
    DrawContext ctx = context();
    if (clip) gfx_set_clip(&ctx, clip);
    // Only text fonts get decoders: edition J reads UTF-8, which is how append_code writes its
    // codes above 0x7F, and the others read one byte per code. ASCII fonts (edition 0) keep the
    // context's default decoding.
    if (edition) {
        static const CharDecoder single[1] = {{TEXT_ENCODING, TEXT_CHARSET, txtdec_iso8859_1}};
        static const CharDecoder utf8[1] = {{TEXT_ENCODING, TEXT_CHARSET, txtdec_utf8}};
        text_set_decoders(&ctx, edition == 'J' ? utf8 : single, 1);
        text_set_encoding(&ctx, TEXT_ENCODING);
    }
    text_set_font(&ctx, font);
    ctx.foreground = bc_lcd_rgb_to_color(rgb);
    text_draw(&ctx, s.c_str(), static_cast<s32>(s.size()), x, y, 0);
    // The width is measured on the same context, so it uses the same font and decoder as the
    // drawing above.
    return text_width(&ctx, s.c_str(), static_cast<s32>(s.size()));
}

void label(const std::string& s, s32 x, s32 y, u32 rgb = 0x404040) {
    draw(ASCII_FONT_14, 0, s, x, y, rgb);
}

// ---------------------------------------------------------------- character sets
std::map<char, std::map<u32, u32>> g_code_of;  // edition -> code point -> code

// Builds the reverse of fontgen's table, code point to code. Empty lines, lines starting with '#',
// and lines that don't parse as a number and a token longer than two characters are skipped. The
// first two characters of the token are dropped before hex parsing, and a code point listed twice
// keeps its last code.
void read_charset(char ed, const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        u32 code;
        std::string cp;
        if (w >> code >> cp && cp.size() > 2)
            g_code_of[ed][static_cast<u32>(std::stoul(cp.substr(2), nullptr, 16))] = code;
    }
}

std::vector<u32> utf8_code_points(const std::string& s) {
    std::vector<u32> out;
    for (size_t i = 0; i < s.size();) {
        s32 used = 0;
        const u32 cp = txtdec_utf8(reinterpret_cast<const u8*>(s.data() + i),
                                   static_cast<s32>(s.size() - i), &used);
        // A zero from the decoder ends the list, so anything after it in the string is dropped.
        if (!cp) break;
        out.push_back(cp);
        i += static_cast<size_t>(used);
    }
    return out;
}

void append_code(std::string& out, char ed, u32 code) {
    // Edition J codes are written as UTF-8, for example 0x3042 as E3 81 82; any other edition's
    // code becomes a single byte.
    if (ed != 'J' || code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A sample sentence (UTF-8) in the edition's numbering.
std::string encode(char ed, const std::string& utf8) {
    std::string out;
    for (u32 cp : utf8_code_points(utf8)) {
        // Below 127 the code point passes through unchanged, since codes 32 to 126 are ASCII in
        // every edition.
        if (cp < 127) {
            out += static_cast<char>(cp);
            continue;
        }
        auto it = g_code_of[ed].find(cp);
        // A character missing from the edition's set is drawn as '?' and reported on stderr, so
        // one bad sample doesn't stop the run.
        if (it == g_code_of[ed].end()) {
            std::fprintf(stderr, "specimen: U+%04X is not in the character set of edition %c\n", cp, ed);
            out += '?';
            continue;
        }
        append_code(out, ed, it->second);
    }
    return out;
}

// Keyed by edition; main reads these only for B, J and V, and only when that edition's character
// set was loaded.
const std::map<char, std::vector<std::string>> SAMPLES = {
    {'B',
     {"Zündspule prüfen - Kurbelwellensensor",
      "Température du liquide de refroidissement",
      "Gyújtótekercs ellenőrzése - Snímač otáčok",
      "Датчик положения коленчатого вала - Проверка на запалването"}},
    {'J', {"クランク角センサーの確認", "電圧を測定します - 設定を保存", "English: Ignition coil"}},
    {'V', {"Kiểm tra cảm biến vị trí trục khuỷu", "Điện áp ắc quy - Cài đặt ngôn ngữ"}},
};

// ---------------------------------------------------------------- pages
// Every code of a font in rows, wrapped at the page width.
s32 charset_block(const Font* font, char edition, s32 top, s32 width) {
    u32 first = 0;
    // Only range 0 is walked; codes for which font_find_glyph finds nothing are skipped, leaving
    // no cell.
    const u32 count = font_range_info(font, 0, &first);
    const s32 h = font_height(font);
    s32 x = 10, y = top;
    for (u32 code = first; code < first + count; ++code) {
        u8 w = 0;
        if (!font_find_glyph(font, code, &w)) continue;
        // Wraps before a cell would pass the right margin: with width 1400 the limit is 1390, so x
        // = 1380 and w = 8 give 1392 and start a new row at x = 10.
        if (x + w + 4 > width - 10) {
            x = 10;
            y += h + 4;
        }
        // Cells alternate in shade so that every glyph's box shows.
        fill(x, y, x + w - 1, y + h - 1, (code & 1) ? 0xDDE0E3 : 0xE6E8EA);
        std::string s;
        append_code(s, edition, code);
        draw(font, edition, s, x, y, 0x000000);
        x += w + 4;
    }
    // Returns the top for the next block: the last row's height plus the 4-pixel gap.
    return y + h + 4;
}

s32 sample_bars(const Font* font, char edition, const std::vector<std::string>& lines, s32 top,
                s32 width) {
    const s32 h = font_height(font);
    s32 y = top;
    for (const std::string& line : lines) {
        const std::string s = edition ? encode(edition, line) : line;
        // With width 1400, third is 453 and the bars span 10–463, 473–926 and 936–1390, with
        // 10-pixel gaps. The text sits 4 pixels in from each bar's left edge and 4 down from its
        // top.
        const s32 third = (width - 40) / 3;
        // Each bar clips its text, as a label box does.
        auto box = [&](s32 l, s32 r) {
            return Rect{static_cast<s16>(l), static_cast<s16>(y), static_cast<s16>(r),
                        static_cast<s16>(y + h + 7)};
        };
        const Rect light = box(10, 10 + third), header = box(20 + third, 20 + 2 * third),
                   button = box(30 + 2 * third, width - 10);
        fill(light.left, light.top, light.right, light.bottom, 0xEFF0F1);
        draw(font, edition, s, 14, y + 4, 0x000000, &light);
        fill(header.left, header.top, header.right, header.bottom, 0xFF8000);
        // Header bars carry black titles and white clocks.
        draw(font, edition, s, 24 + third, y + 4, edition ? 0x000000 : 0xFFFFFF, &header);
        grey_button(button.left, button.top, button.right, button.bottom);
        draw(font, edition, s, 34 + 2 * third, y + 4, 0xFFFFFF, &button);
        // A bar covers rows y to y + h + 7, so stepping by h + 12 leaves a 4-row gap before the
        // next bar.
        y += h + 12;
    }
    return y;
}

void write(const std::string& path, s32 used_height) {
    // The page is allocated taller than it needs; cutting it to used_height rows of RGB (3 bytes a
    // pixel) drops the unused white space below the last block.
    image_display_image.height = used_height;
    image_display_image.rgb.resize(static_cast<size_t>(image_display_image.width) * used_height * 3);
    if (!plat::png_write(path, image_display_image)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::printf("%s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: font_specimen OUTDIR [--charset E=FILE ...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Arguments are taken in pairs after OUTDIR. A --charset value "E=FILE" gives the edition by
    // its first character, and the file by skipping two. Any other pair is ignored, as is a lone
    // trailing argument.
    for (int i = 2; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--charset") read_charset(argv[i + 1][0], argv[i + 1] + 2);

    const s32 width = 1400;
    // ASCII fonts.
    image_display_new(width, 4000);
    fill(0, 0, width - 1, 3999, 0xFFFFFF);
    s32 y = 10;
    for (u32 i = 0; i < BUILTIN_FONT_COUNT; ++i) {
        const NamedFont& nf = BUILTIN_FONTS[i];
        // The ASCII page shows only edition-0 fonts; each text page below shows one edition's
        // fonts.
        if (nf.edition) continue;
        char head[96];
        std::snprintf(head, sizeof head, "%s  nominal %u  height %u  ascent %u", nf.name,
                      nf.font->nominal_width, nf.font->height, nf.font->ascent);
        label(head, 10, y);
        y = charset_block(nf.font, 0, y + 18, width);
        y = sample_bars(nf.font, 0, {"12:45 2025-04-03  5.00 V/div  -12.5 ms  Ch A 20 mV  (x10) #42%"}, y,
                        width) + 8;
    }
    write(dir + "/specimen_ascii.png", y);

    for (char ed : {'B', 'J', 'V'}) {
        image_display_new(width, 6000);
        fill(0, 0, width - 1, 5999, 0xFFFFFF);
        y = 10;
        for (u32 i = 0; i < BUILTIN_FONT_COUNT; ++i) {
            const NamedFont& nf = BUILTIN_FONTS[i];
            if (nf.edition != ed) continue;
            char head[96];
            std::snprintf(head, sizeof head, "%s (%c)  nominal %u  height %u  ascent %u", nf.name, ed,
                          nf.font->nominal_width, nf.font->height, nf.font->ascent);
            label(head, 10, y);
            y = charset_block(nf.font, ed, y + 18, width);
            // Without a --charset for the edition only the character grid is drawn, since encode
            // would turn every non-ASCII sample character into '?'.
            if (g_code_of.count(ed)) y = sample_bars(nf.font, ed, SAMPLES.at(ed), y, width);
            y += 8;
        }
        write(dir + "/specimen_text_" + std::string(1, ed) + ".png", y);
    }
    return 0;
}
