// The acquisition hardware as the firmware sees it: front-end ranges, the
// register block, the sample buffers and the start and stop calls. Every
// acquisition is played by the simulator; the board's hardware steps are
// hooks that do nothing.
#include <cstring>

#include "acquisition/acq.h"
#include "acquisition/sim.h"

// The register block the apply functions fill from acq_request; the stream start and the stream
// timer read its period, samples and stream fields.
AcquisitionRegisters acq_regs;
u8 acq_buffer_a[ACQ_BUFFER_SIZE];
u8 acq_buffer_b[ACQ_BUFFER_SIZE];
u8 acq_all_segments_flag = 0;
// Recomputed by acq_start_streaming before the measurement timer starts, and that timer reads it,
// so it must hold this run's value first.
f32 acq_tick_period_us = 50.0f;
// Zeroed by acq_start_streaming; grows by one for each sample the stream writes, past the ring
// size.
u64 acq_stream_samples = 0;

// One switch pattern per range; bit i of a pattern sets switch line i+1, inverted.
const u8 AFE_SWITCH_TABLE[RANGE_COUNT] = {0, 1, 2, 4, 5, 6, 7};

namespace {
u8 g_range_a = RANGE_OFF;
u8 g_range_b = RANGE_OFF;
// While zero, afe_set_ranges returns at once and keeps the old ranges and switch lines.
u8 g_afe_enabled = 1;
u8 g_switch_lines[3] = {0, 0, 0};
}  // namespace

// ---------------------------------------------------------------- front end

void afe_set_ranges(u8 range_a, u8 range_b) {
    if (!g_afe_enabled) return;
    g_range_a = range_a;
    g_range_b = range_b;
    const u8 pattern = range_a < RANGE_COUNT ? AFE_SWITCH_TABLE[range_a] : AFE_SWITCH_TABLE[RANGE_COUNT - 1];
    for (int i = 0; i < 3; ++i) g_switch_lines[i] = (pattern & (1u << i)) ? 0 : 1;
}

void afe_get_ranges(u8* range_a, u8* range_b) {
    // A null pointer skips that channel.
    if (range_a) *range_a = g_range_a;
    if (range_b) *range_b = g_range_b;
}

void afe_get_switch_lines(u8 lines[3]) { std::memcpy(lines, g_switch_lines, 3); }
void afe_enable() { g_afe_enabled = 1; }
void afe_disable() { g_afe_enabled = 0; }
u8 afe_is_enabled() { return g_afe_enabled; }
void afe_set_enabled(u8 on) { g_afe_enabled = on; }

void afe_init() {
    afe_enable();
    // Enabled first, because afe_set_ranges does nothing on a disabled front end.
    afe_set_ranges(RANGE_OFF, RANGE_OFF);
}

// ---------------------------------------------------------------- registers

void acq_set_trigger_reg_a(f32 v) { acq_regs.trigger_a = v; }
void acq_set_trigger_reg_b(f32 v) { acq_regs.trigger_b = v; }
void acq_set_trigger_regs(f32 a, f32 b) {
    acq_set_trigger_reg_a(a);
    acq_set_trigger_reg_b(b);
}

u8 acq_hw_start() { return 0; }

namespace {
// The fields every mode takes from the request unchanged.
void copy_common() {
    acq_regs.period = acq_request.period;
    acq_regs.total_length = acq_request.total_length;
    acq_regs.samples = acq_request.samples;
    acq_regs.pretrigger = acq_request.pretrigger;
}
}  // namespace

void acq_apply_sweep() {
    // Raised in the request itself, so the request and the register hold the same time-out.
    if (acq_request.timeout < 0.3f) acq_request.timeout = 0.3f;
    // A channel count other than 1 or 2 leaves the mask as it was.
    if (acq_request.channel_count == 1) acq_regs.channel_mask = 1;
    else if (acq_request.channel_count == 2) acq_regs.channel_mask = 3;
    copy_common();
    acq_regs.source = acq_request.source;
    acq_regs.slope_code = acq_request.slope_code;
    acq_regs.timeout = acq_request.timeout;
    // Fills trigger_a and trigger_b through acq_set_trigger_regs, with the negated B value in the
    // inverted two-pass mode.
    acq_calc_trigger();
    acq_hw_start();
}

// The three split modes share one register set-up.
void acq_apply_four_segment() {
    // Both channels, and the trigger source is A whatever the request says.
    acq_regs.channel_mask = 3;
    acq_regs.source = 1;
    acq_regs.slope_code = acq_request.slope_code;
    acq_regs.timeout = acq_request.timeout;
    copy_common();
    acq_calc_trigger();
    acq_hw_start();
}
void acq_apply_two_pass() { acq_apply_four_segment(); }
void acq_apply_two_pass_inverted() { acq_apply_four_segment(); }

// Modes 0 and 4 take the sweep set-up; any mode not listed leaves the registers as they are. The
// result is 0 in every case.
u8 acq_apply_request() {
    switch (acq_request.sampling_mode) {
    case 0:
    case 4: acq_apply_sweep(); break;
    case SAMPLING_FOUR_SEGMENT: acq_apply_four_segment(); break;
    case SAMPLING_TWO_PASS_INVERTED: acq_apply_two_pass_inverted(); break;
    case SAMPLING_TWO_PASS: acq_apply_two_pass(); break;
    default: break;
    }
    return 0;
}

// ---------------------------------------------------------------- control

void acq_start_sweep() {
    // Every start switches both channels on; busy is raised only after the simulator call returns.
    acq_regs.channel_mask = 3;
    sim_acquire_sweep();
    acq_request.busy = 1;
}

void acq_start_stream() {
    acq_regs.channel_mask = 3;
    // The ring counters start from zero, so the first tick writes from index 0.
    acq_regs.stream_fill = 0;
    acq_regs.stream_position = 0;
    acq_start_streaming();
    acq_request.busy = 1;
}

void acq_start_four_segment() {
    acq_regs.channel_mask = 3;
    sim_acquire_four_segment();
    acq_request.busy = 1;
}

void acq_start_two_pass_inverted() {
    acq_regs.channel_mask = 3;
    acq_regs.source = 1;
    sim_acquire_two_pass_inverted();
    acq_request.busy = 1;
}

void acq_start_two_pass() {
    acq_regs.channel_mask = 3;
    acq_regs.source = 1;
    sim_acquire_two_pass();
    acq_request.busy = 1;
}

void acq_start() {
    // Dispatches on mode_current, not on the request; single sampling in a time mode other than
    // the three named starts nothing.
    switch (mode_current.sampling_mode) {
    case SAMPLING_SINGLE:
        if (mode_current.time_mode == TIME_MODE_SWEEP) acq_start_sweep();
        else if (mode_current.time_mode == TIME_MODE_ROLL || mode_current.time_mode == TIME_MODE_RECORDER)
            acq_start_stream();
        break;
    case SAMPLING_FOUR_SEGMENT: acq_start_four_segment(); break;
    case SAMPLING_TWO_PASS_INVERTED: acq_start_two_pass_inverted(); break;
    case SAMPLING_TWO_PASS: acq_start_two_pass(); break;
    default: break;
    }
}

void acq_start_streaming() {
    acq_regs.status = 0;
    // Both completion flags are cleared so a previous run's result is not read as this one's.
    acq_complete_flag = 0;
    acq_status_flag = 0;
    acq_regs.stream_fill = 0;
    acq_regs.stream_position = 0;
    acq_stream_samples = 0;
    acq_regs.stream_running = 1;
    // Tick in microseconds = period in ns x 0.001 x samples per tick; for 1,000,000 ns and 6
    // samples it is 6000 us. Nothing shorter than 50 us is kept.
    f32 tick = static_cast<f32>(acq_regs.period * 0.001L * acq_regs.samples);
    if (tick < 50.0f) tick = 50.0f;
    acq_tick_period_us = tick;
    // Called last, since it reads acq_tick_period_us and acq_regs.samples.
    acq_host_timer_start();
}

void acq_host_timer_start() { bc_meas_timer_start(); }
void acq_host_timer_stop() { bc_meas_timer_stop(); }

void acq_hw_stop() { acq_host_timer_stop(); }

void acq_stop() {
    acq_hw_stop();
    // Busy falls only after the timer is stopped.
    acq_request.busy = 0;
}

u8 acq_busy() { return acq_request.busy; }
u8 acq_complete() { return acq_complete_flag; }
u8 acq_is_complete() { return acq_complete(); }
u8 acq_all_segments_triggered() { return acq_all_segments_flag; }

void acq_latch_stream_position() {
    acq_request.latched_position = static_cast<u16>(acq_regs.stream_position + 1);
}

u8 acq_hw_read_samples(u8 channel, u8* buffer) {
    (void)channel;
    (void)buffer;
    // Reads nothing and leaves the buffer as it is.
    return 0;
}
