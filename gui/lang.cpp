#include "gui/lang.h"

#include "board/bc_settings.h"
#include "gui/strtab.h"

namespace {
u16 g_language = LCID_ENGLISH;
}

void lang_set(u16 lcid) {
    g_language = lcid;
    // A language the edition lacks keeps the current column; the identifier is
    // still remembered and stored, so the edition that has it shows it.
    strtab_select_language(lcid);
    cfg_settings.language = lcid;
    cfg_save();
}

u16 lang_get() { return g_language; }
