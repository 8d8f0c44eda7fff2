// The help history KEORBA/SYSTEM/TEMP/HELPHIST.TMP as any bytes: read, cut
// and grown the way a help run does; what it holds afterwards is whole
// records.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "board/bc_storage.h"
#include "gui/bc_help.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::init();
    fuzz::put("KEORBA/SYSTEM/TEMP/HELPHIST.TMP", data, size);
    HelpHistoryEntry e;
    help_history_last(&e);
    help_history_drop_last();
    help_history_push("USERMAN/UM_MAIN.OBM");
    while (help_history_last(&e) == 0) {
        // Whatever the file held, the record comes out as a text.
        if (std::memchr(e.path, '\0', sizeof e.path) == nullptr) std::abort();
        help_page_exists(e.path);
        help_history_drop_last();
    }
    if (std::filesystem::exists(bc_card_path("KEORBA/SYSTEM/TEMP/TRUNC.TMP"))) std::abort();
    return 0;
}
