// Holds the numbers a test page states to what the test's own signal gives.
#include "tools/pages/number_check.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "tools/pages/catalogue.h"
#include "tools/pages/figures.h"
#include "tools/pages/numbers.h"

namespace pages {

std::vector<double> measured(const Number& n, std::string& why) {
    const pages::Measured r = pages::measure(n.preset, n.m);
    if (!r.error.empty()) {
        why = r.error;
        return {};
    }
    const double f = pages::unit_factor(n.unit, r.unit);
    if (f == 0.0) {
        why = "its unit " + n.unit + " is not the " + r.unit + " the " + n.what + " is measured in";
        return {};
    }
    std::vector<double> out;
    for (double x : r.values) out.push_back(x * f);
    if (out.empty()) {
        const std::string level_unit = pages::channel_unit(n.preset, n.m.channel);
        why = "the signal has no " + n.m.what + " there";
        if (n.m.what == "rise" || n.m.what == "fall" || n.m.what == "ramp")
            why = "the signal never passes from " + shown(n.m.level) + " to " + shown(n.m.level2) + " " + level_unit;
        else if (n.m.what != "max" && n.m.what != "min" && n.m.what != "mean")
            why = "the signal does not cross " + shown(n.m.level) + " " + level_unit + " often enough";
    }
    return out;
}

std::string gives(const std::vector<double>& xs, const std::string& unit) {
    const double lo = *std::min_element(xs.begin(), xs.end()), hi = *std::max_element(xs.begin(), xs.end());
    if (shown(lo) == shown(hi)) return shown(lo) + " " + unit;
    return shown(lo) + " to " + shown(hi) + " " + unit;
}

namespace {

// The finest step the screen shows of a number near X, in the number's unit.
double resolution_of(const Number& n, double x) {
    const pages::Measured r = pages::measure(n.preset, n.m);
    const double step = pages::resolution(n.preset, n.m);
    if (n.m.what == "freq") {  // one sample period more or less in the period
        const double hz = x / pages::unit_factor(n.unit, "Hz");
        return hz * hz * step * 1e-3 * pages::unit_factor(n.unit, "Hz");
    }
    return step * pages::unit_factor(n.unit, r.unit);
}

// What "about X" may mean: 10 % of it, or three of the screen's steps where
// that is more.
double slack(const Number& n, double x) { return std::max(0.1 * std::fabs(x), 3.0 * resolution_of(n, x)); }

// A range is a claim about the signal: it may not be far wider than what the
// signal gives, or it says little; a range of real cars (cars) may be wider,
// but not far from the signal (a quarter to four times) nor over more than a
// factor of ten. A range of which the texts show one end ("below {low.hi} V")
// is a bound: that end is held.
std::string range_fault(const Number& n, double smin, double smax) {
    const std::string says = "number \"" + n.name + "\" (" + n.what + ") says " + stated(n) + "; the signal gives " +
                             (shown(smin) == shown(smax) ? shown(smin) : shown(smin) + " to " + shown(smax)) + " " +
                             n.unit;
    const bool both = n.shown_lo == n.shown_hi;
    if (n.cars) {
        if ((n.shown_hi || both) && n.hi > 4.0 * std::max(smax, 0.0) + 3.0 * slack(n, n.hi) + 1e-9)
            return says + ": even real cars' range stays within four times the signal's";
        if ((n.shown_lo || both) && smin > 0.0 && n.lo > 0.0 && n.lo < smin / 4.0 - 3.0 * slack(n, n.lo) - 1e-9)
            return says + ": even real cars' range stays above a quarter of the signal's";
        if (both && n.lo > 0.0 && n.hi > 10.0 * n.lo)
            return says + ": a range over more than a factor of ten says little, even for real cars";
        return "";
    }
    if (both) {
        if (n.hi - n.lo > smax - smin + 2.0 * slack(n, (n.lo + n.hi) / 2) + 1e-9)
            return says + ": a range far wider than the signal's; narrow it, or mark it (cars) where it is the "
                          "range of real cars";
    } else if (n.shown_hi && n.hi - smax > 3.0 * slack(n, n.hi) + 1e-9) {
        return says + ": its bound " + n.hi_text + " " + n.unit + " stands far above the signal; bring it closer, "
                      "or mark it (cars) where it is the bound of real cars";
    } else if (n.shown_lo && smin - n.lo > 3.0 * slack(n, n.lo) + 1e-9) {
        return says + ": its bound " + n.lo_text + " " + n.unit + " stands far below the signal; bring it closer, "
                      "or mark it (cars) where it is the bound of real cars";
    }
    return "";
}

// The running text of a page: what a technician reads as a statement about
// the signal on the screen.
bool running_text(const std::string& kind) {
    return kind == "paragraph" || kind == "bullet" || kind == "table key" || kind == "table value" || kind == "note" ||
           kind == "tip" || kind == "warn";
}

// What the page's signal spans on the channel whose unit UNIT is, for a
// message about a figure the page states outright.
std::string channel_spans(const std::string& unit) {
    for (int ch = 0; ch < 2; ++ch) {
        const std::string base = pages::channel_unit(g_numbers.preset, ch);
        const double f = pages::unit_factor(unit, base);
        if (f == 0.0) continue;
        pages::Measure lo, hi;
        lo.what = "min";
        hi.what = "max";
        lo.channel = hi.channel = ch;
        const pages::Measured a = pages::measure(g_numbers.preset, lo), b = pages::measure(g_numbers.preset, hi);
        if (a.values.empty() || b.values.empty()) continue;
        return "; the signal of channel " + std::string(ch ? "B" : "A") + " runs from " + shown(a.values[0] * f) +
               " to " + shown(b.values[0] * f) + " " + unit;
    }
    if (pages::unit_factor(unit, "V") != 0.0 || pages::unit_factor(unit, "A") != 0.0 ||
        pages::unit_factor(unit, "MPa") != 0.0 || pages::unit_factor(unit, "kPa") != 0.0)
        return "; no channel of this test shows " + unit;
    return "";
}

}  // namespace

void check_numbers() {
    if (!g_measure) return;
    for (const std::string& name : g_numbers.order) {
        const Number& n = g_numbers.by_name[name];
        g_ctx.where = n.where;
        if (!n.used) problem("number \"" + n.name + "\" is declared but the page never shows it");
        if (n.preset < 0) {
            problem("number \"" + n.name + "\": no test shows this page, so no signal can be measured");
            continue;
        }
        std::string why;
        const std::vector<double> xs = measured(n, why);
        if (xs.empty()) {
            problem("number \"" + n.name + "\" (" + n.what + "): " + why);
            continue;
        }
        bool contradicted = false;
        for (double x : xs)
            if (!accepts(n, x)) {
                problem("number \"" + n.name + "\" (" + n.what + ") says " + stated(n) + "; the signal gives " +
                        gives(xs, n.unit));
                contradicted = true;
                break;
            }
        if (contradicted) continue;
        const double smin = *std::min_element(xs.begin(), xs.end()), smax = *std::max_element(xs.begin(), xs.end());
        if (!n.range && n.tol > slack(n, n.lo) + 1e-9)
            problem("number \"" + n.name + "\" (" + n.what + ") says " + stated(n) + "; the signal gives " +
                    gives(xs, n.unit) + ": a tolerance above 10 % or 3 screen steps (here ±" + shown(slack(n, n.lo)) +
                    ") lets a wrong value through");
        if (n.range) {
            const std::string fault = range_fault(n, smin, smax);
            if (!fault.empty()) problem(fault);
        }
    }
}

void check_sketch_number(const std::string& kind, const std::string& en, double sketch, const std::string& unit_of_sketch) {
    if (!g_measure || g_numbers.preset < 0) return;
    const std::vector<std::string> refs = placeholders(en);
    for (const std::string& ref : refs) {
        const Number* n = number_named(ref);
        if (!n) continue;
        double v = sketch;
        if (!unit_of_sketch.empty()) {
            const double f = pages::unit_factor(n->unit, unit_of_sketch);
            if (f == 0.0) {
                problem(kind + " \"" + en + "\" shows " + n->unit + ", the sketch's time base is in " + unit_of_sketch);
                return;
            }
            v = sketch * f;
        }
        std::string why;
        const std::vector<double> xs = measured(*n, why);
        if (xs.empty()) return;  // check_numbers says why
        bool ok = true;
        for (double x : xs) ok = ok && std::fabs(v - x) <= (n->range ? 0.0 : n->tol) + 1e-9;
        std::string names = n->name;
        if (n->range) {
            // the text names one end, or the whole range
            const bool lo = std::count(refs.begin(), refs.end(), n->name + ".lo") != 0;
            const bool hi = std::count(refs.begin(), refs.end(), n->name + ".hi") != 0;
            if (lo != hi) {
                const double end = lo ? n->lo : n->hi;
                ok = std::fabs(v - end) <= std::max(n->tol, 0.1 * std::fabs(end)) + 1e-9;
                names = n->name + (lo ? ".lo" : ".hi");
            } else {
                ok = accepts(*n, v);
            }
        }
        if (!ok)
            problem(kind + " \"" + en + "\" is drawn at " + shown(v) + " " + n->unit + "; " + names + " says " +
                    stated(*n) + " and the signal gives " + gives(xs, n->unit));
        return;
    }
    // a figure of real cars: the drawing stands at the value it names
    for (const Figure& f : read_figures(en)) {
        if (!f.cars || f.values.empty() || !signal_unit(f.unit)) continue;
        double v = sketch;
        if (!unit_of_sketch.empty()) {
            const double k = pages::unit_factor(f.unit, unit_of_sketch);
            if (k == 0.0) continue;
            v = sketch * k;
        }
        const double lo = f.values.front(), hi = f.values.back();
        const double give = 0.1 * std::max(std::fabs(lo), std::fabs(hi));
        if (v < std::min(lo, hi) - give - 1e-9 || v > std::max(lo, hi) + give + 1e-9)
            problem(kind + " \"" + en + "\" is drawn at " + shown(v) + " " + f.unit + ", not at the " +
                    without_marks(written(en, f)) + " it names");
        return;
    }
}

void check_undeclared(const std::string& kind, const std::string& en) {
    if (!g_measure || g_numbers.preset < 0) return;
    for (const Figure& f : read_figures(en))
        if (!f.values.empty() && !f.cars && !f.setting && signal_unit(f.unit) &&
            // the zero line (ground, no current) is no figure to measure
            std::any_of(f.values.begin(), f.values.end(), [](double v) { return v != 0.0; })) {
            problem(kind + " \"" + en + "\" states " + written(en, f) +
                    " outright: declare it (number ...) and write its {name}, so that the signal checks it, or mark "
                    "it {cars: …} where real cars show it and the test's signal does not, {setting: …} where it "
                    "is a setting of the test's screen" +
                    channel_spans(f.unit));
            return;
        }
}

void check_text(const std::string& kind, const std::string& en) {
    if (!g_measure) return;
    for (const Figure& f : read_figures(en)) {
        // the word after a declared number (after a range's other end) is its unit
        for (const std::string& ref : f.refs) {
            const Number* n = number_named(ref);
            if (!n || f.unit == n->unit) continue;
            std::string why;
            const std::vector<double> xs = n->preset >= 0 ? measured(*n, why) : std::vector<double>();
            problem(kind + " \"" + en + "\" writes {" + ref + "} " + (f.unit.empty() ? "without a unit" : "in " + f.unit) +
                    "; number \"" + n->name + "\" is declared in " + n->unit +
                    (xs.empty() ? std::string() : " and the signal gives " + gives(xs, n->unit)));
            break;
        }
        if ((f.cars || f.setting) && f.values.empty())
            problem(kind + " \"" + en + "\" marks no figure: {cars: …} and {setting: …} hold a number and its unit, "
                    "e.g. {cars: 35 to 50 V}");
    }
    if (g_numbers.preset >= 0 && running_text(kind)) check_undeclared(kind, en);
}

void check_translated_numbers(const std::string& en, const std::string& translation) {
    const std::vector<Figure> a = read_figures(en), b = read_figures(translation);
    std::multiset<double> theirs;
    for (const Figure& f : b) theirs.insert(f.values.begin(), f.values.end());
    std::string lacks, writes;
    std::multiset<double> left = theirs;
    for (const Figure& f : a)
        for (double v : f.values) {
            auto it = left.find(v);
            if (it != left.end()) left.erase(it);
            else lacks += (lacks.empty() ? "" : ", ") + shown(v);
        }
    for (double v : theirs) writes += (writes.empty() ? "" : ", ") + shown(v);
    if (!lacks.empty())
        problem("the translation of \"" + en + "\" lacks the English " + lacks + " (it writes " +
                (writes.empty() ? std::string("no number") : writes) + ")");
    // a range keeps its order: "{a.lo} to {a.hi}", "50 to 70"
    for (const Figure& f : a) {
        if (f.values.size() == 2 && f.values[0] != f.values[1])
            for (const Figure& g : b)
                if (g.values.size() == 2 && g.values[0] == f.values[1] && g.values[1] == f.values[0])
                    problem("the translation of \"" + en + "\" turns the range " + written(en, f) + " round: " +
                            written(translation, g));
        if (f.refs.size() == 2) {
            const std::size_t first = translation.find("{" + f.refs[0] + "}"),
                              second = translation.find("{" + f.refs[1] + "}");
            if (first != std::string::npos && second != std::string::npos && second < first)
                problem("the translation of \"" + en + "\" writes {" + f.refs[1] + "} before {" + f.refs[0] +
                        "}: a range keeps its order");
        }
    }
}

}  // namespace pages
