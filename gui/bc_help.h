// The help system: picture pages per interface language, links between
// them, and the page history kept as a stack of 80-byte records in
// KEORBA/SYSTEM/TEMP/HELPHIST.TMP.
#pragma once

#include "board/types.h"

constexpr u16 BC_ERR_NO_FILE = ERR_FILE_NOT_FOUND;
constexpr u16 BC_ERR_HISTORY_EMPTY = ERR_HELP_HISTORY_EMPTY;
constexpr u32 HELP_RECORD_SIZE = 80;
// Page paths, link targets included, stay within 58 characters so that the
// resolved path fits its 80-byte field.
constexpr u32 HELP_PAGE_PATH_MAX = 58;

#pragma pack(push, 1)
struct HelpHistoryEntry {
    char path[HELP_RECORD_SIZE];
};
#pragma pack(pop)
static_assert(sizeof(HelpHistoryEntry) == 80);

// The language folder under KEORBA/HELP for a Windows locale identifier;
// "HelpEnUs" for English and every language without a folder of its own.
const char* bc_help_language_folder(u16 lcid);

u16 bc_help_history_clear();
u16 bc_help_history_push(const char* page);
u16 bc_help_history_pop();
u16 bc_help_history_peek(HelpHistoryEntry* out);
u16 bc_help_resolve_page(const char* page, char* resolved /* 80 bytes */);
u16 bc_help_page_exists(const char* page);
u16 bc_help_show(const char* page);

// The firmware's bridge.
u16 help_history_reset();
u16 help_history_push(const char* page);
u16 help_history_drop_last();
u16 help_history_last(HelpHistoryEntry* out);
u16 help_resolve_page(const char* page, char* resolved);
u16 help_page_exists(const char* page);
u16 help_show_page(const char* page);
u16 help_show_user_manual();
