// One simulated acquisition of each sampling mode and each time mode, on
// its preset: a sweep start, a split-mode start, or one tick of the roll and
// recorder stream.
#include <benchmark/benchmark.h>

#include "acquisition/acq.h"
#include "acquisition/sim.h"
#include "board/bc_settings.h"
#include "board/rtl_random.h"

namespace {

void run_preset(benchmark::State& state, u32 preset) {
    cfg_defaults();
    rtl_srand(55);
    mode_load_preset(preset);
    acq_prepare();
    for (auto _ : state) {
        acq_start();
        benchmark::DoNotOptimize(acq_buffer_a[0]);
        acq_stop();
    }
    state.counters["samples"] = acq_regs.samples;
}

// The stream's samples of one timer tick, without the desktop timer.
void run_stream_tick(benchmark::State& state, u32 preset) {
    cfg_defaults();
    rtl_srand(55);
    mode_load_preset(preset);
    acq_prepare();
    acq_regs.stream_running = 1;
    for (auto _ : state) {
        bc_meas_generate_stream_samples();
        benchmark::DoNotOptimize(acq_buffer_a[0]);
    }
    state.counters["samples"] = acq_regs.samples;
    acq_regs.stream_running = 0;
}

void BM_Sweep(benchmark::State& s) { run_preset(s, 0); }
void BM_SweepLongTable(benchmark::State& s) { run_preset(s, 3); }
void BM_RollTick(benchmark::State& s) { run_stream_tick(s, 20); }
void BM_RecorderTick(benchmark::State& s) { run_stream_tick(s, 8); }
void BM_FourSegment(benchmark::State& s) { run_preset(s, 58); }
void BM_TwoPassInverted(benchmark::State& s) { run_preset(s, 59); }
void BM_TwoPass(benchmark::State& s) { run_preset(s, 60); }

}  // namespace

BENCHMARK(BM_Sweep);
BENCHMARK(BM_SweepLongTable);
BENCHMARK(BM_RollTick);
BENCHMARK(BM_RecorderTick);
BENCHMARK(BM_FourSegment);
BENCHMARK(BM_TwoPassInverted);
BENCHMARK(BM_TwoPass);
BENCHMARK_MAIN();
