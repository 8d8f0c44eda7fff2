// The trace renderer: incremental updates leave exactly the new traces on the
// graticule (nothing of the old ones), erase-all leaves no pixel behind, and
// segments are clipped to their window.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/unit/view_fixture.h"

using viewtest::ViewOptions;
using viewtest::ViewTest;

namespace {
constexpr u32 WHITE = 0xFFFFFF;
}

class RenderTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        rng_.seed(2817);
    }

    void blank() {
        form_->canvas().clear(host(0xF7F7F7));
        sview_draw_graticule(v.get());
    }

    // Random walks, with now and then a jump beyond the clip rectangle.
    void random_traces(u16 count, u16 width, u16 height) {
        std::uniform_int_distribution<int> step(-40, 40), jump(0, 30);
        for (TracePoint* pts : {v->new_a, v->new_b}) {
            int y = height / 2;
            for (u16 i = 0; i < TRACE_ARRAY_POINTS; ++i) {
                y += step(rng_);
                if (y < 0) y = 0;
                if (y > height + 20) y = height + 20;
                const int x = i * width / (count > 1 ? count - 1 : 1) + (jump(rng_) == 0 ? 200 : 0);
                pts[i] = TracePoint{u16(x), u16(y)};
            }
        }
        v->new_count = count;
    }

    // Pixels inside the graticule that are not background.
    std::vector<int> marks() const {
        std::vector<int> out;
        const Rect& g = v->graticule;
        for (int y = g.top + 1; y < g.bottom; ++y)
            for (int x = g.left + 1; x < g.right; ++x)
                if (!is(x, y, WHITE)) out.push_back(y * 800 + x);
        return out;
    }

    // What the new traces paint on a clean graticule.
    std::vector<int> fresh_marks(void (*update)(ScopeView*)) {
        const ScopeView keep = *v;
        blank();
        v->redraw_all = 1;
        update(v.get());
        std::vector<int> m = marks();
        *v = keep;
        return m;
    }

    // The old traces drawn as the previous frame, then the update to the new
    // ones: every mark left is a pixel of the new traces, and every pixel of
    // the new traces is there: erasing the old ones cut no hole where they
    // crossed.
    void expect_update_leaves_the_new_traces(void (*update)(ScopeView*)) {
        const std::vector<int> expected = fresh_marks(update);
        // fresh_marks redrew the screen; bring back the previous frame.
        blank();
        v->redraw_all = 1;
        const u16 new_count = v->new_count;
        TracePoint na[TRACE_ARRAY_POINTS], nb[TRACE_ARRAY_POINTS];
        std::copy(v->new_a, v->new_a + TRACE_ARRAY_POINTS, na);
        std::copy(v->new_b, v->new_b + TRACE_ARRAY_POINTS, nb);
        std::copy(v->old_a, v->old_a + TRACE_ARRAY_POINTS, v->new_a);
        std::copy(v->old_b, v->old_b + TRACE_ARRAY_POINTS, v->new_b);
        v->new_count = v->old_count;
        update(v.get());
        std::copy(na, na + TRACE_ARRAY_POINTS, v->new_a);
        std::copy(nb, nb + TRACE_ARRAY_POINTS, v->new_b);
        v->new_count = new_count;

        update(v.get());
        const std::vector<int> now = marks();
        for (int p : now)
            ASSERT_TRUE(std::binary_search(expected.begin(), expected.end(), p))
                << "leftover at " << p % 800 << "," << p / 800 << " after count " << new_count;
        for (int p : expected)
            ASSERT_TRUE(std::binary_search(now.begin(), now.end(), p))
                << "hole at " << p % 800 << "," << p / 800 << " after count " << new_count;
    }

    void run_sequence(void (*update)(ScopeView*), u16 width, u16 max_count) {
        const u16 height = u16(v->trace_bottom - v->trace_top);
        const u16 counts[] = {120, 120, 40, 1, 0, 200, 300, 2, max_count, 75, 160};
        blank();
        for (u16 n : counts) {
            random_traces(n, width, height);
            expect_update_leaves_the_new_traces(update);
            if (HasFatalFailure()) return;
            EXPECT_EQ(v->old_count, std::min<u16>(n, max_count));
            EXPECT_EQ(v->redraw_all, 0);
        }
        sview_erase_traces(v.get());
        EXPECT_TRUE(marks().empty());
        EXPECT_EQ(v->redraw_all, 1);
    }

    std::mt19937 rng_;
};

TEST_F(RenderTest, SingleViewUpdatesAndErasesWithoutLeftovers) {
    lay_out();
    run_sequence(sview_trace_update, u16(v->graticule.right - v->graticule.left), TRACE_ARRAY_POINTS);
}

TEST_F(RenderTest, OneChannelLeavesTheSecondArrayUndrawn) {
    mode_current.channel_count = 1;
    lay_out();
    blank();
    for (u16 i = 0; i < 10; ++i) {
        v->new_a[i] = TracePoint{u16(i * 10), 50};
        v->new_b[i] = TracePoint{u16(i * 10), 150};
    }
    v->new_count = 10;
    sview_trace_update(v.get());
    EXPECT_TRUE(is(v->graticule.left + 40, v->trace_bottom - 50, SCOPE_VIEW_DEFAULT_STYLE.channel_a_colour));
    EXPECT_TRUE(is(v->graticule.left + 40, v->trace_bottom - 150, WHITE));
}

TEST_F(RenderTest, SplitViewsUpdateAndEraseEveryWindow) {
    mode_load_preset(58);
    lay_out();
    run_sequence(sview_trace_update_split, u16(v->window[0].right - v->window[0].left), TRACE_WINDOW_POINTS);

    mode_load_preset(59);
    lay_out();
    run_sequence(sview_trace_update_split, u16(v->window[0].right - v->window[0].left), TRACE_WINDOW_POINTS);
}

// Neighbouring windows share a column: a window's new trace may come back
// into it from beyond its right edge, and the next window's old trace may
// start in it. Every window's old trace is erased before any new one is
// drawn, or erasing the neighbour's old trace cuts a hole into the new one.
TEST_F(RenderTest, SplitViewsEraseEveryOldTraceBeforeDrawingANewOne) {
    for (u8 preset : {58, 59}) {
        mode_load_preset(preset);
        lay_out();
        const u8 count = v->window_count;
        ASSERT_GE(count, 2);
        const s32 width = v->window[0].right - v->window[0].left;
        for (u8 k = 0; k + 1 < count; ++k) {
            SCOPED_TRACE("windows " + std::to_string(k + 1) + " and " + std::to_string(k + 2) + " of " +
                         std::to_string(count));
            // Window k's points: the A or B array, first or second half.
            auto points = [&](TracePoint* a, TracePoint* b, u8 w) {
                return (w % 2 == 0 ? a : b) + (w < 2 ? 0 : TRACE_WINDOW_POINTS);
            };
            // Every window a short trace near its bottom, old and new alike.
            for (u8 w = 0; w < count; ++w)
                for (TracePoint* p : {points(v->old_a, v->old_b, w), points(v->new_a, v->new_b, w)}) {
                    p[0] = TracePoint{20, 5};
                    p[1] = TracePoint{40, 5};
                }
            const u16 row = 100;
            TracePoint* comes_back = points(v->new_a, v->new_b, k);
            comes_back[0] = TracePoint{u16(width + 100), row};
            comes_back[1] = TracePoint{u16(width - 30), row};
            TracePoint* leaves = points(v->old_a, v->old_b, u8(k + 1));
            leaves[0] = TracePoint{0, row};
            leaves[1] = TracePoint{30, row};
            v->new_count = v->old_count = 2;
            expect_update_leaves_the_new_traces(sview_trace_update_split);
            EXPECT_TRUE(is(v->window[k + 1].left, v->trace_bottom - row, v->style.window_colour[k]));
        }
    }
}

TEST_F(RenderTest, SegmentsAreClippedAndLeaveOutTheirEnd) {
    lay_out();
    blank();
    const Rect clip{v->graticule.left, s16(v->trace_top), s16(v->graticule.right - 1), s16(v->trace_bottom)};
    const TracePoint a{0, 100}, b{800, 100};
    sview_draw_segment(&clip, &a, &b, 0x0000FF);
    const int row = v->trace_bottom - 100;
    EXPECT_TRUE(is(v->graticule.left, row, 0x0000FF));
    EXPECT_TRUE(is(v->graticule.right - 2, row, 0x0000FF));
    // Cut at gx1 - 1, whose pixel is the line's end point and left out.
    EXPECT_TRUE(is(v->graticule.right - 1, row, WHITE));
    EXPECT_TRUE(is(v->graticule.right, row, 0x000000));

    const TracePoint c{10, 1000}, d{20, 2000};  // wholly above the clip
    sview_draw_segment(&clip, &c, &d, 0x0000FF);
    for (int y = v->graticule.top + 1; y < v->trace_top; ++y)
        for (int x = v->graticule.left + 1; x < v->graticule.right; ++x) ASSERT_TRUE(is(x, y, WHITE));
}

TEST_F(RenderTest, EraseRightAfterLayoutDoesNothing) {
    lay_out();
    blank();
    v->redraw_all = 0;
    v->old_a[0] = TracePoint{0, 0};
    v->old_a[1] = TracePoint{300, 300};
    sview_erase_traces(v.get());
    EXPECT_EQ(v->redraw_all, 0);
    EXPECT_EQ(v->old_count, 0);
}
