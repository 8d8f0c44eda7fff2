// The header bar: defaults applied on first draw, where the title goes, and
// the back button's hit test.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/header_bar.h"
#include "gui/strtab.h"
#include "tests/support/headless_fixture.h"

using orbatest::HeadlessTest;

namespace {
constexpr unsigned ORANGE_HOST = 0x0080FF;  // 0xFF8000 as the canvas holds it
}

TEST_F(HeadlessTest, HeaderDrawAppliesDefaultsFirstAndCentresTheTitle) {
    strtab_init(ui_text_table());
    std::memset(&hdr_state, 0, sizeof hdr_state);
    form_->canvas().clear(0x123456);
    hdr_draw();
    EXPECT_EQ(hdr_state.initialised, 1);
    Rect bar;
    hdr_get_bar_rect(&bar);
    EXPECT_EQ(int(bar.bottom), 56);
    EXPECT_EQ(host_pixel(0, 0), ORANGE_HOST);
    EXPECT_EQ(host_pixel(799, 56), ORANGE_HOST);
    EXPECT_EQ(host_pixel(400, 57), 0x123456u);

    // Left of the logo, only the title marks the bar, and only inside its
    // box: x 180..620, y 2..54.
    int marks = 0;
    for (int y = 0; y <= 56; ++y) {
        for (int x = 0; x < 718; ++x) {
            if (host_pixel(x, y) == ORANGE_HOST) continue;
            ++marks;
            EXPECT_TRUE(x >= 180 && x <= 620 && y >= 2 && y <= 54) << x << "," << y;
        }
    }
    EXPECT_GT(marks, 100);
}

TEST_F(HeadlessTest, BackButtonIsHitOnlyWhileEnabled) {
    hdr_defaults();
    struct Case { u16 x, y; u8 inside; } cases[] = {
        {740, 2, 1}, {798, 54, 1}, {770, 28, 1}, {739, 28, 0}, {770, 1, 0}, {770, 55, 0}, {799, 28, 0},
    };
    hdr_set_logo_and_back(0, 0);
    for (auto c : cases) EXPECT_EQ(hdr_back_hit(int(c.x), int(c.y)), 0) << int(c.x) << "," << int(c.y);
    hdr_set_logo_and_back(0, 1);
    for (auto c : cases) EXPECT_EQ(hdr_back_hit(int(c.x), int(c.y)), c.inside) << int(c.x) << "," << int(c.y);
    hdr_draw();
    // The back button's outline in the bar colour, its arrow in black.
    EXPECT_EQ(host_pixel(751, 15), 0u);
}
