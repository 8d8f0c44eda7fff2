// The settings record and its defaults. Loading and saving the settings file
// arrive with the storage layer.
#include "board/bc_settings.h"

SettingsRecord cfg_settings;
u8 cfg_loaded = 0;

void cfg_defaults() {
    cfg_settings.format = 1;
    cfg_settings.size = 27;
    cfg_settings.language = 1033;
    cfg_settings.points_per_screen = 100;
    cfg_settings.trace_style_single = 0;
    cfg_settings.backlight_minutes = 5.0f;
    cfg_settings.backlight_on = 1;
    cfg_settings.auto_off_minutes = 15.0f;
    cfg_settings.auto_off_on = 1;
    cfg_settings.cursors_shown = 0;
    cfg_settings.strip_shown = 0;
    cfg_settings.trace_style_split = 1;
    cfg_settings.keep_setup = 0;
}
