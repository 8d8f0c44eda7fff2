// A page being drawn: its pixels, the coverage mask of the shape being
// drawn, and the record of what a sketch or drawing put where.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pages {

constexpr int PAGE_W = 740;  // the viewer's button column starts at 749
constexpr int MARGIN = 22;
constexpr int CONTENT_W = PAGE_W - 2 * MARGIN;
constexpr int MAX_H = 6000;

struct Colour {
    float r, g, b;
};

// A colour by name (A, B, black, grey, orange, copper, ...) or #RRGGBB.
Colour hex(const std::string& s);

using Pts = std::vector<std::pair<float, float>>;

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
void seg_mask(Canvas& cv, float x0, float y0, float x1, float y1, float width);
// Even-odd polygon fill, 4 x 4 samples a pixel.
void poly_mask(Canvas& cv, const std::vector<std::pair<float, float>>& pts);
// Signed distance from a pixel centre to a rounded rectangle (negative inside).
float rrect_distance(float px, float py, float x, float y, float w, float h, float rad);
void rrect_mask(Canvas& cv, float x, float y, float w, float h, float rad);
void rrect_outline_mask(Canvas& cv, float x, float y, float w, float h, float rad, float lw);
void circle_mask(Canvas& cv, float cx, float cy, float r, float lw, bool filled);

// Drawn and painted at once.
void line(Canvas& cv, float x0, float y0, float x1, float y1, float w, Colour c);
void polyline(Canvas& cv, const std::vector<std::pair<float, float>>& p, float w, Colour c, float dash = 0);
void arrow(Canvas& cv, float x0, float y0, float x1, float y1, float w, Colour c, bool both = false);

}  // namespace pages
