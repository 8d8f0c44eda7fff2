// The clock widget: time over date, read from the board clock when drawn.

#include <cstdio>

#include "board/bc_rtc.h"
#include "board/touch_gesture.h"
#include "gui/dialogs_util.h"
#include "gui/widgets.h"

using namespace dlgutil;

namespace {

// One line centred in the widget's width (or from its left edge when wider)
// and vertically in its half.
void draw_line(DrawContext* ctx, const Font* font, u32 colour, const char* text, s32 x0,
               s32 base, s32 W, s32 H2) {
    // A null font skips only this line, so the other line of the clock is still drawn.
    if (font == nullptr) return;
    text_set_font(ctx, font);
    set_fg(ctx, colour);
    const s32 w = text_width(ctx, text, -1);
    // Text wider than W starts at x0, and the clip that `clock_draw` set to the widget's rect cuts
    // off what overflows.
    const s32 x = w < W ? x0 + W / 2 - w / 2 : x0;
    const s32 h = font_height(font);
    const s32 a = font_ascent(font);
    // Two pixels of margin, then the font height is centred in the half and shifted by half the
    // room below the ascent. Example: H2 18, h 14, a 11 gives base + 2 + 9 - 7 + 1 = base + 5.
    const s32 top = base + 2 + H2 / 2 - h / 2 + (h - a) / 2;
    text_draw(ctx, text, -1, x, top, 0);
}

}  // namespace

void clock_format(u16 year, u8 month, u8 day, u8 hour, u8 minute, u8 show_year,
                  char* time_text, u32 time_size, char* date_text, u32 date_size) {
    // The u8 fields are promoted to int for `%02d`, so 7 prints as "07".
    std::snprintf(time_text, time_size, "%02d:%02d", hour, minute);
    // Only the value 1 shows the year; any other non-zero value gives the short form.
    if (show_year == 1) {
        std::snprintf(date_text, date_size, "%02d.%02d.%04d", day, month, year);
    } else {
        std::snprintf(date_text, date_size, "%02d.%02d", day, month);
    }
}

void clock_reset(ClockWidget* c) { c->last_minute = 255; }

// The board clock is read at every draw. When `c->ctx` is null, a screen context is used instead.
void clock_draw(ClockWidget* c) {
    if (!c->visible) return;
    u16 year;
    u8 month, day, hour, minute, second;
    bc_rtc_read(&year, &month, &day, &hour, &minute, &second);

    DrawContext own;
    DrawContext* ctx = c->ctx;
    if (ctx == nullptr) {
        screen_context(&own);
        ctx = &own;
    }
    // The embedding screen's clip is restored at the end, so its later drawing is not confined to
    // the clock.
    const Rect saved = ctx->clip;
    gfx_set_clip(ctx, &c->rect);
    fill(ctx, c->rect, c->background);

    char time_text[16];
    char date_text[24];
    clock_format(year, month, day, hour, minute, c->show_year, time_text, sizeof time_text,
                 date_text, sizeof date_text);
    const s32 x0 = c->rect.left;
    const s32 y0 = c->rect.top;
    // Two pixels of margin are kept on each side: a 100 x 40 rect gives W 96 and halves H2 of 18.
    const s32 W = c->rect.right - x0 - 4;
    const s32 H2 = (c->rect.bottom - y0 - 4) / 2;
    draw_line(ctx, c->time_font, c->time_colour, time_text, x0, y0, W, H2);
    draw_line(ctx, c->date_font, c->date_colour, date_text, x0, y0 + H2, W, H2);
    ctx->clip = saved;
}

void clock_tick(ClockWidget* c) { (void)c; }

u8 clock_hit(ClockWidget* c, u16 x, u16 y) {
    // A hit requires all three conditions: visible, tappable, and the point inside the rect.
    return c->visible && c->tappable && rect_contains(&c->rect, x, y) ? 1 : 0;
}
