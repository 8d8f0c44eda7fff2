// Drawing contexts, clipped primitives and colour gradients.
//
// Every screen draws through a DrawContext bound to the one display table.
// Colours stored in a context are host colours (the table's colour entry
// turns 0xRRGGBB into them); gradients take 0xRRGGBB.
#pragma once

#include "board/bc_display.h"
#include "board/types.h"

struct Font;          // gui/font.h
struct DrawContext;

// A character decoder: turns the bytes at `bytes` (at most `available` of
// them) into one character code and reports how many bytes it took. 0 ends
// the text (NUL, or an incomplete or invalid sequence).
using CharDecodeFn = u32 (*)(const u8* bytes, s32 available, s32* used);

// Draws a string; length is a byte count, or -1 for up to the NUL. x is the
// left edge of the first character, y the top of the line.
using TextFunction = void (*)(DrawContext* ctx, const char* text, s32 length, s32 x, s32 y,
                              u8 opaque);

#pragma pack(push, 1)
struct CharDecoder {
    s16 encoding;
    s16 charset;
    CharDecodeFn decode;
};

// The text defaults that new drawing contexts copy.
struct TextSettings {
    TextFunction text_function;
    const CharDecoder* decoders;
    s16 encoding;
    u8 decoder_count;
    u8 flag;  // copied into each context; nothing reads it
};

struct DrawContext {
    u32 size;  // 44
    const DisplayDriver* display;
    Rect clip;          // inclusive; primitives paint only inside it
    u32 foreground;     // host colour of lines, fills and text
    u32 background;     // host colour behind opaque text
    const Font* font;   // none until text_set_font
    TextFunction text_function;
    const CharDecoder* decoders;
    s16 encoding;
    u8 decoder_count;
    u8 selected_decoder;
    u8 text_flag;
};

struct ColourGradient {
    u32 from;  // 0xRRGGBB
    u32 to;    // 0xRRGGBB
    f32 steps;
    f32 red, green, blue;              // channels of the next colour
    f32 red_inc, green_inc, blue_inc;  // per step
    u8 from_red, from_green, from_blue;
    u8 to_red, to_green, to_blue;
};
#pragma pack(pop)
// The instrument's record is 44 bytes with 32-bit pointers; here the four
// pointers are host pointers.
static_assert(sizeof(DrawContext) == 25 + 4 * sizeof(void*));
static_assert(sizeof(ColourGradient) == 42);
static_assert(sizeof(CharDecoder) == 4 + sizeof(void*));

constexpr u32 DRAW_CONTEXT_SIZE = 44;

// Registers the text settings that later gfx_init_context calls copy
// (fw_main registers the edition's at boot). nullptr brings back the
// built-in defaults.
void gfx_set_text_settings(const TextSettings* settings);
const TextSettings* gfx_get_text_settings();

// Full-display clip, colours 0, no font, text machinery from the registered
// settings (or text_draw_default with DEFAULT_DECODERS when none are).
void gfx_init_context(DrawContext* ctx, const DisplayDriver* display);
// Each coordinate clamped into the display; the corners are not reordered,
// and a clip whose corners are inverted draws nothing.
void gfx_set_clip(DrawContext* ctx, const Rect* r);

void gfx_hline(DrawContext* ctx, s32 x1, s32 x2, s32 y);
void gfx_vline(DrawContext* ctx, s32 x, s32 y1, s32 y2);
// Both end points painted.
void gfx_line(DrawContext* ctx, s32 x1, s32 y1, s32 x2, s32 y2);
// Outline, each pixel painted once.
void gfx_rect(DrawContext* ctx, const Rect* r);
void gfx_fill_rect(DrawContext* ctx, const Rect* r);
void gfx_circle(DrawContext* ctx, s32 cx, s32 cy, s32 radius);
void gfx_fill_circle(DrawContext* ctx, s32 cx, s32 cy, s32 radius);

// Leading zero bits; 32 for 0.
u32 gfx_clz(u32 v);

// Inclusive rectangles. rect_intersect refuses rectangles with x0 >= x1 or
// y0 >= y1.
u8 rect_overlaps(const Rect* a, const Rect* b);
u8 rect_intersect(const Rect* a, const Rect* b, Rect* out);

void grad_init(ColourGradient* g);
// The current colour (0xRRGGBB), then one step on.
u32 grad_next(ColourGradient* g);
// The colour of step n (n <= 0: the start colour).
u32 grad_at(const ColourGradient* g, s32 n);
// Angle 0: rows, c1 at the top; 90: columns, c1 at the left; 180 and 270
// the same with c2 first; any other angle draws nothing. The last row (or
// column) is left unpainted. Draws on a full-screen context of its own.
void grad_fill_rect(const Rect* r, u32 c1, u32 c2, f32 angle);
