// The power settings screen with settings no file would give it: minutes
// outside their range are brought into it as the screen shows them.
#include <gtest/gtest.h>

#include "apps/power_settings.h"
#include "board/bc_settings.h"
#include "board/bc_storage.h"
#include "board/vcl_main.h"
#include "editions/edition.h"
#include "gui/decoder.h"
#include "gui/gfx.h"
#include "gui/strtab.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/run_program.h"

namespace {

class MenusPower : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Every change is saved at once: onto a card of the test's own.
        saved_base_ = bc_base_path;
        bc_base_path = orbatest::scratch_dir();
        bc_card_create_folders("0:");
        g_edition = &EDITION_BASIC;
        gfx_set_text_settings(&TEXT_SETTINGS);
        strtab_init(ui_text_table());
        strtab_select_language(1033);
        cfg_defaults();
    }
    void TearDown() override {
        bc_base_path = saved_base_;
        HeadlessTest::TearDown();
    }
    std::string saved_base_;
};

}  // namespace

TEST_F(MenusPower, MinutesOutsideTheRangeAreShownAndKeptAtItsEnds) {
    cfg_settings.backlight_minutes = 45.0f;
    cfg_settings.auto_off_minutes = 0.0f;
    PowerScreen p;
    pwrset_init(&p);
    pwrset_draw(&p);
    EXPECT_EQ(f32(cfg_settings.backlight_minutes), 30.0f);
    EXPECT_EQ(f32(cfg_settings.auto_off_minutes), 1.0f);

    // At the top the up arrow does nothing; one step down frees it again.
    const Rect up = p.backlight.up.button;
    const Rect down = p.backlight.down.button;
    pwrset_on_touch(&p, static_cast<u16>(up.left + 5), static_cast<u16>(up.top + 5));
    EXPECT_EQ(f32(cfg_settings.backlight_minutes), 30.0f);
    EXPECT_EQ(p.backlight.up.enabled, 0);
    pwrset_on_touch(&p, static_cast<u16>(down.left + 5), static_cast<u16>(down.top + 5));
    EXPECT_EQ(f32(cfg_settings.backlight_minutes), 29.0f);
    EXPECT_EQ(p.backlight.up.enabled, 1);
}

TEST_F(MenusPower, SwitchingAGroupOffGreysOnlyItsOwnArrows) {
    PowerScreen p;
    pwrset_init(&p);
    pwrset_draw(&p);
    const Rect box = p.backlight.enable.box;
    pwrset_on_touch(&p, static_cast<u16>(box.left + 5), static_cast<u16>(box.top + 5));
    EXPECT_EQ(cfg_settings.backlight_on, 0);
    EXPECT_EQ(p.backlight.up.enabled, 0);
    EXPECT_EQ(p.backlight.down.enabled, 0);
    EXPECT_EQ(p.auto_off.up.enabled, 1);
    EXPECT_EQ(p.auto_off.down.enabled, 1);
    // The minutes box's text turns grey (its left half holds the digits).
    const Rect m = p.backlight.minutes;
    bool grey = false;
    for (int x = m.left + 5; x < m.right - 5 && !grey; ++x)
        for (int y = m.top + 5; y < m.bottom - 5 && !grey; ++y)
            grey = host_pixel(x, y) == bc_lcd_rgb_to_color(0xC0C0C0);
    EXPECT_TRUE(grey);
}
