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

std::filesystem::path folder_of(const std::string& host_path) {
    return std::filesystem::path(host_path).lexically_normal().parent_path();
}

// A read-only fopen mode: no 'w', 'a' or '+'.
bool writes(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

bool refuse() {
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

bool bc_card_write_protected(const std::string& host_path) {
    const char* list = std::getenv("ORBA_WRITE_PROTECT");
    if (list == nullptr || *list == '\0') return false;
    const std::filesystem::path folder = folder_of(host_path);
    const char* p = list;
    for (;;) {
        const char* end = std::strchr(p, ':');
        const std::string name = end ? std::string(p, end) : std::string(p);
        if (!name.empty() && std::filesystem::path(bc_card_path(name.c_str())).lexically_normal() == folder)
            return true;
        if (end == nullptr) return false;
        p = end + 1;
    }
}

std::FILE* bc_card_fopen(const std::string& host_path, const char* mode) {
    if (writes(mode) && bc_card_write_protected(host_path) && refuse()) return nullptr;
    return std::fopen(host_path.c_str(), mode);
}

int bc_card_remove(const std::string& host_path) {
    if (bc_card_write_protected(host_path) && refuse()) return -1;
    return std::remove(host_path.c_str());
}

int bc_card_rename(const std::string& from, const std::string& to) {
    if ((bc_card_write_protected(from) || bc_card_write_protected(to)) && refuse()) return -1;
    return std::rename(from.c_str(), to.c_str());
}

bool bc_card_make_folder(const std::string& host_path) {
    std::error_code ec;
    if (std::filesystem::is_directory(host_path, ec)) return true;
    if (bc_card_write_protected(host_path) && refuse()) return false;
    std::filesystem::create_directory(host_path, ec);
    return !ec;
}

u16 bc_card_create_folders(const char* card) {
    (void)card;
    for (const char* folder : bc_card_folders) bc_card_make_folder(bc_card_path(folder));
    return 0;
}
