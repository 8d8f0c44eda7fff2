/*
 * Defines the three edition descriptions, each with its version letter, program file name and
 * window caption.
 */
#include "editions/edition.h"

const Edition EDITION_BASIC = {
    'B',
    "Orba_Demo_0102B",
    "Kestrova Orba DEMO v1.02B (Basic Version)",
};

const Edition EDITION_JAPAN = {
    'J',
    "Orba_Demo_0102J",
    "Kestrova Orba DEMO v1.02J (Japan Version)",
};

const Edition EDITION_VIETNAM = {
    'V',
    "Orba_Demo_0102V",
    "Kestrova Orba DEMO v1.02V (Vietnam Version)",
};

// Basic only until main points it at the edition its build names.
const Edition* g_edition = &EDITION_BASIC;
