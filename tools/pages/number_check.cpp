// Holds the numbers a test page states to what the test's own signal gives.
#include "tools/pages/number_check.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "tools/pages/catalogue.h"
#include "tools/pages/figures.h"
#include "tools/pages/source.h"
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
        if ((n.shown_hi || both) && n.hi > 4.0 * std::max(smax, 0.0) + 1e-9)
            return says + ": even real cars' range stays within four times the signal's";
        if ((n.shown_lo || both) && smin > 0.0 && n.lo > 0.0 && n.lo < smin / 4.0 - 1e-9)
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
           kind == "tip" || kind == "warn" || kind == "title" || kind == "subtitle" || kind == "heading" ||
           kind == "box" || kind == "drawing text" || kind == "connector pins";
}

// The factor from a channel's unit BASE to UNIT, bar for a pressure
// included (value_in_unit = value_in_base * factor), 0 when it is none.
double level_factor(const std::string& unit, const std::string& base) {
    if (base == "MPa" || base == "kPa") {
        const double to_mpa = base == "MPa" ? 1.0 : 1e-3;
        if (unit == "MPa") return to_mpa;
        if (unit == "kPa") return to_mpa * 1e3;
        if (unit == "bar") return to_mpa * 10.0;
        if (unit == "mbar") return to_mpa * 1e4;
    }
    return pages::unit_factor(unit, base);
}

// The lowest and highest value of the page's signal on channel CH, in the
// channel's unit; false when the signal gives none.
bool signal_min_max(int ch, double& lo, double& hi) {
    pages::Measure a, b;
    a.what = "min";
    b.what = "max";
    a.channel = b.channel = ch;
    const pages::Measured x = pages::measure(g_numbers.preset, a), y = pages::measure(g_numbers.preset, b);
    if (x.values.empty() || y.values.empty()) return false;
    lo = x.values[0];
    hi = y.values[0];
    return true;
}

// What the page's signal spans on the channel that shows UNIT: its lowest
// and highest value in UNIT.
bool channel_span(const std::string& unit, int& channel, double& lo, double& hi) {
    for (int ch = 0; ch < 2; ++ch) {
        const double f = level_factor(unit, pages::channel_unit(g_numbers.preset, ch));
        if (f == 0.0 || !signal_min_max(ch, lo, hi)) continue;
        channel = ch;
        lo *= f;
        hi *= f;
        return true;
    }
    return false;
}

bool level_unit(const std::string& unit) {
    for (const char* base : {"V", "A", "MPa"})
        if (level_factor(unit, base) != 0.0) return true;
    return false;
}

// What the page's signal spans on the channel whose unit UNIT is, for a
// message about a figure the page states outright.
std::string channel_spans(const std::string& unit) {
    int ch = 0;
    double lo = 0.0, hi = 0.0;
    if (channel_span(unit, ch, lo, hi))
        return "; the signal of channel " + std::string(ch ? "B" : "A") + " runs from " + shown(lo) + " to " +
               shown(hi) + " " + unit;
    if (level_unit(unit) || pages::unit_factor(unit, "kPa") != 0.0) return "; no channel of this test shows " + unit;
    return "";
}

// Units in which no channel of a test shows a figure: what the page says of
// them is a figure of real cars, or follows from a relation the page gives.
bool other_unit(const std::string& unit) {
    static const std::set<std::string> units = {"Ω", "kΩ", "MΩ", "mΩ", "°C", "°F", "km/h", "kbit/s"};
    return units.count(unit) != 0;
}

// The relation a page gives between a sensor's temperature, its resistance
// and the signal: an NTC thermistor (two points of its curve) fed from a
// supply through a pull-up.
struct Relation {
    bool on = false;
    std::string where;
    double supply = 0.0, pullup = 0.0;  // V, Ω
    double r1 = 0.0, t1 = 0.0, r2 = 0.0, t2 = 0.0;  // Ω at °C
    double ohms(double celsius) const {
        const double b = std::log(r1 / r2) / (1.0 / (t1 + 273.15) - 1.0 / (t2 + 273.15));
        return r1 * std::exp(b * (1.0 / (celsius + 273.15) - 1.0 / (t1 + 273.15)));
    }
    double volts(double r) const { return supply * r / (r + pullup); }
};
Relation g_relation;
// The row of a table being read: its key and value are checked together.
std::string g_row;

std::string ends_text(double lo, double hi, const std::string& unit) {
    if (unit == "Ω" && std::max(std::fabs(lo), std::fabs(hi)) >= 1000.0) return ends_text(lo / 1e3, hi / 1e3, "kΩ");
    return shown(lo) == shown(hi) ? shown(lo) + " " + unit : shown(lo) + " to " + shown(hi) + " " + unit;
}

// Checks a text (or a table row) against the page's relation; returns
// whether it holds at least two of temperature, resistance and voltage, so
// that its °C and Ω figures are checked.
bool check_relation(const std::string& kind, const std::string& en) {
    if (!g_relation.on) return false;
    bool t = false, r = false, v = false;
    double tlo = 0, thi = 0, rlo = 0, rhi = 0, vlo = 0, vhi = 0;
    for (const Figure& f : read_figures(en)) {
        if (f.cars || f.setting) continue;
        std::vector<double> xs = f.values;
        for (const std::string& ref : f.refs) {
            const Number* n = number_named(ref);
            if (!n) continue;
            const std::string part = ref.find('.') == std::string::npos ? "" : ref.substr(ref.find('.') + 1);
            xs.push_back(part == "hi" ? n->hi : n->lo);
            if (part.empty() && n->range) xs.push_back(n->hi);
        }
        if (xs.empty()) continue;
        const double lo = *std::min_element(xs.begin(), xs.end()), hi = *std::max_element(xs.begin(), xs.end());
        if (f.unit == "°C") t = true, tlo = lo, thi = hi;
        else if (pages::unit_factor(f.unit, "Ω") != 0.0) {
            const double k = pages::unit_factor(f.unit, "Ω");
            r = true, rlo = lo / k, rhi = hi / k;
        } else if (pages::unit_factor(f.unit, "V") != 0.0) {
            const double k = pages::unit_factor(f.unit, "V");
            v = true, vlo = lo / k, vhi = hi / k;
        }
    }
    if (int(t) + int(r) + int(v) < 2) return false;
    const Relation& g = g_relation;
    const std::string gives_relation = "the page's relation (" + g.where + ": an NTC of " +
                                       ends_text(g.r1, g.r1, "Ω") + " at " + shown(g.t1) + " °C and " +
                                       ends_text(g.r2, g.r2, "Ω") + " at " + shown(g.t2) + " °C, fed from " +
                                       shown(g.supply) + " V through " + ends_text(g.pullup, g.pullup, "Ω") + ")";
    // the resistance of the temperatures: the colder end has the higher one
    if (t && r) {
        const double elo = g_relation.ohms(thi), ehi = g_relation.ohms(tlo);
        if (rlo < elo * 0.85 - 1e-9 || rhi > ehi * 1.15 + 1e-9 || rhi < elo * 0.85 || rlo > ehi * 1.15 ||
            (rlo != rhi && elo != ehi && (std::fabs(rlo - elo) > 0.15 * elo || std::fabs(rhi - ehi) > 0.15 * ehi))) {
            problem(kind + " \"" + en + "\" gives " + ends_text(rlo, rhi, "Ω") + " at " + ends_text(tlo, thi, "°C") +
                    "; " + gives_relation + " gives " + ends_text(elo, ehi, "Ω") + " there");
            return true;
        }
    }
    // the voltage of the resistances (or of the temperatures)
    if (v && (r || t)) {
        const double elo = g_relation.volts(r ? rlo : g_relation.ohms(thi)),
                     ehi = g_relation.volts(r ? rhi : g_relation.ohms(tlo));
        const double give = std::max(0.1 * ehi, 0.05);
        if (std::fabs(vlo - elo) > give + 1e-9 || std::fabs(vhi - ehi) > give + 1e-9)
            problem(kind + " \"" + en + "\" gives " + ends_text(vlo, vhi, "V") + " for " +
                    (r ? ends_text(rlo, rhi, "Ω") : ends_text(tlo, thi, "°C")) + "; " + gives_relation + " gives " +
                    ends_text(elo, ehi, "V"));
    }
    return true;
}

// A figure of real cars in a level unit stays near what the test's channel
// spans, as a (cars) range does: within four times its largest value or its
// swing. It may be far smaller: a mark also gives a drop, a ripple or a
// tolerance.
void check_cars_figure(const std::string& kind, const std::string& en, const Figure& f) {
    if (!level_unit(f.unit) || f.values.empty()) return;
    int ch = 0;
    double lo = 0.0, hi = 0.0;
    if (!channel_span(f.unit, ch, lo, hi)) return;
    // the signal's size: its farthest value from zero, or its swing
    const double most = std::max({std::fabs(lo), std::fabs(hi), hi - lo});
    for (double v : f.values) {
        if (std::fabs(v) <= 4.0 * most + 1e-9) continue;
        problem(kind + " \"" + en + "\" marks " + written(en, f) + " as real cars'; the signal of channel " +
                (ch ? "B" : "A") + " runs from " + shown(lo) + " to " + shown(hi) + " " + f.unit +
                ": even real cars' figure stays within four times what the signal spans (here " + shown(4.0 * most) +
                " " + f.unit + "); where the test's signal shows it, declare it (number ...)");
        return;
    }
}

}  // namespace

void begin_page_checks() {
    g_relation = Relation();
    g_row.clear();
}

void set_row(const std::string& row) { g_row = row; }

void declare_relation(const std::string& where, const std::string& rest) {
    // relation ntc R1 UNIT at T1 °C, R2 UNIT at T2 °C, from SUPPLY V through PULLUP UNIT
    std::vector<std::string> w;
    for (const std::string& t : tokens(rest)) {
        std::string x = t;
        while (!x.empty() && x.back() == ',') x.pop_back();
        if (!x.empty()) w.push_back(x);
    }
    auto bad = [&] {
        fail(where, "relation ntc R1 Ω at T1 °C, R2 Ω at T2 °C, from SUPPLY V through PULLUP Ω");
    };
    if (w.size() != 17 || w[0] != "ntc" || w[3] != "at" || w[5] != "°C" || w[8] != "at" || w[10] != "°C" ||
        w[11] != "from" || w[13] != "V" || w[14] != "through")
        bad();
    auto ohms = [&](const std::string& v, const std::string& u) {
        double x = 0.0;
        const double k = pages::unit_factor(u, "Ω");
        if (!is_number(v, x) || k == 0.0 || x <= 0.0) bad();
        return x / k;
    };
    auto value = [&](const std::string& v) {
        double x = 0.0;
        if (!is_number(v, x)) bad();
        return x;
    };
    Relation r;
    r.on = true;
    r.where = where.substr(where.find_last_of('/') == std::string::npos ? 0 : where.find_last_of('/') + 1);
    r.r1 = ohms(w[1], w[2]);
    r.t1 = value(w[4]);
    r.r2 = ohms(w[6], w[7]);
    r.t2 = value(w[9]);
    r.supply = value(w[12]);
    r.pullup = ohms(w[15], w[16]);
    if (r.t1 == r.t2 || (r.r1 - r.r2) * (r.t1 - r.t2) >= 0.0) fail(where, "an NTC's resistance falls as it warms");
    g_relation = r;
}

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
        // a range's tolerance widens both ends: bounded as a single value's
        const double most = slack(n, std::max(std::fabs(n.lo), std::fabs(n.hi)));
        if (n.tol > most + 1e-9)
            problem("number \"" + n.name + "\" (" + n.what + ") says " + stated(n) + "; the signal gives " +
                    gives(xs, n.unit) + ": a tolerance above 10 % or 3 screen steps (here ±" + shown(most) +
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

void check_sketch_traces(const std::string& where, const std::vector<SketchTrace>& traces,
                         const std::vector<std::pair<std::string, std::string>>& labels, const std::string units[2]) {
    if (!g_measure || g_numbers.preset < 0) return;
    const std::string channel_name[2] = {"A", "B"};
    // the sketch's scale in the channel's unit ("2 kV/div" on a channel in V)
    double k[2] = {1.0, 1.0};
    for (int c = 0; c < 2; ++c) {
        const double f = level_factor(units[c], pages::channel_unit(g_numbers.preset, c));
        if (!units[c].empty() && f != 0.0) k[c] = f;
    }
    bool drawn[2] = {false, false};
    double dlo[2] = {0, 0}, dhi[2] = {0, 0};
    for (const SketchTrace& t : traces)
        for (const auto& p : t.pts) {
            const int c = t.channel;
            const double y = p.second / k[c];
            if (!drawn[c]) dlo[c] = dhi[c] = y;
            drawn[c] = true;
            dlo[c] = std::min(dlo[c], y);
            dhi[c] = std::max(dhi[c], y);
        }
    for (int c = 0; c < 2; ++c) {
        if (!drawn[c]) continue;
        double slo = 0.0, shi = 0.0;
        if (!signal_min_max(c, slo, shi)) continue;
        pages::Measure level;
        level.what = "max";
        level.channel = c;
        // a hand-drawn sketch: a tenth of the signal's span or of the value, or
        // three codes
        const double give = std::max({0.1 * (shi - slo), 0.1 * std::max(std::fabs(slo), std::fabs(shi)),
                                      3.0 * pages::resolution(g_numbers.preset, level)});
        const std::string unit = pages::channel_unit(g_numbers.preset, c);
        std::string off;
        if (dhi[c] > shi + give + 1e-9) off = "its highest point at " + shown(dhi[c]) + " " + unit;
        else if (dlo[c] < slo - give - 1e-9) off = "its lowest point at " + shown(dlo[c]) + " " + unit;
        if (!off.empty()) {
            g_ctx.where = where;
            problem("the sketch draws the trace of channel " + channel_name[c] + " with " + off +
                    "; the test's signal runs from " + shown(slo) + " to " + shown(shi) + " " + unit +
                    " (±" + shown(give) + " " + unit +
                    "): draw the signal as the test shows it, or mark the sketch (scope H cars) where it shows "
                    "another car's");
        }
    }
    // the values a trace stands at: its turning points, plateaus and ends
    std::vector<double> stands[2];
    for (const SketchTrace& t : traces) {
        const auto& p = t.pts;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const bool end = i == 0 || i + 1 == p.size();
            const bool turn = !end && (p[i].second - p[i - 1].second) * (p[i + 1].second - p[i].second) <= 0.0f;
            if (end || turn) stands[t.channel].push_back(p[i].second / k[t.channel]);
        }
    }
    for (const auto& [w, en] : labels)
        for (const std::string& ref : placeholders(en)) {
            const Number* n = number_named(ref);
            if (!n || n->preset != g_numbers.preset || stands[n->m.channel].empty()) continue;
            const std::string base = pages::channel_unit(n->preset, n->m.channel);
            const double k = pages::unit_factor(n->unit, base);
            if (k == 0.0) continue;  // a time or a frequency
            const std::string part = ref.find('.') == std::string::npos ? "" : ref.substr(ref.find('.') + 1);
            const double lo = (part == "hi" ? n->hi : n->lo) / k, hi = (part == "lo" ? n->lo : n->hi) / k;
            const double give = std::max({n->tol / k, 0.1 * std::max(std::fabs(lo), std::fabs(hi)),
                                          3.0 * pages::resolution(n->preset, n->m)});
            bool at = false;
            double nearest = stands[n->m.channel][0];
            for (double v : stands[n->m.channel]) {
                if (v >= lo - give - 1e-9 && v <= hi + give + 1e-9) at = true;
                if (std::fabs(v - (lo + hi) / 2) < std::fabs(nearest - (lo + hi) / 2)) nearest = v;
            }
            if (at) continue;
            g_ctx.where = w;
            problem("sketch label \"" + en + "\" names " + ends_text(lo * k, hi * k, n->unit) +
                    "; the trace of channel " + channel_name[n->m.channel] + " stands nowhere near it (nearest " +
                    shown(nearest * k) + " " + n->unit + ") and " + n->name + " says " + stated(*n) +
                    ": draw the trace at its label's value");
        }
}

void check_undeclared(const std::string& kind, const std::string& en) {
    if (!g_measure || g_numbers.preset < 0) return;
    const std::vector<Figure> figures = read_figures(en);
    for (const Figure& f : figures)
        if (f.cars) check_cars_figure(kind, en, f);
    bool related = false, related_known = false;
    auto relation_holds = [&] {
        if (!related_known) {
            related = check_relation(g_row.empty() ? kind : "table row", g_row.empty() ? en : g_row);
            related_known = true;
        }
        return related;
    };
    std::string others;
    for (const Figure& f : figures)
        if (!f.values.empty() && !f.cars && !f.setting && other_unit(f.unit) && !relation_holds())
            others += (others.empty() ? "" : ", ") + written(en, f);
    if (!others.empty())
        problem(kind + " \"" + en + "\" states " + others +
                " outright, in a unit no channel of the test shows: mark it {cars: …} as a figure of real cars" +
                std::string(g_relation.on ? ", or give it beside the resistance, temperature or voltage the page's "
                                            "relation ties it to"
                                          : ""));
    // every figure of the text: "4.5 V/5 V" states two
    std::string stated_figures, spans;
    for (const Figure& f : figures)
        if (!f.values.empty() && !f.cars && !f.setting && signal_unit(f.unit) &&
            // the zero line (ground, no current) is no figure to measure
            std::any_of(f.values.begin(), f.values.end(), [](double v) { return v != 0.0; }) &&
            // a voltage the page's relation checks beside a resistance or temperature
            !(g_relation.on && pages::unit_factor(f.unit, "V") != 0.0 && relation_holds())) {
            stated_figures += (stated_figures.empty() ? "" : ", ") + written(en, f);
            if (spans.empty()) spans = channel_spans(f.unit);
        }
    if (!stated_figures.empty())
        problem(kind + " \"" + en + "\" states " + stated_figures +
                " outright: declare it (number ...) and write its {name}, so that the signal checks it, or mark "
                "it {cars: …} where real cars show it and the test's signal does not, {setting: …} where it "
                "is a setting of the test's screen" +
                spans);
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
    // every number with its unit: the translation's units in the pages'
    // names ("мВ" is mV), a probe's ratio as its two numbers
    struct Said {
        double v;
        std::string unit, text;
        bool taken = false;
    };
    auto said = [](const std::string& text, const std::vector<Figure>& fs) {
        std::vector<Said> out;
        for (const Figure& f : fs)
            for (double v : f.values) out.push_back({v, f.unit, written(text, f)});
        return out;
    };
    std::vector<Said> ours = said(en, a), theirs = said(translation, b);
    std::string lacks, writes, units;
    for (const Said& x : theirs) writes += (writes.empty() ? "" : ", ") + shown(x.v);
    auto take = [&](const Said& x, bool same_unit) -> Said* {
        for (Said& y : theirs)
            if (!y.taken && y.v == x.v && (!same_unit || y.unit == x.unit)) return &y;
        return nullptr;
    };
    std::vector<Said*> unmatched;
    for (Said& x : ours)
        if (Said* y = take(x, true)) y->taken = x.taken = true;
    for (Said& x : ours) {
        if (x.taken) continue;
        Said* y = take(x, false);
        if (!y) {
            lacks += (lacks.empty() ? "" : ", ") + shown(x.v);
            continue;
        }
        y->taken = x.taken = true;
        // a word the reader does not take for a unit ("volt") is no other unit
        if (!x.unit.empty() && !y->unit.empty() && units.empty())
            units = y->text + " where the English has " + x.text;
    }
    if (!lacks.empty())
        problem("the translation of \"" + en + "\" lacks the English " + lacks + " (it writes " +
                (writes.empty() ? std::string("no number") : writes) + ")");
    if (!units.empty()) problem("the translation of \"" + en + "\" writes " + units + ": a unit counts as its number does");
    std::string adds;
    // a bare number may be part of a name the language gives ("Klemme 1")
    for (const Said& y : theirs)
        if (!y.taken && !y.unit.empty() && (", " + adds + ", ").find(", " + y.text + ", ") == std::string::npos)
            adds += (adds.empty() ? "" : ", ") + y.text;
    if (!adds.empty())
        problem("the translation of \"" + en + "\" adds " + adds + ", which the English does not state");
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
