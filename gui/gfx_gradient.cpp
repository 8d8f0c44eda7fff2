// Colour gradients and the gradient-filled rectangle of buttons and bars.
// The channels accumulate in single precision, step by step, so a long
// gradient lands where repeated float additions take it.
#include "gui/gfx.h"

namespace {

u32 pack(s32 r, s32 g, s32 b) {
    return (static_cast<u32>(r & 0xFF) << 16) | (static_cast<u32>(g & 0xFF) << 8) |
           static_cast<u32>(b & 0xFF);
}

f32 increment(u8 from, u8 to, f32 steps) {
    if (steps == 0.0f) return 0.0f;
    return static_cast<f32>(static_cast<s32>(to) - static_cast<s32>(from)) / steps;
}

}  // namespace

void grad_init(ColourGradient* g) {
    g->from_red = static_cast<u8>(g->from >> 16);
    g->from_green = static_cast<u8>(g->from >> 8);
    g->from_blue = static_cast<u8>(g->from);
    g->to_red = static_cast<u8>(g->to >> 16);
    g->to_green = static_cast<u8>(g->to >> 8);
    g->to_blue = static_cast<u8>(g->to);
    g->red_inc = increment(g->from_red, g->to_red, g->steps);
    g->green_inc = increment(g->from_green, g->to_green, g->steps);
    g->blue_inc = increment(g->from_blue, g->to_blue, g->steps);
    g->red = g->from_red;
    g->green = g->from_green;
    g->blue = g->from_blue;
}

u32 grad_next(ColourGradient* g) {
    const u32 c = pack(static_cast<s32>(g->red), static_cast<s32>(g->green),
                       static_cast<s32>(g->blue));
    g->red += g->red_inc;
    g->green += g->green_inc;
    g->blue += g->blue_inc;
    return c;
}

u32 grad_at(const ColourGradient* g, s32 n) {
    if (n <= 0) return pack(g->from_red, g->from_green, g->from_blue);
    // n x increment in single precision can fall just short of the whole
    // difference (black to white over 7 steps gives 254.99998), so the last
    // step is the end colour itself; the steps before it keep their ramp.
    if (g->steps > 0.0f && static_cast<f32>(n) >= g->steps) return pack(g->to_red, g->to_green, g->to_blue);
    const f32 k = static_cast<f32>(n);
    return pack(g->from_red + static_cast<s32>(k * g->red_inc),
                g->from_green + static_cast<s32>(k * g->green_inc),
                g->from_blue + static_cast<s32>(k * g->blue_inc));
}

void grad_fill_rect(const Rect* r, u32 c1, u32 c2, f32 angle) {
    const bool rows = angle == 0.0f || angle == 180.0f;
    const bool columns = angle == 90.0f || angle == 270.0f;
    if (!rows && !columns) return;

    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    const DisplayDriver* d = ctx.display;

    ColourGradient g{};
    const bool reversed = angle == 180.0f || angle == 270.0f;
    g.from = reversed ? c2 : c1;
    g.to = reversed ? c1 : c2;
    const s32 x0 = r->left, y0 = r->top, x1 = r->right, y1 = r->bottom;
    if (rows) {
        g.steps = static_cast<f32>(y1 > y0 ? y1 - y0 : y0 - y1);
        grad_init(&g);
        for (s32 y = y0; y < y1; ++y) {
            ctx.foreground = d->color_from_rgb(d->user, grad_next(&g));
            gfx_hline(&ctx, x0, x1, y);
        }
    } else {
        g.steps = static_cast<f32>(x1 > x0 ? x1 - x0 : x0 - x1);
        grad_init(&g);
        for (s32 x = x0; x < x1; ++x) {
            ctx.foreground = d->color_from_rgb(d->user, grad_next(&g));
            gfx_vline(&ctx, x, y0, y1);
        }
    }
}
