// Text on a page: glyphs of the DejaVu fonts, and running text wrapped into
// its column with a number and its unit kept together.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "tools/pages/canvas.h"

namespace pages {

struct Fonts {
    FT_Library lib = nullptr;
    FT_Face regular = nullptr, bold = nullptr, mono = nullptr;
};
extern Fonts g_fonts;

// The ink of the last text drawn: its visible pixels, for the layout checks.
extern Box g_ink;

// Width in pixels (26.6 advance rounded), optionally drawing at baseline y.
float text_run(Canvas* cv, float x, float y, const std::string& s, int size, int style, Colour c);
float text_width(const std::string& s, int size, int style);

struct Word {
    std::string text;
    int style;
};

// A number and its unit stay on one line ("50 V", "0…2 В", "30 kV"), in
// every language: the space between them does not break.
bool is_number_word(const std::string& w);
bool is_unit_word(std::string w);

std::vector<Word> split_words(const std::string& s, int base_style);

// A word ends in '\x01' when the next follows without a space (a style
// change inside the word), in '\x02' when it may also break there (after a
// hyphen of a word too long for its column).
bool joined(const std::string& t);
std::string bare(const std::string& t);
bool letter_at(const std::string& s, std::size_t i);

// Splits the words wider than WIDTH after their hyphens (between letters),
// which long compounds of some languages need; the others stay whole.
std::vector<Word> break_long_words(const std::vector<Word>& words, int width, int size);

// Wraps and (when cv) draws rich text inside width; returns the height used.
int draw_flow(Canvas* cv, int x, int y, int width, const std::string& s, int size, int style,
              Colour c, int line_h, bool centred = false);

}  // namespace pages
