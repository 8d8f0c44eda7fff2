// Text labels: a text id placed in a box with a font and an alignment, and
// inline strings that a screen composed itself.
#pragma once

#include "board/types.h"

struct Font;

constexpr u8 LABEL_LEFT = 0;
constexpr u8 LABEL_CENTRE = 1;
constexpr u8 LABEL_RIGHT = 2;
constexpr u8 LABEL_TOP = 3;
constexpr u8 LABEL_MIDDLE = 4;
constexpr u8 LABEL_BOTTOM = 5;  // any value but 3 and 4

struct TextLabel {
    u32 text_id;
    u16 width;
    u16 height;
    const Font* font;
    u8 halign;  // LABEL_LEFT, LABEL_CENTRE, LABEL_RIGHT
    u8 valign;  // LABEL_TOP, LABEL_MIDDLE, anything else bottom
};

struct InlineText {
    const Font* font;
    u8 halign;
    u8 valign;
    const char* text;  // NUL-terminated, composed by the caller
};

// The running edition's label records (fonts resolved for the edition).
// The first four are the scope view's time units, texts 2 to 5.
const TextLabel* text_labels();
u16 text_label_count();
#define TEXT_LABELS (text_labels())
// The record of a text id with the given box, or nullptr.
const TextLabel* text_label_find(u32 text_id, u16 width, u16 height);

// Draws the label's text in 0xRRGGBB with the box's bottom-left corner at
// (x, y); what leaves the box is cut.
void label_draw(const TextLabel* label, s32 x, s32 y, u32 colour);
// The same with the box centred in r.
void label_draw_centred(const TextLabel* label, const Rect* r, u32 colour);
// The string with its left edge at x, its line vertically centred on y.
void label_draw_inline(const InlineText* text, s32 x, s32 y, u32 colour);
