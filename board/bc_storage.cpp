#include "board/bc_storage.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "board/vcl_main.h"

const char* const bc_card_folders[BC_CARD_FOLDER_COUNT] = {
    "KEORBA",          "KEORBA/SYSTEM",   "KEORBA/SYSTEM/CALDATA", "KEORBA/SYSTEM/TEMP",
    "KEORBA/BMPFILES", "KEORBA/OWFFILES", "KEORBA/FWUPDATE",
};

namespace {

// Before the window exists (tools, tests) the base is the working directory,
// as the window would have recorded it; never the file system's root.
std::string base() { return bc_base_path.empty() ? std::string(".") : bc_base_path; }

}  // namespace

std::string bc_card_path(const char* relative) { return base() + "/" + relative; }

bool bc_map_path(const char* fw_path, std::string& out) {
    out.clear();
    if (fw_path == nullptr) return false;
    if (std::strlen(fw_path) > BC_FW_PATH_MAX) return false;
    const char* rest = std::strncmp(fw_path, "0:/", 3) == 0 ? fw_path + 3 : fw_path;
    if (rest[0] == '/') return false;
    if (std::strstr(rest, "..") != nullptr) return false;
    if (std::strchr(rest, '\\') != nullptr) return false;
    out = bc_card_path(rest);
    return true;
}

u16 bc_card_create_folders(const char* card) {
    (void)card;
    for (const char* folder : bc_card_folders) {
        std::error_code ec;
        std::filesystem::create_directory(bc_card_path(folder), ec);
    }
    return 0;
}
