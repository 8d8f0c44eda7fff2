// Small pieces the setup screens, the power settings screen and the test
// library share: the screen's frame.
#pragma once

#include "board/types.h"
#include "gui/gfx.h"
#include "gui/widgets.h"

// Fills r in 0xRRGGBB through a full-screen context.
void setup_fill(const Rect& r, u32 rgb);
// Outlines r in 0xRRGGBB through a full-screen context.
void setup_outline(const Rect& r, u32 rgb);
