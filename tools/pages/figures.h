// The figures of a page text read as a technician reads them: a number or
// a range with its unit, whatever stands round it ("≈4.5 V", "~4.5V",
// "4,5 V.", "4.5–5 V", "about 60 to 80 V", "duty 80 %", "800 1/min"), and the
// placeholders of declared numbers ("{peak} V", "{a.lo} to {a.hi} ms").
//
// A figure of real cars that the test's signal does not show is marked in
// the page source as {cars: FIGURE} ("some ECUs: {cars: 35 to 50 V}"), a
// setting of the test's screen as {setting: FIGURE} ("the injection starts
// {setting: 1 ms} from the left of the screen"): the page shows the figure,
// and the catalogues know the text without the mark.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pages {

struct Figure {
    std::size_t at = 0, end = 0;       // where it stands in the text (bytes), unit included
    std::vector<double> values;        // a number, or a range's two ends, as written
    std::vector<std::string> refs;     // or the placeholders' names ("peak", "a.lo", "a.hi")
    std::string unit;                  // the unit as the pages name it ("V", "ms", "rpm"), "" for none
    bool cars = false;                 // marked as a figure of real cars
    bool setting = false;              // marked as a setting of the test's screen
    bool range() const { return values.size() + refs.size() > 1; }
};

std::vector<Figure> read_figures(const std::string& text);

// The figure as the text writes it, for messages.
std::string written(const std::string& text, const Figure& f);

// A unit in which a test's signal shows a figure: a level (V, A, kPa, MPa,
// bar, with SI prefixes), a time, a frequency, an engine speed, a duty cycle.
bool signal_unit(const std::string& unit);

// The text as the page shows it and the catalogues key it: the marks
// {cars: …} and {setting: …} taken away, their figures left.
std::string without_marks(const std::string& text);

}  // namespace pages
