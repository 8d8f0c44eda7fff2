// A number of a test page that describes the test's good signal is declared
// once on its page and shown from the declaration wherever the page states
// it (format in data/pages/README.md).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/pages/signal_measure.h"

namespace pages {

struct Number {
    std::string name, where;
    std::string lo_text, hi_text;  // as written, for the page
    double lo = 0.0, hi = 0.0, tol = 0.0;
    bool range = false;
    std::string unit;
    pages::Measure m;
    std::string what;  // "max of channel B", for messages
    bool used = false;
    bool shown_lo = false, shown_hi = false;  // which ends of a range the texts show
    // A range of real cars, "(cars)" after the unit: it may be wider than the
    // test's one signal, though not far from it.
    bool cars = false;
    // The test whose signal is measured: the page's own, or "on PAGE" (a
    // voltage page states the currents its voltage-and-current test shows).
    int preset = -1;
    std::string on_page;
};

struct PageNumbers {
    int preset = -1;
    std::map<std::string, Number> by_name;
    std::vector<std::string> order;
};
extern PageNumbers g_numbers;
// Only the English render measures: the numbers and the drawing are the same
// in every language.
extern bool g_measure;

// A declared value as the language writes it: decimal comma, minus sign.
std::string number_text(const std::string& written);

// A value for a message, three significant digits.
std::string shown(double v);

// The declaration's value as a message states it: "18 to 25 A", "62 V ±3".
std::string stated(const Number& n);

// Whether a measured value X bears the number out.
bool accepts(const Number& n, double x);

// The placeholders {NAME}, {NAME.lo} and {NAME.hi} of a text, in order.
std::vector<std::string> placeholders(const std::string& s);

// The number a placeholder names, or null.
const Number* number_named(const std::string& ref);

// The text with each placeholder replaced by its number as the language
// writes it.
std::string with_numbers(const std::string& s);

bool is_number(const std::string& s, double& v);

// number NAME CHANNEL WHAT [on PAGE] [at L U | from L U to L U | up|down L U to [CH] up|down L U] [gap T U] [times N] [during T0..T1 U] = VALUE[..HI] UNIT [±TOL[%]] [(cars)]
void declare_number(const std::string& where, const std::string& rest);

}  // namespace pages
