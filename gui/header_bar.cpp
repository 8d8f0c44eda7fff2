// The header bar: one static state that every screen sets before drawing it.

#include "gui/header_bar.h"

#include <cstring>

#include "board/touch_gesture.h"
#include "gui/dialogs_util.h"
#include "gui/font.h"
#include "gui/vimage.h"
#include "gui/widgets.h"

using namespace dlgutil;

// Zero at start, so initialised is not 1 and the first hdr_draw applies hdr_defaults.
HeaderBarState hdr_state;

namespace {

// The main menu's title; its font is the running edition's, so it is filled
// in when the defaults are applied.
TextLabel main_menu_title;

}  // namespace

// Rebuilds the title label from scratch and sets every field of the state except back_enabled; the
// bar is 800 by 56 with the main menu title centred in it.
void hdr_defaults() {
    main_menu_title = TextLabel{};
    main_menu_title.text_id = 12;
    main_menu_title.width = 440;
    main_menu_title.height = 52;
    main_menu_title.font = TEXT_FONT_XL;
    main_menu_title.halign = 1;
    main_menu_title.valign = 4;

    HeaderBarState& h = hdr_state;
    h.initialised = 1;
    h.bar = Rect{0, 0, 800, 56};
    h.frame_shown = 0;
    h.frame_colour = 0xFF8000;
    h.fill_colour = 0xFF8000;
    h.title_shown = 1;
    h.title = &main_menu_title;
    h.title_colour = 0x000000;
    h.status_shown = 1;
    h.status_area = Rect{635, 8, 700, 48};
    h.logo_shown = 1;
    h.logo_area = Rect{718, 2, 798, 54};
    // back_enabled stays as it is: screens set it.
    h.back.button = Rect{740, 2, 798, 54};
    h.back.background1 = 0xFF8000;
    h.back.background2 = 0xFF8000;
    h.back.angle = 0.0f;
    h.back.frame_colour = 0x000000;
    h.back.icon_colour = 0x000000;
}

void hdr_set_logo_and_back(u8 logo_shown, u8 back_enabled) {
    hdr_state.logo_shown = logo_shown;
    hdr_state.back_enabled = back_enabled;
}

void hdr_set_title(const TextLabel* title) { hdr_state.title = title; }

void hdr_draw() {
    HeaderBarState& h = hdr_state;
    // This also triggers after hdr_restore of a buffer whose initialised byte is not 1.
    if (h.initialised != 1) hdr_defaults();
    DrawContext ctx;
    screen_context(&ctx);
    fill(&ctx, h.bar, h.fill_colour);
    if (h.frame_shown == 1) outline(&ctx, h.bar, h.frame_colour);
    if (h.title_shown == 1 && h.title != nullptr) {
        // The title is centred horizontally, and y is the bar's middle plus half the label height;
        // with the defaults, x = 0 + 400 - 220 = 180 and y = 28 + 26 = 54.
        const s32 x = h.bar.left + (h.bar.right - h.bar.left) / 2 - h.title->width / 2;
        const s32 y = h.bar.top + (h.bar.bottom - h.bar.top) / 2 + h.title->height / 2;
        label_draw(h.title, x, y, h.title_colour);
    }
    if (h.logo_shown == 1) {
        vimg_draw_fit(&HDR_LOGO_IMAGE, &h.logo_area);
        // A 48 by 48 box inset 16 and 3 pixels into the logo area; with the defaults it is 734,5
        // to 782,53.
        const Rect emblem = make_rect(h.logo_area.left + 16, h.logo_area.top + 3,
                                      h.logo_area.left + 64, h.logo_area.top + 51);
        vimg_draw_fit(&HDR_EMBLEM_IMAGE, &emblem);
    }
    if (h.back_enabled == 1) wdg_back_icon_button(&h.back);
}

void hdr_get_bar_rect(Rect* out) { *out = hdr_state.bar; }

// Taps count only when back_enabled is exactly 1, the same test hdr_draw uses to show the button.
u8 hdr_back_hit(u16 x, u16 y) {
    return hdr_state.back_enabled == 1 && rect_contains(&hdr_state.back.button, x, y) ? 1 : 0;
}

void hdr_refresh_status() {
    if (hdr_state.status_shown == 1) batgauge_tick();
}

u8 hdr_status_shown() { return hdr_state.status_shown ? 1 : 0; }
void hdr_status_on() { hdr_state.status_shown = 1; }
void hdr_status_off() { hdr_state.status_shown = 0; }

// A raw byte copy that includes the title pointer, so a restored state still refers to the same
// TextLabel object.
void hdr_save(void* buffer) { std::memcpy(buffer, &hdr_state, sizeof hdr_state); }
void hdr_restore(const void* buffer) { std::memcpy(&hdr_state, buffer, sizeof hdr_state); }
