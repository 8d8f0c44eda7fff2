// The stored scope setup KEORBA/SYSTEM/LABSCOPE.ODM: a 48-byte header with
// two byte sums, then the 134-byte setup. A file that is missing, damaged,
// foreign or describes an impossible setup is never reported: the lab scope
// simply starts from preset 0. A setup the card refuses to store is
// reported by the caller, since the next start would not find it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "board/bc_storage.h"
#include "board/file_block.h"
#include "editions/edition.h"

namespace {

constexpr u32 ODM_VERSION = 1;
constexpr u32 ODM_DATA_SUMMED = 130;  // the reserved float at 130 is outside the sum

std::string odm_path() { return bc_card_path("KEORBA/SYSTEM/LABSCOPE.ODM"); }

// Reads and checks the whole file; true with the setup in out.
bool odm_read(DeviceMode* out) {
    FILE* f = bc_card_fopen(odm_path(), "rb");
    if (!f) return false;
    OdmHeader h;
    DeviceMode m;
    const bool read_ok = std::fread(&h, 1, sizeof h, f) == sizeof h &&
                         file_byte_sum(reinterpret_cast<const u8*>(&h) + 4, sizeof h - 4) == h.header_sum &&
                         h.version == ODM_VERSION && h.data_length == sizeof(DeviceMode) &&
                         std::fread(&m, 1, sizeof m, f) == sizeof m;
    std::fclose(f);
    if (!read_ok) return false;
    if (file_byte_sum(&m, ODM_DATA_SUMMED) != h.data_sum) return false;
    if (!mode_is_valid(&m, static_cast<u16>(edition_text_count()))) return false;
    *out = m;
    return true;
}

}  // namespace

void bc_odm_load() {
    DeviceMode m;
    if (cfg_settings.keep_setup == 0 || !odm_read(&m)) {
        mode_load_preset(0);
        return;
    }
    // The preset index stays, the pretrigger is used as stored and the
    // acquisition set-up sets the front-end ranges.
    mode_current = m;
    mode_mark_saved();
}

u16 bc_odm_save() {
    if (cfg_settings.keep_setup != 1) return 0;
    OdmHeader h{};
    h.version = ODM_VERSION;
    std::strncpy(h.name, "LabScope", sizeof h.name);
    h.data_length = sizeof(DeviceMode);
    h.data_sum = file_byte_sum(&mode_current, ODM_DATA_SUMMED);
    h.header_sum = file_byte_sum(reinterpret_cast<const u8*>(&h) + 4, sizeof h - 4);

    // Written beside the old file and renamed over it, so a failed write
    // leaves the previous setup in place.
    std::string tmp;
    FILE* f = bc_card_open_temp(bc_card_path("KEORBA/SYSTEM/LABSCOPE.TMP"), tmp);
    if (!f) return ERR_FILE_WRITE;
    const bool written = std::fwrite(&h, 1, sizeof h, f) == sizeof h &&
                         std::fwrite(&mode_current, 1, sizeof mode_current, f) == sizeof mode_current;
    return bc_card_change_result(bc_card_commit(f, written, tmp, odm_path()));
}

u16 bc_odm_delete() {
    const std::string path = odm_path();
    // Only what the program stores goes: a folder of that name is the user's
    // and holds no setup (the next start loads preset 0 past it), so the
    // switch is off with nothing kept, and the folder stays as it is.
    std::error_code ec;
    const auto st = std::filesystem::symlink_status(path, ec);
    if (ec || !std::filesystem::exists(st) || std::filesystem::is_directory(st)) return 0;
    return bc_card_change_result(bc_card_remove_synced(path));
}

void hal_mode_file_load() { bc_odm_load(); }
u16 hal_mode_file_save() { return bc_odm_save(); }
u16 hal_mode_file_delete() { return bc_odm_delete(); }
