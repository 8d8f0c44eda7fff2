// Every division of the time axis that the walk numbers gets its number, and
// the number reads the division's true value; the numbers of one axis have
// one style, as many decimals each as its most exact value needs: every range of the sweep, roll and recorder modes, the test
// library's setups, the single and the split views, with and without the
// cursors, live and in the viewer, in every edition. The numbers stand whole
// and apart, inside the view's frame.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "editions/edition.h"
#include "gui/gfx.h"
#include "scope/scope_screen.h"
#include "scope/scope_view_internal.h"
#include "tests/unit/view_fixture.h"

namespace {

struct Outer {
    const char* name;
    s16 top, right;
    u8 cursors;
};

const Outer OUTERS[] = {
    {"live, bar open", 2, 799 - SCOPE_BAR_OPEN_WIDTH, 0},
    {"live, bar open, cursors", 2, 799 - SCOPE_BAR_OPEN_WIDTH, 1},
    {"live, bar closed", 2, 799 - SCOPE_BAR_HANDLE_WIDTH, 0},
    {"live, bar closed, cursors", 2, 799 - SCOPE_BAR_HANDLE_WIDTH, 1},
    {"viewer", 32, 799 - SCOPE_BAR_OPEN_WIDTH, 0},
    {"viewer, cursors", 32, 799 - SCOPE_BAR_OPEN_WIDTH, 1},
};

// Closer than this, two numbers of the axis read as one string.
constexpr s32 MIN_GAP = 4;

// A setting as the user reads it: single precision holds 0.001 s as
// 0.0010000000475, the screen means one millisecond.
double as_meant(double x) {
    if (x == 0) return 0;
    const double scale = std::pow(10.0, 5 - std::floor(std::log10(std::fabs(x))));
    return std::round(x * scale) / scale;
}

}  // namespace

// One case per layout, so that ctest runs the layouts side by side.
class TimeNumbers : public viewtest::ViewTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        g_edition = &EDITION_BASIC;
        strtab_init(ui_text_table());
        ViewTest::TearDown();
    }

    void lay_out_in(const Outer& o) {
        lay_out({o.cursors, 0, o.right});
        v->outer.top = o.top;
        if (moved_on_ > 0) v->left_edge_time = static_cast<f32>(moved_on_);
        sview_layout(v.get());
    }

    // Checks the numbers of the current setup and layout against the
    // divisions of the axis the setup means; returns the first fault.
    std::string check_numbers() {
        const ScopeView& s = *v;
        const double factor = s.time_factor;
        const double span = as_meant(mode_time_window(&mode_current) * factor);
        const double start = moved_on_ > 0 ? as_meant(moved_on_ * factor) : -as_meant(mode_current.pretrigger * factor);
        const double end = start + span;
        u8 windows = 1;
        if (mode_current.sampling_mode != SAMPLING_SINGLE) windows = s.window_count;
        const double step = span / s.style.x_divisions;
        const int format_decimals = std::strcmp(s.time_format, "%3.0f") == 0 ? 0 : 1;
        // The decimals of every number on the axis, and whether one of its
        // values needs as many.
        int axis_decimals = -1;
        bool decimals_needed = false;

        TimeNumber n[64];
        const u16 count = sview_time_numbers(v.get(), n, 64);
        s32 band_left, band_right;
        sview_time_number_band(v.get(), &band_left, &band_right);
        // Where the divisions place the numbers: a number may be missing
        // only where it could not stand apart from its neighbours there.
        TimeNumber p[64];
        const u16 placed = sview_time_numbers_placed(v.get(), p, 64);
        auto tight = [&](u16 a, u16 b) { return p[b].left < p[a].left + p[a].width + MIN_GAP; };
        bool thinned = false;
        if (windows == 1)
            for (u16 k = 2; k + 1 < placed; ++k) thinned = thinned || tight(static_cast<u16>(k - 1), k);
        const long k_first = std::lround(std::ceil(start / step - 1e-6));
        const long k_last = std::lround(std::floor(end / step + 1e-6));
        u16 i = 0;
        s32 last_end = -100000;
        for (u8 w = 0; w < windows; ++w) {
            const s32 x0 = windows == 1 ? s.graticule.left : s.window[w].left;
            const double px = (s.graticule.right - s.graticule.left) / span / windows;
            for (long k = k_first; k <= k_last; ++k) {
                const double value = k * step;
                const double x = x0 + (value - start) * px;
                const std::string at = "division " + std::to_string(value) + " in window " + std::to_string(w + 1);
                if (i < count && std::fabs(n[i].x - x) < 1.0) {
                    const TimeNumber& t = n[i++];
                    if (std::fabs(std::strtod(t.text, nullptr) - value) > step * 1e-3)
                        return at + " reads \"" + t.text + "\"";
                    // One style on the axis: as many decimals in every
                    // number as its most exact value needs.
                    const char* point = std::strchr(t.text, '.');
                    const int decimals = point ? static_cast<int>(std::strlen(point + 1)) : 0;
                    if (axis_decimals >= 0 && decimals != axis_decimals)
                        return at + " reads \"" + t.text + "\" beside numbers with " +
                               std::to_string(axis_decimals) + " decimals";
                    axis_decimals = decimals;
                    const double unit = std::pow(10.0, -(decimals - 1));
                    if (decimals <= format_decimals || std::fabs(value - std::round(value / unit) * unit) > step * 1e-3)
                        decimals_needed = true;
                    // Readably apart from the number before it, and inside
                    // the band that clearing the numbers covers.
                    if (t.left < last_end + MIN_GAP)
                        return at + ": its number \"" + t.text + "\" stands " + std::to_string(t.left - last_end) +
                               " px from the one before";
                    if (t.left < band_left || t.left + t.width > band_right)
                        return at + ": its number leaves the band of the numbers";
                    last_end = t.left + t.width;
                    continue;
                }
                // A split window leaves out only a number that would run into
                // the previous window's numbers.
                if (w > 0 && x <= last_end) continue;
                // Numbers too wide for their divisions number every second
                // one; an end number that cannot stand apart is left out.
                if (windows == 1 && thinned && (k - k_first) % 2 == 1) continue;
                if (windows == 1 && placed >= 2 && k == k_first && tight(0, 1)) continue;
                if (windows == 1 && placed >= 2 && k == k_last && tight(static_cast<u16>(placed - 2), placed - 1))
                    continue;
                return at + " has no number";
            }
        }
        if (i != count) return std::to_string(count - i) + " numbers at no division";
        if (axis_decimals >= 0 && !decimals_needed)
            return "no number needs the axis's " + std::to_string(axis_decimals) + " decimals";
        return {};
    }

    // The view drawn in full, then the time numbers alone on an empty
    // screen: every pixel of theirs shows in the full view too.
    std::string check_whole() {
        const unsigned empty = host(0x123456);
        form_->canvas().fill_rect(0, 0, 799, 479, host(COLOUR_BACKGROUND));
        sview_redraw(v.get());
        const std::vector<unsigned> full(form_->canvas().pixels(), form_->canvas().pixels() + 800 * 480);
        form_->canvas().fill_rect(0, 0, 799, 479, empty);
        sview_draw_time_numbers(v.get());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) {
                const unsigned ink = host_pixel(x, y);
                if (ink != empty && full[y * 800 + x] != ink)
                    return "a number covered at " + std::to_string(x) + "," + std::to_string(y);
            }
        return {};
    }

    // The case's layout of the current setup.
    void check_layouts(const std::string& what, bool whole) {
        const Outer& o = OUTERS[GetParam()];
        lay_out_in(o);
        std::string fault = check_numbers();
        if (fault.empty() && whole) fault = check_whole();
        ASSERT_TRUE(fault.empty()) << fault << ": " << what << ", " << o.name << ", axis " << v->axis_start
                                   << " .. " << v->axis_end;
        ++checked_;
    }

    int checked_ = 0;
    // A record that has moved on: the axis starts this many seconds in.
    double moved_on_ = 0;
};

// Sweep windows 1 us .. 2 s in 1-2-5 steps, as the time base steps them,
// with the trigger at the edges and inside; in the single view and in the
// two- and four-window views of the split modes.
TEST_P(TimeNumbers, EverySweepRangeInOneTwoAndFourWindows) {
    std::vector<f32> windows;
    mode_current.sweep_min = SWEEP_WINDOW_SHORTEST;
    mode_current.sweep_max = SWEEP_WINDOW_LONGEST;
    mode_current.time_mode = TIME_MODE_SWEEP;
    mode_current.sweep_window = SWEEP_WINDOW_SHORTEST;
    for (;;) {
        windows.push_back(mode_current.sweep_window);
        acq_timebase_up();
        if (mode_current.sweep_window == windows.back()) break;
    }
    ASSERT_EQ(windows.size(), 20u);   // 1 us .. 2 s
    for (u8 sampling : {SAMPLING_SINGLE, SAMPLING_TWO_PASS, SAMPLING_FOUR_SEGMENT})
        for (f32 w : windows)
            for (double before : {0.0, 0.1, 0.25, 0.5, 1.0}) {
                mode_load_preset(0);
                mode_current.sampling_mode = sampling;
                mode_current.time_mode = TIME_MODE_SWEEP;
                mode_current.sweep_window = w;
                mode_current.pretrigger = static_cast<f32>(w * before);
                check_layouts("sampling " + std::to_string(sampling) + ", sweep " + std::to_string(w) +
                                  " s, trigger at " + std::to_string(before),
                              w == windows.front() || before == 0.1);
            }
    EXPECT_GT(checked_, 0);
}

// Roll 1 .. 12 s and recorder 20 .. 7200 s, every step, in every edition;
// the recorder also after it has moved on by one, nine and 99 screens.
TEST_P(TimeNumbers, EveryRollAndRecorderRange) {
    for (const Edition* e : {&EDITION_BASIC, &EDITION_JAPAN, &EDITION_VIETNAM}) {
        g_edition = e;
        strtab_init(ui_text_table());
        gfx_set_text_settings(&TEXT_SETTINGS);
        for (int w = 1; w <= 12; ++w) {
            mode_load_preset(0);
            mode_current.time_mode = TIME_MODE_ROLL;
            mode_current.roll_window = static_cast<f32>(w);
            mode_current.pretrigger = mode_current.roll_window;
            check_layouts(std::string(1, e->letter) + ", roll " + std::to_string(w) + " s", true);
        }
        for (int w = 20; w <= 7200; w += 10) {
            mode_load_preset(0);
            mode_current.time_mode = TIME_MODE_RECORDER;
            mode_current.recorder_window = static_cast<f32>(w);
            mode_current.pretrigger = 0.0f;
            check_layouts(std::string(1, e->letter) + ", recorder " + std::to_string(w) + " s",
                          w < 100 || w % 1000 == 0);
            // A record hours long: its numbers grow to five and six digits.
            for (int screens : {1, 9, 99}) {
                moved_on_ = static_cast<double>(w) * screens;
                check_layouts(std::string(1, e->letter) + ", recorder " + std::to_string(w) + " s, " +
                                  std::to_string(screens) + " screens on",
                              w % 1000 == 0);
                moved_on_ = 0;
            }
        }
    }
    EXPECT_GT(checked_, 0);
}

// The test library's setups as they open: the battery test's -0.1 .. 0.9 s,
// the potentiometer's, the lambda sensor's and the pressure valves' axes.
TEST_P(TimeNumbers, EveryTestLibrarySetup) {
    for (u32 p = 0; p < PRESET_COUNT; ++p) {
        mode_load_preset(p);
        check_layouts("preset " + std::to_string(p), true);
    }
    EXPECT_GT(checked_, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TimeNumbers, ::testing::Range(0, static_cast<int>(std::size(OUTERS))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name;
                             for (const char* c = OUTERS[info.param].name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// Clearing the numbers (before a pan or a moved record draws them anew)
// leaves nothing of them: with one channel the right margin is narrow and
// the last number reaches past the graticule towards the side bar.
TEST_P(TimeNumbers, ClearingTheNumbersLeavesNoneOfThem) {
    const Outer& o = OUTERS[GetParam()];
    for (u8 channels : {1, 2})
        for (u8 time_mode : {TIME_MODE_SWEEP, TIME_MODE_ROLL, TIME_MODE_RECORDER})
            for (double shift : {0.0, 0.37}) {
                mode_load_preset(0);
                mode_current.channel_count = channels;
                mode_current.time_mode = time_mode;
                mode_current.pretrigger = time_mode == TIME_MODE_ROLL ? mode_current.roll_window : 0.0f;
                lay_out_in(o);
                v->left_edge_time = static_cast<f32>(v->left_edge_time + shift * mode_time_window(&mode_current));
                sview_layout(v.get());
                const unsigned empty = host(0x123456);
                form_->canvas().fill_rect(0, 0, 799, 479, empty);
                sview_draw_time_numbers(v.get());
                sview_clear_time_numbers(v.get());
                for (int y = v->graticule.bottom + 1; y < 480; ++y)
                    for (int x = 0; x < 800; ++x)
                        ASSERT_FALSE(is(x, y, v->style.axis_colour))
                            << "a number's pixel left at " << x << "," << y << ": " << o.name << ", "
                            << +channels << " channel(s), time mode " << +time_mode << ", axis "
                            << v->axis_start << " .. " << v->axis_end;
            }
}
