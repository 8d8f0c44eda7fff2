// What differs between the three editions. The firmware is compiled once;
// each program points g_edition at its own description at start-up, and
// everything edition-specific (caption, and later fonts, texts, languages)
// is reached through it.
#pragma once

struct Edition {
    char letter;           // 'B', 'J' or 'V': the version line's edition letter
    const char* program;   // the program's file name
    const char* caption;   // the window caption
};

extern const Edition EDITION_BASIC;
extern const Edition EDITION_JAPAN;
extern const Edition EDITION_VIETNAM;

// The running edition; the program entry sets it before anything else runs.
extern const Edition* g_edition;

// Number of texts in the running edition's text table, whether or not boot
// has installed the table yet: the bound of every text id a file can name.
// (The text-table unit, which holds the tables, answers it.)
unsigned edition_text_count();
