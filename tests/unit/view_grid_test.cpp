// The graticule's overlays: the dotted grid, the trigger-level marker with
// its row mapping and the trigger-time marker.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/sim.h"
#include "board/bc_settings.h"
#include "board/rtl_random.h"
#include "editions/edition.h"
#include "scope/scope_view_internal.h"
#include "scope/trace_build.h"
#include "tests/unit/view_fixture.h"

using viewtest::ViewOptions;
using viewtest::ViewTest;

namespace {

constexpr u32 WHITE = 0xFFFFFF;
constexpr u32 BLACK = 0x000000;

}  // namespace

class GridTest : public ViewTest {
protected:
    void sweep(f32 window, f32 pretrigger) {
        mode_current.sweep_window = window;
        mode_current.pretrigger = pretrigger;
        lay_out();
        form_->canvas().clear(host(0xF7F7F7));
        sview_draw_graticule(v.get());
    }
    // Rows of the horizontal grid lines (channel A's divisions).
    bool on_grid_row(int y) const {
        for (int k = 0; k <= 10; ++k)
            if (y == v->trace_top + int(k * 36.9f)) return true;
        return false;
    }
    // A dotted grid column: 5 solid pixels at each end, 2 of every 10 between.
    void expect_dotted_column(int x) {
        const int top = v->graticule.top, len = v->graticule.bottom - top;
        for (int k = 0; k < len; ++k) {
            if (on_grid_row(top + k)) continue;
            const bool ink = k < 5 || k >= len - 5 || (k - 5) % 10 < 2;
            EXPECT_EQ(host_pixel(x, top + k), host(ink ? BLACK : WHITE)) << "x " << x << " row " << top + k;
        }
    }
    // Pixels other than the background in a column, apart from the rows of
    // the horizontal grid lines.
    int ink_in_column(int x, int y0, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) n += !on_grid_row(y) && host_pixel(x, y) != host(WHITE);
        return n;
    }
};

TEST_F(GridTest, DottedLinesAtTheDivisionsAndAGapAtTheTriggerInstant) {
    // 10 ms window, 1 ms pretrigger: axis -1 .. 9 ms, 49.3 columns a division.
    sweep(0.01f, 0.001f);
    sview_draw_grid(v.get());
    const int gl = v->graticule.left, top = v->graticule.top, bottom = v->graticule.bottom;
    expect_dotted_column(gl + 98);   // t = 1 ms
    expect_dotted_column(gl + 443);  // t = 8 ms
    // t = 0 is left to the dashed time marker; the minor ticks stay.
    EXPECT_EQ(ink_in_column(gl + 49, top + 1, bottom - 4), 0);
    EXPECT_TRUE(is(gl + 49, bottom - 1, BLACK));
    // The edges carry no grid line of their own.
    EXPECT_EQ(ink_in_column(gl + 1, top + 1, bottom - 3), 0);

    // Trigger off: the line at t = 0 is drawn.
    mode_current.trigger_mode = TRIG_MODE_OFF;
    sweep(0.01f, 0.001f);
    sview_draw_grid(v.get());
    expect_dotted_column(gl + 49);
}

TEST_F(GridTest, CentreLineIsLeftToTheTimeMarkerWhateverTheSteps) {
    // Axis -5 .. 5 ms in steps of 1, and -0.5 .. 0.5 ms in steps of 0.1,
    // which a running single-precision sum passes as -1.5e-8: both divisions
    // at t = 0 are the trigger instant's, where the dashed marker stands.
    for (f32 window : {0.01f, 0.001f}) {
        sweep(window, window / 2);
        sview_draw_grid(v.get());
        const int centre = v->graticule.left + (v->graticule.right - v->graticule.left) / 2;
        EXPECT_EQ(ink_in_column(centre, v->graticule.top + 1, v->graticule.bottom - 4), 0) << window;
    }
    // The walk starts on the left edge's division, -0.5, though -0.5 / 0.1
    // is -4.99999992 in single precision.
    const sview_detail::TimeDivisions d = sview_detail::time_divisions(v.get(), 1, 10);
    EXPECT_EQ(d.first, -5);
    EXPECT_EQ(d.last, 5);
    EXPECT_EQ(sview_detail::division_value(d, 0), 0.0f);
}

TEST_F(GridTest, CursorColumnsAndRowsAreLeftOut) {
    mode_current.sweep_window = 0.01f;
    mode_current.pretrigger = 0.001f;
    lay_out({1, 0});
    // Put X1 on the division at t = 1 ms and Y1 on a value division.
    const int gl = v->graticule.left;
    const int x = gl + int((1.0 + 1.0) * (v->graticule.right - gl) / 10.0);
    int y = v->trace_top + int(2 * ((v->trace_bottom - v->trace_top) / 10.0f));
    f32 px = 0, py = 0;
    for (f32 p = 0; p < 100; p += 0.01f) {
        if (px == 0 && sview_cursor_x(v.get(), p) == x) px = p;
        if (py == 0 && sview_cursor_y(v.get(), p) == y) py = p;
    }
    ASSERT_GT(px, 0);
    ASSERT_GT(py, 0);
    v->cursor_pos[CURSOR_X1] = px;
    v->cursor_pos[CURSOR_Y1] = py;
    form_->canvas().clear(host(0xF7F7F7));
    sview_draw_graticule(v.get());
    sview_draw_grid(v.get());
    EXPECT_EQ(ink_in_column(x, v->graticule.top + 6, v->graticule.bottom - 6) , 0);
    int ink = 0;
    for (int c = gl + 6; c < v->graticule.right - 6; ++c) ink += host_pixel(c, y) != host(WHITE);
    EXPECT_EQ(ink, 0);
}

TEST_F(GridTest, EraseLeavesTheGraticuleClean) {
    sweep(0.01f, 0.001f);
    sview_draw_grid(v.get());
    sview_erase_grid(v.get());
    const Rect& g = v->graticule;
    for (int y = g.top + 1; y < g.bottom; ++y)
        for (int x = g.left + 1; x < g.right; ++x) ASSERT_TRUE(is(x, y, WHITE)) << x << "," << y;

    mode_load_preset(58);  // four windows keep their separators
    lay_out();
    form_->canvas().clear(host(0xF7F7F7));
    sview_draw_graticule(v.get());
    sview_draw_grid(v.get());
    EXPECT_TRUE(is(v->window[2].left, g.top + 100, SCOPE_VIEW_DEFAULT_STYLE.window_colour[2]));
    sview_erase_grid(v.get());
    for (int y = g.top + 1; y < g.bottom - 3; ++y)
        for (int x = g.left + 1; x < g.right; ++x) {
            bool separator = false;
            for (int k = 1; k < 4; ++k) separator |= x == v->window[k].left;
            if (!separator) {
                ASSERT_TRUE(is(x, y, WHITE)) << x << "," << y;
            }
        }
}

TEST_F(GridTest, LevelMappingRefusesWithoutTrigger) {
    LevelMapping m{};
    lay_out();
    m.row = 200;
    EXPECT_EQ(sview_level_to_y(v.get(), &m), 0);
    EXPECT_EQ(sview_level_from_y(v.get(), &m), 0);

    mode_current.trigger_mode = TRIG_MODE_OFF;
    lay_out();
    EXPECT_EQ(sview_level_to_y(v.get(), &m), SVIEW_NO_TRIGGER);
    EXPECT_EQ(sview_level_from_y(v.get(), &m), SVIEW_NO_TRIGGER);
    EXPECT_EQ(v->level_shown, 0);

    mode_load_preset(20);  // roll
    lay_out();
    EXPECT_EQ(sview_level_to_y(v.get(), &m), SVIEW_NO_TRIGGER);
    EXPECT_EQ(sview_level_from_y(v.get(), &m), SVIEW_NO_TRIGGER);
    EXPECT_EQ(v->level_shown, 0);
}

TEST_F(GridTest, LevelRowIsTheRowOfATraceAtTheLevel) {
    // +-20 V over 369 rows from row 46: 9.225 rows a volt. A row covers
    // the levels from its top edge to the next row's, as a trace's does.
    struct Case { f32 level; int row; } cases[] = {
        {0.25f, 228},   // 182.19 rows below the top
        {0.2f, 228},    // 182.66
        {0.1f, 229},    // 183.58
        {-20.0f, 415},  // the bottom value is the trace bottom
        {20.0f, 46},
    };
    for (const Case& c : cases) {
        mode_current.trigger_level = c.level;
        lay_out();
        LevelMapping m{};
        ASSERT_EQ(sview_level_to_y(v.get(), &m), 0) << c.level;
        EXPECT_EQ(int(m.row), c.row) << c.level;
        EXPECT_EQ(v->level_in_range, 1);
        EXPECT_EQ(v->level_row, c.row);
        EXPECT_EQ(int(v->level_arrow[0].x), v->graticule.left + 12);
        EXPECT_EQ(int(v->level_arrow[0].y), c.row);
    }
}

TEST_F(GridTest, LevelOffScreenGivesACornerArrow) {
    mode_current.trigger_level = 25.0f;
    lay_out();
    LevelMapping m{};
    EXPECT_EQ(sview_level_to_y(v.get(), &m), SVIEW_LEVEL_OFF_SCREEN);
    EXPECT_EQ(m.side, 2);
    EXPECT_EQ(v->level_in_range, 0);
    EXPECT_EQ(int(v->level_arrow[0].x), v->graticule.left);
    EXPECT_EQ(int(v->level_arrow[0].y), v->graticule.top);
    EXPECT_EQ(int(v->level_arrow[1].y), v->graticule.top + 10);

    // Inverted, the same level lies beyond the bottom end.
    mode_current.channel[0].inverted = 1;
    lay_out();
    EXPECT_EQ(sview_level_to_y(v.get(), &m), SVIEW_LEVEL_OFF_SCREEN);
    EXPECT_EQ(m.side, 1);
    EXPECT_EQ(int(v->level_arrow[0].y), v->graticule.bottom);

    // Source B with two channels puts the marker on B's edge and scale;
    // with one channel the source is ignored.
    mode_current.channel[0].inverted = 0;
    mode_current.source = 2;
    mode_current.channel[1].range = 0;  // +-200 mV
    mode_current.trigger_level = 0.1f;
    lay_out();
    EXPECT_EQ(sview_level_to_y(v.get(), &m), 0);
    EXPECT_EQ(m.channel, 1);
    EXPECT_EQ(int(v->level_arrow[0].x), v->graticule.right - 12);
    EXPECT_EQ(v->level_colour, SCOPE_VIEW_DEFAULT_STYLE.channel_b_colour);
    mode_current.channel_count = 1;
    lay_out();
    EXPECT_EQ(sview_level_to_y(v.get(), &m), 0);
    EXPECT_EQ(m.channel, 0);
}

TEST_F(GridTest, RowToLevelAndBackKeepsTheRow) {
    struct Case { u8 inverted; s32 offset; } cases[] = {{0, 0}, {0, 3}, {1, 0}, {1, -2}};
    for (const Case& c : cases) {
        mode_current.channel[0].inverted = c.inverted;
        mode_current.channel[0].offset = c.offset;
        lay_out();
        int checked = 0;
        for (int row = v->trace_top; row <= v->trace_bottom; ++row) {
            LevelMapping m{};
            m.row = u16(row);
            ASSERT_EQ(sview_level_from_y(v.get(), &m), 0);
            mode_current.trigger_level = m.level;
            LevelMapping back{};
            const u16 r = sview_level_to_y(v.get(), &back);
            ASSERT_EQ(r, 0) << row;
            EXPECT_NEAR(back.row, row, 1) << "inverted " << int(c.inverted) << " offset " << c.offset;
            ++checked;
        }
        EXPECT_EQ(checked, v->trace_bottom - v->trace_top + 1);
    }
}

TEST_F(GridTest, RowToLevelOfADamagedOffsetStaysFarOffTheScale) {
    // An inverted unipolar channel with an offset no panel allows, as a
    // damaged stored setup may bring it: the level lies far below the scale.
    mode_current.channel[0].unipolar = 1;
    mode_current.channel[0].inverted = 1;
    // 36 rows a division times 10^8 divisions does not fit 32 bits.
    mode_current.channel[0].offset = -100000000;
    lay_out();
    LevelMapping m{};
    m.row = v->trace_top;
    ASSERT_EQ(sview_level_from_y(v.get(), &m), 0);
    const f32 level = m.level;  // the record is packed
    EXPECT_TRUE(std::isfinite(level));
    EXPECT_LT(level, -1e7f);
}

// Every level a tap or swipe on the graticule can set, with any probe, range,
// switch and offset the file check lets through, is one a stored file may
// hold: set on channel A and stored as it is, after the source moved to a
// channel whose probe shows far less, and after the probe of channel A was
// changed where the probe may be picked.
TEST_F(GridTest, EveryLevelTheGraticuleGivesPassesTheFileCheck) {
    const u16 texts = static_cast<u16>(edition_text_count());
    const ViewOptions views[] = {ViewOptions{}, ViewOptions{1, 1, 799}};
    int checked = 0;
    for (u16 probe = 0; probe < PROBE_COUNT; ++probe) {
        const ProbeRecord& p = PROBE_TABLE[probe];
        for (u8 range = p.range_lowest; range <= p.range_highest; ++range)
            for (u8 switches = 0; switches < 4; ++switches)
                for (s32 offset = -10; offset <= 10; ++offset)
                    for (const ViewOptions& o : views) {
                        mode_load_preset(0);
                        ChannelSetup& a = mode_current.channel[0];
                        a.probe = probe;
                        a.range_lowest = p.range_lowest;
                        a.range_highest = p.range_highest;
                        a.range = range;
                        a.unipolar = switches & 1;
                        a.inverted = switches >> 1;
                        a.offset = offset;
                        lay_out(o);
                        for (const s16 row : {v->graticule.top, v->graticule.bottom}) {
                            LevelMapping m{};
                            m.row = static_cast<u16>(row);
                            ASSERT_EQ(sview_level_from_y(v.get(), &m), 0);
                            DeviceMode fixed = mode_current;
                            fixed.trigger_level = m.level;
                            for (ChannelSetup& c : fixed.channel) c.probe_enabled = 0;
                            ASSERT_EQ(mode_is_valid(&fixed, texts), 1)
                                << "probe " << probe << " range " << int(range) << " offset " << offset;

                            DeviceMode carried = fixed;
                            carried.source = 2;
                            ChannelSetup& b = carried.channel[1];
                            b.probe = 6;
                            b.range_lowest = b.range = 0;
                            b.range_highest = 0;
                            ASSERT_EQ(mode_is_valid(&carried, texts), 1) << "probe " << probe;

                            DeviceMode picked = carried;
                            picked.channel[0] = picked.channel[1];
                            for (ChannelSetup& c : picked.channel) c.probe_enabled = 1;
                            ASSERT_EQ(mode_is_valid(&picked, texts), 1) << "probe " << probe;
                            ++checked;
                        }
                    }
    }
    EXPECT_EQ(checked, 40 * 4 * 21 * 2 * 2);
}

TEST_F(GridTest, LevelMarkerDrawsAndErases) {
    mode_current.trigger_level = 4.0f;
    sweep(0.01f, 0.001f);
    sview_layout_level_marker(v.get());
    sview_draw_trigger_level_marker(v.get());
    const int row = v->level_row, gl = v->graticule.left;
    const u32 blue = SCOPE_VIEW_DEFAULT_STYLE.channel_a_colour;
    // Dashes: 7 solid, then 7 on 3 off.
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(is(gl + k, row, blue));
    for (int k = 20; k < 40; ++k) EXPECT_EQ(is(gl + k, row, blue), (k - 7) % 10 < 7) << k;
    EXPECT_TRUE(is(gl + 4, row + 3, blue));  // inside the arrow
    sview_erase_trigger_level_marker(v.get());
    for (int y = row - 8; y <= row + 8; ++y)
        for (int x = gl + 1; x < v->graticule.right; ++x) ASSERT_FALSE(is(x, y, blue)) << x << "," << y;
}

TEST_F(GridTest, TimeMarkerAtTheEdgeIsOnlyATriangle) {
    sweep(0.01f, 0.0f);
    sview_draw_trigger_time_marker(v.get());
    const int gl = v->graticule.left, gb = v->graticule.bottom;
    EXPECT_TRUE(is(gl + 1, gb - 11, BLACK));
    EXPECT_TRUE(is(gl + 6, gb - 1, BLACK));
    EXPECT_TRUE(is(gl + 6, gb - 6, WHITE));  // right-angled, apex above the edge
    EXPECT_EQ(ink_in_column(gl + 1, v->graticule.top + 1, gb - 13), 0);

    // Inside the axis: a dashed column and a centred triangle. The erase
    // takes the triangle off above the bottom edge; only the marker's own
    // column is cleared through the edge, which the callers' tick redraw
    // restores.
    sweep(0.01f, 0.005f);
    sview_draw_trigger_time_marker(v.get());
    const int x = gl + int(5 * (v->graticule.right - gl) / 10.0f);
    const int top = v->graticule.top;
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(is(x, top + k, BLACK));
    for (int k = 7; k < 100; ++k) EXPECT_EQ(is(x, top + k, BLACK), (k - 7) % 10 < 7) << k;
    EXPECT_TRUE(is(x - 6, gb - 1, BLACK));
    EXPECT_TRUE(is(x + 6, gb - 1, BLACK));
    sview_erase_trigger_time_marker(v.get());
    EXPECT_EQ(ink_in_column(x, top + 1, gb - 1), 0);
    EXPECT_EQ(ink_in_column(x - 6, top + 1, gb - 1), 0);
    for (int c = gl; c <= v->graticule.right; ++c) {
        if (c == x) continue;
        EXPECT_TRUE(is(c, gb, BLACK)) << c;
    }
}

// Every division of channel A's scale gets its dotted row, for every probe
// and range, unipolar or bipolar, upright or inverted: the rows are the
// divisions themselves, not a running sum that can pass the top of the
// scale a hair early and lose its last row.
TEST_F(GridTest, EveryValueDivisionHasItsRow) {
    mode_current.sweep_window = 0.01f;
    mode_current.pretrigger = 0.001f;
    int cases = 0;
    for (u16 probe = 0; probe < PROBE_COUNT; ++probe) {
        const ProbeRecord& p = PROBE_TABLE[probe];
        for (u8 range = p.range_lowest; range <= p.range_highest && range < RANGE_COUNT; ++range) {
            for (u8 polarity = 0; polarity < 4; ++polarity) {
                ChannelSetup& a = mode_current.channel[0];
                a.probe = probe;
                a.range = range;
                a.unipolar = polarity & 1;
                a.inverted = (polarity >> 1) & 1;
                lay_out();
                form_->canvas().clear(host(0xF7F7F7));
                sview_draw_graticule(v.get());
                sview_draw_grid(v.get());
                const int divisions = v->style.y_divisions;
                const int height = v->trace_bottom - v->trace_top;
                for (int k = 0; k <= divisions; ++k) {
                    const int y = v->trace_top + k * height / divisions;
                    EXPECT_TRUE(is(v->graticule.left + 2, y, BLACK) && is(v->graticule.right - 2, y, BLACK))
                        << "probe " << probe << " range " << int(range) << " unipolar " << int(a.unipolar)
                        << " inverted " << int(a.inverted) << ": no row at division " << k << " (row " << y << ")";
                }
                ++cases;
            }
        }
    }
    EXPECT_GT(cases, 100);
}

// The rail pressure sensor gives 0.5 V at 0 MPa and 4.5 V at 150 MPa. Its
// trace puts 0 V on the bottom row like any unipolar channel, so the scale
// beside it must read (volts - 0.5 V) / scale there: a row at 1.3 V reads
// 30 MPa, and the trigger marker at a level stands where the trace crosses
// it, in either orientation.
TEST_F(GridTest, ASensorsOffsetMovesItsScaleWithTheTrace) {
    ChannelSetup& a = mode_current.channel[0];
    a.probe = 9;
    a.range = 4;  // 5 V
    a.unipolar = 1;
    a.offset = 0;
    mode_current.source = 1;
    struct Case { f32 volts, mpa; } cases[] = {{0.5f, 0.0f}, {1.3f, 30.0f}, {4.5f, 150.0f}};
    for (u8 inverted = 0; inverted < 2; ++inverted) {
        a.inverted = inverted;
        lay_out();
        const f32 zero = inverted ? v->scale[0].top_value : v->scale[0].bottom_value;
        const f32 full = inverted ? v->scale[0].bottom_value : v->scale[0].top_value;
        EXPECT_NEAR(zero, -18.75f, 0.01f) << "inverted " << +inverted;
        EXPECT_NEAR(full, 168.75f, 0.01f) << "inverted " << +inverted;
        const int height = v->trace_bottom - v->trace_top;
        for (const Case& c : cases) {
            mode_current.trigger_level = c.volts;
            lay_out();
            LevelMapping m{};
            ASSERT_EQ(sview_level_to_y(v.get(), &m), 0) << c.volts;
            EXPECT_NEAR(m.level, c.mpa, 0.01f) << c.volts;
            const double share = c.volts / 5.0 * height;
            const double trace_row = inverted ? v->trace_top + share : v->trace_bottom - share;
            EXPECT_NEAR(m.row, trace_row, 1.0) << "inverted " << +inverted << ", " << c.volts << " V";
            LevelMapping back{};
            back.row = m.row;
            ASSERT_EQ(sview_level_from_y(v.get(), &back), 0);
            EXPECT_NEAR(back.level, c.volts, 5.0 / height) << "inverted " << +inverted << ", " << c.volts << " V";
        }
    }
}

// A steady level against the scale beside it, for every probe and range,
// unipolar or bipolar, upright or inverted, with and without an offset: the
// trace stands on the row that the grid's rows and the numbers at them give
// its value, within a pixel. The rail pressure sensor's 0.5 V at 0 MPa is
// the probe offset, bipolar as well as unipolar. The codes reach both ends,
// zero, and codes a hair above a whole number of steps (208 is 12.6 V on
// the 20 V range).
//
// Levels between two codes, as the front end samples them: a steady level
// is drawn on the row of its nearest code, so within half a code of its
// value, and a noisy one's drawn rows average there too. The levels are
// 14 V and 12.5 V in the probe's unit (14 V on the 1:10 probe is code
// 145.78 on its 0 .. 100 V), and levels from 0.3 to 0.9 of a step above or
// below a code, either side of 0 V; the zero code stays 128.
TEST_F(GridTest, ASteadyLevelStandsOnTheRowOfItsValue) {
    cfg_defaults();
    cfg_settings.trace_style_single = 0;
    cfg_settings.points_per_screen = 200;
    mode_current.sampling_mode = SAMPLING_SINGLE;
    mode_current.time_mode = TIME_MODE_SWEEP;
    mode_current.trigger_mode = TRIG_MODE_OFF;  // no level marker in channel A's colour
    mode_current.channel_count = 1;
    mode_current.sweep_window = 0.01f;
    mode_current.pretrigger = 0.0f;
    std::memset(&acq_snapshot, 0, sizeof acq_snapshot);
    acq_snapshot.regs.period = 50000;  // 200 samples over the 10 ms
    acq_snapshot.regs.samples = 200;
    acq_snapshot.time_mode = TIME_MODE_SWEEP;
    acq_regs.channel_mask = 1;
    const u8 codes[] = {1, 20, 70, 127, 128, 129, 160, 208, 230, 254};
    const double unit_levels[] = {14.0, 12.5};                                 // in the probe's unit
    const double step_levels[] = {-90.8, -40.3, -0.3, 0.3, 17.78, 80.6, 110.9};  // in codes from 128
    // A flat signal for the simulator to sample.
    static WaveformTable flat;
    flat.count = 2;
    rtl_srand(55);
    int levels = 0, off_step = 0;
    for (u16 probe = 0; probe < PROBE_COUNT; ++probe) {
        const ProbeRecord& p = PROBE_TABLE[probe];
        for (u8 range = p.range_lowest; range <= p.range_highest && range < RANGE_COUNT; ++range)
            for (u8 switches = 0; switches < 4; ++switches)
                for (s32 offset : {0, 2, -3}) {
                    ChannelSetup& a = mode_current.channel[0];
                    a.probe = probe;
                    a.range = range;
                    a.unipolar = switches & 1;
                    a.inverted = switches >> 1;
                    a.offset = offset;
                    acq_snapshot.range_codes[0] = acq_request.range_codes[0] = range;
                    lay_out();
                    form_->canvas().clear(host(0xF7F7F7));
                    sview_redraw(v.get());
                    const std::string what = "probe " + std::to_string(probe) + " range " +
                                             std::to_string(range) + " unipolar " + std::to_string(a.unipolar) +
                                             " inverted " + std::to_string(a.inverted) + " offset " +
                                             std::to_string(offset);
                    // The grid's rows, top to bottom: dots 15 and 25 columns in.
                    std::vector<int> rows;
                    for (int y = v->graticule.top + 1; y < v->graticule.bottom; ++y)
                        if (is(v->graticule.left + 15, y, BLACK) && is(v->graticule.left + 25, y, BLACK))
                            rows.push_back(y);
                    ASSERT_EQ(rows.size(), 11u) << what;
                    // The numbers at them: the top one moved down by the
                    // offset's divisions, one division less at each row.
                    const ScopeChannelScale& s = v->scale[0];
                    const double dv = (double(s.top_value) - s.bottom_value) / 10.0;
                    const double top = s.top_value - offset * dv;
                    // The unit's prefix the numbers carry (mV, kV, mA ...).
                    const double fs = RANGE_FULL_SCALE_V[range];
                    const double prefix = (a.inverted ? s.bottom_value : s.top_value) / ((fs - p.offset) / p.scale);
                    const int column = v->graticule.left + (v->graticule.right - v->graticule.left) / 2;
                    for (u8 code : codes) {
                        int steps = code - 128;
                        if (a.unipolar && steps < 0) steps = 0;
                        const double value = (steps * fs / 127.0 - p.offset) / p.scale * prefix;
                        const double k = (top - value) / dv;  // divisions below the top row
                        if (k < 0.0 || k > 10.0) continue;    // moved off the graticule
                        const int k0 = k >= 10.0 ? 9 : int(k);
                        const double expected = rows[k0] + (k - k0) * (rows[k0 + 1] - rows[k0]);
                        std::memset(acq_buffer_a, code, ACQ_BUFFER_SIZE);
                        TraceRequest req{v.get(), v->left_edge_time, 0};
                        trace_build(&req);
                        std::vector<int> drawn;
                        for (int y = v->graticule.top; y <= v->graticule.bottom; ++y)
                            if (is(column, y, SCOPE_VIEW_DEFAULT_STYLE.channel_a_colour)) drawn.push_back(y);
                        ASSERT_EQ(drawn.size(), 1u) << what << " code " << int(code);
                        EXPECT_NEAR(drawn[0], expected, 1.0)
                            << what << " code " << int(code) << ": " << value << " " << s.unit_text;
                        // The trigger marker of that level stands on the trace.
                        mode_current.trigger_mode = TRIG_MODE_REPEAT;
                        mode_current.trigger_level = static_cast<f32>(steps * fs / 127.0);
                        LevelMapping m{};
                        ASSERT_EQ(sview_level_to_y(v.get(), &m), 0) << what << " code " << int(code);
                        EXPECT_EQ(int(m.row), drawn[0]) << what << " code " << int(code) << ": marker";
                        mode_current.trigger_mode = TRIG_MODE_OFF;
                        ++levels;
                    }

                    // The rows a column of the graticule shows channel A on,
                    // and the rows of the points built, counted up from the
                    // trace bottom.
                    auto drawn_rows = [&] {
                        std::vector<int> drawn;
                        for (int y = v->graticule.top; y <= v->graticule.bottom; ++y)
                            if (is(column, y, SCOPE_VIEW_DEFAULT_STYLE.channel_a_colour)) drawn.push_back(y);
                        return drawn;
                    };
                    std::vector<double> inputs;
                    for (double u : unit_levels) inputs.push_back(u * p.scale + p.offset);
                    for (double k : step_levels) inputs.push_back(k / 127.0 * fs);
                    // Rows per code on the trace, and the nearest code of a level.
                    const double code_rows = double(v->trace_bottom - v->trace_top) / (a.unipolar ? 127.0 : 254.0);
                    for (double input : inputs) {
                        const double steps = input / fs * 127.0;
                        if (std::fabs(steps) > 124.0) continue;   // clipped, or at the noise's ends
                        const int nearest = 128 + int(std::lround(steps));
                        const int shown = a.unipolar && nearest < 128 ? 0 : nearest - 128;
                        const double k = (top - (shown * fs / 127.0 - p.offset) / p.scale * prefix) / dv;
                        if (k < 0.2 || k > 9.8) continue;        // at or off the graticule's edges
                        const std::string level = what + ": " + std::to_string(input) + " V at the input, " +
                                                  std::to_string(steps + 128.0) + " codes";

                        std::memset(acq_buffer_a, nearest, ACQ_BUFFER_SIZE);
                        TraceRequest req{v.get(), v->left_edge_time, 0};
                        trace_build(&req);
                        const std::vector<int> of_code = drawn_rows();
                        const u16 code_y = v->new_a[0].y;

                        acq_fill_channel(1, range, static_cast<f32>(input));
                        trace_build(&req);
                        EXPECT_EQ(drawn_rows(), of_code) << level << ": not drawn as its nearest code " << nearest;

                        // Noisy: the simulator samples the level.
                        flat.points[0] = WavePoint{0.0f, static_cast<f32>(input)};
                        flat.points[1] = WavePoint{20.0f, static_cast<f32>(input)};
                        SimWave wave(&flat);
                        const SimRange sr = sim_range(range);
                        for (u32 i = 0; i < 200; ++i) acq_buffer_a[i] = sim_sample(wave, u64(i) * 50000u, sr);
                        trace_build(&req);
                        if (a.unipolar && nearest < 131) continue;   // its noise below 0 V reads 0 V
                        double sum = 0.0;
                        for (int i = 0; i < 150; ++i) sum += v->new_a[i].y;
                        EXPECT_NEAR(sum / 150.0, code_y, code_rows / 2.0)
                            << level << ": the noisy level's mean row against its nearest code " << nearest << "'s";
                        ++off_step;
                    }
                }
    }
    EXPECT_GT(levels, 3000);
    EXPECT_GT(off_step, 1000);
}
