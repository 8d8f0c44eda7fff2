// Signal primitives on the waveform tables: the value at a time, the level
// test, the first trigger crossing and the sample noise.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/sim.h"
#include "board/rtl_random.h"

const f32 SIM_RANGE_FULL_SCALE[8] = {0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 0.0f};

namespace {

// A table with a point count past its slot is read only as far as the slot.
u32 point_count(const WaveformTable* t) { return t->count > WAVEFORM_MAX_POINTS ? WAVEFORM_MAX_POINTS : t->count; }

u64 time_ns(f32 ms) {
    const long double x = static_cast<long double>(ms) * 1e6L;
    if (!(x >= 0.0L)) return 0;
    if (x >= 18446744073709551615.0L) return ~0ull;
    return static_cast<u64>(x);
}

f32 time_ns_f(f32 ms) { return static_cast<f32>(static_cast<long double>(ms) * 1e6L); }

u64 crossing_ns(long double x) {
    if (!(x >= 0.0L)) return 0;
    if (x >= 18446744073709551615.0L) return ~0ull;
    return static_cast<u64>(x);
}

}  // namespace

WaveformPair sim_pair(u32 index) {
    if (index < WAVEFORM_PAIR_COUNT) {
        const WaveformPair p = WAVEFORM_PAIRS[index];
        if (p.a && p.b) return p;
    }
    return WAVEFORM_PAIRS[0];
}

u64 sim_wave_duration(const WaveformTable* t) {
    const u32 n = point_count(t);
    return n ? time_ns(t->points[n - 1].time_ms) : 0;
}

// ---------------------------------------------------------------- prepared tables

namespace {

// The owner of the prepared built-in tables: they are constant data, so each
// is prepared once, on first use.
struct PreparedCache {
    std::vector<std::pair<const WaveformTable*, std::unique_ptr<SimWaveTimes>>> entries;
    bool listed = false;

    // The tables the pairs and the four-segment simulation name.
    void list() {
        auto add = [&](const WaveformTable* t) {
            if (!t) return;
            for (const auto& e : entries)
                if (e.first == t) return;
            entries.emplace_back(t, nullptr);
        };
        for (int i = 0; i < WAVEFORM_PAIR_COUNT; ++i) {
            add(WAVEFORM_PAIRS[i].a);
            add(WAVEFORM_PAIRS[i].b);
        }
        for (const WaveformPair& p : FOUR_SEGMENT_WAVEFORMS) {
            add(p.a);
            add(p.b);
        }
        listed = true;
    }

    const SimWaveTimes* find(const WaveformTable* t) {
        if (!listed) list();
        for (auto& e : entries) {
            if (e.first != t) continue;
            if (!e.second) e.second = std::make_unique<SimWaveTimes>(t);
            return e.second.get();
        }
        return nullptr;
    }
};

PreparedCache g_prepared;

}  // namespace

SimWaveTimes::SimWaveTimes(const WaveformTable* t) {
    n = point_count(t);
    first = n ? t->points[0].value : 0.0f;
    last = n ? t->points[n - 1].value : 0.0f;
    duration = sim_wave_duration(t);
    for (const WaveformTable* const* o = WAVEFORM_PLAYED_ONCE; *o; ++o)
        if (*o == t) once = 1;
    reach.resize(n);
    segment.resize(n);
    u64 far = 0;
    for (u32 i = 0; i < n; ++i) {
        const u64 at = time_ns(t->points[i].time_ms);
        far = i == 0 || at > far ? at : far;
        reach[i] = far;
        Segment& s = segment[i];
        s.y0 = t->points[i].value;
        s.flat = 1;
        if (i + 1 >= n) continue;
        const f32 t0 = time_ns_f(t->points[i].time_ms), t1 = time_ns_f(t->points[i + 1].time_ms);
        const f32 y1 = t->points[i + 1].value;
        if (s.y0 == y1 || t0 == t1) continue;
        s.flat = 0;
        s.a = (y1 - s.y0) / (t1 - t0);
        s.b = y1 - s.a * t1;
    }
}

SimWave::SimWave(const WaveformTable* t) {
    times_ = g_prepared.find(t);
    if (!times_) {
        own_ = std::make_unique<SimWaveTimes>(t);
        times_ = own_.get();
    }
}

// The segment is found from the first point whose time exceeds t. With the
// times' running maximum ("reach") that point is the first reach above t,
// also where a table steps back in time, so a bisection finds it; samples
// mostly come in time order, so the segment of the previous call or the one
// after it is tried first.
f32 SimWave::value(u64 t_ns) {
    const SimWaveTimes& w = *times_;
    const u32 n = w.n;
    if (n == 0) return 0.0f;
    if (t_ns == 0) return w.first;
    if (t_ns > w.duration) return w.first;   // the table restarts
    if (t_ns == w.duration) return w.last;
    const u64* reach = w.reach.data();
    auto holds = [&](u32 i) { return i < n && reach[i] > t_ns && (i == 0 || reach[i - 1] <= t_ns); };
    u32 i;
    if (holds(hint_)) i = hint_;
    else if (holds(hint_ + 1)) i = hint_ + 1;
    else i = static_cast<u32>(std::upper_bound(reach, reach + n, t_ns) - reach);
    hint_ = i;
    const u32 j = (i == 0 || i == n) ? 0 : i - 1;
    const SimWaveTimes::Segment& s = w.segment[j];
    if (s.flat) return s.y0;
    return static_cast<f32>(static_cast<long double>(s.a) * static_cast<long double>(t_ns) + s.b);
}

SimSteps::SimSteps(const SimWave& wave, u64 period)
    : d_(wave.duration()), p_(period), step_(d_ ? period % d_ : 0), once_(wave.once()) {}

u64 SimSteps::place(u64 t) const {
    if (d_ == 0) return 0;
    if (once_) return t < d_ ? t : d_;
    return t % d_;
}

u64 SimSteps::forward(u64 t) const {
    if (once_) return d_ - t > p_ ? t + p_ : d_;
    if (d_ == 0) return 0;
    t += step_;
    return t >= d_ ? t - d_ : t;
}

u64 SimSteps::backward(u64 t) const {
    if (once_) return t > p_ ? t - p_ : 0;
    if (d_ == 0) return 0;
    return t >= step_ ? t - step_ : t + d_ - step_;
}

u64 SimSteps::free_start(u32 draw, u32 samples) const {
    const u64 p = p_ ? p_ : 1;
    if (!once_) {
        u64 k = d_ / p;
        if (k < 1) k = 1;
        return place(draw % k * p);
    }
    // The starts that end the record inside the story, spread over all of
    // it: at a fast time base a story holds far more starts than a draw has
    // values (rtl_rand gives 0..32767), and the remainder alone would keep
    // every record in the story's first moments.
    const u64 span = samples > 1 ? static_cast<u64>(samples - 1) * p : 0;
    if (d_ <= span) return 0;
    const u64 k = (d_ - span) / p + 1;
    return draw % 32768u * k / 32768u * p;
}

f32 sim_wave_value(const WaveformTable* t, u64 t_ns) { return SimWave(t).value(t_ns); }

u8 sim_wave_in_range(const WaveformTable* t, f32 level) {
    f32 hi = 0.0f, lo = 9999999.0f;
    const u32 n = point_count(t);
    for (u32 i = 0; i < n; ++i) {
        const f32 v = t->points[i].value;
        if (v > hi) hi = v;
        if (v < lo) lo = v;
    }
    return (lo <= level && level <= hi) ? 1 : 0;
}

u8 sim_wave_find_level(const WaveformTable* t, f32 level, u8 slope, u64* out_ns) {
    const u32 n = point_count(t);
    if (n < 2) return 0;
    if (!sim_wave_in_range(t, level)) return 0;
    for (u32 i = 0; i + 1 < n; ++i) {
        const f32 t0 = time_ns_f(t->points[i].time_ms), t1 = time_ns_f(t->points[i + 1].time_ms);
        const f32 y0 = t->points[i].value, y1 = t->points[i + 1].value;
        if (t0 == t1) {
            // Vertical edges count by direction alone.
            if ((slope == SLOPE_RISING && y0 < y1) || (slope != SLOPE_RISING && y1 < y0)) {
                *out_ns = crossing_ns(t0);
                return 1;
            }
        }
        if (y0 == y1 && y0 == level) {
            *out_ns = crossing_ns(t0);
            return 1;
        }
        if (level > (y0 > y1 ? y0 : y1) || level < (y0 < y1 ? y0 : y1)) continue;
        if (t0 == t1 || y0 == y1) continue;
        const f32 a = (y1 - y0) / (t1 - t0);
        const f32 b = y1 - a * t1;
        if ((slope == SLOPE_RISING && a > 0.0f) || (slope != SLOPE_RISING && a < 0.0f)) {
            *out_ns = crossing_ns((static_cast<long double>(level) - b) / a);
            return 1;
        }
    }
    return 0;
}

u8 sim_add_noise(u8 code) {
    if (rtl_rand() % 2 == 0) {
        if (code > 3) code = static_cast<u8>(code - rtl_rand() % 2);
    } else {
        if (code < 252) code = static_cast<u8>(code + rtl_rand() % 2);
    }
    return code;
}

SimRange sim_range(u8 range) {
    return SimRange{SIM_RANGE_FULL_SCALE[range < 8 ? range : 6], &acq_code_table(range)};
}

u8 sim_sample(SimWave& wave, u64 t_ns, const SimRange& range) {
    const f32 v = wave.value(t_ns);
    u8 code;
    if (v >= range.full_scale) code = SAMPLE_CODE_MAX;
    else if (v <= -range.full_scale) code = SAMPLE_CODE_MIN;
    else code = range.codes->code(v);
    return sim_add_noise(code);
}
