// Builds the firmware's bitmap fonts from outline fonts through FreeType.
//
// Every glyph is rendered in monochrome with the font's hinting, placed on
// the font's base line (ascent) and clipped to its cell (advance x line
// height), then stored as a glyph record: length, width, pixel stream.
// Streams are run-length coded; a font whose largest glyph does not fit a
// record of 255 bytes that way is stored one bit per pixel instead.
//
// usage: fontgen --fonts data/fonts/fonts.txt --face NAME=FILE ...
//                --charset E=FILE ... --out fonts.cpp [--report]
//                [--dump FONT:CODE]
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& msg) {
    std::fprintf(stderr, "fontgen: %s\n", msg.c_str());
    std::exit(1);
}

struct FontDef {
    std::string name;      // ASCII_FONT_13, TEXT_FONT_S ...
    char edition = 0;      // 0 for the ASCII fonts
    int nominal = 0, height = 0, ascent = 0;
    std::string face;      // Latin, Cyrillic, Vietnamese
    int px = 0;
    int track = 0;         // extra advance, pixels
    std::string cjk_face;  // kana, kanji, CJK punctuation
    int cjk_px = 0;
    int cjk_track = 0;
    bool autohint = false;      // hint=auto
    bool cjk_autohint = false;  // cjk_hint=auto
    int bold = 0;               // bold=N: strokes thickened by N/64 pixel
    int cjk_bold = 0;
    int line = 0;
};

struct Glyph {
    int width = 0;
    std::vector<unsigned char> pix;  // width x height, row by row
    int clipped = 0;                 // ink pixels that fell outside the cell
    int above = 0, below = 0;        // ink rows above the line top / below its bottom
};

std::map<std::string, FT_Face> g_faces;
FT_Library g_ft;

std::vector<std::string> split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

int to_int(const std::string& v, const std::string& what, int line) {
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end) fail("fonts line " + std::to_string(line) + ": bad " + what);
    return static_cast<int>(n);
}

std::vector<FontDef> read_fonts(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::vector<FontDef> out;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        const auto hash = text.find('#');
        if (hash != std::string::npos) text.resize(hash);
        const auto words = split(text);
        if (words.empty()) continue;
        FontDef d;
        d.name = words[0];
        d.line = line;
        for (size_t i = 1; i < words.size(); ++i) {
            const auto eq = words[i].find('=');
            if (eq == std::string::npos) fail(path + ":" + std::to_string(line) + ": expected key=value");
            const std::string k = words[i].substr(0, eq), v = words[i].substr(eq + 1);
            if (k == "edition") d.edition = v == "-" ? 0 : v.at(0);
            else if (k == "nominal") d.nominal = to_int(v, k, line);
            else if (k == "height") d.height = to_int(v, k, line);
            else if (k == "ascent") d.ascent = to_int(v, k, line);
            else if (k == "face") d.face = v;
            else if (k == "px") d.px = to_int(v, k, line);
            else if (k == "track") d.track = to_int(v, k, line);
            else if (k == "cjk_face") d.cjk_face = v;
            else if (k == "cjk_px") d.cjk_px = to_int(v, k, line);
            else if (k == "cjk_track") d.cjk_track = to_int(v, k, line);
            else if (k == "hint") d.autohint = v == "auto";
            else if (k == "cjk_hint") d.cjk_autohint = v == "auto";
            else if (k == "bold") d.bold = to_int(v, k, line);
            else if (k == "cjk_bold") d.cjk_bold = to_int(v, k, line);
            else fail(path + ":" + std::to_string(line) + ": unknown key " + k);
        }
        if (d.height < 1 || d.height > 255 || d.ascent < 1 || d.ascent > d.height ||
            d.nominal < 1 || d.nominal > 255 || d.px < 4 || d.face.empty())
            fail(path + ":" + std::to_string(line) + ": incomplete or impossible metrics for " + d.name);
        out.push_back(d);
    }
    return out;
}

// Character set of an edition: code -> Unicode code point. Codes 32 to 126
// are ASCII; the file lists the others as "<code> U+<hex>".
std::map<unsigned, unsigned> read_charset(const std::string& path, char edition) {
    std::map<unsigned, unsigned> cs;
    for (unsigned c = 32; c <= 126; ++c) cs[c] = c;
    std::ifstream in(path);
    if (!in) fail("cannot read the character set " + path);
    std::string text;
    int line = 0;
    const unsigned limit = edition == 'J' ? 0x10FFFF : 255;
    while (std::getline(in, text)) {
        ++line;
        const auto hash = text.find('#');
        if (hash != std::string::npos) text.resize(hash);
        const auto w = split(text);
        if (w.empty()) continue;
        const std::string where = path + ":" + std::to_string(line);
        if (w.size() != 2 || w[1].size() < 3 || w[1].compare(0, 2, "U+") != 0)
            fail(where + ": expected '<code> U+<hex>'");
        char* end = nullptr;
        const unsigned long code = std::strtoul(w[0].c_str(), &end, 10);
        if (*end) fail(where + ": bad code");
        const unsigned long cp = std::strtoul(w[1].c_str() + 2, &end, 16);
        if (*end || cp == 0 || cp > 0x10FFFF) fail(where + ": bad code point");
        if (code < 1 || code > limit) fail(where + ": code out of range for this edition");
        if (code >= 32 && code <= 126 && cp != code) fail(where + ": codes 32..126 are ASCII");
        if (cs.count(code) && cs[code] != cp) fail(where + ": code listed twice");
        cs[static_cast<unsigned>(code)] = static_cast<unsigned>(cp);
    }
    return cs;
}

FT_Face face(const std::string& name) {
    auto it = g_faces.find(name);
    if (it == g_faces.end()) fail("no face named " + name + " (pass --face " + name + "=FILE)");
    return it->second;
}

bool is_cjk(unsigned cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

Glyph render(const FontDef& d, unsigned cp) {
    std::string fname = d.face;
    int px = d.px, track = d.track;
    bool autohint = d.autohint;
    int bold = d.bold;
    FT_Face f = face(fname);
    const bool cjk_first = !d.cjk_face.empty() && is_cjk(cp);
    if (cjk_first || !FT_Get_Char_Index(f, cp)) {
        if (d.cjk_face.empty() && !cjk_first) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%s (edition %c): no glyph for U+%04X in face %s",
                          d.name.c_str(), d.edition ? d.edition : '-', cp, fname.c_str());
            fail(buf);
        }
        fname = d.cjk_face;
        px = d.cjk_px;
        track = d.cjk_track;
        autohint = d.cjk_autohint;
        bold = d.cjk_bold;
        f = face(fname);
        if (!FT_Get_Char_Index(f, cp)) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%s (edition %c): no glyph for U+%04X in any face",
                          d.name.c_str(), d.edition ? d.edition : '-', cp);
            fail(buf);
        }
    }
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px))) fail("cannot size face " + fname);
    // Faces without usable hinting of their own (the CJK face) come out
    // more regular through FreeType's auto-hinter.
    const FT_Int32 extra = autohint ? FT_LOAD_FORCE_AUTOHINT : 0;
    if (FT_Load_Char(f, cp, FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME | extra))
        fail("cannot load a glyph of face " + fname);
    // A light face's hairlines at large sizes are thickened to the weight of
    // the Latin strokes beside them; the advance stays.
    if (bold > 0 && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_EmboldenXY(&f->glyph->outline, bold, bold);
        FT_Outline_Translate(&f->glyph->outline, -bold / 2, -bold / 2);
    }
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_MONO)) fail("cannot render a glyph of face " + fname);
    const FT_GlyphSlot s = f->glyph;
    const FT_Bitmap& bm = s->bitmap;
    int advance = static_cast<int>((s->advance.x + 32) >> 6) + track;
    int left = s->bitmap_left;
    // Ink left of the origin (j, some italics) is moved into the cell rather
    // than cut off; ink past the advance widens the cell.
    int shift = left < 0 ? -left : 0;
    int width = advance + shift;
    const int ink_right = left + shift + static_cast<int>(bm.width);
    if (ink_right > width) width = ink_right;
    if (width < 1) width = 1;
    if (width > 255) fail(d.name + ": glyph wider than 255 pixels");

    Glyph g;
    g.width = width;
    g.pix.assign(static_cast<size_t>(width) * d.height, 0);
    int top = d.ascent - s->bitmap_top;
    // Ink that hangs below the line (the underscore in a line with a short
    // descent) is lifted as far as the room above it allows, and ink that
    // rises above it (the backtick over a short ascent) is lowered as far as
    // the room below allows, rather than cut away.
    const int below = top + static_cast<int>(bm.rows) - d.height;
    if (below > 0 && top > 0) top -= std::min(below, top);
    if (top < 0 && below < 0) top += std::min(-top, -below);
    for (unsigned r = 0; r < bm.rows; ++r) {
        const unsigned char* row = bm.buffer + static_cast<long>(r) * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c) {
            if (!((row[c >> 3] >> (7 - (c & 7))) & 1)) continue;
            const int x = left + shift + static_cast<int>(c);
            const int y = top + static_cast<int>(r);
            if (y < 0) g.above = std::max(g.above, -y);
            if (y >= d.height) g.below = std::max(g.below, y - d.height + 1);
            if (x < 0 || x >= width || y < 0 || y >= d.height) {
                ++g.clipped;
                continue;
            }
            g.pix[static_cast<size_t>(y) * width + x] = 1;
        }
    }
    return g;
}

// Run-length coding: a byte c != 0 is a background run of c >> 4 and a
// foreground run of c & 15; 0 then d is d x 8 background pixels, or
// (d & 0x7F) x 8 foreground pixels when bit 7 of d is set.
std::vector<unsigned char> encode_rle(const std::vector<unsigned char>& pix) {
    size_t end = pix.size();
    while (end > 0 && !pix[end - 1]) --end;  // the stream may stop early
    std::vector<unsigned char> out;
    size_t i = 0;
    while (i < end) {
        unsigned bg = 0, fg = 0;
        while (i < end && !pix[i]) ++bg, ++i;
        while (i < end && pix[i]) ++fg, ++i;
        while (bg > 15) {
            if (bg >= 24) {
                const unsigned d = std::min(bg / 8, 127u);
                out.push_back(0);
                out.push_back(static_cast<unsigned char>(d));
                bg -= 8 * d;
            } else {
                out.push_back(0xF0);
                bg -= 15;
            }
        }
        const unsigned first = std::min(fg, 15u);
        if (bg || first) out.push_back(static_cast<unsigned char>((bg << 4) | first));
        fg -= first;
        while (fg > 0) {
            if (fg >= 16) {
                const unsigned d = std::min(fg / 8, 127u);
                out.push_back(0);
                out.push_back(static_cast<unsigned char>(0x80 | d));
                fg -= 8 * d;
            } else {
                out.push_back(static_cast<unsigned char>(fg));
                fg = 0;
            }
        }
    }
    return out;
}

// One bit per pixel, most significant first; trailing background bytes
// are dropped.
std::vector<unsigned char> encode_bits(const std::vector<unsigned char>& pix) {
    std::vector<unsigned char> out((pix.size() + 7) / 8, 0);
    for (size_t i = 0; i < pix.size(); ++i)
        if (pix[i]) out[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
    while (!out.empty() && out.back() == 0) out.pop_back();
    return out;
}

std::vector<unsigned char> record(int width, const std::vector<unsigned char>& stream) {
    std::vector<unsigned char> r;
    r.push_back(static_cast<unsigned char>(stream.size() + 2));
    r.push_back(static_cast<unsigned char>(width));
    r.insert(r.end(), stream.begin(), stream.end());
    return r;
}

struct Built {
    bool rle = true;
    std::map<unsigned, std::vector<unsigned char>> records;  // code -> glyph record
    int clipped = 0, above = 0, below = 0, largest = 0, max_width = 0;
    std::string clipped_chars;  // code points whose ink the cell cut
};

// Text is set glyph after glyph, each at the pen and the pen moved on by the
// glyph's width, with no kerning: two letters keep a column of background
// between them only if the blank columns at the right of the first and the
// left of the second make at least one. Hinted at these sizes, a good many
// glyphs ink their cell's first column (A, T, V, the u of the small size, a
// kanji narrowed by its tracking), and C, r or f ink its last, so "Cu" or
// "rT" would run together. Every glyph of a text font therefore starts its
// ink in its second column or later: moved one column right where its cell
// has a blank column at the right to give, its cell widened by one where not.
void keep_first_column_blank(Glyph& g, int height) {
    int lo = g.width, hi = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.pix[static_cast<size_t>(y) * g.width + x]) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    if (hi < 0 || lo > 0) return;
    const int width = hi == g.width - 1 ? g.width + 1 : g.width;
    if (width > 255) fail("a glyph wider than 255 pixels");
    std::vector<unsigned char> pix(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x <= hi; ++x)
            pix[static_cast<size_t>(y) * width + x + 1] = g.pix[static_cast<size_t>(y) * g.width + x];
    g.width = width;
    g.pix = std::move(pix);
}

Built build(const FontDef& d, std::map<unsigned, unsigned> charset) {
    std::map<unsigned, Glyph> glyphs;
    Built b;
    // Every code of a text font's range has a glyph; the codes that stand
    // for no character (1 to 31 and 127) get the space's blank one.
    if (d.edition) {
        for (unsigned code = 1; code < 32; ++code) charset.emplace(code, 0x20);
        charset.emplace(127, 0x20);
    }
    for (auto [code, cp] : charset) {
        Glyph g = render(d, cp);
        if (d.edition && cp != '_') keep_first_column_blank(g, d.height);
        b.clipped += g.clipped;
        if (g.clipped) {
            char buf[16];
            std::snprintf(buf, sizeof buf, " U+%04X", cp);
            b.clipped_chars += buf;
        }
        b.above = std::max(b.above, g.above);
        b.below = std::max(b.below, g.below);
        b.max_width = std::max(b.max_width, g.width);
        glyphs.emplace(code, std::move(g));
    }
    for (auto& [code, g] : glyphs)
        if (encode_rle(g.pix).size() + 2 > 255) b.rle = false;
    for (auto& [code, g] : glyphs) {
        const auto stream = b.rle ? encode_rle(g.pix) : encode_bits(g.pix);
        if (stream.size() + 2 > 255) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s: the glyph of code %u needs %zu bytes even at one bit a pixel",
                          d.name.c_str(), code, stream.size() + 2);
            fail(buf);
        }
        b.records[code] = record(g.width, stream);
        b.largest = std::max(b.largest, static_cast<int>(stream.size() + 2));
    }
    return b;
}

std::string ident(const FontDef& d) {
    return d.edition ? "TEXT_FONT_" + std::string(1, d.edition) + d.name.substr(9) : d.name;
}

void emit_bytes(std::ostream& o, const std::vector<unsigned char>& v) {
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % 16 == 0) o << "\n   ";
        char buf[8];
        std::snprintf(buf, sizeof buf, " 0x%02X,", v[i]);
        o << buf;
    }
    o << "\n";
}

void put32(std::vector<unsigned char>& v, unsigned n) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(n >> (8 * i)));
}

void emit_ascii(std::ostream& o, const FontDef& d, const Built& b) {
    std::vector<unsigned char> data;
    std::vector<unsigned> offsets(96, 0);
    for (auto& [code, r] : b.records) {
        offsets[code - 32] = static_cast<unsigned>(data.size());
        data.insert(data.end(), r.begin(), r.end());
    }
    if (data.size() > 0xFFFF) fail(d.name + ": glyph data exceeds 16-bit offsets");
    o << "\n// " << d.name << ": nominal width " << d.nominal << ", height " << d.height
      << ", ascent " << d.ascent << (b.rle ? ", run-length coded" : ", one bit per pixel") << "\n";
    o << "static const u8 " << d.name << "_GLYPHS[] = {";
    emit_bytes(o, data);
    o << "};\nconst AsciiFont " << d.name << "_DATA = {\n    {0x" << (b.rle ? "01" : "00") << ", "
      << d.nominal << ", " << d.height << ", " << d.ascent << "},\n    {";
    for (int k = 0; k < 96; ++k) o << (k % 12 == 0 ? "\n     " : " ") << offsets[k] << ",";
    o << "\n    },\n    " << d.name << "_GLYPHS,\n};\n";
}

void emit_text(std::ostream& o, const FontDef& d, const Built& b) {
    const unsigned first = 1;
    const unsigned last = b.records.rbegin()->first;
    const unsigned count = last - first + 1;
    std::vector<unsigned char> v;
    v.push_back(b.rle ? 0x41 : 0x40);
    v.push_back(static_cast<unsigned char>(d.nominal));
    v.push_back(static_cast<unsigned char>(d.height));
    v.push_back(static_cast<unsigned char>(d.ascent));
    v.push_back(0x00);
    v.push_back(0x80);  // character set 0x8000
    v.push_back(1);
    v.push_back(0);     // one range
    const unsigned table = 20;
    put32(v, first);
    put32(v, count);
    put32(v, table);
    std::vector<unsigned char> glyphs;
    std::vector<unsigned> entries(count, 0);
    for (auto& [code, r] : b.records) {
        entries[code - first] = 4 * count + static_cast<unsigned>(glyphs.size());
        glyphs.insert(glyphs.end(), r.begin(), r.end());
    }
    for (unsigned e : entries) put32(v, e);
    v.insert(v.end(), glyphs.begin(), glyphs.end());
    o << "\n// " << d.name << " of edition " << d.edition << ": nominal width " << d.nominal
      << ", height " << d.height << ", ascent " << d.ascent << ", codes " << first << " to " << last
      << (b.rle ? ", run-length coded" : ", one bit per pixel") << "\n";
    o << "alignas(4) extern const u8 " << ident(d) << "_DATA[" << v.size() << "];\n";
    o << "alignas(4) const u8 " << ident(d) << "_DATA[" << v.size() << "] = {";
    emit_bytes(o, v);
    o << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string fonts_path, out_path, dump;
    std::map<char, std::string> charsets;
    bool report = false;
    if (FT_Init_FreeType(&g_ft)) fail("cannot start FreeType");
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) fail("missing value after " + a);
            return argv[++i];
        };
        if (a == "--fonts") fonts_path = next();
        else if (a == "--out") out_path = next();
        else if (a == "--report") report = true;
        else if (a == "--dump") dump = next();
        else if (a == "--face" || a == "--charset") {
            const std::string v = next();
            const auto eq = v.find('=');
            if (eq == std::string::npos) fail(a + " takes NAME=FILE");
            const std::string name = v.substr(0, eq), file = v.substr(eq + 1);
            if (a == "--charset") {
                charsets[name.at(0)] = file;
            } else {
                FT_Face f;
                if (FT_New_Face(g_ft, file.c_str(), 0, &f))
                    fail("cannot open the font file " + file +
                         " (Debian packages fonts-dejavu-core and fonts-vlgothic)");
                g_faces[name] = f;
            }
        } else {
            fail("unknown argument " + a);
        }
    }
    if (fonts_path.empty() || (out_path.empty() && !report && dump.empty()))
        fail("usage: fontgen --fonts FILE --face NAME=FILE... --charset E=FILE... --out FILE");

    const auto defs = read_fonts(fonts_path);
    std::map<unsigned, unsigned> ascii;
    for (unsigned c = 32; c <= 126; ++c) ascii[c] = c;
    std::map<char, std::map<unsigned, unsigned>> sets;
    for (auto& [e, path] : charsets) sets[e] = read_charset(path, e);

    std::ostringstream o;
    o << "// Generated by tools/fontgen from data/fonts/fonts.txt; do not edit.\n"
      << "#include \"gui/font.h\"\n";
    std::ostringstream list;
    int ascii_count = 0, text_count = 0;
    for (const FontDef& d : defs) {
        if (d.edition && !sets.count(d.edition))
            fail("no character set for edition " + std::string(1, d.edition) + " (--charset)");
        const auto& cs = d.edition ? sets[d.edition] : ascii;
        const Built b = build(d, cs);
        // A glyph the cell cuts shows a wrong character; no font is written
        // with one.
        if (b.clipped && !report)
            fail(d.name + ": the cell cuts the ink of" + b.clipped_chars + " (change px or the metrics)");
        if (report)
            std::printf("%-14s %c  px %2d  glyphs %3zu  %s  largest %3d B  widest %2d  ink above %d below %d  clipped %d\n",
                        d.name.c_str(), d.edition ? d.edition : '-', d.px, b.records.size(),
                        b.rle ? "rle " : "1bit", b.largest, b.max_width, b.above, b.below, b.clipped);
        if (report && !b.clipped_chars.empty()) std::printf("    cut:%s\n", b.clipped_chars.c_str());
        if (!dump.empty() && dump.substr(0, dump.find(':')) == ident(d)) {
            const unsigned code = static_cast<unsigned>(std::atoi(dump.c_str() + dump.find(':') + 1));
            auto g = render(d, cs.at(code));
            for (int y = 0; y < d.height; ++y) {
                for (int x = 0; x < g.width; ++x) std::putchar(g.pix[y * g.width + x] ? '#' : '.');
                std::putchar('\n');
            }
        }
        if (d.edition) {
            emit_text(o, d, b);
            list << "    {\"" << d.name << "\", '" << d.edition << "', reinterpret_cast<const Font*>("
                 << ident(d) << "_DATA)},\n";
            ++text_count;
        } else {
            emit_ascii(o, d, b);
            list << "    {\"" << d.name << "\", 0, &" << d.name << "_DATA.head},\n";
            ++ascii_count;
        }
    }
    o << "\nconst NamedFont BUILTIN_FONTS[] = {\n" << list.str() << "};\n";
    o << "const u32 BUILTIN_FONT_COUNT = " << ascii_count + text_count << ";\n";
    if (!out_path.empty()) {
        const std::string tmp = out_path + ".tmp";
        {
            std::ofstream f(tmp, std::ios::binary);
            f << o.str();
            if (!f) fail("cannot write " + tmp);
        }
        if (std::rename(tmp.c_str(), out_path.c_str())) fail("cannot write " + out_path);
    }
    return 0;
}
