// The file-list menu's list file MnItems.tmp as any bytes: sorted, laid out,
// drawn, tapped row by row and scrolled as the stored-waveform list does.
#include <cstdint>

#include "gui/bc_menufile.h"
#include "tests/fuzz/fuzz_support.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::init();
    fuzz::put("KEORBA/SYSTEM/TEMP/MnItems.tmp", data, size);
    bc_menu_list_sort(BC_MENU_LIST_PATH);
    fuzz::exercise_menu(static_cast<u32>(size / sizeof(MenuListItem)));
    return 0;
}
