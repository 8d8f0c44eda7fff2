// The power settings screen: backlight time-out and automatic power-off,
// each an enable box and a minutes value between two arrow buttons, over a
// strip with the battery voltage. Every change is saved at once.
#pragma once

#include "board/types.h"
#include "gui/controls.h"
#include "gui/gfx.h"
#include "gui/text_label.h"
#include "gui/widgets.h"

constexpr f32 PWRSET_BACKLIGHT_MAX = 30.0f;
constexpr f32 PWRSET_AUTO_OFF_MAX = 120.0f;

// One of the two groups side by side.
struct PowerGroup {
    Rect frame;
    Rect caption;
    const TextLabel* caption_label;
    CheckBox enable;
    ArrowButton down;
    Rect minutes;
    ArrowButton up;
};

struct PowerScreen {
    DrawContext ctx;
    Rect screen;
    Rect header;
    const TextLabel* title;
    BackIconButton back;
    BatteryIcon battery;
    ClockWidget clock;
    PowerGroup backlight;
    PowerGroup auto_off;
    Rect battery_strip;
    f32 battery_volts;  // smoothed reading
};

// 0 for the back button, 253 or 254 for the hardware back and home keys.
u8 pwrset_run();
void pwrset_init(PowerScreen* p);
void pwrset_layout_backlight(PowerScreen* p);
void pwrset_layout_autooff(PowerScreen* p);
void pwrset_layout_battery(PowerScreen* p);
void pwrset_draw(PowerScreen* p);
void pwrset_draw_backlight(PowerScreen* p);
void pwrset_draw_autooff(PowerScreen* p);
void pwrset_draw_backlight_minutes(PowerScreen* p);
void pwrset_draw_autooff_minutes(PowerScreen* p);
void pwrset_on_touch(PowerScreen* p, u16 x, u16 y);
void pwrset_battery_tick(PowerScreen* p);
void pwrset_draw_battery(PowerScreen* p);
