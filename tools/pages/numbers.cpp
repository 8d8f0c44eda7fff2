// The numbers a test page declares: read from the declaration, written into
// the texts as the language writes numbers.
#include "tools/pages/numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/pages/catalogue.h"
#include "tools/pages/source.h"

namespace pages {

// The current page's declared numbers: render_file replaces this with an empty PageNumbers at each
// 'page' line and declare_number fills it, keyed by name in by_name, while order keeps the
// declaration order.
PageNumbers g_numbers;
// Set in main, true only for an English render that is not an extraction.
bool g_measure = false;

// Every '.' becomes ',' for a decimal-comma language, and a leading '-' becomes the Unicode minus
// sign; for example, "-0.5" in German is written "−0,5". Only the first character is checked for
// the minus.
std::string number_text(const std::string& written) {
    std::string s = written;
    if (g_lang.decimal_comma) std::replace(s.begin(), s.end(), '.', ',');
    if (!s.empty() && s[0] == '-') s = "\u2212" + s.substr(1);
    return s;
}

std::string shown(double v) {
    char b[32];
    // Magnitudes below 1e-9 print as 0, so rounding noise such as -1e-12 shows as "0" and not in
    // exponent form. %.3g keeps three significant digits: 16.54 gives "16.5" and 1234 gives
    // "1.23e+03".
    std::snprintf(b, sizeof b, "%.3g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return b;
}

std::string stated(const Number& n) {
    // A range shows its tolerance only when it is above 0, and "(cars)" only when it is marked. A
    // single value always shows its tolerance, because declare_number requires one: "62 V ±3".
    if (n.range)
        return n.lo_text + " to " + n.hi_text + " " + n.unit + (n.tol > 0.0 ? " ±" + shown(n.tol) : "") +
               (n.cars ? " (cars)" : "");
    return n.lo_text + " " + n.unit + " ±" + shown(n.tol);
}

bool accepts(const Number& n, double x) {
    // The tolerance widens a range at both ends. For example, 18..25 with ±1 accepts 17 to 26, and
    // a single 62 ±3 accepts 59 to 65, both ends included.
    if (n.range) return x >= n.lo - n.tol && x <= n.hi + n.tol;
    return std::fabs(x - n.lo) <= n.tol;
}

std::vector<std::string> placeholders(const std::string& s) {
    std::vector<std::string> out;
    // Each '{' is paired with the next '}' after it. The search goes on from just after the '{',
    // and the first '{' with no closing '}' ends the scan.
    for (std::size_t a = s.find('{'); a != std::string::npos; a = s.find('{', a + 1)) {
        const std::size_t b = s.find('}', a);
        if (b == std::string::npos) break;
        out.push_back(s.substr(a + 1, b - a - 1));
    }
    return out;
}

const Number* number_named(const std::string& ref) {
    // The name is everything before the first '.', so "I", "I.lo" and "I.hi" all find I. The
    // pointer goes into g_numbers.by_name and lasts only until the page's numbers are reset.
    const std::string name = ref.substr(0, ref.find('.'));
    auto it = g_numbers.by_name.find(name);
    return it == g_numbers.by_name.end() ? nullptr : &it->second;
}

std::string with_numbers(const std::string& s) {
    if (s.find('{') == std::string::npos) return s;
    std::string out;
    std::size_t at = 0;
    for (std::size_t a = s.find('{'); a != std::string::npos; a = s.find('{', at)) {
        const std::size_t b = s.find('}', a);
        if (b == std::string::npos) break;
        out += s.substr(at, a - at);
        const std::string ref = s.substr(a + 1, b - a - 1);
        const std::string part = ref.find('.') == std::string::npos ? "" : ref.substr(ref.find('.') + 1);
        auto it = g_numbers.by_name.find(ref.substr(0, ref.find('.')));
        if (it == g_numbers.by_name.end()) {
            // An unknown name is reported, and the placeholder's inner text stays in the output
            // without its braces.
            problem("no number \"" + ref.substr(0, ref.find('.')) + "\" is declared on this page");
            out += ref;
        } else {
            Number& n = it->second;
            n.used = true;
            if (part == "lo") n.shown_lo = true;
            if (part == "hi") n.shown_hi = true;
            // A misused placeholder is reported but still writes a value, so the page keeps
            // rendering.
            if (n.range && part.empty())
                problem("\"{" + ref + "}\" names a range: write {" + n.name + ".lo} and {" + n.name + ".hi}");
            else if (!n.range && !part.empty())
                problem("\"{" + ref + "}\" names one value: write {" + n.name + "}");
            else if (!part.empty() && part != "lo" && part != "hi")
                problem("\"{" + ref + "}\": a range has the ends .lo and .hi");
            // Any part but "hi" writes lo_text; for a single value, lo_text and hi_text are the
            // same string.
            out += number_text(part == "hi" ? n.hi_text : n.lo_text);
        }
        // The next search starts after the '}'. If a '{' has no closing '}', the loop stops and
        // the rest of the text is copied as it stands.
        at = b + 1;
    }
    return out + s.substr(at);
}

bool is_number(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The whole string must parse. An empty string fails because end stays at its start, and "12A"
    // fails on the trailing letter.
    return end != s.c_str() && *end == '\0';
}

void declare_number(const std::string& where, const std::string& rest) {
    g_ctx.where = where;
    // The words left of the first " = " describe the measurement; those to the right give the
    // value, unit, tolerance and mark.
    const std::size_t eq = rest.find(" = ");
    auto bad = [&](const std::string& why) {
        fail(where, why + " (number NAME A|B WHAT [on PAGE] [at LEVEL UNIT] [from LEVEL UNIT to LEVEL UNIT] "
                          "[gap T UNIT] [times N] [during T0..T1 UNIT] = VALUE[..HI] UNIT [±TOL[%]] [(cars)])");
    };
    if (eq == std::string::npos) bad("a number needs ' = ' and its value");
    std::vector<std::string> lhs, rhs;
    {
        std::istringstream a(rest.substr(0, eq)), b(rest.substr(eq + 3));
        for (std::string w; a >> w;) lhs.push_back(w);
        for (std::string w; b >> w;) rhs.push_back(w);
    }
    Number n;
    n.preset = g_numbers.preset;
    // The "on PAGE" pair is searched from the fourth word, after name, channel and measurement. It
    // switches the number to that page's test and is then removed, so the option loop below never
    // sees it.
    for (std::size_t i = 3; i + 1 < lhs.size(); ++i)
        if (lhs[i] == "on") {
            n.on_page = lhs[i + 1];
            n.preset = pages::preset_of_page(n.on_page);
            if (n.preset < 0) bad("no test shows the page " + n.on_page);
            lhs.erase(lhs.begin() + static_cast<std::ptrdiff_t>(i), lhs.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
    // "(cars)" is taken off the end before the right side's words are counted.
    if (!rhs.empty() && rhs.back() == "(cars)") {
        n.cars = true;
        rhs.pop_back();
    }
    if (lhs.size() < 3 || rhs.size() < 2) bad("a number needs its name, channel, measurement, value and unit");
    n.name = lhs[0];
    n.where = where;
    for (char c : n.name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') bad("a number's name is letters, digits and _");
    if (lhs[1] != "A" && lhs[1] != "B") bad("the channel must be A or B");
    n.m.channel = lhs[1] == "A" ? 0 : 1;
    n.m.what = lhs[2];
    // Levels are converted into the unit of the measured test's channel, or into V when the page
    // shows no test.
    const std::string base = n.preset >= 0 ? pages::channel_unit(n.preset, n.m.channel) : "V";
    // A level is a value at lhs[i] and its unit at lhs[i+1], divided by unit_factor(unit, base); a
    // factor of 0 means the unit does not belong to this channel.
    auto level = [&](std::size_t i, double& out) {
        double v = 0.0;
        if (i + 1 >= lhs.size() || !is_number(lhs[i], v)) bad("a level needs its value and unit");
        const double f = pages::unit_factor(lhs[i + 1], base);
        if (f == 0.0) bad("the level's unit " + lhs[i + 1] + " is not channel " + lhs[1] + "'s " + base);
        out = v / f;
    };
    bool has_at = false, has_from = false;
    // Each option branch moves i past exactly the words it reads, so any word left over is
    // reported as unexpected.
    for (std::size_t i = 3; i < lhs.size();) {
        if (lhs[i] == "at") {
            level(i + 1, n.m.level);
            has_at = true;
            i += 3;
        } else if (lhs[i] == "from" && i + 5 < lhs.size() && lhs[i + 3] == "to") {
            level(i + 1, n.m.level);
            level(i + 4, n.m.level2);
            has_from = true;
            i += 6;
        } else if ((lhs[i] == "up" || lhs[i] == "down") && n.m.what == "delay" && !has_at) {
            // delay up|down LEVEL UNIT to [A|B] up|down LEVEL UNIT
            n.m.up = lhs[i] == "up";
            level(i + 1, n.m.level);
            std::size_t j = i + 3;
            if (j >= lhs.size() || lhs[j] != "to") bad("delay up|down LEVEL UNIT to [A|B] up|down LEVEL UNIT");
            ++j;
            // The second edge is on the same channel unless A or B follows "to". Its level is
            // converted in that channel's own unit.
            n.m.channel2 = n.m.channel;
            if (j < lhs.size() && (lhs[j] == "A" || lhs[j] == "B")) n.m.channel2 = lhs[j++] == "A" ? 0 : 1;
            if (j >= lhs.size() || (lhs[j] != "up" && lhs[j] != "down"))
                bad("delay up|down LEVEL UNIT to [A|B] up|down LEVEL UNIT");
            n.m.up2 = lhs[j] == "up";
            const std::string base2 =
                n.preset >= 0 ? pages::channel_unit(n.preset, n.m.channel2) : "V";
            double v2 = 0.0;
            if (j + 2 >= lhs.size() || !is_number(lhs[j + 1], v2)) bad("a level needs its value and unit");
            const double f2 = pages::unit_factor(lhs[j + 2], base2);
            if (f2 == 0.0) bad("the level's unit " + lhs[j + 2] + " is not " + base2);
            n.m.level2 = v2 / f2;
            // has_at is set so that the check below, which requires a level for a delay, passes.
            has_at = true;
            i = j + 3;
        } else if (lhs[i] == "times" && i + 1 < lhs.size()) {
            if (!is_number(lhs[i + 1], n.m.times) || n.m.times <= 0.0) bad("times N, N a number above 0");
            i += 2;
        } else if (lhs[i] == "gap" && i + 2 < lhs.size()) {
            double g = 0.0;
            // Gaps and the window below are stored in ms, whatever time unit was written.
            const double f = pages::unit_factor(lhs[i + 2], "ms");
            if (!is_number(lhs[i + 1], g) || g <= 0.0 || f == 0.0) bad("gap T UNIT, T a time (s, ms, µs)");
            n.m.gap_ms = g / f;
            i += 3;
        } else if (lhs[i] == "during" && i + 2 < lhs.size()) {
            const std::string& w = lhs[i + 1];
            const std::size_t dots = w.find("..");
            double a = 0.0, b = 0.0;
            if (dots == std::string::npos || !is_number(w.substr(0, dots), a) || !is_number(w.substr(dots + 2), b) ||
                b <= a)
                bad("during T0..T1 UNIT, T0 before T1");
            const double f = pages::unit_factor(lhs[i + 2], "ms");
            if (f == 0.0) bad("the window's unit must be a time (s, ms, µs)");
            n.m.from_ms = a / f;
            n.m.to_ms = b / f;
            i += 3;
        } else {
            bad("unexpected '" + lhs[i] + "'");
        }
    }
    const std::string& w = n.m.what;
    // These measurements count level crossings, so they need the level given by "at".
    const bool crossing =
        w == "period" || w == "freq" || w == "high" || w == "low" || w == "peaks" || w == "duty" || w == "dutylow" || w == "bit";
    if (crossing && !has_at) bad(w + " needs the level it is measured at: at LEVEL UNIT");
    if ((w == "rise" || w == "fall" || w == "ramp") && !has_from) bad(w + " needs from LEVEL UNIT to LEVEL UNIT");
    if (w == "delay" && !has_at) bad("delay up|down LEVEL UNIT to [A|B] up|down LEVEL UNIT");
    // The message name, for example "max of channel B times 2 on PAGE"; a delay names both of its
    // channels.
    n.what = w + " of channel " + lhs[1];
    if (w == "delay") n.what = "delay from channel " + lhs[1] + " to channel " + std::string(n.m.channel2 ? "B" : "A");
    if (n.m.times != 1.0) n.what += " times " + shown(n.m.times);
    if (!n.on_page.empty()) n.what += " on " + n.on_page;
    const std::string& v = rhs[0];
    // "18..25" makes a range with lo 18 and hi 25; "62" sets lo and hi both to 62. A range whose
    // high end is below its low end is rejected.
    const std::size_t dots = v.find("..");
    n.range = dots != std::string::npos;
    n.lo_text = n.range ? v.substr(0, dots) : v;
    n.hi_text = n.range ? v.substr(dots + 2) : v;
    if (!is_number(n.lo_text, n.lo) || !is_number(n.hi_text, n.hi) || n.hi < n.lo) bad("bad value '" + v + "'");
    n.unit = rhs[1];
    if (rhs.size() > 2) {
        std::string t = rhs[2];
        if (t.rfind("±", 0) == 0) t = t.substr(std::strlen("±"));
        else if (t.rfind("+-", 0) == 0) t = t.substr(2);
        else bad("the tolerance is written ±TOL");
        const bool percent = !t.empty() && t.back() == '%';
        if (percent) t.pop_back();
        if (!is_number(t, n.tol) || n.tol < 0) bad("bad tolerance '" + rhs[2] + "'");
        // A percent tolerance is taken of |lo|: "62 V ±5%" gives a tolerance of 3.1, and a range
        // takes it from its low end.
        if (percent) n.tol = n.tol / 100.0 * std::fabs(n.lo);
    } else if (!n.range) {
        bad("a single value needs its tolerance (±TOL)");
    }
    if (n.cars && !n.range) bad("(cars) marks a range of real cars: a single value is the signal's");
    if (rhs.size() > 3) bad("unexpected '" + rhs[3] + "'");
    // by_name would silently overwrite a second declaration with the same name, so duplicates are
    // rejected before it is stored.
    if (g_numbers.by_name.count(n.name)) bad("number \"" + n.name + "\" declared twice on this page");
    g_numbers.order.push_back(n.name);
    g_numbers.by_name[n.name] = n;
}

}  // namespace pages
