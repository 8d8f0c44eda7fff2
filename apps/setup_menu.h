// The setup menu and the screens it opens: language, date and time,
// information; the power settings screen is apps/power_settings.h.
#pragma once

#include "board/types.h"
#include "gui/controls.h"

// Setup menu entry ids (their order on screen is the menu's own).
constexpr u8 SETUP_LANGUAGE = 1;
constexpr u8 SETUP_DATETIME = 2;
constexpr u8 SETUP_POWER = 3;
constexpr u8 SETUP_INFO = 4;
constexpr u8 SETUP_DEVICE_DATA = 5;
constexpr u8 SETUP_FIRMWARE_UPDATE = 6;
constexpr u8 SETUP_KEEP_SETUP = 7;

// The setup menu's first visible row; kept between visits and shared with
// the date and time screen.
extern u8 setup_menu_top;

u8 setup_run_menu();
void setup_menu_fill();
// The action of the disabled device-data entry.
u8 devinfo_menu_stub();
u8 setup_language_screen();
u8 setup_datetime_screen();
u8 setup_info_screen();
// Turns one of the information screen's stored texts into plain text.
void setup_info_unscramble(char* text);

// The title strip of the date and time and the information screens: text
// id centred in the orange strip, with the back button at its right end.
void setup_screen_title(u32 text_id, BackIconButton* back);

// The language the language list offers for an entry id, and the entry of
// a language, for the running edition.
u16 setup_language_of_entry(u8 id);
u8 setup_entry_of_language(u16 lcid);
