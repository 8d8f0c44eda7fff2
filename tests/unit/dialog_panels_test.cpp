// The information box with its progress bar, and the choice panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/bc_touch.h"
#include "gui/dialogs.h"
#include "gui/font.h"
#include "gui/strtab.h"
#include "platform/png.h"
#include "tests/support/headless_fixture.h"

using orbatest::HeadlessTest;

namespace {

// Compares all four edges, so a rect that differs in any one edge fails the check.
bool same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Formats a rect as (left,top)-(right,bottom), so that a failed check prints the rect it actually
// got.
std::string show(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// Builds a label with the given text id, size and font. Every label in these tests uses the
// alignment values 1 and 4.
TextLabel label(u32 id, u16 w, u16 h, const Font* f) {
    TextLabel l{};
    l.text_id = id;
    l.width = w;
    l.height = h;
    l.font = f;
    l.halign = 1;
    l.valign = 4;
    return l;
}

// The save confirmation of the stored-waveform screen: title, one line, OK.
struct SavedBox {
    TextLabel title = label(146, 300, 30, TEXT_FONT_M);
    TextLabel line = label(157, 500, 30, TEXT_FONT_M);
    TextLabel ok = label(9, 60, 33, TEXT_FONT_M);
    InfoBox ib{};
    // The info box points at this object's own labels, so a copy of a SavedBox would still point
    // at the labels of the original. The tests only build them in place. The colours are set here,
    // and each test does its own layout.
    explicit SavedBox(Rect box) {
        ib.box = box;
        ib.has_ok = 1;
        ib.line_count = 1;
        ib.title = &title;
        ib.lines[0] = &line;
        ib.ok_caption = &ok;
        infobox_init_colours(&ib);
    }
};

// Writes the host canvas to ORBA_BINARY_DIR/gallery/<name>.png, creating the directory first so
// the write has somewhere to go.
void save_png(const std::string& name) {
    const std::string out = std::string(ORBA_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(out);
    const auto* form = plat::main_form();
    plat::png_write(out + "/" + name + ".png",
                    plat::image_from_host(const_cast<plat::Form*>(form)->canvas().pixels(),
                                          plat::SCREEN_W, plat::SCREEN_H));
}

}  // namespace

// ---------------------------------------------------------------- information box

TEST(InfoBoxLayout, TooSmallBoxGrowsDownAndRight) {
    // A 200 x 20 box grows to 510 x 115 with its left and top held at 100. The 120-wide OK button
    // is centred on (100 + 610) / 2 = 355, which gives 295 to 415.
    SavedBox s(Rect{100, 100, 300, 120});
    infobox_layout(&s.ib);
    // Title 30 + line 35 + OK 40 + 10, from the top that stays.
    EXPECT_EQ(s.ib.total_line_height, 35);
    EXPECT_TRUE(same(s.ib.box, Rect{100, 100, 610, 215})) << show(s.ib.box);
    EXPECT_TRUE(same(s.ib.ok, Rect{295, 155, 415, 195})) << show(s.ib.ok);
}

TEST(InfoBoxLayout, RoomyBoxKeepsItsSize) {
    // A 680 x 200 box is big enough, so it is left as it is. OK is centred on x = 400 and ends 20
    // pixels above the box's bottom edge at 300.
    SavedBox s(Rect{60, 100, 740, 300});
    infobox_layout(&s.ib);
    EXPECT_TRUE(same(s.ib.box, Rect{60, 100, 740, 300})) << show(s.ib.box);
    EXPECT_TRUE(same(s.ib.ok, Rect{340, 240, 460, 280})) << show(s.ib.ok);
}

// Every slot of lines points at the one label. A count of 200 must lay out exactly like a count of
// 5, so the layout limits the lines it adds up to five or fewer.
TEST(InfoBoxLayout, LineCountBeyondTheBoxIsCut) {
    SavedBox five(Rect{60, 100, 740, 300});
    for (auto& l : five.ib.lines) l = &five.line;
    five.ib.line_count = 5;
    infobox_layout(&five.ib);
    SavedBox many(Rect{60, 100, 740, 300});
    for (auto& l : many.ib.lines) l = &many.line;
    many.ib.line_count = 200;
    infobox_layout(&many.ib);
    EXPECT_EQ(many.ib.total_line_height, five.ib.total_line_height);
    EXPECT_TRUE(same(many.ib.box, five.ib.box));
}

// The string table and touch input are set up before drawing. With no touch yet, waiting for OK
// must report 0.
TEST_F(HeadlessTest, InfoBoxWaitsForATapOnOk) {
    strtab_init(ui_text_table());
    touch_init();
    SavedBox s(Rect{60, 100, 740, 300});
    infobox_layout(&s.ib);
    infobox_draw(&s.ib);
    save_png("dialog_infobox");
    s.ib.gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&s.ib.gesture);
    EXPECT_EQ(infobox_wait_ok(&s.ib), 0);
    // A click beside the button, then one on it.
    const f32 clicks[2][2] = {{335, 260}, {345, 260}};
    u8 got[2];
    for (int i = 0; i < 2; ++i) {
        // Each click is a press, two small moves and a release at the starting point, followed by
        // one poll. The x = 335 click lies left of the OK button's left edge at 340 and gives 0.
        // The click at x = 345 hits the button and gives 1.
        bc_touch_press(clicks[i][0], clicks[i][1]);
        bc_touch_move(clicks[i][0] + 2, clicks[i][1]);
        bc_touch_move(clicks[i][0] + 2, clicks[i][1] + 2);
        bc_touch_release(clicks[i][0], clicks[i][1]);
        got[i] = infobox_wait_ok(&s.ib);
    }
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(got[1], 1);
    // Reading the tap also clears its flag, so the next wait does not see the same tap again.
    EXPECT_EQ(s.ib.gesture.tap.tap_flag, 0);
}

TEST_F(HeadlessTest, ProgressBarStaysInsideItsFrame) {
    // A frame from 100 to 300 with steps 0 to 10 gives 19.6 pixels per step. Ten steps reach x =
    // 298, two pixels inside the frame's right edge.
    ProgressBar pb{};
    pb.visible = 1;
    pb.frame = Rect{100, 200, 300, 220};
    pb.start = 0;
    pb.end = 10;
    pb.bar_colour = 0x0000FF;
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    pb.ctx = &ctx;
    progress_layout(&pb);
    EXPECT_FLOAT_EQ(pb.pixels_per_step, 19.6f);
    for (int i = 0; i < 10; ++i) progress_step(&pb);
    EXPECT_EQ(int(pb.bar.right), 298);  // the full inner width after end steps
    for (int i = 0; i < 1000; ++i) progress_step(&pb);
    EXPECT_EQ(int(pb.bar.right), 298);
    // The bar's colour stops at 298, so the pixel next to it at 299 must differ.
    EXPECT_NE(host_pixel(298, 210), host_pixel(299, 210));

    // A bar that starts part way is clamped just the same.
    pb.start = 5;
    progress_layout(&pb);
    progress_step(&pb);
    EXPECT_LE(int(pb.bar.right), 298);

    // No steps to take: nothing grows.
    pb.start = pb.end = 4;
    // When start equals end there are no steps, so pixels_per_step is 0 and stepping never moves
    // the bar's right edge off its left edge.
    progress_layout(&pb);
    EXPECT_EQ(pb.pixels_per_step, 0.0f);
    for (int i = 0; i < 5; ++i) progress_step(&pb);
    EXPECT_EQ(int(pb.bar.right), int(pb.bar.left));
}

// ---------------------------------------------------------------- choice panel

TEST(ChoicePanelLayout, HiddenButtonLeavesItsSlot) {
    // Two 150-wide buttons shown in a 770-wide panel leave 470 pixels. Split into three gaps this
    // is 156 each, so button 0 starts at 15 + 156 = 171 and button 2 at 321 + 156 = 477. The title
    // strip is the top 50 rows of the panel. The close button sits 2 pixels inside the strip's
    // top-right corner.
    ChoicePanel p{};
    p.outer = Rect{15, 120, 785, 320};
    p.buttons[0].shown = 1;
    p.buttons[2].shown = 1;
    dlg_choice_layout(&p);
    // Two buttons of 150 in 770: gaps of 156.
    EXPECT_EQ(p.widest, 150);
    EXPECT_TRUE(same(p.buttons[0].rect, Rect{171, 195, 321, 295})) << show(p.buttons[0].rect);
    EXPECT_TRUE(same(p.buttons[2].rect, Rect{477, 195, 627, 295})) << show(p.buttons[2].rect);
    // Hidden button 1 gets the same rect as button 2 instead of a slot of its own.
    EXPECT_TRUE(same(p.buttons[1].rect, p.buttons[2].rect));
    EXPECT_TRUE(same(p.title, Rect{15, 120, 785, 170}));
    EXPECT_TRUE(same(p.close.button, Rect{737, 122, 783, 168})) << show(p.close.button);
}

// Three buttons of 150 with four gaps of 10 need 490 pixels of width. The panel widens from its
// left edge, so button 0 starts at 100 + 10 and button 2 ends at 10 inside the new right edge.
TEST(ChoicePanelLayout, SmallPanelIsEnlarged) {
    ChoicePanel p{};
    p.outer = Rect{100, 100, 200, 150};
    for (auto& b : p.buttons) b.shown = 1;
    dlg_choice_layout(&p);
    EXPECT_EQ(int(p.outer.right) - int(p.outer.left), 3 * 150 + 4 * 10);
    EXPECT_EQ(int(p.outer.bottom) - int(p.outer.top), 162);
    EXPECT_EQ(int(p.buttons[0].rect.left), 110);
    EXPECT_EQ(int(p.buttons[2].rect.right), 100 + 490 - 10);
}

// Draws a panel with all three buttons shown, saves it to the gallery, then samples one pixel near
// the bottom of the panel and one in the title strip.
TEST_F(HeadlessTest, ChoicePanelGallery) {
    strtab_init(ui_text_table());
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    ChoicePanel p{};
    p.outer = Rect{15, 120, 785, 320};
    p.ctx = &ctx;
    for (auto& b : p.buttons) b.shown = 1;
    dlg_choice_draw(&p);
    save_png("dialog_choice");
    // Black panel with an orange title strip.
    EXPECT_EQ(host_pixel(20, 300), 0u);
    EXPECT_NE(host_pixel(20, 140), 0u);
}
