#include "board/bc_storage.h"

#include <cerrno>
#include <cstdlib>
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

// -1 until the environment has been asked.
int g_write_protected = -1;

bool refuse_change() {
    if (!bc_card_write_protected()) return false;
    errno = EROFS;
    return true;
}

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
    for (const char* folder : bc_card_folders) bc_card_mkdir(bc_card_path(folder));
    return 0;
}

bool bc_card_write_protected() {
    if (g_write_protected < 0) {
        const char* e = std::getenv("ORBA_CARD_WRITE_PROTECT");
        g_write_protected = e && std::strcmp(e, "1") == 0 ? 1 : 0;
    }
    return g_write_protected == 1;
}

void bc_card_set_write_protected(bool locked) { g_write_protected = locked ? 1 : 0; }

std::FILE* bc_card_fopen(const std::string& host_path, const char* mode) {
    const bool changes = std::strpbrk(mode, "wa+") != nullptr;
    if (changes && refuse_change()) return nullptr;
    return std::fopen(host_path.c_str(), mode);
}

int bc_card_remove(const std::string& host_path) {
    return refuse_change() ? -1 : std::remove(host_path.c_str());
}

int bc_card_rename(const std::string& from, const std::string& to) {
    return refuse_change() ? -1 : std::rename(from.c_str(), to.c_str());
}

bool bc_card_mkdir(const std::string& host_path) {
    if (refuse_change()) return false;
    std::error_code ec;
    return std::filesystem::create_directory(host_path, ec);
}
