// Presets acquired by the simulator on the virtual clock, taken into the
// snapshot the way the scope screen takes it, and built into the view: the
// points must stay inside the graticule and the traces must reach the
// screen. Each build is also written to build/gallery for review.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "acquisition/acq.h"
#include "acquisition/sim.h"
#include "board/bc_settings.h"
#include "board/rtl_random.h"
#include "platform/png.h"
#include "scope/trace_build.h"
#include "tests/unit/view_fixture.h"

namespace {

class TracesSim : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        cfg_defaults();
        rtl_srand(55);
        scope_stored_view_active = 0;
    }
    void TearDown() override {
        acq_stop();
        ViewTest::TearDown();
    }

    // Lays out, starts, waits for completion (or lets a stream run for
    // stream_ms), takes the snapshot and builds.
    void acquire_and_build(u32 preset, u8 style, unsigned stream_ms = 0) {
        mode_load_preset(preset);
        cfg_settings.trace_style_single = cfg_settings.trace_style_split = style;
        acq_prepare();
        lay_out();
        acq_latch_stream_position();
        form_->canvas().clear(host(COLOUR_BACKGROUND));
        sview_redraw(v.get());
        req_.view = v.get();
        req_.left_edge_time = -mode_current.pretrigger;
        acq_start();
        if (stream_ms) {
            run_for(stream_ms);
        } else {
            for (int ms = 0; ms < 3000 && !acq_is_complete(); ++ms) {
                run_for(1);
                sim_poll_complete();
            }
            ASSERT_EQ(acq_is_complete(), 1);
        }
        acq_snapshot.captured = 1;
        std::memcpy(acq_snapshot.range_codes, acq_request.range_codes, 4);
        acq_snapshot.regs = acq_regs;
        acq_snapshot.time_mode = mode_current.time_mode;
        if (!stream_ms) acq_stop();
        trace_build(&req_);
    }

    // Every drawn point inside the trace area's height and all but the
    // margin's few inside its width; returns the points drawn per trace.
    int check_points(u16 width) {
        const int h = v->trace_bottom - v->trace_top;
        const int n = v->old_count;
        int inside = 0;
        const int traces = v->window_count ? v->window_count : (acq_regs.channel_mask == 3 ? 2 : 1);
        for (int t = 0; t < traces; ++t) {
            const TracePoint* p = (t % 2 == 0 ? v->old_a : v->old_b) + (t / 2) * TRACE_WINDOW_POINTS;
            for (int i = 0; i < n; ++i) {
                EXPECT_LE(+p[i].y, h) << "trace " << t << " point " << i;
                if (p[i].x >= 1 && p[i].x <= width) ++inside;
            }
        }
        EXPECT_GE(inside, traces * (n - 4));   // the margins add two or so at each end
        return n;
    }

    // Pixels of colour rgb inside the trace area.
    int trace_pixels(u32 rgb) const {
        int count = 0;
        for (int y = v->trace_top; y <= v->trace_bottom; ++y)
            for (int x = v->graticule.left + 1; x < v->graticule.right; ++x) count += is(x, y, rgb);
        return count;
    }

    void render(const std::string& name) {
        const std::string dir = std::string(ORBA_BINARY_DIR) + "/gallery";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(plat::png_write(dir + "/traces_" + name + ".png",
                                    plat::image_from_host(form_->canvas().pixels(), 800, 480)));
    }

    TraceRequest req_{};
};

}  // namespace

TEST_F(TracesSim, PresetZeroSweepStaysInsideTheGraticule) {
    cfg_settings.points_per_screen = 100;
    acquire_and_build(0, 0);
    const u16 width = u16(v->graticule.right - v->graticule.left);
    // 100 points per screen: one a step, a few more for the margins.
    const int n = check_points(width);
    EXPECT_GE(n, 95);
    EXPECT_LE(n, 110);
    EXPECT_EQ(v->new_count, +mode_current.points_per_screen);   // a sweep restores the count
    EXPECT_GT(trace_pixels(COLOUR_CHANNEL_A), 300);
    EXPECT_GT(trace_pixels(COLOUR_CHANNEL_B), 300);
    render("preset0_sweep");

    acquire_and_build(0, 1);
    check_points(width);
    EXPECT_EQ(v->old_count % 2, 0);
    render("preset0_sweep_minmax");
}

TEST_F(TracesSim, GalleryOfTheOtherModes) {
    struct Case {
        u32 preset;
        u8 style;
        unsigned stream_ms;
        const char* name;
    };
    const Case cases[] = {
        {18, 0, 6000, "roll"},  {14, 1, 0, "sweep_sensor_minmax"}, {58, 0, 0, "four_segment"},
        {59, 1, 0, "two_pass_inverted_minmax"}, {61, 0, 0, "two_pass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        acquire_and_build(c.preset, c.style, c.stream_ms);
        const u16 width = v->window_count ? u16(v->window[0].right - v->window[0].left)
                                          : u16(v->graticule.right - v->graticule.left);
        EXPECT_GT(check_points(width), 10);
        render(c.name);
    }
}
