// Stored waveforms behind the scope screen's file button: saving the picture
// on the screen as the next numbered waveform file, the list of stored
// files, and the viewer that shows one of them in the scope screen itself.
#pragma once

#include "board/types.h"

struct ScopeScreen;

// Results passed between the file routines besides 0 (nothing more to do),
// 2 (home), 9 (the pop-up was closed) and the side-menu codes.
constexpr u8 SCOPE_REOPEN_LIST = 11;

constexpr const char* SCOPE_OWF_FOLDER = "0:/KEORBA/OWFFILES";

constexpr const char* SCOPE_VIEWER_TEMP = "0:/KEORBA/SYSTEM/TEMP/SCOPDATA.TMP";

// 1 while the viewer shows a loaded file (also while it hands over to the
// list again); the live screen clears it when it opens.
extern u8 scope_stored_view_active;

u8 scope_file_popup(ScopeScreen* s);
void scope_save_waveform(ScopeScreen* s);
u8 scope_waveform_list(ScopeScreen* s);
u8 scope_viewer_run(ScopeScreen* s, const char* path);
u8 scope_viewer_on_menu_tap(ScopeScreen* s, u16 x, u16 y);
u8 scope_viewer_file_popup(ScopeScreen* s);
void scope_viewer_draw_title(ScopeScreen* s, u32 text_colour);
// 128 when the user confirmed, else 0.
u8 scope_viewer_ask_delete(const char* path);
void scope_viewer_save_hook(const char* temp_path, const u8* buffer_a, const u8* buffer_b, u32 size);
void scope_viewer_restore_hook(const char* temp_path, u8* buffer_a, u8* buffer_b, u32 size);
void scope_file_extra_hook(ScopeScreen* s);
