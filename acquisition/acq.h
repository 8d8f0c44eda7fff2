// Acquisition parameters and control: the request built from the scope setup,
// the register block it is applied to, the front-end ranges, the two sample
// buffers and the start, stop and completion calls the scope screen drives.
#pragma once

#include "acquisition/mode.h"
#include "board/acq_flags.h"
#include "board/types.h"

constexpr u8 SAMPLE_CODE_MIN = 1;
constexpr u8 SAMPLE_CODE_ZERO = 128;
constexpr u8 SAMPLE_CODE_MAX = 254;

constexpr u8 TRIG_CODE_FREE_RUN = 1;

constexpr u32 ACQ_SAMPLE_CAP = 4095;
constexpr u32 STREAM_FILL_MAX = 4056;
constexpr u32 STREAM_RING_SIZE = 4096;
constexpr u32 ACQ_BUFFER_SIZE = 32768;
constexpr f32 SAMPLE_PERIOD_BASE_NS = 50.0f;

// Points per screen the settings screen allows; a damaged settings file is
// held to them before the calculations divide by it.
constexpr u16 ACQ_POINTS_MIN = 50;
constexpr u16 ACQ_POINTS_MAX = 596;

#pragma pack(push, 1)
struct AcquisitionRequest {
    u8 sampling_mode;
    u8 channel_count;
    u32 period;              // ns
    f32 timeout;             // s
    u16 pretrigger;          // index of the trigger sample
    u8 trigger_mode;
    u8 source;               // 1 A, 2 B
    u8 slope_code;           // TRIG_CODE_FREE_RUN, SLOPE_RISING, SLOPE_FALLING
    f32 reserved_level;      // level x probe scale + probe offset; nothing reads it
    u16 total_length;        // samples x channel count
    u16 samples;             // per channel (per segment, pass or stream tick)
    u8 range_codes[4];       // A, B, two channels this instrument has not
    u8 busy;
    u16 latched_position;
};

struct AcquisitionRegisters {
    u8 channel_mask;         // 1 A, 3 A and B
    f32 trigger_a;           // 1.5 x level / full scale
    f32 trigger_b;
    u32 period;              // ns
    u8 source;
    u8 slope_code;
    u16 total_length;
    u16 samples;
    f32 timeout;             // s
    u16 pretrigger;
    u8 status;
    u16 stream_fill;         // valid samples in the ring, 0..4056
    u16 stream_position;     // next write index, 0..4095
    u8 stream_running;
};

struct AcquisitionSnapshot {
    u8 range_codes[4];
    AcquisitionRegisters regs;
    u8 captured;
    u8 time_mode;
};
#pragma pack(pop)
static_assert(sizeof(AcquisitionRequest) == 30);
static_assert(sizeof(AcquisitionRegisters) == 31);
static_assert(sizeof(AcquisitionSnapshot) == 37);

extern AcquisitionRequest acq_request;
extern AcquisitionRegisters acq_regs;
extern u8 acq_buffer_a[ACQ_BUFFER_SIZE];
extern u8 acq_buffer_b[ACQ_BUFFER_SIZE];
extern u8 acq_all_segments_flag;
extern u32 acq_windows_before;
extern u32 acq_windows_after;
extern f32 acq_tick_period_us;   // stream tick period
// Samples the stream has written since it started; the ring keeps the
// newest STREAM_FILL_MAX of them, so the oldest kept one is sample number
// acq_stream_samples - stream_fill of the record.
extern u64 acq_stream_samples;

// ---- parameters
void acq_prepare();
void acq_calc_sampling();
void acq_calc_sweep();
void acq_calc_four_segment();
void acq_calc_two_pass();
void acq_calc_two_pass_inverted();
void acq_calc_roll();
void acq_calc_recorder();
void acq_calc_timeout();
u16 acq_calc_pretrigger();
void acq_calc_length();
void acq_calc_trigger();
void acq_calc_trigger_regs();
void acq_calc_trigger_regs_inverted();
u8 acq_timebase_up();
u8 acq_timebase_down();
u8 acq_volts_to_code(f32 volts, u8 range);

// The exact conversion of one range as thresholds: lowest[c] is the first
// voltage whose code is at least c. The simulator converts every sample, so
// the lookup is inline.
struct AcqCodeTable {
    f32 gain = 0.0f;                          // codes per volt, for the first guess
    f32 lowest[SAMPLE_CODE_MAX + 1] = {};

    u8 code(f32 volts) const {
        if (!(volts >= lowest[SAMPLE_CODE_MIN + 1])) return SAMPLE_CODE_MIN;   // also NaN
        if (volts >= lowest[SAMPLE_CODE_MAX]) return SAMPLE_CODE_MAX;
        // Within the codes the voltage is finite and bounded: guess, then
        // step to the threshold pair that holds it.
        s32 c = static_cast<s32>(volts * gain + 128.5f);
        if (c < SAMPLE_CODE_MIN + 1) c = SAMPLE_CODE_MIN + 1;
        if (c > SAMPLE_CODE_MAX - 1) c = SAMPLE_CODE_MAX - 1;
        while (lowest[c + 1] <= volts) ++c;
        while (lowest[c] > volts) --c;
        return static_cast<u8>(c);
    }
};
const AcqCodeTable& acq_code_table(u8 range);
f32 acq_code_to_volts(u8 code, u8 range, u8 channel);
// The voltage of a code taken on `range`, exactly, for everything that
// places or reads a sample on a scale: codes 1 and 255 (and 0) are -full
// and +full scale; a unipolar channel reads a code below 128 as 0 V.
long double acq_code_volts(u8 code, u8 range, u8 unipolar);
void acq_fill_channel(u8 channel, u8 range, f32 volts);
void acq_request_defaults();

// ---- front end
void afe_init();
void afe_set_ranges(u8 range_a, u8 range_b);
void afe_get_ranges(u8* range_a, u8* range_b);
void afe_enable();
void afe_disable();
u8 afe_is_enabled();
void afe_set_enabled(u8 on);
// Switch lines 1..3 derived from channel A's range (no effect here).
void afe_get_switch_lines(u8 lines[3]);
extern const u8 AFE_SWITCH_TABLE[RANGE_COUNT];

// ---- registers and control
u8 acq_apply_request();
void acq_apply_sweep();
void acq_apply_four_segment();
void acq_apply_two_pass();
void acq_apply_two_pass_inverted();
void acq_set_trigger_reg_a(f32 v);
void acq_set_trigger_reg_b(f32 v);
void acq_set_trigger_regs(f32 a, f32 b);
void acq_start();
void acq_start_sweep();
void acq_start_stream();
void acq_start_four_segment();
void acq_start_two_pass_inverted();
void acq_start_two_pass();
void acq_start_streaming();
void acq_stop();
void acq_hw_stop();
u8 acq_hw_start();
u8 acq_busy();
u8 acq_complete();
u8 acq_is_complete();
u8 acq_all_segments_triggered();
void acq_latch_stream_position();
u8 acq_hw_read_samples(u8 channel, u8* buffer);
void acq_host_timer_start();
void acq_host_timer_stop();
