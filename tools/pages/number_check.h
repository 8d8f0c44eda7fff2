// The English render measures each declared number on the test's own
// signal (see signal_measure.h) and holds the sketch's labelled spans and
// levels to it.
#pragma once

#include <string>
#include <vector>

#include "tools/pages/numbers.h"

namespace pages {

// The measured values of a number in its own unit, or why there are none.
std::vector<double> measured(const Number& n, std::string& why);

// What the signal gives, for a message: "16.5 to 18.1 A".
std::string gives(const std::vector<double>& xs, const std::string& unit);

// A new page: no relation, no table row.
void begin_page_checks();

// The table row whose key and value are being read ("KEY | VALUE"), or "".
void set_row(const std::string& row);

// relation ntc R1 Ω at T1 °C, R2 Ω at T2 °C, from SUPPLY V through PULLUP Ω:
// the page's sensor and its circuit; the page's texts that give two of a
// temperature, a resistance and a voltage are held to it.
void declare_relation(const std::string& where, const std::string& rest);

// Holds every declared number of the page to its signal.
void check_numbers();

// A span or level of a sketch whose text shows a declared number: its drawn
// size (SKETCH, in the number's unit) is held to the same check as the number.
void check_sketch_number(const std::string& kind, const std::string& en, double sketch, const std::string& unit_of_sketch);

// One trace line of a sketch: its channel (0 A, 1 B) and its points
// (x in divisions, y in the channel's unit).
struct SketchTrace {
    int channel = 0;
    std::vector<std::pair<float, float>> pts;
    std::string where;
};

// A sketch that draws the test's own signal stands where the signal does:
// each channel's trace within what the signal spans on that channel (it
// may show a part of it), and a label that shows a level number on a value the trace
// stands at (a peak, a trough, a plateau or an end of the trace). LABELS:
// (where, English text). WHERE: the sketch's line. UNITS: the unit of each
// channel's scale ("kV" from "2 kV/div"), "" for the channel's own.
void check_sketch_traces(const std::string& where, const std::vector<SketchTrace>& traces,
                         const std::vector<std::pair<std::string, std::string>>& labels, const std::string units[2]);

// A sketch text that states a signal's number outright instead of through a
// declaration escapes the check.
void check_undeclared(const std::string& kind, const std::string& en);

// An English source text (marks and placeholders as written): each declared
// number stands before its own unit, and on a test page the running text
// states no figure of the signal outright.
void check_text(const std::string& kind, const std::string& en);

// A translation keeps the English text's numbers: every number the English
// writes out, and each range's ends in the English order.
void check_translated_numbers(const std::string& en, const std::string& translation);

}  // namespace pages
