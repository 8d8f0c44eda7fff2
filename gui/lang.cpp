#include "gui/lang.h"

#include "board/bc_settings.h"
#include "gui/strtab.h"

namespace {
u16 g_language = LCID_ENGLISH;
}

namespace {

void select(u16 lcid) {
    g_language = lcid;
    // A language the edition lacks keeps the current column; the identifier is
    // still remembered and stored, so the edition that has it shows it.
    strtab_select_language(lcid);
}

}  // namespace

u16 lang_set(u16 lcid) {
    const SettingsRecord before = cfg_settings;
    select(lcid);
    cfg_settings.language = lcid;
    const u16 r = cfg_save_change(before);
    // The interface speaks the language the settings file holds, which is the
    // one before when the card refused the new one (and the new one when the
    // card took it, however it reported the change).
    if (r == ERR_FILE_WRITE) select(cfg_settings.language);
    return r;
}

u16 lang_get() { return g_language; }
