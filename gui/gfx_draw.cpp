// Drawing contexts and the clipped primitives.
#include <cstdlib>
#include <utility>

#include "gui/font.h"
#include "gui/gfx.h"

namespace {

// Only gfx_init_context reads this, and it copies the fields, so contexts set up before a later
// registration keep the text machinery they were given.
const TextSettings* g_text_settings = nullptr;

// gfx_set_clip clamps each corner without reordering, so a clip can end up inverted; gfx_line
// checks this before its clipping loop.
bool clip_empty(const Rect& c) { return c.left > c.right || c.top > c.bottom; }

void put_pixel(DrawContext* ctx, s32 x, s32 y) {
    ctx->display->set_pixel(ctx->display->user, x, y, ctx->foreground);
}

bool inside(const Rect& c, s32 x, s32 y) {
    return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
}

// Cohen-Sutherland outcode.
u32 outcode(const Rect& c, s64 x, s64 y) {
    // Bit 1 means above the top, 2 below the bottom, 4 left of the left edge, 8 right of the right
    // edge; 0 means inside, corners set two bits.
    u32 code = 0;
    if (y < c.top) code |= 1;
    else if (y > c.bottom) code |= 2;
    if (x < c.left) code |= 4;
    else if (x > c.right) code |= 8;
    return code;
}

}  // namespace

void gfx_set_text_settings(const TextSettings* settings) { g_text_settings = settings; }

const TextSettings* gfx_get_text_settings() { return g_text_settings; }

// The clip starts as the whole display, 0..width-1 by 0..height-1, and selected_decoder always
// starts at 0 whichever settings are used.
void gfx_init_context(DrawContext* ctx, const DisplayDriver* display) {
    ctx->size = DRAW_CONTEXT_SIZE;
    ctx->display = display;
    ctx->clip.left = 0;
    ctx->clip.top = 0;
    ctx->clip.right = static_cast<s16>(display->width - 1);
    ctx->clip.bottom = static_cast<s16>(display->height - 1);
    ctx->foreground = 0;
    ctx->background = 0;
    ctx->font = nullptr;
    if (g_text_settings) {
        ctx->text_function = g_text_settings->text_function;
        ctx->decoders = g_text_settings->decoders;
        ctx->encoding = g_text_settings->encoding;
        ctx->decoder_count = g_text_settings->decoder_count;
        ctx->text_flag = g_text_settings->flag;
    } else {
        ctx->text_function = text_draw_default;
        ctx->decoders = DEFAULT_DECODERS;
        ctx->encoding = 0;
        ctx->decoder_count = 2;
        ctx->text_flag = 0;
    }
    ctx->selected_decoder = 0;
}

void gfx_set_clip(DrawContext* ctx, const Rect* r) {
    const s32 w = ctx->display->width;
    const s32 h = ctx->display->height;
    // For an 800-pixel-wide display, -5 becomes 0 and 900 becomes 799.
    auto clamp = [](s32 v, s32 limit) -> s16 {
        if (v < 0) return 0;
        if (v >= limit) return static_cast<s16>(limit - 1);
        return static_cast<s16>(v);
    };
    ctx->clip.left = clamp(r->left, w);
    ctx->clip.top = clamp(r->top, h);
    ctx->clip.right = clamp(r->right, w);
    ctx->clip.bottom = clamp(r->bottom, h);
}

void gfx_hline(DrawContext* ctx, s32 x1, s32 x2, s32 y) {
    const Rect& c = ctx->clip;
    if (y < c.top || y > c.bottom) return;
    if (x2 < x1) std::swap(x1, x2);
    if (x2 < c.left || x1 > c.right) return;
    if (x1 < c.left) x1 = c.left;
    if (x2 > c.right) x2 = c.right;
    // An inverted clip leaves an empty span.
    if (x1 > x2) return;
    ctx->display->hline(ctx->display->user, x1, x2, y, ctx->foreground);
}

void gfx_vline(DrawContext* ctx, s32 x, s32 y1, s32 y2) {
    const Rect& c = ctx->clip;
    if (x < c.left || x > c.right) return;
    if (y2 < y1) std::swap(y1, y2);
    if (y2 < c.top || y1 > c.bottom) return;
    if (y1 < c.top) y1 = c.top;
    if (y2 > c.bottom) y2 = c.bottom;
    if (y1 > y2) return;
    ctx->display->vline(ctx->display->user, x, y1, y2, ctx->foreground);
}

// Lines along an axis go to the span routines; any other line is clipped to the clip with
// Cohen-Sutherland and then drawn with Bresenham one pixel at a time.
void gfx_line(DrawContext* ctx, s32 x1, s32 y1, s32 x2, s32 y2) {
    if (x1 == x2) {
        gfx_vline(ctx, x1, y1, y2);
        return;
    }
    if (y1 == y2) {
        gfx_hline(ctx, x1, x2, y1);
        return;
    }
    const Rect c = ctx->clip;
    if (clip_empty(c)) return;

    // Clipping works in 64 bits: the products of two coordinate differences
    // leave the 32-bit range for coordinates far off screen.
    s64 ax = x1, ay = y1, bx = x2, by = y2;
    u32 ca = outcode(c, ax, ay);
    u32 cb = outcode(c, bx, by);
    // Each pass moves one outside end onto the edge its outcode names, the first end while it is
    // outside, until both codes are 0; a shared bit means both ends lie beyond the same edge, so
    // nothing is visible.
    while (ca | cb) {
        if (ca & cb) return;
        const bool first = ca != 0;
        const u32 code = first ? ca : cb;
        s64 x, y;
        if (code & 3) {
            y = (code & 1) ? c.top : c.bottom;
            x = (y - ay) * (bx - ax) / (by - ay) + ax;
        } else {
            x = (code & 4) ? c.left : c.right;
            // Example with clip 0..799 by 0..479 and line (-100,0)-(100,200): the first end has
            // code 4, so x = 0 and y = 200*100/200 + 0 = 100, giving (0,100).
            y = (by - ay) * (x - ax) / (bx - ax) + ay;
        }
        if (first) {
            ax = x;
            ay = y;
            ca = outcode(c, ax, ay);
        } else {
            bx = x;
            by = y;
            cb = outcode(c, bx, by);
        }
    }

    // Both ends now lie inside the clip, so 32 bits suffice.
    s32 px1 = static_cast<s32>(ax), py1 = static_cast<s32>(ay);
    s32 px2 = static_cast<s32>(bx), py2 = static_cast<s32>(by);
    // A steep line swaps its axes so the loop always steps along the longer axis, then the ends
    // are ordered so x increases.
    const bool steep = std::abs(px2 - px1) < std::abs(py2 - py1);
    if (steep) {
        std::swap(px1, py1);
        std::swap(px2, py2);
    }
    if (px2 < px1) {
        std::swap(px1, px2);
        std::swap(py1, py2);
    }
    const s32 dx = px2 - px1;
    const s32 dy = std::abs(py2 - py1);
    // Starting at -dx/2 moves y at the halfway point; (0,0)-(4,2) gives dx 4, dy 2 and paints
    // (0,0), (1,0), (2,1), (3,1), (4,2).
    s32 error = -(dx / 2);
    const s32 ystep = py1 < py2 ? 1 : -1;
    s32 y = py1;
    for (s32 x = px1; x <= px2; ++x) {
        if (steep)
            put_pixel(ctx, y, x);
        else
            put_pixel(ctx, x, y);
        error += dy;
        if (error > 0) {
            y += ystep;
            error -= dx;
        }
    }
}

// The top is drawn at full width, the right side from y0+1, the bottom from x1-1 back to x0, and
// the left from y1-1 to y0+1, so no corner is painted twice; a one-row or one-column rectangle
// stops early. (0,0)-(2,2) paints 8 pixels.
void gfx_rect(DrawContext* ctx, const Rect* r) {
    const s32 x0 = r->left, y0 = r->top, x1 = r->right, y1 = r->bottom;
    gfx_hline(ctx, x0, x1, y0);
    if (y0 == y1) return;
    gfx_vline(ctx, x1, y0 + 1, y1);
    if (x0 == x1) return;
    gfx_hline(ctx, x1 - 1, x0, y1);
    if (y0 + 1 != y1) gfx_vline(ctx, x0, y1 - 1, y0 + 1);
}

// The corners are ordered, the rectangle is cut to the clip, and then it is filled with one
// display call.
void gfx_fill_rect(DrawContext* ctx, const Rect* r) {
    Rect f = *r;
    if (f.right < f.left) std::swap(f.left, f.right);
    if (f.bottom < f.top) std::swap(f.top, f.bottom);
    const Rect& c = ctx->clip;
    if (f.right < c.left || f.left > c.right || f.bottom < c.top || f.top > c.bottom) return;
    if (f.left < c.left) f.left = c.left;
    if (f.top < c.top) f.top = c.top;
    if (f.right > c.right) f.right = c.right;
    if (f.bottom > c.bottom) f.bottom = c.bottom;
    if (f.left > f.right || f.top > f.bottom) return;
    ctx->display->fill_rect(ctx->display->user, &f, ctx->foreground);
}

// Midpoint circle where d is the decision term; each step paints up to eight mirrored points, and
// the i != 0 and r != i guards skip the points that would repeat on the axes and the diagonals.
// Each point is tested against the clip because put_pixel does not clip.
void gfx_circle(DrawContext* ctx, s32 a, s32 b, s32 r) {
    const Rect& c = ctx->clip;
    auto plot = [&](s32 x, s32 y) {
        if (inside(c, x, y)) put_pixel(ctx, x, y);
    };
    s32 d = 3 - 2 * r;
    s32 i = 0;
    while (r >= i) {
        plot(a - r, b - i);
        plot(a + r, b - i);
        if (i != 0) {
            plot(a - r, b + i);
            plot(a + r, b + i);
        }
        if (r != i) {
            plot(a - i, b - r);
            plot(a + i, b - r);
            plot(a - i, b + r);
            plot(a + i, b + r);
        }
        if (d < 0) {
            d += 4 * i + 6;
        } else {
            d += 4 * (i - r) + 10;
            r -= 1;
        }
        i += 1;
    }
}

void gfx_fill_circle(DrawContext* ctx, s32 a, s32 b, s32 r) {
    s32 d = 3 - 2 * r;
    s32 i = 0;
    // gfx_hline drops rows outside the clip itself.
    while (r >= i) {
        gfx_hline(ctx, a - r, a + r, b - i);
        if (i != 0) gfx_hline(ctx, a - r, a + r, b + i);
        // Rows b±r are drawn only when d >= 0, the step after which r shrinks, so each of those
        // rows is painted once, at the widest i it reaches.
        if (d >= 0 && r != i) {
            gfx_hline(ctx, a - i, a + i, b - r);
            gfx_hline(ctx, a - i, a + i, b + r);
        }
        if (d < 0) {
            d += 4 * i + 6;
        } else {
            d += 4 * (i - r) + 10;
            r -= 1;
        }
        i += 1;
    }
}

// Counts left shifts until the top bit is set; for example, 1 gives 31 and 0x80000000 gives 0.
u32 gfx_clz(u32 v) {
    if (v == 0) return 32;
    u32 n = 0;
    while (!(v & 0x80000000u)) {
        v <<= 1;
        ++n;
    }
    return n;
}

// Edges are inclusive, so two rectangles that share only one column or row still count as
// overlapping.
u8 rect_overlaps(const Rect* a, const Rect* b) {
    return a->left <= b->right && b->left <= a->right && a->top <= b->bottom &&
           b->top <= a->bottom;
}

// The result takes the larger left and top and the smaller right and bottom; (0,0,10,10) and
// (5,5,20,20) give (5,5,10,10).
u8 rect_intersect(const Rect* a, const Rect* b, Rect* out) {
    if (a->left >= a->right || a->top >= a->bottom) return 0;
    if (b->left >= b->right || b->top >= b->bottom) return 0;
    if (!rect_overlaps(a, b)) return 0;
    out->left = a->left > b->left ? a->left : b->left;
    out->top = a->top > b->top ? a->top : b->top;
    out->right = a->right < b->right ? a->right : b->right;
    out->bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
    return 1;
}
