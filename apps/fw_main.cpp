// The firmware's main routine: boots the instrument, then runs the main menu
// until the instrument is switched off.
#include "acquisition/mode.h"
#include "apps/apps.h"
#include "board/bc_display.h"
#include "board/bc_settings.h"
#include "board/bc_storage.h"
#include "board/bc_touch.h"
#include "board/device_info.h"
#include "board/rtl_random.h"
#include "board/vcl_main.h"
#include "gui/bc_help.h"
#include "gui/decoder.h"
#include "gui/gfx.h"
#include "gui/header_bar.h"
#include "gui/lang.h"
#include "gui/strtab.h"

namespace {

void boot() {
    rtl_srand(55);
    hal_select_display(2);
    gfx_set_text_settings(&TEXT_SETTINGS);
    strtab_init(UI_TEXT_TABLE);
    strtab_select_language(LCID_ENGLISH);
    touch_init();
    bc_card_create_folders("0:");
    mode_load_preset(0);
    cfg_load_at_start();
    lang_set(cfg_settings.language);
    devinfo_init();
    // Leaves the history holding the one record "Link 1" until the first
    // help run clears it.
    help_history_reset();
    help_history_push("Link 1");
    help_history_push("Link 2");
    help_history_drop_last();
    HelpHistoryEntry scratch;
    help_history_last(&scratch);
    hdr_defaults();
    bc_touch_enabled = 1;
}

}  // namespace

void fw_main() {
    boot();
    for (;;) {
        switch (mainmenu_run()) {
            case MAINMENU_TESTS: submenu_run(); break;
            case MAINMENU_SCOPE: app_labscope(); break;
            case MAINMENU_VOLTMETER: vmeter_run(); break;
            case MAINMENU_SETUP: setup_run_menu(); break;
            case MAINMENU_PICTURE: app_picture_info(); break;
            case MAINMENU_MANUAL: help_show_user_manual(); break;
            case MAINMENU_POWER_OFF: return;
            default: break;
        }
    }
}

u16 fw_power_off_now() {
    // The settings are stored by every screen as they change, so only what
    // an open screen stores when it is left is still to be written; each
    // file is written whole by its own routine. No screen runs after this.
    return app_labscope_power_off();
}
