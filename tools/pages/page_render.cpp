// Renders the help pages, guide pictures and user manual from their readable
// sources (data/pages/*.page) into OBM picture files, and on request into
// PNG previews for review.
//
//   page_render --out DIR [--png DIR] [--fonts DIR] FILE.page...
//
// The page format is described in data/pages/README.md.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png.h"
#include "tools/obm/obm_writer.h"
#include "tools/pages/signal_measure.h"

namespace {

constexpr int PAGE_W = 740;  // the viewer's button column starts at 749
constexpr int MARGIN = 22;
constexpr int CONTENT_W = PAGE_W - 2 * MARGIN;
constexpr int MAX_H = 6000;

struct Colour {
    float r, g, b;
};

Colour hex(const std::string& s) {
    static const std::map<std::string, std::string> named = {
        {"A", "#0000FF"},      {"B", "#E00000"},      {"black", "#000000"},
        {"white", "#FFFFFF"},  {"grey", "#808080"},   {"lightgrey", "#D8D8D8"},
        {"orange", "#FF8000"}, {"green", "#138A36"},  {"yellow", "#FFE680"},
        {"red", "#D00000"},    {"blue", "#1E50C8"},   {"copper", "#B86B25"},
        {"steel", "#9AA4AE"},  {"dark", "#303840"},   {"paleblue", "#E4EDFB"},
        {"paleyellow", "#FFF6D5"}, {"palegreen", "#E3F4E6"}, {"palered", "#FCE4E4"},
        {"palegrey", "#F0F1F3"}, {"brown", "#7A4A1E"}, {"purple", "#7030A0"},
        {"gnd", "#202020"},
    };
    std::string v = s;
    auto it = named.find(s);
    if (it != named.end()) v = it->second;
    if (v.size() != 7 || v[0] != '#') {
        std::fprintf(stderr, "bad colour '%s'\n", s.c_str());
        std::exit(1);
    }
    const unsigned n = static_cast<unsigned>(std::strtoul(v.c_str() + 1, nullptr, 16));
    return {((n >> 16) & 0xFF) / 255.0f, ((n >> 8) & 0xFF) / 255.0f, (n & 0xFF) / 255.0f};
}

// ------------------------------------------------------------------ canvas
// What a sketch or drawing put where, so that its texts can be checked
// against the lines and fills around them and against each other.
struct ShapeRec {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // box of the coverage, inclusive
    std::vector<std::uint8_t> cov;         // coverage 0..255 inside the box
    std::vector<std::pair<float, float>> ends;  // a line's two ends: it may lead to a text
    int owner = -1;  // the text this shape belongs to (a span's arrow, a level's line)
    std::string what;
    int at(int x, int y) const {
        if (x < x0 || x > x1 || y < y0 || y > y1) return 0;
        return cov[static_cast<std::size_t>(y - y0) * (x1 - x0 + 1) + (x - x0)];
    }
};

struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool empty() const { return x1 < x0; }
    Box grown(int m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
    Box grown(int mx, int my) const { return {x0 - mx, y0 - my, x1 + mx, y1 + my}; }
    bool meets(const Box& o) const {
        return !empty() && !o.empty() && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
};

struct TextRec {
    std::string text, kind, where;
    Box ink;
    int shapes_before = 0;  // shapes drawn before the text
    int own_box = -1;       // the fill of a box the text is written in (then its outline follows)
};

struct Layout {
    std::vector<ShapeRec> shapes;
    std::vector<TextRec> texts;
};

struct Canvas {
    // Wider than a page, so that drawing that runs off the page's right edge
    // is caught instead of silently cut.
    int w = PAGE_W + 60, h = MAX_H;
    int max_x = 0, max_x_row = 0;
    std::vector<float> px;    // rgb
    std::vector<float> mask;  // coverage of the shape being drawn
    int mx0 = 0, my0 = 0, mx1 = -1, my1 = -1;
    int used = 0;  // rows that may hold paint since the last reset
    Layout* layout = nullptr;  // records the shapes painted while set
    std::string shape_what;    // names the shapes painted next, for messages
    Canvas() : px(static_cast<std::size_t>(w) * h * 3, 1.0f), mask(static_cast<std::size_t>(w) * h, 0) {}
    // White again; the mask is always left clear by paint().
    void reset() {
        std::fill(px.begin(), px.begin() + static_cast<std::ptrdiff_t>(used) * w * 3, 1.0f);
        used = 0;
        max_x = 0;
    }

    void cover(int x, int y, float c) {
        if (x < 0 || y < 0 || x >= w || y >= h || c <= 0) return;
        float& m = mask[static_cast<std::size_t>(y) * w + x];
        if (c > m) m = std::min(c, 1.0f);
        mx0 = std::min(mx0, x);
        my0 = std::min(my0, y);
        mx1 = std::max(mx1, x);
        my1 = std::max(my1, y);
        used = std::max(used, y + 1);
        if (c > 0.1f && x > max_x) {
            max_x = x;
            max_x_row = y;
        }
    }
    void begin() {
        mx0 = w;
        my0 = h;
        mx1 = -1;
        my1 = -1;
    }
    void paint(Colour c, float alpha = 1.0f) {
        // A see-through patch is a label's own backing, not drawing.
        if (layout && alpha >= 1.0f && mx1 >= mx0) {
            ShapeRec r;
            r.x0 = mx0;
            r.y0 = my0;
            r.x1 = mx1;
            r.y1 = my1;
            r.what = shape_what;
            r.cov.resize(static_cast<std::size_t>(mx1 - mx0 + 1) * (my1 - my0 + 1));
            for (int y = my0; y <= my1; ++y)
                for (int x = mx0; x <= mx1; ++x)
                    r.cov[static_cast<std::size_t>(y - my0) * (mx1 - mx0 + 1) + (x - mx0)] =
                        static_cast<std::uint8_t>(std::lround(mask[static_cast<std::size_t>(y) * w + x] * 255));
            layout->shapes.push_back(std::move(r));
        }
        for (int y = my0; y <= my1; ++y)
            for (int x = mx0; x <= mx1; ++x) {
                float& m = mask[static_cast<std::size_t>(y) * w + x];
                if (m > 0) {
                    float* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
                    const float a = m * alpha;
                    p[0] += (c.r - p[0]) * a;
                    p[1] += (c.g - p[1]) * a;
                    p[2] += (c.b - p[2]) * a;
                    m = 0;
                }
            }
        begin();
    }
    void blend(int x, int y, Colour c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        used = std::max(used, y + 1);
        if (a > 0.1f && x > max_x) {
            max_x = x;
            max_x_row = y;
        }
        float* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
        a = std::min(a, 1.0f);
        p[0] += (c.r - p[0]) * a;
        p[1] += (c.g - p[1]) * a;
        p[2] += (c.b - p[2]) * a;
    }
};

// Shapes add coverage to the mask; paint() composes it in one colour.
void seg_mask(Canvas& cv, float x0, float y0, float x1, float y1, float width) {
    const float r = width / 2;
    const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
    const int bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
    const int by1 = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
            t = std::clamp(t, 0.0f, 1.0f);
            const float ex = x0 + t * dx - px, ey = y0 + t * dy - py;
            const float d = std::sqrt(ex * ex + ey * ey);
            cv.cover(x, y, std::clamp(r + 0.5f - d, 0.0f, 1.0f));
        }
}

// Even-odd polygon fill, 4 x 4 samples a pixel.
void poly_mask(Canvas& cv, const std::vector<std::pair<float, float>>& pts) {
    if (pts.size() < 3) return;
    float ymin = 1e9f, ymax = -1e9f;
    for (auto& p : pts) {
        ymin = std::min(ymin, p.second);
        ymax = std::max(ymax, p.second);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(ymin)));
    const int y1 = std::min(cv.h - 1, static_cast<int>(std::ceil(ymax)));
    std::vector<float> acc(static_cast<std::size_t>(cv.w), 0);
    for (int y = y0; y <= y1; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        int lo = cv.w, hi = -1;
        for (int s = 0; s < 4; ++s) {
            const float sy = y + (s + 0.5f) / 4;
            std::vector<float> xs;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                auto a = pts[i], b = pts[(i + 1) % pts.size()];
                if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy))
                    xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
                for (int sx = 0; sx < 4; ++sx) {
                    const float off = (sx + 0.5f) / 4;
                    const int xa = static_cast<int>(std::ceil(xs[i] - off));
                    const int xb = static_cast<int>(std::floor(xs[i + 1] - off - 1e-4f));
                    for (int x = std::max(0, xa); x <= std::min(cv.w - 1, xb); ++x) {
                        acc[static_cast<std::size_t>(x)] += 1.0f / 16;
                        lo = std::min(lo, x);
                        hi = std::max(hi, x);
                    }
                }
            }
        }
        for (int x = lo; x <= hi; ++x) cv.cover(x, y, acc[static_cast<std::size_t>(x)]);
    }
}

// Signed distance from a pixel centre to a rounded rectangle (negative inside).
float rrect_distance(float px, float py, float x, float y, float w, float h, float rad) {
    const float qx = std::fabs(px - (x + w / 2)) - (w / 2 - rad);
    const float qy = std::fabs(py - (y + h / 2)) - (h / 2 - rad);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - rad;
}

void rrect_mask(Canvas& cv, float x, float y, float w, float h, float rad) {
    for (int py = static_cast<int>(y) - 1; py <= static_cast<int>(y + h) + 1; ++py)
        for (int px = static_cast<int>(x) - 1; px <= static_cast<int>(x + w) + 1; ++px) {
            const float d = rrect_distance(px + 0.5f, py + 0.5f, x, y, w, h, rad);
            cv.cover(px, py, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void rrect_outline_mask(Canvas& cv, float x, float y, float w, float h, float rad, float lw) {
    for (int py = static_cast<int>(y) - 3; py <= static_cast<int>(y + h) + 3; ++py)
        for (int px = static_cast<int>(x) - 3; px <= static_cast<int>(x + w) + 3; ++px) {
            const float d = rrect_distance(px + 0.5f, py + 0.5f, x, y, w, h, rad);
            cv.cover(px, py, std::clamp(lw / 2 + 0.5f - std::fabs(d), 0.0f, 1.0f));
        }
}

void circle_mask(Canvas& cv, float cx, float cy, float r, float lw, bool filled) {
    const int x0 = static_cast<int>(cx - r - lw - 2), x1 = static_cast<int>(cx + r + lw + 2);
    const int y0 = static_cast<int>(cy - r - lw - 2), y1 = static_cast<int>(cy + r + lw + 2);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            cv.cover(x, y, filled ? std::clamp(r + 0.5f - d, 0.0f, 1.0f)
                                  : std::clamp(lw / 2 + 0.5f - std::fabs(d - r), 0.0f, 1.0f));
        }
}

void line(Canvas& cv, float x0, float y0, float x1, float y1, float w, Colour c) {
    seg_mask(cv, x0, y0, x1, y1, w);
    cv.paint(c);
}

void polyline(Canvas& cv, const std::vector<std::pair<float, float>>& p, float w, Colour c,
              float dash = 0) {
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        if (dash <= 0) {
            seg_mask(cv, p[i].first, p[i].second, p[i + 1].first, p[i + 1].second, w);
            continue;
        }
        const float dx = p[i + 1].first - p[i].first, dy = p[i + 1].second - p[i].second;
        const float len = std::hypot(dx, dy);
        for (float s = 0; s < len; s += 2 * dash) {
            const float e = std::min(len, s + dash);
            seg_mask(cv, p[i].first + dx * s / len, p[i].second + dy * s / len,
                     p[i].first + dx * e / len, p[i].second + dy * e / len, w);
        }
    }
    cv.paint(c);
}

void arrow(Canvas& cv, float x0, float y0, float x1, float y1, float w, Colour c, bool both = false) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    if (len < 1) return;
    const float ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    const float head = 8 + 2 * w;
    auto tip = [&](float tx, float ty, float dx, float dy) {
        poly_mask(cv, {{tx, ty},
                       {tx - dx * head - dy * head * 0.45f, ty - dy * head + dx * head * 0.45f},
                       {tx - dx * head + dy * head * 0.45f, ty - dy * head - dx * head * 0.45f}});
    };
    seg_mask(cv, both ? x0 + ux * head * 0.8f : x0, both ? y0 + uy * head * 0.8f : y0,
             x1 - ux * head * 0.8f, y1 - uy * head * 0.8f, w);
    tip(x1, y1, ux, uy);
    if (both) tip(x0, y0, -ux, -uy);
    cv.paint(c);
}

// ------------------------------------------------------------------ language
// A page's drawing is defined once, in English; the words of another
// language come from a catalogue beside the source, keyed by the English
// text (i18n/LANG/SOURCE.po, format in data/pages/README.md).
struct Entry {
    std::string text;                // translation, "" while untranslated
    std::vector<std::pair<std::string, std::string>> refs;  // (kind, pages) showing it, for extraction
};

struct Language {
    std::string code;           // "" renders English
    bool strict = false;        // untranslated or obsolete texts are errors
    bool list_missing = false;  // name every untranslated text in the warning
    bool decimal_comma = false;
    // the catalogue of the source being rendered
    std::map<std::string, Entry> catalogue;
    std::set<std::string> used;
    // texts in order of appearance, for extraction
    std::vector<std::string> order;
    std::map<std::string, Entry> seen;
    int untranslated = 0, obsolete = 0;
    std::vector<std::string> problems;  // fit and catalogue errors, reported together
};
Language g_lang;

// Where the renderer is, for messages: file:line and page.
struct Context {
    std::string where, page;
};
Context g_ctx;

void problem(const std::string& what) {
    const std::string msg = g_ctx.where + ": " + g_ctx.page + " [" +
                            (g_lang.code.empty() ? std::string("en") : g_lang.code) + "]: " + what;
    if (std::find(g_lang.problems.begin(), g_lang.problems.end(), msg) == g_lang.problems.end())
        g_lang.problems.push_back(msg);
}

// Texts without a letter ("12", "+", "−") are the same in every language;
// a decimal point still needs the language's separator.
bool translatable(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isalpha(c) || c >= 0x80) return true;
        if (c == '.' && i > 0 && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(s[i + 1])))
            return true;
    }
    return false;
}

std::size_t count_of(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
    return n;
}

// ------------------------------------------------------------------ numbers
// A number of a test page that describes the test's good signal is declared
// once on its page and shown from the declaration wherever the page states
// it; the English render measures each on the test's own signal (see
// signal_measure.h) and holds the sketch's labelled spans and levels to it.
[[noreturn]] void fail(const std::string& where, const std::string& what);

struct Number {
    std::string name, where;
    std::string lo_text, hi_text;  // as written, for the page
    double lo = 0.0, hi = 0.0, tol = 0.0;
    bool range = false;
    std::string unit;
    pages::Measure m;
    std::string what;  // "max of channel B", for messages
    bool used = false;
};

struct PageNumbers {
    int preset = -1;
    std::map<std::string, Number> by_name;
    std::vector<std::string> order;
};
PageNumbers g_numbers;
// Only the English render measures: the numbers and the drawing are the same
// in every language.
bool g_measure = false;

std::string number_text(const std::string& written) {
    std::string s = written;
    if (g_lang.decimal_comma) std::replace(s.begin(), s.end(), '.', ',');
    if (!s.empty() && s[0] == '-') s = "\u2212" + s.substr(1);
    return s;
}

std::string shown(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return b;
}

std::string stated(const Number& n) {
    if (n.range) return n.lo_text + " to " + n.hi_text + " " + n.unit + (n.tol > 0.0 ? " ±" + shown(n.tol) : "");
    return n.lo_text + " " + n.unit + " ±" + shown(n.tol);
}

bool accepts(const Number& n, double x) {
    if (n.range) return x >= n.lo - n.tol && x <= n.hi + n.tol;
    return std::fabs(x - n.lo) <= n.tol;
}

// The placeholders {NAME}, {NAME.lo} and {NAME.hi} of a text, in order.
std::vector<std::string> placeholders(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t a = s.find('{'); a != std::string::npos; a = s.find('{', a + 1)) {
        const std::size_t b = s.find('}', a);
        if (b == std::string::npos) break;
        out.push_back(s.substr(a + 1, b - a - 1));
    }
    return out;
}

const Number* number_named(const std::string& ref) {
    const std::string name = ref.substr(0, ref.find('.'));
    auto it = g_numbers.by_name.find(name);
    return it == g_numbers.by_name.end() ? nullptr : &it->second;
}

// The text with each placeholder replaced by its number as the language
// writes it.
std::string with_numbers(const std::string& s) {
    if (s.find('{') == std::string::npos) return s;
    std::string out;
    std::size_t at = 0;
    for (std::size_t a = s.find('{'); a != std::string::npos; a = s.find('{', at)) {
        const std::size_t b = s.find('}', a);
        if (b == std::string::npos) break;
        out += s.substr(at, a - at);
        const std::string ref = s.substr(a + 1, b - a - 1);
        const std::string part = ref.find('.') == std::string::npos ? "" : ref.substr(ref.find('.') + 1);
        auto it = g_numbers.by_name.find(ref.substr(0, ref.find('.')));
        if (it == g_numbers.by_name.end()) {
            problem("no number \"" + ref.substr(0, ref.find('.')) + "\" is declared on this page");
            out += ref;
        } else {
            Number& n = it->second;
            n.used = true;
            if (n.range && part.empty())
                problem("\"{" + ref + "}\" names a range: write {" + n.name + ".lo} and {" + n.name + ".hi}");
            else if (!n.range && !part.empty())
                problem("\"{" + ref + "}\" names one value: write {" + n.name + "}");
            else if (!part.empty() && part != "lo" && part != "hi")
                problem("\"{" + ref + "}\": a range has the ends .lo and .hi");
            out += number_text(part == "hi" ? n.hi_text : n.lo_text);
        }
        at = b + 1;
    }
    return out + s.substr(at);
}

bool is_number(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0';
}

// number NAME CHANNEL WHAT [at L U | from L U to L U | up|down L U to [CH] up|down L U] [gap T U] [times N] [during T0..T1 U] = VALUE[..HI] UNIT [±TOL[%]]
void declare_number(const std::string& where, const std::string& rest) {
    g_ctx.where = where;
    const std::size_t eq = rest.find(" = ");
    auto bad = [&](const std::string& why) {
        fail(where, why + " (number NAME A|B WHAT [at LEVEL UNIT] [from LEVEL UNIT to LEVEL UNIT] "
                          "[gap T UNIT] [times N] [during T0..T1 UNIT] = VALUE[..HI] UNIT [±TOL[%]])");
    };
    if (eq == std::string::npos) bad("a number needs ' = ' and its value");
    std::vector<std::string> lhs, rhs;
    {
        std::istringstream a(rest.substr(0, eq)), b(rest.substr(eq + 3));
        for (std::string w; a >> w;) lhs.push_back(w);
        for (std::string w; b >> w;) rhs.push_back(w);
    }
    if (lhs.size() < 3 || rhs.size() < 2) bad("a number needs its name, channel, measurement, value and unit");
    Number n;
    n.name = lhs[0];
    n.where = where;
    for (char c : n.name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') bad("a number's name is letters, digits and _");
    if (lhs[1] != "A" && lhs[1] != "B") bad("the channel must be A or B");
    n.m.channel = lhs[1] == "A" ? 0 : 1;
    n.m.what = lhs[2];
    const std::string base = g_numbers.preset >= 0 ? pages::channel_unit(g_numbers.preset, n.m.channel) : "V";
    auto level = [&](std::size_t i, double& out) {
        double v = 0.0;
        if (i + 1 >= lhs.size() || !is_number(lhs[i], v)) bad("a level needs its value and unit");
        const double f = pages::unit_factor(lhs[i + 1], base);
        if (f == 0.0) bad("the level's unit " + lhs[i + 1] + " is not channel " + lhs[1] + "'s " + base);
        out = v / f;
    };
    bool has_at = false, has_from = false;
    for (std::size_t i = 3; i < lhs.size();) {
        if (lhs[i] == "at") {
            level(i + 1, n.m.level);
            has_at = true;
            i += 3;
        } else if (lhs[i] == "from" && i + 5 < lhs.size() && lhs[i + 3] == "to") {
            level(i + 1, n.m.level);
            level(i + 4, n.m.level2);
            has_from = true;
            i += 6;
        } else if ((lhs[i] == "up" || lhs[i] == "down") && n.m.what == "delay" && !has_at) {
            // delay up|down LEVEL UNIT to [A|B] up|down LEVEL UNIT
            n.m.up = lhs[i] == "up";
            level(i + 1, n.m.level);
            std::size_t j = i + 3;
            if (j >= lhs.size() || lhs[j] != "to") bad("delay up|down LEVEL UNIT to [A|B] up|down LEVEL UNIT");
            ++j;
            n.m.channel2 = n.m.channel;
            if (j < lhs.size() && (lhs[j] == "A" || lhs[j] == "B")) n.m.channel2 = lhs[j++] == "A" ? 0 : 1;
            if (j >= lhs.size() || (lhs[j] != "up" && lhs[j] != "down"))
                bad("delay up|down LEVEL UNIT to [A|B] up|down LEVEL UNIT");
            n.m.up2 = lhs[j] == "up";
            const std::string base2 =
                g_numbers.preset >= 0 ? pages::channel_unit(g_numbers.preset, n.m.channel2) : "V";
            double v2 = 0.0;
            if (j + 2 >= lhs.size() || !is_number(lhs[j + 1], v2)) bad("a level needs its value and unit");
            const double f2 = pages::unit_factor(lhs[j + 2], base2);
            if (f2 == 0.0) bad("the level's unit " + lhs[j + 2] + " is not " + base2);
            n.m.level2 = v2 / f2;
            has_at = true;
            i = j + 3;
        } else if (lhs[i] == "times" && i + 1 < lhs.size()) {
            if (!is_number(lhs[i + 1], n.m.times) || n.m.times <= 0.0) bad("times N, N a number above 0");
            i += 2;
        } else if (lhs[i] == "gap" && i + 2 < lhs.size()) {
            double g = 0.0;
            const double f = pages::unit_factor(lhs[i + 2], "ms");
            if (!is_number(lhs[i + 1], g) || g <= 0.0 || f == 0.0) bad("gap T UNIT, T a time (s, ms, µs)");
            n.m.gap_ms = g / f;
            i += 3;
        } else if (lhs[i] == "during" && i + 2 < lhs.size()) {
            const std::string& w = lhs[i + 1];
            const std::size_t dots = w.find("..");
            double a = 0.0, b = 0.0;
            if (dots == std::string::npos || !is_number(w.substr(0, dots), a) || !is_number(w.substr(dots + 2), b) ||
                b <= a)
                bad("during T0..T1 UNIT, T0 before T1");
            const double f = pages::unit_factor(lhs[i + 2], "ms");
            if (f == 0.0) bad("the window's unit must be a time (s, ms, µs)");
            n.m.from_ms = a / f;
            n.m.to_ms = b / f;
            i += 3;
        } else {
            bad("unexpected '" + lhs[i] + "'");
        }
    }
    const std::string& w = n.m.what;
    const bool crossing = w == "period" || w == "freq" || w == "high" || w == "low" || w == "peaks";
    if (crossing && !has_at) bad(w + " needs the level it is measured at: at LEVEL UNIT");
    if ((w == "rise" || w == "fall" || w == "ramp") && !has_from) bad(w + " needs from LEVEL UNIT to LEVEL UNIT");
    if (w == "delay" && !has_at) bad("delay up|down LEVEL UNIT to [A|B] up|down LEVEL UNIT");
    n.what = w + " of channel " + lhs[1];
    if (w == "delay") n.what = "delay from channel " + lhs[1] + " to channel " + std::string(n.m.channel2 ? "B" : "A");
    if (n.m.times != 1.0) n.what += " times " + shown(n.m.times);
    const std::string& v = rhs[0];
    const std::size_t dots = v.find("..");
    n.range = dots != std::string::npos;
    n.lo_text = n.range ? v.substr(0, dots) : v;
    n.hi_text = n.range ? v.substr(dots + 2) : v;
    if (!is_number(n.lo_text, n.lo) || !is_number(n.hi_text, n.hi) || n.hi < n.lo) bad("bad value '" + v + "'");
    n.unit = rhs[1];
    if (rhs.size() > 2) {
        std::string t = rhs[2];
        if (t.rfind("±", 0) == 0) t = t.substr(std::strlen("±"));
        else if (t.rfind("+-", 0) == 0) t = t.substr(2);
        else bad("the tolerance is written ±TOL");
        const bool percent = !t.empty() && t.back() == '%';
        if (percent) t.pop_back();
        if (!is_number(t, n.tol) || n.tol < 0) bad("bad tolerance '" + rhs[2] + "'");
        if (percent) n.tol = n.tol / 100.0 * std::fabs(n.lo);
    } else if (!n.range) {
        bad("a single value needs its tolerance (±TOL)");
    }
    if (rhs.size() > 3) bad("unexpected '" + rhs[3] + "'");
    if (g_numbers.by_name.count(n.name)) bad("number \"" + n.name + "\" declared twice on this page");
    g_numbers.order.push_back(n.name);
    g_numbers.by_name[n.name] = n;
}

// The measured values of a number in its own unit, or why there are none.
std::vector<double> measured(const Number& n, std::string& why) {
    const pages::Measured r = pages::measure(g_numbers.preset, n.m);
    if (!r.error.empty()) {
        why = r.error;
        return {};
    }
    const double f = pages::unit_factor(n.unit, r.unit);
    if (f == 0.0) {
        why = "its unit " + n.unit + " is not the " + r.unit + " the " + n.what + " is measured in";
        return {};
    }
    std::vector<double> out;
    for (double x : r.values) out.push_back(x * f);
    if (out.empty()) {
        const std::string level_unit = pages::channel_unit(g_numbers.preset, n.m.channel);
        why = "the signal has no " + n.m.what + " there";
        if (n.m.what == "rise" || n.m.what == "fall" || n.m.what == "ramp")
            why = "the signal never passes from " + shown(n.m.level) + " to " + shown(n.m.level2) + " " + level_unit;
        else if (n.m.what != "max" && n.m.what != "min" && n.m.what != "mean")
            why = "the signal does not cross " + shown(n.m.level) + " " + level_unit + " often enough";
    }
    return out;
}

std::string gives(const std::vector<double>& xs, const std::string& unit) {
    const double lo = *std::min_element(xs.begin(), xs.end()), hi = *std::max_element(xs.begin(), xs.end());
    if (shown(lo) == shown(hi)) return shown(lo) + " " + unit;
    return shown(lo) + " to " + shown(hi) + " " + unit;
}

// Holds every declared number of the page to its signal.
void check_numbers() {
    if (!g_measure) return;
    for (const std::string& name : g_numbers.order) {
        const Number& n = g_numbers.by_name[name];
        g_ctx.where = n.where;
        if (!n.used) problem("number \"" + n.name + "\" is declared but the page never shows it");
        if (g_numbers.preset < 0) {
            problem("number \"" + n.name + "\": no test shows this page, so no signal can be measured");
            continue;
        }
        std::string why;
        const std::vector<double> xs = measured(n, why);
        if (xs.empty()) {
            problem("number \"" + n.name + "\" (" + n.what + "): " + why);
            continue;
        }
        for (double x : xs)
            if (!accepts(n, x)) {
                problem("number \"" + n.name + "\" (" + n.what + ") says " + stated(n) + "; the signal gives " +
                        gives(xs, n.unit));
                break;
            }
    }
}

// A span or level of a sketch whose text shows a declared number: its drawn
// size (SKETCH, in the number's unit) is held to the same check as the number.
void check_sketch_number(const std::string& kind, const std::string& en, double sketch, const std::string& unit_of_sketch) {
    if (!g_measure || g_numbers.preset < 0) return;
    for (const std::string& ref : placeholders(en)) {
        const Number* n = number_named(ref);
        if (!n) continue;
        double v = sketch;
        if (!unit_of_sketch.empty()) {
            const double f = pages::unit_factor(n->unit, unit_of_sketch);
            if (f == 0.0) {
                problem(kind + " \"" + en + "\" shows " + n->unit + ", the sketch's time base is in " + unit_of_sketch);
                return;
            }
            v = sketch * f;
        }
        std::string why;
        const std::vector<double> xs = measured(*n, why);
        if (xs.empty()) return;  // check_numbers says why
        bool ok = true;
        for (double x : xs) ok = ok && std::fabs(v - x) <= (n->range ? 0.0 : n->tol) + 1e-9;
        if (n->range) ok = accepts(*n, v);
        if (!ok)
            problem(kind + " \"" + en + "\" is drawn at " + shown(v) + " " + n->unit + "; " + n->name + " says " +
                    stated(*n) + " and the signal gives " + gives(xs, n->unit));
        return;
    }
}

// A sketch text that states a signal's number outright instead of through a
// declaration escapes the check.
void check_undeclared(const std::string& kind, const std::string& en) {
    if (!g_measure || g_numbers.preset < 0) return;
    static const std::set<std::string> units = {"V", "mV", "kV", "A", "mA", "s", "ms", "µs", "Hz", "kHz", "kPa", "MPa"};
    std::istringstream in(en);
    std::string prev, w;
    while (in >> w) {
        while (!w.empty() && (w.back() == ',' || w.back() == ':' || w.back() == ')' || w.back() == ';')) w.pop_back();
        double v = 0.0;
        std::string p = prev;
        if (!p.empty() && p[0] == '(') p = p.substr(1);
        if (units.count(w) && is_number(p, v)) {
            problem(kind + " \"" + en + "\" states " + p + " " + w +
                    " outright: declare it (number ...) and write its {name}, so that the signal checks it");
            return;
        }
        prev = w;
    }
}

// The text shown for an English text on the current page. KIND tells the
// translator where it stands (in the catalogue's reference comment).
std::string tr_words(const std::string& kind, const std::string& en);

// The shown text: the language's words with the page's numbers written in.
std::string tr(const std::string& kind, const std::string& en) { return with_numbers(tr_words(kind, en)); }

std::string tr_words(const std::string& kind, const std::string& en) {
    if (!translatable(en)) return en;
    Entry& e = g_lang.seen[en];
    if (e.refs.empty()) g_lang.order.push_back(en);
    auto ref = std::find_if(e.refs.begin(), e.refs.end(), [&](auto& r) { return r.first == kind; });
    if (ref == e.refs.end()) e.refs.push_back({kind, g_ctx.page});
    else if (ref->second.size() < g_ctx.page.size() || ref->second.compare(ref->second.size() - g_ctx.page.size(), std::string::npos, g_ctx.page) != 0)
        ref->second += " " + g_ctx.page;
    if (g_lang.code.empty()) return en;
    const bool first = g_lang.used.insert(en).second;
    auto it = g_lang.catalogue.find(en);
    if (it == g_lang.catalogue.end() || it->second.text.empty()) {
        if (!first) return en;
        ++g_lang.untranslated;
        if (g_lang.strict) problem("not translated: \"" + en + "\"");
        else if (g_lang.list_missing)
            std::fprintf(stderr, "%s: %s [%s]: untranslated: \"%s\"\n", g_ctx.where.c_str(),
                         g_ctx.page.c_str(), g_lang.code.c_str(), en.c_str());
        return en;
    }
    const std::string& t = it->second.text;
    if (count_of(t, "**") != count_of(en, "**"))
        problem("the translation of \"" + en + "\" must keep the **bold** marks");
    if (count_of(t, "|") != count_of(en, "|") && kind != "box")
        problem("the translation of \"" + en + "\" must keep its '|' separators");
    {
        std::vector<std::string> a = placeholders(en), b = placeholders(t);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) problem("the translation of \"" + en + "\" must show the same numbers {…} as the English");
    }
    return t;
}

std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The quoted string after KEY at the start of LINE, or false.
bool quoted(const std::string& line, const std::string& key, std::string& out) {
    if (line.compare(0, key.size(), key) != 0) return false;
    const auto a = line.find('"', key.size());
    const auto b = line.rfind('"');
    if (a == std::string::npos || b == a) return false;
    out = unescape(line.substr(a + 1, b - a - 1));
    return true;
}

std::string catalogue_path(const std::string& source, const std::string& lang) {
    const std::filesystem::path p(source);
    return (p.parent_path() / "i18n" / lang / p.stem()).string() + ".po";
}

// Reads a catalogue; obsolete ("#~") entries go to OLD when given.
std::map<std::string, Entry> read_catalogue(const std::string& file, std::map<std::string, Entry>* old) {
    std::map<std::string, Entry> out;
    std::ifstream f(file);
    std::string line, id;
    bool have_id = false, obsolete_id = false;
    int n = 0;
    while (std::getline(f, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string s;
        if (quoted(line, "msgid ", s) || quoted(line, "#~ msgid ", s)) {
            id = s;
            have_id = true;
            obsolete_id = line[0] == '#';
        } else if (quoted(line, "msgstr ", s) || quoted(line, "#~ msgstr ", s)) {
            if (!have_id) {
                std::fprintf(stderr, "%s:%d: msgstr without msgid\n", file.c_str(), n);
                std::exit(1);
            }
            if (!obsolete_id) out[id].text = s;
            else if (old) (*old)[id].text = s;
            have_id = false;
        } else if (!line.empty() && line[0] != '#') {
            std::fprintf(stderr, "%s:%d: expected msgid \"...\" or msgstr \"...\" on one line\n", file.c_str(), n);
            std::exit(1);
        }
    }
    return out;
}

// Writes the catalogue of one source: the texts in page order with the
// translations kept, then translations whose English text is gone.
void write_catalogue(const std::string& file, const std::string& source) {
    std::map<std::string, Entry> old;
    std::map<std::string, Entry> cur = read_catalogue(file, &old);
    for (auto& [id, e] : cur)
        if (!g_lang.seen.count(id) && !e.text.empty()) old[id] = e;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream f(file);
    f << "# Page texts of " << std::filesystem::path(source).filename().string() << " in language '"
      << g_lang.code << "'.\n"
      << "# Written by page_render --extract; fill in each msgstr (format: data/pages/README.md).\n";
    int open = 0, gone = 0;
    for (const std::string& id : g_lang.order) {
        std::string t;
        if (cur.count(id)) t = cur[id].text;
        else if (old.count(id)) t = old[id].text;
        old.erase(id);
        if (t.empty()) ++open;
        f << "\n";
        for (auto& r : g_lang.seen[id].refs) f << "#: " << r.first << ": " << r.second << "\n";
        f << "msgid \"" << escape(id) << "\"\nmsgstr \"" << escape(t) << "\"\n";
    }
    for (auto& [id, e] : old) {
        if (e.text.empty()) continue;
        ++gone;
        f << "\n#~ msgid \"" << escape(id) << "\"\n#~ msgstr \"" << escape(e.text) << "\"\n";
    }
    std::printf("%s: %zu texts, %d untranslated, %d obsolete\n", file.c_str(), g_lang.order.size(), open,
                gone);
}

// ------------------------------------------------------------------ text
struct Fonts {
    FT_Library lib = nullptr;
    FT_Face regular = nullptr, bold = nullptr, mono = nullptr;
};
Fonts g_fonts;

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

FT_Face face_for(int style) {
    return style == 1 ? g_fonts.bold : style == 2 ? g_fonts.mono : g_fonts.regular;
}

// The ink of the last text drawn: its visible pixels, for the layout checks.
Box g_ink;

// Width in pixels (26.6 advance rounded), optionally drawing at baseline y.
float text_run(Canvas* cv, float x, float y, const std::string& s, int size, int style, Colour c) {
    if (cv) g_ink = Box();
    FT_Face f = face_for(style);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
    float pen = x;
    FT_UInt prev = 0;
    for (unsigned cp : utf8(s)) {
        const FT_UInt gi = FT_Get_Char_Index(f, cp);
        if (gi == 0 && cv) {
            char b[64];
            std::snprintf(b, sizeof b, "character U+%04X is not in the page font", cp);
            problem(b);
        }
        if (prev && gi && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, prev, gi, FT_KERNING_DEFAULT, &k);
            pen += k.x / 64.0f;
        }
        if (FT_Load_Glyph(f, gi, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) continue;
        if (cv) {
            FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL);
            const FT_Bitmap& bm = f->glyph->bitmap;
            const int gx = static_cast<int>(std::lround(pen)) + f->glyph->bitmap_left;
            const int gy = static_cast<int>(std::lround(y)) - f->glyph->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned q = 0; q < bm.width; ++q) {
                    const unsigned char v = bm.buffer[r * bm.pitch + q];
                    const int px = gx + static_cast<int>(q), py = gy + static_cast<int>(r);
                    cv->blend(px, py, c, v / 255.0f);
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
struct Word {
    std::string text;
    int style;
};

// A number and its unit stay on one line ("50 V", "0…2 В", "30 kV"), in
// every language: the space between them does not break.
bool is_number_word(const std::string& w) {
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
                if (i + 2 < s.size() && s[i + 2] != ' ') out.back().text += '\x01';
                cur.clear();
            }
            bold = !bold;
            ++i;
        } else if (s[i] == ' ') {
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

// A word ends in '\x01' when the next follows without a space (a style
// change inside the word), in '\x02' when it may also break there (after a
// hyphen of a word too long for its column).
bool joined(const std::string& t) { return !t.empty() && (t.back() == '\x01' || t.back() == '\x02'); }

std::string bare(const std::string& t) { return joined(t) ? t.substr(0, t.size() - 1) : t; }

bool letter_at(const std::string& s, std::size_t i) {
    return i < s.size() && (std::isalpha(static_cast<unsigned char>(s[i])) || static_cast<unsigned char>(s[i]) >= 0x80);
}

// Splits the words wider than WIDTH after their hyphens (between letters),
// which long compounds of some languages need; the others stay whole.
std::vector<Word> break_long_words(const std::vector<Word>& words, int width, int size) {
    std::vector<Word> out;
    for (const Word& w : words) {
        const std::string t = bare(w.text);
        if (text_width(t, size, w.style) <= width) {
            out.push_back(w);
            continue;
        }
        std::size_t from = 0;
        for (std::size_t i = 1; i + 1 < t.size(); ++i)
            if (t[i] == '-' && letter_at(t, i - 1) && letter_at(t, i + 1)) {
                out.push_back({t.substr(from, i + 1 - from) + '\x02', w.style});
                from = i + 1;
            }
        out.push_back({t.substr(from) + w.text.substr(t.size()), w.style});
    }
    return out;
}

// Wraps and (when cv) draws rich text inside width; returns the height used.
int draw_flow(Canvas* cv, int x, int y, int width, const std::string& s, int size, int style,
              Colour c, int line_h, bool centred = false) {
    const std::vector<Word> words = break_long_words(split_words(s, style), width, size);
    const float space = text_width(" ", size, 0);
    std::vector<std::vector<Word>> lines(1);
    float used = 0;
    for (const Word& w : words) {
        const std::string t = bare(w.text);
        const float ww = text_width(t, size, w.style);
        if (cv && ww > width)
            problem("the word \"" + t + "\" is " + std::to_string(static_cast<int>(ww)) +
                    " px wide, its column " + std::to_string(width) + " px");
        const std::string prev = lines.back().empty() ? "" : lines.back().back().text;
        const bool prev_glued = !prev.empty() && prev.back() == '\x01';
        const float need = (prev.empty() || joined(prev)) ? ww : space + ww;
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
            if (centred) {
                for (std::size_t i = 0; i < ln.size(); ++i)
                    lw += text_width(bare(ln[i].text), size, ln[i].style) +
                          (joined(ln[i].text) || i + 1 == ln.size() ? 0 : space);
            }
            float pen = centred ? x + (width - lw) / 2 : static_cast<float>(x);
            for (std::size_t i = 0; i < ln.size(); ++i) {
                pen += text_run(cv, pen, yy + size * 0.95f, bare(ln[i].text), size, ln[i].style, c);
                if (!joined(ln[i].text)) pen += space;
            }
        }
        yy += line_h;
    }
    return yy - y;
}

// ------------------------------------------------------------------ parsing
std::vector<std::string> tokens(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        if (s[i] == '"') {
            const std::size_t e = s.find('"', i + 1);
            out.push_back(s.substr(i + 1, (e == std::string::npos ? s.size() : e) - i - 1));
            i = e == std::string::npos ? s.size() : e + 1;
        } else {
            std::size_t e = i;
            while (e < s.size() && s[e] != ' ' && s[e] != '\t') ++e;
            out.push_back(s.substr(i, e - i));
            i = e;
        }
    }
    return out;
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

float num(const std::string& where, const std::string& s) {
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || *end) fail(where, "not a number: '" + s + "'");
    return v;
}

struct Line {
    std::string where;
    std::string cmd;
    std::string rest;
};

// ------------------------------------------------------------------ page
struct Page {
    std::string path;
    Canvas* cv = nullptr;
    int y = 0;
    std::vector<obm::Link> links;
};

constexpr int BODY = 19, BODY_LH = 27;

void heading(Page& pg, const std::string& text) {
    pg.y += 10;
    const int h = draw_flow(pg.cv, MARGIN, pg.y, CONTENT_W, text, 23, 1, hex("#1F2A36"), 30);
    pg.y += h + 2;
    line(*pg.cv, MARGIN, pg.y + 1.0f, PAGE_W - MARGIN, pg.y + 1.0f, 2.0f, hex("orange"));
    pg.y += 10;
}

void title(Page& pg, const std::string& text, const std::string& sub) {
    const int th = draw_flow(nullptr, MARGIN, 0, CONTENT_W, text, 27, 1, {0, 0, 0}, 34);
    const int sh = sub.empty() ? 0 : draw_flow(nullptr, MARGIN, 0, CONTENT_W, sub, 18, 0, {0, 0, 0}, 24);
    const int bar = 18 + th + sh + 14;
    pg.cv->begin();
    rrect_mask(*pg.cv, 0, 0, PAGE_W, static_cast<float>(bar), 0);
    pg.cv->paint(hex("orange"));
    draw_flow(pg.cv, MARGIN, 14, CONTENT_W, text, 27, 1, hex("black"), 34);
    if (!sub.empty()) draw_flow(pg.cv, MARGIN, 14 + th, CONTENT_W, sub, 18, 0, hex("#1A1A1A"), 24);
    pg.y = bar + 16;
}

void paragraph(Page& pg, const std::string& text, int indent = 0) {
    pg.y += draw_flow(pg.cv, MARGIN + indent, pg.y, CONTENT_W - indent, text, BODY, 0, hex("#111111"),
                      BODY_LH);
    pg.y += 8;
}

void bullet(Page& pg, const std::string& text, int level) {
    const int ind = 26 + 24 * level;
    pg.cv->begin();
    if (level == 0)
        circle_mask(*pg.cv, MARGIN + ind - 14.0f, pg.y + 13.5f, 4.0f, 0, true);
    else
        seg_mask(*pg.cv, MARGIN + ind - 18.0f, pg.y + 13.5f, MARGIN + ind - 9.0f, pg.y + 13.5f, 2.5f);
    pg.cv->paint(hex("orange"));
    pg.y += draw_flow(pg.cv, MARGIN + ind, pg.y, CONTENT_W - ind, text, BODY, 0, hex("#111111"),
                      BODY_LH);
    pg.y += 4;
}

void framed(Page& pg, const std::string& text, const std::string& kind) {
    const bool warn = kind == "warn";
    const bool tip = kind == "tip";
    const Colour bg = hex(warn ? "palered" : tip ? "palegreen" : "paleyellow");
    const Colour fg = hex(warn ? "#C00000" : tip ? "green" : "#C08000");
    const int pad = 12, icon = warn ? 46 : 0;
    const int h = draw_flow(nullptr, 0, 0, CONTENT_W - 2 * pad - icon, text, BODY, 0, {0, 0, 0}, BODY_LH);
    const int box_h = std::max(h + 2 * pad, warn ? 64 : 0);
    pg.cv->begin();
    rrect_mask(*pg.cv, MARGIN, static_cast<float>(pg.y), CONTENT_W, static_cast<float>(box_h), 8);
    pg.cv->paint(bg);
    rrect_outline_mask(*pg.cv, MARGIN, static_cast<float>(pg.y), CONTENT_W, static_cast<float>(box_h), 8, 2.5f);
    pg.cv->paint(fg);
    if (warn) {
        const float cx = MARGIN + pad + 17.0f, cy = pg.y + box_h / 2.0f;
        pg.cv->begin();
        poly_mask(*pg.cv, {{cx, cy - 17}, {cx + 19, cy + 15}, {cx - 19, cy + 15}});
        pg.cv->paint(hex("#FFD000"));
        polyline(*pg.cv, {{cx, cy - 17}, {cx + 19, cy + 15}, {cx - 19, cy + 15}, {cx, cy - 17}}, 2.5f, hex("black"));
        text_run(pg.cv, cx - text_width("!", 24, 1) / 2, cy + 12, "!", 24, 1, hex("black"));
    }
    draw_flow(pg.cv, MARGIN + pad + icon, pg.y + pad, CONTENT_W - 2 * pad - icon, text, BODY, 0,
              hex("#111111"), BODY_LH);
    pg.y += box_h + 12;
}

void kv_table(Page& pg, const std::vector<std::pair<std::string, std::string>>& rows) {
    const int kw = 250, pad = 7;
    bool shade = false;
    for (auto& r : rows) {
        const int h1 = draw_flow(nullptr, 0, 0, kw - 2 * pad, r.first, BODY, 1, {0, 0, 0}, BODY_LH);
        const int h2 = draw_flow(nullptr, 0, 0, CONTENT_W - kw - 2 * pad, r.second, BODY, 0, {0, 0, 0}, BODY_LH);
        const int h = std::max(h1, h2) + 2 * pad;
        pg.cv->begin();
        rrect_mask(*pg.cv, MARGIN, static_cast<float>(pg.y), CONTENT_W, static_cast<float>(h), 0);
        pg.cv->paint(hex(shade ? "#F3F4F6" : "#FAFAFB"));
        draw_flow(pg.cv, MARGIN + pad, pg.y + pad, kw - 2 * pad, r.first, BODY, 1, hex("#1F2A36"), BODY_LH);
        draw_flow(pg.cv, MARGIN + kw + pad, pg.y + pad, CONTENT_W - kw - 2 * pad, r.second, BODY, 0,
                  hex("#111111"), BODY_LH);
        line(*pg.cv, MARGIN, pg.y + h - 0.5f, PAGE_W - MARGIN, pg.y + h - 0.5f, 1.0f, hex("#D0D4DA"));
        pg.y += h;
        shade = !shade;
    }
    pg.y += 12;
}

void link_button(Page& pg, const std::string& where, const std::string& rest, bool back) {
    const auto bar = rest.find('|');
    if (bar == std::string::npos) fail(where, "expected 'TARGET | text'");
    const std::string target = trim(rest.substr(0, bar));
    const std::string text = tr(back ? "back button" : "link button", trim(rest.substr(bar + 1)));
    const int h = back ? 44 : 50;
    const int w = back ? 300 : CONTENT_W;
    // the text ends before the arrow (link) or the button's edge (back)
    const float room = back ? w - 52.0f - 10 : w - 16.0f - 52;
    const float tw = text_width(text, back ? 19 : 21, 1);
    if (tw > room)
        problem("button text \"" + text + "\" is " + std::to_string(static_cast<int>(tw)) + " px wide, the button has room for " +
                std::to_string(static_cast<int>(room)));
    pg.cv->begin();
    rrect_mask(*pg.cv, MARGIN, static_cast<float>(pg.y), static_cast<float>(w), static_cast<float>(h), 9);
    pg.cv->paint(hex(back ? "#EEF0F3" : "paleblue"));
    rrect_outline_mask(*pg.cv, MARGIN, static_cast<float>(pg.y), static_cast<float>(w), static_cast<float>(h), 9, 2);
    pg.cv->paint(hex(back ? "#7A8490" : "blue"));
    const float cy = pg.y + h / 2.0f;
    if (back) {
        arrow(*pg.cv, MARGIN + 40.0f, cy, MARGIN + 14.0f, cy, 3, hex("#34404C"));
        text_run(pg.cv, MARGIN + 52.0f, cy + 7, text, 19, 1, hex("#34404C"));
    } else {
        text_run(pg.cv, MARGIN + 16.0f, cy + 8, text, 21, 1, hex("blue"));
        arrow(*pg.cv, PAGE_W - MARGIN - 42.0f, cy, PAGE_W - MARGIN - 14.0f, cy, 3, hex("blue"));
    }
    pg.links.push_back({MARGIN, pg.y, MARGIN + w - 1, pg.y + h - 1, 1, target});
    pg.y += h + 10;
}

// ------------------------------------------------------------------ layout check
// Registers the text just drawn (its ink is g_ink) with the drawing's layout.
int note_text(Canvas& cv, const std::string& kind, const std::string& s, int own_box = -1) {
    if (!cv.layout || g_ink.empty()) return -1;
    cv.layout->texts.push_back({s, kind, g_ctx.where, g_ink, static_cast<int>(cv.layout->shapes.size()), own_box});
    return static_cast<int>(cv.layout->texts.size()) - 1;
}

std::string line_of(const std::string& where) {
    const auto c = where.rfind(':');
    return c == std::string::npos ? where : "line " + where.substr(c + 1);
}

// A sketch's or drawing's texts must be readable: no line, trace or edge of
// a fill within a little of a text's ink, and no two texts touching. A text
// may sit on a plain fill (the last shape before it that covers all round
// it; what lay under that fill is hidden) or in its own box, and a line may
// lead to it: a line that ends near the text, or the text's own span arrow
// or level line, may come up to the text but not touch its letters.
// WHERE_AT names a pixel in the drawing's own coordinates.
template <typename WhereAt>
void check_layout(const Layout& lay, WhereAt where_at) {
    constexpr int CLEAR = 3;          // px of clear space round a text's ink
    // between a box's text and its outline: a letter closer than this reads
    // as touching the frame (the rounded corners come nearer)
    constexpr int BOX_CLEAR_X = 6, BOX_CLEAR_Y = 5;
    constexpr float LEAD_REACH = 12;  // px: a line ending this near a text leads to it
    constexpr int VISIBLE = 96;       // coverage (of 255) that shows as a line
    const std::string saved = g_ctx.where;
    auto covers = [](const ShapeRec& sh, const Box& b) {
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x)
                if (sh.at(x, y) < 128) return false;
        return true;
    };
    for (std::size_t i = 0; i < lay.texts.size(); ++i) {
        const TextRec& t = lay.texts[i];
        g_ctx.where = t.where;
        const Box r = t.ink.grown(CLEAR);
        int bg = t.own_box;
        for (int j = t.shapes_before - 1; j > bg; --j)
            if (covers(lay.shapes[static_cast<std::size_t>(j)], r)) {
                bg = j;
                break;
            }
        for (int j = bg + 1; j < static_cast<int>(lay.shapes.size()); ++j) {
            const ShapeRec& sh = lay.shapes[static_cast<std::size_t>(j)];
            if (t.own_box >= 0 && j == t.own_box + 1) {
                // its own box's outline frames it, but a letter close to the
                // frame reads as touching it: keep a margin
                const Box m = t.ink.grown(BOX_CLEAR_X, BOX_CLEAR_Y);
                bool hit = false;
                for (int y = std::max(m.y0, sh.y0); y <= std::min(m.y1, sh.y1) && !hit; ++y)
                    for (int x = std::max(m.x0, sh.x0); x <= std::min(m.x1, sh.x1) && !hit; ++x)
                        if (sh.at(x, y) >= VISIBLE) {
                            hit = true;
                            problem(t.kind + " \"" + t.text + "\" touches the outline of its box at " + where_at(x, y) +
                                    " (page y " + std::to_string(y) + ")");
                        }
                continue;
            }
            if (!Box{sh.x0, sh.y0, sh.x1, sh.y1}.meets(r)) continue;
            bool lead = sh.owner == static_cast<int>(i);
            for (auto& e : sh.ends) {
                const float dx = std::max({r.x0 - e.first, 0.0f, e.first - r.x1});
                const float dy = std::max({r.y0 - e.second, 0.0f, e.second - r.y1});
                if (std::hypot(dx, dy) <= LEAD_REACH) lead = true;
            }
            const Box zone = lead ? t.ink.grown(1) : r;
            bool hit = false;
            for (int y = std::max(zone.y0, sh.y0); y <= std::min(zone.y1, sh.y1) && !hit; ++y)
                for (int x = std::max(zone.x0, sh.x0); x <= std::min(zone.x1, sh.x1) && !hit; ++x)
                    if (sh.at(x, y) >= VISIBLE) {
                        hit = true;
                        problem(t.kind + " \"" + t.text + "\" runs into the " + sh.what + " at " + where_at(x, y) +
                                " (page y " + std::to_string(y) + ")");
                    }
        }
        for (std::size_t k = 0; k < i; ++k) {
            const TextRec& o = lay.texts[k];
            if (t.own_box >= 0 && t.own_box == o.own_box) continue;  // lines of one box
            // side by side they need a word space between them, one above
            // the other a little air
            if (t.ink.grown(3, 1).meets(o.ink.grown(3, 1)))
                problem(t.kind + " \"" + t.text + "\" runs into " + o.kind + " \"" + o.text + "\" (" +
                        line_of(o.where) + ") at " + where_at(std::max(t.ink.x0, o.ink.x0), std::max(t.ink.y0, o.ink.y0)) +
                        " (page y " + std::to_string(std::max(t.ink.y0, o.ink.y0)) + ")");
        }
    }
    g_ctx.where = saved;
}

// ------------------------------------------------------------------ scope sketch
struct ChannelScale {
    bool used = false;
    float lo = -4, hi = 4;
    std::string label;
};

using Pts = std::vector<std::pair<float, float>>;

// Trace shapes, x in divisions (0..10), y in the channel's units.
void shape(const std::string& where, const std::vector<std::string>& t, Pts& out) {
    auto n = [&](std::size_t i) {
        if (i >= t.size()) fail(where, "missing argument for " + t[1]);
        return num(where, t[i]);
    };
    const std::string& kind = t[1];
    if (kind == "pts") {
        for (std::size_t i = 2; i < t.size(); ++i) {
            const auto comma = t[i].find(',');
            if (comma == std::string::npos) fail(where, "point without comma: " + t[i]);
            out.push_back({num(where, t[i].substr(0, comma)), num(where, t[i].substr(comma + 1))});
        }
    } else if (kind == "square") {  // x0 x1 period duty lo hi [edge]
        const float x0 = n(2), x1 = n(3), per = n(4), duty = n(5), lo = n(6), hi = n(7);
        const float edge = t.size() > 8 ? n(8) : per * 0.01f;
        for (float x = x0; x < x1 - 1e-4f; x += per) {
            const float xe = std::min(x1, x + per * duty);
            out.push_back({x, lo});
            out.push_back({x + edge, hi});
            out.push_back({xe, hi});
            if (xe < x1) {
                out.push_back({xe + edge, lo});
                out.push_back({std::min(x1, x + per), lo});
            }
        }
    } else if (kind == "sine") {  // x0 x1 period amp [offset] [amp_end] [phase_deg]
        const float x0 = n(2), x1 = n(3), per = n(4), a0 = n(5);
        const float off = t.size() > 6 ? n(6) : 0, a1 = t.size() > 7 ? n(7) : a0;
        const float ph = t.size() > 8 ? n(8) * 3.14159265f / 180 : 0;
        for (int i = 0; i <= 600; ++i) {
            const float x = x0 + (x1 - x0) * i / 600;
            const float a = a0 + (a1 - a0) * (x - x0) / (x1 - x0);
            out.push_back({x, off + a * std::sin(2 * 3.14159265f * (x - x0) / per + ph)});
        }
    } else if (kind == "ring") {  // x0 x1 period amp decay offset
        const float x0 = n(2), x1 = n(3), per = n(4), a = n(5), tau = n(6), off = n(7);
        for (int i = 0; i <= 300; ++i) {
            const float x = x0 + (x1 - x0) * i / 300;
            out.push_back({x, off + a * std::exp(-(x - x0) / tau) *
                                        std::cos(2 * 3.14159265f * (x - x0) / per)});
        }
    } else if (kind == "exp") {  // x0 x1 y0 y1 tau : approach y1
        const float x0 = n(2), x1 = n(3), y0 = n(4), y1 = n(5), tau = n(6);
        for (int i = 0; i <= 100; ++i) {
            const float x = x0 + (x1 - x0) * i / 100;
            out.push_back({x, y1 + (y0 - y1) * std::exp(-(x - x0) / tau)});
        }
    } else if (kind == "noise") {  // x0 x1 level amp : deterministic ripple
        const float x0 = n(2), x1 = n(3), lvl = n(4), amp = n(5);
        unsigned s = 12345;
        for (int i = 0; i <= 200; ++i) {
            s = s * 1103515245u + 12345u;
            const float r = ((s >> 16) & 0x7FFF) / 32767.0f - 0.5f;
            out.push_back({x0 + (x1 - x0) * i / 200, lvl + 2 * amp * r});
        }
    } else {
        fail(where, "unknown trace shape '" + kind + "'");
    }
}

std::string fmt(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", std::fabs(v) < 1e-6f ? 0.0f : v);
    if (g_lang.decimal_comma) std::replace(b, b + std::strlen(b), '.', ',');
    return b;
}

// An axis number as the texts write it: a negative one with the minus sign,
// not the hyphen.
std::string axis_number(float v) {
    std::string s = fmt(v);
    if (!s.empty() && s[0] == '-') s = "\u2212" + s.substr(1);
    return s;
}

void scope(Page& pg, const std::string& where, int height, const std::vector<Line>& body) {
    ChannelScale sa, sb;
    std::string time_label;
    Pts tra, trb;
    struct Piece {  // one trace line's points in tra or trb
        bool a;
        std::size_t from, to;
        std::string where;
    };
    std::vector<Piece> pieces;
    std::vector<std::vector<std::string>> extras;
    std::vector<std::string> extras_en;  // the English text of each, for its numbers
    double ms_per_div = 0.0;             // from the time base, for spans
    for (const Line& l : body) {
        g_ctx.where = l.where;
        auto t = tokens(l.cmd + " " + l.rest);
        if (t[0] == "time") {
            time_label = t.size() > 1 ? tr("time base", t[1]) : "";
            if (t.size() > 1) {  // "0.5 ms/div"
                std::istringstream in(t[1]);
                double v = 0.0;
                std::string u;
                if (in >> v >> u) while (!u.empty() && (u.back() == ',' || u.back() == ';')) u.pop_back();
                if (u.size() > 4 && u.compare(u.size() - 4, 4, "/div") == 0) {
                    const double f = pages::unit_factor(u.substr(0, u.size() - 4), "ms");
                    if (f > 0.0) ms_per_div = v / f;
                }
            }
        } else if (t[0] == "rangeA" || t[0] == "rangeB") {
            ChannelScale& s = t[0] == "rangeA" ? sa : sb;
            if (t.size() < 4) fail(l.where, "rangeX LO HI \"label\"");
            s.used = true;
            s.lo = num(l.where, t[1]);
            s.hi = num(l.where, t[2]);
            s.label = tr("channel label", t[3]);
        } else if (t[0] == "A" || t[0] == "B") {
            if (t.size() < 2) fail(l.where, "trace shape missing");
            Pts& tr_pts = t[0] == "A" ? tra : trb;
            const std::size_t from = tr_pts.size();
            shape(l.where, t, tr_pts);
            pieces.push_back({t[0] == "A", from, tr_pts.size(), l.where});
        } else if (t[0] == "label" || t[0] == "arrow" || t[0] == "levelA" || t[0] == "levelB" ||
                   t[0] == "span") {
            const std::size_t text_at = t[0] == "label" ? 3 : t[0] == "span" ? 4 : 2;
            std::string en;
            if (t[0] != "arrow" && t.size() > text_at) {
                en = t[text_at];
                check_undeclared(t[0] == "label" ? "sketch label" : t[0] == "span" ? "span" : "level text", en);
                t[text_at] = tr(t[0] == "label" ? "sketch label" : t[0] == "span" ? "sketch span" : "sketch level",
                                t[text_at]);
            }
            extras.push_back(t);
            extras_en.push_back(en);
            extras.back().push_back(l.where);
        } else {
            fail(l.where, "unknown scope line '" + t[0] + "'");
        }
    }
    if (!tra.empty()) sa.used = true;
    if (!trb.empty()) sb.used = true;
    // A trace beyond the channel's scale would be cut flat at the graticule's
    // edge, a peak shown lower than it is: the sketch's scale must hold it.
    for (const Piece& pc : pieces) {
        const ChannelScale& s = pc.a ? sa : sb;
        const Pts& pts = pc.a ? tra : trb;
        const float tol = (s.hi - s.lo) * 1e-3f;
        for (std::size_t i = pc.from; i < pc.to; ++i)
            if (pts[i].second > s.hi + tol || pts[i].second < s.lo - tol) {
                g_ctx.where = pc.where;
                problem(std::string("the trace of channel ") + (pc.a ? "A" : "B") + " reaches " + fmt(pts[i].second) +
                        " at x " + fmt(pts[i].first) + " div, beyond its scale " + fmt(s.lo) + " to " + fmt(s.hi) +
                        ": it would be cut at the " + (pts[i].second > s.hi ? "top" : "bottom") + " of the graticule");
                break;
            }
    }
    const int axis_l = 54, axis_r = sb.used ? 54 : 14;
    const float gx0 = MARGIN + axis_l, gx1 = PAGE_W - MARGIN - axis_r;
    const float gy0 = pg.y + 8.0f, gy1 = pg.y + 8.0f + height;
    Canvas& cv = *pg.cv;
    cv.begin();
    rrect_mask(cv, gx0, gy0, gx1 - gx0, gy1 - gy0, 0);
    cv.paint(hex("#FCFCFD"));
    for (int i = 0; i <= 10; ++i) {
        const float x = gx0 + (gx1 - gx0) * i / 10;
        seg_mask(cv, x, gy0, x, gy1, i == 5 ? 1.3f : 1.0f);
    }
    for (int i = 0; i <= 8; ++i) {
        const float y = gy0 + (gy1 - gy0) * i / 8;
        seg_mask(cv, gx0, y, gx1, y, i == 4 ? 1.3f : 1.0f);
    }
    cv.paint(hex("#C9CED6"));
    cv.begin();
    rrect_outline_mask(cv, gx0, gy0, gx1 - gx0, gy1 - gy0, 0, 2);
    cv.paint(hex("#404850"));
    auto X = [&](float d) { return gx0 + (gx1 - gx0) * d / 10; };
    auto Y = [&](const ChannelScale& s, float v) { return gy1 - (gy1 - gy0) * (v - s.lo) / (s.hi - s.lo); };
    auto Ydiv = [&](float d) { return gy1 - (gy1 - gy0) * d / 8; };
    // The graticule is the sketch's background; what is drawn on it is checked.
    Layout lay;
    // axis values at every division
    for (int i = 0; i <= 8; ++i) {
        const float y = gy0 + (gy1 - gy0) * i / 8;
        if (sa.used) {
            const std::string s = axis_number(sa.hi - (sa.hi - sa.lo) * i / 8);
            text_run(&cv, gx0 - 8 - text_width(s, 16, 0), y + 6, s, 16, 0, hex("A"));
        }
        if (sb.used) {
            const std::string s = axis_number(sb.hi - (sb.hi - sb.lo) * i / 8);
            text_run(&cv, gx1 + 8, y + 6, s, 16, 0, hex("B"));
        }
    }
    // clip traces to the graticule
    auto clip = [&](Pts p, const ChannelScale& s) {
        Pts o;
        for (auto& q : p) o.push_back({X(q.first), std::clamp(Y(s, q.second), gy0 + 1, gy1 - 1)});
        return o;
    };
    for (std::size_t k = 0; k < extras.size(); ++k) {
        const auto& e = extras[k];
        const std::string& w = e.back();
        if (e[0] == "levelA" || e[0] == "levelB") {
            const ChannelScale& s = e[0] == "levelA" ? sa : sb;
            const float y = Y(s, num(w, e[1]));
            g_ctx.where = w;
            check_sketch_number("level text", extras_en[k], num(w, e[1]), "");
            cv.layout = &lay;
            cv.shape_what = "level line (" + line_of(w) + ")";
            polyline(cv, {{gx0, y}, {gx1, y}}, 1.5f, hex(e[0] == "levelA" ? "#6C8CF0" : "#F08080"), 6);
            const std::size_t level_line = lay.shapes.size() - 1;
            if (e.size() > 3) {  // levelX V "text" [XDIV]: the text at the left or from XDIV on
                const float tw = text_width(e[2], 15, 0);
                const float tx = e.size() > 4 ? X(num(w, e[3])) : gx0 + 6;
                g_ctx.where = w;
                if (tx + 3 + tw > gx1) problem("level text \"" + e[2] + "\" runs out of the graticule");
                cv.begin();
                // high enough that a trace lying on the level stays clear of the descenders
                rrect_mask(cv, tx - 3, y - 22, tw + 6, 17, 3);
                cv.paint(hex("white"), 0.85f);
                text_run(&cv, tx, y - 9, e[2], 15, 0, hex(e[0] == "levelA" ? "A" : "B"));
                lay.shapes[level_line].owner = note_text(cv, "level text", e[2]);
            }
        }
    }
    // A label or span text is moved sideways to stay inside the graticule;
    // one wider than the graticule cannot be placed.
    auto inside_graticule = [&](const std::string& s, float tx, float tw) {
        if (tw + 6 > gx1 - gx0) problem("sketch text \"" + s + "\" is wider than the graticule");
        return std::max(gx0 + 3, std::min(tx, gx1 - 3 - tw));
    };
    cv.layout = &lay;
    cv.shape_what = "trace of channel A";
    if (!tra.empty()) polyline(cv, clip(tra, sa), 2.6f, hex("A"));
    cv.shape_what = "trace of channel B";
    if (!trb.empty()) polyline(cv, clip(trb, sb), 2.6f, hex("B"));
    for (std::size_t k = 0; k < extras.size(); ++k) {
        const auto& e = extras[k];
        const std::string& w = e.back();
        if (e[0] == "label") {  // label XDIV YDIV "text" [colour]
            if (e.size() < 5) fail(w, "label X Y \"text\"");
            const std::string col = e.size() > 5 ? e[4] : "black";
            float tx = X(num(w, e[1]));
            const float ty = std::clamp(Ydiv(num(w, e[2])), gy0 + 19, gy1 - 5);
            const float tw = text_width(e[3], 16, 1);
            g_ctx.where = w;
            tx = inside_graticule(e[3], tx, tw);
            cv.begin();
            rrect_mask(cv, tx - 3, ty - 15, tw + 6, 20, 3);
            cv.paint(hex("white"), 0.85f);
            text_run(&cv, tx, ty, e[3], 16, 1, hex(col));
            note_text(cv, "sketch label", e[3]);
        } else if (e[0] == "arrow") {  // arrow X0 Y0 X1 Y1 in divisions
            if (e.size() < 6) fail(w, "arrow X0 Y0 X1 Y1");
            const float x0 = X(num(w, e[1])), y0 = Ydiv(num(w, e[2])), x1 = X(num(w, e[3])), y1 = Ydiv(num(w, e[4]));
            cv.shape_what = "arrow (" + line_of(w) + ")";
            const std::size_t before = lay.shapes.size();
            arrow(cv, x0, y0, x1, y1, 1.8f, hex("#202020"));
            if (lay.shapes.size() > before) lay.shapes.back().ends = {{x0, y0}, {x1, y1}};
        } else if (e[0] == "span") {  // span X0 X1 YDIV "text" [left|right]: a measured interval
            if (e.size() < 6) fail(w, "span X0 X1 Y \"text\" [left|right]");
            // centred over the arrow, or beginning at its start or ending at
            // its end when a line stands at the other end
            const std::string align = e.size() > 6 ? e[5] : "";
            if (!align.empty() && align != "left" && align != "right") fail(w, "span alignment must be left or right");
            const float x0 = X(num(w, e[1])), x1 = X(num(w, e[2]));
            g_ctx.where = w;
            if (!placeholders(extras_en[k]).empty() && ms_per_div <= 0.0)
                problem("span \"" + extras_en[k] + "\" shows a number, but the time base gives no time per division");
            else
                check_sketch_number("span", extras_en[k], std::fabs(num(w, e[2]) - num(w, e[1])) * ms_per_div, "ms");
            // the text stands clear of the arrow's heads, descenders too
            const float y = std::clamp(Ydiv(num(w, e[3])), gy0 + 28, gy1 - 6);
            cv.shape_what = "span arrow (" + line_of(w) + ")";
            const std::size_t before = lay.shapes.size();
            // both heads and a bit of shaft between them, or it reads as a blot
            const float span_min = 2 * (8 + 2 * 1.6f) + 6;
            g_ctx.where = w;
            if (std::fabs(x1 - x0) < span_min)
                problem("span \"" + e[4] + "\" is " + std::to_string(static_cast<int>(std::fabs(x1 - x0))) +
                        " px long, too short for its two arrow heads (at least " +
                        std::to_string(static_cast<int>(std::ceil(span_min))) + " px)");
            arrow(cv, x0, y, x1, y, 1.6f, hex("#202020"), true);
            const float tw = text_width(e[4], 16, 1);
            g_ctx.where = w;
            const float tx = inside_graticule(
                e[4], align == "left" ? x0 + 6 : align == "right" ? x1 - 6 - tw : (x0 + x1) / 2 - tw / 2, tw);
            cv.begin();
            rrect_mask(cv, tx - 3, y - 25, tw + 6, 18, 3);
            cv.paint(hex("white"), 0.85f);
            text_run(&cv, tx, y - 11, e[4], 16, 1, hex("#202020"));
            const int text = note_text(cv, "span text", e[4]);
            if (lay.shapes.size() > before) lay.shapes[before].owner = text;
        }
    }
    cv.layout = nullptr;
    check_layout(lay, [&](int x, int y) {
        char b[64];
        std::snprintf(b, sizeof b, "x %.1f, y %.1f div", (x + 0.5f - gx0) * 10 / (gx1 - gx0),
                      (gy1 - y - 0.5f) * 8 / (gy1 - gy0));
        return std::string(b);
    });
    pg.y = static_cast<int>(gy1) + 8;
    g_ctx.where = where;
    // legend
    float lx = gx0;
    const int ly = pg.y + 18;
    if (sa.used && !sa.label.empty()) {
        lx += text_run(&cv, lx, static_cast<float>(ly), "A: " + sa.label, 17, 1, hex("A")) + 24;
    }
    if (sb.used && !sb.label.empty()) {
        lx += text_run(&cv, lx, static_cast<float>(ly), "B: " + sb.label, 17, 1, hex("B")) + 24;
    }
    if (!time_label.empty()) {
        const float tw = text_width(time_label, 17, 1);
        if (lx > gx1 - tw) problem("the legend under the sketch (channel labels and time base \"" + time_label +
                                   "\") is " + std::to_string(static_cast<int>(lx - (gx1 - tw))) + " px too long");
        text_run(&cv, gx1 - tw, static_cast<float>(ly), time_label, 17, 1, hex("#303030"));
    } else if (lx - 24 > gx1) {
        problem("the channel labels under the sketch run past the graticule");
    }
    pg.y += 34;
}

// ------------------------------------------------------------------ diagrams
std::vector<std::string> split_bar(const std::string& s) {
    std::vector<std::string> parts;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, '|')) parts.push_back(part);
    return parts;
}

// A drawing's free texts have no box of their own: they must stay on the page.
void text_in_page(const std::string& s, float x, float tw) {
    if (x < 0 || x + tw > PAGE_W)
        problem("text \"" + s + "\" runs off the page (x " + std::to_string(static_cast<int>(x)) + " to " +
                std::to_string(static_cast<int>(x + tw)) + ", the page 0 to " + std::to_string(PAGE_W) + ")");
}

// What a drawing connects, kept so that the drawing can be checked for what
// a technician would wire wrongly by: a wire over a pin it does not end at
// or along another wire, a clamp off its wire or holding two, a probe over
// another pin than its own or over a wire, a box no wire reaches, a channel's
// disc on a wire or so close to a label that the two read as one word.
struct WireRec {
    Pts p;
    float w;
    std::string where;
    int order;  // drawing order among wires and pins
};
struct PinRec {
    float x, y, r;
    std::string what, where;
    int order;
};
struct ClampRec {
    float x, y;
    int dir;  // +1: the arrow points right, -1: left
    bool up;  // the handle points up instead of down
    std::string where;
};
struct MarkerRec {
    float x, y, r;
    std::string name, where;
    bool clamp = false;
};
struct ProbeRec {  // a probe's body from its tip's holder to its cable, and its tip
    std::pair<float, float> tip, a, b;
    std::string name, where;
};
struct BoxRec {  // a box's outline and its English text
    float x, y, w, h;
    std::string text, where;
};
struct Wiring {
    std::vector<BoxRec> boxes;
    std::vector<ProbeRec> probes;
    std::vector<WireRec> wires;
    std::vector<PinRec> pins;
    std::vector<ClampRec> clamps;
    std::vector<MarkerRec> markers;
};

// A clamp's shape, shared by its drawing and its checks: jaws round the
// wire at its centre, the handle and the channel's disc on one side, the
// arrow on the wire beside the jaws.
constexpr float CLAMP_JAW_R = 20, CLAMP_JAW_W = 7;
constexpr float CLAMP_HANDLE_Y0 = 18, CLAMP_HANDLE_Y1 = 70, CLAMP_DISC_Y = 90, MARKER_R = 15;
constexpr float CLAMP_ARROW_FROM = 27, CLAMP_ARROW_TO = 63, CLAMP_ARROW_W = 3;

// A probe's shape, shared by its drawing and its checks, along its axis
// from the tip: the metal tip, the coloured body widening to the cable end.
constexpr float PROBE_BODY_FROM = 10, PROBE_BODY_WIDE = 50, PROBE_BODY_TO = 64;
float probe_half_width(float u) { return u < PROBE_BODY_WIDE ? 4 + 3 * (u - PROBE_BODY_FROM) / (PROBE_BODY_WIDE - PROBE_BODY_FROM) : 3; }

float seg_distance(float px, float py, std::pair<float, float> a, std::pair<float, float> b) {
    const float dx = b.first - a.first, dy = b.second - a.second;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp(((px - a.first) * dx + (py - a.second) * dy) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(a.first + t * dx - px, a.second + t * dy - py);
}

float wire_distance(const Pts& p, float x, float y) {
    float d = p.size() == 1 ? std::hypot(p[0].first - x, p[0].second - y) : 1e9f;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) d = std::min(d, seg_distance(x, y, p[i], p[i + 1]));
    return d;
}

// Calls F(x, y) for points along the wire one pixel apart; stops when F says so.
template <typename F>
void along(const Pts& p, F f) {
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const float dx = p[i + 1].first - p[i].first, dy = p[i + 1].second - p[i].second;
        const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy))));
        for (int k = 0; k <= n; ++k)
            if (f(p[i].first + dx * k / n, p[i].second + dy * k / n)) return;
    }
}

std::string at_xy(float x, float y, float ox, float oy) {
    return "x " + std::to_string(static_cast<int>(std::lround(x - ox))) + ", y " +
           std::to_string(static_cast<int>(std::lround(y - oy)));
}

void check_wiring(const Wiring& wr, const Layout& lay, float ox, float oy) {
    const std::string saved = g_ctx.where;
    // A wire that touches a pin reads as connected to it: it must end there,
    // or run through an in-line connector drawn over it, pin centre on the
    // wire.
    for (const WireRec& w : wr.wires)
        for (const PinRec& pin : wr.pins) {
            auto near_pin = [&](std::pair<float, float> e) {
                return std::hypot(e.first - pin.x, e.second - pin.y) <= pin.r + w.w / 2 + 2;
            };
            if (near_pin(w.p.front()) || near_pin(w.p.back())) continue;
            const float d = wire_distance(w.p, pin.x, pin.y);
            if (pin.order > w.order && d < 1.5f) continue;
            if (d < pin.r + w.w / 2) {
                g_ctx.where = w.where;
                problem("the wire passes over " + pin.what + " (" + line_of(pin.where) + ") at " +
                        at_xy(pin.x, pin.y, ox, oy) + " of the drawing without ending there");
            }
        }
    // Two wires drawn along each other merge into one: which pin is whose
    // can no longer be followed (a crossing is short, a merge is long).
    for (std::size_t i = 0; i < wr.wires.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const WireRec& a = wr.wires[i];
            const WireRec& b = wr.wires[j];
            const float touch = (a.w + b.w) / 2 + 1;
            const float longest = 2 * (a.w + b.w) + 6;
            int run = 0;
            along(a.p, [&](float x, float y) {
                run = wire_distance(b.p, x, y) < touch ? run + 1 : 0;
                if (run <= longest) return false;
                g_ctx.where = a.where;
                problem("the wire runs along the wire (" + line_of(b.where) + ") at " + at_xy(x, y, ox, oy) +
                        " of the drawing: the two read as one");
                return true;
            });
        }
    for (const ClampRec& c : wr.clamps) {
        g_ctx.where = c.where;
        // the clamped wire runs left-right through the jaws' centre
        const WireRec* own = nullptr;
        for (const WireRec& w : wr.wires) {
            for (std::size_t i = 0; i + 1 < w.p.size() && !own; ++i) {
                const auto a = w.p[i], b = w.p[i + 1];
                if (std::fabs(a.second - b.second) < 0.5f && std::fabs(a.second - c.y) <= 1.5f &&
                    c.x >= std::min(a.first, b.first) - 0.5f && c.x <= std::max(a.first, b.first) + 0.5f)
                    own = &w;
            }
            if (own) break;
        }
        if (!own) {
            problem("the clamp at " + at_xy(c.x, c.y, ox, oy) + " of the drawing is round no wire running left-right");
            continue;
        }
        // its arrow shows the current's direction on that wire, so it lies on it
        for (float s = CLAMP_ARROW_FROM; s <= CLAMP_ARROW_TO; s += 1) {
            const float x = c.x + c.dir * s;
            if (wire_distance(own->p, x, c.y) > 1) {
                problem("the arrow of the clamp runs off its wire (" + line_of(own->where) + ") at " +
                        at_xy(x, c.y, ox, oy) + " of the drawing");
                break;
            }
        }
        const float side = c.up ? -1.0f : 1.0f;
        for (const WireRec& w : wr.wires) {
            // a second wire in the jaws would cancel the current read
            if (&w != own && wire_distance(w.p, c.x, c.y) < CLAMP_JAW_R + CLAMP_JAW_W / 2 + w.w / 2) {
                problem("the wire (" + line_of(w.where) + ") runs through the jaws of the clamp, which then seems to hold two wires");
                continue;
            }
            // nor may a wire hide behind the handle or the channel's disc
            along(w.p, [&](float x, float y) {
                const float dy = (y - c.y) * side;
                const float r = w.w / 2;
                const bool handle = dy >= CLAMP_HANDLE_Y0 - r && dy <= CLAMP_HANDLE_Y1 + r && std::fabs(x - c.x) <= 16 + r;
                const bool disc = std::hypot(x - c.x, dy - CLAMP_DISC_Y) < MARKER_R + r;
                if (!handle && !disc) return false;
                problem("the wire (" + line_of(w.where) + ") runs behind the clamp's " + (handle ? "handle" : "channel disc") +
                        " at " + at_xy(x, y, ox, oy) + " of the drawing");
                return true;
            });
        }
    }
    // A probe's body over another pin than its tip's reads as clipped there.
    for (const ProbeRec& pr : wr.probes)
        for (const PinRec& pin : wr.pins) {
            if (std::hypot(pin.x - pr.tip.first, pin.y - pr.tip.second) <= pin.r + 2) continue;
            if (seg_distance(pin.x, pin.y, pr.a, pr.b) < pin.r + 5) {
                g_ctx.where = pr.where;
                problem("the probe " + pr.name + " lies over " + pin.what + " (" + line_of(pin.where) + ") at " +
                        at_xy(pin.x, pin.y, ox, oy) + " of the drawing, not at its tip");
            }
        }
    // A probe's body over a wire, or so close beside it that the two seem to
    // touch, hides where that wire goes and reads as clipped to it. The wire
    // it probes (ending at its tip's pin or running under the tip) may lie
    // under it.
    constexpr float PROBE_WIRE_CLEAR = 6, OWN_WIRE_END = 20;
    for (const ProbeRec& pr : wr.probes) {
        const float len = std::hypot(pr.a.first - pr.tip.first, pr.a.second - pr.tip.second);
        const float ux = (pr.a.first - pr.tip.first) / len, uy = (pr.a.second - pr.tip.second) / len;
        for (const WireRec& w : wr.wires) {
            auto from_tip = [&](std::pair<float, float> e) { return std::hypot(e.first - pr.tip.first, e.second - pr.tip.second); };
            const float r = w.w / 2;
            if (from_tip(w.p.front()) <= OWN_WIRE_END || from_tip(w.p.back()) <= OWN_WIRE_END ||
                wire_distance(w.p, pr.tip.first, pr.tip.second) <= r + 2)
                continue;
            along(w.p, [&](float x, float y) {
                const float dx = x - pr.tip.first, dy = y - pr.tip.second;
                const float u = dx * ux + dy * uy, v = std::fabs(-dx * uy + dy * ux), reach = r + PROBE_WIRE_CLEAR;
                if (u < PROBE_BODY_FROM - reach || u > PROBE_BODY_TO + reach) return false;
                if (v >= probe_half_width(std::clamp(u, PROBE_BODY_FROM, PROBE_BODY_TO)) + reach) return false;
                g_ctx.where = pr.where;
                problem("the body of the probe " + pr.name + " lies over or against the wire (" + line_of(w.where) +
                        ") at " + at_xy(x, y, ox, oy) + " of the drawing");
                return true;
            });
        }
    }
    // In a wiring drawing a box stands for a part of the circuit: one that no
    // wire reaches is a part the reader cannot connect (a drawing without
    // wires, a picture of a screen, has no such parts).
    for (const BoxRec& b : wr.boxes) {
        bool wired = false;
        for (const WireRec& w : wr.wires) {
            const float m = 3 + w.w / 2;
            along(w.p, [&](float x, float y) {
                wired = x >= b.x - m && x <= b.x + b.w + m && y >= b.y - m && y <= b.y + b.h + m;
                return wired;
            });
            if (wired) break;
        }
        if (!wired && !wr.wires.empty()) {
            g_ctx.where = b.where;
            problem("the box \"" + b.text + "\" is wired to nothing: no wire ends at it or runs into it");
        }
    }
    // A channel's disc lying on a wire reads as that wire's channel.
    for (const MarkerRec& m : wr.markers) {
        if (m.clamp) continue;  // the clamp's own check names it
        for (const WireRec& w : wr.wires)
            if (wire_distance(w.p, m.x, m.y) < m.r + w.w / 2) {
                g_ctx.where = m.where;
                problem("the disc of " + m.name + " lies on the wire (" + line_of(w.where) + ") at " +
                        at_xy(m.x, m.y, ox, oy) + " of the drawing");
            }
    }
    // A label close beside a channel's lettered disc reads as one word with
    // its letter ("A veko ..."): keep a word's width of space.
    constexpr float MARKER_GAP = 10;
    for (const TextRec& t : lay.texts)
        for (const MarkerRec& m : wr.markers) {
            if (t.ink.y1 < m.y - m.r || t.ink.y0 > m.y + m.r) continue;
            const float gap = std::max(t.ink.x0 - (m.x + m.r), (m.x - m.r) - t.ink.x1);
            if (gap < MARKER_GAP && gap > -2 * m.r) {
                g_ctx.where = t.where;
                problem(t.kind + " \"" + t.text + "\" stands " + std::to_string(static_cast<int>(std::max(0.0f, gap))) +
                        " px beside the marker " + m.name + " (" + line_of(m.where) + ") and reads as one word with it");
            }
        }
    g_ctx.where = saved;
}

// Coordinates in pixels inside the page's content column: (0,0) is its top
// left, x up to 696.
void diagram(Page& pg, const std::string& where, int height, const std::vector<Line>& body) {
    Canvas& cv = *pg.cv;
    const float ox = MARGIN, oy = static_cast<float>(pg.y);
    (void)where;
    Layout lay;
    Wiring wr;
    cv.layout = &lay;
    auto P = [&](const std::string& w, const std::string& s) {
        const auto c = s.find(',');
        if (c == std::string::npos) fail(w, "point without comma: " + s);
        return std::pair<float, float>{ox + num(w, s.substr(0, c)), oy + num(w, s.substr(c + 1))};
    };
    for (const Line& l : body) {
        auto t = tokens(l.cmd + " " + l.rest);
        const std::string& w = l.where;
        g_ctx.where = w;
        auto n = [&](std::size_t i) {
            if (i >= t.size()) fail(w, "missing argument for " + t[0]);
            return num(w, t[i]);
        };
        auto opt = [&](std::size_t i, const std::string& d) { return i < t.size() ? t[i] : d; };
        const std::string& c = t[0];
        cv.shape_what = c + " (" + line_of(w) + ")";
        const std::size_t shapes_before = lay.shapes.size();
        // a line's ends, where it may lead to a text
        auto ends = [&](float x0, float y0, float x1, float y1) {
            if (lay.shapes.size() > shapes_before) lay.shapes.back().ends = {{ox + x0, oy + y0}, {ox + x1, oy + y1}};
        };
        if (c == "box") {  // box X Y W H FILL "text" [size]
            const float x = ox + n(1), y = oy + n(2), bw = n(3), bh = n(4);
            wr.boxes.push_back({x, y, bw, bh, opt(6, ""), w});
            cv.begin();
            rrect_mask(cv, x, y, bw, bh, 7);
            cv.paint(hex(opt(5, "palegrey")));
            rrect_outline_mask(cv, x, y, bw, bh, 7, 2);
            cv.paint(hex("#3A4350"));
            if (t.size() > 6) {
                const int size = t.size() > 7 ? static_cast<int>(n(7)) : 18;
                const int lh = size + 5;
                // explicit line breaks with '|'
                const std::vector<std::string> parts = split_bar(tr("box", t[6]));
                if (lh * static_cast<float>(parts.size()) > bh + 4)
                    problem("box text \"" + t[6] + "\": " + std::to_string(parts.size()) + " lines do not fit a box " +
                            std::to_string(static_cast<int>(bh)) + " px high");
                float ty = y + bh / 2 - lh * parts.size() / 2.0f + size * 0.9f;
                for (auto& p : parts) {
                    const int st = &p == &parts[0] ? 1 : 0;
                    const float tw = text_width(p, size, st);
                    if (tw > bw - 6)
                        problem("box line \"" + p + "\" is " + std::to_string(static_cast<int>(tw)) +
                                " px wide, the box " + std::to_string(static_cast<int>(bw)) + " px");
                    text_run(&cv, x + bw / 2 - tw / 2, ty, p, size, st, hex("#111111"));
                    note_text(cv, "box line", p, static_cast<int>(shapes_before));
                    ty += lh;
                }
            }
        } else if (c == "rect") {  // rect X Y W H FILL [OUTLINE]
            cv.begin();
            rrect_mask(cv, ox + n(1), oy + n(2), n(3), n(4), 0);
            cv.paint(hex(opt(5, "palegrey")));
            if (t.size() > 6) {
                rrect_outline_mask(cv, ox + n(1), oy + n(2), n(3), n(4), 0, 1.5f);
                cv.paint(hex(t[6]));
            }
        } else if (c == "circle" || c == "disc") {  // circle X Y R COLOUR [W]
            cv.begin();
            circle_mask(cv, ox + n(1), oy + n(2), n(3), t.size() > 5 ? n(5) : 2, c == "disc");
            cv.paint(hex(opt(4, "black")));
        } else if (c == "line" || c == "dline") {  // line X0 Y0 X1 Y1 COLOUR [W]
            polyline(cv, {{ox + n(1), oy + n(2)}, {ox + n(3), oy + n(4)}}, t.size() > 6 ? n(6) : 2,
                     hex(opt(5, "black")), c == "dline" ? 6 : 0);
            ends(n(1), n(2), n(3), n(4));
        } else if (c == "arrow" || c == "arrow2") {
            arrow(cv, ox + n(1), oy + n(2), ox + n(3), oy + n(4), t.size() > 6 ? n(6) : 2.2f,
                  hex(opt(5, "black")), c == "arrow2");
            ends(n(1), n(2), n(3), n(4));
        } else if (c == "wire" || c == "poly" || c == "fill") {  // wire COLOUR W x,y x,y ...
            if (t.size() < 4) fail(w, c + " COLOUR WIDTH x,y ...");
            Pts p;
            for (std::size_t i = 3; i < t.size(); ++i) p.push_back(P(w, t[i]));
            if (c == "fill") {
                cv.begin();
                poly_mask(cv, p);
                cv.paint(hex(t[1]));
                if (n(2) > 0) {
                    p.push_back(p.front());
                    polyline(cv, p, n(2), hex("#3A4350"));
                }
            } else {
                polyline(cv, p, n(2), hex(t[1]));
                ends(p.front().first - ox, p.front().second - oy, p.back().first - ox, p.back().second - oy);
                if (c == "wire") wr.wires.push_back({p, n(2), w, static_cast<int>(wr.wires.size() + wr.pins.size())});
            }
        } else if (c == "text" || c == "ctext" || c == "rtext" || c == "btext" ||
                   c == "bctext") {  // text X Y SIZE COLOUR "text"
            const int size = static_cast<int>(n(3));
            const int st = c[0] == 'b' ? 1 : 0;
            const std::string s = tr("drawing text", opt(5, ""));
            float x = ox + n(1);
            const float tw = text_width(s, size, st);
            if (c == "ctext" || c == "bctext") x -= tw / 2;
            if (c == "rtext") x -= tw;
            text_in_page(s, x, tw);
            text_run(&cv, x, oy + n(2), s, size, st, hex(opt(4, "black")));
            note_text(cv, "drawing text", s);
        } else if (c == "probe") {  // probe X Y CH [ANGLE_DEG]: tip at X,Y
            const std::string ch = opt(3, "A");
            const float x = ox + n(1), y = oy + n(2);
            const float ang = (t.size() > 4 ? n(4) : 300) * 3.14159265f / 180;
            const float ux = std::cos(ang), uy = -std::sin(ang);
            const float vx = -uy, vy = ux;
            auto at = [&](float a, float b) { return std::pair<float, float>{x + ux * a + vx * b, y + uy * a + vy * b}; };
            const Colour col = hex(ch == "GND" ? "gnd" : ch);
            constexpr float F = PROBE_BODY_FROM, M = PROBE_BODY_WIDE, T = PROBE_BODY_TO;
            const float wf = probe_half_width(F), wm = probe_half_width(M - 0.01f), wt = probe_half_width(T);
            polyline(cv, {at(0, 0), at(F, 0)}, 2.5f, hex("#555555"));
            cv.begin();
            poly_mask(cv, {at(F, -wf), at(M, -wm), at(M, wm), at(F, wf)});
            cv.paint(col);
            cv.begin();
            poly_mask(cv, {at(M, -wt), at(T, -wt), at(T, wt), at(M, wt)});
            cv.paint(hex("#333333"));
            const auto lab = at(80, 0);
            const std::string name = ch == "GND" ? "GND" : ch;
            wr.markers.push_back({lab.first, lab.second, MARKER_R, name, w});
            wr.probes.push_back({{x, y}, at(F, 0), at(T, 0), name, w});
            cv.begin();
            circle_mask(cv, lab.first, lab.second, 15, 0, true);
            cv.paint(col);
            text_run(&cv, lab.first - text_width(name, ch == "GND" ? 11 : 18, 1) / 2,
                     lab.second + (ch == "GND" ? 4 : 7), name, ch == "GND" ? 11 : 18, 1, hex("white"));
        } else if (c == "clamp") {  // clamp X Y CH left|right [up]: jaws round a wire running left-right at X,Y
            const std::string ch = opt(3, "B");
            const std::string dir = opt(4, "");
            if (dir != "left" && dir != "right")
                fail(w, "clamp X Y CHANNEL left|right [up]: the way the arrow points along the wire");
            if (t.size() > 5 && t[5] != "up") fail(w, "clamp: the handle points down, or 'up'");
            const bool up = t.size() > 5;
            const float x = ox + n(1), y = oy + n(2), s = up ? -1.0f : 1.0f, d = dir == "left" ? -1.0f : 1.0f;
            wr.clamps.push_back({x, y, static_cast<int>(d), up, w});
            wr.markers.push_back({x, y + s * CLAMP_DISC_Y, MARKER_R, ch, w, true});
            cv.begin();
            circle_mask(cv, x, y, CLAMP_JAW_R, CLAMP_JAW_W, false);
            cv.paint(hex(ch));
            cv.begin();
            poly_mask(cv, {{x - 12, y + s * CLAMP_HANDLE_Y0}, {x + 12, y + s * CLAMP_HANDLE_Y0},
                           {x + 16, y + s * CLAMP_HANDLE_Y1}, {x - 16, y + s * CLAMP_HANDLE_Y1}});
            cv.paint(hex("#333333"));
            arrow(cv, x + d * CLAMP_ARROW_FROM, y, x + d * CLAMP_ARROW_TO, y, CLAMP_ARROW_W, hex(ch));
            cv.begin();
            circle_mask(cv, x, y + s * CLAMP_DISC_Y, MARKER_R, 0, true);
            cv.paint(hex(ch));
            text_run(&cv, x - text_width(ch, 18, 1) / 2, y + s * CLAMP_DISC_Y + 7, ch, 18, 1, hex("white"));
        } else if (c == "toothed") {  // toothed X Y R TEETH MISSING FILL: trigger wheel
            const float x = ox + n(1), y = oy + n(2), r = n(3);
            const int teeth = static_cast<int>(n(4)), missing = static_cast<int>(n(5));
            const float depth = std::max(6.0f, r * 0.12f);
            Pts p;
            for (int i = 0; i < teeth; ++i) {
                const float a0 = 2 * 3.14159265f * i / teeth - 3.14159265f / 2;
                const float a1 = a0 + 3.14159265f / teeth;
                const float a2 = a0 + 2 * 3.14159265f / teeth;
                const float ro = i < missing ? r - depth : r;
                for (int k = 0; k <= 4; ++k) {
                    const float a = a0 + (a1 - a0) * k / 4;
                    p.push_back({x + ro * std::cos(a), y + ro * std::sin(a)});
                }
                for (int k = 0; k <= 4; ++k) {
                    const float a = a1 + (a2 - a1) * k / 4;
                    p.push_back({x + (r - depth) * std::cos(a), y + (r - depth) * std::sin(a)});
                }
            }
            cv.begin();
            poly_mask(cv, p);
            cv.paint(hex(opt(6, "steel")));
            p.push_back(p.front());
            polyline(cv, p, 1.8f, hex("#3A4350"));
            cv.begin();
            circle_mask(cv, x, y, r * 0.25f, 0, true);
            cv.paint(hex("#E6E8EB"));
            cv.begin();
            circle_mask(cv, x, y, r * 0.25f, 1.8f, false);
            cv.paint(hex("#3A4350"));
        } else if (c == "connector") {  // connector X Y "pin 1|pin 2|...": pins at X, Y+22+30i
            const float x = ox + n(1), y = oy + n(2);
            const std::vector<std::string> parts = split_bar(tr("connector pins", opt(3, "")));
            const float h = 14 + 30.0f * parts.size();
            cv.begin();
            rrect_mask(cv, x - 16, y, 32, h, 5);
            cv.paint(hex("#4A525C"));
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const float py = y + 22 + 30.0f * i;
                wr.pins.push_back({x, py, 6, "connector pin \"" + parts[i] + "\"", w,
                                   static_cast<int>(wr.wires.size() + wr.pins.size())});
                cv.begin();
                circle_mask(cv, x, py, 6, 0, true);
                cv.paint(hex("copper"));
                text_in_page(parts[i], x + 24, text_width(parts[i], 16, 0));
                text_run(&cv, x + 24, py + 6, parts[i], 16, 0, hex("#111111"));
                note_text(cv, "connector pin", parts[i]);
            }
        } else if (c == "pickup") {  // pickup X Y CH: capacitive HT clip round a lead at X,Y
            const std::string ch = opt(3, "A");
            const float x = ox + n(1), y = oy + n(2);
            cv.begin();
            rrect_outline_mask(cv, x - 22, y - 14, 44, 28, 8, 6);
            cv.paint(hex("#303840"));
            cv.begin();
            rrect_mask(cv, x - 22, y + 12, 44, 8, 3);
            cv.paint(hex(ch));
            polyline(cv, {{x, y + 20}, {x, y + 44}}, 3, hex("#303840"));
            wr.markers.push_back({x, y + 60, MARKER_R, ch, w});
            cv.begin();
            circle_mask(cv, x, y + 60, MARKER_R, 0, true);
            cv.paint(hex(ch));
            text_run(&cv, x - text_width(ch, 18, 1) / 2, y + 67, ch, 18, 1, hex("white"));
        } else if (c == "ground") {  // ground X Y
            const float x = ox + n(1), y = oy + n(2);
            cv.begin();
            seg_mask(cv, x, y - 14, x, y, 2.5f);
            seg_mask(cv, x - 14, y, x + 14, y, 2.5f);
            seg_mask(cv, x - 9, y + 6, x + 9, y + 6, 2.5f);
            seg_mask(cv, x - 4, y + 12, x + 4, y + 12, 2.5f);
            cv.paint(hex("gnd"));
        } else if (c == "pin") {  // pin X Y COLOUR
            wr.pins.push_back({ox + n(1), oy + n(2), 6.75f, "the pin", w, static_cast<int>(wr.wires.size() + wr.pins.size())});
            cv.begin();
            circle_mask(cv, ox + n(1), oy + n(2), 6, 0, true);
            cv.paint(hex(opt(3, "copper")));
            cv.begin();
            circle_mask(cv, ox + n(1), oy + n(2), 6, 1.5f, false);
            cv.paint(hex("#333333"));
        } else if (c == "coil") {  // coil X Y W TURNS [COLOUR]: loops along x
            const float x = ox + n(1), y = oy + n(2), cw = n(3);
            const int turns = static_cast<int>(n(4));
            Pts p;
            for (int i = 0; i <= turns * 24; ++i) {
                const float a = i * 3.14159265f * 2 / 24;
                p.push_back({x + cw * i / (turns * 24.0f) + 6 * std::sin(a), y - 12 * std::sin(a / 2) * std::sin(a / 2) * 1.6f});
            }
            polyline(cv, p, 2.5f, hex(opt(5, "copper")));
        } else if (c == "spring") {  // spring zigzag resistor X0 Y X1 [COLOUR]
            const float x0 = ox + n(1), y = oy + n(2), x1 = ox + n(3);
            Pts p{{x0, y}};
            const int k = 8;
            for (int i = 0; i < k; ++i) p.push_back({x0 + (x1 - x0) * (i + 0.5f) / k, y + (i % 2 ? 9.0f : -9.0f)});
            p.push_back({x1, y});
            polyline(cv, p, 2.2f, hex(opt(4, "black")));
        } else if (c == "wave") {  // wave X Y W H KIND COLOUR : small signal icon
            const float x = ox + n(1), y = oy + n(2), ww = n(3), hh = n(4);
            const std::string kind = opt(5, "square");
            Pts p;
            for (int i = 0; i <= 160; ++i) {
                const float f = i / 160.0f;
                float v = 0;
                if (kind == "square") v = std::fmod(f * 4, 1.0f) < 0.5f ? 1 : -1;
                else if (kind == "sine") v = std::sin(f * 4 * 6.2831853f);
                else if (kind == "grow") v = (0.2f + 0.8f * f) * std::sin(f * 5 * 6.2831853f);
                else if (kind == "ramp") v = std::fmod(f * 2, 1.0f) * 2 - 1;
                p.push_back({x + ww * f, y + hh / 2 - v * hh / 2});
            }
            if (kind == "square") {  // straighten the edges
                Pts q;
                for (std::size_t i = 0; i < p.size(); ++i) {
                    if (i && p[i].second != p[i - 1].second) q.push_back({p[i].first, p[i - 1].second});
                    q.push_back(p[i]);
                }
                p = q;
            }
            polyline(cv, p, 2.4f, hex(opt(6, "A")));
        } else {
            fail(w, "unknown diagram command '" + c + "'");
        }
    }
    cv.layout = nullptr;
    check_wiring(wr, lay, ox, oy);
    check_layout(lay, [&](int x, int y) {
        return "x " + std::to_string(static_cast<int>(x - ox)) + ", y " + std::to_string(static_cast<int>(y - oy)) +
               " of the drawing";
    });
    pg.y += height + 10;
}

// ------------------------------------------------------------------ driver
std::vector<Line> read_lines(const std::string& file) {
    std::ifstream f(file);
    if (!f) fail(file, "cannot read");
    std::vector<Line> out;
    std::string s;
    int n = 0;
    while (std::getline(f, s)) {
        ++n;
        if (!s.empty() && s.back() == '\r') s.pop_back();
        const auto first = s.find_first_not_of(" \t");
        if (first == std::string::npos || s[first] == '#') continue;
        if (first > 0 && !out.empty() && first >= 4) {
            // an indented line continues the text of the line before
            out.back().rest += " " + s.substr(first);
            continue;
        }
        const auto sp = s.find_first_of(" \t", first);
        Line l;
        l.where = file + ":" + std::to_string(n);
        l.cmd = s.substr(first, sp == std::string::npos ? std::string::npos : sp - first);
        if (sp != std::string::npos) {
            const auto r = s.find_first_not_of(" \t", sp);
            if (r != std::string::npos) l.rest = s.substr(r);
        }
        out.push_back(l);
    }
    return out;
}

struct Output {
    std::string out_dir, png_dir;
    std::set<std::string> pages;
    std::vector<std::pair<std::string, std::string>> targets;  // (where, target)
};

plat::RgbImage to_image(const Canvas& cv, int height) {
    plat::RgbImage img;
    img.width = PAGE_W;
    img.height = height;
    img.rgb.resize(static_cast<std::size_t>(PAGE_W) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < PAGE_W * 3; ++x)
            img.rgb[static_cast<std::size_t>(y) * PAGE_W * 3 + x] = static_cast<std::uint8_t>(
                std::lround(std::clamp(cv.px[static_cast<std::size_t>(y) * cv.w * 3 + x], 0.0f, 1.0f) * 255));
    return img;
}

void finish(Page& pg, Output& o, const std::string& where) {
    if (!pg.cv) return;
    check_numbers();
    if (o.out_dir.empty()) {  // extraction only reads the texts
        pg.cv = nullptr;
        return;
    }
    if (pg.cv->max_x >= PAGE_W) {
        g_ctx = {where, pg.path};
        problem("drawing runs past the right edge of the page (x " + std::to_string(pg.cv->max_x) + ", y " +
                std::to_string(pg.cv->max_x_row) + ")");
    }
    const int height = std::min(MAX_H, pg.y + 16);
    plat::RgbImage img = to_image(*pg.cv, height);
    std::string err;
    if (!obm::write_file(o.out_dir + "/" + pg.path, img, pg.links, err)) fail(where, err);
    if (!o.png_dir.empty()) {
        std::string flat = pg.path;
        std::replace(flat.begin(), flat.end(), '/', '_');
        plat::png_write(o.png_dir + "/" + flat + ".png", img);
    }
    for (auto& l : pg.links) o.targets.push_back({where + " (" + pg.path + ")", l.target});
    pg.cv = nullptr;
}

// Counts what the catalogue of FILE lacks or holds in vain.
void check_catalogue(const std::string& file) {
    const std::string cat = catalogue_path(file, g_lang.code);
    int gone = 0;
    for (auto& [id, e] : g_lang.catalogue)
        if (!g_lang.used.count(id) && !e.text.empty()) {
            ++gone;
            if (g_lang.list_missing && !g_lang.strict)
                std::fprintf(stderr, "%s: [%s]: obsolete: \"%s\"\n", cat.c_str(), g_lang.code.c_str(), id.c_str());
            if (g_lang.strict) {
                g_ctx = {cat, "-"};
                problem("obsolete: \"" + id + "\" (run page_render --extract " + g_lang.code + ")");
            }
        }
    g_lang.obsolete += gone;
}

void render_file(const std::string& file, Output& o) {
    const std::vector<Line> lines = read_lines(file);
    g_lang.seen.clear();
    g_lang.order.clear();
    g_lang.used.clear();
    g_lang.catalogue.clear();
    if (!g_lang.code.empty()) g_lang.catalogue = read_catalogue(catalogue_path(file, g_lang.code), nullptr);
    Page pg;
    std::string page_where;
    std::vector<std::pair<std::string, std::string>> kv;
    auto flush_kv = [&] {
        if (!kv.empty()) kv_table(pg, kv);
        kv.clear();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        g_ctx.where = l.where;
        if (l.cmd != "kv") flush_kv();
        if (l.cmd == "page") {
            finish(pg, o, page_where);
            pg = Page();
            pg.path = l.rest;
            g_ctx.page = pg.path;
            page_where = l.where;
            // The page's numbers first: any text may show them.
            g_numbers = PageNumbers();
            g_numbers.preset = pages::preset_of_page(pg.path);
            for (std::size_t j = i + 1; j < lines.size() && lines[j].cmd != "page"; ++j)
                if (lines[j].cmd == "number") declare_number(lines[j].where, lines[j].rest);
            g_ctx.where = l.where;
            if (pg.path.empty() || pg.path.size() > 58) fail(l.where, "page path must be 1..58 characters");
            if (!o.pages.insert(pg.path).second) fail(l.where, "page " + pg.path + " defined twice");
            static Canvas canvas;
            canvas.reset();
            pg.cv = &canvas;
            pg.y = 16;
            continue;
        }
        if (!pg.cv) fail(l.where, "text before the first 'page'");
        if (pg.y > MAX_H - 1500) fail(l.where, "page too long");
        if (l.cmd == "title") {
            const auto bar = l.rest.find('|');
            const std::string sub = bar == std::string::npos ? "" : trim(l.rest.substr(bar + 1));
            const std::string head = tr("title", trim(l.rest.substr(0, bar)));
            title(pg, head, sub.empty() ? sub : tr("subtitle", sub));
        } else if (l.cmd == "h") {
            heading(pg, tr("heading", l.rest));
        } else if (l.cmd == "p") {
            paragraph(pg, tr("paragraph", l.rest));
        } else if (l.cmd == "li") {
            bullet(pg, tr("bullet", l.rest), 0);
        } else if (l.cmd == "li2") {
            bullet(pg, tr("bullet", l.rest), 1);
        } else if (l.cmd == "note" || l.cmd == "warn" || l.cmd == "tip") {
            framed(pg, tr(l.cmd, l.rest), l.cmd);
        } else if (l.cmd == "kv") {
            const auto bar = l.rest.find('|');
            if (bar == std::string::npos) fail(l.where, "kv KEY | VALUE");
            kv.push_back({tr("table key", trim(l.rest.substr(0, bar))),
                          tr("table value", trim(l.rest.substr(bar + 1)))});
        } else if (l.cmd == "link" || l.cmd == "back") {
            link_button(pg, l.where, l.rest, l.cmd == "back");
        } else if (l.cmd == "number") {
            // declared when the page began
        } else if (l.cmd == "space") {
            pg.y += static_cast<int>(num(l.where, l.rest));
        } else if (l.cmd == "scope" || l.cmd == "diagram") {
            std::vector<Line> body;
            std::size_t j = i + 1;
            for (; j < lines.size() && lines[j].cmd != "end"; ++j) body.push_back(lines[j]);
            if (j == lines.size()) fail(l.where, l.cmd + " without 'end'");
            const int h = static_cast<int>(num(l.where, tokens(l.rest).at(0)));
            if (l.cmd == "scope")
                scope(pg, l.where, h, body);
            else
                diagram(pg, l.where, h, body);
            i = j;
        } else {
            fail(l.where, "unknown command '" + l.cmd + "'");
        }
    }
    flush_kv();
    finish(pg, o, page_where);
    if (!g_lang.code.empty()) check_catalogue(file);
}

}  // namespace

int main(int argc, char** argv) {
    Output o;
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    std::string extract;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) o.out_dir = argv[++i];
        else if (a == "--png" && i + 1 < argc) o.png_dir = argv[++i];
        else if (a == "--fonts" && i + 1 < argc) fonts = argv[++i];
        else if (a == "--lang" && i + 1 < argc) g_lang.code = argv[++i];
        else if (a == "--extract" && i + 1 < argc) extract = argv[++i];
        else if (a == "--strict") g_lang.strict = true;
        else if (a == "--list-missing") g_lang.list_missing = true;
        else files.push_back(a);
    }
    if (g_lang.code == "en") g_lang.code.clear();
    if ((o.out_dir.empty() && extract.empty()) || files.empty() || extract == "en") {
        std::fprintf(stderr,
                     "usage: page_render --out DIR [--png DIR] [--fonts DIR] [--lang LANG [--strict] [--list-missing]] FILE.page...\n"
                     "       page_render --extract LANG FILE.page...   (writes i18n/LANG/*.po beside the sources)\n");
        return 2;
    }
    if (!extract.empty()) {
        o.out_dir.clear();
        o.png_dir.clear();
        g_lang.code.clear();
    }
    // The languages that write 0,5 where English writes 0.5.
    static const std::set<std::string> comma = {"bg", "de", "fr", "hu", "ru", "sk"};
    g_lang.decimal_comma = comma.count(g_lang.code) != 0;
    g_measure = g_lang.code.empty() && extract.empty();
    if (FT_Init_FreeType(&g_fonts.lib) ||
        FT_New_Face(g_fonts.lib, (fonts + "/DejaVuSans.ttf").c_str(), 0, &g_fonts.regular) ||
        FT_New_Face(g_fonts.lib, (fonts + "/DejaVuSans-Bold.ttf").c_str(), 0, &g_fonts.bold) ||
        FT_New_Face(g_fonts.lib, (fonts + "/DejaVuSansMono.ttf").c_str(), 0, &g_fonts.mono)) {
        std::fprintf(stderr, "page_render: cannot load the DejaVu fonts from %s\n", fonts.c_str());
        return 1;
    }
    if (!o.png_dir.empty()) std::filesystem::create_directories(o.png_dir);
    for (const std::string& f : files) {
        render_file(f, o);
        if (!extract.empty()) {
            g_lang.code = extract;
            write_catalogue(catalogue_path(f, extract), f);
            g_lang.code.clear();
        }
    }
    if (!extract.empty()) return 0;
    int bad = 0;
    for (auto& t : o.targets)
        if (!o.pages.count(t.second)) {
            std::fprintf(stderr, "%s: link to unknown page %s\n", t.first.c_str(), t.second.c_str());
            ++bad;
        }
    for (const std::string& p : g_lang.problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!g_lang.problems.empty())
        std::fprintf(stderr, "page_render [%s]: %zu text(s) do not fit or are not translated\n",
                     g_lang.code.empty() ? "en" : g_lang.code.c_str(), g_lang.problems.size());
    if (!g_lang.code.empty() && (g_lang.untranslated || g_lang.obsolete) && !g_lang.strict)
        std::fprintf(stderr,
                     "page_render [%s]: warning: %d text(s) untranslated (shown in English), %d obsolete in the "
                     "catalogues (--list-missing names them)\n",
                     g_lang.code.c_str(), g_lang.untranslated, g_lang.obsolete);
    return bad || !g_lang.problems.empty() ? 1 : 0;
}
