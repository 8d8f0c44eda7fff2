// From the scope setup to an acquisition request: sample period, samples per
// channel, recorded windows, pretrigger index, time-out and trigger values,
// plus the conversions between volts and sample codes.
//
// Intermediates are 80-bit long doubles stored into the 32-bit fields, and
// every conversion to an integer truncates, but for a voltage's sample code,
// which is the nearest: the sample counts and periods the screens and stored
// files rely on follow from exactly this arithmetic.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "acquisition/acq.h"
#include "board/bc_settings.h"
#include "board/float_conv.h"

// Written by every calc function below; acq_apply_request copies it into acq_regs.
AcquisitionRequest acq_request;
// Recorded windows before and after the shown one. The sweep calculations set both, and
// acq_calc_pretrigger shifts the trigger index by windows_before whole windows.
u32 acq_windows_before = 0;
u32 acq_windows_after = 0;

namespace {

// The clamp keeps the divisions below from dividing by zero: a stored 0 becomes 50, a stored 1000
// becomes 596.
u16 settings_points() {
    u16 p = cfg_settings.points_per_screen;
    if (p < ACQ_POINTS_MIN) p = ACQ_POINTS_MIN;
    if (p > ACQ_POINTS_MAX) p = ACQ_POINTS_MAX;
    return p;
}

// Sweep periods sit on the 50 ns grid; short ones on a few fixed steps.
u32 grid_period(u32 p, f32 window) {
    // Short periods go up to the next step: 130 ns gives 200, 900 ns gives 1000.
    if (p < 1000) {
        static const u32 STEPS[] = {50, 100, 200, 400, 800, 1000};
        for (u32 s : STEPS) {
            if (s >= p) return s;
        }
        return 1000;
    }
    // Cut down to a multiple of 50 ns; if the window would then take 4095 or more samples, it is
    // cut further to a multiple of 100 ns.
    p = p / 50 * 50;
    if (trunc_u32(static_cast<long double>(window) / (p * 1e-9L) + 0.5L) >= ACQ_SAMPLE_CAP) p = p / 100 * 100;
    return p;
}

long double base_period_s() { return static_cast<long double>(SAMPLE_PERIOD_BASE_NS) * 1e-9L; }

void calc_stream(f32 window) {
    u32 points = mode_current.points_per_screen;
    if (points == 0) points = ACQ_POINTS_MIN;
    // Samples per tick, chosen so one screen of points fills at most 4056 ring samples. Example:
    // 300 points, 1 s window: s = 13, and 1e9 / 300 / 13 = 256410 ns, cut to whole microseconds
    // gives 256000 ns.
    const u32 s = STREAM_FILL_MAX / points;
    u32 p = trunc_u32(static_cast<long double>(window) / points * 1e9L / s);
    p = p / 1000 * 1000;
    acq_request.samples = static_cast<u16>(s);
    acq_request.period = p;
}

}  // namespace

void acq_calc_sweep() {
    // Example: 500 points and a 1 ms window: q = 20000, k = 40, c = 20000 is capped at 4095, p =
    // 1e6 / 4095, about 244 ns, which the grid lifts to 400 ns, so n = 2500 samples.
    u32 points = settings_points();
    acq_windows_before = 0;
    acq_windows_after = 0;
    const f32 T = mode_current.sweep_window;
    const u32 q = trunc_u32(static_cast<long double>(T) / base_period_s());
    u32 k = trunc_u32(static_cast<long double>(q) / points);
    if (k < 1) k = 1;
    // Windows are zeroed above, so c is points x k here.
    u64 c = static_cast<u64>(points) * (acq_windows_before + acq_windows_after + 1) * k;
    if (c >= ACQ_SAMPLE_CAP) {
        c = ACQ_SAMPLE_CAP;
    } else if (points > c) {
        points = static_cast<u32>(c);
    }
    // Three windows are recorded only when they still fit under the cap. Example: 500 points and a
    // 20 us window: q is just under 400, k is forced to 1, c = 500 becomes 1500, p of about 40 ns
    // goes to 50, n = 400, points drop to 400 and 1200 samples are requested.
    if (3 * c < ACQ_SAMPLE_CAP) {
        // The shown window in the middle of three.
        c = 3 * c;
        acq_windows_before = 1;
        acq_windows_after = 1;
    }
    const f32 w = static_cast<f32>((acq_windows_before + 1 + acq_windows_after) * static_cast<long double>(T));
    u32 p = trunc_u32(static_cast<long double>(w) * 1e9L / c);
    p = grid_period(p, T);
    // Samples in one window at the gridded period, rounded to the nearest.
    const u32 n = trunc_u32(static_cast<long double>(T) / (p * 1e-9L) + 0.5L);
    if (points > n) points = n;
    acq_request.samples = static_cast<u16>(n * (acq_windows_before + acq_windows_after + 1));
    acq_request.period = p;
    // Written back, so the screen may show fewer points than the settings ask for.
    mode_current.points_per_screen = static_cast<u16>(points);
}

void acq_calc_two_pass() { acq_calc_sweep(); }
void acq_calc_two_pass_inverted() { acq_calc_sweep(); }

void acq_calc_four_segment() {
    u32 points = settings_points();
    // windows_before starts at 1, so c first counts two windows of a quarter of the points each.
    acq_windows_before = 1;
    acq_windows_after = 0;
    const f32 T = mode_current.sweep_window;
    const u32 q = trunc_u32(static_cast<long double>(T) / base_period_s());
    // Example: 500 points and a 1 ms window: q = 20000, k = 10, c = 125 x 2 x 10 = 2500; tripling
    // would pass the cap, so p = 2e6 / 2500 = 800 ns, n = 1250 and 2500 samples are requested.
    u32 k = trunc_u32(static_cast<long double>(q) / points * 0.25L);
    if (k < 1) k = 1;
    u64 c = static_cast<u64>(points / 4) * (acq_windows_before + acq_windows_after + 1) * k;
    if (c >= ACQ_SAMPLE_CAP) {
        c = ACQ_SAMPLE_CAP;
    } else if (points / 4 > c) {
        points = static_cast<u32>(c / 4);
    }
    // Keeps the period division below from dividing by zero.
    if (c == 0) c = 1;
    if (3 * c < ACQ_SAMPLE_CAP) {
        c = 3 * c;
        acq_windows_before = 1;
        acq_windows_after = 1;
    }
    const f32 w = static_cast<f32>((acq_windows_before + 1 + acq_windows_after) * static_cast<long double>(T));
    u32 p = trunc_u32(static_cast<long double>(w) * 1e9L / c);
    p = grid_period(p, T);
    const u32 n = trunc_u32(static_cast<long double>(T) / (p * 1e-9L) + 0.5L);
    if (points / 4 > n) points = n / 4;
    acq_request.samples = static_cast<u16>(n * (acq_windows_before + acq_windows_after + 1));
    acq_request.period = p;
    mode_current.points_per_screen = static_cast<u16>(points);
}

void acq_calc_roll() { calc_stream(mode_current.roll_window); }
void acq_calc_recorder() { calc_stream(mode_current.recorder_window); }

// An unknown mode leaves the request unchanged.
void acq_calc_sampling() {
    switch (mode_current.sampling_mode) {
    case SAMPLING_SINGLE:
        if (mode_current.time_mode == TIME_MODE_SWEEP) acq_calc_sweep();
        else if (mode_current.time_mode == TIME_MODE_ROLL) acq_calc_roll();
        else if (mode_current.time_mode == TIME_MODE_RECORDER) acq_calc_recorder();
        break;
    case SAMPLING_FOUR_SEGMENT: acq_calc_four_segment(); break;
    case SAMPLING_TWO_PASS_INVERTED: acq_calc_two_pass_inverted(); break;
    case SAMPLING_TWO_PASS: acq_calc_two_pass(); break;
    default: break;
    }
}

// Needs period and samples, so it runs after the sampling calculation. Example: 400 ns x 2500
// samples = 1000 us, times 5 is 5000 us, a time-out of 0.005 s; acq_apply_sweep then raises it to
// 0.3 s.
void acq_calc_timeout() {
    if (mode_current.sampling_mode != SAMPLING_SINGLE) {
        acq_request.timeout = 0.3f;
        return;
    }
    if (mode_current.trigger_mode == TRIG_MODE_SINGLE) {
        acq_request.timeout = 120.0f;
        return;
    }
    const f32 a = static_cast<f32>(static_cast<long double>(acq_request.period) * acq_request.samples);
    const f32 b = static_cast<f32>(a * 0.001L);
    f32 x = static_cast<f32>(b * 5.0L);
    if (x < 50.0f) x = 50.0f;
    acq_request.timeout = static_cast<f32>(x * 1e-6L);
}

u16 acq_calc_pretrigger() {
    u16 index = 0;
    // Zero unless a triggered sweep has a period. Needs period and windows_before from the
    // sampling calculation.
    if (mode_current.time_mode == TIME_MODE_SWEEP && mode_current.trigger_mode != TRIG_MODE_OFF &&
        acq_request.period != 0) {
        // Example: no window before, 0.5 ms pretrigger and 400 ns period: 0.5e-3 x 1e9 / 400 =
        // 1250.
        const long double x = (acq_windows_before * static_cast<long double>(mode_current.sweep_window) +
                               mode_current.pretrigger) *
                              1e9L / acq_request.period;
        // A pretrigger equal to the window gives the sample just past the
        // shown window; the simulator and the trace builders bound their
        // reads themselves.
        const u32 v = trunc_u32(x);
        // Saturates at 65535 rather than wrapping in the 16-bit field.
        index = static_cast<u16>(v > 0xFFFFu ? 0xFFFFu : v);
    }
    acq_request.pretrigger = index;
    return index;
}

void acq_calc_length() {
    // Two channels double it: 2500 samples give 5000.
    acq_request.total_length = static_cast<u16>(acq_request.channel_count == 1 ? acq_request.samples
                                                                               : 2 * acq_request.samples);
}

namespace {

f32 source_trigger_value() {
    // Source 2 reads channel B and any other value reads A; a probe index past the table uses
    // probe 0.
    const ChannelSetup& ch = mode_current.channel[mode_current.source == 2 ? 1 : 0];
    const ProbeRecord& probe = PROBE_TABLE[ch.probe < PROBE_COUNT ? ch.probe : 0];
    const f32 level = mode_current.trigger_level;
    acq_request.reserved_level = static_cast<f32>(static_cast<long double>(level) * probe.scale + probe.offset);
    // Example: a 1 V level on a 2 V full scale gives 1.5 / 2 x 1 = 0.75.
    return static_cast<f32>(1.5L / mode_range_full_scale(ch.range) * level);
}

}  // namespace

void acq_calc_trigger_regs() {
    const f32 x = source_trigger_value();
    acq_set_trigger_regs(x, x);
}

void acq_calc_trigger_regs_inverted() {
    const f32 x = source_trigger_value();
    // B gets the negated value of the same source level.
    acq_set_trigger_regs(x, -x);
}

void acq_calc_trigger() {
    if (mode_current.sampling_mode == SAMPLING_TWO_PASS_INVERTED) acq_calc_trigger_regs_inverted();
    else acq_calc_trigger_regs();
}

void acq_prepare() {
    DeviceMode& m = mode_current;
    // Set first, because the sampling calculations read points_per_screen from mode_current.
    m.points_per_screen = settings_points();
    acq_request.sampling_mode = m.sampling_mode;
    acq_request.channel_count = m.channel_count;
    acq_request.range_codes[0] = m.channel[0].range;
    acq_request.range_codes[1] = m.channel[1].range;
    afe_set_ranges(m.channel[0].range, m.channel[1].range);
    if (m.points_per_screen > 800) m.points_per_screen = 799;
    // Order matters: time-out, pretrigger and length read the period, samples and windows this
    // call sets.
    acq_calc_sampling();
    acq_calc_timeout();
    acq_calc_pretrigger();
    acq_calc_length();
    if (m.sampling_mode == SAMPLING_SINGLE) {
        acq_request.source = m.source;
        acq_request.trigger_mode = m.trigger_mode;
        // With the trigger off the slope code is free run. In the other sampling modes source and
        // trigger mode keep the request's previous values.
        acq_request.slope_code = m.trigger_mode == TRIG_MODE_OFF ? TRIG_CODE_FREE_RUN : m.slope;
    } else {
        acq_request.slope_code = m.slope;
    }
    acq_calc_trigger();
    acq_apply_request();
    acq_request.busy = 0;
}

void acq_request_defaults() {
    // Zeroes every field first, so busy and latched_position start at 0.
    acq_request = AcquisitionRequest{};
    acq_request.sampling_mode = SAMPLING_SINGLE;
    acq_request.channel_count = 1;
    acq_request.period = 100;
    acq_request.timeout = 0.3f;
    acq_request.pretrigger = 1;
    acq_request.trigger_mode = TRIG_MODE_REPEAT;
    acq_request.source = 1;
    acq_request.slope_code = SLOPE_RISING;
    acq_request.reserved_level = 0.0f;
    acq_request.total_length = 500;
    acq_request.samples = 500;
    for (u8& r : acq_request.range_codes) r = 6;
}

// ---------------------------------------------------------------- time base

namespace {

// Picks the scale that puts the window in whole units: 2 ms gives 1e3, so the text is "2".
long double sweep_multiplier(f32 T) {
    const long double t = T;
    if (t < 1e-6L) return 1e9L;
    if (t < 1e-3L) return 1e6L;
    if (t < 1.0L) return 1e3L;
    return 1.0L;
}

// T x a as "%3.0f" without its spaces.
void sweep_text(f32 T, long double a, char* text, std::size_t size) {
    char raw[48];
    // The %3.0Lf format rounds to whole units and pads to three characters, which the loop
    // removes.
    std::snprintf(raw, sizeof raw, "%3.0Lf", static_cast<long double>(T) * a);
    std::size_t n = 0;
    for (const char* p = raw; *p && n + 1 < size; ++p)
        if (*p != ' ') text[n++] = *p;
    text[n] = '\0';
}

void sweep_limits(f32& T) {
    if (T > mode_current.sweep_max) T = mode_current.sweep_max;
    if (T < mode_current.sweep_min) T = mode_current.sweep_min;
}

}  // namespace

// Steps 1, 2, 5 up. Example: 2 ms becomes "5" and 5 ms; 5 ms, one digit, becomes "10"; 500 ms
// becomes "1" with the scale cut to 1, so 1 s. Any other first digit gives 1 unit.
u8 acq_timebase_up() {
    DeviceMode& m = mode_current;
    if (m.time_mode == TIME_MODE_SWEEP) {
        long double a = sweep_multiplier(m.sweep_window);
        char text[48];
        sweep_text(m.sweep_window, a, text, sizeof text);
        const std::size_t len = std::strlen(text);
        switch (text[0]) {
        case '1': text[0] = '2'; break;
        case '2': text[0] = '5'; break;
        case '5':
            if (len == 1) std::snprintf(text, sizeof text, "10");
            else if (len == 2) std::snprintf(text, sizeof text, "100");
            else {
                std::snprintf(text, sizeof text, "1");
                a *= 1e-3L;
            }
            break;
        default: std::snprintf(text, sizeof text, "1"); break;
        }
        f32 T = static_cast<f32>(std::strtold(text, nullptr) / a);
        if (T > SWEEP_WINDOW_LONGEST) T = SWEEP_WINDOW_LONGEST;
        sweep_limits(T);
        m.sweep_window = T;
    } else if (m.time_mode == TIME_MODE_ROLL) {
        // The per-mode bounds are applied after the longest window, and the minimum last, so it
        // wins over the maximum.
        f32 w = m.roll_window + 1.0f;
        if (w > ROLL_WINDOW_LONGEST) w = ROLL_WINDOW_LONGEST;
        if (w > m.roll_max) w = m.roll_max;
        if (w < m.roll_min) w = m.roll_min;
        m.roll_window = w;
    } else if (m.time_mode == TIME_MODE_RECORDER) {
        f32 w = m.recorder_window + 10.0f;
        if (w > RECORDER_WINDOW_LONGEST) w = RECORDER_WINDOW_LONGEST;
        if (w > m.recorder_max) w = m.recorder_max;
        if (w < m.recorder_min) w = m.recorder_min;
        m.recorder_window = w;
    }
    return 0;
}

// Steps 5, 2, 1 down. Example: 1 ms, one digit, becomes "500" with the scale raised to 1e6, so 500
// us; "10" becomes 5 and "100" becomes 50.
u8 acq_timebase_down() {
    DeviceMode& m = mode_current;
    if (m.time_mode == TIME_MODE_SWEEP) {
        long double a = sweep_multiplier(m.sweep_window);
        char text[48];
        sweep_text(m.sweep_window, a, text, sizeof text);
        const std::size_t len = std::strlen(text);
        switch (text[0]) {
        case '1':
            if (len == 1) {
                std::snprintf(text, sizeof text, "500");
                a *= 1e3L;
            } else if (len == 2) {
                std::snprintf(text, sizeof text, "5");
            } else {
                std::snprintf(text, sizeof text, "50");
            }
            break;
        case '2': text[0] = '1'; break;
        case '5': text[0] = '2'; break;
        default: std::snprintf(text, sizeof text, "1"); break;
        }
        f32 T = static_cast<f32>(std::strtold(text, nullptr) / a);
        if (T < SWEEP_WINDOW_SHORTEST) T = SWEEP_WINDOW_SHORTEST;
        sweep_limits(T);
        m.sweep_window = T;
    } else if (m.time_mode == TIME_MODE_ROLL) {
        f32 w = m.roll_window - 1.0f;
        if (w < ROLL_WINDOW_SHORTEST) w = ROLL_WINDOW_SHORTEST;
        if (w > m.roll_max) w = m.roll_max;
        if (w < m.roll_min) w = m.roll_min;
        m.roll_window = w;
    } else if (m.time_mode == TIME_MODE_RECORDER) {
        f32 w = m.recorder_window - 10.0f;
        if (w < RECORDER_WINDOW_SHORTEST) w = RECORDER_WINDOW_SHORTEST;
        if (w > m.recorder_max) w = m.recorder_max;
        if (w < m.recorder_min) w = m.recorder_min;
        m.recorder_window = w;
    }
    return 0;
}

// ---------------------------------------------------------------- codes

namespace {

// The conversion in extended precision. A voltage takes the nearest code,
// so that a code stands for the middle of its step and a level is drawn
// within half a step of its value on every range; a voltage halfway between
// two codes goes away from 0 V, the same on both sides.
u8 volts_to_code_exact(f32 volts, u8 range) {
    // Example: half scale gives 63.5 steps, rounded away from zero to 64, so code 192; minus half
    // scale gives code 64. Steps from -127 to 126 map to codes 1 to 254.
    const long double steps = static_cast<long double>(volts) / mode_range_full_scale(range) * 127.0L;
    if (!(steps >= -127.0L)) return SAMPLE_CODE_MIN;   // also NaN
    if (steps > 126.0L) return SAMPLE_CODE_MAX;
    return static_cast<u8>(SAMPLE_CODE_ZERO + static_cast<s32>(std::roundl(steps)));
}

// Floats in their order as unsigned keys, and back.
u32 float_key(f32 v) {
    u32 b;
    std::memcpy(&b, &v, sizeof b);
    // Negative floats have all bits inverted and positive ones get the sign bit set, so unsigned
    // order follows float order and -0 sits just below +0.
    return (b & 0x80000000u) ? ~b : b | 0x80000000u;
}

f32 key_float(u32 k) {
    // Inverse of float_key.
    const u32 b = (k & 0x80000000u) ? k & 0x7FFFFFFFu : ~k;
    f32 v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

}  // namespace

// Every step of the exact conversion rounds monotonically, so the code
// never falls as the voltage rises: per range, the lowest voltage of each
// code 2..254 decides every sample with a few float comparisons instead of
// an extended division and a rounding per sample.
const AcqCodeTable& acq_code_table(u8 range) {
    // Built once, on the first call, through the function-local static below.
    struct All {
        AcqCodeTable tables[RANGE_COUNT];
        All() {
            const u32 neg_inf = float_key(-INFINITY), pos_inf = float_key(INFINITY);
            for (u8 r = 0; r < RANGE_COUNT; ++r) {
                AcqCodeTable& t = tables[r];
                for (u32 c = SAMPLE_CODE_MIN + 1; c <= SAMPLE_CODE_MAX; ++c) {
                    u32 lo = neg_inf, hi = pos_inf;   // code(lo) < c <= code(hi)
                    // A bisection over every float key between the two infinities; hi ends at the
                    // smallest float whose exact code is at least c.
                    while (hi - lo > 1) {
                        const u32 mid = lo + (hi - lo) / 2;
                        if (volts_to_code_exact(key_float(mid), r) >= c) hi = mid;
                        else lo = mid;
                    }
                    t.lowest[c] = key_float(hi);
                }
                // Used only for the first guess in AcqCodeTable::code; the threshold steps there
                // settle the code.
                t.gain = 127.0f / RANGE_FULL_SCALE_V[r];
            }
        }
    };
    static const All all;
    // A range past the tables uses the last one.
    return all.tables[range < RANGE_COUNT ? range : RANGE_COUNT - 1];
}

u8 acq_volts_to_code(f32 volts, u8 range) { return acq_code_table(range).code(volts); }

long double acq_code_volts(u8 code, u8 range, u8 unipolar) {
    // Code 0 gives -128 steps, clamped to -127; code 255 gives 127. Example: code 192 is 64 steps,
    // 64/127 of full scale.
    s32 steps = static_cast<s32>(code) - SAMPLE_CODE_ZERO;
    if (steps > 127) steps = 127;
    if (steps < -127) steps = -127;
    if (unipolar && steps < 0) steps = 0;
    return static_cast<long double>(mode_range_full_scale(range)) * steps / 127.0L;
}

f32 acq_code_to_volts(u8 code, u8 range, u8 channel) {
    // Channel 1 uses A's setup; any other value uses B's.
    const ChannelSetup& ch = mode_current.channel[channel == 1 ? 0 : 1];
    return static_cast<f32>(acq_code_volts(code, range, ch.unipolar));
}

void acq_fill_channel(u8 channel, u8 range, f32 volts) {
    // Every byte of the buffer gets the one code; channel 1 fills A, any other value fills B.
    std::memset(channel == 1 ? acq_buffer_a : acq_buffer_b, acq_volts_to_code(volts, range), ACQ_BUFFER_SIZE);
}
