// Reading a page source: its lines and commands, their words and numbers.
#include "tools/pages/source.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace pages {

// Splits on spaces and tabs; a token that starts with a quote runs to the next quote, with both
// quotes dropped, so `set "two words" 3` gives set, two words, 3, and `""` gives an empty token. A
// quote inside a word is kept as it is.
std::vector<std::string> tokens(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        if (s[i] == '"') {
            const std::size_t e = s.find('"', i + 1);
            // With no closing quote, the rest of the line becomes the token and the scan ends.
            out.push_back(s.substr(i + 1, (e == std::string::npos ? s.size() : e) - i - 1));
            i = e == std::string::npos ? s.size() : e + 1;
        } else {
            std::size_t e = i;
            while (e < s.size() && s[e] != ' ' && s[e] != '\t') ++e;
            out.push_back(s.substr(i, e - i));
            i = e;
        }
    }
    return out;
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    // A blank or all-whitespace string gives "", and the substr below is never reached with npos.
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// The whole string must parse: an empty string fails because end stays at the start, and "3.5V"
// fails because end stops on 'V'. Either way the render stops with WHERE.
float num(const std::string& where, const std::string& s) {
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || *end) fail(where, "not a number: '" + s + "'");
    return v;
}

std::vector<Line> read_lines(const std::string& file) {
    std::ifstream f(file);
    if (!f) fail(file, "cannot read");
    std::vector<Line> out;
    std::string s;
    int n = 0;
    while (std::getline(f, s)) {
        ++n;
        // Files saved with CRLF endings would otherwise keep a '\r' on every command and text.
        if (!s.empty() && s.back() == '\r') s.pop_back();
        const auto first = s.find_first_not_of(" \t");
        // Blank lines and lines whose first non-blank character is '#' are skipped, but n still
        // counts them.
        if (first == std::string::npos || s[first] == '#') continue;
        // Only an indent of four or more characters, with a tab counting as one, continues the
        // line before. A smaller indent, or any indented line before the first command, starts a
        // new command.
        if (first > 0 && !out.empty() && first >= 4) {
            // an indented line continues the text of the line before
            out.back().rest += " " + s.substr(first);
            continue;
        }
        const auto sp = s.find_first_of(" \t", first);
        Line l;
        // The number is the physical line in the file, so it matches what an editor shows even
        // after skipped or joined lines.
        l.where = file + ":" + std::to_string(n);
        l.cmd = s.substr(first, sp == std::string::npos ? std::string::npos : sp - first);
        if (sp != std::string::npos) {
            const auto r = s.find_first_not_of(" \t", sp);
            if (r != std::string::npos) l.rest = s.substr(r);
        }
        out.push_back(l);
    }
    return out;
}

}  // namespace pages
