// What a test's own signal gives for a number its help page states: the
// signal recorded as the test's preset records it (the preset's probe, range
// and sample period, through the firmware's own simulator and conversions),
// then measured as the page's declaration says.
#pragma once

#include <string>
#include <vector>

namespace pages {

// A measurement: WHAT on channel 0 (A) or 1 (B).
//   max, min, mean        one value, over the whole loop or the window
//   pp                    peak to peak: max - min, one value
//   duty, dutylow         each period's share above (below) LEVEL, in per
//                         cent
//   bit                   a serial line's bit time: each stretch between
//                         edges through LEVEL over the bits it holds
//   period, freq          between successive rises through LEVEL
//   high, low             each stretch above or below LEVEL; with a gap,
//                         a stretch goes on across dips (or bumps) shorter
//                         than it: a chopped hold phase is one injection
//   peaks                 the highest value of each stretch above LEVEL
//   rise, fall            each passage from LEVEL to LEVEL2
//   ramp                  each passage between LEVEL and LEVEL2, either way
//   repeat                the shortest time after which the signal runs
//                         alike again: a trigger wheel's whole pattern
//   delay                 from each edge through LEVEL (up or down) to the
//                         next edge of CHANNEL2 through LEVEL2: the boost's
//                         start on A to the switch-off kick on B
// Levels are in the channel's shown unit; the window in ms of the signal's
// table (to_ms < 0: the whole loop, played twice so that the seam counts;
// a story told once holds its end the second time).
struct Measure {
    std::string what;
    int channel = 0;
    double level = 0.0, level2 = 0.0;
    double from_ms = 0.0, to_ms = -1.0;
    double gap_ms = 0.0;
    bool up = true, up2 = true;  // delay: the edges' directions
    int channel2 = 0;
    double times = 1.0;          // "5 periods": each value times 5
};

struct Measured {
    std::vector<double> values;  // in `unit`; empty when nothing was found
    std::string unit;            // the probe's unit, "ms" or "Hz"
    std::string error;           // no such preset, unknown measurement ...
};

// The preset whose guide page is PATH, or -1.
int preset_of_page(const std::string& path);

// The unit a channel of a preset shows (V, A, kPa, MPa).
std::string channel_unit(int preset, int channel);

Measured measure(int preset, const Measure& m);

// The factor from BASE (V, A, kPa, MPa, ms, Hz) to UNIT ("kV", "mA", "s",
// "kHz", "µs" ...): value_in_unit = value_in_base * factor; 0 when UNIT is
// not BASE with an SI prefix.
double unit_factor(const std::string& unit, const std::string& base);

// The finest step the screen shows of a measurement, in the unit `measure`
// gives it: one code of the channel for a level, one sample period (ms) for
// a time and for a frequency's period; times N included.
double resolution(int preset, const Measure& m);

}  // namespace pages
