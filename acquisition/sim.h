// The signal simulator: piecewise-linear waveform tables played as the two
// probes, the trigger search on them, the one-code sample noise, the four
// simulated acquisitions and the roll and recorder stream.
#pragma once

#include <memory>
#include <vector>

#include "board/types.h"

struct AcqCodeTable;

constexpr u32 WAVEFORM_MAX_POINTS = 1000;
constexpr int WAVEFORM_PAIR_COUNT = 62;

#pragma pack(push, 1)
struct WavePoint {
    f32 time_ms;
    f32 value;     // V at the probe input
};
struct WaveformTable {
    u32 count;     // 1..1000
    WavePoint points[WAVEFORM_MAX_POINTS];
};
#pragma pack(pop)
static_assert(sizeof(WaveformTable) == 8004);

struct WaveformPair {
    const WaveformTable* a;
    const WaveformTable* b;
};

// Generated from data/waveforms.
extern const WaveformPair WAVEFORM_PAIRS[WAVEFORM_PAIR_COUNT];
extern const WaveformPair FOUR_SEGMENT_WAVEFORMS[2];   // segment 0, segments 1..3
// The tables that tell a story once (null-terminated); every other table is
// one period of a signal that goes on.
extern const WaveformTable* const WAVEFORM_PLAYED_ONCE[];

extern const f32 SIM_RANGE_FULL_SCALE[8];   // code 7 (input off): 0
extern u8 sim_no_trigger_flag;
// Time since the signals began, for the roll and recorder stream; the
// channel-A table maps it into itself as it plays (SimSteps::place).
extern u64 sim_stream_clock_ns;
// The signals of a test opened begin from their start.
void sim_stream_rewind();

// The pair a setup names; row 0 when the row or a reference is missing.
WaveformPair sim_pair(u32 index);

u64 sim_wave_duration(const WaveformTable* t);

// A table prepared for playing: its point times in ns and each segment's
// line, computed once with the same arithmetic as a lookup from scratch.
struct SimWaveTimes {
    struct Segment {
        f32 a = 0.0f, b = 0.0f;   // value = a x t + b
        f32 y0 = 0.0f;            // the value when flat
        u8 flat = 1;              // equal values or equal times: y0
    };
    explicit SimWaveTimes(const WaveformTable* t);
    u32 n = 0;
    u64 duration = 0;
    u8 once = 0;                   // a story told once, not a period
    f32 first = 0.0f, last = 0.0f;
    std::vector<u64> reach;        // running maximum of the point times, ns
    std::vector<Segment> segment;  // segment j from point j to point j + 1
};

// A table being played: the built-in tables are prepared once for the whole
// run, any other table when the player is made. The player remembers where
// the last lookup landed, so samples in time order cost a step or two.
class SimWave {
public:
    explicit SimWave(const WaveformTable* t);
    f32 value(u64 t_ns);
    u64 duration() const { return times_->duration; }
    bool once() const { return times_->once != 0; }

private:
    const SimWaveTimes* times_;
    std::unique_ptr<SimWaveTimes> own_;
    u32 hint_ = 0;
};

// Time stepping through a table by a sample period. A repeating table wraps
// modulo its duration, so a period longer than the table, or not a divisor
// of it, samples the signal where a real probe would (aliased at slow time
// bases), times in [0, duration). A table played once holds its ends: times
// stay in [0, duration].
struct SimSteps {
    SimSteps(const SimWave& wave, u64 period);
    // Any time since the start of the signal, brought into the table.
    u64 place(u64 t) const;
    u64 forward(u64 t) const;
    u64 backward(u64 t) const;
    // Where a free-running record of `samples` samples starts, from a random
    // draw (0..32767). In a repeating table anywhere. A story told once is
    // told anew for every sweep, so the record stays inside it: from its
    // beginning when the record is as long as the story, else anywhere that
    // ends by the story's end; never on its held end.
    u64 free_start(u32 draw, u32 samples) const;

private:
    u64 d_, p_, step_;   // step_: the period modulo the duration
    bool once_;
};

f32 sim_wave_value(const WaveformTable* t, u64 t_ns);
u8 sim_wave_in_range(const WaveformTable* t, f32 level);
// 1 with the first crossing time in ns, 0 when there is none. 64-bit: long
// tables run past 4.29 s.
u8 sim_wave_find_level(const WaveformTable* t, f32 level, u8 slope, u64* out_ns);
u8 sim_add_noise(u8 code);
// One channel's input range as the sampling needs it, looked up once per
// acquisition rather than once per sample.
struct SimRange {
    f32 full_scale;               // beyond it the input clips
    const AcqCodeTable* codes;
};
SimRange sim_range(u8 range);
// The noisy sample code of one channel at t.
u8 sim_sample(SimWave& wave, u64 t_ns, const SimRange& range);

void sim_acquire_sweep();
void sim_acquire_two_pass_inverted();
void sim_acquire_two_pass();
void sim_acquire_four_segment();

void bc_meas_timer_start();
void bc_meas_timer_stop();
void bc_meas_generate_stream_samples();
