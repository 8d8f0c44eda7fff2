// Small pieces the setup screens, the power settings screen and the test
// library share: the status widgets of a header bar and the screen's frame.
#pragma once

#include "board/types.h"
#include "gui/gfx.h"
#include "gui/widgets.h"

// A visible battery icon in `rect` with the header bar's look (body in the
// bar colour, black outline, white bolt), laid out.
void setup_battery_in_bar(BatteryIcon* battery, DrawContext* ctx, const Rect& rect);
// A visible clock in `rect`: white time and date with the year in
// ASCII_FONT_14 on the bar colour, reset.
void setup_clock_in_bar(ClockWidget* clock, DrawContext* ctx, const Rect& rect, u8 tappable);
// Fills r in 0xRRGGBB through a full-screen context.
void setup_fill(const Rect& r, u32 rgb);
// Outlines r in 0xRRGGBB through a full-screen context.
void setup_outline(const Rect& r, u32 rgb);
