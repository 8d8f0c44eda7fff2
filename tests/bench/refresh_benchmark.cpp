// One full refresh of the live scope (trace build, erase of the old traces,
// grid, markers, new traces, cursors) on the headless display, for 100 and
// 596 points per screen, two channels, in the single view and the split
// views. The samples come from one simulated acquisition of the preset.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "acquisition/sim.h"
#include "board/bc_settings.h"
#include "board/rtl_random.h"
#include "board/vcl_main.h"
#include "gui/strtab.h"
#include "platform/platform.h"
#include "scope/scope_view.h"
#include "scope/trace_build.h"

namespace {

struct Screen {
    std::unique_ptr<TForm2> form;
    std::unique_ptr<ScopeView> view;
    TraceRequest request{};

    Screen(u32 preset, u16 points) {
        plat::Options opt;
        opt.headless = true;
        opt.fixed_clock = true;
        opt.clock_start = plat::LocalTime{2025, 4, 3, 9, 5, 0, 0};
        std::string error;
        plat::application_initialise(opt, error);
        form = std::make_unique<TForm2>();
        Form2 = form.get();
        plat::application_attach(*form);
        form->Timer1.set_enabled(false);
        strtab_init(ui_text_table());

        cfg_defaults();
        cfg_settings.points_per_screen = points;
        rtl_srand(55);
        mode_load_preset(preset);
        mode_current.channel_count = 2;
        acq_prepare();

        view = std::make_unique<ScopeView>();
        ScopeView& v = *view;
        std::memset(&v, 0, sizeof v);
        v.outer = Rect{2, 2, 649, 477};
        v.top_margin = 6;
        v.bottom_margin = 6;
        v.new_count = mode_current.points_per_screen;
        v.style = SCOPE_VIEW_DEFAULT_STYLE;
        v.left_edge_time = -mode_current.pretrigger;
        const f32 pos[4] = {30, 60, 30, 60};
        for (int k = 0; k < 4; ++k) v.cursor_pos[k] = v.cursor_drawn[k] = pos[k];
        sview_layout(&v);
        sview_redraw(&v);

        acq_start();
        while (!acq_is_complete()) {
            plat::sleep_ms(1);
            sim_poll_complete();
        }
        acq_snapshot.captured = 1;
        std::memcpy(acq_snapshot.range_codes, acq_request.range_codes, 4);
        acq_snapshot.regs = acq_regs;
        acq_snapshot.time_mode = mode_current.time_mode;
        acq_stop();
        request.view = &v;
        request.left_edge_time = -mode_current.pretrigger;
        trace_build(&request);
    }

    ~Screen() {
        Form2 = nullptr;
        form.reset();
        plat::application_shutdown();
    }
};

void refresh(benchmark::State& state, u32 preset) {
    Screen s(preset, static_cast<u16>(state.range(0)));
    for (auto _ : state) trace_build(&s.request);
    state.counters["points"] = s.view->old_count;
}

// Preset 0: the free lab scope, one window. Preset 60: two passes in two
// windows; preset 58: four segments in four windows.
void BM_RefreshSingle(benchmark::State& s) { refresh(s, 0); }
void BM_RefreshSplitTwo(benchmark::State& s) { refresh(s, 60); }
void BM_RefreshSplitFour(benchmark::State& s) { refresh(s, 58); }

}  // namespace

BENCHMARK(BM_RefreshSingle)->Arg(100)->Arg(596)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshSplitTwo)->Arg(100)->Arg(596)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshSplitFour)->Arg(100)->Arg(596)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
