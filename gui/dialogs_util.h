// Small helpers shared by the dialogs and widgets.
#pragma once

#include "board/bc_display.h"
#include "board/types.h"
#include "gui/gfx.h"

namespace dlgutil {

// A full-screen context on the board's display.
inline void screen_context(DrawContext* ctx) { gfx_init_context(ctx, hal_get_display()); }

// Colours in a context are host colours.
inline void set_fg(DrawContext* ctx, u32 rgb) {
    ctx->foreground = ctx->display->color_from_rgb(ctx->display->user, rgb);
}

inline void fill(DrawContext* ctx, const Rect& r, u32 rgb) {
    set_fg(ctx, rgb);
    gfx_fill_rect(ctx, &r);
}

inline void outline(DrawContext* ctx, const Rect& r, u32 rgb) {
    set_fg(ctx, rgb);
    gfx_rect(ctx, &r);
}

// Flat in colour 1 when both colours are equal, else a gradient from colour
// 1 to colour 2 at the angle.
inline void fill_two(DrawContext* ctx, const Rect& r, u32 c1, u32 c2, f32 angle) {
    if (c1 == c2) {
        fill(ctx, r, c1);
    } else {
        grad_fill_rect(&r, c1, c2, angle);
    }
}

// Coordinates computed in 32 bits, stored into the 16-bit Rect fields with
// saturation rather than wrapping.
inline s16 to_s16(s32 v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<s16>(v);
}

inline Rect make_rect(s32 x0, s32 y0, s32 x1, s32 y1) {
    return Rect{to_s16(x0), to_s16(y0), to_s16(x1), to_s16(y1)};
}

}  // namespace dlgutil
