// The clock widget and the battery icon.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "gui/font.h"
#include "gui/widgets.h"
#include "platform/png.h"
#include "tests/support/headless_fixture.h"

using orbatest::HeadlessTest;

namespace {

// Background painted before each drawing test; a pixel that still holds it was left alone by the
// widget.
constexpr unsigned CANVAS = 0x654321;

// The canvas outside r is untouched; returns the pixels inside r that have
// the host colour c.
template <typename Pixel>
int count_inside(const Rect& r, unsigned c, Pixel px) {
    // Scans the whole screen, not just r. The first pixel outside r that differs from CANVAS fails
    // the test and makes the result -1, so a count check such as > 10 also fails when the widget
    // spilled over.
    int n = 0;
    for (int y = 0; y < plat::SCREEN_H; ++y) {
        for (int x = 0; x < plat::SCREEN_W; ++x) {
            const unsigned p = px(x, y);
            const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
            if (!inside) {
                EXPECT_EQ(p, CANVAS) << x << "," << y;
                if (p != CANVAS) return -1;
            } else if (p == c) {
                ++n;
            }
        }
    }
    return n;
}

}  // namespace

TEST(ClockText, TwoDigitFieldsWithOrWithoutTheYear) {
    struct Case {
        u16 year;
        u8 month, day, hour, minute, show_year;
        const char* time;
        const char* date;
    } cases[] = {
        {2025, 4, 3, 9, 5, 1, "09:05", "03.04.2025"},
        {2025, 4, 3, 9, 5, 0, "09:05", "03.04"},
        {2026, 12, 31, 23, 59, 1, "23:59", "31.12.2026"},
        {2026, 1, 1, 0, 0, 0, "00:00", "01.01"},
        {2026, 1, 1, 0, 0, 2, "00:00", "01.01"},  // only 1 shows the year
    };
    // Time comes out as HH:MM and date as DD.MM, with .YYYY appended only when show_year is 1,
    // every field zero-padded; for example 9:05 on 3 April 2025 gives 09:05 and 03.04.2025.
    for (const Case& c : cases) {
        char t[16];
        char d[24];
        clock_format(c.year, c.month, c.day, c.hour, c.minute, c.show_year, t, sizeof t, d,
                     sizeof d);
        EXPECT_STREQ(t, c.time);
        EXPECT_STREQ(d, c.date);
    }
}

// Fixture for the drawing tests: a canvas cleared to CANVAS, a context on the headless display,
// and a visible, tappable clock at 660..735 by 6..50 with white text on 0xFF8000, reset before
// each test.
class ClockDraw : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        form_->canvas().clear(CANVAS);
        gfx_init_context(&ctx_, hal_get_display());
        clock_ = ClockWidget{};
        clock_.visible = 1;
        clock_.rect = Rect{660, 6, 735, 50};
        clock_.background = 0xFF8000;
        clock_.time_font = ASCII_FONT_14;
        clock_.time_colour = 0xFFFFFF;
        clock_.date_font = ASCII_FONT_14;
        clock_.date_colour = 0xFFFFFF;
        clock_.ctx = &ctx_;
        clock_.show_year = 1;
        clock_.interval = 30.0f;
        clock_.tappable = 1;
        clock_reset(&clock_);
    }
    // Adapts host_pixel to the callable that count_inside expects.
    auto pixel_fn() const {
        return [this](int x, int y) { return host_pixel(x, y); };
    }
    DrawContext ctx_;
    ClockWidget clock_;
};

TEST_F(ClockDraw, TimeOverDateInsideItsRect) {
    // The fixture's clock reads 2025-04-03 09:05.
    clock_draw(&clock_);
    // After one full draw, last_minute is expected to read 255.
    EXPECT_EQ(clock_.last_minute, 255);
    const int white = count_inside(clock_.rect, 0xFFFFFF, pixel_fn());
    EXPECT_GT(white, 40);
    // Both lines: white in the upper and in the lower half.
    int upper = 0;
    int lower = 0;
    // The split at y = 28 is the rect's middle, (6 + 50) / 2, so the time line must land above it
    // and the date line below it.
    for (int y = clock_.rect.top; y <= clock_.rect.bottom; ++y)
        for (int x = clock_.rect.left; x <= clock_.rect.right; ++x)
            if (host_pixel(x, y) == 0xFFFFFF) (y < 28 ? upper : lower) += 1;
    EXPECT_GT(upper, 10);
    EXPECT_GT(lower, 10);
    // The caller's clip comes back.
    EXPECT_EQ(int(ctx_.clip.right), 799);
    EXPECT_EQ(int(ctx_.clip.bottom), 479);
    const std::string out = std::string(ORBA_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(out);
    plat::png_write(out + "/widget_clock.png",
                    plat::image_from_host(form_->canvas().pixels(), plat::SCREEN_W, plat::SCREEN_H));
}

TEST_F(ClockDraw, NarrowClockIsCutAtItsRect) {
    // Only 31 pixels wide: text that overflows is cut at rect.right, and count_inside checks that
    // no pixel beyond it changed.
    clock_.rect = Rect{660, 6, 690, 50};
    clock_draw(&clock_);
    EXPECT_GT(count_inside(clock_.rect, 0xFFFFFF, pixel_fn()), 10);
}

TEST_F(ClockDraw, TickNeverRedrawsAndInvisibleDrawsNothing) {
    clock_draw(&clock_);
    form_->canvas().clear(CANVAS);
    // The canvas is cleared after the first draw, so any white found after run_for and clock_tick
    // could only come from the tick repainting.
    run_for(1000);
    clock_tick(&clock_);
    EXPECT_EQ(count_inside(clock_.rect, 0xFFFFFF, pixel_fn()), 0);

    // Hidden: clock_draw must leave every pixel as CANVAS, which count_inside checks outside the
    // rect, and clock_hit must report no tap.
    clock_.visible = 0;
    clock_draw(&clock_);
    EXPECT_EQ(count_inside(clock_.rect, 0x0080FF, pixel_fn()), 0);
    EXPECT_EQ(clock_hit(&clock_, 700, 20), 0);
    clock_.visible = 1;
    // clock_hit returns 1 only when the clock is visible and tappable and the point is inside its
    // rect; 659 is one column left of rect.left.
    EXPECT_EQ(clock_hit(&clock_, 700, 20), 1);
    EXPECT_EQ(clock_hit(&clock_, 659, 20), 0);
    clock_.tappable = 0;
    EXPECT_EQ(clock_hit(&clock_, 700, 20), 0);
}

// ---------------------------------------------------------------- battery

TEST_F(HeadlessTest, BatteryIconOutlineAndFullLook) {
    // In the checks below, w = 25 - 5 = 20 and h = 49 - 7 = 42.
    form_->canvas().clear(CANVAS);
    BatteryIcon b{};
    b.visible = 1;
    b.rect = Rect{5, 7, 25, 49};
    b.empty_colour = 0xFF8000;
    b.bar_colour = 0x000000;
    b.threshold = 60.0f;
    b.outline_colour = 0x000000;
    b.bolt_colour = 0xFFFFFF;
    battery_icon_layout(&b);
    // The outline starts at the nub, which spans x 10 to 20 on rows 7 to 11, then goes round the
    // body, 5..25 across by 11..49 down, and closes back at the nub.
    const Point want[8] = {{10, 7}, {20, 7}, {20, 11}, {25, 11}, {25, 49}, {5, 49}, {5, 11}, {10, 11}};
    ASSERT_EQ(int(b.outline.count), 8);
    EXPECT_EQ(int(b.outline.closed), 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(int(b.outline.points[i].x), int(want[i].x)) << i;
        EXPECT_EQ(int(b.outline.points[i].y), int(want[i].y)) << i;
    }
    // The bolt lies in (x0 + w/5, y0 + h/10 + h/5)-(x1 - w/5, y1 - h/5).
    ASSERT_EQ(int(b.bolt.count), 7);
    // Bounds from the comment above with w = 20 and h = 42: x runs from 5 + 4 = 9 to 25 - 4 = 21,
    // and y from 7 + 4 + 8 = 19 to 49 - 8 = 41; points 0 and 4 touch the top and the bottom.
    for (u32 i = 0; i < b.bolt.count; ++i) {
        EXPECT_GE(int(b.bolt.points[i].x), 9);
        EXPECT_LE(int(b.bolt.points[i].x), 21);
        EXPECT_GE(int(b.bolt.points[i].y), 19);
        EXPECT_LE(int(b.bolt.points[i].y), 41);
    }
    EXPECT_EQ(int(b.bolt.points[0].y), 19);
    EXPECT_EQ(int(b.bolt.points[4].y), 41);

    battery_icon_draw(&b);
    EXPECT_EQ(int(b.drawn), 1);
    // (7, 45) is inside the body near its bottom, (5, 30) is on the left outline, and (7, 8) is
    // above the body's top row 11 and left of the nub at x 10.
    EXPECT_EQ(host_pixel(7, 45), 0x008000u);  // body filled green
    EXPECT_EQ(host_pixel(5, 30), 0u);         // outline
    EXPECT_EQ(host_pixel(7, 8), CANVAS);      // beside the nub

    form_->canvas().clear(CANVAS);
    // drawn is cleared by hand because a hidden icon must not set it back to 1, and the body pixel
    // must stay CANVAS.
    b.visible = 0;
    b.drawn = 0;
    battery_icon_draw(&b);
    EXPECT_EQ(int(b.drawn), 0);
    EXPECT_EQ(host_pixel(7, 45), CANVAS);
}

// batgauge_volts returns the simulated 3.62 exactly, and twenty reads of the percentage all stay
// between 59.98 and 62.99.
TEST(BatteryGauge, PercentFromTheSimulatedVoltage) {
    EXPECT_EQ(batgauge_volts(), 3.62f);
    for (int i = 0; i < 20; ++i) {
        const f32 p = batgauge_percent();
        EXPECT_GE(p, 59.98f);
        EXPECT_LE(p, 62.99f);
    }
}
