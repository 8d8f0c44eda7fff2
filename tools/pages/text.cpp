// Text on a page: glyphs from the DejaVu fonts, words, and running text
// wrapped into its column.
#include "tools/pages/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "tools/pages/catalogue.h"

namespace pages {

namespace {

// The lead byte sets how many continuation bytes follow, and each one adds its low six bits; "µ"
// (C2 B5) gives (2 << 6) | 0x35 = U+00B5. A sequence cut short by the end of the string keeps the
// bits read so far.
std::vector<unsigned> utf8(const std::string& s) {
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned cp = c;
        int n = 0;
        if (c >= 0xF0) { cp = c & 7; n = 3; }
        else if (c >= 0xE0) { cp = c & 15; n = 2; }
        else if (c >= 0xC0) { cp = c & 31; n = 1; }
        ++i;
        for (int k = 0; k < n && i < s.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 63);
        out.push_back(cp);
    }
    return out;
}

// Style 1 is bold, 2 is mono, and any other value is regular.
FT_Face face_for(int style) {
    return style == 1 ? g_fonts.bold : style == 2 ? g_fonts.mono : g_fonts.regular;
}

}  // namespace

Fonts g_fonts;


// Reset only by a drawing call, so measuring text with text_width leaves the last drawn box in
// place.
Box g_ink;

// The pen advances by each glyph's 26.6 fixed-point advance divided by 64, plus kerning, and the
// total is returned as the width. Without a canvas nothing is drawn or reported.
float text_run(Canvas* cv, float x, float y, const std::string& s, int size, int style, Colour c) {
    if (cv) g_ink = Box();
    FT_Face f = face_for(style);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
    float pen = x;
    FT_UInt prev = 0;
    for (unsigned cp : utf8(s)) {
        const FT_UInt gi = FT_Get_Char_Index(f, cp);
        // A missing character is reported only when drawing, so the many measuring passes do not
        // repeat the report. Glyph 0 is still laid out.
        if (gi == 0 && cv) {
            char b[64];
            std::snprintf(b, sizeof b, "character U+%04X is not in the page font", cp);
            problem(b);
        }
        // Kerning applies only between two glyphs that both exist in the font.
        if (prev && gi && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, prev, gi, FT_KERNING_DEFAULT, &k);
            pen += k.x / 64.0f;
        }
        // A glyph that fails to load adds no advance and does not become the previous glyph for
        // kerning.
        if (FT_Load_Glyph(f, gi, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) continue;
        if (cv) {
            FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL);
            const FT_Bitmap& bm = f->glyph->bitmap;
            const int gx = static_cast<int>(std::lround(pen)) + f->glyph->bitmap_left;
            // Y is the baseline, so the bitmap top sits bitmap_top pixels above it.
            const int gy = static_cast<int>(std::lround(y)) - f->glyph->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned q = 0; q < bm.width; ++q) {
                    const unsigned char v = bm.buffer[r * bm.pitch + q];
                    const int px = gx + static_cast<int>(q), py = gy + static_cast<int>(r);
                    cv->blend(px, py, c, v / 255.0f);
                    // Pixels under 64/255 coverage are blended but left out of g_ink.
                    if (v < 64) continue;  // a faint fringe is not yet the letter
                    if (g_ink.empty()) g_ink = {px, py, px, py};
                    g_ink = {std::min(g_ink.x0, px), std::min(g_ink.y0, py), std::max(g_ink.x1, px),
                             std::max(g_ink.y1, py)};
                }
        }
        pen += f->glyph->advance.x / 64.0f;
        prev = gi;
    }
    return pen - x;
}

float text_width(const std::string& s, int size, int style) {
    return text_run(nullptr, 0, 0, s, size, style, {0, 0, 0});
}

// Words with their style; "**" toggles bold.
bool is_number_word(const std::string& w) {
    // The word must end in a digit and hold no character isalpha accepts, so "0…2" and "-5" count
    // as numbers while "12V" does not.
    if (w.empty() || !std::isdigit(static_cast<unsigned char>(w.back()))) return false;
    return std::none_of(w.begin(), w.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

bool is_unit_word(std::string w) {
    static const std::set<std::string> units = {
        "V", "mV", "kV", "µV", "μV", "A", "mA", "kA", "µA", "μA", "Ω", "kΩ", "MΩ", "mΩ", "Ohm",
        "s", "ms", "µs", "μs", "us", "ns", "min", "h", "Hz", "kHz", "MHz", "bit", "kbit", "%", "°C", "°F",
        "°", "K", "bar", "mbar", "kPa", "Pa", "MPa", "hPa", "psi", "rpm", "W", "kW", "mW", "dB", "m", "mm",
        "cm", "km", "g", "kg", "l", "ml", "Nm", "Div", "div", "ppm", "mH", "µF", "μF", "nF", "pF", "F", "H",
        "В", "мВ", "кВ", "мкВ", "А", "мА", "кА", "мкА", "Ом", "кОм", "МОм", "мОм", "с", "мс", "мкс", "нс",
        "мин", "ч", "Гц", "кГц", "МГц", "бар", "мбар", "кПа", "Па", "МПа", "Вт", "кВт", "дБ", "м", "мм",
        "см", "км", "г", "кг", "л", "мл", "об", "tr", "дел", "мГн", "мкФ"};  // об/мин, tr/min
    while (!w.empty() && std::strchr("),.;:!?\"'", w.back())) w.pop_back();
    for (const char* q : {"»", "”", "“", "…"})
        if (w.size() >= std::strlen(q) && w.compare(w.size() - std::strlen(q), std::string::npos, q) == 0)
            w.erase(w.size() - std::strlen(q));
    // "ms/div", "km/h", and a unit with a case ending: "12 V-os", "30 kV-nál"
    return units.count(w.substr(0, w.find_first_of("/-"))) != 0;
}

// A space between a number word and a following unit word is kept inside the word, so "50 V" stays
// one unbreakable word. Base style 1 starts the text in bold.
std::vector<Word> split_words(const std::string& s, int base_style) {
    std::vector<Word> out;
    bool bold = base_style == 1;
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) out.push_back({cur, bold ? 1 : base_style == 2 ? 2 : 0});
        cur.clear();
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "**") == 0) {
            // a style change inside a word keeps the pieces joined
            if (!cur.empty()) {
                out.push_back({cur, bold ? 1 : 0});
                // The piece before "**" ends in '\x01' unless a space follows, so "**bold**ed"
                // gives "bold\x01" in bold and then "ed", which draw_flow sets with no space
                // between them.
                if (i + 2 < s.size() && s[i + 2] != ' ') out.back().text += '\x01';
                cur.clear();
            }
            bold = !bold;
            // Skips the second '*'.
            ++i;
        } else if (s[i] == ' ') {
            // Looks ahead to the end of the next word, stopping at a space or "**", to see whether
            // that word is a unit.
            std::size_t e = i + 1;
            while (e < s.size() && s[e] != ' ' && s.compare(e, 2, "**") != 0) ++e;
            if (is_number_word(cur) && is_unit_word(s.substr(i + 1, e - i - 1))) cur += ' ';
            else flush();
        } else {
            cur += s[i];
        }
    }
    flush();
    return out;
}

bool joined(const std::string& t) { return !t.empty() && (t.back() == '\x01' || t.back() == '\x02'); }

std::string bare(const std::string& t) { return joined(t) ? t.substr(0, t.size() - 1) : t; }

// Any byte of 0x80 or more counts as a letter, so the UTF-8 letters of other scripts qualify.
bool letter_at(const std::string& s, std::size_t i) {
    return i < s.size() && (std::isalpha(static_cast<unsigned char>(s[i])) || static_cast<unsigned char>(s[i]) >= 0x80);
}

std::vector<Word> break_long_words(const std::vector<Word>& words, int width, int size) {
    std::vector<Word> out;
    for (const Word& w : words) {
        const std::string t = bare(w.text);
        if (text_width(t, size, w.style) <= width) {
            out.push_back(w);
            continue;
        }
        std::size_t from = 0;
        // Breaks come only after a hyphen that has a letter on each side. "Zünd-kerzen-stecker"
        // gives "Zünd-\x02", "kerzen-\x02" and "stecker".
        for (std::size_t i = 1; i + 1 < t.size(); ++i)
            if (t[i] == '-' && letter_at(t, i - 1) && letter_at(t, i + 1)) {
                out.push_back({t.substr(from, i + 1 - from) + '\x02', w.style});
                from = i + 1;
            }
        // The last piece gets back the original trailing marker, if there was one.
        out.push_back({t.substr(from) + w.text.substr(t.size()), w.style});
    }
    return out;
}

// Words are first wrapped into lines and then drawn. The result is line_h times the number of
// lines, which is at least one even for empty text.
int draw_flow(Canvas* cv, int x, int y, int width, const std::string& s, int size, int style,
              Colour c, int line_h, bool centred) {
    const std::vector<Word> words = break_long_words(split_words(s, style), width, size);
    const float space = text_width(" ", size, 0);
    std::vector<std::vector<Word>> lines(1);
    float used = 0;
    for (const Word& w : words) {
        const std::string t = bare(w.text);
        const float ww = text_width(t, size, w.style);
        // A word wider than the column is reported but still placed, alone on its own line.
        if (cv && ww > width)
            problem("the word \"" + t + "\" is " + std::to_string(static_cast<int>(ww)) +
                    " px wide, its column " + std::to_string(width) + " px");
        const std::string prev = lines.back().empty() ? "" : lines.back().back().text;
        const bool prev_glued = !prev.empty() && prev.back() == '\x01';
        // No space is counted after a joined word.
        const float need = (prev.empty() || joined(prev)) ? ww : space + ww;
        // A line breaks only when it already holds a word and that word is not '\x01'-glued. A
        // '\x02' end allows the break, so a line's first word never wraps.
        if (!prev.empty() && !prev_glued && used + need > width) {
            lines.emplace_back();
            used = ww;
        } else {
            used += need;
        }
        lines.back().push_back(w);
    }
    int yy = y;
    for (auto& ln : lines) {
        if (cv) {
            float lw = 0;
            // The centred width adds a space after each word except joined words and the last word
            // on the line.
            if (centred) {
                for (std::size_t i = 0; i < ln.size(); ++i)
                    lw += text_width(bare(ln[i].text), size, ln[i].style) +
                          (joined(ln[i].text) || i + 1 == ln.size() ? 0 : space);
            }
            float pen = centred ? x + (width - lw) / 2 : static_cast<float>(x);
            for (std::size_t i = 0; i < ln.size(); ++i) {
                // The baseline sits 0.95 of the font size below the top of the line.
                pen += text_run(cv, pen, yy + size * 0.95f, bare(ln[i].text), size, ln[i].style, c);
                if (!joined(ln[i].text)) pen += space;
            }
        }
        yy += line_h;
    }
    return yy - y;
}

}  // namespace pages
