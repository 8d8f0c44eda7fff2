// Holds the numbers a test page states to what the test's own signal gives.
#include "tools/pages/number_check.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "tools/pages/catalogue.h"
#include "tools/pages/numbers.h"

namespace pages {

std::vector<double> measured(const Number& n, std::string& why) {
    const pages::Measured r = pages::measure(g_numbers.preset, n.m);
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
        const std::string level_unit = pages::channel_unit(g_numbers.preset, n.m.channel);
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

void check_numbers() {
    if (!g_measure) return;
    for (const std::string& name : g_numbers.order) {
        const Number& n = g_numbers.by_name[name];
        g_ctx.where = n.where;
        if (!n.used) problem("number \"" + n.name + "\" is declared but the page never shows it");
        if (g_numbers.preset < 0) {
            problem("number \"" + n.name + "\": no test shows this page, so no signal can be measured");
            continue;
        }
        std::string why;
        const std::vector<double> xs = measured(n, why);
        if (xs.empty()) {
            problem("number \"" + n.name + "\" (" + n.what + "): " + why);
            continue;
        }
        for (double x : xs)
            if (!accepts(n, x)) {
                problem("number \"" + n.name + "\" (" + n.what + ") says " + stated(n) + "; the signal gives " +
                        gives(xs, n.unit));
                break;
            }
    }
}

void check_sketch_number(const std::string& kind, const std::string& en, double sketch, const std::string& unit_of_sketch) {
    if (!g_measure || g_numbers.preset < 0) return;
    for (const std::string& ref : placeholders(en)) {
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
        if (n->range) ok = accepts(*n, v);
        if (!ok)
            problem(kind + " \"" + en + "\" is drawn at " + shown(v) + " " + n->unit + "; " + n->name + " says " +
                    stated(*n) + " and the signal gives " + gives(xs, n->unit));
        return;
    }
}

void check_undeclared(const std::string& kind, const std::string& en) {
    if (!g_measure || g_numbers.preset < 0) return;
    static const std::set<std::string> units = {"V", "mV", "kV", "A", "mA", "s", "ms", "µs", "Hz", "kHz", "kPa", "MPa"};
    std::istringstream in(en);
    std::string prev, w;
    while (in >> w) {
        while (!w.empty() && (w.back() == ',' || w.back() == ':' || w.back() == ')' || w.back() == ';')) w.pop_back();
        double v = 0.0;
        std::string p = prev;
        if (!p.empty() && p[0] == '(') p = p.substr(1);
        if (units.count(w) && is_number(p, v)) {
            problem(kind + " \"" + en + "\" states " + p + " " + w +
                    " outright: declare it (number ...) and write its {name}, so that the signal checks it");
            return;
        }
        prev = w;
    }
}

}  // namespace pages
