/*
 * Maps a channel's volts to screen rows and back for one trace area. scale_map finds the volts at
 * the top and bottom edges from full scale, the unipolar flag, the offset in divisions and
 * inversion. scale_row_exact interpolates linearly between them, scale_pixel_row snaps the result
 * to a whole row, and scale_row_volts inverts the mapping.
 */
#include "scope/scale_map.h"

#include <cmath>

namespace {

using ld = long double;

}  // namespace

ld scale_probe_value(ld volts, const ProbeRecord& p) {
    return (volts - p.offset) / static_cast<ld>(p.scale);
}

ScaleMap scale_map(const ChannelSetup& c, f32 full_scale, s32 trace_top, s32 trace_bottom) {
    const ld full = full_scale;
    const ld low = c.unipolar ? 0.0L : -full;
    const ld span = full - low;
    // One division of offset moves the trace up by a tenth of the height,
    // as it moves the scale's numbers down by one division.
    const ld shift = static_cast<ld>(c.offset) * span / 10.0L;
    ScaleMap m{};
    if (c.inverted) {
        m.volts_top = low + shift;
        m.volts_bottom = full + shift;
    } else {
        m.volts_top = full - shift;
        m.volts_bottom = low - shift;
    }
    m.top = trace_top;
    m.height = trace_bottom - trace_top;
    return m;
}

ld scale_row_exact(const ScaleMap& m, ld volts) {
    const ld span = m.volts_top - m.volts_bottom;
    if (span == 0.0L) return m.top;
    return m.top + (m.volts_top - volts) / span * m.height;
}

s32 scale_pixel_row(ld row) {
    const ld whole = std::nearbyint(row);
    // A value within 0.001 of a whole row takes that row; anything else rounds down. So 99.9996
    // gives 100 and 99.6 gives 99.
    const ld r = std::fabs(row - whole) < 1e-3L ? whole : std::floor(row);
    if (!(r > -1e6L)) return -1000000;   // also NaN
    if (r > 1e6L) return 1000000;
    return static_cast<s32>(r);
}

s32 scale_row(const ScaleMap& m, ld volts) { return scale_pixel_row(scale_row_exact(m, volts)); }

ld scale_row_volts(const ScaleMap& m, ld row) {
    if (m.height == 0) return m.volts_top;
    return m.volts_top - (row - m.top) / m.height * (m.volts_top - m.volts_bottom);
}
