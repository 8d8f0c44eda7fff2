// The icon-button grid: layout, hit test and the gaps of a crowded panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/button_grid.h"
#include "gui/font.h"
#include "gui/header_bar.h"
#include "gui/widgets.h"
#include "gui/strtab.h"
#include "gui/vimage.h"
#include "platform/png.h"
#include "tests/support/headless_fixture.h"

using orbatest::HeadlessTest;

namespace {

// The six menu icons, reused in turn by icon_grid through i % 6; ICON_SIZES holds each one's width
// and height in the same order.
const VectorImage* const ICONS[6] = {&MENU_TESTLIB_IMAGE, &MENU_SCOPE_IMAGE,
                                     &MENU_VOLTMETER_IMAGE, &MENU_SETUP_IMAGE,
                                     &MENU_PICTURE_IMAGE, &MENU_MANUAL_IMAGE};
// Among the first five entries the tallest is 97 and the widest 139; the sixth raises the tallest
// to 110, so five-button and six-button grids get different cell heights.
const u16 ICON_SIZES[6][2] = {{139, 97}, {139, 97}, {139, 97}, {91, 89}, {108, 90}, {105, 110}};

// Icons only, so the cells do not depend on the wording of any text.
void icon_grid(ButtonGrid* g, u8 count, u8 columns, Rect panel) {
    *g = ButtonGrid{};
    // The whole struct is reset first so that rows, cells and any label pointers from an earlier
    // layout are gone; GridNeverReadsPastItsEntries rebuilds a grid in place this way.
    g->panel = panel;
    g->count = count;
    g->columns = columns;
    btngrid_init_colours(g);
    // Codes start at 1 because btngrid_hit reports 0 for a tap that hits no button; the loop also
    // stops at BTNGRID_MAX_BUTTONS, so a larger count fills only the entries that exist.
    for (u8 i = 0; i < count && i < BTNGRID_MAX_BUTTONS; ++i) {
        g->buttons[i].code = static_cast<u16>(i + 1);
        g->buttons[i].icon = ICONS[i % 6];
        g->buttons[i].icon_width = ICON_SIZES[i % 6][0];
        g->buttons[i].icon_height = ICON_SIZES[i % 6][1];
    }
}

}  // namespace

TEST_F(HeadlessTest, FiveButtonsInThreeColumnsMakeTwoRows) {
    ButtonGrid g;
    icon_grid(&g, 5, 3, Rect{0, 56, 799, 479});
    // btngrid_layout returns how many entries it placed, and rows is 5 / 3 rounded up.
    EXPECT_EQ(btngrid_layout(&g), 5);
    EXPECT_EQ(g.rows, 2);
    EXPECT_EQ(g.cell_width, 159);   // widest icon 139 + 20
    EXPECT_EQ(g.cell_height, 127);  // tallest icon 97 + 30
    // Gaps: (799 - 3 x 159) / 4 = 80 and (423 - 2 x 127) / 3 = 56.
    struct Want { s16 x0, y0; } want[5] = {{80, 112}, {319, 112}, {558, 112}, {80, 295}, {319, 295}};
    // Origins follow from the gaps: x is 80, 80 + 159 + 80 = 319 and 319 + 159 + 80 = 558; y is 56
    // + 56 = 112 and 112 + 127 + 56 = 295, counting from the panel's top at 56.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(int(g.buttons[i].rect.left), want[i].x0) << i;
        EXPECT_EQ(int(g.buttons[i].rect.top), want[i].y0) << i;
        EXPECT_EQ(int(g.buttons[i].rect.right), want[i].x0 + 159) << i;
        EXPECT_EQ(int(g.buttons[i].rect.bottom), want[i].y0 + 127) << i;
        // Every placed button comes out of layout with state 1.
        EXPECT_EQ(int(g.buttons[i].state), 1);
    }
    // Edges are inclusive: (239, 239) is button 1's bottom-right corner and still hits, while (80,
    // 111), (240, 150) and (318, 150) are one pixel outside or in a gap; (600, 300) is where a
    // sixth cell would be, and (10, 10) is above the panel.
    struct Tap { u16 x, y, code; } taps[] = {
        {80, 112, 1}, {239, 239, 1}, {80, 111, 0}, {240, 150, 0}, {318, 150, 0}, {319, 150, 2},
        {400, 260, 0}, {600, 300, 0}, {350, 300, 5}, {10, 10, 0},
    };
    for (auto t : taps) EXPECT_EQ(btngrid_hit(&g, int(t.x), int(t.y)), t.code) << int(t.x) << "," << int(t.y);

    // Draws the laid-out grid onto the headless canvas and saves the whole screen in the build
    // tree's gallery folder, creating that folder when it is absent.
    btngrid_draw(&g);
    const std::string out = std::string(ORBA_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(out);
    plat::png_write(out + "/widget_button_grid.png",
                    plat::image_from_host(form_->canvas().pixels(), plat::SCREEN_W, plat::SCREEN_H));
}

TEST_F(HeadlessTest, EarlierEntryWinsWhereButtonsOverlap) {
    ButtonGrid g;
    icon_grid(&g, 2, 2, Rect{0, 56, 799, 479});
    btngrid_layout(&g);
    // Button 1 is moved 10 pixels right so it overlaps button 0. A tap 20 pixels in lies inside
    // both, and the expected code 1 shows that btngrid_hit scans entries in order and returns the
    // first match.
    g.buttons[1].rect = g.buttons[0].rect;
    g.buttons[1].rect.left = static_cast<s16>(g.buttons[0].rect.left + 10);
    EXPECT_EQ(btngrid_hit(&g, static_cast<u16>(int(g.buttons[0].rect.left) + 20),
                          static_cast<u16>(g.buttons[0].rect.top + 5)), 1);
}

TEST_F(HeadlessTest, CrowdedPanelLeavesNoGapInsteadOfWrapping) {
    // Three cells of 159 on a 300-pixel panel: the gaps would be negative.
    ButtonGrid g;
    // Six icons bring the tallest to 110, so cells are 139 + 20 = 159 wide and 110 + 30 = 140
    // high. Both gaps go negative, and layout packs the cells edge to edge from the panel's
    // top-left without starting extra rows.
    icon_grid(&g, 6, 3, Rect{0, 56, 300, 200});
    btngrid_layout(&g);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(int(g.buttons[i].rect.left), (i % 3) * 159) << i;
        EXPECT_EQ(int(g.buttons[i].rect.top), 56 + (i / 3) * 140) << i;
    }
}

TEST_F(HeadlessTest, GridNeverReadsPastItsEntries) {
    ButtonGrid g;
    icon_grid(&g, 16, 3, Rect{0, 56, 799, 479});
    // count is raised past the array after 16 entries are filled; layout still places 16 and makes
    // 16 / 3 rounded up = 6 rows, and a tap at (1, 1), above the panel, hits nothing.
    g.count = 200;
    EXPECT_EQ(btngrid_layout(&g), 16);
    EXPECT_EQ(g.rows, 6);
    EXPECT_EQ(btngrid_hit(&g, 1, 1), 0);
    // No columns at all: laid out as one column rather than divided by zero.
    icon_grid(&g, 2, 0, Rect{0, 56, 799, 479});
    EXPECT_EQ(btngrid_layout(&g), 2);
    EXPECT_EQ(g.rows, 2);
}

TEST_F(HeadlessTest, CellsFitTheWidestCaption) {
    // Captions come from the string table in language 1033, so the expected cell size is measured
    // from the same strings in the same large font rather than hard-coded.
    strtab_init(ui_text_table());
    strtab_select_language(1033);
    TextLabel labels[3];
    const u32 ids[3] = {13, 14, 15};
    ButtonGrid g{};
    g.panel = Rect{0, 56, 799, 479};
    g.count = 3;
    g.columns = 3;
    btngrid_init_colours(&g);
    s32 widest = 0;
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    text_set_font(&ctx, TEXT_FONT_L);
    // The widest of the three strings, measured with text_width over its whole length (-1), sets
    // the expected cell width.
    for (int i = 0; i < 3; ++i) {
        labels[i] = TextLabel{};
        labels[i].text_id = ids[i];
        labels[i].width = 200;
        labels[i].height = 34;
        labels[i].font = TEXT_FONT_L;
        labels[i].halign = 1;
        labels[i].valign = 4;
        g.buttons[i].label = &labels[i];
        g.buttons[i].code = static_cast<u16>(i + 1);
        char text[TEXT_BUFFER_MAX];
        strtab_get(ids[i], text, TEXT_BUFFER_LEN);
        widest = std::max(widest, text_width(&ctx, text, -1));
    }
    ASSERT_GT(widest, 0);
    btngrid_layout(&g);
    // Captions get the same padding as icons: 20 across the widest text and 30 below the font
    // height, since no icon is set here.
    EXPECT_EQ(g.cell_width, widest + 20);
    EXPECT_EQ(g.cell_height, font_height(TEXT_FONT_L) + 30);
}

// The main menu's widgets together, for review: build/gallery/widget_menu.png.
TEST_F(HeadlessTest, MenuGallery) {
    // Composes a main-menu screen: black background, header, battery icon, clock and a six-button
    // grid with icons and medium-font captions.
    strtab_init(ui_text_table());
    strtab_select_language(1033);
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    ctx.foreground = 0;
    const Rect screen{0, 0, 799, 479};
    gfx_fill_rect(&ctx, &screen);

    hdr_defaults();
    hdr_set_logo_and_back(0, 0);
    hdr_draw();

    BatteryIcon battery{};
    battery.visible = 1;
    battery.ctx = &ctx;
    battery.rect = Rect{5, 7, 25, 49};
    battery.empty_colour = 0xFF8000;
    battery.outline_colour = 0x000000;
    battery.bolt_colour = 0xFFFFFF;
    battery.threshold = 60.0f;
    battery_icon_layout(&battery);
    battery_icon_draw(&battery);

    ClockWidget clock{};
    clock.visible = 1;
    clock.rect = Rect{35, 0, 105, 56};
    clock.background = 0xFF8000;
    clock.time_font = ASCII_FONT_14;
    clock.time_colour = 0xFFFFFF;
    clock.date_font = ASCII_FONT_14;
    clock.date_colour = 0xFFFFFF;
    clock.ctx = &ctx;
    clock.show_year = 1;
    clock.interval = 30.0f;
    clock.tappable = 1;
    clock_reset(&clock);
    clock_draw(&clock);

    TextLabel labels[6];
    ButtonGrid g{};
    g.panel = Rect{0, 56, 799, 479};
    g.count = 6;
    g.columns = 3;
    btngrid_init_colours(&g);
    // Label ids 13 to 18 give one caption per entry; icons index ICONS[i] directly because the
    // count matches the table.
    for (int i = 0; i < 6; ++i) {
        labels[i] = TextLabel{};
        labels[i].text_id = static_cast<u32>(13 + i);
        labels[i].width = 240;
        labels[i].height = 34;
        labels[i].font = TEXT_FONT_M;
        labels[i].halign = 1;
        labels[i].valign = 4;
        g.buttons[i].code = static_cast<u16>(i + 1);
        g.buttons[i].label = &labels[i];
        g.buttons[i].icon = ICONS[i];
        g.buttons[i].icon_width = ICON_SIZES[i][0];
        g.buttons[i].icon_height = ICON_SIZES[i][1];
    }
    btngrid_layout(&g);
    btngrid_draw(&g);
    // Whatever the caption widths turn out to be, each cell must stay inside the panel, 0..799
    // across and 56..479 down.
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(int(g.buttons[i].rect.left), 0);
        EXPECT_LE(int(g.buttons[i].rect.right), 799);
        EXPECT_GE(int(g.buttons[i].rect.top), 56);
        EXPECT_LE(int(g.buttons[i].rect.bottom), 479);
    }
    const std::string out = std::string(ORBA_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(out);
    plat::png_write(out + "/widget_menu.png",
                    plat::image_from_host(form_->canvas().pixels(), plat::SCREEN_W, plat::SCREEN_H));
}
