// Drawing on a page: coverage masks of lines, polygons, rounded rectangles
// and circles, composed in one colour at a time.
#include "tools/pages/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace pages {

// Names are looked up first; anything else must be '#' followed by six characters, otherwise the
// whole process exits. For example, "#FF8000" gives 1.0, 128/255 ≈ 0.502 and 0.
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

// Antialiased capsule: each pixel centre is projected onto the segment, with t clamped to 0..1,
// and its distance d to that nearest point sets the coverage r + 0.5 − d. With width 2 (r = 1), a
// centre at d = 1 gets 0.5. The box is padded by r + 1 so the fade is not cut off. A zero-length
// segment keeps t = 0 and draws a round dot.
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

// Four sample rows per pixel row; each one crosses every edge and pairs the sorted crossings as
// even-odd spans. Four sample columns per span then add 1/16 each, so a fully inside pixel reaches
// 1.0. Rows and columns are clipped to the canvas, and fewer than 3 points draw nothing.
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
                // Half-open test (<= on one end, > on the other): a vertex lying on the sample row
                // is counted once, and horizontal edges give no crossing.
                if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy))
                    xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
                for (int sx = 0; sx < 4; ++sx) {
                    const float off = (sx + 0.5f) / 4;
                    // Column x is inside when its sample x + off falls in [xs[i], xs[i+1]). The
                    // small epsilon keeps a sample that lies exactly on the right crossing out of
                    // the span.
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
        // lo and hi confine the cover calls to columns that were touched; a row with no hits has
        // lo > hi and does nothing.
        for (int x = lo; x <= hi; ++x) cv.cover(x, y, acc[static_cast<std::size_t>(x)]);
    }
}

// The point is folded into one quadrant relative to the box shrunk by rad. Outside, the distance
// is the length of the positive part; inside, it is the larger (negative) component. For a 10 x 10
// box at 0,0 with rad 2 and the point 5,5: qx = qy = −3, giving −3 − 2 = −5.
float rrect_distance(float px, float py, float x, float y, float w, float h, float rad) {
    const float qx = std::fabs(px - (x + w / 2)) - (w / 2 - rad);
    const float qy = std::fabs(py - (y + h / 2)) - (h / 2 - rad);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - rad;
}

// Coverage is 0.5 − d: full inside, 0.5 on the border, and fading over one pixel. The scan runs
// one pixel beyond the box.
void rrect_mask(Canvas& cv, float x, float y, float w, float h, float rad) {
    for (int py = static_cast<int>(y) - 1; py <= static_cast<int>(y + h) + 1; ++py)
        for (int px = static_cast<int>(x) - 1; px <= static_cast<int>(x + w) + 1; ++px) {
            const float d = rrect_distance(px + 0.5f, py + 0.5f, x, y, w, h, rad);
            cv.cover(px, py, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

// A band of width lw centred on the border: full coverage where |d| <= lw/2 − 0.5. The scan runs
// three pixels beyond the box.
void rrect_outline_mask(Canvas& cv, float x, float y, float w, float h, float rad, float lw) {
    for (int py = static_cast<int>(y) - 3; py <= static_cast<int>(y + h) + 3; ++py)
        for (int px = static_cast<int>(x) - 3; px <= static_cast<int>(x + w) + 3; ++px) {
            const float d = rrect_distance(px + 0.5f, py + 0.5f, x, y, w, h, rad);
            cv.cover(px, py, std::clamp(lw / 2 + 0.5f - std::fabs(d), 0.0f, 1.0f));
        }
}

// Filled draws a disc of radius r, and lw then only widens the scan box; otherwise it draws a ring
// of width lw centred on radius r.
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

// cover keeps the larger value per pixel, so the parts of one masked shape that overlap are
// painted once, not darkened twice.
void line(Canvas& cv, float x0, float y0, float x1, float y1, float w, Colour c) {
    seg_mask(cv, x0, y0, x1, y1, w);
    cv.paint(c);
}

// All segments and dashes go into one mask painted once, so the joints are not painted twice.
// Dashes are on for dash pixels and off for dash pixels, restarting at each vertex: a segment of
// length 25 with dash 4 draws 0–4, 8–12, 16–20 and 24–25. A zero-length segment skips the loop, so
// there is no division by len.
void polyline(Canvas& cv, const std::vector<std::pair<float, float>>& p, float w, Colour c, float dash) {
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

void arrow(Canvas& cv, float x0, float y0, float x1, float y1, float w, Colour c, bool both) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    // An arrow shorter than one pixel leaves the mask untouched and paints nothing.
    if (len < 1) return;
    const float ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    // The head grows with the line: w = 2 gives head 12, and each side of the triangle sits 0.45 ×
    // 12 = 5.4 px off the axis, using the perpendicular (−dy, dx).
    const float head = 8 + 2 * w;
    auto tip = [&](float tx, float ty, float dx, float dy) {
        poly_mask(cv, {{tx, ty},
                       {tx - dx * head - dy * head * 0.45f, ty - dy * head + dx * head * 0.45f},
                       {tx - dx * head + dy * head * 0.45f, ty - dy * head - dx * head * 0.45f}});
    };
    // The shaft stops 0.8 × head short of each tip, so its round end lies under the triangle
    // instead of running past the point.
    seg_mask(cv, both ? x0 + ux * head * 0.8f : x0, both ? y0 + uy * head * 0.8f : y0,
             x1 - ux * head * 0.8f, y1 - uy * head * 0.8f, w);
    tip(x1, y1, ux, uy);
    if (both) tip(x0, y0, -ux, -uy);
    cv.paint(c);
}

}  // namespace pages
