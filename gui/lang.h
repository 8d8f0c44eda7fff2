// The interface language: a Windows locale identifier (1033 English).
#pragma once

#include "board/types.h"

constexpr u16 LCID_ENGLISH = 1033;

// Stores lcid, selects its text column (the column stays when the edition has
// none for it), writes it into the settings and saves the settings file: 0;
// ERR_FILE_WRITE when the card refused, with the settings' language (what the
// file holds) selected again; or ERR_FILE_WRITE_IN_PLACE when the file holds
// the new language but the card reported an error (it stays selected).
u16 lang_set(u16 lcid);
u16 lang_get();
