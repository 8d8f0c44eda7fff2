// The battery icon and clock as the full-screen menus put them in their
// orange header bars.
#include "gui/font.h"
#include "gui/widgets.h"

// Every field of the icon is set here, and `rect` must be set before the layout call at the end,
// because `battery_icon_layout` builds the outline and bolt points from it.
void battery_icon_in_bar(BatteryIcon* battery, DrawContext* ctx, const Rect& rect) {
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

// The clock is fully configured for the header bar, and the screen that embeds it decides
// `tappable`.
void clock_in_bar(ClockWidget* clock, DrawContext* ctx, const Rect& rect, u8 tappable) {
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
    // Reset comes after the zeroing, so `last_minute` ends at 255 rather than at the 0 that the
    // value-initialisation left.
    clock_reset(clock);
}
