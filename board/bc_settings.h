// The user's settings: one 27-byte record, stored raw in KEORBA/KEORBA.SET.
#pragma once

#include "board/types.h"

#pragma pack(push, 1)
struct SettingsRecord {
    u32 format;                 // 1
    u32 size;                   // 27
    u16 language;               // Windows locale identifier, 1033 English
    u16 points_per_screen;      // 50..596
    u8 trace_style_single;      // 0 normal, 1 min/max
    f32 backlight_minutes;      // 1..30
    u8 backlight_on;            // 0/1
    f32 auto_off_minutes;       // 1..120
    u8 auto_off_on;             // 0/1
    u8 cursors_shown;           // 0/1
    u8 strip_shown;             // 0/1
    u8 trace_style_split;       // 0 normal, 1 min/max
    u8 keep_setup;              // 0/1
};
#pragma pack(pop)
static_assert(sizeof(SettingsRecord) == 27);

extern SettingsRecord cfg_settings;
extern u8 cfg_loaded;

void cfg_defaults();
// Once at boot: defaults, then the file over them; cfg_loaded := 1.
void cfg_load_at_start();
// After every change of a field: 0; ERR_FILE_WRITE when the card refused
// the new record (the file keeps the one before); ERR_FILE_WRITE_IN_PLACE
// when the file holds the new record but the card reported an error.
u16 cfg_save();
// cfg_save for a screen that has just changed fields of a record that was
// `before`: when the card refuses (ERR_FILE_WRITE), the record goes back to
// `before`, which is what the file still holds, so that no screen shows a
// setting as stored that the next start would not find. With
// ERR_FILE_WRITE_IN_PLACE the file holds the new record, and so does memory.
u16 cfg_save_change(const SettingsRecord& before);
// Reads the file over cfg_settings (a short file gives only the fields it
// holds completely) and brings every field into its range; a missing or
// unreadable file gives the defaults, which are stored at once.
void bc_set_load();
// Stores the record: 0, ERR_FILE_WRITE with the stored file as it was, or
// ERR_FILE_WRITE_IN_PLACE with the new record stored and an error reported.
u16 bc_set_save();
