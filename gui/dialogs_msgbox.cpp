// The modal message box, and the error box and warnings built on it.

#include <cstdio>
#include <cstring>

#include "board/bc_touch.h"
#include "board/card_report.h"
#include "board/touch_gesture.h"
#include "gui/dialogs.h"
#include "gui/dialogs_util.h"
#include "gui/font.h"
#include "gui/vimage.h"

using namespace dlgutil;

// It is zero-initialised, so its text id is 0, and any line that points at it is read from
// inline_lines.
const TextLabel MSGBOX_INLINE_LINE{};

namespace {

constexpr u32 BOX_FILL = 0xFFFFFF;
constexpr u32 BOX_FRAME = 0x000000;
constexpr u32 STRIP_FILL = 0x0000FF;
constexpr u32 TITLE_TEXT = 0xFFFFFF;
constexpr u32 LINE_TEXT = 0x000000;
constexpr u32 BUTTON_FRAME = 0x000000;
constexpr u32 BUTTON_INNER = 0xC0C0C0;

constexpr s32 BUTTON_W = 80;
constexpr s32 BUTTON_H = 40;
constexpr s32 TITLE_BOX_H = 33;

// Per icon kind: the room the icon takes, the title and the image.
struct IconKind {
    s32 icon_w, icon_h;
    u32 title_text;
    u16 title_width;
    const VectorImage* image;
};

// The icon kind comes from the low nibble of the style; an unknown kind gets the question sizes
// and no image. title_text is the text id of the box title.
IconKind icon_kind(u8 style) {
    switch (style & 0x0F) {
        case MSGBOX_ICON_BLUE: return {60, 60, 7, 200, &MSGBOX_BLUE_IMAGE};
        case MSGBOX_ICON_YELLOW: return {60, 55, 6, 250, &MSGBOX_YELLOW_IMAGE};
        case MSGBOX_ICON_RED: return {50, 50, 8, 200, &MSGBOX_RED_IMAGE};
        default: return {60, 55, 6, 250, nullptr};
    }
}

u8 line_count(const MessageBoxRequest* req) {
    return req->line_count > MSGBOX_MAX_LINES ? MSGBOX_MAX_LINES : req->line_count;
}

// A line is inline where its label pointer leads to a text id 0; a single
// line is always a label.
bool is_inline(const MessageBoxRequest* req, u8 i) {
    if (line_count(req) == 1) return false;
    return req->lines[i] == nullptr || req->lines[i]->text_id == 0;
}

const TextLabel* label_of(const MessageBoxRequest* req, u8 i) {
    // A null pointer becomes the empty inline label, whose width and height are 0.
    return req->lines[i] != nullptr ? req->lines[i] : &MSGBOX_INLINE_LINE;
}

const char* inline_string(const InlineText& t) { return t.text != nullptr ? t.text : ""; }

// The line is measured in a fresh screen context with its own font; a line without a font is 0
// wide.
s32 inline_width(const InlineText& t) {
    if (t.font == nullptr) return 0;
    DrawContext ctx;
    screen_context(&ctx);
    text_set_font(&ctx, t.font);
    return text_width(&ctx, inline_string(t), -1);
}

s32 font_h(const Font* f) { return f != nullptr ? font_height(f) : 0; }
s32 font_a(const Font* f) { return f != nullptr ? font_ascent(f) : 0; }

TextLabel make_label(u32 id, u16 w, u16 h, const Font* font, u8 halign) {
    TextLabel l{};
    l.text_id = id;
    l.width = w;
    l.height = h;
    l.font = font;
    l.halign = halign;
    l.valign = 4;
    return l;
}

// The outer frame is drawn with a grey outline 2 pixels inside it, and the caption is centred in
// the inner Rect, which is also the tap zone.
void draw_button(DrawContext* ctx, const Rect& outer, const Rect& inner, u32 caption_id) {
    outline(ctx, outer, BUTTON_FRAME);
    outline(ctx, inner, BUTTON_INNER);
    const TextLabel caption = make_label(caption_id, 60, 33, TEXT_FONT_M, 1);
    label_draw_centred(&caption, &inner, LINE_TEXT);
}

}  // namespace

// Works from the request alone, so the draw and any hit testing use the same Rects. Example: a
// blue notice with two 600 by 24 label lines starts at W 200 and H 63, then grows to W 600 and H
// 135. The icon and button row take it to W 675 and H 195, giving a box from (62, 142) to (737,
// 337).
void dlg_message_box_layout(const MessageBoxRequest* req, MessageBoxLayout* out) {
    const IconKind kind = icon_kind(req->style);
    const s32 S = TITLE_BOX_H + 10;
    s32 W = kind.title_width;
    s32 H = S + 20;
    const u8 n = line_count(req);
    for (u8 i = 0; i < n; ++i) {
        s32 w;
        s32 h;
        if (is_inline(req, i)) {
            w = inline_width(req->inline_lines[i]);
            h = font_h(req->inline_lines[i].font);
        } else {
            w = label_of(req, i)->width;
            h = label_of(req, i)->height;
        }
        if (w > W) W = w;
        // Each line takes one and a half times its height, with the half rounded down.
        H += h + h / 2;
    }
    if (H - S < kind.icon_h) H = kind.icon_h + S;
    W += kind.icon_w + 15;
    H += BUTTON_H + 20;
    // The box is capped at 800 by 480 and centred on those sizes, so a capped box reaches the
    // screen edges.
    if (W > 800) W = 800;
    if (H > 480) H = 480;

    const s32 x0 = (800 - W) / 2;
    const s32 y0 = (480 - H) / 2;
    const s32 x1 = x0 + W;
    const s32 y1 = y0 + H;
    out->box = make_rect(x0, y0, x1, y1);
    out->strip = make_rect(x0, y0, x1, y0 + S);
    out->strip_height = to_s16(S);
    out->width = to_s16(W);
    out->height = to_s16(H);

    const u8 buttons = req->style & 0xF0;
    out->buttons = buttons == MSGBOX_ONE_BUTTON ? 1 : buttons == MSGBOX_TWO_BUTTONS ? 2 : 0;
    const s32 by0 = y1 - 50;
    const s32 by1 = y1 - 10;
    if (out->buttons == 2) {
        // Two buttons split the spare width into three: a gap left of the left button, a gap
        // between the two, and a gap right of the right button.
        const s32 third = (W - 2 * BUTTON_W) / 3;
        out->button[0] = make_rect(x0 + third, by0, x0 + third + BUTTON_W, by1);
        out->button[1] = make_rect(x1 - third - BUTTON_W, by0, x1 - third, by1);
    } else {
        const s32 bx = x0 + (W - BUTTON_W) / 2;
        out->button[0] = make_rect(bx, by0, bx + BUTTON_W, by1);
        // With one button or none, both slots hold the centred button, so button[1] and inner[1]
        // are always set.
        out->button[1] = out->button[0];
    }
    for (int b = 0; b < 2; ++b) {
        const Rect& o = out->button[b];
        out->inner[b] = make_rect(o.left + 2, o.top + 2, o.right - 2, o.bottom - 2);
    }
}

void dlg_message_box(MessageBoxRequest* req) {
    // Taps queued before the box appears are dropped, so they cannot answer it.
    touch_flush();
    // The shared gesture state is put in tap mode before it is reset; the wait loop below reads
    // taps only from it.
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);

    MessageBoxLayout lay;
    dlg_message_box_layout(req, &lay);
    const IconKind kind = icon_kind(req->style);
    const s32 S = lay.strip_height;
    const s32 W = lay.width;
    const s32 H = lay.height;
    const s32 x0 = lay.box.left;
    const s32 y0 = lay.box.top;

    DrawContext ctx;
    screen_context(&ctx);
    fill(&ctx, lay.box, BOX_FILL);
    outline(&ctx, lay.box, BOX_FRAME);
    fill(&ctx, lay.strip, STRIP_FILL);
    const TextLabel title = make_label(kind.title_text, kind.title_width, TITLE_BOX_H,
                                       TEXT_FONT_L, 0);
    label_draw(&title, x0 + S + 10, y0 + S - 5, TITLE_TEXT);
    if (kind.image != nullptr) {
        const Rect icon = make_rect(x0 + 1, y0 + 1, x0 + S - 1, y0 + S - 1);
        vimg_draw_fit(kind.image, &icon);
    }

    const u8 n = line_count(req);
    if (n == 1) {
        // Centred between the strip and the button row.
        const TextLabel* l = label_of(req, 0);
        label_draw(l, x0 + (W - l->width) / 2, y0 + S + (H - S - 50) / 2 + l->height / 2,
                   LINE_TEXT);
    } else {
        s32 y = y0 + S + 10;
        for (u8 i = 0; i < n; ++i) {
            if (is_inline(req, i)) {
                const InlineText& t = req->inline_lines[i];
                // An inline line advances by its font height less half its ascent. Without a font
                // it advances 0 and draws nothing.
                y += font_h(t.font) - font_a(t.font) / 2;
                if (t.font == nullptr) continue;
                InlineText safe = t;
                safe.text = inline_string(t);
                label_draw_inline(&safe, x0 + (W - inline_width(t)) / 2, y, LINE_TEXT);
            } else {
                // Only reached with a non-null pointer, because with several lines is_inline
                // treats a null pointer as inline.
                const TextLabel* l = req->lines[i];
                y += l->height + l->height / 2;
                label_draw(l, x0 + (W - l->width) / 2, y, LINE_TEXT);
            }
        }
    }

    if (lay.buttons == 1) {
        draw_button(&ctx, lay.button[0], lay.inner[0], 9);
    } else if (lay.buttons == 2) {
        draw_button(&ctx, lay.button[0], lay.inner[0], 10);
        draw_button(&ctx, lay.button[1], lay.inner[1], 11);
    }
    // A draw-only box returns at once and leaves result untouched.
    if (lay.buttons == 0) return;

    // Blocks until a tap lands inside a button's inner Rect; taps anywhere else are consumed and
    // ignored.
    for (;;) {
        if (!touch_poll(&touch_event)) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        const u16 x = touch_gesture.tap.last.x;
        const u16 y = touch_gesture.tap.last.y;
        touch_gesture.tap.tap_flag = 0;
        if (lay.buttons == 1) {
            if (rect_contains(&lay.inner[0], x, y)) {
                req->result = MSGBOX_RESULT_OK;
                return;
            }
        } else {
            if (rect_contains(&lay.inner[0], x, y)) {
                req->result = MSGBOX_RESULT_LEFT;
                return;
            }
            if (rect_contains(&lay.inner[1], x, y)) {
                req->result = MSGBOX_RESULT_RIGHT;
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- error boxes

namespace {

// Built when shown: the text fonts belong to the running edition.
struct ErrorLabels {
    TextLabel text[6];  // texts 149 to 154
};

const TextLabel* error_label(u32 id) {
    // Static storage keeps the returned pointers valid while the request is shown. Ids 149 to 154
    // map to entries 0 to 5.
    static ErrorLabels labels;
    TextLabel& l = labels.text[id - 149];
    l = make_label(id, 600, 24, TEXT_FONT_M, 1);
    return &l;
}

// Pointing the line at the empty label makes is_inline read it from inline_lines. The text pointer
// must outlive the request.
void set_inline(MessageBoxRequest* req, u8 i, const char* text) {
    req->lines[i] = &MSGBOX_INLINE_LINE;
    req->inline_lines[i].font = ASCII_FONT_22;
    req->inline_lines[i].halign = 1;
    req->inline_lines[i].valign = 4;
    req->inline_lines[i].text = text;
}

}  // namespace

void dlg_error_request(u16 code, ErrorBoxText* out) {
    // The card's error, whatever became of the file: the user meets one box.
    if (code != 0) code = file_error_box_code(code);
    // Zeroing first leaves every unused line null and result at 0.
    std::memset(out, 0, sizeof(*out));
    MessageBoxRequest* req = &out->req;
    req->style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_RED;
    req->line_count = 2;
    // Example: a mapped code 0x0503 gives group 5 and number 3, so the box shows label 151 over
    // the inline line "Error code:3".
    const u8 group = static_cast<u8>(code >> 8);
    const u8 number = static_cast<u8>(code & 0xFF);
    std::snprintf(out->group_line, sizeof out->group_line, "Error group:%d", group);
    std::snprintf(out->code_line, sizeof out->code_line, "Error code:%d", number);
    switch (group) {
        case 0x04:
            req->lines[0] = error_label(150);
            // In group 4 the second line depends on the number: 3 gives text 153, 5 gives 154, and
            // any other number gives 149.
            req->lines[1] = error_label(number == 3 ? 153 : number == 5 ? 154 : 149);
            break;
        case 0x05:
            req->lines[0] = error_label(151);
            set_inline(req, 1, out->code_line);
            break;
        case 0x07:
            req->lines[0] = error_label(152);
            set_inline(req, 1, out->code_line);
            break;
        default:
            // Any other group, code 0 included, shows both numbers as inline lines in the 22-pixel
            // ASCII font.
            set_inline(req, 0, out->group_line);
            set_inline(req, 1, out->code_line);
            break;
    }
}

void dlg_error_code(u16 code) {
    // The record stays on the stack for the whole call, so the inline strings remain valid while
    // the box is up.
    ErrorBoxText box;
    dlg_error_request(code, &box);
    dlg_message_box(&box.req);
}

u8 dlg_save_settings(const SettingsRecord& before) {
    // cfg_save_change returns 0 on success; otherwise its error code is shown in a box and the
    // function returns 0.
    const u16 r = cfg_save_change(before);
    if (r == 0) return 1;
    dlg_error_code(r);
    return 0;
}

void dlg_calibration_missing() {
    // The label is static and rebuilt on each call. With only one line, it is drawn centred as a
    // label.
    static TextLabel line;
    line = make_label(233, 600, 24, TEXT_FONT_M, 1);
    MessageBoxRequest req{};
    req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_RED;
    req.lines[0] = &line;
    req.line_count = 1;
    dlg_message_box(&req);
}

void dlg_settings_missing() {
    static TextLabel lines[2];
    lines[0] = make_label(248, 600, 24, TEXT_FONT_M, 1);
    lines[1] = make_label(249, 600, 24, TEXT_FONT_M, 1);
    MessageBoxRequest req{};
    req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_RED;
    req.lines[0] = &lines[0];
    req.lines[1] = &lines[1];
    req.line_count = 2;
    dlg_message_box(&req);
}
