// Renders full scope views with synthetic traces into build/gallery for
// review: single view with and without cursors and strip, and the split
// views.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/png.h"
#include "tests/unit/view_fixture.h"

using viewtest::ViewOptions;
using viewtest::ViewTest;

namespace {

constexpr double PI = 3.14159265358979323846;

// A point every `dx` columns; `wave` gives the value in [-1, 1] of phase
// 0..1 across the window, shown across `fill` of the trace height.
template <typename F>
void make_trace(TracePoint* pts, u16 count, f32 width, u16 height, F wave) {
    for (u16 i = 0; i < count; ++i) {
        // Phase p runs from 0 at the first point to 1 at the last, so x spans 0 .. width; count
        // needs at least two points.
        const double p = double(i) / (count - 1);
        // Maps -1 .. 1 onto 0 .. height, and the clamp holds stray values at the ends: wave 0.55
        // at height 369 gives 0.775 × 369 = 285.975, stored as 285.
        const double y = (wave(p) + 1.0) / 2.0 * height;
        pts[i] = TracePoint{u16(p * width), u16(y < 0 ? 0 : y > height ? height : y)};
    }
}

double square(double p, double periods, double duty) {
    // A pulse train: the first `duty` share of each of `periods` cycles is high. With 5 periods
    // and duty 0.35, p = 0.25 gives f = 0.25, so 0.55.
    const double f = std::fmod(p * periods, 1.0);
    return f < duty ? 0.55 : -0.05;
}

}  // namespace

class ViewGallery : public ViewTest {
protected:
    void render(const std::string& name) {
        const std::string dir = std::string(ORBA_BINARY_DIR) + "/gallery";
        std::filesystem::create_directories(dir);
        // The whole 800 × 480 canvas is saved as the PNG, not just the view.
        const auto img = plat::image_from_host(form_->canvas().pixels(), 800, 480);
        ASSERT_TRUE(plat::png_write(dir + "/" + name + ".png", img));
    }

    void screen_and_view() {
        // Clearing first keeps pixels of the previous layout out of the next picture.
        form_->canvas().clear(host(COLOUR_BACKGROUND));
        sview_redraw(v.get());
    }

    void single_traces() {
        const u16 h = u16(v->trace_bottom - v->trace_top);
        const f32 w = f32(v->graticule.right - v->graticule.left);
        make_trace(v->new_a, 200, w, h, [](double p) { return 0.6 * std::sin(2 * PI * 3 * p + 0.3); });
        make_trace(v->new_b, 200, w, h, [](double p) { return square(p, 5, 0.35); });
        // The view takes new_count points, so it must match what make_trace wrote.
        v->new_count = 200;
        sview_draw_grid(v.get());
        sview_draw_trigger_level_marker(v.get());
        sview_draw_trigger_time_marker(v.get());
        sview_trace_update(v.get());
        // The level marker is drawn again after the traces so that it sits on top of them.
        sview_draw_trigger_level_marker(v.get());
        sview_draw_cursor_lines(v.get());
        sview_draw_measurements(v.get());
    }
};

TEST_F(ViewGallery, SingleViews) {
    mode_current.trigger_level = 4.0f;
    lay_out();
    screen_and_view();
    single_traces();
    render("view_single");

    // Cursors and strip are shown, and the wider right edge gives the view the space of a closed
    // side bar.
    lay_out({1, 1, 772});
    screen_and_view();
    single_traces();
    render("view_single_cursors_strip");

    // A sensor on a unipolar scale, one channel, roll mode.
    mode_load_preset(20);
    lay_out();
    screen_and_view();
    const u16 h = u16(v->trace_bottom - v->trace_top);
    // The trace covers only 0.7 of the width, so the rest of the screen stays empty.
    make_trace(v->new_a, 150, f32(v->graticule.right - v->graticule.left) * 0.7f, h,
               [](double p) { return -0.8 + 1.2 * (p < 0.3 ? 0 : p < 0.6 ? (p - 0.3) / 0.3 : 1 - (p - 0.6)); });
    v->new_count = 150;
    sview_trace_update(v.get());
    render("view_roll_unipolar");
}

TEST_F(ViewGallery, SplitViews) {
    mode_load_preset(58);  // four segments
    lay_out();
    screen_and_view();
    const u16 h = u16(v->trace_bottom - v->trace_top);
    const f32 w = f32(v->window[0].right - v->window[0].left);
    for (int k = 0; k < 4; ++k) {
        // Even windows go to new_a and odd ones to new_b; windows 2 and 3 start 400 points into
        // each array.
        TracePoint* pts = (k % 2 == 0 ? v->new_a : v->new_b) + (k < 2 ? 0 : 400);
        make_trace(pts, 100, w, h, [k](double p) {
            // Each window's pulse starts 0.1 later, then rings as a decaying cosine.
            const double t = p * 4 - 1.0 - 0.1 * k;
            return t < 0 ? -0.1 : t < 0.05 ? 0.9 : -0.1 + 0.5 * std::exp(-t * 3) * std::cos(40 * t);
        });
    }
    v->new_count = 100;
    sview_draw_grid(v.get());
    sview_trace_update_split(v.get());
    v->split_state = 1;
    sview_draw_split_indicator(v.get());
    render("view_split_four");

    mode_load_preset(59);  // two passes
    lay_out();
    screen_and_view();
    const f32 w2 = f32(v->window[0].right - v->window[0].left);
    make_trace(v->new_a, 150, w2, h, [](double p) { return square(p, 3, 0.2) * 1.2; });
    // Channel B is the same pulse train shifted by 0.1 of the window.
    make_trace(v->new_b, 150, w2, h, [](double p) { return square(p + 0.1, 3, 0.2) * 1.2; });
    v->new_count = 150;
    sview_draw_grid(v.get());
    sview_trace_update_split(v.get());
    render("view_split_two");
}
