// The icon-button grid.

#include "gui/button_grid.h"

#include "board/touch_gesture.h"
#include "gui/dialogs_util.h"
#include "gui/font.h"
#include "gui/strtab.h"

using namespace dlgutil;

namespace {

// Clamps the stored count to BTNGRID_MAX_BUTTONS, so every loop over the buttons stays inside the
// array even when a screen sets count above 16.
u8 button_count(const ButtonGrid* g) {
    return g->count > BTNGRID_MAX_BUTTONS ? BTNGRID_MAX_BUTTONS : g->count;
}

// State 1 picks the normal set, state 0 the second set and any other value the third;
// btngrid_layout sets every state to 1, so the normal set is used until a screen changes a state.
const GridColours& colours_of(const ButtonGrid* g, const GridButton& b) {
    if (b.state == 1) return g->colours[BTNGRID_SET_NORMAL];
    if (b.state == 0) return g->colours[BTNGRID_SET_STATE0];
    return g->colours[BTNGRID_SET_OTHER];
}

// The room left for the gaps; a panel smaller than its cells leaves none
// rather than a wrapped 16-bit difference that would throw the buttons far
// off the screen.
s32 gap(s32 panel, s32 cells, s32 n) {
    // The room is split into n+1 equal gaps: one before the first cell, one between each pair and
    // one after the last. For example, a panel 800 wide with 3 cells of 120 leaves 440, so each
    // gap is 110.
    const s32 room = panel - cells;
    return room > 0 ? room / (n + 1) : 0;
}

}  // namespace

// Field order is gradient1, gradient2, angle, frame, label. The second set differs from the normal
// one only in its grey label; the third inverts the gradient and frame.
void btngrid_init_colours(ButtonGrid* g) {
    g->colours[BTNGRID_SET_NORMAL] = {0xC0C0C0, 0x000000, 0.0f, 0xC0C0C0, 0xFFFFFF};
    g->colours[BTNGRID_SET_STATE0] = {0xC0C0C0, 0x000000, 0.0f, 0xC0C0C0, 0xC0C0C0};
    g->colours[BTNGRID_SET_OTHER] = {0x000000, 0xC0C0C0, 0.0f, 0xFFFFFF, 0x000000};
}

u8 btngrid_layout(ButtonGrid* g) {
    // The context must be set before text_width below measures captions with it.
    screen_context(&g->ctx);
    const u8 count = button_count(g);
    // A grid without columns is laid out as one column.
    const s32 columns = g->columns != 0 ? g->columns : 1;
    // Rows are count divided by columns, rounded up: 7 buttons in 3 columns give 2 + 1 = 3 rows.
    g->rows = static_cast<u8>(count / columns + (count % columns != 0 ? 1 : 0));

    u16 widest = 0;
    u16 tallest_icon = 0;
    u16 tallest_label = 0;
    char text[TEXT_BUFFER_MAX];
    for (u8 i = 0; i < count; ++i) {
        const GridButton& b = g->buttons[i];
        if (b.icon != nullptr) {
            if (b.icon_width > widest) widest = b.icon_width;
            if (b.icon_height > tallest_icon) tallest_icon = b.icon_height;
        }
        // A button without a label or font adds nothing to the caption width or the label height.
        if (b.label == nullptr || b.label->font == nullptr) continue;
        text_set_font(&g->ctx, b.label->font);
        strtab_get(b.label->text_id, text, TEXT_BUFFER_LEN);
        const s32 w = text_width(&g->ctx, text, -1);
        if (w > widest) widest = static_cast<u16>(w);
        const u16 h = font_height(b.label->font);
        if (h > tallest_label) tallest_label = h;
    }
    g->tallest_icon = tallest_icon;
    g->tallest_label = tallest_label;
    // Cells get 20 pixels of width beyond the widest caption or icon, and 30 of height beyond the
    // tallest icon plus tallest label. For example, widest 100, icon 48 and label 24 give a 120 by
    // 102 cell.
    g->cell_width = static_cast<u16>(widest + 20);
    g->cell_height = static_cast<u16>(tallest_icon + tallest_label + 30);

    const s32 cw = g->cell_width;
    const s32 ch = g->cell_height;
    const s32 hgap = gap(g->panel.right - g->panel.left, cw * columns, columns);
    const s32 vgap = gap(g->panel.bottom - g->panel.top, ch * g->rows, g->rows);
    for (u8 i = 0; i < count; ++i) {
        GridButton& b = g->buttons[i];
        const s32 col = i % columns;
        const s32 row = i / columns;
        b.state = 1;
        // For example, with panel.left 0, hgap 110 and cw 120, column 1 starts at 0 + 110 + 1 *
        // 230 = 340.
        const s32 x0 = g->panel.left + hgap + col * (cw + hgap);
        const s32 y0 = g->panel.top + vgap + row * (ch + vgap);
        b.rect = make_rect(x0, y0, x0 + cw, y0 + ch);
    }
    return count;
}

// Drawing runs in three passes (every face, then every label, then every icon), so an icon paints
// over anything drawn before it. The rects and sizes come from btngrid_layout, which must run
// first.
u8 btngrid_draw(ButtonGrid* g) {
    const u8 count = button_count(g);
    for (u8 i = 0; i < count; ++i) {
        const GridButton& b = g->buttons[i];
        const GridColours& c = colours_of(g, b);
        grad_fill_rect(&b.rect, c.gradient1, c.gradient2, c.angle);
        outline(&g->ctx, b.rect, c.frame);
    }
    for (u8 i = 0; i < count; ++i) {
        const GridButton& b = g->buttons[i];
        if (b.label == nullptr) continue;
        Rect r = b.rect;
        if (b.icon != nullptr) {
            // With an icon, the label sits in a band tallest_label high whose bottom is 10 pixels
            // above the cell's bottom; without one it is centred in the whole cell.
            r.top = to_s16(b.rect.bottom - g->tallest_label - 10);
            r.bottom = to_s16(r.top + g->tallest_label);
        }
        label_draw_centred(b.label, &r, colours_of(g, b).label);
    }
    for (u8 i = 0; i < count; ++i) {
        const GridButton& b = g->buttons[i];
        if (b.icon == nullptr) continue;
        // Icons start 10 pixels below the cell top, offset by half their shortfall from the
        // tallest icon so that icons of different heights share one centre line; they are also
        // centred across the cell width.
        const s32 top = b.rect.top + 10 + (g->tallest_icon - b.icon_height) / 2;
        const s32 left = b.rect.left + (g->cell_width - b.icon_width) / 2;
        const Rect r = make_rect(left, top, left + b.icon_width, top + b.icon_height);
        vimg_draw_fit(b.icon, &r);
    }
    return count;
}

u16 btngrid_hit(ButtonGrid* g, u16 x, u16 y) {
    const u8 count = button_count(g);
    for (u8 i = 0; i < count; ++i) {
        if (rect_contains(&g->buttons[i].rect, x, y)) return g->buttons[i].code;
    }
    return 0;
}
