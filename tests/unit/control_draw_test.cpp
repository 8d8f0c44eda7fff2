// The controls' geometry and colours, read back from the screen.
#include <gtest/gtest.h>

#include "board/bc_display.h"
#include "editions/edition.h"
#include "gui/controls.h"
#include "gui/decoder.h"
#include "gui/gfx.h"
#include "gui/strtab.h"
#include "tests/support/headless_fixture.h"

namespace {

constexpr u32 kPaper = 0x102030;

class ControlDraw : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        gfx_init_context(&ctx_, hal_get_display());
        ctx_.foreground = bc_lcd_rgb_to_color(kPaper);
        const Rect all{0, 0, 799, 479};
        gfx_fill_rect(&ctx_, &all);
    }
    u32 rgb(int x, int y) const { return bc_lcd_rgb_to_color(host_pixel(x, y)); }
    int count(const Rect& r, u32 colour) const {
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) n += rgb(x, y) == colour;
        return n;
    }
    CheckBox check_box(Rect box) {
        return CheckBox{&ctx_, box, 1, 1, 1, 0x000000, 0xFFFFFF, 0x0000FF, 0x808080};
    }
    DrawContext ctx_;
};

TEST_F(ControlDraw, BackButtonDrawsAUTurnArrow) {
    const BackIconButton b{{740, 2, 798, 54}, 0xFF8000, 0xFF8000, 0.0f, 0x000000, 0x000000};
    wdg_back_icon_button(&b);
    // Equal background colours: only the outline; the inside keeps its pixels.
    EXPECT_EQ(rgb(740, 2), 0xFF8000u);
    EXPECT_EQ(rgb(798, 54), 0xFF8000u);
    EXPECT_EQ(rgb(745, 40), kPaper);
    // The arms: rows 15 and 41 from x 751 to 774.
    for (int x = 751; x <= 774; ++x) {
        EXPECT_EQ(rgb(x, 15), 0u) << x;
        EXPECT_EQ(rgb(x, 41), 0u) << x;
    }
    EXPECT_EQ(rgb(750, 41), kPaper);
    // The right half of the circle of radius 13 about (774, 28) only.
    EXPECT_EQ(rgb(787, 28), 0u);
    EXPECT_EQ(rgb(761, 28), kPaper);
    EXPECT_EQ(rgb(774, 28), kPaper);
    // The head at the upper arm's left end, 8 pixels long and 6 high.
    EXPECT_EQ(rgb(757, 13), 0u);
    EXPECT_EQ(rgb(757, 17), 0u);
    EXPECT_EQ(rgb(760, 13), kPaper);
}

TEST_F(ControlDraw, PowerIconRingsAndBar) {
    const RoundIcon icon{{115, 4, 163, 52}, 0xFF8000};
    wdg_power_icon(&icon);
    EXPECT_EQ(rgb(115, 4), 0xFF8000u);
    EXPECT_EQ(rgb(163, 52), 0xFF8000u);
    // Circles of radius 20 and 17 about (139, 28).
    for (auto [x, y] : {std::pair{159, 28}, {119, 28}, {139, 8}, {139, 48}, {156, 28}, {122, 28}})
        EXPECT_EQ(rgb(x, y), 0u) << x << "," << y;
    EXPECT_EQ(rgb(158, 28), kPaper);
    // The bar: an outline from (137, 17) to (141, 39), 5 x 23.
    EXPECT_EQ(count({137, 17, 141, 39}, 0), 5 * 23 - 3 * 21);
    EXPECT_EQ(rgb(139, 28), kPaper);
    EXPECT_EQ(rgb(139, 16), kPaper);
}

TEST_F(ControlDraw, CheckBoxStates) {
    const Rect box{100, 100, 140, 140};
    struct Case { u8 visible, enabled, ticked; int frame, mark_blue, grey; } cases[] = {
        {1, 1, 1, 160, 1, 0},  // enabled frame, blue mark
        {1, 1, 0, 160, 0, 0},  // only the enabled frame
        {1, 0, 1, 0, 0, 1},    // frame and mark in the disabled colour
    };
    for (const auto& c : cases) {
        SetUp();
        CheckBox cb = check_box(box);
        cb.visible = c.visible, cb.enabled = c.enabled, cb.ticked = c.ticked;
        wdg_checkbox_draw(&cb);
        SCOPED_TRACE(int(c.enabled) * 10 + c.ticked);
        EXPECT_EQ(count(box, 0x000000), c.frame);
        EXPECT_EQ(count(box, 0x0000FF) > 100, c.mark_blue == 1);
        EXPECT_EQ(count(box, 0x808080) > 160 + 100, c.grey == 1);
        EXPECT_EQ(count({101, 101, 139, 139}, 0x000000), 0);
        // The mark stays inside the box inset by 4.
        EXPECT_EQ(count({101, 101, 103, 139}, 0xFFFFFF), 3 * 39);
    }
    SetUp();
    CheckBox hidden = check_box(box);
    hidden.visible = 0;
    wdg_checkbox_draw(&hidden);
    EXPECT_EQ(count(box, kPaper), 41 * 41);
}

TEST_F(ControlDraw, OptionRowLayout) {
    OptionRow row{};
    row.ctx = &ctx_;
    row.row = {0, 100, 400, 160};
    wdg_option_layout(&row);
    EXPECT_EQ(row.check.ctx, &ctx_);
    EXPECT_EQ(int(row.check.box.left), 10);
    EXPECT_EQ(int(row.check.box.top), 110);
    EXPECT_EQ(int(row.check.box.right), 50);
    EXPECT_EQ(int(row.check.box.bottom), 150);
    EXPECT_EQ(int(row.label_area.left), 65);
    EXPECT_EQ(int(row.label_area.top), 110);
    EXPECT_EQ(int(row.label_area.right), 390);
    EXPECT_EQ(int(row.label_area.bottom), 150);
}

TEST_F(ControlDraw, OptionRowDrawsBoxAndLabelInTheirAreas) {
    g_edition = &EDITION_BASIC;
    gfx_set_text_settings(&TEXT_SETTINGS);
    strtab_init(ui_text_table());
    strtab_select_language(1033);
    const TextLabel* label = text_label_find(243, 300, 38);
    ASSERT_NE(label, nullptr);
    for (u8 enabled : {u8(1), u8(0)}) {
        SetUp();
        OptionRow row{};
        row.ctx = &ctx_;
        row.row = {100, 200, 500, 258};
        row.frame_colour = 0x000000;
        row.fill_colour = 0xFFFFFF;
        row.check = check_box({});
        row.check.enabled = enabled;
        row.label = label;
        row.text_colour = 0x0000FF;
        row.text_disabled_colour = 0x808080;
        wdg_option_layout(&row);
        wdg_option_draw(&row);
        const u32 text = enabled ? 0x0000FF : 0x808080;
        const u32 other = enabled ? 0x808080 : 0x0000FF;
        // Check box (110, 210)-(148, 248), label area (163, 210)-(490, 248).
        EXPECT_EQ(rgb(110, 210), enabled ? 0u : 0x808080u);
        EXPECT_EQ(rgb(149, 230), 0xFFFFFFu);
        const Rect area{163, 210, 490, 248};
        EXPECT_GT(count(area, text), 30) << int(enabled);
        EXPECT_EQ(count(area, other), 0);
        // Nothing of the text left of the area or above and below the row.
        EXPECT_EQ(count({150, 201, 162, 257}, text), 0);
        EXPECT_EQ(rgb(100, 200), 0u);
    }
    gfx_set_text_settings(nullptr);
}

TEST_F(ControlDraw, ArrowButtonStates) {
    ArrowButton b{&ctx_, 1, 0, {300, 300, 340, 340}, ARROW_RIGHT, 0, 0xFFA500, 0xFFA500, 0.0f,
                  0x000000, 0x000000, 0xFFFFFF, 180.0f, 0x000000};
    wdg_arrow_button(&b);
    EXPECT_EQ(rgb(302, 302), 0xFFA500u);  // flat background
    EXPECT_EQ(rgb(300, 320), 0u);         // frame
    // Pointing right: the tip near the right inset edge on the middle row,
    // nothing of the arrow in the left corners.
    EXPECT_NE(rgb(330, 319), 0xFFA500u);
    EXPECT_EQ(rgb(310, 308), 0xFFA500u);

    SetUp();
    b.enabled = 0;
    wdg_arrow_button(&b);
    int grey = 0, other = 0;
    for (int y = 306; y <= 334; ++y)
        for (int x = 306; x <= 334; ++x) {
            const u32 c = rgb(x, y);
            if (c == 0xC0C0C0) ++grey;
            else if (c != 0xFFA500) ++other;
        }
    EXPECT_GT(grey, 100);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(rgb(300, 320), 0u);

    SetUp();
    b.direction = 4;
    wdg_arrow_button(&b);
    EXPECT_EQ(count({300, 300, 340, 340}, kPaper), 41 * 41);
}

TEST_F(ControlDraw, CloseButtonCrossAndFrame) {
    const CloseIconButton b{{700, 10, 748, 58}, 0xFF8000, 0xFF8000, 0.0f, 0xFFFFFF, 0xFFFFFF};
    wdg_close_icon_button(&b);
    EXPECT_EQ(rgb(700, 10), 0xFFFFFFu);  // the frame drawn over the background outline
    EXPECT_EQ(rgb(712, 22), 0xFFFFFFu);  // (x0 + w/4, y0 + h/4)
    EXPECT_EQ(rgb(724, 34), 0xFFFFFFu);  // the centre
    EXPECT_EQ(rgb(712, 46), 0xFFFFFFu);
    EXPECT_EQ(rgb(710, 34), kPaper);
}

}  // namespace
