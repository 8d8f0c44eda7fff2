// A display driver that draws into an in-memory image, so that the review
// tools (font specimens, text galleries) render through the firmware's own
// drawing code and write the result as PNG.
#pragma once

#include "board/bc_display.h"
#include "platform/png.h"

// The image being drawn; host colours are stored as RGB.
extern plat::RgbImage image_display_image;
// The driver that paints into it.
extern DisplayDriver image_display_driver;

// Starts a new w x h image, all black, and sizes the driver to it.
void image_display_new(int w, int h);
