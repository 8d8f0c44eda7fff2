// The recorder as a technician reads it over a long run: its newest sample
// stays on the screen, and the axis reads the time since the record began,
// at the fewest, some and the most points per screen. The ring holds a
// little more than one screen (4056 samples; 4050, 4000 and 3576 of them
// fill a screen at 50, 200 and 596 points), so the last samples of the ring
// are the ones that must not fall off the right edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_display.h"
#include "board/bc_settings.h"
#include "gui/strtab.h"
#include "scope/scope_screen.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
namespace taps = orbatest::taps;

namespace {

// The recorder's shortest range: four steps down from the lab scope's 60 s.
constexpr double WINDOW_S = 20.0;
constexpr unsigned CHANNEL_A = 0x0000FF;
constexpr unsigned CHANNEL_B = 0xFF0000;
constexpr unsigned BLACK = 0x000000;

// When the shots are taken, in screens of record time after Run: before the
// right edge, twice while the ring's last samples would lie beyond it, and
// on past two and a half screens (between divisions: at a division the
// newest sample may still lie just before it).
const double SHOTS[] = {0.5, 1.02, 1.12, 1.65, 2.53};

std::string shot_name(int i) { return "at" + std::to_string(i) + ".png"; }

class RecorderRecordTime : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        strtab_init(ui_text_table());
        strtab_select_language(1033);
        cfg_defaults();
        mode_load_preset(0);
        mode_current.time_mode = TIME_MODE_RECORDER;
        mode_current.recorder_window = static_cast<f32>(WINDOW_S);
        mode_current.pretrigger = 0.0f;
        screen_ = std::make_unique<ScopeScreen>();
        ScopeScreen* s = screen_.get();
        s->screen = Rect{0, 0, 799, 479};
        s->bar_open = 1;
        scope_cursor_defaults(s);
        lay_out(0.0);
    }

    // The lab scope's recorder screen laid out as the program lays it out,
    // with the axis starting at `left` seconds.
    void lay_out(double left) {
        screen_->trace.left_edge_time = static_cast<f32>(left);
        scope_layout(screen_.get());
    }

    const ScopeView& view() const { return screen_->view; }

    // The band under the graticule with its ticks, numbers and time unit.
    int band_top() const { return view().graticule.bottom + 1; }
    int band_bottom() const { return view().outer.bottom - 3; }
    int band_left() const { return view().outer.left + 3; }
    int band_right() const { return view().outer.right - 3; }

    // The axis as this layout draws it from `left`, black where it has ink.
    std::vector<bool> axis_ink(double left) {
        lay_out(left);
        ScopeView* v = &screen_->view;
        form_->canvas().fill_rect(0, 0, 799, 479, bc_lcd_rgb_to_color(0xFFFFFF));
        sview_draw_time_numbers(v);
        sview_draw_time_unit(v);
        sview_draw_time_ticks(v);
        std::vector<bool> ink;
        for (int y = band_top(); y <= band_bottom(); ++y)
            for (int x = band_left(); x <= band_right(); ++x)
                ink.push_back(host_pixel(x, y) == bc_lcd_rgb_to_color(BLACK));
        return ink;
    }

    std::vector<bool> shot_ink(const plat::RgbImage& img) const {
        std::vector<bool> ink;
        for (int y = band_top(); y <= band_bottom(); ++y)
            for (int x = band_left(); x <= band_right(); ++x) ink.push_back(pixel(img, x, y) == BLACK);
        return ink;
    }

    // The left edge of the axis a shot shows, among whole divisions from 0
    // to 5 screens; -1 when it shows none of them.
    double read_axis_start(const plat::RgbImage& img) {
        const std::vector<bool> shown = shot_ink(img);
        const double division = WINDOW_S / view().style.x_divisions;
        for (int k = 0; k <= 5 * view().style.x_divisions; ++k)
            if (axis_ink(k * division) == shown) return k * division;
        return -1;
    }

    // The rightmost graticule column with a trace, -1 without one.
    int trace_right_end(const plat::RgbImage& img) const {
        const Rect& g = view().graticule;
        for (int x = g.right - 1; x > g.left; --x)
            for (int y = g.top + 1; y < g.bottom; ++y) {
                const unsigned c = pixel(img, x, y);
                if (c == CHANNEL_A || c == CHANNEL_B) return x;
            }
        return -1;
    }

    // Pixels of the graticule that differ between two shots.
    int graph_changes(const plat::RgbImage& a, const plat::RgbImage& b) const {
        const Rect& g = view().graticule;
        int n = 0;
        for (int y = g.top + 1; y < g.bottom; ++y)
            for (int x = g.left + 1; x < g.right; ++x) n += pixel(a, x, y) != pixel(b, x, y);
        return n;
    }

    std::unique_ptr<ScopeScreen> screen_;
};

// A fresh card's settings with another number of points per screen.
void write_settings(const std::string& dir, u16 points) {
    SettingsRecord r = cfg_settings;
    r.points_per_screen = points;
    std::filesystem::create_directories(dir + "/KEORBA");
    write_file(dir + "/KEORBA/KEORBA.SET", std::string(reinterpret_cast<const char*>(&r), sizeof r));
}

}  // namespace

TEST_F(RecorderRecordTime, NewestSampleStaysOnScreenUnderTheTimeSinceTheStart) {
    for (const u16 points : {50, 200, 596}) {
        SCOPED_TRACE(testing::Message() << points << " points per screen");
        const std::string dir = scratch_dir() + "/" + std::to_string(points);
        write_settings(dir, points);
        std::string script = taps::BOOT + taps::OPEN_SCOPE + taps::TIME_BASE + taps::RECORDER;
        for (int i = 0; i < 4; ++i) script += taps::RANGE_DOWN;
        script += taps::CLOSE_TIME_BASE + "down 737 451\nwait 50\nup 737 451\n";
        unsigned at_ms = 0;
        for (int i = 0; i < static_cast<int>(std::size(SHOTS)); ++i) {
            const unsigned due = static_cast<unsigned>(SHOTS[i] * WINDOW_S * 1000);
            script += "wait " + std::to_string(due - at_ms) + "\nshot " + shot_name(i) + "\n";
            at_ms = due;
        }
        script += taps::RUN_STOP;
        const auto r = run_headless(program_path('B'), dir, script);
        ASSERT_FALSE(r.timed_out);

        // The newest tick of samples may not have come yet, and a point
        // stands for a step of screen time: both are a screen over the
        // points per screen.
        const double lag = 2 * WINDOW_S / points;
        const Rect g = view().graticule;
        const double px = (g.right - g.left) / WINDOW_S;
        for (int i = 0; i < static_cast<int>(std::size(SHOTS)); ++i) {
            const double elapsed = SHOTS[i] * WINDOW_S;
            SCOPED_TRACE(testing::Message() << "after " << elapsed << " s");
            const auto img = load_png(dir + "/" + shot_name(i));
            const double start = read_axis_start(img);
            ASSERT_GE(start, 0.0) << "the axis starts at no whole division";
            EXPECT_LE(start, elapsed) << "the axis starts after the record's newest sample";
            EXPECT_GT(start + WINDOW_S, elapsed) << "the axis, " << start << " .. " << start + WINDOW_S
                                                 << " s, ends before the record's newest sample";
            const int end = trace_right_end(img);
            ASSERT_GT(end, 0) << "no trace";
            // The newest sample's time as the axis reads its column.
            const double newest = start + (end - g.left - 1) / px;
            EXPECT_LE(newest, elapsed + 1.5 / px) << "the trace ends at " << newest << " s on the axis";
            EXPECT_GE(newest, elapsed - lag - 0.1) << "the trace ends at " << newest << " s on the axis";
        }
        // Past the right edge the record moves on: the picture of the ring's
        // last samples is not the one of the screen before.
        EXPECT_GT(graph_changes(load_png(dir + "/" + shot_name(1)), load_png(dir + "/" + shot_name(2))), 100)
            << "the picture stands still between " << SHOTS[1] << " and " << SHOTS[2] << " screens";
    }
}
