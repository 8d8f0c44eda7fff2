// The scope screen in-process: its refusals to open, the side menu's
// geometry and hit test, the margins of unipolar channels and the cursor
// moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "board/bc_touch.h"
#include "board/device_info.h"
#include "board/vcl_main.h"
#include "gui/gfx.h"
#include "gui/strtab.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "scope/scale_map.h"
#include "scope/scope_screen.h"
#include "scope/scope_view_internal.h"
#include "scope/trace_build.h"
#include "tests/support/gestures.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/taps.h"

namespace {

unsigned rgb_at(plat::Form& f, int x, int y) {
    const unsigned c = f.canvas().get(x, y);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The headless platform with a scripted mouse, the firmware's routines
// called directly.
class ScopeScreenTest : public ::testing::Test {
protected:
    void start(const std::string& script) {
        dir_ = orbatest::scratch_dir();
        form_ = orbatest::attach_headless_window(dir_, script);
        ASSERT_TRUE(form_);
        bc_base_path = dir_;
        strtab_init(ui_text_table());
        strtab_select_language(1033);
        touch_init();
        mode_load_preset(0);
        cfg_defaults();
        devinfo_init();
        cfg_loaded = 1;
        bc_touch_enabled = 1;
    }
    // One acquisition of a test's preset as the live screen makes and draws
    // it, the picture kept in the gallery under NAME.png.
    void draw_one_acquisition(ScopeScreen& s, u32 preset, bool cursors, const char* name) {
        start("");
        cfg_settings.cursors_shown = cursors ? 1 : 0;
        mode_load_preset(preset);
        s = ScopeScreen{};
        s.screen = Rect{0, 0, 799, 479};
        s.bar_open = 1;
        s.trace.left_edge_time = scope_record_left_edge();
        scope_cursor_defaults(&s);
        scope_layout(&s);
        scope_menu_defaults(&s);
        form_->canvas().clear(0xF7F7F7);
        sview_redraw(&s.view);
        acq_start();
        std::memcpy(acq_snapshot.range_codes, acq_request.range_codes, sizeof acq_snapshot.range_codes);
        acq_snapshot.regs = acq_regs;
        acq_snapshot.time_mode = mode_current.time_mode;
        acq_stop();
        ASSERT_TRUE(trace_build(&s.trace));
        const std::string gallery = std::string(ORBA_BINARY_DIR) + "/gallery";
        std::filesystem::create_directories(gallery);
        plat::png_write(gallery + "/" + name + ".png", plat::image_from_host(form_->canvas().pixels(), 800, 480));
    }
    void TearDown() override {
        if (!form_) return;
        bc_touch_enabled = 0;
        orbatest::detach_headless_window(form_);
    }
    std::string dir_;
    std::unique_ptr<TForm2> form_;
};

// An open screen record laid out on the live screen, as the run loop makes it.
void lay_out(ScopeScreen* s, Rect area = Rect{0, 0, 799, 479}) {
    *s = ScopeScreen{};
    s->screen = area;
    s->bar_open = 1;
    scope_cursor_defaults(s);
    scope_layout(s);
    scope_menu_defaults(s);
}

}  // namespace

TEST_F(ScopeScreenTest, RefusesToOpenWithoutCalibrationOrSettings) {
    struct Case {
        const char* name;
        u8 valid;
        u8 loaded;
    } cases[] = {{"calibration", 0, 1}, {"settings", DEVICE_INFO_VALID, 0}};
    for (const Case& c : cases) {
        // The box's button, after a tap on the screen around it.
        start("wait 100\ntap 737 451\nwait 100\ntap 399 306\n");
        form_->canvas().clear(0x123456);
        afe_set_enabled(1);
        afe_set_ranges(2, 3);
        device_info_valid = c.valid;
        cfg_loaded = c.loaded;
        EXPECT_EQ(scope_run_screen(), SCOPE_RESULT_EXIT) << c.name;
        EXPECT_GE(plat::ticks_ms(), 200u) << c.name << ": the box did not wait for its button";
        // The box, and nothing of the scope around it.
        EXPECT_EQ(rgb_at(*form_, 737, 451), 0x563412u) << c.name;
        EXPECT_EQ(rgb_at(*form_, 10, 10), 0x563412u) << c.name;
        EXPECT_EQ(rgb_at(*form_, 400, 250), 0xFFFFFFu) << c.name;
        u8 a = 0, b = 0;
        afe_get_ranges(&a, &b);
        EXPECT_EQ(a, 2) << c.name;
        EXPECT_EQ(b, 3) << c.name;
        TearDown();
    }
}

TEST_F(ScopeScreenTest, SideMenuRowsAndHits) {
    start("");
    ScopeScreen s;
    lay_out(&s);
    EXPECT_EQ(int(s.bar.left), 649);
    EXPECT_EQ(int(s.bar.right), 799);
    for (u8 i = 0; i < SCOPE_MENU_BUTTONS; ++i) {
        EXPECT_EQ(int(s.buttons[i].area.left), 676) << int(i);
        EXPECT_EQ(int(s.buttons[i].area.right), 799) << int(i);
        EXPECT_EQ(int(s.buttons[i].area.top), 47 * i) << int(i);
        EXPECT_EQ(int(s.buttons[i].area.bottom), i == 9 ? 479 : 47 * (i + 1)) << int(i);
    }
    // A shared row belongs to the upper button; the handle strip to none.
    struct Hit {
        u16 x, y;
        u8 code;
    } hits[] = {{676, 0, 1}, {700, 47, 1}, {700, 48, 2}, {799, 423, 9}, {799, 424, 10},
                {799, 479, 10}, {675, 200, 0}, {660, 30, 0}};
    for (const Hit& h : hits) EXPECT_EQ(scope_menu_hit(&s, h.x, h.y), h.code) << h.x << "," << h.y;
    // A disabled button is never hit, although it lies in the bar.
    s.buttons[SCOPE_MENU_CHANNEL_B - 1].enabled = 0;
    EXPECT_EQ(scope_menu_hit(&s, 737, 211), 0);

    // Closed to its handle strip; the buttons keep their places.
    s.bar_open = 0;
    scope_layout(&s);
    EXPECT_EQ(int(s.bar.left), 772);
    EXPECT_EQ(int(s.view.outer.right), 772);
    EXPECT_EQ(int(s.buttons[0].area.left), 676);

    // The stored-waveform viewer's screen below its title bar.
    lay_out(&s, Rect{0, 30, 799, 479});
    EXPECT_EQ(int(s.buttons[1].area.top), 30 + 44);
    EXPECT_EQ(int(s.buttons[9].area.bottom), 479);
}

TEST_F(ScopeScreenTest, ButtonsFollowTheSetup) {
    start("");
    orbatest::install_help_pages(dir_);
    ScopeScreen s;
    lay_out(&s);
    EXPECT_EQ(s.buttons[SCOPE_MENU_HELP - 1].enabled, 1) << "preset 0 names a guide page that exists";
    EXPECT_EQ(s.buttons[SCOPE_MENU_CHANNEL_B - 1].enabled, 1);

    // One channel, channel B not to be switched on; no guide page.
    mode_current.channel_count = 1;
    mode_current.channel_b_enabled = 0;
    mode_current.picture[0] = '\0';
    lay_out(&s);
    EXPECT_EQ(s.buttons[SCOPE_MENU_HELP - 1].enabled, 0);
    EXPECT_EQ(s.buttons[SCOPE_MENU_CHANNEL_B - 1].enabled, 0);
    // A page named but missing in every language.
    std::snprintf(mode_current.picture, MODE_PICTURE_LEN, "%s", "NOPE/MISSING.OBM");
    lay_out(&s);
    EXPECT_EQ(s.buttons[SCOPE_MENU_HELP - 1].enabled, 0);
}

TEST_F(ScopeScreenTest, UnipolarChannelsGetRoomOnTheirZeroSide) {
    start("");
    struct Case {
        u8 a_uni, a_inv, b_uni, b_inv;
        u16 top, bottom;
    } cases[] = {
        {0, 0, 0, 0, 6, 6},
        {1, 0, 0, 0, 6, 12},
        {1, 1, 0, 0, 12, 6},
        {1, 0, 1, 1, 12, 12},
    };
    ScopeScreen s;
    for (const Case& c : cases) {
        mode_load_preset(0);
        mode_current.channel[0].unipolar = c.a_uni;
        mode_current.channel[0].inverted = c.a_inv;
        mode_current.channel[1].unipolar = c.b_uni;
        mode_current.channel[1].inverted = c.b_inv;
        lay_out(&s);
        EXPECT_EQ(int(s.view.top_margin), c.top);
        EXPECT_EQ(int(s.view.bottom_margin), c.bottom);
    }
}

TEST_F(ScopeScreenTest, ActiveCursorsMoveTogetherEachHeldToTheGraticule) {
    start("");
    ScopeScreen s;
    lay_out(&s);
    ScopeView* v = &s.view;
    const s32 width = v->graticule.right - v->graticule.left;
    v->cursor_active[CURSOR_X2] = 1;
    v->cursor_pos[CURSOR_X1] = 10.0f;
    v->cursor_pos[CURSOR_X2] = 90.0f;
    // Far enough right that X2 reaches the edge and X1 does not.
    const s32 n = width / 5;
    scope_cursor_move_x(v, n);
    EXPECT_FLOAT_EQ(v->cursor_pos[CURSOR_X2], 100.0f);
    EXPECT_NEAR(v->cursor_pos[CURSOR_X1], 10.0f + 100.0f * n / width, 0.01f);
    // An inactive cursor stays.
    v->cursor_active[CURSOR_X2] = 0;
    scope_cursor_move_x(v, -width);
    EXPECT_FLOAT_EQ(v->cursor_pos[CURSOR_X1], 0.0f);
    EXPECT_FLOAT_EQ(v->cursor_pos[CURSOR_X2], 100.0f);
}

// Pictures of the running screen for review (build/gallery/scope_preset_*.png):
// the sweep, roll and recorder tests and the three split views, each run for
// a while and left with the exit button.
TEST_F(ScopeScreenTest, GalleryOfRunningPresets) {
    const std::string out = std::string(ORBA_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(out);
    for (u32 preset : {0u, 5u, 8u, 18u, 58u, 59u, 60u, 61u}) {
        const std::string shot = out + "/scope_preset_" + std::to_string(preset) + ".png";
        start("wait 100\n" + orbatest::taps::tap_only(orbatest::taps::RUN_STOP) + "wait 1500\nshot " + shot + "\n" +
              orbatest::taps::tap_only(orbatest::taps::SCOPE_EXIT));
        mode_load_preset(preset);
        EXPECT_EQ(scope_run_screen(), SCOPE_RESULT_EXIT) << preset;
        EXPECT_TRUE(orbatest::file_exists(shot)) << preset;
        // Leaving switches both inputs off.
        u8 a = 0, b = 0;
        afe_get_ranges(&a, &b);
        EXPECT_EQ(a, RANGE_OFF) << preset;
        EXPECT_EQ(b, RANGE_OFF) << preset;
        TearDown();
    }
}

namespace {

using orbatest::drag_at;
using orbatest::tap_at;

}  // namespace

TEST_F(ScopeScreenTest, LevelAndTimeTapsTakeEffectOnlyInTheirZones) {
    start("");
    ScopeScreen s;
    lay_out(&s);
    const Rect gr = s.view.graticule;
    const u16 mid = static_cast<u16>((gr.top + gr.bottom) / 2);
    const u16 high = static_cast<u16>(gr.top + 20);
    // Source A: the margin left of the graticule, 20 pixels away and more.
    struct LevelCase {
        s32 x;
        bool changes;
    } level_cases[] = {{gr.left - 20, true}, {gr.left - 19, false}, {gr.left - 60, true}};
    for (const LevelCase& c : level_cases) {
        mode_set_trigger_level(0.0f);
        GestureState g = tap_at(static_cast<u16>(c.x), high);
        scope_on_level_gesture(&s, &g);
        EXPECT_EQ(mode_get_trigger_level() != 0.0f, c.changes) << c.x;
    }
    // With the cursors shown the leftmost 46 pixels belong to their slider.
    s.view.cursors_shown = 1;
    scope_layout(&s);
    mode_set_trigger_level(0.0f);
    GestureState g = tap_at(static_cast<u16>(s.view.outer.left + 45), mid);
    scope_on_level_gesture(&s, &g);
    EXPECT_EQ(mode_get_trigger_level(), 0.0f);
    s.view.cursors_shown = 0;
    scope_layout(&s);

    // Below the graticule: its right end puts the trigger at the right edge,
    // 10 pixels left of it at the left edge.
    const f32 window = mode_current.sweep_window;
    struct TimeCase {
        s32 x, y;
        f32 pretrigger;
    } time_cases[] = {{gr.right, gr.bottom + 5, window},
                      {gr.right + 10, gr.bottom, window},
                      {gr.left - 10, gr.bottom + 30, 0.0f},
                      {gr.left + 100, gr.bottom + 5, window / (gr.right - gr.left) * 100}};
    for (const TimeCase& c : time_cases) {
        mode_set_pretrigger(0.123f * window);
        GestureState t = tap_at(static_cast<u16>(c.x), static_cast<u16>(c.y));
        scope_on_time_tap(&s, &t);
        EXPECT_NEAR(mode_current.pretrigger, c.pretrigger, window * 1e-5f) << c.x;
        EXPECT_FLOAT_EQ(s.trace.left_edge_time, -mode_current.pretrigger) << c.x;
    }
    // Above the bottom edge, or too far right: nothing.
    for (const TimeCase& c : {TimeCase{gr.left + 50, gr.bottom - 1, 0}, TimeCase{gr.right + 11, gr.bottom + 5, 0}}) {
        mode_set_pretrigger(0.123f * window);
        GestureState t = tap_at(static_cast<u16>(c.x), static_cast<u16>(c.y));
        scope_on_time_tap(&s, &t);
        EXPECT_FLOAT_EQ(mode_current.pretrigger, 0.123f * window) << c.x;
    }
}

// A stopped stream marks its picture as drawn only when a drag really
// panned it; any other drag leaves a pending rebuild pending.
TEST_F(ScopeScreenTest, StreamPanMarksThePictureDrawnOnlyWhenItPans) {
    start("");
    ScopeScreen s;
    mode_load_preset(20);  // roll
    lay_out(&s);
    const Rect& g = s.view.graticule;
    const u16 mid_x = static_cast<u16>((g.left + g.right) / 2);
    const u16 mid_y = static_cast<u16>((g.top + g.bottom) / 2);
    struct Case {
        u16 x, y;
        u8 direction;
        u8 drawn;
    } cases[] = {
        {mid_x, mid_y, GESTURE_DIR_UP, 0},                             // not a pan direction
        {mid_x, static_cast<u16>(g.bottom + 5), GESTURE_DIR_LEFT, 0},  // below the graticule
        {mid_x, mid_y, GESTURE_DIR_LEFT, 1},
    };
    for (const Case& c : cases) {
        s.still_drawn = 0;
        const f32 before = s.trace.left_edge_time;
        GestureState gs = drag_at(c.x, c.y, c.direction, 40, 40);
        scope_on_pan(&s, &gs);
        EXPECT_EQ(int(s.still_drawn), int(c.drawn)) << int(c.direction) << " " << c.y;
        EXPECT_EQ(s.trace.left_edge_time != before, c.drawn == 1);
    }
}

TEST_F(ScopeScreenTest, OffsetDragsStayInTheChannelsRange) {
    start("");
    ScopeScreen s;
    struct Case {
        u8 unipolar, inverted;
        s32 from;
        u8 direction;
        s32 to;
    } cases[] = {
        {0, 0, 5, GESTURE_DIR_UP, 5},   {0, 0, 5, GESTURE_DIR_DOWN, 4}, {0, 0, -5, GESTURE_DIR_DOWN, -5},
        {1, 0, 10, GESTURE_DIR_UP, 10}, {1, 0, 0, GESTURE_DIR_DOWN, 0}, {1, 1, 0, GESTURE_DIR_UP, 0},
        {1, 1, -10, GESTURE_DIR_DOWN, -10}, {1, 1, -3, GESTURE_DIR_UP, -2}, {0, 1, 2, GESTURE_DIR_LEFT, 2},
        // A damaged stored setup's offset comes back into the range.
        {0, 0, INT32_MAX, GESTURE_DIR_UP, 5}, {0, 0, INT32_MIN, GESTURE_DIR_DOWN, -5},
    };
    for (const Case& c : cases) {
        mode_load_preset(0);
        ChannelSetup& a = mode_current.channel[0];
        a.unipolar = c.unipolar;
        a.inverted = c.inverted;
        a.offset = c.from;
        lay_out(&s);
        GestureState g = drag_at(static_cast<u16>(s.view.graticule.left), 200, c.direction, 0, 120);
        scope_on_offset_drag(&s, &g);
        EXPECT_EQ(int(a.offset), c.to) << int(c.unipolar) << int(c.inverted) << " " << c.from;
    }
    // Channel B's band, and the two passes of one probe sharing A's offset.
    mode_load_preset(60);
    lay_out(&s);
    GestureState g = drag_at(static_cast<u16>(s.view.graticule.left + 10), 200, GESTURE_DIR_UP, 0, 120);
    scope_on_offset_drag(&s, &g);
    EXPECT_EQ(int(mode_current.channel[0].offset), 1);
    EXPECT_EQ(int(mode_current.channel[1].offset), 1);
}

// The battery test's good battery rests at 12.6 V in its signal (channel B,
// 20 V unipolar). One acquisition as the screen makes it, with the cursors
// shown: the rest before the crank stands on the row of 12.6 V, and the Y1
// cursor moved onto that row by the slider's steps reads 12.6 V.
TEST_F(ScopeScreenTest, ACursorOnTheBatteryTestsRestReadsItsVoltage) {
    ScopeScreen s;
    draw_one_acquisition(s, 37, true, "battery_rest");
    if (HasFatalFailure()) return;
    ScopeView* v = &s.view;

    // The rest: the pretrigger's 100 ms, left of the trigger instant, a few
    // columns in from each end.
    const Rect g = v->graticule;
    const int trigger = g.left + (g.right - g.left) / 10;
    std::vector<int> rows;
    for (int x = g.left + 3; x <= trigger - 3; ++x)
        for (int y = v->trace_top; y <= v->trace_bottom; ++y)
            if (rgb_at(*form_, x, y) == 0xFF0000u) rows.push_back(y);
    ASSERT_GT(rows.size(), 40u);
    std::sort(rows.begin(), rows.end());
    const int rest = rows[rows.size() / 2];

    scope_cursor_move_y(v, rest - sview_cursor_y(v, v->cursor_pos[CURSOR_Y1]));
    ASSERT_EQ(sview_cursor_y(v, v->cursor_pos[CURSOR_Y1]), rest);
    char texts[3][2][READOUT_TEXT_LEN];
    ASSERT_EQ(sview_readout_texts(v, texts), 3);
    float y1 = 0.0f, y2 = 0.0f;
    ASSERT_EQ(std::sscanf(texts[2][0], "CHBY1=%f CHBY2=%f", &y1, &y2), 2) << texts[2][0];
    // A pixel row is 0.05 V on this scale.
    EXPECT_NEAR(y1, 12.6f, 0.06f) << texts[2][0] << " on row " << rest;
}

// The saturated injector test (channel A on the 1:10 probe, 0 .. 100 V)
// rests at 14 V on its wire between injections, with the sample noise of a
// code either way. 14 V is 145.78 codes: the rest is drawn around the row of
// 14 V, the mean of its pixel rows within half a code of it. A pixel row R
// covers R .. R + 1, so its middle R + 0.5 is what stands for a level.
TEST_F(ScopeScreenTest, TheSaturatedInjectorsNoisyRestStandsOnTheRowOfFourteenVolts) {
    ScopeScreen s;
    draw_one_acquisition(s, 48, false, "saturated_injector_rest");
    if (HasFatalFailure()) return;
    ScopeView* v = &s.view;

    const ChannelSetup& a = mode_current.channel[0];
    const ScaleMap m = scale_map(a, mode_range_full_scale(a.range), v->trace_top, v->trace_bottom);
    const double row_14v = double(scale_row_exact(m, 1.4L));
    const double row_7v = double(scale_row_exact(m, 0.7L));
    const double code_rows = double(v->trace_bottom - v->trace_top) / 127.0;
    // 10 ms across, the trigger instant 1 ms in: the rest before it, and
    // from 5 ms (the pintle's bump has died away) to the right edge; channel
    // A's pixels above 7 V.
    const Rect g = v->graticule;
    auto column = [&](double ms) { return g.left + int((g.right - g.left) * (ms + 1.0) / 10.0); };
    std::vector<int> rows;
    for (double from : {-0.9, 5.0})
        for (int x = column(from); x <= column(from < 0 ? -0.1 : 8.8); ++x)
            for (int y = v->trace_top; y < row_7v; ++y)
                if (rgb_at(*form_, x, y) == 0x0000FFu) rows.push_back(y);
    ASSERT_GT(rows.size(), 150u);
    double sum = 0.0;
    for (int y : rows) sum += y + 0.5;
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    EXPECT_NEAR(sum / double(rows.size()), row_14v, code_rows / 2.0)
        << "the rest's mean row; its rows " << *low << " .. " << *high;
}
