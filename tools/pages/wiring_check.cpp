// What a drawing connects, checked for what a technician would wire wrongly
// by.
#include "tools/pages/wiring_check.h"

#include <algorithm>
#include <cmath>

#include "tools/pages/catalogue.h"
#include "tools/pages/layout_check.h"

namespace pages {

namespace {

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

}  // namespace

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

}  // namespace pages
