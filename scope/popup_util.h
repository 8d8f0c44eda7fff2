// Small drawing and label helpers shared by the scope screen's pop-ups.
#pragma once

#include <cstdio>

#include "board/bc_display.h"
#include "board/types.h"
#include "gui/font.h"
#include "gui/gfx.h"
#include "gui/strtab.h"
#include "gui/text_label.h"

namespace popup {

inline s16 to_s16(s32 v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<s16>(v);
}

inline Rect rect(s32 x0, s32 y0, s32 x1, s32 y1) { return Rect{to_s16(x0), to_s16(y0), to_s16(x1), to_s16(y1)}; }

inline void screen_context(DrawContext* ctx) { gfx_init_context(ctx, hal_get_display()); }

inline void fill(const Rect& r, u32 rgb) {
    DrawContext ctx;
    screen_context(&ctx);
    ctx.foreground = ctx.display->color_from_rgb(ctx.display->user, rgb);
    gfx_fill_rect(&ctx, &r);
}

inline void outline(const Rect& r, u32 rgb) {
    DrawContext ctx;
    screen_context(&ctx);
    ctx.foreground = ctx.display->color_from_rgb(ctx.display->user, rgb);
    gfx_rect(&ctx, &r);
}

inline void vline(s32 x, s32 y0, s32 y1, u32 rgb) {
    DrawContext ctx;
    screen_context(&ctx);
    ctx.foreground = ctx.display->color_from_rgb(ctx.display->user, rgb);
    gfx_vline(&ctx, x, y0, y1);
}

// The table's label of a text in a box of this size; a run-time label with
// the given font and alignment when the table has none.
inline TextLabel label(u32 id, u16 w, u16 h, const Font* font, u8 halign, u8 valign = LABEL_MIDDLE) {
    const TextLabel* found = text_label_find(id, w, h);
    if (found != nullptr) return *found;
    return TextLabel{id, w, h, font, halign, valign};
}

inline s32 text_px(const Font* font, const char* text) {
    DrawContext ctx;
    screen_context(&ctx);
    text_set_font(&ctx, font);
    return text_width(&ctx, text, -1);
}

// Width of a text id drawn in its label's font.
inline s32 label_text_width(const TextLabel& l) {
    char buf[TEXT_BUFFER_MAX];
    strtab_get(l.text_id, buf, TEXT_BUFFER_LEN);
    return text_px(l.font, buf);
}

// A composed string centred in a box: horizontally by its width, vertically
// by the font height shifted down by half of (height - ascent).
inline void text_centred(const Rect& box, const Font* font, const char* text, u32 rgb) {
    DrawContext ctx;
    screen_context(&ctx);
    text_set_font(&ctx, font);
    ctx.foreground = ctx.display->color_from_rgb(ctx.display->user, rgb);
    const s32 w = text_width(&ctx, text, -1);
    const s32 h = font_height(font);
    const s32 a = font_ascent(font);
    const s32 x = box.left + (box.right - box.left) / 2 - w / 2;
    const s32 y = box.top + (box.bottom - box.top) / 2 - h / 2 + (h - a) / 2;
    text_draw(&ctx, text, -1, x, y, 0);
}

inline void text_at(s32 x, s32 y, const Font* font, const char* text, u32 rgb) {
    DrawContext ctx;
    screen_context(&ctx);
    text_set_font(&ctx, font);
    ctx.foreground = ctx.display->color_from_rgb(ctx.display->user, rgb);
    text_draw(&ctx, text, -1, x, y, 0);
}

}  // namespace popup
