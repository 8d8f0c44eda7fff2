// The help system: shows picture pages in the picture viewer, follows their
// links and keeps the way back in a history file on the card.
#pragma once

#include "board/types.h"
#include "gui/bc_obm_file.h"

#pragma pack(push, 1)
struct HelpHistoryEntry {
    char path[80];  // NUL-terminated page path, zeros after the NUL
};
#pragma pack(pop)
static_assert(sizeof(HelpHistoryEntry) == 80);

constexpr u32 HELP_PAGE_PATH_MAX = 58;

// The most pages a help run's way holds, well over twice the pages that
// come with the program: a way longer than that has gone round in circles.
// A run that goes deeper shows the pages past this without recording them,
// so the history file never holds more; a file that does is damaged and
// reads as an empty history.
constexpr u32 HELP_HISTORY_MAX = 256;

// The help folder of a Windows locale identifier ("HelpEnUs" for any
// language without a folder of its own).
const char* bc_help_language_folder(u16 language);

u16 bc_help_history_clear();
u16 bc_help_history_push(const char* page_path);
u16 bc_help_history_pop();
u16 bc_help_history_peek(HelpHistoryEntry* out);
u16 bc_help_resolve_page(const char* page_path, char* resolved /* 80 bytes */);
u16 bc_help_page_exists(const char* page_path);
u16 bc_help_show(const char* page_path);

// Shows the "help page not available" message box and waits for its button.
void bc_help_report_missing_page();

// Firmware side.
u16 help_history_reset();
u16 help_history_push(const char* page_path);
u16 help_history_drop_last();
u16 help_history_last(HelpHistoryEntry* out);
u16 help_resolve_page(const char* page_path, char* resolved);
u16 help_page_exists(const char* page_path);
u16 help_show_page(const char* page_path);
u16 help_show_user_manual();
