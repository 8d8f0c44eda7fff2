// The built-in images: each stays inside the rectangle it is fitted into, and
// a gallery of all of them, at the sizes and on the backgrounds the screens
// use, is written to build/gallery/ for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/bc_display.h"
#include "editions/edition.h"
#include "gui/controls.h"
#include "gui/decoder.h"
#include "gui/strtab.h"
#include "gui/gfx.h"
#include "gui/vimage.h"
#include "platform/png.h"
#include "tests/support/headless_fixture.h"

namespace {

class ImageGallery : public orbatest::HeadlessTest {
protected:
    // Each helper builds a fresh context on the headless display, so no clip or colour carries
    // over between calls. The RGB value is converted to host order before it is used.
    void fill(Rect r, u32 rgb) {
        DrawContext ctx;
        gfx_init_context(&ctx, hal_get_display());
        ctx.foreground = bc_lcd_rgb_to_color(rgb);
        gfx_fill_rect(&ctx, &r);
    }
    void frame(Rect r, u32 rgb) {
        DrawContext ctx;
        gfx_init_context(&ctx, hal_get_display());
        ctx.foreground = bc_lcd_rgb_to_color(rgb);
        gfx_rect(&ctx, &r);
    }
    // A grid button as the menus draw it: grey to black, grey frame, icon
    // centred near the top.
    void grid_button(s32 x, s32 y, s32 w, s32 h, const VectorImage* img, s32 iw, s32 ih) {
        // Rect corners are inclusive, so a button spans w + 1 by h + 1 pixels.
        const Rect r{s16(x), s16(y), s16(x + w), s16(y + h)};
        // At angle 0 the gradient runs grey at the top to black at the bottom.
        grad_fill_rect(&r, 0xC0C0C0, 0x000000, 0.0f);
        frame(r, 0xC0C0C0);
        // The icon is centred horizontally, and vertically inside a 100-pixel band starting 10
        // below the top. For a 97-high icon on a button at y 80, top = 80 + 10 + 1 = 91.
        const s32 left = x + (w - iw) / 2;
        const s32 top = y + 10 + (100 - ih) / 2;
        const Rect ir{s16(left), s16(top), s16(left + iw), s16(top + ih)};
        vimg_draw_fit(img, &ir);
    }
    // Writes the canvas as a PNG under ORBA_BINARY_DIR/gallery, creating the directory first. A
    // failed write fails the test.
    void shot(const std::string& name) {
        const std::string dir = std::string(ORBA_BINARY_DIR) + "/gallery";
        std::filesystem::create_directories(dir);
        const plat::RgbImage img = plat::image_from_host(form_->canvas().pixels(), 800, 480);
        ASSERT_TRUE(plat::png_write(dir + "/" + name, img));
    }
};

TEST_F(ImageGallery, EveryImageStaysInsideItsRectangleAndPaintsIt) {
    constexpr u32 marker = 0x123456;
    for (u32 i = 0; i < VECTOR_IMAGE_COUNT; ++i) {
        const VectorImage* img = VECTOR_IMAGES[i];
        SCOPED_TRACE(VECTOR_IMAGE_NAMES[i]);
        ASSERT_LE(img->width, 800);
        // The whole screen is filled with the marker, so every pixel that differs from it
        // afterwards was painted by the image.
        fill({0, 0, 799, 479}, marker);
        // Fitted at 90 % of its design height, capped to the screen.
        const s32 h = std::min<s32>(img->height * 9 / 10, 400);
        const s32 w = img->width * h / img->height;
        const Rect r{40, 40, s16(40 + w), s16(40 + h)};
        vimg_draw_fit(img, &r);
        int inside = 0, outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) {
                // The comparison uses the marker in host order, since the canvas stores that form.
                if (host_pixel(x, y) == bc_lcd_rgb_to_color(marker)) continue;
                if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
                    ++inside;
                else
                    ++outside;
            }
        // Nothing may be painted outside the inclusive target rect, and more than a quarter of w*h
        // must be painted inside it.
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, w * h / 4);
    }
}

TEST_F(ImageGallery, WritesTheGallery) {
    // The main menu: six icons on grid buttons over black.
    fill({0, 0, 799, 479}, 0x000000);
    fill({0, 0, 799, 56}, 0xFF8000);
    struct Icon { const VectorImage* img; s32 w, h; };
    const Icon menu[] = {{&MENU_TESTLIB_IMAGE, 139, 97}, {&MENU_SCOPE_IMAGE, 139, 97},
                         {&MENU_VOLTMETER_IMAGE, 139, 97}, {&MENU_SETUP_IMAGE, 91, 89},
                         {&MENU_PICTURE_IMAGE, 108, 90}, {&MENU_MANUAL_IMAGE, 105, 110}};
    // This is a 3 by 2 grid: columns at x 20, 280 and 540, rows at y 80 and 280, each button 240
    // by 160.
    for (int i = 0; i < 6; ++i)
        grid_button(20 + (i % 3) * 260, 80 + (i / 3) * 200, 240, 160, menu[i].img, menu[i].w,
                    menu[i].h);
    shot("images_main_menu.png");

    // The test library's groups.
    fill({0, 0, 799, 479}, 0x000000);
    fill({0, 0, 799, 56}, 0xFF8000);
    const Icon groups[] = {{&GROUP_SENSORS_IMAGE, 120, 77},  {&GROUP_IGNITION_IMAGE, 63, 103},
                           {&GROUP_DIESEL_IMAGE, 120, 83},   {&GROUP_INJECTOR_IMAGE, 96, 101},
                           {&GROUP_ELSYSTEM_IMAGE, 120, 97}, {&GROUP_COMMUNIC_IMAGE, 140, 63}};
    for (int i = 0; i < 6; ++i)
        grid_button(20 + (i % 3) * 260, 80 + (i / 3) * 200, 240, 160, groups[i].img, groups[i].w,
                    groups[i].h);
    shot("images_test_library.png");

    // Dialog icons, marks and the screens' pictures.
    fill({0, 0, 799, 479}, 0xEFF0F1);
    const VectorImage* msg[] = {&MSGBOX_BLUE_IMAGE, &MSGBOX_YELLOW_IMAGE, &MSGBOX_RED_IMAGE};
    // Each message icon is drawn twice: small inside a blue title bar, and large beneath it.
    for (int i = 0; i < 3; ++i) {
        const s32 x = 10 + i * 150;
        fill({s16(x), 10, s16(x + 140), 53}, 0x0000FF);
        const Rect ir{s16(x + 1), 11, s16(x + 42), 52};
        vimg_draw_fit(msg[i], &ir);
        const Rect big{s16(x + 20), 60, s16(x + 120), 160};
        vimg_draw_fit(msg[i], &big);
    }
    const VectorImage* choice[] = {&CHOICE_OPEN_IMAGE, &CHOICE_SAVE_IMAGE, &CHOICE_THIRD_IMAGE};
    for (int i = 0; i < 3; ++i) {
        const s32 x = 10 + i * 160;
        const Rect b{s16(x), 180, s16(x + 150), 280};
        fill({s16(x - 5), 175, s16(x + 155), 285}, 0x000000);
        grad_fill_rect(&b, 0xC0C0C0, 0x000000, 0.0f);
        frame(b, 0xC0C0C0);
        // The first choice icon is drawn 76 wide and the others 62, each centred on x + 75.
        const s32 iw = i == 0 ? 76 : 62;
        const Rect ir{s16(x + 75 - iw / 2), 185, s16(x + 75 - iw / 2 + iw), 245};
        vimg_draw_fit(choice[i], &ir);
    }
    fill({10, 300, 200, 470}, 0x000000);
    const Rect logo{30, 302, 180, 467};
    vimg_draw_fit(&INFO_LOGO_IMAGE, &logo);
    const Rect pic{490, 10, 662, 240};
    vimg_draw_fit(&PICTURE_SCREEN_IMAGE, &pic);
    fill({220, 300, 470, 356}, 0xFF8000);
    const Rect hl{224, 304, 300, 355};
    vimg_draw_fit(&HDR_LOGO_IMAGE, &hl);
    const Rect he{310, 304, 358, 352};
    vimg_draw_fit(&HDR_EMBLEM_IMAGE, &he);
    const Rect bg{370, 306, 450, 355};
    vimg_draw_fit(&BATGAUGE_IMAGE, &bg);
    const Rect ck{230, 380, 270, 420};
    fill(ck, 0xFFFFFF);
    frame(ck, 0x000000);
    const Rect ckm{234, 384, 266, 416};
    vimg_draw_fit(&CHECK_MARK_IMAGE, &ckm);
    const ShapeStyle arrow{1, 0x000000, FILL_GRADIENT, 180.0f, 0x000000, 0xFFFFFF};
    // The same arrow is drawn at four turns: 0, 180, 90 and 270 degrees.
    for (int d = 0; d < 4; ++d) {
        const Rect ab{s16(290 + d * 50), 380, s16(330 + d * 50), 420};
        fill(ab, 0xFFA500);
        frame(ab, 0x000000);
        const Rect ai{s16(ab.left + 5), 385, s16(ab.right - 5), 415};
        const f32 turn[] = {0.0f, 180.0f, 90.0f, 270.0f};
        vimg_draw_rotated(&ARROW_IMAGE, &ai, turn[d], &arrow);
    }
    // The icon buttons on an orange bar, as the headers and panels show them.
    fill({500, 300, 799, 360}, 0xFF8000);
    const BackIconButton back{{740, 302, 798, 354}, 0xFF8000, 0xFF8000, 0.0f, 0, 0};
    wdg_back_icon_button(&back);
    const CloseIconButton close{{680, 304, 726, 350}, 0xFF8000, 0xFF8000, 0.0f, 0xFFFFFF, 0xFFFFFF};
    wdg_close_icon_button(&close);
    const RoundIcon power{{515, 306, 563, 354}, 0xFF8000};
    wdg_power_icon(&power);
    const Rect pic_big{680, 10, 790, 157};
    vimg_draw_fit(&PICTURE_SCREEN_IMAGE, &pic_big);
    shot("images_dialogs.png");

    // The date dialog (no screen opens it) over an option row.
    g_edition = &EDITION_BASIC;
    // Edition, text settings and the string table with a language selected are all set up before
    // the dialog is laid out and drawn.
    gfx_set_text_settings(&TEXT_SETTINGS);
    strtab_init(ui_text_table());
    strtab_select_language(1033);
    static DateDialog dlg{};
    dlg.year_value = 2025, dlg.month_value = 4, dlg.day_value = 3;
    date_dialog_layout(&dlg);
    date_dialog_draw(&dlg);
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    OptionRow row{};
    row.ctx = &ctx;
    row.row = {250, 400, 550, 438};
    row.frame_colour = 0xC0C0C0, row.fill_colour = 0xFFA500;
    row.check = CheckBox{&ctx, {}, 1, 1, 1, 0x000000, 0xFFFFFF, 0x000000, 0x808080};
    // The row's label is looked up in the string table that was just initialised.
    row.label = text_label_find(243, 300, 38);
    row.text_colour = 0x000000, row.text_disabled_colour = 0x808080;
    wdg_option_layout(&row);
    wdg_option_draw(&row);
    shot("controls_date_dialog.png");
    // The text settings are cleared so that later tests do not inherit them.
    gfx_set_text_settings(nullptr);

    // Every image large, for detail.
    for (int page = 0; page < 2; ++page) {
        fill({0, 0, 799, 479}, 0xEFF0F1);
        // Each page holds 15 cells of 160 pixels (5 by 3). Two pages cover up to 30 images, and
        // the loop stops at VECTOR_IMAGE_COUNT.
        for (int k = 0; k < 15; ++k) {
            const u32 i = page * 15 + k;
            if (i >= VECTOR_IMAGE_COUNT) break;
            const VectorImage* img = VECTOR_IMAGES[i];
            const s32 cx = (k % 5) * 160, cy = (k / 5) * 160;
            fill({s16(cx + 2), s16(cy + 2), s16(cx + 157), s16(cy + 157)},
                 (k + page) % 2 ? 0x808080 : 0x404040);
            // The smaller scale fits the longer side into 150 pixels. For example, 300x100 gives s
            // = 0.5, so the image is drawn 150 by 50.
            const float sx = 150.0f / img->width, sy = 150.0f / img->height;
            const float s = sx < sy ? sx : sy;
            const s32 w = s32(img->width * s), h = s32(img->height * s);
            const Rect r{s16(cx + 5), s16(cy + 5), s16(cx + 5 + w), s16(cy + 5 + h)};
            vimg_draw_fit(img, &r);
        }
        shot(page == 0 ? "images_large_1.png" : "images_large_2.png");
    }
}

}  // namespace
