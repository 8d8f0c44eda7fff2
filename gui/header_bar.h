// The header bar across the top of a screen: one static state, drawn on
// request, with an optional title, logo and back button.
#pragma once

#include "board/types.h"
#include "gui/controls.h"
#include "gui/text_label.h"

struct HeaderBarState {
    u8 initialised;
    Rect bar;
    u8 frame_shown;
    u32 frame_colour;  // 0xRRGGBB
    u32 fill_colour;
    u8 title_shown;
    const TextLabel* title;
    u32 title_colour;
    u8 status_shown;
    Rect status_area;  // reserved; nothing draws into it
    u8 logo_shown;
    Rect logo_area;
    u8 back_enabled;
    BackIconButton back;
};

// All zero at program start.
extern HeaderBarState hdr_state;

constexpr u32 HDR_STATE_SIZE = sizeof(HeaderBarState);

void hdr_defaults();
void hdr_set_logo_and_back(u8 logo_shown, u8 back_enabled);
void hdr_set_title(const TextLabel* title);
void hdr_draw();
void hdr_get_bar_rect(Rect* out);
// 1 when the back button is enabled and holds the point.
u8 hdr_back_hit(u16 x, u16 y);
void hdr_refresh_status();
u8 hdr_status_shown();
void hdr_status_on();
void hdr_status_off();
// Copy the whole state out to, and back from, a buffer of HDR_STATE_SIZE bytes.
void hdr_save(void* buffer);
void hdr_restore(const void* buffer);
