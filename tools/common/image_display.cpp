/*
 * Backs image_display_driver with the image_display_image buffer. The pixel, line and fill
 * callbacks all end in put, which drops points outside the image and stores each host colour as
 * three bytes, lowest byte first. image_display_new sizes both the buffer and the driver, and
 * clears the buffer to zero.
 */
#include "tools/common/image_display.h"

#include <algorithm>

plat::RgbImage image_display_image;

namespace {

void put(s32 x, s32 y, u32 host) {
    plat::RgbImage& img = image_display_image;
    // Points outside the image are dropped, so callers may draw partly off the canvas without any
    // bounds checks of their own.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    u8* p = &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
    // Three bytes per pixel, row by row; the host colour's lowest byte is stored first and its top
    // byte is discarded.
    p[0] = static_cast<u8>(host);
    p[1] = static_cast<u8>(host >> 8);
    p[2] = static_cast<u8>(host >> 16);
}
// The leading u32 of each callback is ignored; every drawing call reduces to put.
void img_pixel(u32, s32 x, s32 y, u32 c) { put(x, y, c); }
void img_hline(u32, s32 x0, s32 x1, s32 y, u32 c) {
    for (s32 x = x0; x <= x1; ++x) put(x, y, c);
}
void img_vline(u32, s32 x, s32 y0, s32 y1, u32 c) {
    for (s32 y = y0; y <= y1; ++y) put(x, y, c);
}
// Fills row by row with both corners inclusive, so a rect from left 2 to right 4 paints three
// columns.
void img_fill(u32, const Rect* r, u32 c) {
    for (s32 y = r->top; y <= r->bottom; ++y) img_hline(0, r->left, r->right, y, c);
}
u32 img_colour(u32, u32 rgb) { return bc_lcd_rgb_to_color(rgb); }
void img_stub() {}

}  // namespace

DisplayDriver image_display_driver = {40,        0,         0,        0,          img_pixel, img_stub,
                                      img_hline, img_vline, img_fill, img_colour, img_stub};

void image_display_new(int w, int h) {
    image_display_image.width = w;
    image_display_image.height = h;
    image_display_image.rgb.assign(static_cast<size_t>(w) * h * 3, 0);
    // The driver's size fields are u16, so sizes over 65535 are clamped there while the image
    // keeps its full size.
    image_display_driver.width = static_cast<u16>(std::min(w, 65535));
    image_display_driver.height = static_cast<u16>(std::min(h, 65535));
}
