// A waveform sketch on a page's graticule: traces, labels, spans and levels.
#include "tools/pages/scope_sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "tools/pages/catalogue.h"
#include "tools/pages/layout_check.h"
#include "tools/pages/number_check.h"
#include "tools/pages/numbers.h"
#include "tools/pages/signal_measure.h"
#include "tools/pages/text.h"

namespace pages {

namespace {

struct ChannelScale {
    bool used = false;
    float lo = -4, hi = 4;
    std::string label;
};

// Trace shapes, x in divisions (0..10), y in the channel's units.
void shape(const std::string& where, const std::vector<std::string>& t, Pts& out) {
    // Reads argument i as a number. If the line has too few tokens it fails and names the shape
    // kind, t[1], which the caller has made sure exists.
    auto n = [&](std::size_t i) {
        if (i >= t.size()) fail(where, "missing argument for " + t[1]);
        return num(where, t[i]);
    };
    const std::string& kind = t[1];
    if (kind == "pts") {
        for (std::size_t i = 2; i < t.size(); ++i) {
            // Each token is one "x,y" point, split at its first comma.
            const auto comma = t[i].find(',');
            if (comma == std::string::npos) fail(where, "point without comma: " + t[i]);
            out.push_back({num(where, t[i].substr(0, comma)), num(where, t[i].substr(comma + 1))});
        }
    } else if (kind == "square") {  // x0 x1 period duty lo hi [edge]
        const float x0 = n(2), x1 = n(3), per = n(4), duty = n(5), lo = n(6), hi = n(7);
        // Without an edge argument, each rise and fall takes 1% of the period.
        const float edge = t.size() > 8 ? n(8) : per * 0.01f;
        // Each pass draws one cycle: rise, high part, fall, low part. The 1e-4 margin keeps float
        // drift from starting an extra cycle right at x1. Example: x0 0, x1 4, period 2, duty 0.25
        // with the default edge gives (0,lo) (0.02,hi) (0.5,hi) (0.52,lo) (2,lo), then the same
        // from x 2.
        for (float x = x0; x < x1 - 1e-4f; x += per) {
            const float xe = std::min(x1, x + per * duty);
            out.push_back({x, lo});
            out.push_back({x + edge, hi});
            out.push_back({xe, hi});
            // When the high part is cut off at x1, the trace ends high with no falling edge.
            if (xe < x1) {
                out.push_back({xe + edge, lo});
                out.push_back({std::min(x1, x + per), lo});
            }
        }
    } else if (kind == "sine") {  // x0 x1 period amp [offset] [amp_end] [phase_deg]
        const float x0 = n(2), x1 = n(3), per = n(4), a0 = n(5);
        const float off = t.size() > 6 ? n(6) : 0, a1 = t.size() > 7 ? n(7) : a0;
        const float ph = t.size() > 8 ? n(8) * 3.14159265f / 180 : 0;
        // 601 evenly spaced samples. The amplitude moves linearly from a0 at x0 to a1 at x1. The
        // phase argument is in degrees and is turned into radians above.
        for (int i = 0; i <= 600; ++i) {
            const float x = x0 + (x1 - x0) * i / 600;
            const float a = a0 + (a1 - a0) * (x - x0) / (x1 - x0);
            out.push_back({x, off + a * std::sin(2 * 3.14159265f * (x - x0) / per + ph)});
        }
    } else if (kind == "ring") {  // x0 x1 period amp decay offset
        const float x0 = n(2), x1 = n(3), per = n(4), a = n(5), tau = n(6), off = n(7);
        for (int i = 0; i <= 300; ++i) {
            const float x = x0 + (x1 - x0) * i / 300;
            // A cosine under the envelope exp(-(x-x0)/tau), so it starts at off + a and dies away.
            out.push_back({x, off + a * std::exp(-(x - x0) / tau) *
                                        std::cos(2 * 3.14159265f * (x - x0) / per)});
        }
    } else if (kind == "exp") {  // x0 x1 y0 y1 tau : approach y1
        const float x0 = n(2), x1 = n(3), y0 = n(4), y1 = n(5), tau = n(6);
        for (int i = 0; i <= 100; ++i) {
            const float x = x0 + (x1 - x0) * i / 100;
            // Starts at y0 at x0 and approaches y1. Example: y0 0, y1 5, tau 1 gives about 3.16 at
            // x0 + 1.
            out.push_back({x, y1 + (y0 - y1) * std::exp(-(x - x0) / tau)});
        }
    } else if (kind == "noise") {  // x0 x1 level amp : deterministic ripple
        const float x0 = n(2), x1 = n(3), lvl = n(4), amp = n(5);
        // A fixed seed, so the same line always draws the same ripple. r runs from -0.5 to 0.5,
        // which keeps the points within lvl ± amp.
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
    // %g gives the shortest form. Magnitudes below 1e-6 print as 0, so rounding leftovers never
    // show as "-0" or "1e-07".
    std::snprintf(b, sizeof b, "%g", std::fabs(v) < 1e-6f ? 0.0f : v);
    // Pages in a decimal-comma language get "2,5" in place of "2.5".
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

}  // namespace

void scope(Page& pg, const std::string& where, int height, const std::vector<Line>& body, bool of_signal) {
    ChannelScale sa, sb;
    std::string time_label;
    Pts tra, trb;
    // Each A or B line's points are the half-open range [from, to) of tra or trb. This lets the
    // checks below name the line a bad point came from.
    struct Piece {  // one trace line's points in tra or trb
        bool a;
        std::size_t from, to;
        std::string where;
    };
    std::vector<Piece> pieces;
    std::vector<std::vector<std::string>> extras;
    std::vector<std::string> extras_en;  // the English text of each, for its numbers
    double ms_per_div = 0.0;             // from the time base, for spans
    std::string sa_label_en, sb_label_en;
    for (const Line& l : body) {
        g_ctx.where = l.where;
        auto t = tokens(l.cmd + " " + l.rest);
        // Splits the whole line, command and rest, into tokens; t[0] is the line's keyword.
        if (t[0] == "time") {
            time_label = t.size() > 1 ? tr("time base", t[1]) : "";
            // The amount and unit are read from the time base text. Trailing ',' or ';' is
            // stripped from the unit. The unit must end in "/div" and be convertible to ms.
            // Example: "200 µs/div" gives factor 1e3, so 0.2 ms per division. An unreadable time
            // base leaves ms_per_div at 0.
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
            (t[0] == "rangeA" ? sa_label_en : sb_label_en) = t[3];
        } else if (t[0] == "A" || t[0] == "B") {
            if (t.size() < 2) fail(l.where, "trace shape missing");
            Pts& tr_pts = t[0] == "A" ? tra : trb;
            const std::size_t from = tr_pts.size();
            shape(l.where, t, tr_pts);
            pieces.push_back({t[0] == "A", from, tr_pts.size(), l.where});
        } else if (t[0] == "label" || t[0] == "arrow" || t[0] == "levelA" || t[0] == "levelB" ||
                   t[0] == "span") {
            // Index of the text token: label X Y "text", span X0 X1 Y "text", levelX V "text". An
            // arrow has no text.
            const std::size_t text_at = t[0] == "label" ? 3 : t[0] == "span" ? 4 : 2;
            std::string en;
            // The English text is kept in extras_en for the number checks. The token itself is
            // replaced by its translation for drawing.
            if (t[0] != "arrow" && t.size() > text_at) {
                en = t[text_at];
                check_undeclared(t[0] == "label" ? "sketch label" : t[0] == "span" ? "span" : "level text", en);
                t[text_at] = tr(t[0] == "label" ? "sketch label" : t[0] == "span" ? "sketch span" : "sketch level",
                                t[text_at]);
            }
            extras.push_back(t);
            extras_en.push_back(en);
            // The line's where is appended as the last token. Every later loop reads it with
            // e.back(), and the size checks below count it.
            extras.back().push_back(l.where);
        } else {
            fail(l.where, "unknown scope line '" + t[0] + "'");
        }
    }
    // A channel with points but no range line still gets a scale, the default -4..4.
    if (!tra.empty()) sa.used = true;
    if (!trb.empty()) sb.used = true;
    // A trace beyond the channel's scale would be cut flat at the graticule's
    // edge, a peak shown lower than it is: the sketch's scale must hold it.
    for (const Piece& pc : pieces) {
        const ChannelScale& s = pc.a ? sa : sb;
        const Pts& pts = pc.a ? tra : trb;
        // A tolerance of 0.1% of the range. For -4..4 that is 0.008, so rounding does not trip the
        // check.
        const float tol = (s.hi - s.lo) * 1e-3f;
        for (std::size_t i = pc.from; i < pc.to; ++i)
            if (pts[i].second > s.hi + tol || pts[i].second < s.lo - tol) {
                g_ctx.where = pc.where;
                problem(std::string("the trace of channel ") + (pc.a ? "A" : "B") + " reaches " + fmt(pts[i].second) +
                        " at x " + fmt(pts[i].first) + " div, beyond its scale " + fmt(s.lo) + " to " + fmt(s.hi) +
                        ": it would be cut at the " + (pts[i].second > s.hi ? "top" : "bottom") + " of the graticule");
                // Only the first out-of-scale point of each piece is reported.
                break;
            }
    }
    // For the test's own signal, each piece becomes its own trace: channel 0 for A, 1 for B. It is
    // checked along with the labels' English texts and each channel's unit.
    if (of_signal) {
        std::vector<SketchTrace> traces;
        for (const Piece& pc : pieces) {
            const Pts& pts = pc.a ? tra : trb;
            traces.push_back({pc.a ? 0 : 1, Pts(pts.begin() + static_cast<std::ptrdiff_t>(pc.from),
                                                pts.begin() + static_cast<std::ptrdiff_t>(pc.to)), pc.where});
        }
        std::vector<std::pair<std::string, std::string>> labels;
        for (std::size_t k = 0; k < extras.size(); ++k)
            if (extras[k][0] == "label") labels.push_back({extras[k].back(), extras_en[k]});
        // the unit of a scale from its label, "2 kV/div"
        std::string units[2];
        // A scale label of the form "2 kV/div" yields "kV". Any other form leaves that channel's
        // unit empty.
        for (int c = 0; c < 2; ++c) {
            std::istringstream in(c ? sb_label_en : sa_label_en);
            double v = 0.0;
            std::string u;
            if (in >> v >> u && u.size() > 4 && u.compare(u.size() - 4, 4, "/div") == 0)
                units[c] = u.substr(0, u.size() - 4);
        }
        check_sketch_traces(where, traces, labels, units);
    }
    // The right margin is widened only when channel B has a scale whose numbers go there.
    const int axis_l = 54, axis_r = sb.used ? 54 : 14;
    const float gx0 = MARGIN + axis_l, gx1 = PAGE_W - MARGIN - axis_r;
    const float gy0 = pg.y + 8.0f, gy1 = pg.y + 8.0f + height;
    Canvas& cv = *pg.cv;
    cv.begin();
    rrect_mask(cv, gx0, gy0, gx1 - gx0, gy1 - gy0, 0);
    cv.paint(hex("#FCFCFD"));
    // 10 vertical and 8 horizontal lines, with the centre ones slightly heavier. They are all
    // gathered into one mask and painted in one colour.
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
    // X maps divisions 0..10 onto pixels. Ydiv maps divisions 0..8 upward from the bottom edge. Y
    // maps a channel value through its scale. Example: scale -4..4, 320 px high, v = 2 gives gy1 -
    // 240.
    auto X = [&](float d) { return gx0 + (gx1 - gx0) * d / 10; };
    auto Y = [&](const ChannelScale& s, float v) { return gy1 - (gy1 - gy0) * (v - s.lo) / (s.hi - s.lo); };
    auto Ydiv = [&](float d) { return gy1 - (gy1 - gy0) * d / 8; };
    // The graticule is the sketch's background; what is drawn on it is checked.
    Layout lay;
    // axis values at every division
    for (int i = 0; i <= 8; ++i) {
        const float y = gy0 + (gy1 - gy0) * i / 8;
        if (sa.used) {
            // i = 0 is the top line and shows hi. A's numbers end 8 px left of the graticule; B's
            // start 8 px right of it.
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
    // Levels are drawn before the traces, so a trace lies over a level line. Labels, arrows and
    // spans come after the traces, so they lie on top.
    for (std::size_t k = 0; k < extras.size(); ++k) {
        const auto& e = extras[k];
        const std::string& w = e.back();
        if (e[0] == "levelA" || e[0] == "levelB") {
            const ChannelScale& s = e[0] == "levelA" ? sa : sb;
            const float y = Y(s, num(w, e[1]));
            g_ctx.where = w;
            // The number in the level's English text must match the level's value.
            check_sketch_number("level text", extras_en[k], num(w, e[1]), "");
            cv.layout = &lay;
            cv.shape_what = "level line (" + line_of(w) + ")";
            polyline(cv, {{gx0, y}, {gx1, y}}, 1.5f, hex(e[0] == "levelA" ? "#6C8CF0" : "#F08080"), 6);
            const std::size_t level_line = lay.shapes.size() - 1;
            // The size counts the appended where: 4 tokens with a text, 5 when XDIV is also given.
            if (e.size() > 3) {  // levelX V "text" [XDIV]: the text at the left or from XDIV on
                const float tw = text_width(e[2], 15, 0);
                const float tx = e.size() > 4 ? X(num(w, e[3])) : gx0 + 6;
                g_ctx.where = w;
                // The text would end past the graticule's right edge.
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
        // Keeps the text 3 px inside each edge. Example: gx0 100, gx1 700, tw 120 and tx 650 give
        // 577.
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
            // Five tokens are needed, counting the appended where.
            if (e.size() < 5) fail(w, "label X Y \"text\"");
            const std::string col = e.size() > 5 ? e[4] : "black";
            float tx = X(num(w, e[1]));
            // The clamp keeps the label's 20 px box, ty - 15 to ty + 5, inside the graticule.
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
            // If the arrow added a shape to the layout, that shape is given the arrow's two end
            // points.
            if (lay.shapes.size() > before) lay.shapes.back().ends = {{x0, y0}, {x1, y1}};
        } else if (e[0] == "span") {  // span X0 X1 YDIV "text" [left|right]: a measured interval
            if (e.size() < 6) fail(w, "span X0 X1 Y \"text\" [left|right]");
            // centred over the arrow, or beginning at its start or ending at
            // its end when a line stands at the other end
            const std::string align = e.size() > 6 ? e[5] : "";
            if (!align.empty() && align != "left" && align != "right") fail(w, "span alignment must be left or right");
            const float x0 = X(num(w, e[1])), x1 = X(num(w, e[2]));
            g_ctx.where = w;
            // A span text showing a number cannot be checked without a time base. Otherwise its
            // length is compared in ms. Example: 2.5 div at 0.5 ms/div must read 1.25 ms.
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
            // "left" starts the text 6 px after x0, "right" ends it 6 px before x1, and anything
            // else centres it. In each case the result is then kept inside the graticule.
            const float tx = inside_graticule(
                e[4], align == "left" ? x0 + 6 : align == "right" ? x1 - 6 - tw : (x0 + x1) / 2 - tw / 2, tw);
            cv.begin();
            rrect_mask(cv, tx - 3, y - 25, tw + 6, 18, 3);
            cv.paint(hex("white"), 0.85f);
            text_run(&cv, tx, y - 11, e[4], 16, 1, hex("#202020"));
            const int text = note_text(cv, "span text", e[4]);
            // The first shape added since `before` is the span's arrow. It is marked as owned by
            // the span text.
            if (lay.shapes.size() > before) lay.shapes[before].owner = text;
        }
    }
    // Detaching the layout keeps the legend below out of the layout check.
    cv.layout = nullptr;
    check_layout(lay, [&](int x, int y) {
        char b[64];
        // The layout check reports pixel positions in divisions, measured from the pixel's centre
        // and upward from the bottom edge. Example: gx0 100, gx1 700, x 399 gives 4.99.
        std::snprintf(b, sizeof b, "x %.1f, y %.1f div", (x + 0.5f - gx0) * 10 / (gx1 - gx0),
                      (gy1 - y - 0.5f) * 8 / (gy1 - gy0));
        return std::string(b);
    });
    // The legend's baseline is 26 px below the graticule. After it, pg.y ends 34 px further down.
    pg.y = static_cast<int>(gy1) + 8;
    g_ctx.where = where;
    // legend
    float lx = gx0;
    const int ly = pg.y + 18;
    if (sa.used && !sa.label.empty()) {
        // text_run returns the width it drew. Each channel label is followed by a 24 px gap.
        lx += text_run(&cv, lx, static_cast<float>(ly), "A: " + sa.label, 17, 1, hex("A")) + 24;
    }
    if (sb.used && !sb.label.empty()) {
        lx += text_run(&cv, lx, static_cast<float>(ly), "B: " + sb.label, 17, 1, hex("B")) + 24;
    }
    if (!time_label.empty()) {
        const float tw = text_width(time_label, 17, 1);
        // The time base is right-aligned at gx1 and must start after the channel labels and their
        // gap. Example: lx 500, gx1 700, tw 250 is 50 px too long.
        if (lx > gx1 - tw) problem("the legend under the sketch (channel labels and time base \"" + time_label +
                                   "\") is " + std::to_string(static_cast<int>(lx - (gx1 - tw))) + " px too long");
        text_run(&cv, gx1 - tw, static_cast<float>(ly), time_label, 17, 1, hex("#303030"));
    } else if (lx - 24 > gx1) {
        problem("the channel labels under the sketch run past the graticule");
    }
    pg.y += 34;
}

}  // namespace pages
