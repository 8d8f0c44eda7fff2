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

// Holds every declared number of the page to its signal.
void check_numbers();

// A span or level of a sketch whose text shows a declared number: its drawn
// size (SKETCH, in the number's unit) is held to the same check as the number.
void check_sketch_number(const std::string& kind, const std::string& en, double sketch, const std::string& unit_of_sketch);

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
