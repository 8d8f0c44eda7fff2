// A drawing on a page: boxes, wires, probes, clamps, connectors and texts,
// in pixels of the text column.
#include "tools/pages/diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "tools/pages/catalogue.h"
#include "tools/pages/layout_check.h"
#include "tools/pages/text.h"
#include "tools/pages/wiring_check.h"

namespace pages {

namespace {

// Splits on '|' with getline: "a||b" gives {"a", "", "b"}, a trailing bar adds no empty piece
// ("a|" gives {"a"}), and an empty string gives no pieces at all.
std::vector<std::string> split_bar(const std::string& s) {
    std::vector<std::string> parts;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, '|')) parts.push_back(part);
    return parts;
}

// A drawing's free texts have no box of their own: they must stay on the page.
void text_in_page(const std::string& s, float x, float tw) {
    // x here already includes the margin, so the bounds are the whole page width from 0 to PAGE_W,
    // not the drawing's own coordinates.
    if (x < 0 || x + tw > PAGE_W)
        problem("text \"" + s + "\" runs off the page (x " + std::to_string(static_cast<int>(x)) + " to " +
                std::to_string(static_cast<int>(x + tw)) + ", the page 0 to " + std::to_string(PAGE_W) + ")");
}

}  // namespace

// Reads the body line by line, draws each command on the page's canvas and records what it draws:
// shapes and texts into a local Layout, and wiring parts into a local Wiring. Then it checks both
// and moves the page down by the declared height.
void diagram(Page& pg, const std::string& where, int height, const std::vector<Line>& body) {
    Canvas& cv = *pg.cv;
    // Drawing coordinates are offsets from (MARGIN, pg.y): a command's "10 20" lands at page point
    // (MARGIN+10, pg.y+20).
    const float ox = MARGIN, oy = static_cast<float>(pg.y);
    (void)where;
    Layout lay;
    Wiring wr;
    // While cv.layout points at lay, the canvas's drawing and note_text record into it. lay is
    // local, so the pointer is cleared again once the body is drawn.
    cv.layout = &lay;
    // Turns a token "x,y" into page coordinates; a token with no comma fails with line w.
    auto P = [&](const std::string& w, const std::string& s) {
        const auto c = s.find(',');
        if (c == std::string::npos) fail(w, "point without comma: " + s);
        return std::pair<float, float>{ox + num(w, s.substr(0, c)), oy + num(w, s.substr(c + 1))};
    };
    for (const Line& l : body) {
        // The command and its arguments become one token list, so t[0] is always the command name.
        auto t = tokens(l.cmd + " " + l.rest);
        const std::string& w = l.where;
        // Set per line so that problems raised while drawing and the text records made by
        // note_text name this source line.
        g_ctx.where = w;
        // n(i) reads argument i as a number and fails, naming the command, when the line has fewer
        // tokens.
        auto n = [&](std::size_t i) {
            if (i >= t.size()) fail(w, "missing argument for " + t[0]);
            return num(w, t[i]);
        };
        auto opt = [&](std::size_t i, const std::string& d) { return i < t.size() ? t[i] : d; };
        const std::string& c = t[0];
        cv.shape_what = c + " (" + line_of(w) + ")";
        // Marks where this line's shapes start. ends uses it to touch only a shape this line
        // added, and box texts use it as their own box's index.
        const std::size_t shapes_before = lay.shapes.size();
        // a line's ends, where it may lead to a text
        auto ends = [&](float x0, float y0, float x1, float y1) {
            // Gives the line's last recorded shape its two end points. check_layout then treats a
            // shape ending within 12 px of a text as leading to it and tests only the text's ink
            // grown by 1 px, not the full 3 px clearance.
            if (lay.shapes.size() > shapes_before) lay.shapes.back().ends = {{ox + x0, oy + y0}, {ox + x1, oy + y1}};
        };
        // The box and its text (token 6, "" if none) also go into wr, so the wiring check can see
        // them.
        if (c == "box") {  // box X Y W H FILL "text" [size]
            const float x = ox + n(1), y = oy + n(2), bw = n(3), bh = n(4);
            wr.boxes.push_back({x, y, bw, bh, opt(6, ""), w});
            cv.begin();
            // note_text later passes shapes_before as own_box, and check_layout takes the shape
            // right after own_box as the box's outline. So the fill must be recorded first and the
            // outline second.
            rrect_mask(cv, x, y, bw, bh, 7);
            cv.paint(hex(opt(5, "palegrey")));
            rrect_outline_mask(cv, x, y, bw, bh, 7, 2);
            cv.paint(hex("#3A4350"));
            if (t.size() > 6) {
                // Size defaults to 18, giving a line height of 23.
                const int size = t.size() > 7 ? static_cast<int>(n(7)) : 18;
                const int lh = size + 5;
                // explicit line breaks with '|'
                const std::vector<std::string> parts = split_bar(tr("box", t[6]));
                // Example: three lines at size 18 need 69 px, so the box must be at least 65 px
                // high.
                if (lh * static_cast<float>(parts.size()) > bh + 4)
                    problem("box text \"" + t[6] + "\": " + std::to_string(parts.size()) + " lines do not fit a box " +
                            std::to_string(static_cast<int>(bh)) + " px high");
                // Centres the block of lines vertically. For bh 60 with two lines at size 18, the
                // first line is drawn at y + 30 - 23 + 16.2 = y + 23.2.
                float ty = y + bh / 2 - lh * parts.size() / 2.0f + size * 0.9f;
                for (auto& p : parts) {
                    // Only the first line uses style 1, the style that the b-prefixed text
                    // commands use.
                    const int st = &p == &parts[0] ? 1 : 0;
                    const float tw = text_width(p, size, st);
                    // A line must leave 3 px on each side, because it is centred at x + bw/2.
                    if (tw > bw - 6)
                        problem("box line \"" + p + "\" is " + std::to_string(static_cast<int>(tw)) +
                                " px wide, the box " + std::to_string(static_cast<int>(bw)) + " px");
                    text_run(&cv, x + bw / 2 - tw / 2, ty, p, size, st, hex("#111111"));
                    // Passing the box index lets check_layout skip overlaps between lines of the
                    // same box and test only the margin to the outline.
                    note_text(cv, "box line", p, static_cast<int>(shapes_before));
                    ty += lh;
                }
            }
        } else if (c == "rect") {  // rect X Y W H FILL [OUTLINE]
            cv.begin();
            // Unlike box, rect has square corners (radius 0), and its outline (1.5 px) is drawn
            // only when a seventh token gives its colour.
            rrect_mask(cv, ox + n(1), oy + n(2), n(3), n(4), 0);
            cv.paint(hex(opt(5, "palegrey")));
            if (t.size() > 6) {
                rrect_outline_mask(cv, ox + n(1), oy + n(2), n(3), n(4), 0, 1.5f);
                cv.paint(hex(t[6]));
            }
        } else if (c == "circle" || c == "disc") {  // circle X Y R COLOUR [W]
            cv.begin();
            // Token 5 is the ring width (default 2); disc fills the circle instead.
            circle_mask(cv, ox + n(1), oy + n(2), n(3), t.size() > 5 ? n(5) : 2, c == "disc");
            cv.paint(hex(opt(4, "black")));
        } else if (c == "line" || c == "dline") {  // line X0 Y0 X1 Y1 COLOUR [W]
            // The last argument, 6 for dline and 0 for line, is the only difference between the
            // two commands.
            polyline(cv, {{ox + n(1), oy + n(2)}, {ox + n(3), oy + n(4)}}, t.size() > 6 ? n(6) : 2,
                     hex(opt(5, "black")), c == "dline" ? 6 : 0);
            ends(n(1), n(2), n(3), n(4));
        } else if (c == "arrow" || c == "arrow2") {
            arrow(cv, ox + n(1), oy + n(2), ox + n(3), oy + n(4), t.size() > 6 ? n(6) : 2.2f,
                  hex(opt(5, "black")), c == "arrow2");
            ends(n(1), n(2), n(3), n(4));
        } else if (c == "wire" || c == "poly" || c == "fill") {  // wire COLOUR W x,y x,y ...
            // Needs a colour, a width and at least one point.
            if (t.size() < 4) fail(w, c + " COLOUR WIDTH x,y ...");
            Pts p;
            for (std::size_t i = 3; i < t.size(); ++i) p.push_back(P(w, t[i]));
            if (c == "fill") {
                cv.begin();
                poly_mask(cv, p);
                cv.paint(hex(t[1]));
                // A filled polygon gets a closed #3A4350 outline only when its width is positive;
                // the first point is appended so the outline returns to its start.
                if (n(2) > 0) {
                    p.push_back(p.front());
                    polyline(cv, p, n(2), hex("#3A4350"));
                }
            } else {
                polyline(cv, p, n(2), hex(t[1]));
                // P already added the origin, so it is subtracted again because ends expects
                // drawing coordinates.
                ends(p.front().first - ox, p.front().second - oy, p.back().first - ox, p.back().second - oy);
                // Wires and pins share one running index, the number of both recorded so far, so
                // each gets a distinct number in drawing order.
                if (c == "wire") wr.wires.push_back({p, n(2), w, static_cast<int>(wr.wires.size() + wr.pins.size())});
            }
        } else if (c == "text" || c == "ctext" || c == "rtext" || c == "btext" ||
                   c == "bctext") {  // text X Y SIZE COLOUR "text"
            const int size = static_cast<int>(n(3));
            const int st = c[0] == 'b' ? 1 : 0;
            const std::string s = tr("drawing text", opt(5, ""));
            float x = ox + n(1);
            const float tw = text_width(s, size, st);
            // Example: with tw 100 at x 200, ctext starts at 150 and rtext at 100.
            if (c == "ctext" || c == "bctext") x -= tw / 2;
            if (c == "rtext") x -= tw;
            // The page bounds are checked after the alignment shift, on the x where the text
            // actually starts.
            text_in_page(s, x, tw);
            text_run(&cv, x, oy + n(2), s, size, st, hex(opt(4, "black")));
            note_text(cv, "drawing text", s);
        } else if (c == "probe") {  // probe X Y CH [ANGLE_DEG]: tip at X,Y
            const std::string ch = opt(3, "A");
            const float x = ox + n(1), y = oy + n(2);
            // Screen y grows downward, so uy is -sin. The default 300° gives (0.5, 0.866), and the
            // probe body runs right and down from the tip.
            const float ang = (t.size() > 4 ? n(4) : 300) * 3.14159265f / 180;
            const float ux = std::cos(ang), uy = -std::sin(ang);
            const float vx = -uy, vy = ux;
            // at(a, b) is a point a px along the probe from its tip and b px across it.
            auto at = [&](float a, float b) { return std::pair<float, float>{x + ux * a + vx * b, y + uy * a + vy * b}; };
            const Colour col = hex(ch == "GND" ? "gnd" : ch);
            constexpr float F = PROBE_BODY_FROM, M = PROBE_BODY_WIDE, T = PROBE_BODY_TO;
            // Half-widths at the ends of the two body segments: the coloured part from F to M and
            // the dark part from M to T.
            const float wf = probe_half_width(F), wm = probe_half_width(M - 0.01f), wt = probe_half_width(T);
            polyline(cv, {at(0, 0), at(F, 0)}, 2.5f, hex("#555555"));
            cv.begin();
            poly_mask(cv, {at(F, -wf), at(M, -wm), at(M, wm), at(F, wf)});
            cv.paint(col);
            cv.begin();
            poly_mask(cv, {at(M, -wt), at(T, -wt), at(T, wt), at(M, wt)});
            cv.paint(hex("#333333"));
            // The channel disc sits 80 px along the probe's axis.
            const auto lab = at(80, 0);
            const std::string name = ch == "GND" ? "GND" : ch;
            wr.markers.push_back({lab.first, lab.second, MARKER_R, name, w});
            // The check sees the tip, the start of the body and its end.
            wr.probes.push_back({{x, y}, at(F, 0), at(T, 0), name, w});
            cv.begin();
            circle_mask(cv, lab.first, lab.second, 15, 0, true);
            cv.paint(col);
            // "GND" is drawn at 11 px so that three letters fit the 15 px disc; channel names use
            // 18 px.
            text_run(&cv, lab.first - text_width(name, ch == "GND" ? 11 : 18, 1) / 2,
                     lab.second + (ch == "GND" ? 4 : 7), name, ch == "GND" ? 11 : 18, 1, hex("white"));
        } else if (c == "clamp") {  // clamp X Y CH left|right [up]: jaws round a wire running left-right at X,Y
            const std::string ch = opt(3, "B");
            const std::string dir = opt(4, "");
            if (dir != "left" && dir != "right")
                fail(w, "clamp X Y CHANNEL left|right [up]: the way the arrow points along the wire");
            // s flips the vertical offsets: by default the handle and the channel disc hang below
            // the wire, and with "up" they go above it.
            if (t.size() > 5 && t[5] != "up") fail(w, "clamp: the handle points down, or 'up'");
            const bool up = t.size() > 5;
            const float x = ox + n(1), y = oy + n(2), s = up ? -1.0f : 1.0f, d = dir == "left" ? -1.0f : 1.0f;
            // The arrow's direction is kept as an int, -1 for left and +1 for right.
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
            // Tooth depth is at least 6 px: r 40 gives 6 (0.12·40 = 4.8), r 100 gives 12.
            const float depth = std::max(6.0f, r * 0.12f);
            Pts p;
            for (int i = 0; i < teeth; ++i) {
                // Each tooth takes 2π/teeth, starting at -π/2, which is the top of the wheel
                // because screen y points down.
                const float a0 = 2 * 3.14159265f * i / teeth - 3.14159265f / 2;
                const float a1 = a0 + 3.14159265f / teeth;
                const float a2 = a0 + 2 * 3.14159265f / teeth;
                // The first `missing` teeth keep their raised half at the root radius too, which
                // leaves the wheel's gap.
                const float ro = i < missing ? r - depth : r;
                // Five points on each half-tooth arc make 10 points per tooth.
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
            // The first point is appended after the fill so the outline closes.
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
            // Example: three pins give a 104 px body with pins at 22, 52 and 82, so the last pin
            // sits 22 px above the bottom. An empty pin list draws a bare 14 px body.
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
                // The pin's label starts 24 px to the right of the pin, so its page check uses
                // that x.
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
            // A stem runs from the colour band down to the channel disc centred at y+60.
            polyline(cv, {{x, y + 20}, {x, y + 44}}, 3, hex("#303840"));
            wr.markers.push_back({x, y + 60, MARKER_R, ch, w});
            cv.begin();
            circle_mask(cv, x, y + 60, MARKER_R, 0, true);
            cv.paint(hex(ch));
            text_run(&cv, x - text_width(ch, 18, 1) / 2, y + 67, ch, 18, 1, hex("white"));
        } else if (c == "ground") {  // ground X Y
            const float x = ox + n(1), y = oy + n(2);
            cv.begin();
            // A 14 px stem meets three bars 28, 18 and 8 px wide, spaced 6 px apart, all painted
            // in one colour.
            seg_mask(cv, x, y - 14, x, y, 2.5f);
            seg_mask(cv, x - 14, y, x + 14, y, 2.5f);
            seg_mask(cv, x - 9, y + 6, x + 9, y + 6, 2.5f);
            seg_mask(cv, x - 4, y + 12, x + 4, y + 12, 2.5f);
            cv.paint(hex("gnd"));
        } else if (c == "pin") {  // pin X Y COLOUR
            // Recorded with radius 6.75, a little larger than the 6 px disc drawn.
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
            // 24 samples per turn. x advances evenly over cw while 6·sin(a) swings it into loops,
            // and y rises to 19.2 px above y at each turn's middle, back to y at its end.
            for (int i = 0; i <= turns * 24; ++i) {
                const float a = i * 3.14159265f * 2 / 24;
                p.push_back({x + cw * i / (turns * 24.0f) + 6 * std::sin(a), y - 12 * std::sin(a / 2) * std::sin(a / 2) * 1.6f});
            }
            polyline(cv, p, 2.5f, hex(opt(5, "copper")));
        } else if (c == "spring") {  // spring zigzag resistor X0 Y X1 [COLOUR]
            const float x0 = ox + n(1), y = oy + n(2), x1 = ox + n(3);
            Pts p{{x0, y}};
            const int k = 8;
            // Eight peaks alternate 9 px up and down, centred in eighths of the span: for x0 0 and
            // x1 80 they fall at 5, 15, … 75.
            for (int i = 0; i < k; ++i) p.push_back({x0 + (x1 - x0) * (i + 0.5f) / k, y + (i % 2 ? 9.0f : -9.0f)});
            p.push_back({x1, y});
            polyline(cv, p, 2.2f, hex(opt(4, "black")));
        } else if (c == "wave") {  // wave X Y W H KIND COLOUR : small signal icon
            const float x = ox + n(1), y = oy + n(2), ww = n(3), hh = n(4);
            const std::string kind = opt(5, "square");
            Pts p;
            // 161 samples across ww. square and sine give four cycles, grow five with rising
            // amplitude, ramp two. Any other kind keeps v at 0: a flat line at mid height.
            for (int i = 0; i <= 160; ++i) {
                const float f = i / 160.0f;
                float v = 0;
                if (kind == "square") v = std::fmod(f * 4, 1.0f) < 0.5f ? 1 : -1;
                else if (kind == "sine") v = std::sin(f * 4 * 6.2831853f);
                else if (kind == "grow") v = (0.2f + 0.8f * f) * std::sin(f * 5 * 6.2831853f);
                else if (kind == "ramp") v = std::fmod(f * 2, 1.0f) * 2 - 1;
                // v = 1 maps to the top y and v = -1 to y + hh.
                p.push_back({x + ww * f, y + hh / 2 - v * hh / 2});
            }
            if (kind == "square") {  // straighten the edges
                Pts q;
                for (std::size_t i = 0; i < p.size(); ++i) {
                    // A point at the new x with the previous y makes each jump vertical instead of
                    // a slant one sample wide.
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
    // Positions are reported in drawing coordinates: page point (MARGIN+10, pg.y+20) reads "x 10,
    // y 20 of the drawing".
    check_layout(lay, [&](int x, int y) {
        return "x " + std::to_string(static_cast<int>(x - ox)) + ", y " + std::to_string(static_cast<int>(y - oy)) +
               " of the drawing";
    });
    // The page advances by the declared height plus a 10 px gap, however far the shapes actually
    // reach.
    pg.y += height + 10;
}

}  // namespace pages
