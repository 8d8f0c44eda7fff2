// The display driver: the firmware's only access to the 800 x 480 screen.
#pragma once

#include "board/types.h"

// Entries take the user word first; colours are host colours 0x00BBGGRR.
#pragma pack(push, 1)
struct DisplayDriver {
    u32 size;
    u32 user;
    u16 width;
    u16 height;
    void (*set_pixel)(u32 user, s32 x, s32 y, u32 colour);
    void (*reserved_a)();
    void (*hline)(u32 user, s32 x0, s32 x1, s32 y, u32 colour);
    void (*vline)(u32 user, s32 x, s32 y0, s32 y1, u32 colour);
    void (*fill_rect)(u32 user, const Rect* r, u32 colour);
    u32 (*color_from_rgb)(u32 user, u32 rgb);
    void (*reserved_b)();
};
#pragma pack(pop)
// The instrument's table is 40 bytes with 32-bit entries; on this host the
// entries are pointers, so only the fields before them keep their widths.
static_assert(sizeof(DisplayDriver) == 12 + 7 * sizeof(void*));

extern const DisplayDriver bc_lcd_driver;

void bc_lcd_set_pixel(u32 user, s32 x, s32 y, u32 colour);
void bc_lcd_stub_a();
void bc_lcd_hline(u32 user, s32 x0, s32 x1, s32 y, u32 colour);
void bc_lcd_vline(u32 user, s32 x, s32 y0, s32 y1, u32 colour);
void bc_lcd_fill_rect(u32 user, const Rect* r, u32 colour);
u32 bc_lcd_color_from_rgb(u32 user, u32 rgb);
void bc_lcd_stub_b();

void hal_select_display(u8 id);
const DisplayDriver* hal_get_display();
u8 hal_get_display_id();

// Direct routines in screen coordinates, without a drawing context.
// A run of count n paints n + 1 pixels (count is the last word's index);
// direction 0 runs right, 8 runs down, anything else paints nothing.
void bc_lcd_pixel_run32(u8 direction, u16 x, u16 y, u32 count, const u32* colours);
// The end point is left out; coordinates are taken as unsigned 16-bit.
void bc_lcd_draw_line(s16 x0, s16 y0, s16 x1, s16 y1, u32 colour);
u32 bc_lcd_rgb_to_color(u32 rgb);
u32 bc_lcd_rgb565_to_color(u16 pixel);
void bc_lcd_clear_screen();
