/*
 * Restarts the timers from the stored settings. With both switches on, the auto-off start runs
 * second, so its result is the one returned.
 */
#include "board/power.h"

#include "board/bc_settings.h"
#include "board/soft_timers.h"

u16 pwr_restart_timers() {
    if (cfg_settings.backlight_on != 1 && cfg_settings.auto_off_on != 1) return 0;
    u16 result = 0;
    if (cfg_settings.backlight_on == 1)
        result = tmr_start_seconds(TMR_BACKLIGHT, cfg_settings.backlight_minutes * 60.0f);
    if (cfg_settings.auto_off_on == 1)
        result = tmr_start_seconds(TMR_AUTO_OFF, cfg_settings.auto_off_minutes * 60.0f);
    return result;
}
