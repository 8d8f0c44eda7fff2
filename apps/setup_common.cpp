/*
 * Fills or outlines a rectangle in a 0xRRGGBB colour. Each call sets up its own full-screen
 * drawing context.
 */
#include "apps/setup_common.h"

#include "board/bc_display.h"
#include "gui/font.h"

void setup_fill(const Rect& r, u32 rgb) {
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    ctx.foreground = bc_lcd_rgb_to_color(rgb);
    gfx_fill_rect(&ctx, &r);
}

void setup_outline(const Rect& r, u32 rgb) {
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    ctx.foreground = bc_lcd_rgb_to_color(rgb);
    gfx_rect(&ctx, &r);
}
