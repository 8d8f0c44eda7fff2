// The settings file KEORBA/KEORBA.SET as any bytes: loaded at boot, used by
// the acquisition set-up, the power timers and the scope screen, and written
// back as 27 bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "acquisition/acq.h"
#include "board/bc_settings.h"
#include "board/bc_storage.h"
#include "board/power.h"
#include "gui/lang.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::init();
    fuzz::put("KEORBA/KEORBA.SET", data, size);
    cfg_load_at_start();
    lang_set(cfg_settings.language);
    pwr_restart_timers();
    mode_load_preset(0);
    fuzz::draw_scope(false, -mode_current.pretrigger);
    cfg_save();
    if (std::filesystem::file_size(bc_card_path("KEORBA/KEORBA.SET")) != sizeof(SettingsRecord)) std::abort();
    return 0;
}
