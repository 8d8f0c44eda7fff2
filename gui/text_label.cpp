/*
 * Builds the running edition's label records from the generated spec tables, turning each font
 * slot into a font with text_font, and draws labels and inline strings. The records are cached
 * under the edition letter. Every public accessor calls resolve_labels first, so the records are
 * rebuilt when g_edition's letter changes, and pointers handed out earlier then see the new
 * records. label_draw fetches its text with strtab_get, so before strtab_init every label draws as
 * an empty text.
 */
#include "gui/text_label.h"

#include "board/bc_display.h"
#include "editions/edition.h"
#include "gui/font.h"
#include "gui/gfx.h"
#include "gui/strtab.h"
#include "gui/text_label_data.h"

namespace {

// Spec entries beyond this count are dropped when the records are built.
constexpr u16 MAX_LABELS = 400;

struct ResolvedLabels {
    // Starts as 0, which differs from the default letter 'B', so the first resolve builds the
    // records.
    char edition = 0;
    u16 count = 0;
    TextLabel labels[MAX_LABELS];
};
ResolvedLabels g_labels;

void resolve_labels() {
    // A null g_edition counts as edition 'B', and any letter but 'J' or 'V' also uses B's table.
    const char ed = g_edition ? g_edition->letter : 'B';
    if (g_labels.edition == ed) return;
    const TextLabelSpec* specs = TEXT_LABEL_SPECS_B;
    u16 count = TEXT_LABEL_SPEC_COUNT_B;
    if (ed == 'J') {
        specs = TEXT_LABEL_SPECS_J;
        count = TEXT_LABEL_SPEC_COUNT_J;
    } else if (ed == 'V') {
        specs = TEXT_LABEL_SPECS_V;
        count = TEXT_LABEL_SPEC_COUNT_V;
    }
    if (count > MAX_LABELS) count = MAX_LABELS;
    for (u16 i = 0; i < count; ++i) {
        const TextLabelSpec& s = specs[i];
        // The font is looked up here, once per rebuild, not at draw time.
        g_labels.labels[i] = TextLabel{s.text_id, s.width, s.height, text_font(s.font_slot),
                                       s.halign, s.valign};
    }
    g_labels.count = count;
    // The letter is stored only after every record is written, so the cache counts as valid only
    // once it is complete.
    g_labels.edition = ed;
}

void full_screen_context(DrawContext* ctx, const Font* font, u32 colour) {
    const DisplayDriver* display = hal_get_display();
    gfx_init_context(ctx, display);
    // The 0xRRGGBB colour is converted by the display's own color_from_rgb.
    ctx->foreground = display->color_from_rgb(display->user, colour);
    text_set_font(ctx, font);
}

}  // namespace

const TextLabel* text_labels() {
    resolve_labels();
    return g_labels.labels;
}

u16 text_label_count() {
    resolve_labels();
    return g_labels.count;
}

const TextLabel* text_label_find(u32 text_id, u16 width, u16 height) {
    resolve_labels();
    // A linear scan in which the first record matching id, width and height all three is returned.
    for (u16 i = 0; i < g_labels.count; ++i) {
        const TextLabel& l = g_labels.labels[i];
        if (l.text_id == text_id && l.width == width && l.height == height) return &l;
    }
    return nullptr;
}

void label_draw(const TextLabel* label, s32 x, s32 y, u32 colour) {
    DrawContext ctx;
    full_screen_context(&ctx, label->font, colour);
    const s32 w_box = label->width;
    const s32 h_box = label->height;
    // y is the box's bottom edge: the box runs from (x, y - height) to (x + width, y), with each
    // coordinate cut to s16.
    const Rect box{static_cast<s16>(x), static_cast<s16>(y - h_box), static_cast<s16>(x + w_box),
                   static_cast<s16>(y)};
    gfx_set_clip(&ctx, &box);

    char text[TEXT_BUFFER_MAX];
    strtab_get(label->text_id, text, TEXT_BUFFER_LEN);
    const s32 w = text_width(&ctx, text, -1);
    const s32 h = font_height(label->font);
    const s32 a = font_ascent(label->font);

    // A text wider than its box starts at the box's left edge whatever its
    // alignment, and the clip cuts its end.
    s32 tx = x;
    // With a box 80 wide and a text 30 wide, centre gives tx = x + 40 - 15 = x + 25 and right
    // gives x + 50.
    if (label->halign == LABEL_CENTRE && w < w_box) tx = x + w_box / 2 - w / 2;
    else if (label->halign == LABEL_RIGHT && w < w_box) tx = x + w_box - w;

    // Middle centres the part of the line above the base line in the box.
    s32 ty = y - h;
    // With box height 40, font height 16 and ascent 12: ty = y - 20 + 8 + 2 - 16 = y - 26, so the
    // ascent spans y - 26 to y - 14, centred on the box's middle y - 20.
    if (label->valign == LABEL_MIDDLE && h < h_box) ty = y - h_box / 2 + h / 2 + (h - a) / 2 - h;
    else if (label->valign == LABEL_TOP && h < h_box) ty = y - h_box;

    // Opaque 0 leaves the background of the glyphs unpainted.
    text_draw(&ctx, text, -1, tx, ty, 0);
}

void label_draw_centred(const TextLabel* label, const Rect* r, u32 colour) {
    // The label's box is centred in r and y is its bottom: r from 0 to 100 with a label 40 wide
    // gives x = 30.
    const s32 x = r->left + (r->right - r->left) / 2 - label->width / 2;
    const s32 y = r->top + (r->bottom - r->top) / 2 + label->height / 2;
    label_draw(label, x, y, colour);
}

void label_draw_inline(const InlineText* text, s32 x, s32 y, u32 colour) {
    DrawContext ctx;
    full_screen_context(&ctx, text->font, colour);
    const s32 h = font_height(text->font);
    // The line's top is y - h/2; a font 16 high drawn at y = 100 starts at 92.
    text_draw(&ctx, text->text, -1, x, y - h / 2, 0);
}
