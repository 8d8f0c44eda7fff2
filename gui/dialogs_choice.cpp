// The choice panel: a title, a close button and up to three large icon
// buttons. It does not block; the caller polls the touch queue and tests the
// button and close Rects itself.

#include "gui/dialogs.h"
#include "gui/dialogs_util.h"
#include "gui/font.h"
#include "gui/vimage.h"

using namespace dlgutil;

namespace {

constexpr u32 PANEL_FILL = 0x000000;
constexpr u32 PANEL_FRAME = 0xFF8000;
constexpr u32 TITLE_FILL = 0xFF8000;
constexpr u32 TITLE_TEXT = 0x000000;
constexpr u32 BUTTON_TOP = 0xC0C0C0;
constexpr u32 BUTTON_BOTTOM = 0x000000;
constexpr u32 BUTTON_FRAME = 0xC0C0C0;
constexpr u32 CAPTION_TEXT = 0xFFFFFF;

// Sizes of the label boxes that the title and the captions are drawn in; BUTTON_H is the height of
// every button Rect the layout makes.
constexpr u16 TITLE_BOX_W = 300;
constexpr u16 TITLE_BOX_H = 42;
constexpr u16 CAPTION_BOX_W = 150;
constexpr u16 CAPTION_BOX_H = 20;
constexpr s32 BUTTON_H = 100;

TextLabel title_label() {
    TextLabel l{};
    l.text_id = 144;
    l.width = TITLE_BOX_W;
    l.height = TITLE_BOX_H;
    l.font = TEXT_FONT_M;
    l.halign = 1;
    l.valign = 4;
    return l;
}

// Every caption gets the same 150 by 20 box, so the layout finds a widest width of 150 for any set
// of buttons; button i shows text id 145 + i.
TextLabel caption_label(int button) {
    TextLabel l{};
    l.text_id = static_cast<u32>(145 + button);
    l.width = CAPTION_BOX_W;
    l.height = CAPTION_BOX_H;
    l.font = TEXT_FONT_S;
    l.halign = 1;
    l.valign = 4;
    return l;
}

struct ChoiceIcon {
    const VectorImage* image;
    f32 aspect_w, aspect_h;
};

ChoiceIcon choice_icon(int button) {
    switch (button) {
        case 0: return {&CHOICE_OPEN_IMAGE, 127.0f, 100.0f};
        case 1: return {&CHOICE_SAVE_IMAGE, 85.0f, 82.0f};
        default: return {&CHOICE_THIRD_IMAGE, 85.0f, 82.0f};
    }
}

}  // namespace

void dlg_choice_layout(ChoicePanel* p) {
    s32 n = 0;
    // Only shown buttons count toward the width the panel needs and toward the gaps between them.
    for (const ChoiceButton& b : p->buttons) n += b.shown ? 1 : 0;
    s32 widest = 0;
    for (int i = 0; i < CHOICE_BUTTONS; ++i) {
        const s32 w = caption_label(i).width;
        if (w > widest) widest = w;
    }
    p->widest = static_cast<u16>(widest);

    Rect& o = p->outer;
    // Example: three shown buttons 150 wide need 3 * 150 + 4 * 10 = 490 pixels. A narrower outer
    // Rect is widened to the right and is never moved left.
    const s32 min_w = n * widest + (n + 1) * 10;
    if (o.right - o.left < min_w) o.right = to_s16(o.left + min_w);
    // The height floor of 42 + 120 = 162 leaves 112 pixels under the 50-pixel title strip, which
    // is room for the 100-pixel button row.
    const s32 min_h = TITLE_BOX_H + 120;
    if (o.bottom - o.top < min_h) o.bottom = to_s16(o.top + min_h);

    p->title = make_rect(o.left, o.top, o.right, o.top + 50);
    p->close.button = make_rect(o.right - 48, o.top + 2, o.right - 2, o.top + 48);
    p->close.background1 = 0xFF8000;
    p->close.background2 = 0xFF8000;
    p->close.angle = 0.0f;
    p->close.frame_colour = 0xFFFFFF;
    p->close.icon_colour = 0xFFFFFF;

    const s32 gap = (o.right - o.left - n * widest) / (n + 1);
    const s32 title_bottom = p->title.bottom;
    // Buttons are centred vertically below the title. At the minimum height, top = title bottom +
    // (112 - 100) / 2, which is 6 pixels under the strip.
    const s32 top = title_bottom + (o.bottom - title_bottom - BUTTON_H) / 2;
    s32 k = 0;
    for (ChoiceButton& b : p->buttons) {
        // A hidden button gets the next free slot's Rect without taking it.
        const s32 x0 = o.left + gap * (k + 1) + widest * k;
        b.rect = make_rect(x0, top, x0 + widest, top + BUTTON_H);
        if (b.shown) ++k;
    }
}

void dlg_choice_draw(ChoicePanel* p) {
    // dlg_choice_layout does not write the marker itself, so the layout runs on every draw unless
    // the caller stores CHOICE_LAYOUT_DONE in it.
    if (p->layout_done != CHOICE_LAYOUT_DONE) dlg_choice_layout(p);
    DrawContext own;
    DrawContext* ctx = p->ctx;
    // Without a caller context, drawing goes to a full-screen context that lives only for this
    // call.
    if (ctx == nullptr) {
        screen_context(&own);
        ctx = &own;
    }

    fill(ctx, p->outer, PANEL_FILL);
    outline(ctx, p->outer, PANEL_FRAME);
    fill(ctx, p->title, TITLE_FILL);
    const TextLabel title = title_label();
    label_draw_centred(&title, &p->title, TITLE_TEXT);
    wdg_close_icon_button(&p->close);

    for (int i = 0; i < CHOICE_BUTTONS; ++i) {
        const ChoiceButton& b = p->buttons[i];
        if (!b.shown) continue;
        grad_fill_rect(&b.rect, BUTTON_TOP, BUTTON_BOTTOM, 0.0f);
        outline(ctx, b.rect, BUTTON_FRAME);
        const TextLabel caption = caption_label(i);
        // widest / 2 - 75 centres the 150-wide caption box on the button. With widest 150 the box
        // starts at the button's left edge, 90 pixels down.
        label_draw(&caption, b.rect.left + p->widest / 2 - 75, b.rect.top + 90, CAPTION_TEXT);
    }

    for (int i = 0; i < CHOICE_BUTTONS; ++i) {
        const ChoiceButton& b = p->buttons[i];
        if (!b.shown) continue;
        const ChoiceIcon icon = choice_icon(i);
        const s32 ax0 = b.rect.left + 5;
        const s32 ay0 = b.rect.top + 5;
        const s32 ax1 = b.rect.right - 5;
        // The icon area is the button less 5 pixels at the sides and top, and less the caption
        // height plus 15 at the bottom: 140 by 60 for a 150 by 100 button.
        const s32 ay1 = b.rect.bottom - CAPTION_BOX_H - 15;
        const s32 aw = ax1 - ax0;
        const s32 ah = ay1 - ay0;
        const f32 sx = static_cast<f32>(aw) / icon.aspect_w;
        const f32 sy = static_cast<f32>(ah) / icon.aspect_h;
        // The smaller factor keeps the whole icon inside the area. Example: the 127 by 100 icon in
        // a 140 by 60 area gives sx 1.10 and sy 0.6, so it is drawn 76 by 60, starting 32 pixels
        // in from the area's left.
        const f32 scale = sx < sy ? sx : sy;
        const s32 iw = static_cast<s32>(icon.aspect_w * scale);
        const s32 ih = static_cast<s32>(icon.aspect_h * scale);
        const s32 left = ax0 + (aw - iw) / 2;
        const s32 top = ay0 + (ah - ih) / 2;
        const Rect r = make_rect(left, top, left + iw, top + ih);
        vimg_draw_fit(icon.image, &r);
    }
}
