#include "apps/setup_common.h"

#include "board/bc_display.h"
#include "gui/font.h"

void setup_battery_in_bar(BatteryIcon* battery, DrawContext* ctx, const Rect& rect) {
    *battery = BatteryIcon{};
    battery->visible = 1;
    battery->ctx = ctx;
    battery->rect = rect;
    battery->empty_colour = COLOUR_HEADER;
    battery->bar_colour = COLOUR_BLACK;
    battery->threshold = 60.0f;
    battery->outline_colour = COLOUR_BLACK;
    battery->bolt_colour = COLOUR_WHITE;
    battery_icon_layout(battery);
}

void setup_clock_in_bar(ClockWidget* clock, DrawContext* ctx, const Rect& rect, u8 tappable) {
    *clock = ClockWidget{};
    clock->visible = 1;
    clock->rect = rect;
    clock->background = COLOUR_HEADER;
    clock->time_font = ASCII_FONT_14;
    clock->time_colour = COLOUR_WHITE;
    clock->date_font = ASCII_FONT_14;
    clock->date_colour = COLOUR_WHITE;
    clock->ctx = ctx;
    clock->show_year = 1;
    clock->interval = 30.0f;
    clock->tappable = tappable;
    clock_reset(clock);
}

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
