// The clock widget (time over date), the battery icon and the dormant
// battery gauge that the full-screen menus and screens embed.
#pragma once

#include "board/types.h"
#include "gui/font.h"
#include "gui/gfx.h"
#include "gui/polygon.h"

// ---------------------------------------------------------------- clock
struct ClockWidget {
    u8 visible;
    Rect rect;
    u32 background;  // 0xRRGGBB
    const Font* time_font;
    u32 time_colour;
    const Font* date_font;
    u32 date_colour;
    DrawContext* ctx;  // the embedding screen's
    u8 show_year;
    f32 interval;      // screens set 30.0; nothing reads it
    u8 last_minute;    // 255 after clock_reset
    u8 tappable;
};

void clock_reset(ClockWidget* c);
// Reads the board clock and draws time over date; nothing when not visible.
void clock_draw(ClockWidget* c);
// Returns at once: the clock shows the time of its last draw.
void clock_tick(ClockWidget* c);
u8 clock_hit(ClockWidget* c, u16 x, u16 y);
// "HH:MM" and "DD.MM.YYYY" (or "DD.MM" without the year).
void clock_format(u16 year, u8 month, u8 day, u8 hour, u8 minute, u8 show_year,
                  char* time_text, u32 time_size, char* date_text, u32 date_size);

// ---------------------------------------------------------------- battery icon
constexpr u32 BATTERY_POLY_ROOM = 10;
constexpr u32 BATTERY_OUTLINE_POINTS = 8;
constexpr u32 BATTERY_BOLT_POINTS = 7;
constexpr u32 BATTERY_FULL_COLOUR = 0x008000;

struct BatteryIcon {
    u8 visible;
    DrawContext* ctx;  // the embedding screen's
    Rect rect;
    u32 empty_colour;  // body below 1 percent and under the charge bar
    u32 bar_colour;    // charge bar from 1 to 99 percent
    f32 threshold;     // screens set 60.0; nothing reads it
    Polygon outline;
    Point outline_points[BATTERY_POLY_ROOM];
    Polygon bolt;
    Point bolt_points[BATTERY_POLY_ROOM];
    u32 outline_colour;
    u32 bolt_colour;
    u8 drawn;
};

void battery_icon_layout(BatteryIcon* b);
// The charge is always full.
void battery_icon_draw(BatteryIcon* b);
void battery_icon_update(BatteryIcon* b);

// ---------------------------------------------------------------- battery gauge
f32 batgauge_volts();
f32 batgauge_percent();
void batgauge_draw(const Rect* r);
// The header's status hook; empty.
void batgauge_tick();

// ---------------------------------------------------------------- in a header bar
// A visible battery icon in `rect` with the header bar's look (body in the
// bar colour, black outline, white bolt), laid out.
void battery_icon_in_bar(BatteryIcon* battery, DrawContext* ctx, const Rect& rect);
// A visible clock in `rect`: white time and date with the year in
// ASCII_FONT_14 on the bar colour, reset.
void clock_in_bar(ClockWidget* clock, DrawContext* ctx, const Rect& rect, u8 tappable);
