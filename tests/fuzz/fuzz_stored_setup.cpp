// The stored setup KEORBA/SYSTEM/LABSCOPE.ODM as any bytes: loaded as the
// lab scope opens (or preset 0 instead), drawn, and stored again as it is
// left; what was stored must load again.
#include <cstdint>
#include <cstdlib>

#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "editions/edition.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::init();
    cfg_settings.keep_setup = 1;
    fuzz::put("KEORBA/SYSTEM/LABSCOPE.ODM", data, size);
    hal_mode_file_load();
    if (!mode_is_valid(&mode_current, static_cast<u16>(edition_text_count()))) std::abort();
    fuzz::draw_scope(false, -mode_current.pretrigger);
    hal_mode_file_save();
    mode_load_preset(7);
    hal_mode_file_load();
    if (mode_get_preset_index() == 7 &&
        !mode_is_valid(&mode_current, static_cast<u16>(edition_text_count())))
        std::abort();
    return 0;
}
