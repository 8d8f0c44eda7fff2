// The display driver's pixel rules: inclusive fills and lines, a line that
// leaves out its end point, pixel runs of count + 1, and the colour
// conversions.
#include <gtest/gtest.h>

#include <vector>

#include "board/bc_display.h"
#include "tests/support/headless_fixture.h"

namespace {

class Display : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        form_->canvas().clear(0);
    }
    int count(unsigned colour) const {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) n += host_pixel(x, y) == colour;
        return n;
    }
};

constexpr u32 INK = 0x123456;

}  // namespace

TEST(Colour, RgbToHostSwapsRedAndBlueAndDropsHighBits) {
    struct Case { u32 in, out; } cases[] = {
        {0x0000FF, 0xFF0000}, {0xFF8000, 0x0080FF}, {0xFF123456, 0x563412}, {0xEFF0F1, 0xF1F0EF}};
    for (auto c : cases) {
        EXPECT_EQ(bc_lcd_rgb_to_color(c.in), c.out) << std::hex << c.in;
        EXPECT_EQ(bc_lcd_driver.color_from_rgb(0, c.in), c.out) << std::hex << c.in;
    }
}

TEST(Colour, Rgb565ToHost) {
    struct Case { u16 in; u32 out; } cases[] = {
        {0xFFFF, 0xFFFFFF},  // pure white, not 0xF8FCF8
        {0xFFDF, 0xF8F8F8},  // one step below white
        {0xF800, 0x0000F8},  // red lands in the low byte
        {0x001F, 0xF80000},  // blue in the third byte
        {0x07E0, 0x00FC00},
        {0x0000, 0x000000},
    };
    for (auto c : cases) EXPECT_EQ(bc_lcd_rgb565_to_color(c.in), c.out) << std::hex << c.in;
}

TEST(Colour, DriverTableDescribesTheScreen) {
    const DisplayDriver* d = hal_get_display();
    EXPECT_EQ(d, &bc_lcd_driver);
    EXPECT_EQ(d->size, 40u);
    EXPECT_EQ(d->width, 800);
    EXPECT_EQ(d->height, 480);
}

TEST_F(Display, FillsAndLinesAreInclusive) {
    const Rect one = {10, 10, 10, 10};
    bc_lcd_fill_rect(0, &one, INK);
    EXPECT_EQ(count(INK), 1);
    EXPECT_EQ(host_pixel(10, 10), INK);

    form_->canvas().clear(0);
    bc_lcd_hline(0, 5, 5, 20, INK);
    EXPECT_EQ(count(INK), 1);
    bc_lcd_hline(0, 5, 9, 30, INK);
    EXPECT_EQ(count(INK), 6);
    EXPECT_EQ(host_pixel(9, 30), INK);
    bc_lcd_vline(0, 700, 100, 103, INK);
    EXPECT_EQ(count(INK), 10);
    EXPECT_EQ(host_pixel(700, 103), INK);

    const Rect all = {0, 0, 799, 479};
    bc_lcd_fill_rect(0, &all, INK);
    EXPECT_EQ(count(INK), 800 * 480);
}

TEST_F(Display, LineLeavesOutItsEndPoint) {
    bc_lcd_draw_line(0, 0, 3, 0, INK);
    EXPECT_EQ(host_pixel(0, 0), INK);
    EXPECT_EQ(host_pixel(1, 0), INK);
    EXPECT_EQ(host_pixel(2, 0), INK);
    EXPECT_EQ(host_pixel(3, 0), 0u);
    EXPECT_EQ(count(INK), 3);

    form_->canvas().clear(0);
    bc_lcd_draw_line(50, 50, 50, 50, INK);
    EXPECT_EQ(count(INK), 0);
}

TEST_F(Display, ErasingALineRepaintsTheSamePixels) {
    // The trace renderer erases by drawing the same segment in the
    // background colour; nothing of the old trace may be left.
    const s16 pts[][4] = {{10, 300, 790, 20}, {400, 10, 401, 470}, {700, 50, 20, 60}, {5, 5, 600, 400}};
    for (auto& p : pts) bc_lcd_draw_line(p[0], p[1], p[2], p[3], INK);
    for (auto& p : pts) bc_lcd_draw_line(p[0], p[1], p[2], p[3], 0);
    EXPECT_EQ(count(INK), 0);
}

TEST_F(Display, PixelRunPaintsCountPlusOne) {
    std::vector<u32> words = {1, 2, 3, 4};
    bc_lcd_pixel_run32(0, 100, 100, 3, words.data());
    for (int j = 0; j < 4; ++j) EXPECT_EQ(host_pixel(100 + j, 100), words[j]);
    EXPECT_EQ(host_pixel(104, 100), 0u);

    bc_lcd_pixel_run32(8, 200, 100, 0, words.data());
    EXPECT_EQ(host_pixel(200, 100), 1u);
    EXPECT_EQ(host_pixel(200, 101), 0u);

    bc_lcd_pixel_run32(8, 300, 10, 2, words.data());
    EXPECT_EQ(host_pixel(300, 12), 3u);

    form_->canvas().clear(0);
    bc_lcd_pixel_run32(1, 100, 100, 3, words.data());
    bc_lcd_pixel_run32(4, 100, 100, 3, words.data());
    for (int j = 0; j < 4; ++j) EXPECT_EQ(host_pixel(100 + j, 100), 0u);
}

TEST_F(Display, DrawingFarOutsideTheScreenIsHarmless) {
    std::vector<u32> words(70000, INK);
    bc_lcd_pixel_run32(0, 65000, 479, 69999, words.data());
    bc_lcd_pixel_run32(8, 10, 470, 65534, words.data());
    bc_lcd_draw_line(-5, -5, -100, 30000, INK);
    bc_lcd_draw_line(32767, 32767, -32768, -32768, INK);
    const Rect huge = {-32768, -32768, 32767, 32767};
    bc_lcd_fill_rect(0, &huge, INK);
    bc_lcd_hline(0, -1000, 5000, 10, INK);
    bc_lcd_vline(0, 900, -10, 10, INK);
    bc_lcd_set_pixel(0, 800, 480, 1);
    bc_lcd_set_pixel(0, -1, -1, 1);
    EXPECT_EQ(count(INK), 800 * 480);
}

TEST(DisplaySelection, IdIsZeroUntilSelectedThenTwo) {
    // ctest runs each test in a process of its own, where nothing has
    // selected yet; run as a whole binary, an earlier test may have.
    if (hal_get_display_id() == 0) {
        hal_select_display(7);
        EXPECT_EQ(hal_get_display_id(), 2);
    }
    hal_select_display(0);
    EXPECT_EQ(hal_get_display_id(), 2);
}
