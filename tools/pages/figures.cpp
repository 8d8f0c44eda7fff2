// Reads the figures of a page text: numbers and ranges with their units.
#include "tools/pages/figures.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace pages {

namespace {

// A unit as the languages of the pages spell it, and its English name.
const std::map<std::string, std::string>& unit_names() {
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> m;
        for (const char* u : {"V", "mV", "kV", "µV", "A", "mA", "kA", "µA", "s", "ms", "µs", "ns", "Hz", "kHz",
                              "MHz", "Pa", "kPa", "MPa", "hPa", "bar", "mbar", "psi", "%", "rpm", "Ω", "kΩ",
                              "MΩ", "mΩ", "°C", "°F", "W", "kW", "mm", "km/h", "kbit/s", "bit", "mH", "µF"})
            m[u] = u;
        const std::pair<const char*, const char*> local[] = {
            {"μV", "µV"}, {"μA", "µA"}, {"μs", "µs"}, {"us", "µs"}, {"В", "V"}, {"мВ", "mV"}, {"кВ", "kV"},
            {"А", "A"}, {"мА", "mA"}, {"с", "s"}, {"мс", "ms"}, {"мкс", "µs"}, {"Гц", "Hz"}, {"кГц", "kHz"},
            {"кПа", "kPa"}, {"МПа", "MPa"}, {"бар", "bar"}, {"Ом", "Ω"}, {"кОм", "kΩ"}, {"1/min", "rpm"},
            {"об/мин", "rpm"}, {"tr/min", "rpm"}, {"ot/min", "rpm"}, {"min⁻¹", "rpm"}, {"km/ч", "km/h"},
            {"км/ч", "km/h"}, {"kbit/s", "kbit/s"}, {"кбит/с", "kbit/s"}, {"Вт", "W"}, {"мм", "mm"},
            {"second", "s"}, {"seconds", "s"},
            // as technicians write them
            {"volt", "V"}, {"volts", "V"}, {"Volt", "V"}, {"Volts", "V"}, {"Vpp", "V"}, {"Vp-p", "V"},
            {"Vss", "V"}, {"VDC", "V"}, {"Vdc", "V"}, {"VAC", "V"}, {"mVpp", "mV"}, {"mVp-p", "mV"},
            {"kVpp", "kV"}, {"amp", "A"}, {"amps", "A"}, {"Amp", "A"}, {"Amps", "A"}, {"ampere", "A"},
            {"amperes", "A"}, {"msec", "ms"}, {"msecs", "ms"}, {"sec", "s"}, {"secs", "s"},
            {"millisecond", "ms"}, {"milliseconds", "ms"}, {"microsecond", "µs"}, {"microseconds", "µs"},
            {"µsec", "µs"}, {"usec", "µs"}, {"percent", "%"}, {"Prozent", "%"}, {"hertz", "Hz"},
            {"rev/min", "rpm"}, {"RPM", "rpm"}, {"kOhm", "kΩ"}, {"ohm", "Ω"}, {"ohms", "Ω"}, {"Ohm", "Ω"}};
        for (const auto& [spelled, name] : local) m[spelled] = name;
        return m;
    }();
    return names;
}

bool digit(const std::string& s, std::size_t i) { return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); }

bool starts(const std::string& s, std::size_t i, const char* w) { return s.compare(i, std::strlen(w), w) == 0; }

// Whether the character before I is a letter or digit (Latin, Greek,
// Cyrillic): a number right after one is part of a name ("O2", "CAN-H2").
bool after_letter(const std::string& s, std::size_t i) {
    if (i == 0) return false;
    std::size_t k = i - 1;
    while (k > 0 && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) --k;
    const unsigned char c = static_cast<unsigned char>(s[k]);
    if (c < 0x80) return std::isalnum(c) || c == '_';
    unsigned cp = c >= 0xE0 ? c & 15u : c & 31u;
    for (std::size_t m = k + 1; m < i; ++m) cp = (cp << 6) | (static_cast<unsigned char>(s[m]) & 63u);
    return cp == 0xB5 || (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x370 && cp <= 0x4FF);
}

// The length of a space at I between a number and its unit or the words of
// a range, 0 for none: the plain, the no-break, and every typographic one
// (en, em, figure, thin, hair, narrow no-break, medium mathematical).
std::size_t space_at(const std::string& s, std::size_t i) {
    if (i < s.size() && (s[i] == ' ' || s[i] == '\t')) return 1;
    if (starts(s, i, "\u00a0")) return 2;
    if (i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) <= 0x8A || static_cast<unsigned char>(s[i + 2]) == 0xAF))
        return 3;  // U+2000..U+200A, U+202F
    if (starts(s, i, "\u205f")) return 3;
    return 0;
}

std::size_t skip_spaces(const std::string& s, std::size_t i) {
    while (const std::size_t n = space_at(s, i)) i += n;
    return i;
}

// One number or placeholder at I: its value or name and where it ends.
struct Item {
    bool ok = false;
    double value = 0.0;
    std::string ref;
    std::size_t end = 0;
};

Item item_at(const std::string& s, std::size_t i, bool sign_allowed) {
    Item it;
    if (i < s.size() && s[i] == '{') {
        const std::size_t b = s.find('}', i);
        if (b == std::string::npos || s.compare(i, 6, "{cars:") == 0 || s.compare(i, 9, "{setting:") == 0) return it;
        it.ok = true;
        it.ref = s.substr(i + 1, b - i - 1);
        it.end = b + 1;
        return it;
    }
    std::size_t j = i;
    bool negative = false;
    if (sign_allowed && starts(s, j, "\u2212")) {
        negative = true;
        j += 3;
    } else if (sign_allowed && j < s.size() && s[j] == '-') {
        negative = true;
        ++j;
    }
    if (!digit(s, j)) return it;
    std::string n;
    while (digit(s, j)) n += s[j++];
    if (j + 1 < s.size() && (s[j] == '.' || s[j] == ',') && digit(s, j + 1)) {
        n += '.';
        ++j;
        while (digit(s, j)) n += s[j++];
    }
    // "1/min" is a unit, not the number 1
    if (starts(s, j, "/min")) return it;
    if (j < s.size() && s[j] == '_') return it;
    it.ok = true;
    it.value = std::strtod(n.c_str(), nullptr) * (negative ? -1.0 : 1.0);
    it.end = j;
    return it;
}

// The words that join a range's two ends, in the languages of the pages.
std::size_t range_word(const std::string& s, std::size_t i) {
    static const char* const joins[] = {"-t\u00f3l ", "-t\u0151l ", "\u2013", "\u2014", "\u2026", "...", "-", "to ", "and ", "bis ", "und ",
                                        "à ", "et ", "a ", "až ", "do ", "és ", "до ", "и ", "tot ", "en "};
    for (const char* w : joins)
        if (starts(s, i, w)) return i + std::strlen(w);
    return std::string::npos;
}

// The unit written after a number (attached or after a space), or "".
std::string unit_at(const std::string& s, std::size_t i, std::size_t& end) {
    std::size_t j = i;
    while (j < s.size() && !space_at(s, j) && !std::strchr(",;:()[]{}!?\"'", s[j]) && !starts(s, j, "\u00bb") &&
           !starts(s, j, "\u201c") && !starts(s, j, "\u201d") && !starts(s, j, "\u201e"))
        ++j;
    std::string w = s.substr(i, j - i);
    while (!w.empty() && (w.back() == '.' || w.back() == '*')) w.pop_back();
    const auto& names = unit_names();
    auto known = names.find(w);
    // "V-ig", "V-os": a language's ending after the unit
    if (known == names.end() && w.find('-') != std::string::npos) known = names.find(w.substr(0, w.find('-')));
    // "4.5 V/5 V": the unit before the next figure
    if (known == names.end() && w.find('/') != std::string::npos) {
        const std::size_t slash = w.find('/');
        if (slash + 1 < w.size() && std::isdigit(static_cast<unsigned char>(w[slash + 1]))) {
            w = w.substr(0, slash);
            known = names.find(w);
        }
    }
    // "45 per cent"
    if (known == names.end() && w == "per" && starts(s, j, " cent")) {
        end = j + 5;
        return "%";
    }
    if (known == names.end()) return "";
    end = i + w.size();
    return known->second;
}

// The length of the mark {cars: or {setting: at I, or 0.
std::size_t mark_at(const std::string& s, std::size_t i) {
    if (s.compare(i, 6, "{cars:") == 0) return 6;
    if (s.compare(i, 9, "{setting:") == 0) return 9;
    return 0;
}

void read(const std::string& s, std::size_t from, std::size_t to, int mark, std::vector<Figure>& out) {
    std::size_t i = from;
    while (i < to) {
        if (const std::size_t m = mark_at(s, i)) {
            const std::size_t b = s.find('}', i);
            const std::size_t close = b == std::string::npos ? to : b;
            const std::size_t before = out.size();
            read(s, i + m, close, m == 6 ? 1 : 2, out);
            if (out.size() == before) {  // a mark holds a figure
                Figure f;
                f.at = i;
                f.end = close;
                f.cars = m == 6;
                f.setting = m == 9;
                out.push_back(f);
            }
            i = close + 1;
            continue;
        }
        // a number right after a letter is part of a name ("O2"), after a
        // digit and a point, comma, slash or hyphen part of another number;
        // after a word and a colon, slash or hyphen it is a figure
        // ("CAN-H:4.5V", "4.5 V/5 V", "cylinder-1")
        const bool joined = i > 1 && (s[i - 1] == ':' || s[i - 1] == '/' || s[i - 1] == '-') &&
                            (after_letter(s, i - 1) || s[i - 2] == '}') && !digit(s, i - 2);
        const bool boundary = i == 0 || joined ||
                              !(after_letter(s, i) || s[i - 1] == '.' || s[i - 1] == ',' || s[i - 1] == '/' ||
                                s[i - 1] == ':' || s[i - 1] == '-');
        Item first = boundary ? item_at(s, i, true) : Item();
        if (!first.ok) {
            ++i;
            continue;
        }
        Figure f;
        f.at = i;
        f.cars = mark == 1;
        f.setting = mark == 2;
        auto add = [&](const Item& it) {
            if (it.ref.empty()) f.values.push_back(it.value);
            else f.refs.push_back(it.ref);
        };
        add(first);
        std::size_t end = first.end;
        // a probe's ratio, "1:10": both numbers count
        if (first.ref.empty() && end + 1 < to && s[end] == ':' && digit(s, end + 1)) {
            const Item second = item_at(s, end + 1, false);
            if (second.ok) {
                add(second);
                f.unit = "ratio";
                f.end = second.end;
                out.push_back(f);
                i = f.end;
                continue;
            }
        }
        // a range: "60 to 80", "4.5–5", "{a.lo} to {a.hi}"
        const std::size_t j = range_word(s, skip_spaces(s, end));
        if (j != std::string::npos) {
            const Item second = item_at(s, skip_spaces(s, j), false);
            if (second.ok && (second.ref.empty() == first.ref.empty())) {
                add(second);
                end = second.end;
            }
        }
        std::size_t unit_end = end;
        f.unit = unit_at(s, skip_spaces(s, end), unit_end);
        f.end = f.unit.empty() ? end : unit_end;
        out.push_back(f);
        i = f.end;
    }
}

}  // namespace

std::vector<Figure> read_figures(const std::string& text) {
    std::vector<Figure> out;
    read(text, 0, text.size(), 0, out);
    return out;
}

std::string written(const std::string& text, const Figure& f) { return text.substr(f.at, f.end - f.at); }

bool signal_unit(const std::string& unit) {
    static const std::set<std::string> units = {"V",   "mV",  "kV",  "µV",  "A",   "mA",  "kA",   "µA",
                                                "s",   "ms",  "µs",  "ns",  "Hz",  "kHz", "MHz",  "Pa",
                                                "kPa", "MPa", "hPa", "bar", "mbar", "psi", "%",   "rpm"};
    return units.count(unit) != 0;
}

std::string without_marks(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t a = text.find('{'); a != std::string::npos; a = text.find('{', a + 1)) {
        const std::size_t m = mark_at(text, a);
        const std::size_t b = text.find('}', a);
        if (!m) continue;
        if (b == std::string::npos) break;
        out += text.substr(at, a - at);
        std::size_t c = a + m;
        while (c < b && text[c] == ' ') ++c;
        out += text.substr(c, b - c);
        at = b + 1;
        a = b;
    }
    return out + text.substr(at);
}

}  // namespace pages
