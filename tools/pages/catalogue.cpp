// The words of a page in another language, from the catalogue beside its
// source, and where the renderer is, for its messages.
#include "tools/pages/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tools/pages/figures.h"
#include "tools/pages/number_check.h"
#include "tools/pages/numbers.h"

namespace pages {

// Shared by every renderer call. g_ctx must be set by the caller before texts are looked up,
// because problem() and the catalogue references read it.
Language g_lang;
Context g_ctx;

// Messages look like "where: page [code]: what", using "en" when no language is set. An identical
// message is stored only once, so a text repeated on a page is reported once.
void problem(const std::string& what) {
    const std::string msg = g_ctx.where + ": " + g_ctx.page + " [" +
                            (g_lang.code.empty() ? std::string("en") : g_lang.code) + "]: " + what;
    if (std::find(g_lang.problems.begin(), g_lang.problems.end(), msg) == g_lang.problems.end())
        g_lang.problems.push_back(msg);
}

bool translatable(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Any letter, or any byte of 0x80 and above, makes the text translatable. A dot between
        // two digits also does, so "3.5" is translatable but "12" and "+" are not.
        if (std::isalpha(c) || c >= 0x80) return true;
        if (c == '.' && i > 0 && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(s[i + 1])))
            return true;
    }
    return false;
}

std::size_t count_of(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
    return n;
}

std::string tr(const std::string& kind, const std::string& en) {
    // The catalogue key is the text with its marks removed; with_numbers is applied to whichever
    // text is chosen, English or translated.
    check_text(kind, en);
    return with_numbers(tr_words(kind, without_marks(en)));
}

std::string tr_words(const std::string& kind, const std::string& en) {
    if (!translatable(en)) return en;
    // Every translatable text is recorded in seen and order even when rendering English, so
    // extraction works without a catalogue.
    Entry& e = g_lang.seen[en];
    if (e.refs.empty()) g_lang.order.push_back(en);
    auto ref = std::find_if(e.refs.begin(), e.refs.end(), [&](auto& r) { return r.first == kind; });
    // One reference per kind. The page is appended only when the list does not already end with
    // it, so repeated uses on one page add it once.
    if (ref == e.refs.end()) e.refs.push_back({kind, g_ctx.page});
    else if (ref->second.size() < g_ctx.page.size() || ref->second.compare(ref->second.size() - g_ctx.page.size(), std::string::npos, g_ctx.page) != 0)
        ref->second += " " + g_ctx.page;
    if (g_lang.code.empty()) return en;
    // first is true only on this text's first lookup in the run. A miss is counted and reported
    // then; later misses return the English text silently.
    const bool first = g_lang.used.insert(en).second;
    auto it = g_lang.catalogue.find(en);
    if (it == g_lang.catalogue.end() || it->second.text.empty()) {
        if (!first) return en;
        ++g_lang.untranslated;
        if (g_lang.strict) problem("not translated: \"" + en + "\"");
        else if (g_lang.list_missing)
            std::fprintf(stderr, "%s: %s [%s]: untranslated: \"%s\"\n", g_ctx.where.c_str(),
                         g_ctx.page.c_str(), g_lang.code.c_str(), en.c_str());
        return en;
    }
    const std::string& t = it->second.text;
    // A translation that breaks these checks is still returned; the problems are only recorded.
    // The numbers are compared only when the placeholder sets match.
    if (count_of(t, "**") != count_of(en, "**"))
        problem("the translation of \"" + en + "\" must keep the **bold** marks");
    if (count_of(t, "|") != count_of(en, "|") && kind != "box")
        problem("the translation of \"" + en + "\" must keep its '|' separators");
    {
        std::vector<std::string> a = placeholders(en), b = placeholders(t);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) problem("the translation of \"" + en + "\" must show the same numbers {…} as the English");
        else check_translated_numbers(en, t);
    }
    return t;
}

std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The quoted string after KEY at the start of LINE, or false.
bool quoted(const std::string& line, const std::string& key, std::string& out) {
    // The value runs from the first quote after KEY to the last quote on the line, so inner quotes
    // survive. A line with a single quote fails because b == a.
    if (line.compare(0, key.size(), key) != 0) return false;
    const auto a = line.find('"', key.size());
    const auto b = line.rfind('"');
    if (a == std::string::npos || b == a) return false;
    out = unescape(line.substr(a + 1, b - a - 1));
    return true;
}

// For example, "data/pages/scope.txt" with "de" gives "data/pages/i18n/de/scope.po"; stem() drops
// the extension.
std::string catalogue_path(const std::string& source, const std::string& lang) {
    const std::filesystem::path p(source);
    return (p.parent_path() / "i18n" / lang / p.stem()).string() + ".po";
}

// Only one-line msgid/msgstr pairs are read. Other '#' lines are comments and any other non-empty
// line exits the process. A missing file yields an empty map, because getline fails on the
// unopened stream.
std::map<std::string, Entry> read_catalogue(const std::string& file, std::map<std::string, Entry>* old) {
    std::map<std::string, Entry> out;
    std::ifstream f(file);
    std::string line, id;
    bool have_id = false, obsolete_id = false;
    int n = 0;
    while (std::getline(f, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string s;
        if (quoted(line, "msgid ", s) || quoted(line, "#~ msgid ", s)) {
            id = s;
            have_id = true;
            // Marks whether the pending msgid came from a "#~" line, so that its msgstr goes to
            // OLD, or is dropped when OLD is null.
            obsolete_id = line[0] == '#';
        } else if (quoted(line, "msgstr ", s) || quoted(line, "#~ msgstr ", s)) {
            if (!have_id) {
                std::fprintf(stderr, "%s:%d: msgstr without msgid\n", file.c_str(), n);
                std::exit(1);
            }
            if (!obsolete_id) out[id].text = s;
            else if (old) (*old)[id].text = s;
            have_id = false;
        } else if (!line.empty() && line[0] != '#') {
            std::fprintf(stderr, "%s:%d: expected msgid \"...\" or msgstr \"...\" on one line\n", file.c_str(), n);
            std::exit(1);
        }
    }
    return out;
}

void write_catalogue(const std::string& file, const std::string& source) {
    std::map<std::string, Entry> old;
    std::map<std::string, Entry> cur = read_catalogue(file, &old);
    // Translated entries whose English text did not appear in this run are moved to the obsolete
    // set, so their translations are written out below.
    for (auto& [id, e] : cur)
        if (!g_lang.seen.count(id) && !e.text.empty()) old[id] = e;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream f(file);
    f << "# Page texts of " << std::filesystem::path(source).filename().string() << " in language '"
      << g_lang.code << "'.\n"
      << "# Written by page_render --extract; fill in each msgstr (format: data/pages/README.md).\n";
    int open = 0, gone = 0;
    // Entries are written in order of first appearance. A text that reappears takes its current
    // translation, or else its obsolete one. Erasing it from old keeps it from being listed a
    // second time as obsolete.
    for (const std::string& id : g_lang.order) {
        std::string t;
        if (cur.count(id)) t = cur[id].text;
        else if (old.count(id)) t = old[id].text;
        old.erase(id);
        if (t.empty()) ++open;
        f << "\n";
        for (auto& r : g_lang.seen[id].refs) f << "#: " << r.first << ": " << r.second << "\n";
        f << "msgid \"" << escape(id) << "\"\nmsgstr \"" << escape(t) << "\"\n";
    }
    for (auto& [id, e] : old) {
        // Untranslated obsolete entries are dropped instead of being kept as "#~".
        if (e.text.empty()) continue;
        ++gone;
        f << "\n#~ msgid \"" << escape(id) << "\"\n#~ msgstr \"" << escape(e.text) << "\"\n";
    }
    std::printf("%s: %zu texts, %d untranslated, %d obsolete\n", file.c_str(), g_lang.order.size(), open,
                gone);
}


void check_catalogue(const std::string& file) {
    const std::string cat = catalogue_path(file, g_lang.code);
    int gone = 0;
    for (auto& [id, e] : g_lang.catalogue)
        if (!g_lang.used.count(id) && !e.text.empty()) {
            ++gone;
            if (g_lang.list_missing && !g_lang.strict)
                std::fprintf(stderr, "%s: [%s]: obsolete: \"%s\"\n", cat.c_str(), g_lang.code.c_str(), id.c_str());
            if (g_lang.strict) {
                g_ctx = {cat, "-"};
                problem("obsolete: \"" + id + "\" (run page_render --extract " + g_lang.code + ")");
            }
        }
    g_lang.obsolete += gone;
}

}  // namespace pages
