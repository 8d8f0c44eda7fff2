#include "board/bc_owf_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "board/bc_storage.h"
#include "board/strx.h"
#include "editions/edition.h"

namespace {

constexpr const char* OWF_FOLDER = "KEORBA/OWFFILES";
constexpr u32 OWF_NAME_WRAP = 99999999;

bool write_all(FILE* f, const void* p, std::size_t n) { return std::fwrite(p, 1, n, f) == n; }

// The name a file is written under before it is renamed into place.
std::string temp_name(const std::string& host) { return host + ".TMP"; }

// Where a block of each type goes while a file is read; nothing reaches the
// caller's records before the whole file has been checked.
struct LoadedBlocks {
    DeviceMode mode;
    AcquisitionSnapshot snap;
    u8 buffer_a[ACQ_BUFFER_SIZE];
    u8 buffer_b[ACQ_BUFFER_SIZE];
    bool loaded[5];
};

LoadedBlocks g_loading;

u8* block_destination(LoadedBlocks& b, u32 type) {
    switch (type) {
    case OWF_BLOCK_SETUP: return reinterpret_cast<u8*>(&b.mode);
    case OWF_BLOCK_SNAPSHOT: return reinterpret_cast<u8*>(&b.snap);
    case OWF_BLOCK_BUFFER_A: return b.buffer_a;
    case OWF_BLOCK_BUFFER_B: return b.buffer_b;
    default: return nullptr;
    }
}

u32 block_size(u32 type) {
    switch (type) {
    case OWF_BLOCK_SETUP: return sizeof(DeviceMode);
    case OWF_BLOCK_SNAPSHOT: return sizeof(AcquisitionSnapshot);
    case OWF_BLOCK_BUFFER_A:
    case OWF_BLOCK_BUFFER_B: return ACQ_BUFFER_SIZE;
    default: return 0;
    }
}

bool is_decimal(const char* s) {
    if (*s == '\0') return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// A decimal base name as a number; anything past the wrap point counts as
// the wrap point itself, so the search starts again from 1.
u32 decimal_value(const char* s) {
    u64 v = 0;
    for (; *s; ++s) {
        v = v * 10 + static_cast<u64>(*s - '0');
        if (v > OWF_NAME_WRAP) return OWF_NAME_WRAP;
    }
    return static_cast<u32>(v);
}

void format_name(u32 n, char* out) { std::snprintf(out, OWF_NAME_SIZE, "%08u.OWF", static_cast<unsigned>(n)); }

}  // namespace

u32 owf_header_sum(const OwfHeader* h) { return file_byte_sum(h, OWF_CHECKSUM_OFFSET); }

void owf_build_header(OwfHeader* h, u8 channel_count) {
    std::memset(h, 0, sizeof *h);
    std::memcpy(h->signature, OWF_SIGNATURE, sizeof h->signature);
    h->version = OWF_VERSION;
    h->header_size = OWF_HEADER_SIZE;
    const bool two = channel_count == 2;
    h->block_count = two ? 4 : 3;
    u32 offset = OWF_HEADER_SIZE;
    for (u32 type = OWF_BLOCK_SETUP; type <= (two ? OWF_BLOCK_BUFFER_B : OWF_BLOCK_BUFFER_A); ++type) {
        FileBlockEntry& e = h->directory[type - 1];
        e.type = type;
        e.offset = offset;
        e.size = block_size(type);
        offset += e.size;
    }
    h->checksum = owf_header_sum(h);
}

u8 owf_snapshot_is_valid(const AcquisitionSnapshot* s) {
    for (int c = 0; c < 2; ++c)
        if (s->range_codes[c] > RANGE_OFF) return 0;
    const AcquisitionRegisters& r = s->regs;
    // In the two-pass modes channel B's pass follows channel A's in buffer A.
    if (r.samples > ACQ_BUFFER_SIZE / 2) return 0;
    if (r.total_length > ACQ_BUFFER_SIZE) return 0;
    if (r.pretrigger > r.samples) return 0;
    if (r.stream_fill > STREAM_RING_SIZE || r.stream_position >= STREAM_RING_SIZE) return 0;
    if (!std::isfinite(r.trigger_a) || !std::isfinite(r.trigger_b) || !std::isfinite(r.timeout)) return 0;
    if (s->time_mode > TIME_MODE_RECORDER) return 0;
    return 1;
}

u16 bc_owf_save(const char* path, const DeviceMode* mode, const AcquisitionSnapshot* snap, const u8* buffer_a,
                const u8* buffer_b) {
    std::string host;
    if (!bc_map_path(path, host)) return ERR_FILE_NOT_FOUND;
    const bool two = mode->channel_count == 2;
    OwfHeader h;
    owf_build_header(&h, mode->channel_count);

    // Written beside the target and renamed over it: a failed write neither
    // leaves a half file under the name nor destroys a file of that name.
    std::string tmp;
    FILE* f = bc_card_open_temp(temp_name(host), tmp);
    if (!f) return OWF_ERR_WRITE;
    const bool written = write_all(f, &h, sizeof h) && write_all(f, mode, sizeof *mode) &&
                         write_all(f, snap, sizeof *snap) && write_all(f, buffer_a, ACQ_BUFFER_SIZE) &&
                         (!two || write_all(f, buffer_b, ACQ_BUFFER_SIZE));
    return bc_card_change_result(bc_card_commit(f, written, tmp, host));
}

u16 bc_owf_load(const char* path, DeviceMode* mode, AcquisitionSnapshot* snap, u8* buffer_a, u8* buffer_b) {
    std::string host;
    if (!bc_map_path(path, host)) return ERR_FILE_NOT_FOUND;
    // Only a plain file is read; anything else under the name is no file.
    FILE* f = bc_card_fopen(host, "rb");
    if (!f) return ERR_FILE_NOT_FOUND;

    // The file's real length bounds every block the directory names.
    u64 file_size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long end = std::ftell(f);
        if (end > 0) file_size = static_cast<u64>(end);
    }
    OwfHeader h;
    if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(&h, 1, sizeof h, f) != sizeof h ||
        owf_header_sum(&h) != h.checksum) {
        std::fclose(f);
        return ERR_HEADER_CHECKSUM;
    }
    // A right sum over a header of another kind of file, or of a layout this
    // program does not know, is no waveform header either.
    if (std::memcmp(h.signature, OWF_SIGNATURE, sizeof h.signature) != 0 || h.version != OWF_VERSION) {
        std::fclose(f);
        return ERR_HEADER_CHECKSUM;
    }

    LoadedBlocks& b = g_loading;
    std::memset(b.loaded, 0, sizeof b.loaded);
    const u32 count = h.block_count < OWF_DIRECTORY_ENTRIES ? h.block_count : OWF_DIRECTORY_ENTRIES;
    bool damaged = false;
    for (u32 i = 0; i < count && !damaged; ++i) {
        const FileBlockEntry& e = h.directory[i];
        u8* to = block_destination(b, e.type);
        if (to == nullptr || b.loaded[e.type] || e.offset == 0) continue;
        // A block of another size, one inside the header or one reaching past
        // the end of the file (a file cut short) is damage, not data.
        if (e.size != block_size(e.type) || e.offset < OWF_HEADER_SIZE ||
            static_cast<u64>(e.offset) + e.size > file_size) {
            damaged = true;
            break;
        }
        if (std::fseek(f, static_cast<long>(e.offset), SEEK_SET) != 0 || std::fread(to, 1, e.size, f) != e.size) {
            damaged = true;
            break;
        }
        b.loaded[e.type] = true;
    }
    std::fclose(f);

    if (damaged || !b.loaded[OWF_BLOCK_SETUP] || !b.loaded[OWF_BLOCK_SNAPSHOT] || !b.loaded[OWF_BLOCK_BUFFER_A])
        return ERR_BLOCK_MISSING;
    if (!mode_is_valid(&b.mode, static_cast<u16>(edition_text_count())) || !owf_snapshot_is_valid(&b.snap))
        return ERR_BLOCK_MISSING;
    const bool two = b.mode.channel_count == 2;
    if (two && !b.loaded[OWF_BLOCK_BUFFER_B]) return ERR_BLOCK_MISSING;

    *mode = b.mode;
    *snap = b.snap;
    std::memcpy(buffer_a, b.buffer_a, ACQ_BUFFER_SIZE);
    if (b.loaded[OWF_BLOCK_BUFFER_B]) std::memcpy(buffer_b, b.buffer_b, ACQ_BUFFER_SIZE);
    return 0;
}

u16 bc_owf_delete(const char* path) {
    std::string host;
    if (!bc_map_path(path, host)) return ERR_FILE_NOT_FOUND;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(host, ec)) return ERR_FILE_NOT_FOUND;
    return bc_card_change_result(bc_card_remove_synced(host));
}

u16 bc_owf_next_file_name(char* out) {
    const std::string folder = bc_card_path(OWF_FOLDER);
    u32 largest = 0;
    // Every number the search below can pass over is taken by an entry of
    // the folder (a file of that name, or its temporaries), so it finds a
    // free one within one step more than the folder holds entries (and
    // within a few more should the folder change meanwhile).
    u64 entries = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (!ec) {
        for (const auto& entry : it) {
            ++entries;
            const std::string name = entry.path().filename().string();
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".OWF") != 0) continue;
            char ext[8];
            bc_owf_extension(name.c_str(), ext, sizeof ext);
            if (std::strcmp(ext, "OWF") != 0) continue;
            std::string base(name, 0, name.rfind('.'));
            if (!is_decimal(base.c_str())) continue;
            const u32 v = decimal_value(base.c_str());
            if (v > largest) largest = v;
        }
    }
    // The numbers run from 1 to OWF_NAME_WRAP and start again at 1, both
    // after the largest one found and while the search passes over taken
    // numbers: a name never gets a ninth digit. No number is tried twice.
    const u64 tries = std::min<u64>(entries + 1000, OWF_NAME_WRAP);
    u32 n = largest >= OWF_NAME_WRAP ? 1 : largest + 1;
    char name[OWF_NAME_SIZE];
    for (u64 i = 0; i < tries; ++i, n = n >= OWF_NAME_WRAP ? 1 : n + 1) {
        format_name(n, name);
        const std::string path = folder + "/" + name;
        std::error_code ec2;
        // A leftover under the name's temporary does not matter, the save
        // finds another temporary name; but a number whose every temporary
        // name is blocked could never be saved under, and would be chosen
        // again at every save.
        if (!std::filesystem::exists(path, ec2) && !bc_card_temp_blocked(temp_name(path))) {
            std::memcpy(out, name, OWF_NAME_SIZE);
            return 0;
        }
    }
    // Every number is taken (or the folder filled up during the search):
    // there is no name to store under.
    out[0] = '\0';
    return ERR_FILE_WRITE;
}

void bc_owf_base_name(const char* name, char* out, std::size_t out_size) { strx_strip_ext(name, out, out_size); }
void bc_owf_extension(const char* name, char* out, std::size_t out_size) { strx_extension(name, out, out_size); }

u16 hal_owf_next_name(char* out) { return bc_owf_next_file_name(out); }

u16 hal_owf_save(const char* path, const DeviceMode* mode, const AcquisitionSnapshot* snap, const u8* buffer_a,
                 const u8* buffer_b) {
    return bc_owf_save(path, mode, snap, buffer_a, buffer_b);
}

u16 hal_owf_load(const char* path, DeviceMode* mode, AcquisitionSnapshot* snap, u8* buffer_a, u8* buffer_b) {
    return bc_owf_load(path, mode, snap, buffer_a, buffer_b);
}

u16 hal_owf_delete(const char* path) { return bc_owf_delete(path); }
