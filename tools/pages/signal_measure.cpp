// The test's signal as its preset records it, and the few measurements a
// help page's numbers are held to. Everything between the waveform table and
// the shown value is the firmware's own code: the preset table, the sample
// period the acquisition set-up computes, the simulator's sampling with its
// range clipping, codes and noise, and the code-to-volts conversion; the
// shown value is then read off the channel's scale as the screen's traces
// and cursors read it (scope/scale_map.h).
#include "tools/pages/signal_measure.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "acquisition/sim.h"
#include "board/bc_settings.h"
#include "board/rtl_random.h"
#include "scope/scale_map.h"

namespace pages {

namespace {

struct Record {
    double dt_ms = 0.0;
    double t0_ms = 0.0;
    double step = 0.0;  // one code of the channel in its unit
    std::vector<double> v;
};

bool prepared = false;

void load(int preset) {
    if (!prepared) {
        cfg_defaults();
        prepared = true;
    }
    mode_load_preset(static_cast<u32>(preset));
    acq_prepare();
}

// The screen's scale: a sample reads as the probe means it, (volts -
// offset) / scale, as the scale's numbers beside the trace and a cursor
// laid on it give it.
double shown_value(double volts, const ProbeRecord& p) { return static_cast<double>(scale_probe_value(volts, p)); }

Record record(int preset, const Measure& m, int ch) {
    load(preset);
    Record r;
    const ChannelSetup& c = mode_current.channel[ch];
    const WaveformPair pair =
        mode_current.sampling_mode == SAMPLING_FOUR_SEGMENT ? FOUR_SEGMENT_WAVEFORMS[0] : sim_pair(mode_current.signal_pair);
    const WaveformTable* table = ch == 0 ? pair.a : pair.b;
    SimWave wave(table);
    const u64 d = wave.duration();
    const u64 p = acq_regs.period ? acq_regs.period : 1;
    const SimRange range = sim_range(c.range);
    const double fs = mode_range_full_scale(c.range);
    const ProbeRecord& probe = PROBE_TABLE[c.probe];
    r.step = std::fabs(fs / probe.scale) / 127.0;
    r.dt_ms = static_cast<double>(p) * 1e-6;
    u64 from = 0, to = 2 * d;
    if (m.to_ms >= 0.0) {
        from = static_cast<u64>(std::max(0.0, m.from_ms) * 1e6);
        to = std::min<u64>(static_cast<u64>(m.to_ms * 1e6), d);
    }
    r.t0_ms = static_cast<double>(from) * 1e-6;
    rtl_srand(55);
    constexpr u64 most = 4000000;
    if (d == 0 || to <= from || (to - from) / p > most) return r;
    // The simulator's own steps: a repeating table wraps, a story told once
    // holds its end.
    const SimSteps steps(wave, p);
    const u64 count = (to - from + p - 1) / p;
    u64 t = steps.place(from);
    for (u64 i = 0; i < count; ++i, t = steps.forward(t)) {
        const u8 code = sim_sample(wave, t, range);
        const double volts = acq_code_to_volts(code, c.range, static_cast<u8>(ch + 1));
        double shown = shown_value(volts, probe);
        if (c.inverted) shown = -shown;
        r.v.push_back(shown);
    }
    return r;
}

// Rises and falls through a level, with a hysteresis of two codes so that
// the sample noise on a slow edge does not count twice.
struct Crossings {
    std::vector<double> up, down;  // ms
};

Crossings crossings(const Record& r, double level) {
    Crossings c;
    const double h = 2.0 * r.step;
    bool armed_up = false, armed_down = false;
    for (std::size_t i = 0; i < r.v.size(); ++i) {
        const double t = r.t0_ms + static_cast<double>(i) * r.dt_ms;
        const double v = r.v[i];
        if (v < level - h) armed_up = true;
        if (v > level + h) armed_down = true;
        if (armed_up && v >= level) {
            c.up.push_back(t);
            armed_up = false;
        }
        if (armed_down && v <= level) {
            c.down.push_back(t);
            armed_down = false;
        }
    }
    return c;
}

struct Stretch {
    double from, to;
};

// Each stretch from an event of A to the next event of B.
std::vector<Stretch> stretch_times(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<Stretch> out;
    std::size_t j = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        while (j < b.size() && b[j] <= a[i]) ++j;
        if (j == b.size()) break;
        // only when no other A event comes first: the last A before B
        if (i + 1 < a.size() && a[i + 1] < b[j]) continue;
        out.push_back({a[i], b[j]});
    }
    return out;
}

// Stretches whose gap to the next is shorter than GAP become one.
std::vector<Stretch> joined(const std::vector<Stretch>& s, double gap) {
    std::vector<Stretch> out;
    for (const Stretch& x : s) {
        if (!out.empty() && gap > 0.0 && x.from - out.back().to < gap) out.back().to = x.to;
        else out.push_back(x);
    }
    return out;
}

std::vector<double> lengths(const std::vector<Stretch>& s) {
    std::vector<double> out;
    for (const Stretch& x : s) out.push_back(x.to - x.from);
    return out;
}

std::vector<double> stretches(const std::vector<double>& a, const std::vector<double>& b) {
    return lengths(stretch_times(a, b));
}

}  // namespace

int preset_of_page(const std::string& path) {
    for (int i = 1; i < PRESET_COUNT; ++i)
        if (path == std::string(PRESET_TABLE[i].picture, strnlen(PRESET_TABLE[i].picture, MODE_PICTURE_LEN)))
            return i;
    return -1;
}

std::string channel_unit(int preset, int channel) {
    return PROBE_TABLE[PRESET_TABLE[preset].channel[channel].probe].unit;
}

double unit_factor(const std::string& unit, const std::string& base) {
    if (unit == base) return 1.0;
    if (unit.size() <= base.size() || unit.compare(unit.size() - base.size(), base.size(), base) != 0) {
        if (base == "ms" && unit == "s") return 1e-3;
        if (base == "ms" && (unit == "µs" || unit == "us")) return 1e3;
        return 0.0;
    }
    const std::string prefix = unit.substr(0, unit.size() - base.size());
    double f = 0.0;
    if (prefix == "k") f = 1e-3;
    else if (prefix == "M") f = 1e-6;
    else if (prefix == "m") f = 1e3;
    else if (prefix == "µ" || prefix == "u") f = 1e6;
    if (base == "kPa" || base == "MPa") return 0.0;  // the sensor probes show fixed units
    return f;
}

Measured measure(int preset, const Measure& m) {
    Measured out;
    if (preset < 1 || preset >= PRESET_COUNT) {
        out.error = "no test plays this page's signal";
        return out;
    }
    if (m.channel < 0 || m.channel > 1) {
        out.error = "the channel must be A or B";
        return out;
    }
    const Record r = record(preset, m, m.channel);
    if (r.v.empty()) {
        out.error = "the signal gives no samples there";
        return out;
    }
    out.unit = channel_unit(preset, m.channel);
    if (m.what == "max") {
        out.values.push_back(*std::max_element(r.v.begin(), r.v.end()));
    } else if (m.what == "min") {
        out.values.push_back(*std::min_element(r.v.begin(), r.v.end()));
    } else if (m.what == "mean") {
        double s = 0.0;
        for (double v : r.v) s += v;
        out.values.push_back(s / static_cast<double>(r.v.size()));
    } else if (m.what == "pp") {
        out.values.push_back(*std::max_element(r.v.begin(), r.v.end()) - *std::min_element(r.v.begin(), r.v.end()));
    } else if (m.what == "duty" || m.what == "dutylow") {
        // each period from a rise to the next: the share of it above the level
        const Crossings c = crossings(r, m.level);
        std::size_t j = 0;
        for (std::size_t i = 0; i + 1 < c.up.size(); ++i) {
            while (j < c.down.size() && c.down[j] <= c.up[i]) ++j;
            if (j == c.down.size() || c.down[j] > c.up[i + 1]) continue;
            const double high = 100.0 * (c.down[j] - c.up[i]) / (c.up[i + 1] - c.up[i]);
            out.values.push_back(m.what == "duty" ? high : 100.0 - high);
        }
        out.unit = "%";
    } else if (m.what == "bit") {
        // a serial line's bit time: each stretch between two edges holds a
        // whole number of bits, the shortest one
        const Crossings c = crossings(r, m.level);
        std::vector<double> edges = c.up;
        edges.insert(edges.end(), c.down.begin(), c.down.end());
        std::sort(edges.begin(), edges.end());
        std::vector<double> d;
        for (std::size_t i = 1; i < edges.size(); ++i) d.push_back(edges[i] - edges[i - 1]);
        if (!d.empty()) {
            const double b = *std::min_element(d.begin(), d.end());
            for (double x : d) out.values.push_back(x / std::max(1.0, std::round(x / b)));
        }
        out.unit = "ms";
    } else if (m.what == "peaks") {
        const Crossings c = crossings(r, m.level);
        for (const Stretch& s : joined(stretch_times(c.up, c.down), m.gap_ms)) {
            const auto i0 = static_cast<std::size_t>((s.from - r.t0_ms) / r.dt_ms + 0.5);
            const auto i1 = std::min(r.v.size(), static_cast<std::size_t>((s.to - r.t0_ms) / r.dt_ms + 0.5));
            double hi = r.v[i0];
            for (std::size_t i = i0; i < i1; ++i) hi = std::max(hi, r.v[i]);
            out.values.push_back(hi);
        }
    } else if (m.what == "period" || m.what == "freq" || m.what == "high" || m.what == "low") {
        const Crossings c = crossings(r, m.level);
        if (m.what == "high") out.values = lengths(joined(stretch_times(c.up, c.down), m.gap_ms));
        else if (m.what == "low") out.values = lengths(joined(stretch_times(c.down, c.up), m.gap_ms));
        else
            for (std::size_t i = 1; i < c.up.size(); ++i) out.values.push_back(c.up[i] - c.up[i - 1]);
        out.unit = "ms";
        if (m.what == "freq") {
            for (double& v : out.values) v = v > 0.0 ? 1000.0 / v : 0.0;
            out.unit = "Hz";
        }
    } else if (m.what == "repeat") {
        // The shortest shift after which the record runs alike again: first
        // it must have come apart (a tenth of the samples differ by more
        // than the noise), then it must agree again (all but a few, where a
        // sample period cuts an edge differently).
        const std::size_t n = r.v.size();
        auto differ = [&](std::size_t lag) {
            std::size_t bad = 0;
            for (std::size_t i = 0; i + lag < n; ++i) bad += std::fabs(r.v[i + lag] - r.v[i]) > 2.5 * r.step;
            return static_cast<double>(bad) / static_cast<double>(n - lag);
        };
        bool apart = false;
        for (std::size_t lag = 1; lag < n / 2; ++lag) {
            const double d = differ(lag);
            if (d > 0.1) apart = true;
            if (apart && d < 0.01) {
                out.values.push_back(static_cast<double>(lag) * r.dt_ms);
                break;
            }
        }
        out.unit = "ms";
    } else if (m.what == "delay") {
        const Record r2 = m.channel2 == m.channel ? r : record(preset, m, m.channel2);
        const Crossings a = crossings(r, m.level), b = crossings(r2, m.level2);
        out.values = stretches(m.up ? a.up : a.down, m.up2 ? b.up : b.down);
        out.unit = "ms";
    } else if (m.what == "rise" || m.what == "fall" || m.what == "ramp") {
        const double lo = std::min(m.level, m.level2), hi = std::max(m.level, m.level2);
        const Crossings a = crossings(r, m.what == "ramp" ? lo : m.level), b = crossings(r, m.what == "ramp" ? hi : m.level2);
        if (m.what == "rise") out.values = stretches(a.up, b.up);
        else if (m.what == "fall") out.values = stretches(a.down, b.down);
        else {
            out.values = stretches(a.up, b.up);
            for (double v : stretches(b.down, a.down)) out.values.push_back(v);
        }
        out.unit = "ms";
    } else {
        out.error = "unknown measurement '" + m.what + "' (max, min, mean, pp, peaks, period, freq, duty, dutylow, bit, high, low, rise, fall, ramp, delay, repeat)";
    }
    if (m.times != 1.0)
        for (double& v : out.values) v *= m.times;
    return out;
}

double resolution(int preset, const Measure& m) {
    if (preset < 1 || preset >= PRESET_COUNT || m.channel < 0 || m.channel > 1) return 0.0;
    load(preset);
    const std::string& w = m.what;
    double r = 0.0;
    if (w == "max" || w == "min" || w == "mean" || w == "peaks" || w == "pp") {
        const ChannelSetup& c = mode_current.channel[m.channel];
        r = std::fabs(mode_range_full_scale(c.range) / PROBE_TABLE[c.probe].scale) / 127.0;
    } else if (w == "duty" || w == "dutylow") {  // one sample period of the period, in per cent
        Measure p = m;
        p.what = "period";
        p.times = 1.0;
        const Measured periods = measure(preset, p);
        double mean = 0.0;
        for (double x : periods.values) mean += x / static_cast<double>(periods.values.size());
        load(preset);
        r = mean > 0.0 ? 100.0 * static_cast<double>(acq_regs.period ? acq_regs.period : 1) * 1e-6 / mean : 0.0;
    } else {
        r = static_cast<double>(acq_regs.period ? acq_regs.period : 1) * 1e-6;
    }
    return r * m.times;
}

}  // namespace pages
