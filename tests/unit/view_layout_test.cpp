// The scope view's layout: graticule geometry in the single and split views,
// the time axis and its unit, the channels' scales with their unit prefixes,
// and where the scale numbers land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/font.h"
#include "tests/unit/view_fixture.h"

using viewtest::ViewOptions;
using viewtest::ViewTest;

namespace {

void expect_rect(const Rect& r, int l, int t, int rr, int b, const char* what) {
    EXPECT_EQ(int(r.left), l) << what;
    EXPECT_EQ(int(r.top), t) << what;
    EXPECT_EQ(int(r.right), rr) << what;
    EXPECT_EQ(int(r.bottom), b) << what;
}

}  // namespace

TEST_F(ViewTest, GraticuleFollowsScalesCursorsAndStrip) {
    // Bar open, no cursors, no strip: the top margin is the title's 24 + 14,
    // the bottom one 17 + 22 + 5 + 12; the left one holds " -20.0".
    lay_out();
    expect_rect(v->graticule, 79, 40, 572, 421, "defaults");
    EXPECT_EQ(v->trace_top, 46);
    EXPECT_EQ(v->trace_bottom, 415);
    EXPECT_EQ(v->y_tick_count, 50);
    EXPECT_FLOAT_EQ(v->y_px_per_tick, 369.0f / 50.0f);
    EXPECT_EQ(v->redraw_all, 1);
    EXPECT_EQ(v->old_count, 0);

    // "-200.0" at 0.2 V needs a digit more than " -20.0".
    mode_current.channel[0].range = 0;
    lay_out();
    EXPECT_EQ(int(v->graticule.left), 85);

    // One channel: a fixed right margin of 20, unless the cursors are shown.
    mode_current.channel_count = 1;
    lay_out();
    expect_rect(v->graticule, 85, 40, 629, 421, "one channel");
    lay_out({1, 0});
    expect_rect(v->graticule, 85 + 46, 40 + 46, 572, 421 - 46, "one channel, cursors");

    // The strip takes 30 rows in sampling mode 0 only.
    mode_load_preset(0);
    lay_out({0, 1});
    EXPECT_EQ(int(v->graticule.top), 70);
    EXPECT_EQ(v->strip_shown, 1);
    mode_load_preset(58);
    lay_out({0, 1});
    EXPECT_EQ(int(v->graticule.top), 40);
    EXPECT_EQ(v->strip_shown, 0);
}

TEST_F(ViewTest, SplitWindowsShareBoundaryColumns) {
    mode_load_preset(58);  // four segments, one channel: graticule 79 .. 629
    lay_out();
    ASSERT_EQ(v->graticule.right - v->graticule.left, 550);
    EXPECT_EQ(v->window_count, 4);
    for (int k = 0; k < 4; ++k)
        expect_rect(v->window[k], 79 + 137 * k, v->trace_top, 79 + 137 * (k + 1), v->trace_bottom, "window");
    EXPECT_EQ(v->style.x_divisions, 2);
    EXPECT_EQ(v->style.x_subdivisions, 5);
    expect_rect(v->split_square, 619, 25, 629, 35, "split square");
    EXPECT_EQ(v->split_state, 0);

    mode_load_preset(59);  // two passes
    lay_out();
    EXPECT_EQ(v->window_count, 2);
    expect_rect(v->window[0], 79, v->trace_top, 354, v->trace_bottom, "first pass");
    expect_rect(v->window[1], 354, v->trace_top, 629, v->trace_bottom, "second pass");
    EXPECT_EQ(v->style.x_divisions, 5);
}

TEST_F(ViewTest, CursorAndStripRectangles) {
    lay_out({1, 1});
    const Rect& g = v->graticule;
    expect_rect(v->x_slider, g.left - 5, 477 - 51, g.right + 5, 477 - 5, "X slider");
    expect_rect(v->y_slider, 7, v->trace_top, 53, v->trace_bottom, "Y slider");
    expect_rect(v->readout_bar, 5, 5, 646, 48, "read-out");
    expect_rect(v->cursor_button[CURSOR_Y2], 7, v->trace_bottom + 55, 45, v->trace_bottom + 98, "Y2 button");
    expect_rect(v->strip, 5, 51, 646, 81, "strip with cursors");
    EXPECT_EQ(v->strip_row, 58);
    // Columns q + 8 apart, q = (641 - 34) / 4.
    EXPECT_EQ(v->strip_column[0], 20);
    EXPECT_EQ(v->strip_column[3], 20 + 3 * (151 + 8));

    lay_out({0, 1});
    expect_rect(v->strip, 5, 5, 646, 32, "strip without cursors");
}

TEST_F(ViewTest, TimeAxisUnitAndFormat) {
    struct Case {
        u8 time_mode;
        f32 window, pretrigger;
        f32 factor;
        u32 unit_text;
        const char* format;
        f32 start, end;
    } cases[] = {
        // 0.001 is the float threshold itself: milliseconds, not microseconds.
        {0, 0.001f, 0.0f, 1000.0f, 4, "%3.1f", 0.0f, 1.0f},
        {0, 0.005f, 0.0f, 1000.0f, 4, "%3.1f", 0.0f, 5.0f},
        {0, 0.02f, 0.002f, 1000.0f, 4, "%3.0f", -2.0f, 18.0f},
        {0, 5e-7f, 0.0f, 1e9f, 2, "%3.0f", 0.0f, 500.0f},
        {0, 200e-6f, 20e-6f, 1e6f, 3, "%3.0f", -20.0f, 180.0f},
        {0, 0.001f, 0.0005f, 1000.0f, 4, "%3.1f", -0.5f, 0.5f},
        {1, 8.0f, 8.0f, 1.0f, 5, "%3.1f", -8.0f, 0.0f},
        {2, 60.0f, 0.0f, 1.0f, 5, "%3.0f", 0.0f, 60.0f},
    };
    for (const Case& c : cases) {
        mode_current.time_mode = c.time_mode;
        mode_current.sweep_window = c.time_mode == 0 ? c.window : 0.01f;
        mode_current.roll_window = c.time_mode == 1 ? c.window : 8.0f;
        mode_current.recorder_window = c.time_mode == 2 ? c.window : 60.0f;
        mode_current.pretrigger = c.pretrigger;
        lay_out();
        const std::string what = std::to_string(c.window) + " s";
        EXPECT_EQ(v->time_factor, c.factor) << what;
        EXPECT_EQ(v->time_unit_label.text_id, c.unit_text) << what;
        EXPECT_STREQ(v->time_format, c.format) << what;
        EXPECT_FLOAT_EQ(v->axis_start, c.start) << what;
        EXPECT_FLOAT_EQ(v->axis_end, c.end) << what;
    }
}

// On the axis -0.5 .. 0.5 ms the running value passes zero as a tiny
// negative number; its number reads "0.0", as wide as that text, not "-0.0".
TEST_F(ViewTest, ZeroOnTheTimeAxisHasNoSign) {
    mode_current.sweep_window = 0.001f;
    mode_current.pretrigger = 0.0005f;
    lay_out();
    form_->canvas().clear(host(0xF7F7F7));
    sview_draw_time_numbers(v.get());
    const Rect g = v->graticule;
    const Font* f = v->style.axis_font;
    const int top = g.bottom + font_height(f) - font_ascent(f) / 2;
    const int centre = g.left + (g.right - g.left) / 2;
    int left = 9999, right = -1;
    for (int y = top; y < top + font_height(f); ++y)
        for (int x = centre - 20; x <= centre + 20; ++x)
            if (is(x, y, 0x000000)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    DrawContext c;
    gfx_init_context(&c, hal_get_display());
    text_set_font(&c, f);
    ASSERT_GE(right, left);
    EXPECT_LE(right - left + 1, text_width(&c, "0.0", -1));
    EXPECT_GE(left, centre - text_width(&c, "0.0", -1) / 2 - 1);
}

TEST_F(ViewTest, PretriggerIsClampedIntoTheWindow) {
    mode_current.pretrigger = -0.001f;
    lay_out();
    EXPECT_EQ(mode_current.pretrigger, 0.0f);
    mode_current.pretrigger = 0.5f;  // window 10 ms
    lay_out();
    EXPECT_EQ(mode_current.pretrigger, mode_current.sweep_window);
}

TEST_F(ViewTest, ChannelScalesCarryTheUnitPrefix) {
    struct Case {
        u16 probe;
        u8 range, unipolar, inverted;
        f32 bottom, top;
        const char* unit;
    } cases[] = {
        {0, 0, 0, 0, -200.0f, 200.0f, "[mV]"},
        {0, 6, 0, 0, -20.0f, 20.0f, "[V]"},
        {0, 6, 0, 1, 20.0f, -20.0f, "[V]"},
        {0, 4, 1, 1, 5.0f, 0.0f, "[V]"},
        {3, 3, 0, 0, -20.0f, 20.0f, "[kV]"},   // 1:10000 at 2 V
        {6, 1, 0, 0, -500.0f, 500.0f, "[A]"},  // 1 mV/A clamp at 0.5 V
        {8, 4, 1, 0, 0.0f, 500.0f, "[kPa]"},   // a fixed unit takes no prefix
    };
    for (const Case& c : cases) {
        ChannelSetup& ch = mode_current.channel[1];
        ch.probe = c.probe;
        ch.range = c.range;
        ch.unipolar = c.unipolar;
        ch.inverted = c.inverted;
        lay_out();
        const ScopeChannelScale& s = v->scale[1];
        EXPECT_FLOAT_EQ(s.bottom_value, c.bottom) << c.unit;
        EXPECT_FLOAT_EQ(s.top_value, c.top) << c.unit;
        EXPECT_STREQ(s.unit_text, c.unit);
        EXPECT_EQ(s.quantity_label.text_id, u32(PROBE_TABLE[c.probe].quantity_text));
        EXPECT_EQ(s.quantity_label.halign, LABEL_RIGHT);
    }
    mode_current.channel_count = 1;
    lay_out();
    EXPECT_EQ(v->scale[0].shown, 1);
    EXPECT_EQ(v->scale[1].shown, 0);
}

// The zero label of channel A is a box in the channel colour; the channel
// offset moves the labels by whole divisions and drops those beyond the
// scale.
TEST_F(ViewTest, ScaleNumbersShiftWithTheOffset) {
    const u32 blue = SCOPE_VIEW_DEFAULT_STYLE.channel_a_colour;
    auto box_rows = [&] {
        std::string rows;
        for (int y = v->graticule.top - 10; y <= v->graticule.bottom + 10; ++y)
            if (is(v->graticule.left - 20, y, blue)) rows += std::to_string(y) + " ";
        return rows;
    };
    auto label_near = [&](int row) {
        for (int y = row - 8; y <= row + 8; ++y)
            for (int x = v->outer.left + 3; x < v->graticule.left - 12; ++x)
                if (is(x, y, blue)) return true;
        return false;
    };

    // Rows of the divisions: trace top + k x 36.9; zero sits at the sixth
    // (row 230), and an offset of +1 moves it a division up (row 193).
    lay_out();
    form_->canvas().clear(host(0xF7F7F7));
    sview_draw_scale_numbers(v.get());
    EXPECT_NE(box_rows().find("230 "), std::string::npos) << box_rows();
    EXPECT_TRUE(label_near(v->trace_top));
    EXPECT_TRUE(label_near(v->trace_bottom));

    mode_current.channel[0].offset = 1;
    lay_out();
    form_->canvas().clear(host(0xF7F7F7));
    sview_draw_scale_numbers(v.get());
    EXPECT_NE(box_rows().find("193 "), std::string::npos) << box_rows();
    EXPECT_TRUE(label_near(v->trace_top));
    EXPECT_FALSE(label_near(v->trace_bottom));

    mode_current.channel[0].offset = -1;
    lay_out();
    form_->canvas().clear(host(0xF7F7F7));
    sview_draw_scale_numbers(v.get());
    EXPECT_FALSE(label_near(v->trace_top));
    EXPECT_TRUE(label_near(v->trace_bottom));
}
