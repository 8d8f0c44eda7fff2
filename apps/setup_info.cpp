// The information screen: product, firmware version, the device's id and
// date, the logo, and the way to the maker's contact page.
#include <array>
#include <cstdio>
#include <cstring>

#include "apps/setup_common.h"
#include "apps/setup_menu.h"
#include "board/bc_display.h"
#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "board/device_info.h"
#include "board/touch_gesture.h"
#include "board/vcl_main.h"
#include "editions/edition.h"
#include "gui/controls.h"
#include "gui/font.h"
#include "gui/vimage.h"

namespace {

// The key the screen's fixed texts are stored under. Every byte has its top
// bit set and the texts are plain ASCII, so no stored byte is 0 and each
// text unscrambles to its full length.
constexpr std::array<u8, 48> INFO_KEY = {
    0xB7, 0xE2, 0x9C, 0xC5, 0x8A, 0xF1, 0xD3, 0xA8, 0x95, 0xEE, 0xC1, 0x8F, 0xB3, 0xDA, 0xF6, 0x84,
    0xA9, 0xCC, 0x92, 0xE7, 0xBD, 0x86, 0xF3, 0xC8, 0x9B, 0xAE, 0xD5, 0x81, 0xEB, 0xB4, 0xC6, 0x98,
    0xF9, 0xA3, 0x8D, 0xD0, 0xBE, 0xE5, 0x93, 0xCB, 0x87, 0xFA, 0xAC, 0xD9, 0x9E, 0xC3, 0xB0, 0xE8,
};

// One byte per key byte plus room for a terminating zero, 49 in all.
constexpr u32 INFO_TEXT_ROOM = INFO_KEY.size() + 1;

// A text as the program stores it: each byte XOR the key byte at its index.
struct ScrambledText {
    // Zero-initialised, so every byte past the text stays 0 and ends it for strlen.
    std::array<char, INFO_TEXT_ROOM> bytes{};
};

template <std::size_t N>
constexpr ScrambledText scramble(const char (&plain)[N]) {
    // N counts the literal's closing zero, so texts of up to 48 characters fit and longer ones
    // fail to compile.
    static_assert(N <= INFO_TEXT_ROOM, "the key must cover the whole text");
    ScrambledText t;
    // Stops before the literal's terminator. For the 8-character version label N is 9, so bytes 0
    // to 7 are written and bytes 8 to 48 stay 0.
    for (std::size_t i = 0; i + 1 < N; ++i)
        t.bytes[i] = static_cast<char>(static_cast<u8>(plain[i]) ^ INFO_KEY[i]);
    return t;
}

// Each text is scrambled at compile time by scramble.
constexpr ScrambledText INFO_HEADING = scramble("Kestrova Orba");
constexpr ScrambledText INFO_VERSION_LABEL = scramble("Firmware");
constexpr ScrambledText INFO_ID_LABEL = scramble("Device ID:");
constexpr ScrambledText INFO_DATE_LABEL = scramble("Calibrated:");
constexpr ScrambledText INFO_FOOTER_LEFT = scramble("Kestrova Diagnostics");
constexpr ScrambledText INFO_FOOTER_RIGHT = scramble("Tap here: contact page");

// Every line on this screen is drawn in the background colour over the black fill.
constexpr u32 TEXT_COLOUR = COLOUR_BACKGROUND;

void unscrambled(const ScrambledText& stored, char* out) {
    // Copies all 49 bytes, terminator included, so out must hold INFO_TEXT_ROOM bytes; the text is
    // then unscrambled in place in the copy.
    std::memcpy(out, stored.bytes.data(), INFO_TEXT_ROOM);
    setup_info_unscramble(out);
}

// Draws text with its top at y; x < 0 centres it on the screen.
s32 draw_line(const Font* font, const char* text, s32 x, s32 y) {
    // Each call builds its own full-screen context with the given font set.
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    text_set_font(&ctx, font);
    ctx.foreground = bc_lcd_rgb_to_color(TEXT_COLOUR);
    const s32 w = text_width(&ctx, text, -1);
    // Centring example: a 199-pixel text gets x = (799 - 199) / 2 = 300.
    if (x < 0) x = (799 - w) / 2;
    text_draw(&ctx, text, -1, x, y, 0);
    // Returns the measured width whichever x was used.
    return w;
}

// Measures without drawing, which lets a caller right-align a text.
s32 width_of(const Font* font, const char* text) {
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    text_set_font(&ctx, font);
    return text_width(&ctx, text, -1);
}

}  // namespace

void setup_info_unscramble(char* text) {
    // XOR is its own inverse, so the same key pass undoes scramble. strlen is taken on the
    // scrambled bytes, which the key keeps non-zero, and the loop never goes past the key's 48
    // bytes.
    for (u16 i = 0; i < std::strlen(text) && i < INFO_KEY.size(); ++i)
        text[i] = static_cast<char>(static_cast<u8>(text[i]) ^ INFO_KEY[i]);
}

void setup_screen_title(u32 text_id, BackIconButton* back) {
    const Rect strip{0, 0, 799, 56};
    setup_fill(strip, COLOUR_HEADER);
    const TextLabel* title = text_label_find(text_id, 700, 34);
    // Centre of the 0..799 by 0..56 strip is cx 399, cy 28, so the 700-wide label is drawn at 49
    // and 45.
    const s16 cx = strip.left + (strip.right - strip.left) / 2;
    const s16 cy = strip.top + (strip.bottom - strip.top) / 2;
    // A text id with no label leaves the strip untitled, but it still gets its back button.
    if (title) label_draw(title, cx - 350, cy + 17, COLOUR_BLACK);
    *back = BackIconButton{Rect{745, 2, 797, 54}, COLOUR_HEADER, COLOUR_HEADER, 0.0f, COLOUR_BLACK,
                           COLOUR_BLACK};
    // The back button sits at the strip's right end, 745 to 797 across and 2 to 54 down.
    wdg_back_icon_button(back);
}

// Draws everything once and then only polls. A hardware back or home key, or a tap on the back
// button, ends the screen.
u8 setup_info_screen() {
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    board_clear_keys();

    setup_fill(Rect{0, 0, 799, 479}, COLOUR_BLACK);
    BackIconButton back;
    setup_screen_title(39, &back);

    // label holds one unscrambled text. line holds a label plus what follows it, with 40 bytes of
    // extra room; snprintf truncates anything longer.
    char label[INFO_TEXT_ROOM];
    char line[INFO_TEXT_ROOM + 40];
    const s32 h40 = font_height(ASCII_FONT_40);
    const s32 h25 = font_height(ASCII_FONT_25);

    // The heading's top sits half its own height below the title strip. Each later line steps down
    // two 25-point line heights.
    const s32 y1 = h40 / 2 + 56;
    unscrambled(INFO_HEADING, label);
    draw_line(ASCII_FONT_40, label, -1, y1);

    const s32 y2 = y1 + 2 * h25;
    unscrambled(INFO_VERSION_LABEL, label);
    // With edition letter 'J' this prints "Firmware VT01.06J " with a trailing space.
    std::snprintf(line, sizeof line, "%s V%c%02d.%02d%c%c", label, 'T', 1, 6, g_edition->letter, ' ');
    draw_line(ASCII_FONT_25, line, -1, y2);

    const s32 y3 = y2 + 2 * h25;
    unscrambled(INFO_ID_LABEL, label);
    std::snprintf(line, sizeof line, "%s %s", label, devinfo_get_id_text());
    draw_line(ASCII_FONT_25, line, -1, y3);

    const s32 y4 = y3 + 2 * h25;
    unscrambled(INFO_DATE_LABEL, label);
    std::snprintf(line, sizeof line, "%s %s", label, devinfo_get_date_text());
    draw_line(ASCII_FONT_25, line, -1, y4);

    // A 150-wide box from x 324 to 474, centred on 399, starting 40 pixels below the date line and
    // 165 tall; the image is fitted into it.
    const Rect logo{399 - 75, static_cast<s16>(y4 + 40), 399 - 75 + 150, static_cast<s16>(y4 + 205)};
    vimg_draw_fit(&INFO_LOGO_IMAGE, &logo);

    unscrambled(INFO_FOOTER_LEFT, label);
    draw_line(ASCII_FONT_25, label, 50, 439);
    unscrambled(INFO_FOOTER_RIGHT, label);
    // Right-aligned to end at x 750, mirroring the left footer's 50-pixel margin.
    draw_line(ASCII_FONT_25, label, 750 - width_of(ASCII_FONT_25, label), 439);

    // Anything from the logo down leads to the contact page.
    const Rect contact{0, logo.top, 799, 479};
    // Keys are read on every pass, so they work with no touch pending.
    for (;;) {
        const u8 got = touch_poll(&touch_event);
        const u8 key = board_poll_key();
        if (key == BOARD_KEY_BACK) return RESULT_BACK;
        if (key == BOARD_KEY_HOME) return RESULT_HOME;
        if (!got) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        const u16 x = touch_gesture.tap.last.x;
        const u16 y = touch_gesture.tap.last.y;
        if (rect_contains(&back.button, x, y)) return RESULT_BACK;
        // The screen stays up after this call and nothing is redrawn.
        if (rect_contains(&contact, x, y)) bc_set_open_contact_page();
        // Cleared only after a tap is handled, so each tap acts once.
        touch_gesture.tap.tap_flag = 0;
    }
}
