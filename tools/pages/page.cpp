// The blocks of a page's running text: title, headings, paragraphs,
// bullets, framed boxes, tables and buttons.
#include "tools/pages/page.h"

#include <algorithm>

#include "tools/pages/catalogue.h"
#include "tools/pages/source.h"
#include "tools/pages/text.h"

namespace pages {

// draw_flow returns the height it used. The heading sits 10 px below the previous block, with an
// orange rule 2 px under its last line and 10 px of space after it.
void heading(Page& pg, const std::string& text) {
    pg.y += 10;
    const int h = draw_flow(pg.cv, MARGIN, pg.y, CONTENT_W, text, 23, 1, hex("#1F2A36"), 30);
    pg.y += h + 2;
    line(*pg.cv, MARGIN, pg.y + 1.0f, PAGE_W - MARGIN, pg.y + 1.0f, 2.0f, hex("orange"));
    pg.y += 10;
}

void title(Page& pg, const std::string& text, const std::string& sub) {
    // Passing a null canvas only measures the height, so the bar's height is known before the bar
    // is painted under the text. With a 34 px title and no subtitle, the bar is 66 px and the
    // page's text starts at y 82.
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

void paragraph(Page& pg, const std::string& text, int indent) {
    // A paragraph advances y by its wrapped height plus 8 px of space.
    pg.y += draw_flow(pg.cv, MARGIN + indent, pg.y, CONTENT_W - indent, text, BODY, 0, hex("#111111"),
                      BODY_LH);
    pg.y += 8;
}

void bullet(Page& pg, const std::string& text, int level) {
    // Level 0 is indented 26 px and marked with a dot; level 1 is indented 50 px and marked with a
    // dash. Both marks sit 13.5 px down, beside the first text line.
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

// The text is measured in the width left after the padding, and after the 46 px triangle for a
// warning, so the box can be painted before its text. A warning box is at least 64 px high to hold
// the triangle.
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
        // The triangle is centred vertically in the box, however many lines the text takes.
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

// Each row is as tall as the taller of its key (in a 250 px column) and its value, plus padding.
// Row shades alternate, and a thin line separates the rows.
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

// Reads "TARGET | text" and translates the text. Text wider than the room left by the arrow is
// reported, but the button is still drawn. For a back button, the room is 300 − 52 − 10 = 238 px.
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
    // The link's rectangle includes its last column and row, hence the −1. finish gathers the
    // targets, and main checks each one against the rendered pages.
    pg.links.push_back({MARGIN, pg.y, MARGIN + w - 1, pg.y + h - 1, 1, target});
    pg.y += h + 10;
}

}  // namespace pages
