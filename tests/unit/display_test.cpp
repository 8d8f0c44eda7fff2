/*
 * Checks that both the board's colour helper and the display driver's colour hook swap the red and
 * blue bytes and drop any top byte.
 */
#include <gtest/gtest.h>

#include "board/bc_display.h"
#include "tests/support/headless_fixture.h"

TEST(Colour, ConversionsSwapRedAndBlue) {
    struct Case { u32 in, out; } cases[] = {
        {0x0000FF, 0xFF0000}, {0xFF8000, 0x0080FF}, {0xFF123456, 0x563412}, {0, 0}};
    for (auto c : cases) {
        EXPECT_EQ(bc_lcd_rgb_to_color(c.in), c.out);
        EXPECT_EQ(bc_lcd_driver.color_from_rgb(0, c.in), c.out);
    }
}
