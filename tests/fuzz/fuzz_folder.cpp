// A folder listing as any bytes: each line names a file of the waveform
// folder (a line ending in '/' a folder). The list the stored-waveform screen
// builds from it is laid out, drawn and tapped, and the next free file name
// is looked up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "board/bc_owf_file.h"
#include "board/bc_storage.h"
#include "gui/bc_menufile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t NAME_MAX_LEN = 200;  // well within what the file system takes
constexpr u32 ENTRIES_MAX = 300;           // past the list's 255

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::init();
    const std::string folder = "KEORBA/OWFFILES";
    fuzz::empty_folder(folder);
    const std::string host = bc_card_path(folder.c_str());
    u32 entries = 0;
    std::size_t i = 0;
    while (i < size && entries < ENTRIES_MAX) {
        std::string name;
        for (; i < size && data[i] != '\n'; ++i)
            if (name.size() < NAME_MAX_LEN) name += data[i] == '\0' ? '_' : static_cast<char>(data[i]);
        ++i;
        const bool is_folder = !name.empty() && name.back() == '/';
        if (is_folder) name.pop_back();
        for (char& c : name)
            if (c == '/') c = '_';
        if (name.empty() || name == "." || name == "..") continue;
        std::error_code ec;
        if (is_folder) {
            std::filesystem::create_directory(host + "/" + name, ec);
        } else if (FILE* f = std::fopen((host + "/" + name).c_str(), "wb")) {
            std::fclose(f);
        }
        ++entries;
    }
    u32 count = 0;
    bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count);
    if (count > MENU_LIST_MAX_ITEMS) std::abort();
    fuzz::exercise_menu(count);
    char next[OWF_NAME_SIZE];
    if (hal_owf_next_name(next) != 0 || std::strlen(next) >= OWF_NAME_SIZE) std::abort();
    return 0;
}
