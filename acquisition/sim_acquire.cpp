// The simulated acquisitions: the sample buffers are filled at once from the
// setup's waveform pair, triggered at the register level or free running,
// then the acquisition-delay timer stands in for the time the real recording
// would take.
#include "acquisition/acq.h"
#include "acquisition/sim.h"
#include "board/rtl_random.h"
#include "board/vcl_main.h"

namespace {

struct Target {
    SimWave* wave_a;   // into buffer A
    SimWave* wave_b;   // into buffer B, or null
    SimRange range_a, range_b;
};

void store(const Target& tg, u32 index, u64 t) {
    acq_buffer_a[index] = sim_sample(*tg.wave_a, t, tg.range_a);
    if (tg.wave_b) acq_buffer_b[index] = sim_sample(*tg.wave_b, t, tg.range_b);
}

// Samples that fit in the buffers from base on.
u32 record_length(u32 base, u32 s) {
    if (base >= ACQ_BUFFER_SIZE) return 0;
    return s > ACQ_BUFFER_SIZE - base ? ACQ_BUFFER_SIZE - base : s;
}

// The sample at or before the crossing goes to the pretrigger index. With
// the trigger point on the window's right edge that index is s, one past the
// record: the record then ends one period before the trigger, and the
// trigger sample lands in the buffer's next byte (the next segment or pass,
// which its own fill overwrites). A larger index, which only a damaged setup
// gives, is taken as s.
// The time steps follow the table `clock` names (channel A's, as both
// channels are sampled at the same instants).
void fill_triggered(const Target& tg, u32 base, u32 s, u64 crossing, u64 p, const SimWave& clock) {
    s = record_length(base, s);
    if (s == 0 || p == 0) return;
    const SimSteps steps(clock, p);
    u32 pre = acq_regs.pretrigger;
    if (pre > s) pre = s;
    const u64 start = steps.place(crossing / p * p);
    u64 t = start;
    for (u32 i = pre + 1; i-- > 0;) {
        if (base + i < ACQ_BUFFER_SIZE) store(tg, base + i, t);
        t = steps.backward(t);
    }
    t = steps.forward(start);
    for (u32 i = pre + 1; i < s; ++i) {
        store(tg, base + i, t);
        t = steps.forward(t);
    }
}

void fill_free_running(const Target& tg, u32 base, u32 s, u64 p, const SimWave& clock) {
    s = record_length(base, s);
    if (p == 0) p = 1;
    const SimSteps steps(clock, p);
    u64 t = steps.free_start(static_cast<u32>(rtl_rand()), s);
    for (u32 i = 0; i < s; ++i) {
        store(tg, base + i, t);
        t = steps.forward(t);
    }
}

// Register value back to volts at the probe input.
f32 level_volts(f32 reg, u8 range) {
    return static_cast<f32>(static_cast<long double>(reg) * 2.0L / 3.0L * SIM_RANGE_FULL_SCALE[range < 8 ? range : 6]);
}

void ranges(u8& a, u8& b) {
    afe_get_ranges(&a, &b);
    if (a > 7) a = 6;
    if (b > 7) b = 6;
}

void delay(u64 samples, u64 p) { bc_delay_start(samples * p); }

// One pass of a split mode into buffer A at base; slope 0 means no search.
void split_pass(const WaveformTable* table, u8 range, f32 level, u8 slope, u32 base) {
    const u32 s = acq_regs.samples;
    const u64 p = acq_regs.period;
    SimWave wave(table);
    const Target tg{&wave, nullptr, sim_range(range), sim_range(range)};
    u64 c = 0;
    if (slope != 0 && sim_wave_find_level(table, level, slope, &c)) fill_triggered(tg, base, s, c, p, wave);
    else fill_free_running(tg, base, s, p, wave);
}

}  // namespace

void sim_acquire_sweep() {
    acq_complete_flag = 0;
    sim_no_trigger_flag = 0;
    u8 ra, rb;
    ranges(ra, rb);
    const WaveformPair pair = sim_pair(mode_current.signal_pair);
    SimWave wave_a(pair.a), wave_b(pair.b);
    const u32 s = acq_regs.samples;
    const u64 p = acq_regs.period;
    const Target tg{&wave_a, &wave_b, sim_range(ra), sim_range(rb)};
    if (acq_regs.slope_code == TRIG_CODE_FREE_RUN) {
        fill_free_running(tg, 0, s, p, wave_a);
    } else {
        const bool source_b = acq_regs.source == 2;
        const WaveformTable* table = source_b ? pair.b : pair.a;
        const f32 level = source_b ? level_volts(acq_regs.trigger_b, rb) : level_volts(acq_regs.trigger_a, ra);
        u64 c = 0;
        if (sim_wave_find_level(table, level, acq_regs.slope_code, &c)) {
            fill_triggered(tg, 0, s, c, p, wave_a);
        } else {
            fill_free_running(tg, 0, s, p, wave_a);
            sim_no_trigger_flag = 1;
        }
    }
    delay(s, p);
}

namespace {

void two_pass(bool inverted) {
    acq_complete_flag = 0;
    sim_no_trigger_flag = 0;
    u8 ra, rb;
    ranges(ra, rb);
    const WaveformPair pair = sim_pair(mode_current.signal_pair);
    const u8 code = acq_regs.slope_code;
    u8 slope_a = 0, slope_b = 0;
    if (inverted) {
        if (code == SLOPE_RISING || code == SLOPE_FALLING) {
            slope_a = code;
            slope_b = code == SLOPE_RISING ? SLOPE_FALLING : SLOPE_RISING;
        }
    } else {
        slope_a = code;
        slope_b = code;
    }
    split_pass(pair.a, ra, level_volts(acq_regs.trigger_a, ra), slope_a, 0);
    const f32 level_b = inverted ? -level_volts(acq_regs.trigger_a, rb) : level_volts(acq_regs.trigger_a, rb);
    split_pass(pair.b, rb, level_b, slope_b, acq_regs.samples);
    delay(2ull * acq_regs.samples, acq_regs.period);
    sim_no_trigger_flag = 0;
}

}  // namespace

void sim_acquire_two_pass_inverted() { two_pass(true); }
void sim_acquire_two_pass() { two_pass(false); }

void sim_acquire_four_segment() {
    acq_complete_flag = 0;
    sim_no_trigger_flag = 0;
    acq_all_segments_flag = 0;
    u8 ra, rb;
    ranges(ra, rb);
    const u32 s = acq_regs.samples;
    const u64 p = acq_regs.period;
    const f32 level = level_volts(acq_regs.trigger_a, ra);
    bool all = true;
    for (u32 r = 0; r < 4; ++r) {
        const WaveformPair pair = FOUR_SEGMENT_WAVEFORMS[r == 0 ? 0 : 1];
        SimWave wave_a(pair.a), wave_b(pair.b);
        const Target tg{&wave_a, &wave_b, sim_range(ra), sim_range(rb)};
        u64 c = 0;
        if (sim_wave_find_level(pair.a, level, acq_regs.slope_code, &c)) {
            fill_triggered(tg, r * s, s, c, p, wave_a);
        } else {
            all = false;
            fill_free_running(tg, r * s, s, p, r == 0 ? wave_a : wave_b);
        }
    }
    acq_all_segments_flag = all ? 1 : 0;
    delay(4ull * s, p);
    sim_no_trigger_flag = 0;
}
