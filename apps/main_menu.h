// The main menu: title bar with battery, clock and power button over a grid
// of the six applications.
#pragma once

#include "gui/button_grid.h"
#include "gui/controls.h"
#include "gui/gfx.h"
#include "gui/widgets.h"

struct MainMenuScreen {
    DrawContext ctx;
    Rect screen;
    Rect title_bar;
    u32 title_colour;
    const TextLabel* title;
    BatteryIcon battery;
    ClockWidget clock;
    RoundIcon power;
    ButtonGrid grid;
};

extern MainMenuScreen mainmenu_screen;

void mainmenu_init(MainMenuScreen* m);
void mainmenu_draw(MainMenuScreen* m);
