// Cursor lines and read-out, the measurement strip and the four-segment
// status square.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition/acq.h"
#include "scope/scope_view_internal.h"
#include "tests/unit/view_fixture.h"

using viewtest::ViewOptions;
using viewtest::ViewTest;

namespace {
constexpr u32 WHITE = 0xFFFFFF;
}

TEST_F(ViewTest, ReadoutTextsFollowAxesScalesAndOffsets) {
    // Axis -1 .. 9 ms, +-20 V on both channels; X 30/60 %, Y 30/60 %.
    lay_out({1, 0});
    char rows[3][2][READOUT_TEXT_LEN];
    ASSERT_EQ(sview_readout_texts(v.get(), rows), 3);
    EXPECT_STREQ(rows[0][0], "X1=  2.000 X2=  5.000 ");
    EXPECT_STREQ(rows[0][1], "dX=  3.000 ");
    EXPECT_STREQ(rows[1][0], "CHAY1=  8.000 CHAY2= -4.000 ");
    EXPECT_STREQ(rows[1][1], "CHAdY= 12.000 ");
    EXPECT_STREQ(rows[2][0], "CHBY1=  8.000 CHBY2= -4.000 ");

    // +-5 V with the trace two divisions up: Y1 at the top reads 3.
    mode_current.channel[0].range = 4;
    mode_current.channel[0].offset = 2;
    mode_current.channel_count = 1;
    lay_out({1, 0});
    v->cursor_pos[CURSOR_Y1] = 0.0f;
    ASSERT_EQ(sview_readout_texts(v.get(), rows), 2);
    EXPECT_STREQ(rows[1][0], "CHAY1=  3.000 CHAY2= -3.000 ");
}

// The split views show the whole axis in every window: an X cursor reads the
// time under it in its own window, found on the screen from its line and the
// window separators left of it.
TEST_F(ViewTest, SplitViewsReadTheTimeUnderACursorInItsWindow) {
    const u32 separators[] = {0xFF0000, 0xEE82EE, 0xC71585};
    const u32 lines[] = {0x00FA9A, 0x9ACD32};
    for (u32 preset : {58u, 59u}) {  // four segments; two passes
        SCOPED_TRACE(preset);
        mode_load_preset(preset);
        lay_out({1, 0});
        form_->canvas().clear(host(0xF7F7F7));
        sview_redraw(v.get());
        const Rect g = v->graticule;
        const int row = g.top + 3;
        const f32 span = v->axis_end - v->axis_start;
        const f32 window_px = static_cast<f32>(g.right - g.left) / v->window_count;
        f32 expected[2] = {};
        for (int k = 0; k < 2; ++k) {
            int at = -1, left = g.left;
            for (int x = g.left; x <= g.right; ++x) {
                if (is(x, row, lines[k])) at = x;
                for (u32 c : separators)
                    if (is(x, row, c) && (at < 0)) left = x;
            }
            ASSERT_GE(at, 0) << "X" << k + 1 << " not drawn";
            expected[k] = v->axis_start + (at - left) * span / window_px;
        }
        char rows[3][2][READOUT_TEXT_LEN];
        sview_readout_texts(v.get(), rows);
        float x1 = 0, x2 = 0, dx = 0;
        ASSERT_EQ(std::sscanf(rows[0][0], "X1=%f X2=%f", &x1, &x2), 2) << rows[0][0];
        ASSERT_EQ(std::sscanf(rows[0][1], "dX=%f", &dx), 1) << rows[0][1];
        // Within the time of one pixel column.
        const f32 column = span / window_px;
        EXPECT_NEAR(x1, expected[0], column) << rows[0][0];
        EXPECT_NEAR(x2, expected[1], column) << rows[0][0];
        EXPECT_NEAR(dx, std::fabs(x2 - x1), 0.002f);
    }
}

TEST_F(ViewTest, CursorLinesAreDrawnInsideTheGraticuleOnly) {
    lay_out({1, 0});
    form_->canvas().clear(host(0xF7F7F7));
    sview_draw_graticule(v.get());
    const Rect g = v->graticule;
    const u32 x1 = 0x00FA9A, y1 = 0x7CFC00;

    v->cursor_pos[CURSOR_X1] = 0.0f;
    v->cursor_pos[CURSOR_X2] = 100.5f;  // right of the graticule
    v->cursor_drawn[CURSOR_X2] = 55.0f;
    sview_draw_cursor_lines(v.get());
    EXPECT_TRUE(is(g.left, g.top + 1, x1));
    EXPECT_TRUE(is(g.left, g.bottom - 1, x1));
    EXPECT_FALSE(is(g.left, g.top, x1));
    EXPECT_EQ(v->cursor_drawn[CURSOR_X1], 0.0f);
    EXPECT_EQ(v->cursor_drawn[CURSOR_X2], 55.0f);
    for (int x = g.left; x <= v->outer.right; ++x) EXPECT_FALSE(is(x, g.top + 50, 0x9ACD32)) << x;

    // Y1 from 30 to 40 %: the old row goes back to the background first.
    const int old_row = sview_cursor_y(v.get(), 30.0f);
    const int new_row = sview_cursor_y(v.get(), 40.0f);
    EXPECT_TRUE(is(g.left + 100, old_row, y1));
    v->cursor_pos[CURSOR_Y1] = 40.0f;
    sview_erase_cursor_lines(v.get());
    EXPECT_TRUE(is(g.left + 100, old_row, WHITE));
    sview_draw_cursor_lines(v.get());
    EXPECT_TRUE(is(g.left + 100, new_row, y1));
    EXPECT_EQ(v->cursor_drawn[CURSOR_Y1], 40.0f);

    // Hidden cursors draw and erase nothing.
    v->cursors_shown = 0;
    v->cursor_pos[CURSOR_Y1] = 50.0f;
    sview_erase_cursor_lines(v.get());
    sview_draw_cursor_lines(v.get());
    EXPECT_TRUE(is(g.left + 100, new_row, y1));
    EXPECT_EQ(v->cursor_drawn[CURSOR_Y1], 40.0f);
}

TEST_F(ViewTest, ActiveCursorButtonsAreFilled) {
    lay_out({1, 0});
    form_->canvas().clear(host(0xF7F7F7));
    sview_draw_cursor_buttons(v.get());
    const Rect& a = v->cursor_button[CURSOR_X1];
    const Rect& b = v->cursor_button[CURSOR_X2];
    EXPECT_TRUE(is(a.left + 7, a.top + 7, 0x00FA9A));
    EXPECT_TRUE(is(b.left + 7, b.top + 7, 0xF7F7F7));
    EXPECT_TRUE(is(b.left, b.top, 0x000000));
}

TEST_F(ViewTest, StripShowsDashesAndRepaintsOnlyChanges) {
    lay_out({0, 1});
    form_->canvas().clear(host(0xF7F7F7));
    sview_draw_measurements(v.get());
    EXPECT_STREQ(v->strip_text[0], "Period: ---.---  ");
    EXPECT_STREQ(v->strip_text[1], "Freq: ---.---  ");
    EXPECT_STREQ(v->strip_text[2], "Width: ---.---  ");
    EXPECT_STREQ(v->strip_text[3], "Duty: ---.---  ");
    EXPECT_TRUE(is(v->strip.left, v->strip.top, 0x000000));
    EXPECT_TRUE(is(v->strip.left + 2, v->strip.top + 2, WHITE));

    // Later refreshes with the same texts leave the strip alone.
    form_->canvas().fill_rect(v->strip.left, v->strip.top, v->strip.right, v->strip.bottom, host(0x123456));
    sview_draw_measurements(v.get());
    for (int x = v->strip.left; x <= v->strip.right; ++x) ASSERT_TRUE(is(x, v->strip_row + 5, 0x123456)) << x;

    // A layout empties the slots, so the next refresh repaints all of it.
    lay_out({0, 1});
    sview_draw_measurements(v.get());
    EXPECT_TRUE(is(v->strip.left + 2, v->strip.top + 2, WHITE));

    // Not shown: nothing.
    v->strip_shown = 0;
    std::memset(v->strip_text, 0, sizeof v->strip_text);
    form_->canvas().clear(host(0xF7F7F7));
    sview_draw_measurements(v.get());
    EXPECT_TRUE(is(v->strip.left, v->strip.top, 0xF7F7F7));
}

TEST_F(ViewTest, SplitIndicatorColours) {
    mode_load_preset(58);
    lay_out();
    const Rect& q = v->split_square;
    struct Case { u8 all, state; u32 colour; } cases[] = {
        {0, 1, 0xFF0000}, {1, 1, 0x00FA9A}, {1, 0, 0xFFFF00}};
    for (const Case& c : cases) {
        acq_all_segments_flag = c.all;
        v->split_state = c.state;
        sview_draw_split_indicator(v.get());
        EXPECT_TRUE(is(q.left + 5, q.top + 5, c.colour)) << std::hex << c.colour;
        EXPECT_TRUE(is(q.left, q.top, 0x000000));
    }
    // A split redraw starts over at state 0.
    acq_all_segments_flag = 1;
    v->split_state = 1;
    sview_redraw(v.get());
    EXPECT_EQ(v->split_state, 0);
    EXPECT_TRUE(is(q.left + 5, q.top + 5, 0xFFFF00));
    acq_all_segments_flag = 0;
}

// A full redraw paints the graticule afresh, so the lines of cursors moved
// since they were last drawn are gone already; the redraw must not cut the
// border or the grid where they used to be (a record whose drawn positions
// were never set reads them as 0 %).
TEST_F(ViewTest, FullRedrawDoesNotEraseGhostCursorLines) {
    lay_out({1, 0});
    for (f32& d : v->cursor_drawn) d = 0.0f;
    form_->canvas().clear(host(COLOUR_BACKGROUND));
    sview_redraw(v.get());
    const Rect g = v->graticule;
    for (int y = g.top; y <= g.bottom; ++y) ASSERT_FALSE(is(g.left, y, WHITE)) << y;
    // The grid line at the trace top keeps its solid start.
    for (int x = g.left; x < g.left + 5; ++x) EXPECT_TRUE(is(x, v->trace_top, 0x000000)) << x;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v->cursor_drawn[k], v->cursor_pos[k]);
    EXPECT_TRUE(is(sview_cursor_x(v.get(), 30.0f), g.top + 20, 0x00FA9A));
}
