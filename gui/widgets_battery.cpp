// The battery icon, always full, and the battery gauge that no screen shows.

#include <cstdio>

#include "board/rtl_random.h"
#include "board/strx.h"
#include "gui/dialogs_util.h"
#include "gui/vimage.h"
#include "gui/widgets.h"

using namespace dlgutil;

namespace {

// The bolt as designed in the box (0, 0)-(63, 89).
constexpr Point BOLT_DESIGN[BATTERY_BOLT_POINTS] = {
    {29, 0}, {55, 0}, {40, 23}, {63, 20}, {6, 89}, {24, 42}, {0, 51}};
// This is the source box that `poly_rect_to_rect` maps the designed bolt points from in
// `battery_icon_layout`.
constexpr Rect BOLT_BOX{0, 0, 63, 89};

// The board reports no charge level; the icon shows a full battery.
constexpr s32 CHARGE_PERCENT = 100;

// Above 99 the whole outline is filled in `BATTERY_FULL_COLOUR`; otherwise it is filled in
// `empty_colour`, and from 1 percent a bar rises from the bottom by the level's share of the body
// below the nub. Outline and bolt are stroked last so they stay on top of the fill. With
// `CHARGE_PERCENT` at 100, only the first branch runs from `battery_icon_draw`.
void draw_level(BatteryIcon* b, s32 level) {
    if (level > 99) {
        poly_fill_solid(&b->outline, BATTERY_FULL_COLOUR);
        poly_outline(&b->outline, b->outline_colour);
        poly_outline(&b->bolt, b->bolt_colour);
        return;
    }
    poly_fill_solid(&b->outline, b->empty_colour);
    if (level >= 1) {
        const s32 x0 = b->rect.left;
        const s32 y0 = b->rect.top;
        const s32 x1 = b->rect.right;
        const s32 y1 = b->rect.bottom;
        const s32 h = static_cast<u16>(y1 - y0);
        // Example: with top 0 and bottom 40, h is 40 and the nub is 4. At 50 percent, bar_h = (40
        // - 4 - 2) * 0.5 = 17, so the bar covers y 21 to 38.
        const s32 bar_h = static_cast<s32>((y1 - (y0 + h / 10) - 2) * level * 0.01);
        DrawContext ctx;
        // The bar goes through a fresh screen context, not through `b->ctx`.
        screen_context(&ctx);
        fill(&ctx, make_rect(x0 + 2, y1 - 2 - bar_h, x1 - 2, y1 - 2), b->bar_colour);
    }
    poly_outline(&b->outline, b->outline_colour);
    poly_outline(&b->bolt, b->bolt_colour);
}

}  // namespace

// The outline is a body with a nub on top spanning the middle half of the width and a tenth of the
// height. Example: for rect 0,0,40,60 the points are (10,0) (30,0) (30,6) (40,6) (40,60) (0,60)
// (0,6) (10,6).
void battery_icon_layout(BatteryIcon* b) {
    const s32 x0 = b->rect.left;
    const s32 y0 = b->rect.top;
    const s32 x1 = b->rect.right;
    const s32 y1 = b->rect.bottom;
    const u16 w = static_cast<u16>(x1 - x0);
    const u16 h = static_cast<u16>(y1 - y0);
    const s32 q1 = w / 4;
    const s32 q3 = (3 * w) >> 2;
    const s32 nub = h / 10;
    const Point outline[BATTERY_OUTLINE_POINTS] = {
        {x0 + q1, y0},  {x0 + q3, y0}, {x0 + q3, y0 + nub}, {x1, y0 + nub},
        {x1, y1},       {x0, y1},      {x0, y0 + nub},      {x0 + q1, y0 + nub}};
    for (u32 i = 0; i < BATTERY_OUTLINE_POINTS; ++i) b->outline_points[i] = outline[i];
    b->outline.count = BATTERY_OUTLINE_POINTS;
    b->outline.closed = 1;
    b->outline.points = b->outline_points;

    // The design is copied in on every layout, so a second layout maps from the design and not
    // from points already mapped.
    for (u32 i = 0; i < BATTERY_BOLT_POINTS; ++i) b->bolt_points[i] = BOLT_DESIGN[i];
    b->bolt.count = BATTERY_BOLT_POINTS;
    b->bolt.closed = 1;
    b->bolt.points = b->bolt_points;
    // The bolt's target box is inset a fifth of the width on each side and runs from a fifth of
    // the height below the nub to a fifth above the bottom. For 40 x 60 at the origin this is
    // (8,18)-(32,48).
    const Rect to = make_rect(x0 + w / 5, y0 + h / 10 + h / 5, x1 - w / 5, y1 - h / 5);
    poly_rect_to_rect(BATTERY_BOLT_POINTS, b->bolt_points, &BOLT_BOX, &to);
}

void battery_icon_draw(BatteryIcon* b) {
    if (!b->visible) return;
    draw_level(b, CHARGE_PERCENT);
    // `drawn` is only set by a draw that actually happened, that is, when the icon is visible.
    b->drawn = 1;
}

void battery_icon_update(BatteryIcon* b) { (void)b; }

// ---------------------------------------------------------------- battery gauge

f32 batgauge_volts() { return 3.62f; }

// The low two bits of `rtl_rand` add 0 to 3 to volts times 16.57. With 3.62 V that is 59.98 plus 0
// to 3, which prints as 60 to 63.
f32 batgauge_percent() {
    const long double v = static_cast<long double>(rtl_rand() & 3) +
                          static_cast<long double>(batgauge_volts()) * 16.57L;
    return static_cast<f32>(v);
}

void batgauge_draw(const Rect* r) {
    vimg_draw_fit(&BATGAUGE_IMAGE, r);
    char text[16];
    // The width of three pads a two-digit value with a leading space, as in " 61%", before
    // `strx_remove_spaces` runs.
    std::snprintf(text, sizeof text, "%3.0f%%", static_cast<double>(batgauge_percent()));
    strx_remove_spaces(text);

    DrawContext ctx;
    screen_context(&ctx);
    text_set_font(&ctx, ASCII_FONT_21B);
    set_fg(&ctx, 0xFFFFFF);
    // The text is centred in a box inset a fifth of the width from the left, a tenth from the
    // right, and a tenth from the top and bottom.
    const s32 w = r->right - r->left;
    const s32 h = r->bottom - r->top;
    const s32 left = r->left + w / 5;
    const s32 right = r->right - w / 10;
    const s32 top = r->top + h / 10;
    const s32 bottom = r->bottom - h / 10;
    const s32 x = left + (right - left) / 2 - text_width(&ctx, text, -1) / 2;
    const s32 y = top + (bottom - top) / 2 - font_height(ASCII_FONT_21B) / 2;
    text_draw(&ctx, text, -1, x, y, 0);
}

void batgauge_tick() {}
