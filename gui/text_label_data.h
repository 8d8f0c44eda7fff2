// The generated label and box tables of each edition (data/texts/labels.tsv).
#pragma once

#include "board/types.h"

// A TEXT_LABELS record before its font is resolved: font slot 0..3 =
// TEXT_FONT_S, M, L, XL of the running edition.
struct TextLabelSpec {
    u16 text_id;
    u16 width;
    u16 height;
    u8 font_slot;
    u8 halign;
    u8 valign;
};

// Every box a text is drawn in (records and labels that screens build), with
// the width the text must keep to.
struct TextBoxSpec {
    u16 text_id;
    u16 width;
    u16 height;
    u16 fit;
    u8 font_slot;
    u8 halign;
    const char* where;
};

extern const TextLabelSpec TEXT_LABEL_SPECS_B[];
extern const TextLabelSpec TEXT_LABEL_SPECS_J[];
extern const TextLabelSpec TEXT_LABEL_SPECS_V[];
extern const u16 TEXT_LABEL_SPEC_COUNT_B;
extern const u16 TEXT_LABEL_SPEC_COUNT_J;
extern const u16 TEXT_LABEL_SPEC_COUNT_V;
extern const TextBoxSpec TEXT_BOX_SPECS_B[];
extern const TextBoxSpec TEXT_BOX_SPECS_J[];
extern const TextBoxSpec TEXT_BOX_SPECS_V[];
extern const u16 TEXT_BOX_SPEC_COUNT_B;
extern const u16 TEXT_BOX_SPEC_COUNT_J;
extern const u16 TEXT_BOX_SPEC_COUNT_V;
