// The words of a page in another language: a catalogue beside each source,
// keyed by the English text (i18n/LANG/SOURCE.po, format in
// data/pages/README.md). And where the renderer is, for its messages.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pages {

struct Entry {
    std::string text;                // translation, "" while untranslated
    std::vector<std::pair<std::string, std::string>> refs;  // (kind, pages) showing it, for extraction
};

struct Language {
    std::string code;           // "" renders English
    bool strict = false;        // untranslated or obsolete texts are errors
    bool list_missing = false;  // name every untranslated text in the warning
    bool decimal_comma = false;
    // the catalogue of the source being rendered
    std::map<std::string, Entry> catalogue;
    std::set<std::string> used;
    // texts in order of appearance, for extraction
    std::vector<std::string> order;
    std::map<std::string, Entry> seen;
    int untranslated = 0, obsolete = 0;
    std::vector<std::string> problems;  // fit and catalogue errors, reported together
};
extern Language g_lang;

// Where the renderer is, for messages: file:line and page.
struct Context {
    std::string where, page;
};
extern Context g_ctx;

// Records a problem of the current page and language; all are reported
// together at the end.
void problem(const std::string& what);

// Texts without a letter ("12", "+", "−") are the same in every language;
// a decimal point still needs the language's separator.
bool translatable(const std::string& s);

std::size_t count_of(const std::string& s, const std::string& what);

// The text shown for an English text on the current page. KIND tells the
// translator where it stands (in the catalogue's reference comment).
std::string tr_words(const std::string& kind, const std::string& en);

// The shown text: the language's words with the page's numbers written in.
std::string tr(const std::string& kind, const std::string& en);

std::string catalogue_path(const std::string& source, const std::string& lang);

// Reads a catalogue; obsolete ("#~") entries go to OLD when given.
std::map<std::string, Entry> read_catalogue(const std::string& file, std::map<std::string, Entry>* old);

// Writes the catalogue of one source: the texts in page order with the
// translations kept, then translations whose English text is gone.
void write_catalogue(const std::string& file, const std::string& source);

// Counts what the catalogue of FILE lacks or holds in vain.
void check_catalogue(const std::string& file);

}  // namespace pages
