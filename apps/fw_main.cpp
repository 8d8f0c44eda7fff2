// Stand-in for the firmware's main routine until the main menu exists: boots
// what the board offers, paints the screen and waits for the close request.
#include "board/bc_display.h"
#include "board/bc_touch.h"
#include "board/rtl_random.h"
#include "board/vcl_main.h"

void fw_main() {
    rtl_srand(55);
    hal_select_display(2);
    touch_init();
    const DisplayDriver* d = hal_get_display();
    const Rect screen = {0, 0, 799, 479};
    d->fill_rect(d->user, &screen, d->color_from_rgb(d->user, COLOUR_BACKGROUND));
    const Rect bar = {0, 0, 799, 55};
    d->fill_rect(d->user, &bar, d->color_from_rgb(d->user, COLOUR_HEADER));
    bc_touch_enabled = 1;
    TouchEvent e;
    while (!bc_close_requested) {
        while (touch_poll(&e)) {
        }
    }
}

