// The icon-button grid of the main menu and the test-library menu: cells
// sized by the widest caption or icon, laid out row by row on a panel.
#pragma once

#include "board/types.h"
#include "gui/gfx.h"
#include "gui/text_label.h"
#include "gui/vimage.h"

constexpr u8 BTNGRID_MAX_BUTTONS = 16;

// Colour set indices: by button state 1, state 0, any other state.
constexpr u8 BTNGRID_SET_NORMAL = 0;
constexpr u8 BTNGRID_SET_STATE0 = 1;
constexpr u8 BTNGRID_SET_OTHER = 2;

struct GridColours {
    u32 gradient1;  // 0xRRGGBB
    u32 gradient2;
    f32 angle;      // degrees
    u32 frame;
    u32 label;
};

struct GridButton {
    u8 state;    // the layout sets 1
    Rect rect;   // set by the layout
    u16 code;    // what btngrid_hit returns
    const TextLabel* label;
    const VectorImage* icon;  // may be none
    u16 icon_width;
    u16 icon_height;
};

struct ButtonGrid {
    DrawContext ctx;
    Rect panel;
    u8 count;    // at most 16; more is cut to 16
    u8 columns;
    GridColours colours[3];
    GridButton buttons[BTNGRID_MAX_BUTTONS];
    u8 rows;
    u16 cell_width;
    u16 cell_height;
    u16 tallest_icon;
    u16 tallest_label;
};

void btngrid_init_colours(ButtonGrid* g);
// Rows, cell size and button Rects; every state := 1. Returns the count.
u8 btngrid_layout(ButtonGrid* g);
u8 btngrid_draw(ButtonGrid* g);
// The code of the first button, in entry order, that holds the point; 0 for none.
u16 btngrid_hit(ButtonGrid* g, u16 x, u16 y);
