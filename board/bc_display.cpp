// The display driver: every entry paints straight onto the window's canvas.
#include "board/bc_display.h"

#include "board/vcl_main.h"

namespace {
u8 g_display_id = 0;

plat::Canvas* canvas() {
    plat::Form* f = plat::main_form();
    if (f) return &f->canvas();
    // Before the window exists (unit tests), draw on a spare canvas.
    static plat::Canvas spare;
    return &spare;
}
}  // namespace

const DisplayDriver bc_lcd_driver = {
    40,  0,           800,           480,          bc_lcd_set_pixel,      bc_lcd_stub_a,
    bc_lcd_hline,     bc_lcd_vline,  bc_lcd_fill_rect, bc_lcd_color_from_rgb, bc_lcd_stub_b,
};

void bc_lcd_set_pixel(u32, s32 x, s32 y, u32 colour) { canvas()->pixel(x, y, colour); }

void bc_lcd_stub_a() {}
void bc_lcd_stub_b() {}

// The desktop leaves out a line's last point, so the lines run one pixel
// past the end to paint it.
void bc_lcd_hline(u32, s32 x0, s32 x1, s32 y, u32 colour) {
    if (x0 <= x1) canvas()->hline(x0, x1, y, colour);
    else canvas()->line(x0, y, x1 + 1, y, colour);
}

void bc_lcd_vline(u32, s32 x, s32 y0, s32 y1, u32 colour) {
    if (y0 <= y1) canvas()->vline(x, y0, y1, colour);
    else canvas()->line(x, y0, x, y1 + 1, colour);
}

void bc_lcd_fill_rect(u32, const Rect* r, u32 colour) {
    canvas()->fill_rect(r->left, r->top, r->right, r->bottom, colour);
}

u32 bc_lcd_color_from_rgb(u32, u32 rgb) { return bc_lcd_rgb_to_color(rgb); }

u32 bc_lcd_rgb_to_color(u32 v) {
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

u32 bc_lcd_rgb565_to_color(u16 p) {
    if (p == 0xFFFF) return 0xFFFFFF;
    const u32 r5 = (p >> 11) & 0x1F;
    const u32 g6 = (p >> 5) & 0x3F;
    const u32 b5 = p & 0x1F;
    return ((b5 << 3) << 16) | ((g6 << 2) << 8) | (r5 << 3);
}

void hal_select_display(u8) { g_display_id = 2; }
const DisplayDriver* hal_get_display() { return &bc_lcd_driver; }
u8 hal_get_display_id() { return g_display_id; }

void bc_lcd_pixel_run32(u8 direction, u16 x, u16 y, u32 count, const u32* colours) {
    if (direction != 0 && direction != 8) return;
    // The run starts on or right of and below the screen's corner, so words
    // past the screen's width (or height) can only land outside it.
    const u32 limit = direction == 0 ? plat::SCREEN_W : plat::SCREEN_H;
    const int n = static_cast<int>(count < limit ? count + 1 : limit);
    if (direction == 0)
        canvas()->run_right(x, y, n, colours);
    else
        canvas()->run_down(x, y, n, colours);
}

void bc_lcd_draw_line(s16 x0, s16 y0, s16 x1, s16 y1, u32 colour) {
    canvas()->line(static_cast<u16>(x0), static_cast<u16>(y0), static_cast<u16>(x1),
                   static_cast<u16>(y1), colour);
}

void bc_lcd_clear_screen() { canvas()->fill_rect(0, 0, 799, 479, 0x000000); }
