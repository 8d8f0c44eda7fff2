// The roll and recorder stream: the window's MeasurementTimer writes one
// tick's worth of samples into the 4096-sample rings at the start of both
// buffers.
//
// The stream stands in for an instrument that samples in real time, so its
// timer keeps the tick period to the microsecond (not cut to whole
// milliseconds) and keeps its schedule however late the desktop delivers a
// tick: after T seconds of running the screen holds T seconds of samples.
// A real instrument samples on while its display is held up and then shows
// the latest screen of samples; likewise the ticks a stall of the desktop
// held up are made up for, but never more than refill one screen: older
// samples would only be overwritten in the ring at once.
#include "acquisition/acq.h"
#include "acquisition/sim.h"
#include "board/vcl_main.h"

void bc_meas_timer_start() {
    const f32 tick = acq_tick_period_us;
    const u64 us = tick < 1000.0f ? 1000u : static_cast<u64>(tick);
    const u32 samples = acq_regs.samples ? acq_regs.samples : 1u;
    if (Form2) {
        Form2->MeasurementTimer.set_interval_us(us);
        Form2->MeasurementTimer.set_catch_up((STREAM_FILL_MAX + samples - 1) / samples);
        Form2->MeasurementTimer.set_enabled(true);
    }
}

void bc_meas_timer_stop() {
    if (Form2) Form2->MeasurementTimer.set_enabled(false);
}

void bc_meas_generate_stream_samples() {
    if (acq_regs.stream_running == 0) {
        bc_meas_timer_stop();
        return;
    }
    const WaveformPair pair = sim_pair(mode_current.signal_pair);
    SimWave wave_a(pair.a), wave_b(pair.b);
    u8 ra, rb;
    afe_get_ranges(&ra, &rb);
    if (ra > 7) ra = 6;
    if (rb > 7) rb = 6;
    const SimRange range_a = sim_range(ra), range_b = sim_range(rb);
    u32 pos = acq_regs.stream_position % STREAM_RING_SIZE;
    const u64 p = acq_regs.period;
    // The clock runs on from the start of the signals; a repeating table
    // takes it modulo its duration, a story told once stops at its end.
    const SimSteps steps(wave_a, p);
    u64 t = steps.place(sim_stream_clock_ns);
    for (u32 i = 0; i < acq_regs.samples; ++i) {
        acq_buffer_a[pos] = sim_sample(wave_a, t, range_a);
        acq_buffer_b[pos] = sim_sample(wave_b, t, range_b);
        pos = (pos + 1) % STREAM_RING_SIZE;
        if (acq_regs.stream_fill < STREAM_FILL_MAX) ++acq_regs.stream_fill;
        ++acq_stream_samples;
        sim_stream_clock_ns += p;
        t = steps.forward(t);
    }
    acq_regs.stream_position = static_cast<u16>(pos);
}

void bc_meas_on_timer() {
    if (mode_current.sampling_mode != SAMPLING_SINGLE) return;
    if (mode_current.time_mode != TIME_MODE_ROLL && mode_current.time_mode != TIME_MODE_RECORDER) return;
    bc_meas_generate_stream_samples();
    // A tick that found the stream stopped has switched the timer off; it
    // stays off.
    if (acq_regs.stream_running) bc_meas_timer_start();
}
