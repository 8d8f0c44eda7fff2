// A waveform file as any bytes: loaded as the stored-waveform viewer loads
// it, and when accepted drawn with its traces, panned and tapped.
#include <cstdint>
#include <cstdlib>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_owf_file.h"
#include "editions/edition.h"
#include "scope/scope_screen.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::init();
    fuzz::put("KEORBA/OWFFILES/00000001.OWF", data, size);
    mode_load_preset(0);
    const u16 r = hal_owf_load("0:/KEORBA/OWFFILES/00000001.OWF", &mode_current, &acq_snapshot, acq_buffer_a,
                               acq_buffer_b);
    if (r != 0) {
        if (r != ERR_HEADER_CHECKSUM && r != ERR_BLOCK_MISSING) std::abort();
        return 0;
    }
    if (!mode_is_valid(&mode_current, static_cast<u16>(edition_text_count()))) std::abort();
    acq_regs = acq_snapshot.regs;
    fuzz::draw_scope(true, scope_record_left_edge());
    return 0;
}
