// The controls that carry text: the option row's label, the spin box and
// the date dialog.
#include <cstdio>

#include "board/bc_display.h"
#include "gui/controls.h"
#include "gui/font.h"

namespace {

u32 host(const DrawContext* ctx, u32 rgb) {
    // Every fill and frame here converts its 0xRRGGBB colour through the display's own callback
    // before setting it.
    return ctx->display->color_from_rgb(ctx->display->user, rgb);
}

void fill(DrawContext* ctx, const Rect& r, u32 rgb) {
    ctx->foreground = host(ctx, rgb);
    gfx_fill_rect(ctx, &r);
}

void frame(DrawContext* ctx, const Rect& r, u32 rgb) {
    ctx->foreground = host(ctx, rgb);
    gfx_rect(ctx, &r);
}

// The white-to-grey face shared by the spin buttons and the dialog's buttons.
void grey_button(DrawContext* ctx, const Rect& r) {
    grad_fill_rect(&r, COLOUR_WHITE, COLOUR_GREY_LIGHT, 0.0f);
    frame(ctx, r, COLOUR_GREY_LIGHT);
}

void sign(DrawContext* ctx, const Rect& r, bool plus) {
    const s32 cx = r.left + (r.right - r.left) / 2;
    const s32 cy = r.top + (r.bottom - r.top) / 2;
    ctx->foreground = host(ctx, COLOUR_GREY);
    for (s32 d = -1; d <= 1; ++d) {
        // Each bar is three pixels thick (rows cy-1 to cy+1) and spans cx-10 to cx+10; the plus
        // sign adds the matching vertical bar.
        gfx_hline(ctx, cx - 10, cx + 10, cy + d);
        if (plus) gfx_vline(ctx, cx + d, cy - 10, cy + 10);
    }
}

}  // namespace

void wdg_option_draw(const OptionRow* row) {
    DrawContext* ctx = row->ctx;
    // The row's face is painted first, then the check box, then the label. The label's colour
    // follows the check box's enabled byte.
    fill(ctx, row->row, row->fill_colour);
    frame(ctx, row->row, row->frame_colour);
    wdg_checkbox_draw(&row->check);
    if (!row->label) return;
    const Rect& a = row->label_area;
    // label_draw takes a bottom coordinate, so half the label's height is added to the area's
    // middle. For example, an area from 10 to 50 with a label 24 high gives 30 + 12 = 42.
    const s32 bottom = a.top + (a.bottom - a.top) / 2 + row->label->height / 2;
    label_draw(row->label, a.left, bottom,
               row->check.enabled ? row->text_colour : row->text_disabled_colour);
}

void spin_layout(SpinBox* spin) {
    const Rect& o = spin->outer;
    const s32 cy = o.top + (o.bottom - o.top) / 2;
    // Up, down and value boxes are each 50 tall and inset 5 from the sides. In the date dialog's
    // 180-tall boxes they lie at 5-55, 65-115 and 125-175 from the top.
    spin->up = Rect{s16(o.left + 5), s16(o.top + 5), s16(o.right - 5), s16(o.top + 55)};
    spin->down = Rect{s16(o.left + 5), s16(o.bottom - 55), s16(o.right - 5), s16(o.bottom - 5)};
    spin->value = Rect{s16(o.left + 5), s16(cy - 25), s16(o.right - 5), s16(cy + 25)};
}

void spin_draw(SpinBox* spin) {
    DrawContext* ctx = spin->ctx;
    fill(ctx, spin->outer, COLOUR_BLACK);
    frame(ctx, spin->outer, COLOUR_GREY_LIGHT);
    grey_button(ctx, spin->up);
    sign(ctx, spin->up, true);
    grey_button(ctx, spin->down);
    sign(ctx, spin->down, false);
    // spin_draw repaints the whole box; spin_draw_value alone refreshes just the number.
    spin_draw_value(spin);
}

void spin_draw_value(SpinBox* spin) {
    DrawContext* ctx = spin->ctx;
    const Rect& v = spin->value;
    fill(ctx, v, COLOUR_WHITE);
    frame(ctx, v, COLOUR_GREY_LIGHT);
    // A label takes precedence over the inline text.
    if (spin->label) {
        label_draw_centred(spin->label, &v, COLOUR_BLACK);
        return;
    }
    const InlineText& t = spin->text;
    if (!t.text || !t.text[0] || !t.font) return;
    // Measuring uses a copy of the context, so setting the font leaves the spin box's shared
    // context unchanged.
    DrawContext measure = *ctx;
    text_set_font(&measure, t.font);
    const s32 width = text_width(&measure, t.text, -1);
    const s32 cx = v.left + (v.right - v.left) / 2;
    const s32 cy = v.top + (v.bottom - v.top) / 2;
    // The part of the line above the base line sits in the middle.
    label_draw_inline(&t, cx - width / 2, cy + font_height(t.font) / 2 - font_ascent(t.font) / 2,
                      COLOUR_BLACK);
}

const TextLabel* const* month_labels() {
    static const TextLabel* labels[13];
    // The table is refilled on every call. Entry 0 is never written and stays null. Month 1 looks
    // up id 173 and month 12 id 184.
    for (u32 m = 1; m <= 12; ++m) labels[m] = text_label_find(172 + m, 150, 30);
    return labels;
}

void date_dialog_layout(DateDialog* dlg) {
    gfx_init_context(&dlg->ctx, hal_get_display());
    // Fixed coordinates for an 800 by 480 screen. The three spin boxes are each 150 wide, 5 apart
    // inside the panel; for example, the day box runs from 169 to 319.
    dlg->screen = Rect{0, 0, 799, 479};
    fill(&dlg->ctx, dlg->screen, COLOUR_BLACK);
    dlg->header = Rect{0, 0, 799, 50};
    dlg->back = BackIconButton{{751, 2, 797, 48}, COLOUR_HEADER, COLOUR_HEADER, 0.0f, COLOUR_BLACK,
                               COLOUR_BLACK};
    dlg->panel = Rect{164, 117, 634, 362};
    dlg->left_button = Rect{169, 307, 396, 357};
    dlg->right_button = Rect{401, 307, 628, 357};
    const Rect& p = dlg->panel;
    struct Slot { SpinBox* spin; char* text; s32 from, to; } slots[] = {
        {&dlg->day, dlg->day_text, 5, 155},
        {&dlg->month, dlg->month_text, 160, 310},
        {&dlg->year, dlg->year_text, 315, 465}};
    for (auto& s : slots) {
        s.spin->outer = Rect{s16(p.left + s.from), s16(p.top + 5), s16(p.left + s.to), s16(p.top + 185)};
        s.spin->ctx = &dlg->ctx;
        s.spin->label = nullptr;
        s.spin->text = InlineText{ASCII_FONT_25, LABEL_CENTRE, LABEL_MIDDLE, s.text};
        // The texts stay empty until date_dialog_draw writes the numbers into them.
        s.text[0] = 0;
        spin_layout(s.spin);
    }
    // A month outside 1..12 has no name; its box stays empty.
    const u8 m = dlg->month_value;
    // Because a label wins in spin_draw_value, the month box shows this name instead of
    // month_text.
    dlg->month.label = (m >= 1 && m <= 12) ? MONTH_LABELS[m] : nullptr;
}

void date_dialog_draw(DateDialog* dlg) {
    DrawContext* ctx = &dlg->ctx;
    fill(ctx, dlg->screen, COLOUR_BLACK);
    fill(ctx, dlg->header, COLOUR_HEADER);
    if (const TextLabel* title = text_label_find(170, 700, 34))
        label_draw_centred(title, &dlg->header, COLOUR_BLACK);
    wdg_back_icon_button(&dlg->back);
    fill(ctx, dlg->panel, COLOUR_BLACK);
    frame(ctx, dlg->panel, COLOUR_GREY_LIGHT);
    grey_button(ctx, dlg->left_button);
    if (const TextLabel* l = text_label_find(156, 100, 30))
        label_draw_centred(l, &dlg->left_button, COLOUR_BLACK);
    grey_button(ctx, dlg->right_button);
    if (const TextLabel* r = text_label_find(172, 150, 30))
        label_draw_centred(r, &dlg->right_button, COLOUR_BLACK);
    // The numbers are formatted just before the spin boxes are drawn, so each redraw shows the
    // current values. snprintf cuts anything longer than 5 characters.
    std::snprintf(dlg->day_text, sizeof dlg->day_text, "%d", dlg->day_value);
    std::snprintf(dlg->month_text, sizeof dlg->month_text, "%d", dlg->month_value);
    std::snprintf(dlg->year_text, sizeof dlg->year_text, "%d", dlg->year_value);
    spin_draw(&dlg->day);
    spin_draw(&dlg->month);
    spin_draw(&dlg->year);
}
