// The texts of a sketch or drawing against what is drawn around them.
#include "tools/pages/layout_check.h"

#include <algorithm>
#include <cmath>

#include "tools/pages/catalogue.h"
#include "tools/pages/text.h"

namespace pages {

int note_text(Canvas& cv, const std::string& kind, const std::string& s, int own_box) {
    if (!cv.layout || g_ink.empty()) return -1;
    cv.layout->texts.push_back({s, kind, g_ctx.where, g_ink, static_cast<int>(cv.layout->shapes.size()), own_box});
    return static_cast<int>(cv.layout->texts.size()) - 1;
}

std::string line_of(const std::string& where) {
    const auto c = where.rfind(':');
    return c == std::string::npos ? where : "line " + where.substr(c + 1);
}

void check_layout(const Layout& lay, const std::function<std::string(int, int)>& where_at) {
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

}  // namespace pages
